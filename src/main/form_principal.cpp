/*
 * Builds the main window and sends the operator's actions to SessaoPrincipal, which holds the
 * sign-in state, the current request and the pending list's filter. The constructor lays out the
 * button strip, the retry row, the list panel and the status bar, connects the actions and the
 * list, and applies the session's state once. After that the window only reacts: session signals
 * drive aplicaEstado, the e-mail box and the record panel, and FiltroLista::estadoMudou drives
 * aplicaLista. Most handlers wrap their session call in Guarded with m_dialogs, and some act only
 * when Guarded reports success.
 */
#include "main/form_principal.h"

#include "authorization/form_autorizacao.h"
#include "data/dm_dados.h"
#include "details/form_detalhes.h"
#include "details/form_historico.h"
#include "help/atalho_ajuda.h"
#include "main/painel_registro.h"
#include "main/sobre.h"
#include "platform/log.h"
#include "platform/widgets/colors.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/db_navigator.h"
#include "platform/widgets/elided_label.h"
#include "platform/widgets/file_dialog_chooser.h"
#include "platform/widgets/handler_guard.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/painted.h"
#include "platform/widgets/window_opening.h"
#include "printing/form_imprimir.h"
#include "reports/form_relatorio.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The strip's big buttons have the glyph above the caption and a fixed 90x65 size. Their object
// names are the ones the manual's section table matches for F1.
IconButton *botaoGrande(const QString &name, const QString &caption, const QString &icon, QWidget *parent)
{
    auto *b = new IconButton(caption, icon, IconButton::GlyphSize::Medium, parent);
    b->setPlacement(IconButton::Placement::Above);
    b->setObjectName(name);
    b->setFixedSize(90, 65);
    return b;
}

// A button of the bars above the list: a small glyph beside its caption.
IconButton *botaoDaBarra(const QString &name, const QString &caption, const QString &icon, const QString &dica,
                         QSize tamanho, QWidget *parent)
{
    auto *b = new IconButton(caption, icon, IconButton::GlyphSize::Small, parent);
    b->setObjectName(name);
    b->setToolTip(dica);
    b->setFixedSize(tamanho);
    return b;
}

// The width of the list's bars (search, navigation): the grid's design width.
constexpr int larguraDasBarras = 393;

}  // namespace

// Handles of the window's widgets. Each cria function fills its own members and returns a part for
// the caller to place. Order matters where one part uses another's widgets: criaPainelDados
// creates DBNavigatorAutoriza before calling criaBarraNavegacao, which sizes it.
struct FormPrincipal::Ui {
    QComboBox *ComboBoxEmail = nullptr;
    QLineEdit *EditSenha = nullptr;
    IconButton *PngBitBtnConectar = nullptr;
    IconButton *PngBitBtnDesconectar = nullptr;
    IconButton *PngBitBtnTentarNovamente = nullptr;  // only while the start-up found no database
    IconButton *PngBitBtnRelatorio = nullptr;
    IconButton *PngBitBtnAutorizar = nullptr;
    IconButton *PngBitBtnImprimir = nullptr;
    IconButton *PngBitBtnSair = nullptr;
    QFrame *PanelDados = nullptr;
    DbNavigator *DBNavigatorAutoriza = nullptr;
    DataGrid *DBGridAutoriza = nullptr;
    PainelRegistro *GroupBoxDados = nullptr;
    QLabel *StatusUsuario = nullptr;  // status-bar panel 0
    QLabel *StatusData = nullptr;     // status-bar panel 1
    QLineEdit *EditBusca = nullptr;   // the pending list's search
    IconButton *PngBitBtnAtualizarLista = nullptr;
    IconButton *PngBitBtnExportarCsv = nullptr;  // the requests in view, into a file
    IconButton *PngBitBtnExportarPlanilha = nullptr;
    QLabel *StatusLista = nullptr;  // status bar: requests in view, of all, and their total

    QFrame *criaPainelBotoes(QWidget *parent);
    QLayout *criaBarraBusca(QWidget *parent);
    QLayout *criaBarraNavegacao(QWidget *parent);
    void criaContagem(QMainWindow *window);
    QLayout *criaTentarNovamente(QWidget *parent);
    QFrame *criaPainelDados(ReadOnlyQuery &lista, QWidget *parent);
    void criaBarraDeStatus(QMainWindow *window);
};

