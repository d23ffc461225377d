/*
 * FormPrincipal builds the main window in code. A top panel holds the e-mail and password boxes,
 * the connect and disconnect buttons and the large action buttons. A data panel holds the pending
 * list's navigator and grid beside PainelRegistro, and a status bar runs along the bottom. The
 * session logic lives in m_sessao. ligaAcoes connects its signals, and aplicaEstado renders its
 * EstadoJanela on every estadoMudou. The button handlers pass the operator's input to the session
 * inside Guarded. The panels must be built before the tab order, ligaAcoes and aplicaEstado touch
 * their widgets, and FormShow runs once, deferred from the first showEvent.
 */
#include "ui/main/principal.h"

#include "data/dados.h"
#include "platform/widgets/colors.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/db_navigator.h"
#include "platform/widgets/handler_guard.h"
#include "platform/widgets/icon_button.h"
#include "ui/main/painel_registro.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Auto-fill is needed for the palette's Window colour to paint the frame's background; without it
// the frame would show its parent's colour.
QFrame *painel(const QString &name, QFrame::Shadow shadow, int cor, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameStyle(QFrame::Panel | shadow);
    frame->setAutoFillBackground(true);
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, CorArmazenada(cor));
    frame->setPalette(p);
    return frame;
}

// Used for the e-mail and password boxes: bold value text on the outer background colour.
void pintaCaixa(QWidget *box)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, CorArmazenada(Cores::FundoExterno));
    p.setColor(QPalette::Text, CorArmazenada(Cores::TextoValor));
    box->setPalette(p);
    QFont f = box->font();
    f.setBold(true);
    box->setFont(f);
}

QLabel *rotuloDoTopo(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont f(u"Tahoma"_s, 10);
    f.setBold(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, CorArmazenada(Cores::TextoValor));
    label->setPalette(p);
    return label;
}

// Each large button has the same fixed 90x65 size, with its glyph above the caption.
IconButton *botaoGrande(const QString &name, const QString &caption, const QString &icon, QWidget *parent)
{
    auto *b = new IconButton(caption, icon, IconButton::GlyphSize::Medium, parent);
    b->setPlacement(IconButton::Placement::Above);
    b->setObjectName(name);
    b->setFixedSize(90, 65);
    return b;
}

} // namespace

