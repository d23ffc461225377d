/*
 * Builds and fills the history dialog for one request. The constructor lays out a painted frame
 * holding the request group, the hidden note, the audit grid and two buttons, and wires them to a
 * HistoricoPedido the dialog owns. Loading runs in FormShow, which PreparaJanela's carrega hook
 * calls: it calls Carrega, Carrega emits dadosMudaram, and aplicaDados copies the DadosHistorico
 * into the labels, the note and the grid. The resend button takes the same path, because
 * ReenviaEmail calls Carrega before it sends. The widgets belong to their Qt parents; Ui only
 * keeps pointers to them.
 */
#include "details/form_historico.h"

#include "platform/widgets/colors.h"
#include "platform/widgets/handler_guard.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/painted.h"
#include "platform/widgets/window_opening.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The grid's columns, left to right.
enum Coluna { DataHora, Operador, Ip, Acao, Erro, Colunas };

}  // namespace

// Pointers to the widgets that FormShow and aplicaDados touch, set by the cria* builders during
// construction.
struct FormHistorico::Ui {
    QLabel *LabelVerNumero = nullptr;
    QLabel *LabelVerNotaFiscal = nullptr;
    QLabel *LabelVerRecibo = nullptr;
    QLabel *LabelVerDataBaixa = nullptr;
    QLabel *LabelVerCanceladas = nullptr;
    QLabel *LabelAvisoRegistro = nullptr;
    QTableWidget *StringGridHistorico = nullptr;
    QVBoxLayout *camposLayout = nullptr;
    IconButton *PngBitBtnReenviarEmail = nullptr;
    IconButton *PngBitBtnVoltar = nullptr;

    // The builders each set their own members and must run in the constructor's order, before any
    // load reaches aplicaDados.
    QGroupBox *criaPedido(QWidget *parent);
    QTableWidget *criaGrade(QWidget *parent);
    QLabel *criaAviso(QWidget *parent);
    QHBoxLayout *criaBotoes(QWidget *parent);
};

// The request as it stands: two columns of caption and value, the cancellations across.
QGroupBox *FormHistorico::Ui::criaPedido(QWidget *parent)
{
    auto *grupo = new QGroupBox(parent);
    PintaGrupo(grupo, u"GroupBoxPedido"_s);
    auto *grade = new QGridLayout(grupo);
    grade->setContentsMargins(12, 10, 12, 10);
    grade->setHorizontalSpacing(8);
    grade->setVerticalSpacing(8);
    // Each field is a caption in column coluna and its value in coluna+1, so a row holds two pairs
    // in columns 0–1 and 2–3. Object names are prefixed, so nome "Recibo" gives "LabelRecibo" and
    // "LabelVerRecibo". valor is a reference to the Ui member, so the member itself is set.
    auto campo = [&](int linha, int coluna, const QString &nome, const QString &legenda, QLabel *&valor) {
        grade->addWidget(LegendaPintada(u"Label"_s + nome, legenda, Cores::Legenda, grupo), linha, coluna);
        valor = RotuloPintado(u"LabelVer"_s + nome, QString(), Cores::TextoValor, grupo);
        valor->setMinimumWidth(60);
        grade->addWidget(valor, linha, coluna + 1);
    };
    campo(0, 0, u"Numero"_s, u"Número"_s, LabelVerNumero);
    campo(0, 2, u"NotaFiscal"_s, u"Nota Fiscal"_s, LabelVerNotaFiscal);
    campo(1, 0, u"Recibo"_s, u"Recibo"_s, LabelVerRecibo);
    campo(1, 2, u"DataBaixa"_s, u"Data da Baixa"_s, LabelVerDataBaixa);
    grade->addWidget(LegendaPintada(u"LabelCanceladas"_s, u"Cancelamentos"_s, Cores::Legenda, grupo), 2, 0);
    LabelVerCanceladas = RotuloPintado(u"LabelVerCanceladas"_s, QString(), Cores::TextoValor, grupo);
    // Row 2, one row high, spanning columns 1 to 3, because the joined list of cancellations can
    // be long.
    grade->addWidget(LabelVerCanceladas, 2, 1, 1, 3);
    // Only the value columns stretch; the caption columns keep their natural width.
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    return grupo;
}