QFrame *FormPrincipal::Ui::criaPainelBotoes(QWidget *parent)
{
    // A fixed 87-pixel height keeps the strip the same while the window grows.
    QFrame *botoes = PainelPintado(u"PanelBotoes"_s, Cores::PainelInterno, parent, QFrame::Sunken);
    botoes->setFixedHeight(87);

    ComboBoxEmail = new QComboBox(botoes);
    ComboBoxEmail->setObjectName(u"ComboBoxEmail"_s);
    // Editable without insertion: the operator may type an address that is not listed, and it is
    // not added to the items.
    ComboBoxEmail->setEditable(true);
    ComboBoxEmail->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxEmail->setFixedWidth(233);
    PintaCaixa(ComboBoxEmail);

    EditSenha = new QLineEdit(botoes);
    EditSenha->setObjectName(u"EditSenha"_s);
    EditSenha->setEchoMode(QLineEdit::Password);
    EditSenha->setStyleSheet(u"lineedit-password-character: 45;"_s);  // each typed character shows as "-"
    EditSenha->setFixedWidth(121);
    PintaCaixa(EditSenha);

    // Conectar and Desconectar sit side by side with no gap. aplicaEstado shows only one at a
    // time, so they share the same spot.
    PngBitBtnConectar = new IconButton(u"&Conectar"_s, u"conectar"_s, IconButton::GlyphSize::Small, botoes);
    PngBitBtnConectar->setObjectName(u"PngBitBtnConectar"_s);
    PngBitBtnConectar->setFixedSize(106, 28);
    PngBitBtnDesconectar = new IconButton(u"&Desconectar"_s, u"desconectar"_s, IconButton::GlyphSize::Small, botoes);
    PngBitBtnDesconectar->setObjectName(u"PngBitBtnDesconectar"_s);
    PngBitBtnDesconectar->setFixedSize(106, 28);

    PngBitBtnRelatorio = botaoGrande(u"PngBitBtnRelatorio"_s, u"&Relatório"_s, u"relatorio"_s, botoes);
    PngBitBtnAutorizar = botaoGrande(u"PngBitBtnAutorizar"_s, u"&Autorizar"_s, u"autorizar"_s, botoes);
    PngBitBtnImprimir = botaoGrande(u"PngBitBtnImprimir"_s, u"&Impressão"_s, u"imprimir"_s, botoes);
    PngBitBtnSair = botaoGrande(u"PngBitBtnSair"_s, u"&Sair"_s, u"sair"_s, botoes);
    PngBitBtnRelatorio->setToolTip(u"Relatórios mensais (Alt+R)"_s);
    PngBitBtnAutorizar->setToolTip(u"Autorizar o pedido escolhido na lista (Alt+A, Enter ou clique duplo)"_s);
    PngBitBtnImprimir->setToolTip(u"Imprimir a página de um pedido (Alt+I)"_s);
    PngBitBtnSair->setToolTip(u"Fechar o programa (Alt+S)"_s);

    auto *entrada = new QGridLayout;
    entrada->setHorizontalSpacing(8);
    entrada->addWidget(LegendaPintada(u"LabelEmail"_s, u"E-mail"_s, Cores::TextoValor, botoes, 10), 0, 0);
    entrada->addWidget(ComboBoxEmail, 0, 1);
    entrada->addWidget(LegendaPintada(u"LabelSenha"_s, u"Senha"_s, Cores::TextoValor, botoes, 10), 1, 0);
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
    // Sair stands apart from the three action buttons.
    layout->addSpacing(16);
    layout->addWidget(PngBitBtnSair);
    return botoes;
}

// Under the sign-in boxes, where the pending list goes once signed in: the strip has no room to spare.
QLayout *FormPrincipal::Ui::criaTentarNovamente(QWidget *parent)
{
    // Visible only while aplicaEstado sees semBanco and no sign-in.
    PngBitBtnTentarNovamente =
        new IconButton(u"&Tentar novamente"_s, u"atualizar"_s, IconButton::GlyphSize::Small, parent);
    PngBitBtnTentarNovamente->setObjectName(u"PngBitBtnTentarNovamente"_s);
    PngBitBtnTentarNovamente->setFixedSize(136, 28);
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(8, 4, 0, 0);
    linha->addWidget(PngBitBtnTentarNovamente);
    linha->addStretch(1);
    return linha;
}