FormPrincipal::FormPrincipal(DMDados &dm, DialogService &dialogs, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_dialogs(dialogs), m_sessao(dm, dialogs)
{
    setObjectName(u"FormPrincipal"_s);
    setWindowTitle(QString::fromUtf8(SessaoPrincipal::titulo));
    // The title bar has no maximise button; together with setFixedSize below, the window cannot be
    // resized.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setFont(QFont(u"Tahoma"_s, 8));

    QFrame *principal = painel(u"PanelPrincipal"_s, QFrame::Sunken, Cores::FundoExterno, this);
    principal->setLineWidth(2);
    auto *layout = new QVBoxLayout(principal);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(criaPainelBotoes());
    layout->addWidget(criaPainelDados(), 0, Qt::AlignHCenter);
    layout->addStretch(1);
    setCentralWidget(principal);
    criaBarraDeStatus();
    setFixedSize(794, 531);
    // Centres the window on the primary screen's available area; with no screen, it stays where it
    // is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Focus starts in the password box. Tab then runs to the e-mail box, through the buttons from
    // left to right, into the grid, and ends on "Detalhes" and "Cancelar Nota".
    setTabOrder(EditSenha, ComboBoxEmail);
    setTabOrder(ComboBoxEmail, PngBitBtnConectar);
    setTabOrder(PngBitBtnConectar, PngBitBtnDesconectar);
    setTabOrder(PngBitBtnDesconectar, PngBitBtnRelatorio);
    setTabOrder(PngBitBtnRelatorio, PngBitBtnAutorizar);
    setTabOrder(PngBitBtnAutorizar, PngBitBtnImprimir);
    setTabOrder(PngBitBtnImprimir, PngBitBtnSair);
    setTabOrder(PngBitBtnSair, DBGridAutoriza);
    setTabOrder(DBGridAutoriza, GroupBoxDados->PngBitBtnDetalhes);
    setTabOrder(GroupBoxDados->PngBitBtnDetalhes, GroupBoxDados->PngBitBtnCancelar);
    EditSenha->setFocus();

    // Actions are connected first, and then the initial state is rendered once, since no
    // estadoMudou has fired yet.
    ligaAcoes();
    aplicaEstado();
}

QFrame *FormPrincipal::criaPainelBotoes()
{
    QFrame *botoes = painel(u"PanelBotoes"_s, QFrame::Sunken, Cores::PainelInterno, this);
    botoes->setFixedHeight(87);

    ComboBoxEmail = new QComboBox(botoes);
    ComboBoxEmail->setObjectName(u"ComboBoxEmail"_s);
    ComboBoxEmail->setEditable(true);
    // The box is editable, but a typed address is not added to its list; the list comes only from
    // FormShow.
    ComboBoxEmail->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxEmail->setFixedWidth(233);
    pintaCaixa(ComboBoxEmail);

    EditSenha = new QLineEdit(botoes);
    EditSenha->setObjectName(u"EditSenha"_s);
    EditSenha->setEchoMode(QLineEdit::Password);
    EditSenha->setStyleSheet(u"lineedit-password-character: 45;"_s);  // each typed character shows as "-"
    EditSenha->setFixedWidth(121);
    pintaCaixa(EditSenha);

    PngBitBtnConectar = new IconButton(u"Conectar"_s, u"conectar"_s, IconButton::GlyphSize::Small, botoes);
    PngBitBtnConectar->setObjectName(u"PngBitBtnConectar"_s);
    PngBitBtnConectar->setFixedSize(106, 28);
    PngBitBtnDesconectar =
        new IconButton(u"Desconectar"_s, u"desconectar"_s, IconButton::GlyphSize::Small, botoes);
    PngBitBtnDesconectar->setObjectName(u"PngBitBtnDesconectar"_s);
    PngBitBtnDesconectar->setFixedSize(106, 28);

    PngBitBtnRelatorio = botaoGrande(u"PngBitBtnRelatorio"_s, u"Relatório"_s, u"relatorio"_s, botoes);
    PngBitBtnAutorizar = botaoGrande(u"PngBitBtnAutorizar"_s, u"Autorizar"_s, u"autorizar"_s, botoes);
    PngBitBtnImprimir = botaoGrande(u"PngBitBtnImprimir"_s, u"Impressão"_s, u"imprimir"_s, botoes);
    PngBitBtnSair = botaoGrande(u"PngBitBtnSair"_s, u"Sair"_s, u"sair"_s, botoes);

    auto *entrada = new QGridLayout;
    entrada->setHorizontalSpacing(8);
    entrada->addWidget(rotuloDoTopo(u"LabelEmail"_s, u"E-mail"_s, botoes), 0, 0);
    entrada->addWidget(ComboBoxEmail, 0, 1);
    entrada->addWidget(rotuloDoTopo(u"LabelSenha"_s, u"Senha"_s, botoes), 1, 0);
    entrada->addWidget(EditSenha, 1, 1, Qt::AlignLeft);
    auto *conexao = new QHBoxLayout;
    conexao->setSpacing(0);
    conexao->addWidget(PngBitBtnConectar);
    conexao->addWidget(PngBitBtnDesconectar);
    entrada->addLayout(conexao, 1, 2, Qt::AlignLeft);

    auto *layout = new QHBoxLayout(botoes);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(entrada);
    layout->addStretch(1);
    for (IconButton *b : {PngBitBtnRelatorio, PngBitBtnAutorizar, PngBitBtnImprimir})
        layout->addWidget(b);
    layout->addSpacing(16);
    layout->addWidget(PngBitBtnSair);
    return botoes;
}

QFrame *FormPrincipal::criaPainelDados()
{
    // Kept as a member because aplicaEstado hides the whole panel while there are no pending
    // requests.
    PanelDados = painel(u"PanelDados"_s, QFrame::Raised, Cores::PainelInterno, this);
    PanelDados->setFixedSize(775, 410);

    // The navigator and the grid share the same ZMySQLQueryAutoriza query, so moving in one moves
    // the other. Each grid column is given as its field, caption and width.
    ReadOnlyQuery &lista = m_dm.ZMySQLQueryAutoriza;
    DBNavigatorAutoriza = new DbNavigator(lista, PanelDados);
    DBNavigatorAutoriza->setObjectName(u"DBNavigatorAutoriza"_s);
    DBNavigatorAutoriza->setFixedSize(392, 25);
    DBGridAutoriza = new DataGrid(lista,
                                  {{u"numero_autorizacao"_s, u"Número"_s, 69},
                                   {u"Nome"_s, u"Nome"_s, 172},
                                   {u"data"_s, u"Data"_s, 113}},
                                  PanelDados);
    DBGridAutoriza->setObjectName(u"DBGridAutoriza"_s);
    DBGridAutoriza->setFixedSize(393, 361);
    DBGridAutoriza->setTitleBackground(0, Qt::black);
    GroupBoxDados = new PainelRegistro(PanelDados);

    auto *esquerda = new QVBoxLayout;
    esquerda->setSpacing(4);
    esquerda->addWidget(DBNavigatorAutoriza);
    esquerda->addWidget(DBGridAutoriza);
    esquerda->addStretch(1);
    auto *layout = new QHBoxLayout(PanelDados);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(esquerda);
    layout->addStretch(1);
    layout->addWidget(GroupBoxDados, 0, Qt::AlignTop);
    return PanelDados;
}

void FormPrincipal::criaBarraDeStatus()
{
    StatusUsuario = new QLabel(this);
    StatusUsuario->setObjectName(u"StatusUsuario"_s);
    StatusUsuario->setFixedWidth(720);
    StatusData = new QLabel(this);
    StatusData->setObjectName(u"StatusData"_s);
    StatusData->setFixedWidth(50 + 20);
    StatusData->setAlignment(Qt::AlignCenter);
    statusBar()->setObjectName(u"StatusBarPrincipal"_s);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(StatusUsuario);
    statusBar()->addWidget(StatusData);
}

void FormPrincipal::ligaAcoes()
{
    connect(PngBitBtnConectar, &QPushButton::clicked, this, &FormPrincipal::PngBitBtnConectarClick);
    // Enter signs in while "Conectar" is shown, as the window's default button.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *enter = new QShortcut(QKeySequence(key), this);
        connect(enter, &QShortcut::activated, this, [this] {
            // While connected, "Conectar" is hidden, so Enter does nothing; this also keeps a
            // disabled button from being clicked.
            if (PngBitBtnConectar->isVisible() && PngBitBtnConectar->isEnabled())
                PngBitBtnConectar->click();
        });
    }
    // "Desconectar" and "Sair" run inside Guarded like "Conectar", so a failure in the session is
    // handled there instead of inside the click.
    connect(PngBitBtnDesconectar, &QPushButton::clicked, this,
            [this] { Guarded(m_dialogs, [this] { m_sessao.Desconectar(); }); });
    connect(PngBitBtnSair, &QPushButton::clicked, this, [this] { Guarded(m_dialogs, [this] { m_sessao.Sair(); }); });

    connect(&m_sessao, &SessaoPrincipal::estadoMudou, this, &FormPrincipal::aplicaEstado);
    // The details panel is redrawn only when the session reports a new current request, separately
    // from the enable and visible states.
    connect(&m_sessao, &SessaoPrincipal::registroMudou, this,
            [this] { GroupBoxDados->mostra(m_sessao.registro()); });
    connect(&m_sessao, &SessaoPrincipal::focoEmail, this, [this] {
        // The session may ask for the focus while the box is disabled, after connecting; the
        // request is then ignored.
        if (ComboBoxEmail->isEnabled())
            ComboBoxEmail->setFocus();
    });
    // The session's request to close becomes an ordinary window close.
    connect(&m_sessao, &SessaoPrincipal::fechar, this, &QWidget::close);
}

void FormPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent fires again after a minimise and restore; the flag makes the start-up run only on
    // the first showing.
    if (m_mostrada)
        return;
    m_mostrada = true;
    // After the window is on screen, so that a message box from the start-up has a window to
    // stand on.
    QTimer::singleShot(0, this, [this] { Guarded(m_dialogs, [this] { FormShow(); }); });
}

void FormPrincipal::FormShow()
{
    // The start-up version check, when the client gets one, runs here, before everything else.
    setWindowTitle(m_sessao.Caption());
    // addItems into an emptied box selects its first item, so the session's chosen text must be
    // set afterwards or it would be overwritten.
    const ListaCombo emails = m_sessao.ListaEmails();
    ComboBoxEmail->clear();
    ComboBoxEmail->addItems(emails.itens);
    ComboBoxEmail->setCurrentText(emails.texto);
    StatusData->setText(SessaoPrincipal::DataDeHoje());
}

void FormPrincipal::PngBitBtnConectarClick()
{
    // The typed e-mail and password go to the session as they are; the session decides and reports
    // the outcome through its signals.
    Guarded(m_dialogs, [this] { m_sessao.Conectar(ComboBoxEmail->currentText(), EditSenha->text()); });
}

void FormPrincipal::aplicaEstado()
{
    // Every widget's state is derived from the session's state alone, so this can run any number
    // of times. Exactly one of "Conectar" and "Desconectar" is visible. "Impressão" needs both a
    // connection and the impressao flag. "Autorizar", "Detalhes" and the data panel need a
    // connection and pending requests.
    const EstadoJanela &e = m_sessao.estado();
    ComboBoxEmail->setEnabled(!e.conectado);
    EditSenha->setEnabled(!e.conectado);
    PngBitBtnConectar->setVisible(!e.conectado);
    PngBitBtnDesconectar->setVisible(e.conectado);
    PngBitBtnRelatorio->setEnabled(e.conectado);
    PngBitBtnImprimir->setEnabled(e.conectado && e.impressao);
    const bool comPedidos = e.conectado && e.comPedidos;
    PngBitBtnAutorizar->setEnabled(comPedidos);
    GroupBoxDados->PngBitBtnDetalhes->setEnabled(comPedidos);
    PanelDados->setVisible(comPedidos);
    StatusUsuario->setText(e.usuario);
}