QTableWidget *FormHistorico::Ui::criaGrade(QWidget *parent)
{
    // The column count is the enum's last member, Colunas, so the header labels below and the
    // texts in aplicaDados must follow the enum's order.
    auto *grade = new QTableWidget(0, Colunas, parent);
    grade->setObjectName(u"StringGridHistorico"_s);
    grade->setHorizontalHeaderLabels({u"Data e hora"_s, u"Operador"_s, u"IP"_s, u"Ação"_s, u"Erro"_s});
    // The grid only displays rows: editing is off and selection is by whole row, one row at a
    // time.
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setWordWrap(false);
    grade->verticalHeader()->setVisible(false);
    grade->verticalHeader()->setDefaultSectionSize(22);
    grade->horizontalHeader()->setFont(FonteNegrito());
    // The last section, Erro, stretches, so it gets no fixed width. The widths below are starting
    // values that aplicaDados replaces by fitting the contents once rows exist.
    grade->horizontalHeader()->setStretchLastSection(true);
    grade->setColumnWidth(DataHora, 130);
    grade->setColumnWidth(Operador, 180);
    grade->setColumnWidth(Ip, 90);
    grade->setColumnWidth(Acao, 300);
    grade->setFont(FonteNegrito());
    QPalette p = grade->palette();
    p.setColor(QPalette::Base, CorArmazenada(Cores::PainelInterno));
    // The alternate rows use the inner panel colour lightened by 10%, so striping stays within the
    // panel's tone.
    p.setColor(QPalette::AlternateBase, CorArmazenada(Cores::PainelInterno).lighter(110));
    p.setColor(QPalette::Text, CorArmazenada(Cores::TextoValor));
    grade->setPalette(p);
    grade->setAlternatingRowColors(true);
    return grade;
}

// Why audit rows are missing, in their place; hidden while there is nothing to say.
QLabel *FormHistorico::Ui::criaAviso(QWidget *parent)
{
    // A plain label (no "…"): the note wraps between words, however narrow the window.
    LabelAvisoRegistro = new QLabel(parent);
    LabelAvisoRegistro->setObjectName(u"LabelAvisoRegistro"_s);
    QPalette cores = LabelAvisoRegistro->palette();
    cores.setColor(QPalette::WindowText, CorArmazenada(Cores::TextoValor));
    LabelAvisoRegistro->setPalette(cores);
    LabelAvisoRegistro->setWordWrap(true);
    LabelAvisoRegistro->setTextFormat(Qt::PlainText);
    LabelAvisoRegistro->setAlignment(Qt::AlignCenter);
    LabelAvisoRegistro->setContentsMargins(12, 8, 12, 8);
    // Hidden from the start; aplicaDados shows it only when the note text is non-empty.
    LabelAvisoRegistro->hide();
    return LabelAvisoRegistro;
}

QHBoxLayout *FormHistorico::Ui::criaBotoes(QWidget *parent)
{
    PngBitBtnReenviarEmail = new IconButton(u"&Reenviar e-mail"_s, u"conectar"_s, IconButton::GlyphSize::Small, parent);
    PngBitBtnReenviarEmail->setObjectName(u"PngBitBtnReenviarEmail"_s);
    PngBitBtnReenviarEmail->setFixedSize(140, 28);
    // Disabled until aplicaDados applies podeReenviar, so it cannot be clicked before the first
    // load.
    PngBitBtnReenviarEmail->setEnabled(false);
    PngBitBtnReenviarEmail->setToolTip(u"Enviar de novo o e-mail de confirmação ao responsável (Alt+R)"_s);
    PngBitBtnVoltar = new IconButton(u"&Voltar"_s, u"voltar"_s, IconButton::GlyphSize::Small, parent);
    PngBitBtnVoltar->setObjectName(u"PngBitBtnVoltar"_s);
    PngBitBtnVoltar->setFixedSize(90, 28);
    // This layout gets no parent here; the constructor's addLayout adopts it. The stretch pushes
    // Voltar to the right.
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(PngBitBtnReenviarEmail);
    botoes->addStretch(1);
    botoes->addWidget(PngBitBtnVoltar);
    return botoes;
}