QFrame *FormPrincipal::Ui::criaPainelDados(ReadOnlyQuery &lista, QWidget *parent)
{
    PanelDados = PainelPintado(u"PanelDados"_s, Cores::PainelInterno, parent, QFrame::Raised);
    // The list and the panel grow with the window; this is their smallest size.
    PanelDados->setMinimumSize(775, 410);

    // The navigator and the grid work on the session's query. Their row order comes from
    // FiltroLista, set in ligaLista.
    DBNavigatorAutoriza = new DbNavigator(lista, PanelDados);
    DBNavigatorAutoriza->setObjectName(u"DBNavigatorAutoriza"_s);
    DBNavigatorAutoriza->setFixedHeight(25);
    // Columns are given as field, title and width. Their order is the column index that a header
    // click passes to FiltroLista::ordenaPor.
    DBGridAutoriza = new DataGrid(
        lista, {{u"numero_autorizacao"_s, u"Número"_s, 69}, {u"Nome"_s, u"Nome"_s, 172}, {u"data"_s, u"Data"_s, 113}},
        PanelDados);
    DBGridAutoriza->setObjectName(u"DBGridAutoriza"_s);
    DBGridAutoriza->setMinimumSize(393, 333);  // with the search bar above it
    DBGridAutoriza->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    DBGridAutoriza->setTitleBackground(0, Qt::black);
    // As the window grows, the names get the room.
    DBGridAutoriza->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GroupBoxDados = new PainelRegistro(PanelDados);

    auto *esquerda = new QVBoxLayout;
    esquerda->setSpacing(4);
    esquerda->addLayout(criaBarraBusca(PanelDados));
    esquerda->addLayout(criaBarraNavegacao(PanelDados));
    esquerda->addWidget(DBGridAutoriza, 1);
    auto *layout = new QHBoxLayout(PanelDados);
    layout->setContentsMargins(8, 8, 8, 8);
    // The list side takes three parts of the spare width, the record panel one.
    layout->addLayout(esquerda, 3);
    layout->addSpacing(8);
    // Aligned to the top, so the panel keeps its own height instead of stretching with the list.
    layout->addWidget(GroupBoxDados, 1, Qt::AlignTop);
    return PanelDados;
}

// Above the pending list: the search box and "Atualizar lista", as wide as the grid.
QLayout *FormPrincipal::Ui::criaBarraBusca(QWidget *parent)
{
    EditBusca = new QLineEdit(parent);
    EditBusca->setObjectName(u"EditBusca"_s);
    EditBusca->setPlaceholderText(u"Buscar (Ctrl+F)"_s);
    EditBusca->setToolTip(u"Número, nome, empresa ou centro; Esc limpa a busca"_s);
    EditBusca->setClearButtonEnabled(true);
    EditBusca->setFixedHeight(24);
    PintaCaixa(EditBusca);
    PngBitBtnAtualizarLista = botaoDaBarra(u"PngBitBtnAtualizarLista"_s, u"Atualizar &lista"_s, u"atualizar"_s,
                                           u"Ler a lista de pedidos de novo (F5 ou Alt+L)"_s, {124, 24}, parent);
    auto *linha = new QHBoxLayout;
    linha->setSpacing(4);
    linha->addWidget(EditBusca, 1);
    linha->addWidget(PngBitBtnAtualizarLista);
    // The bar sits in a widget of fixed width followed by a stretch, so it stays larguraDasBarras
    // wide however wide the grid grows.
    auto *largura = new QWidget(parent);  // keeps the bar to the grid's width
    largura->setFixedWidth(larguraDasBarras);
    largura->setLayout(linha);
    linha->setContentsMargins(0, 0, 0, 0);
    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(0, 0, 0, 0);
    barra->addWidget(largura);
    barra->addStretch(1);
    return barra;
}

// Under the search bar: the navigator, and the two exports of the requests in view, under
// "Atualizar lista".
QLayout *FormPrincipal::Ui::criaBarraNavegacao(QWidget *parent)
{
    PngBitBtnExportarCsv =
        botaoDaBarra(u"PngBitBtnExportarCsv"_s, u"Exportar CS&V"_s, u"exportar"_s,
                     u"Os pedidos em vista, na ordem da lista, num arquivo CSV (Alt+V)"_s, {112, 25}, parent);
    PngBitBtnExportarPlanilha =
        botaoDaBarra(u"PngBitBtnExportarPlanilha"_s, u"Exportar &planilha"_s, u"exportar"_s,
                     u"Os pedidos em vista, na ordem da lista, numa planilha (Alt+P)"_s, {124, 25}, parent);
    // As wide as the search bar above it, whatever the window's width.
    constexpr int espaco = 4;
    // The navigator gets what is left of the 393 pixels after both export buttons and both gaps:
    // 393 - 112 - 124 - 8 = 149.
    DBNavigatorAutoriza->setFixedWidth(larguraDasBarras - 112 - 124 - 2 * espaco);
    auto *linha = new QHBoxLayout;
    linha->setSpacing(espaco);
    linha->addWidget(DBNavigatorAutoriza);
    linha->addWidget(PngBitBtnExportarCsv);
    linha->addWidget(PngBitBtnExportarPlanilha);
    linha->addStretch(1);
    return linha;
}

// The count of the pending list, beside the operator, who gives it the room it needs (aplicaLista
// sizes it to its text).
void FormPrincipal::Ui::criaContagem(QMainWindow *window)
{
    StatusLista = new QLabel(window);
    StatusLista->setObjectName(u"StatusLista"_s);
    // Index 1 puts the count right after StatusUsuario. criaBarraDeStatus adds StatusUsuario
    // first, and the constructor calls the two in that order.
    window->statusBar()->insertWidget(1, StatusLista);
}

void FormPrincipal::Ui::criaBarraDeStatus(QMainWindow *window)
{
    StatusUsuario = new ElidedLabel(QString(), window);
    StatusUsuario->setObjectName(u"StatusUsuario"_s);
    StatusUsuario->setMinimumWidth(200);
    StatusData = new QLabel(window);
    StatusData->setObjectName(u"StatusData"_s);
    // At least the 50 pixels of the design, and always room for a whole date.
    const int dateWidth = StatusData->fontMetrics().horizontalAdvance(u"00/00/0000"_s) + 10;
    StatusData->setFixedWidth(std::max(50, dateWidth));
    StatusData->setAlignment(Qt::AlignCenter);
    window->statusBar()->setObjectName(u"StatusBarPrincipal"_s);
    window->statusBar()->setSizeGripEnabled(false);
    // Stretch 1 gives the operator's label the spare width; the date stays as a permanent widget
    // at the right.
    window->statusBar()->addWidget(StatusUsuario, 1);
    window->statusBar()->addPermanentWidget(StatusData);
}

// No chooser given: the window makes and owns a FileDialogChooser.
FormPrincipal::FormPrincipal(DMDados &dm, DialogService &dialogs, VistaImpressao *impressao, QWidget *parent)
    : FormPrincipal(dm, dialogs, std::make_unique<FileDialogChooser>(), nullptr, impressao, parent)
{
}

// A chooser is given: it is used, and the window owns none.
FormPrincipal::FormPrincipal(DMDados &dm, DialogService &dialogs, FileChooser &arquivos, VistaImpressao *impressao,
                             QWidget *parent)
    : FormPrincipal(dm, dialogs, nullptr, &arquivos, impressao, parent)
{
}

// m_arquivos is the given chooser, or the owned one when none is given. m_exportacao reads the
// session's filter, so an export follows the list's search and order.
FormPrincipal::FormPrincipal(DMDados &dm, DialogService &dialogs, std::unique_ptr<FileDialogChooser> proprio,
                             FileChooser *arquivos, VistaImpressao *impressao, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_dialogs(dialogs), m_escolhaPropria(std::move(proprio)),
      m_arquivos(arquivos ? *arquivos : *m_escolhaPropria), m_sessao(dm, dialogs),
      m_exportacao(dm.ZMySQLQueryAutoriza(), m_sessao.filtro(), SessaoPrincipal::camposExportacao(), u"pendentes"_s,
                   m_arquivos),
      m_ui(std::make_unique<Ui>()), m_impressao(impressao)
{
    // Only the owned chooser is parented to this window.
    if (m_escolhaPropria)
        m_escolhaPropria->setParentWindow(this);
    QFrame *principal = PreparaJanela(this, {.nome = u"FormPrincipal"_s,
                                             .titulo = QString::fromUtf8(SessaoPrincipal::titulo),
                                             .moldura = u"PanelPrincipal"_s,
                                             .tamanho = {794, 531},
                                             .carrega = [this] { FormShow(); },
                                             .redimensionavel = true});
    auto *layout = new QVBoxLayout(principal);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_ui->criaPainelBotoes(this));
    // The retry row goes between the strip and the list panel.
    layout->addLayout(m_ui->criaTentarNovamente(principal));
    layout->addWidget(m_ui->criaPainelDados(m_dm.ZMySQLQueryAutoriza(), this), 1);
    layout->addStretch(0);  // takes the room only while the list is hidden, so the buttons stay on top
    m_ui->criaBarraDeStatus(this);
    m_ui->criaContagem(this);

    Ui &ui = *m_ui;
    // Tab order for the strip and the record panel's buttons; ligaLista later places the list's
    // bars after PngBitBtnSair.
    OrdemDeTabulacao({ui.EditSenha, ui.ComboBoxEmail, ui.PngBitBtnTentarNovamente, ui.PngBitBtnConectar,
                      ui.PngBitBtnDesconectar, ui.PngBitBtnRelatorio, ui.PngBitBtnAutorizar, ui.PngBitBtnImprimir,
                      ui.PngBitBtnSair, ui.DBGridAutoriza, ui.GroupBoxDados->PngBitBtnHistorico(),
                      ui.GroupBoxDados->PngBitBtnDetalhes(), ui.GroupBoxDados->PngBitBtnCancelar()});
    ui.EditSenha->setFocus();

    // The connections are made before the first apply, so the widgets start matching the session's
    // state and follow every later signal.
    ligaAcoes();
    ligaLista();
    aplicaEstado();
    aplicaLista();
    // Where the operator left the window, and the list's columns, last time.
    m_preferencias.restaura(this);
    m_preferencias.restauraColunas(ui.DBGridAutoriza->horizontalHeader(), u"lista"_s);
}