FormHistorico::FormHistorico(DMDados &dm, DialogService &dialogs, SessaoAutorizacao &sessao, QString idAutorizacao,
                             QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_historico(dm, dialogs, sessao), m_idAutorizacao(std::move(idAutorizacao)),
      m_ui(std::make_unique<Ui>())
{
    // PreparaJanela sets up the window from these options and returns the background frame to
    // build into. carrega runs FormShow when the window is shown, and apagaAoFechar makes closing
    // delete the dialog and its HistoricoPedido.
    QFrame *fundo = PreparaJanela(this, {.nome = u"FormHistorico"_s,
                                         .titulo = u"Histórico da Autorização"_s,
                                         .moldura = u"PanelFundo"_s,
                                         .tamanho = {900, 520},
                                         .carrega = [this] { FormShow(); },
                                         .modal = true,
                                         .apagaAoFechar = true});
    QFrame *campos = PainelPintado(u"PanelCampos"_s, Cores::PainelInterno, fundo);
    auto *camposLayout = new QVBoxLayout(campos);
    camposLayout->setContentsMargins(8, 8, 8, 8);
    camposLayout->addWidget(m_ui->criaPedido(campos));
    camposLayout->addWidget(m_ui->criaAviso(campos));
    m_ui->StringGridHistorico = m_ui->criaGrade(campos);
    // The grid gets stretch 1, so it takes the spare height; aplicaDados moves that stretch to the
    // note when the grid is hidden.
    camposLayout->addWidget(m_ui->StringGridHistorico, 1);
    // Kept so aplicaDados can change the note's stretch factor.
    m_ui->camposLayout = camposLayout;
    camposLayout->addLayout(m_ui->criaBotoes(campos));
    auto *fundoLayout = new QVBoxLayout(fundo);
    fundoLayout->setContentsMargins(8, 8, 8, 8);
    fundoLayout->addWidget(campos);

    OrdemDeTabulacao({m_ui->StringGridHistorico, m_ui->PngBitBtnReenviarEmail, m_ui->PngBitBtnVoltar});
    connect(m_ui->PngBitBtnReenviarEmail, &QPushButton::clicked, this, &FormHistorico::PngBitBtnReenviarEmailClick);
    // Voltar only closes; deletion follows from apagaAoFechar.
    connect(m_ui->PngBitBtnVoltar, &QPushButton::clicked, this, &QDialog::close);
    // Every Carrega, including the one inside ReenviaEmail, refreshes the widgets through this
    // connection; aplicaDados is not called directly anywhere.
    connect(&m_historico, &HistoricoPedido::dadosMudaram, this, &FormHistorico::aplicaDados);
}

FormHistorico::~FormHistorico() = default;

void FormHistorico::FormShow()
{
    // Carrega emits only after the whole read has succeeded, so if it throws, the widgets keep
    // what they showed before.
    Guarded(m_dialogs, [this] { m_historico.Carrega(m_idAutorizacao); });
    // The grid is hidden when neither audit table could be read, and a hidden widget cannot take
    // focus, so Voltar takes it instead.
    if (m_ui->StringGridHistorico->isVisible())
        m_ui->StringGridHistorico->setFocus();
    else
        m_ui->PngBitBtnVoltar->setFocus();
}

void FormHistorico::PngBitBtnReenviarEmailClick()
{
    // ReenviaEmail reloads first, then may ask, send and report through m_dialogs; it is wrapped
    // like the load.
    Guarded(m_dialogs, [this] { m_historico.ReenviaEmail(); });
}

void FormHistorico::aplicaDados()
{
    // The state HistoricoPedido has just published; this runs on each dadosMudaram.
    const DadosHistorico &d = m_historico.dados();
    Ui &ui = *m_ui;
    ui.LabelVerNumero->setText(d.numero);
    ui.LabelVerNotaFiscal->setText(d.notaFiscal);
    ui.LabelVerRecibo->setText(d.recibo);
    ui.LabelVerDataBaixa->setText(d.dataBaixa);
    // When the request exists but ps_log was not read, an empty list means unknown rather than
    // none, so it reads as unavailable. A missing request falls to the else branch and shows
    // "nenhum".
    if (!d.acoesLidas && d.existe)
        ui.LabelVerCanceladas->setText(u"indisponível (o registro de alterações não pôde ser lido)"_s);
    else
        ui.LabelVerCanceladas->setText(d.cancelamentos.isEmpty() ? u"nenhum"_s : d.cancelamentos.join(u"; "_s));
    ui.PngBitBtnReenviarEmail->setEnabled(d.podeReenviar);

    // The note takes the grid's room when neither table could be read.
    const bool semLinhas = d.existe && !d.acoesLidas && !d.falhasLidas;
    ui.LabelAvisoRegistro->setText(d.aviso);
    ui.LabelAvisoRegistro->setVisible(!d.aviso.isEmpty());
    ui.StringGridHistorico->setVisible(!semLinhas);
    ui.camposLayout->setStretchFactor(ui.LabelAvisoRegistro, semLinhas ? 1 : 0);

    QTableWidget *grade = ui.StringGridHistorico;
    // Clearing to zero first deletes the previous load's items, so every cell below is a new item.
    grade->setRowCount(0);
    grade->setRowCount(static_cast<int>(d.linhas.size()));
    // Failure rows, the ones from ps_log_erro, are drawn in this pale red across all five columns.
    const QColor falha = QColor(255, 190, 190);
    for (int row = 0; row < grade->rowCount(); ++row) {
        const LinhaHistorico &l = d.linhas[row];
        // Must follow the Coluna enum's order; action rows leave ip and erro empty.
        const QString textos[Colunas] = {l.dataHora, l.operador, l.ip, l.acao, l.erro};
        for (int coluna = 0; coluna < Colunas; ++coluna) {
            auto *item = new QTableWidgetItem(textos[coluna]);
            // Whole, as plain text (an error text may hold "<").
            if (!textos[coluna].isEmpty())
                item->setToolTip(u"<p style='white-space:pre-wrap'>"_s + textos[coluna].toHtmlEscaped() + u"</p>"_s);
            if (l.falha)
                item->setForeground(falha);
            grade->setItem(row, coluna, item);
        }
    }
    // Every column but the error text as wide as its longest cell (the grid scrolls sideways
    // rather than cut an address or an action); the error text takes what is left.
    if (grade->rowCount() > 0) {
        // The loop stops before Erro, so DataHora to Acao fit their contents and Erro, the
        // stretched last section, fills the rest. With no rows, the starting widths from criaGrade
        // stay.
        for (int coluna = DataHora; coluna < Erro; ++coluna)
            grade->resizeColumnToContents(coluna);
    }
}