FormPrincipal::~FormPrincipal()
{
    // The window's place and the column widths are saved under the same "lista" key that
    // restauraColunas reads.
    m_preferencias.guarda(this);
    m_preferencias.guardaColunas(m_ui->DBGridAutoriza->horizontalHeader(), u"lista"_s);
}

void FormPrincipal::ligaAcoes()
{
    Ui &ui = *m_ui;
    connect(ui.PngBitBtnConectar, &QPushButton::clicked, this, &FormPrincipal::PngBitBtnConectarClick);
    // Enter signs in while "Conectar" is shown, as the window's default button.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *enter = new QShortcut(QKeySequence(key), this);
        connect(enter, &QShortcut::activated, this, [this] {
            // The first case that holds wins. While Conectar is shown and enabled, Enter signs in.
            // Otherwise Enter on the grid opens the request, and Enter in the search moves to the
            // grid. Anywhere else the shortcut does nothing.
            if (m_ui->PngBitBtnConectar->isVisible() && m_ui->PngBitBtnConectar->isEnabled())
                m_ui->PngBitBtnConectar->click();
            else if (m_ui->DBGridAutoriza->hasFocus())
                AbreAutorizacaoDaLista();  // Enter on a request opens it, as "Autorizar" does
            else if (m_ui->EditBusca->hasFocus())
                m_ui->DBGridAutoriza->setFocus();  // from the search to the requests found
        });
    }
    connect(ui.PngBitBtnTentarNovamente, &QPushButton::clicked, this, &FormPrincipal::PngBitBtnTentarNovamenteClick);
    // F1: the manual, at the section of the window in use; "Sobre" from there.
    m_ajuda = new AtalhoAjuda(
        ManualAjuda(ManualAjuda::PastasPadrao()), m_dialogs, [this](QWidget *sobre) { mostraSobre(sobre); }, this);
    connect(ui.PngBitBtnDesconectar, &QPushButton::clicked, this, &FormPrincipal::PngBitBtnDesconectarClick);
    connect(ui.PngBitBtnSair, &QPushButton::clicked, this, &FormPrincipal::PngBitBtnSairClick);
    connect(ui.PngBitBtnAutorizar, &QPushButton::clicked, this, &FormPrincipal::PngBitBtnAutorizarClick);
    connect(ui.PngBitBtnRelatorio, &QPushButton::clicked, this, &FormPrincipal::PngBitBtnRelatorioClick);
    connect(ui.GroupBoxDados->PngBitBtnCancelar(), &QPushButton::clicked, this, &FormPrincipal::PngBitBtnCancelarClick);
    connect(ui.GroupBoxDados->PngBitBtnDetalhes(), &QPushButton::clicked, this, &FormPrincipal::PngBitBtnDetalhesClick);
    connect(ui.GroupBoxDados->PngBitBtnHistorico(), &QPushButton::clicked, this,
            &FormPrincipal::PngBitBtnHistoricoClick);
    connect(ui.PngBitBtnImprimir, &QPushButton::clicked, this, &FormPrincipal::PngBitBtnImprimirClick);
    // A click on the current request reads it again (after a look-up that failed, say).
    connect(ui.DBGridAutoriza, &DataGrid::currentRowClicked, this,
            [this] { Guarded(m_dialogs, [this] { m_sessao.Pega_Registro(); }); });

    connect(&m_sessao, &SessaoPrincipal::estadoMudou, this, &FormPrincipal::aplicaEstado);
    connect(&m_sessao, &SessaoPrincipal::emailsMudaram, this, &FormPrincipal::aplicaEmails);
    connect(&m_sessao, &SessaoPrincipal::registroMudou, this,
            [this] { m_ui->GroupBoxDados->mostra(m_sessao.registro()); });
    // The e-mail box takes the focus only while it is enabled, that is, while nobody is signed in
    // (see aplicaEstado).
    connect(&m_sessao, &SessaoPrincipal::focoEmail, this, [this] {
        if (m_ui->ComboBoxEmail->isEnabled())
            m_ui->ComboBoxEmail->setFocus();
    });
    connect(&m_sessao, &SessaoPrincipal::limpaSenha, m_ui->EditSenha, &QLineEdit::clear);
    // The session closes the window through this signal.
    connect(&m_sessao, &SessaoPrincipal::fechar, this, &QWidget::close);
}

void FormPrincipal::ligaLista()
{
    Ui &ui = *m_ui;
    FiltroLista &filtro = m_sessao.filtro();
    // The grid and the navigator map their rows through the filter, so both show only the rows in
    // view, in the filter's order.
    ui.DBGridAutoriza->setRowOrder(&filtro);
    ui.DBNavigatorAutoriza->setRowOrder(&filtro);
    connect(&filtro, &FiltroLista::estadoMudou, this, &FormPrincipal::aplicaLista);
    // Each keystroke filters again at once. aplicaLista writes the text back only when it differs,
    // and behind a blocker, so this connection does not loop.
    connect(ui.EditBusca, &QLineEdit::textChanged, this,
            [this](const QString &texto) { Guarded(m_dialogs, [&] { m_sessao.filtro().setBusca(texto); }); });
    // The clicked section's index is the grid column that ordenaPor turns into a sort.
    connect(ui.DBGridAutoriza->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { Guarded(m_dialogs, [&] { m_sessao.filtro().ordenaPor(coluna); }); });
    connect(ui.DBGridAutoriza, &DataGrid::rowDoubleClicked, this, &FormPrincipal::AbreAutorizacaoDaLista);
    connect(ui.PngBitBtnAtualizarLista, &QPushButton::clicked, this, &FormPrincipal::PngBitBtnAtualizarListaClick);
    connect(ui.PngBitBtnExportarCsv, &QPushButton::clicked, this, [this] { exportaLista(FormatoExportacao::Csv); });
    connect(ui.PngBitBtnExportarPlanilha, &QPushButton::clicked, this,
            [this] { exportaLista(FormatoExportacao::Planilha); });

    auto *buscar = new QShortcut(QKeySequence::Find, this);
    // Acts only while the search is visible, which means the list panel is shown. selectAll lets
    // typing replace the last search.
    connect(buscar, &QShortcut::activated, this, [this] {
        if (m_ui->EditBusca->isVisible()) {
            m_ui->EditBusca->setFocus(Qt::ShortcutFocusReason);
            m_ui->EditBusca->selectAll();
        }
    });
    // WidgetShortcut: Esc clears the search only while the search has the focus, leaving Esc free
    // elsewhere in the window.
    auto *limpar = new QShortcut(QKeySequence(Qt::Key_Escape), ui.EditBusca, nullptr, nullptr, Qt::WidgetShortcut);
    connect(limpar, &QShortcut::activated, ui.EditBusca, &QLineEdit::clear);
    auto *atualizar = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 works across the whole window, so it checks the sign-in itself before reading the list.
    connect(atualizar, &QShortcut::activated, this, [this] {
        if (m_sessao.estado().conectado)
            PngBitBtnAtualizarListaClick();
    });

    // Tab: the big buttons, the search, "Atualizar lista", the exports, then the list.
    setTabOrder(ui.PngBitBtnSair, ui.EditBusca);
    setTabOrder(ui.EditBusca, ui.PngBitBtnAtualizarLista);
    setTabOrder(ui.PngBitBtnAtualizarLista, ui.PngBitBtnExportarCsv);
    setTabOrder(ui.PngBitBtnExportarCsv, ui.PngBitBtnExportarPlanilha);
    setTabOrder(ui.PngBitBtnExportarPlanilha, ui.DBGridAutoriza);
}

void FormPrincipal::aplicaLista()
{
    const EstadoLista &e = m_sessao.filtro().estado();
    Ui &ui = *m_ui;
    // Written back only when it differs, behind a blocker. While the operator types, the texts
    // already match, so the cursor is not disturbed and setBusca is not called again.
    if (ui.EditBusca->text() != e.busca) {
        const QSignalBlocker bloqueio(ui.EditBusca);
        ui.EditBusca->setText(e.busca);
    }
    ui.StatusLista->setText(e.resumo);
    // As wide as the text at once, however long the sum grows.
    ui.StatusLista->setFixedWidth(ui.StatusLista->fontMetrics().horizontalAdvance(e.resumo) + 10);
    // Activating the bar's layout applies the new width now, not at the next layout pass.
    if (QLayout *barra = statusBar()->layout())
        barra->activate();
    // The grid's mark follows the filter: by default column 2, descending.
    ui.DBGridAutoriza->setSortMark(e.coluna, e.ordem);
}

void FormPrincipal::PngBitBtnAtualizarListaClick()
{
    Guarded(m_dialogs, [this] { m_sessao.AtualizaLista(); });
}

void FormPrincipal::exportaLista(FormatoExportacao formato)
{
    Guarded(m_dialogs, [&] {
        const QString caminho = m_exportacao.exporta(formato);
        // An empty path shows no message. Otherwise the notice stays in the status bar for 10 000
        // ms, that is, 10 seconds.
        if (!caminho.isEmpty())
            statusBar()->showMessage(AvisoExportado(caminho), 10'000);
    });
}

void FormPrincipal::AbreAutorizacaoDaLista()
{
    // Enter and a double click go through Autorizar's enabled state, so they open nothing while
    // aplicaEstado has it disabled.
    if (m_ui->PngBitBtnAutorizar->isEnabled())
        PngBitBtnAutorizarClick();
}

void FormPrincipal::FormShow()
{
    // The developer's log marks the start-up's two moments (bench/ measures by them).
    qCDebug(logUi) << "main window on screen";
    Guarded(m_dialogs, [this] { m_sessao.FormShow(); });
    qCDebug(logUi) << "start-up reads done";
}

void FormPrincipal::PngBitBtnConectarClick()
{
    // The session receives the typed address and password as they stand.
    Guarded(m_dialogs, [this] { m_sessao.Conectar(m_ui->ComboBoxEmail->currentText(), m_ui->EditSenha->text()); });
    // Signed in, the work goes on in the list; a password left out is asked for where it goes.
    // (After a refusal the session itself puts the focus in the e-mail box.)
    Ui &ui = *m_ui;
    // Signed in, the focus goes to the grid when the panel is showing requests, else to Relatório.
    // Not signed in with an empty password, it goes to the password box.
    if (m_sessao.estado().conectado)
        (ui.PanelDados->isVisible() ? static_cast<QWidget *>(ui.DBGridAutoriza) : ui.PngBitBtnRelatorio)->setFocus();
    else if (ui.EditSenha->text().isEmpty())
        ui.EditSenha->setFocus();
}

void FormPrincipal::PngBitBtnTentarNovamenteClick()
{
    Guarded(m_dialogs, [this] { m_sessao.TentarNovamente(); });
}

void FormPrincipal::PngBitBtnDesconectarClick()
{
    Guarded(m_dialogs, [this] { m_sessao.Desconectar(); });
}

void FormPrincipal::PngBitBtnSairClick()
{
    Guarded(m_dialogs, [this] { m_sessao.Sair(); });
}

void FormPrincipal::PngBitBtnAutorizarClick()
{
    // When CompletaLista throws, Guarded reports failure and no dialog opens.
    if (!Guarded(m_dialogs, [this] { m_sessao.CompletaLista(); }))
        return;
    // A new dialog for every opening, gone when it closes.
    FormAutorizacao dialogo(m_dm, m_dialogs, m_sessao, this);
    // Modal: the handler returns only after the dialog closes, and the dialog is destroyed with
    // this stack frame.
    dialogo.exec();
}

void FormPrincipal::PngBitBtnRelatorioClick()
{
    // A new dialog for every opening, gone when it closes.
    FormRelatorio dialogo(m_dm, m_dialogs, this);
    // Runs without Guarded; the dialog is destroyed when exec returns.
    dialogo.exec();
}

void FormPrincipal::PngBitBtnCancelarClick()
{
    Guarded(m_dialogs, [this] { m_sessao.PngBitBtnCancelarClick(); });
}

void FormPrincipal::PngBitBtnDetalhesClick()
{
    // Modal, so no second one can be asked for while one is open.
    Guarded(m_dialogs, [this] {
        // Runs on every click, before the dialog is shown. If it throws, the lambda stops and
        // nothing is shown.
        m_sessao.CompletaLista();
        // Created on the first click and kept in m_detalhes; later clicks show the same dialog.
        if (!m_detalhes)
            m_detalhes = new FormDetalhes(m_dm, m_dialogs, m_sessao, this);
        m_detalhes->show();
    });
}

void FormPrincipal::PngBitBtnHistoricoClick()
{
    // The panel's request; a new modal dialog for every opening, destroyed when it closes.
    Guarded(m_dialogs, [this] { (new FormHistorico(m_dm, m_dialogs, m_sessao, m_sessao.idRegistro(), this))->show(); });
}

void FormPrincipal::PngBitBtnImprimirClick()
{
    Guarded(m_dialogs, [this] {
        // Created on the first click with the id current at that moment, then reused by later
        // clicks.
        if (!m_imprimir)
            m_imprimir = new FormImprimir(m_dm, m_dialogs, m_impressao, m_sessao.idRegistro(), &m_arquivos, this);
        m_imprimir->show();
    });
}

void FormPrincipal::aplicaEmails()
{
    const ListaCombo &emails = m_sessao.emails();
    m_ui->ComboBoxEmail->clear();
    m_ui->ComboBoxEmail->addItems(emails.itens);
    // The address that signed in last on this workstation, while it is still an operator's.
    const QString ultimo = m_preferencias.texto(u"ultimoOperador"_s);
    // The address stored under ultimoOperador is chosen only while the session's list still holds
    // it. Otherwise the session's own text is shown, for example when that operator is gone since
    // the last sign-in.
    m_ui->ComboBoxEmail->setCurrentText(emails.itens.contains(ultimo) ? ultimo : emails.texto);
}

void FormPrincipal::aplicaEstado()
{
    const EstadoJanela &e = m_sessao.estado();
    Ui &ui = *m_ui;
    // Connected while Desconectar is still hidden means the first apply after signing in. So the
    // operator is remembered once per sign-in, and this check must come before the visibility
    // switch below.
    if (e.conectado && !ui.PngBitBtnDesconectar->isVisible())  // just signed in
        m_preferencias.guardaTexto(u"ultimoOperador"_s, m_sessao.Operador());
    // An empty title keeps the current one.
    if (!e.titulo.isEmpty())
        setWindowTitle(e.titulo);
    ui.StatusData->setText(e.data);
    ui.ComboBoxEmail->setEnabled(!e.conectado);
    ui.EditSenha->setEnabled(!e.conectado);
    ui.PngBitBtnConectar->setVisible(!e.conectado);
    ui.PngBitBtnDesconectar->setVisible(e.conectado);
    ui.PngBitBtnTentarNovamente->setVisible(e.semBanco && !e.conectado);
    ui.PngBitBtnRelatorio->setEnabled(e.conectado);
    ui.PngBitBtnImprimir->setEnabled(e.conectado && e.impressao);
    const bool comPedidos = e.conectado && e.comPedidos;
    // Autorizar, Detalhes and Histórico need requests and a record found; the panel needs only
    // requests.
    ui.PngBitBtnAutorizar->setEnabled(comPedidos && !e.nadaEncontrado);
    ui.GroupBoxDados->PngBitBtnDetalhes()->setEnabled(comPedidos && !e.nadaEncontrado);
    ui.GroupBoxDados->PngBitBtnHistorico()->setEnabled(comPedidos && !e.nadaEncontrado);
    // With the panel hidden, the stretch added in the constructor takes its room, keeping the
    // strip at the top.
    ui.PanelDados->setVisible(comPedidos);
    ui.StatusUsuario->setText(e.usuario);
}

// What the program is and where it connects, over the given window; "Ajuda" goes to the manual.
void FormPrincipal::mostraSobre(QWidget *sobre)
{
    const InformacaoSobre info =
        InformacaoSobre::de(m_dm, m_sessao.estado().conectado ? m_sessao.Operador() : QString());
    QMessageBox caixa(QMessageBox::Information, u"Sobre"_s,
                      QString::fromUtf8(SessaoPrincipal::titulo) + u"\n\n"_s + info.texto(), QMessageBox::Ok,
                      sobre ? sobre : this);
    // This name lets F1 inside the box find its FormSobre entry (index.html) in the manual's
    // table.
    caixa.setObjectName(u"FormSobre"_s);
    caixa.setTextFormat(Qt::PlainText);
    caixa.setTextInteractionFlags(Qt::TextSelectableByMouse);  // the path can be copied
    QPushButton *ajuda = caixa.addButton(u"&Ajuda"_s, QMessageBox::HelpRole);
    ajuda->setObjectName(u"PngBitBtnAjuda"_s);
    caixa.exec();
    // After exec returns, Ajuda opens the manual's first page over the box's parent: the help
    // window when Sobre came from it.
    if (caixa.clickedButton() == ajuda)
        m_ajuda->AbreInicio(caixa.parentWidget());
}
