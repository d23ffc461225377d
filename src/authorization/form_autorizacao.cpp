/*
 * Builds the authorisation dialog's widgets and forwards its buttons to an Autorizacao, which
 * holds the logic. Every state change comes back through estadoMudou, and aplicaEstado redraws the
 * whole form from it. Ui creates the group in three parts (header, fields, buttons), with the
 * values grid between the first two, and keeps pointers to the widgets the form reads and fills.
 * Each button handler reads the typed texts and calls the logic inside Guarded. Enter is handled
 * in keyPressEvent, so it only triggers the button that fits the focused box.
 */
#include "authorization/form_autorizacao.h"

#include "platform/widgets/colors.h"
#include "platform/widgets/elided_label.h"
#include "platform/widgets/handler_guard.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/painted.h"
#include "platform/widgets/values_grid.h"
#include "platform/widgets/window_opening.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

void campo(QWidget *box, const QString &name)
{
    box->setObjectName(name);
    box->setFixedWidth(169);
    PintaCaixa(box);
}

QComboBox *combo(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    // Editable so the operator can type a value that is not listed; NoInsert keeps typed text out
    // of the item list, which preencheCombo compares against.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    campo(box, name);
    return box;
}

IconButton *botao(const QString &name, const QString &caption, const QString &glyph, QWidget *parent)
{
    auto *b = new IconButton(caption, glyph, IconButton::GlyphSize::Small, parent);
    b->setObjectName(name);
    b->setFixedSize(94, 34);
    b->setAutoDefault(false);  // see keyPressEvent: Enter must not post money
    b->setDefault(false);
    return b;
}

void preencheCombo(QComboBox *box, const ListaCombo &lista)
{
    QStringList atuais;
    for (int i = 0; i < box->count(); ++i)
        atuais << box->itemText(i);
    // Items are replaced only when the list differs, so a redraw with the same list leaves the
    // box's items alone; the text is set on every call.
    if (atuais != lista.itens) {
        box->clear();
        box->addItems(lista.itens);
    }
    box->setCurrentText(lista.texto);
}

}  // namespace

struct FormAutorizacao::Ui {
    QLabel *LabelVerNumero = nullptr;
    QLabel *LabelVerResponsavel = nullptr;
    ValuesGrid *StringGridValores = nullptr;
    QComboBox *ComboBoxDotacao = nullptr;
    QComboBox *ComboBoxDpto = nullptr;
    QComboBox *ComboBoxCentro = nullptr;
    QComboBox *ComboBoxOxa = nullptr;
    QLineEdit *EditNumRecibo = nullptr;
    QLineEdit *EditNotaFiscal = nullptr;
    IconButton *PngBitBtnConfirmar = nullptr;
    IconButton *PngBitBtnAtualizar = nullptr;
    IconButton *PngBitBtnVoltar = nullptr;

    QGroupBox *criaGrupo(QWidget *parent);
    // The parts of the group, top to bottom (the values grid between the first two).
    QGridLayout *criaCabecalho(QGroupBox *grupo);
    QGridLayout *criaCampos(QGroupBox *grupo);
    QHBoxLayout *criaBotoes(QGroupBox *grupo);
};

QGroupBox *FormAutorizacao::Ui::criaGrupo(QWidget *parent)
{
    auto *grupo = new QGroupBox(u"Dados da Autorização de Prestação de Serviço"_s, parent);
    PintaGrupo(grupo, u"GroupBoxDados"_s);
    // At 345 by 393, the group fits the 375 by 415 background panel with its margins of 15 on each
    // side and 11 top and bottom: 345 + 30 = 375 and 393 + 22 = 415.
    grupo->setFixedSize(345, 393);

    QGridLayout *cabecalho = criaCabecalho(grupo);
    StringGridValores = new ValuesGrid(CorArmazenada(Cores::Legenda), grupo);
    StringGridValores->setObjectName(u"StringGridValores"_s);
    QGridLayout *campos = criaCampos(grupo);
    QHBoxLayout *botoes = criaBotoes(grupo);

    auto *layout = new QVBoxLayout(grupo);
    layout->setContentsMargins(10, 18, 10, 10);
    layout->addLayout(cabecalho);
    // The grid is centred horizontally; the stretch after the fields keeps the buttons at the
    // bottom.
    layout->addWidget(StringGridValores, 0, Qt::AlignHCenter);
    layout->addLayout(campos);
    layout->addStretch(1);
    layout->addLayout(botoes);
    return grupo;
}

// The request's number and the person responsible for it.
QGridLayout *FormAutorizacao::Ui::criaCabecalho(QGroupBox *grupo)
{
    auto *cabecalho = new QGridLayout;
    cabecalho->addWidget(LegendaPintada(u"LabelNumero"_s, u"Número"_s, Cores::Legenda, grupo), 0, 0);
    // The value labels start empty; aplicaEstado fills them.
    LabelVerNumero = RotuloPintado(u"LabelVerNumero"_s, QString(), Cores::TextoValor, grupo);
    cabecalho->addWidget(LabelVerNumero, 0, 1);
    cabecalho->addWidget(LegendaPintada(u"LabelResponsavel"_s, u"Responsável"_s, Cores::Legenda, grupo), 1, 0);
    LabelVerResponsavel = RotuloPintado(u"LabelVerResponsavel"_s, QString(), Cores::TextoValor, grupo);
    cabecalho->addWidget(LabelVerResponsavel, 1, 1);
    // The value column takes the spare width, so a long name does not squeeze the captions.
    cabecalho->setColumnStretch(1, 1);
    return cabecalho;
}

// "Dotação" to "Número Nota Fiscal": a caption on the left, its box on the right.
QGridLayout *FormAutorizacao::Ui::criaCampos(QGroupBox *grupo)
{
    ComboBoxDotacao = combo(u"ComboBoxDotacao"_s, grupo);
    ComboBoxDpto = combo(u"ComboBoxDpto"_s, grupo);
    ComboBoxCentro = combo(u"ComboBoxCentro"_s, grupo);
    ComboBoxOxa = combo(u"ComboBoxOxa"_s, grupo);
    EditNumRecibo = new QLineEdit(grupo);
    campo(EditNumRecibo, u"EditNumRecibo"_s);
    EditNotaFiscal = new QLineEdit(grupo);
    campo(EditNotaFiscal, u"EditNotaFiscal"_s);

    auto *campos = new QGridLayout;
    campos->setVerticalSpacing(4);
    const std::pair<QLabel *, QWidget *> linhas[] = {
        {LegendaPintada(u"LabelDotacao"_s, u"Dotação"_s, Cores::Legenda, grupo), ComboBoxDotacao},
        {LegendaPintada(u"LabelPgtoDpto"_s, u"Unidade Concentradora"_s, Cores::Legenda, grupo), ComboBoxDpto},
        {LegendaPintada(u"LabelPgtoCusto"_s, u"Centro Despesa"_s, Cores::Legenda, grupo), ComboBoxCentro},
        {LegendaPintada(u"LabelPgtoOxa"_s, u"ADM OXA"_s, Cores::Legenda, grupo), ComboBoxOxa},
        {LegendaPintada(u"LabelNumRecibo"_s, u"Número Recibo"_s, Cores::Legenda, grupo), EditNumRecibo},
        {LegendaPintada(u"LabelNotaFiscal"_s, u"Número Nota Fiscal"_s, Cores::Legenda, grupo), EditNotaFiscal},
    };
    int linha = 0;
    for (const auto &[label, field] : linhas) {
        campos->addWidget(label, linha, 0);
        // Column 0 takes the stretch and the boxes are right-aligned, so the 169-pixel boxes line
        // up on the right edge.
        campos->addWidget(field, linha, 1, Qt::AlignRight);
        ++linha;
    }
    campos->setColumnStretch(0, 1);
    return campos;
}

QHBoxLayout *FormAutorizacao::Ui::criaBotoes(QGroupBox *grupo)
{
    PngBitBtnConfirmar = botao(u"PngBitBtnConfirmar"_s, u"&Confirmar"_s, u"confirmar"_s, grupo);
    PngBitBtnAtualizar = botao(u"PngBitBtnAtualizar"_s, u"&Atualizar"_s, u"atualizar"_s, grupo);
    PngBitBtnVoltar = botao(u"PngBitBtnVoltar"_s, u"&Voltar"_s, u"voltar"_s, grupo);
    PngBitBtnVoltar->setGreyedWhenDisabled(false);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(PngBitBtnConfirmar);
    botoes->addWidget(PngBitBtnAtualizar);
    botoes->addWidget(PngBitBtnVoltar);
    return botoes;
}

FormAutorizacao::FormAutorizacao(DMDados &dm, DialogService &dialogs, SessaoAutorizacao &sessao, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_autorizacao(dm, dialogs, sessao), m_ui(std::make_unique<Ui>())
{
    // FormShow is handed to the window set-up as its load step; the dialog is modal and has no
    // minimise button.
    QFrame *fora = PreparaJanela(this, {.nome = u"FormAutorizacao"_s,
                                        .titulo = u"Autorização"_s,
                                        .moldura = u"PanelAutorizar"_s,
                                        .tamanho = {393, 432},
                                        .carrega = [this] { FormShow(); },
                                        .minimizar = false,
                                        .modal = true});
    QFrame *fundo = PainelPintado(u"PanelFundo"_s, Cores::PainelInterno, fora, QFrame::Raised);
    fundo->setFixedSize(375, 415);
    auto *dentro = new QVBoxLayout(fundo);
    dentro->setContentsMargins(15, 11, 15, 11);
    dentro->addWidget(m_ui->criaGrupo(fundo), 0, Qt::AlignCenter);
    auto *meio = new QVBoxLayout(fora);
    meio->setContentsMargins(7, 7, 7, 7);
    meio->addWidget(fundo, 0, Qt::AlignCenter);

    Ui &ui = *m_ui;
    // Tab runs down the boxes, then left to right across the buttons.
    OrdemDeTabulacao({ui.ComboBoxDotacao, ui.ComboBoxDpto, ui.ComboBoxCentro, ui.ComboBoxOxa, ui.EditNumRecibo,
                      ui.EditNotaFiscal, ui.PngBitBtnConfirmar, ui.PngBitBtnAtualizar, ui.PngBitBtnVoltar});

    connect(ui.PngBitBtnAtualizar, &QPushButton::clicked, this, &FormAutorizacao::PngBitBtnAtualizarClick);
    connect(ui.PngBitBtnConfirmar, &QPushButton::clicked, this, &FormAutorizacao::PngBitBtnConfirmarClick);
    // Voltar rejects the dialog; the logic's fechar accepts it, and ocultar hides it before the
    // success message.
    connect(ui.PngBitBtnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_autorizacao, &Autorizacao::estadoMudou, this, &FormAutorizacao::aplicaEstado);
    connect(&m_autorizacao, &Autorizacao::ocultar, this, &QWidget::hide);
    connect(&m_autorizacao, &Autorizacao::fechar, this, &QDialog::accept);
    // Applied once at construction, so both action buttons start disabled: nothing is loaded yet.
    aplicaEstado();
}

FormAutorizacao::~FormAutorizacao() = default;

void FormAutorizacao::FormShow()
{
    Guarded(m_dialogs, [this] { m_autorizacao.FormShow(); });
}

void FormAutorizacao::PngBitBtnAtualizarClick()
{
    // The logic reads no widgets; the handlers pass the typed texts in.
    Guarded(m_dialogs, [this] { m_autorizacao.PngBitBtnAtualizarClick(m_ui->EditNotaFiscal->text()); });
}

void FormAutorizacao::PngBitBtnConfirmarClick()
{
    Guarded(m_dialogs, [this] {
        // The centre and allocation go as the combos' current text, which may be typed and absent
        // from the list; Autorizacao checks them against the database.
        m_autorizacao.PngBitBtnConfirmarClick(m_ui->EditNumRecibo->text(), m_ui->ComboBoxCentro->currentText(),
                                              m_ui->ComboBoxDotacao->currentText());
    });
}

void FormAutorizacao::keyPressEvent(QKeyEvent *event)
{
    // Keys other than Return and Enter keep QDialog's handling, so Escape still rejects the
    // dialog.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Accepted here, so QDialog never passes Enter on to a default button.
    event->accept();
    Ui &ui = *m_ui;
    QWidget *foco = focusWidget();
    // A focused button is clicked only when enabled. In the invoice box Enter means Atualizar and
    // in the receipt box it means Confirmar; anywhere else it moves to the next box, so Enter in a
    // combo never posts anything.
    if (auto *botao = qobject_cast<QPushButton *>(foco)) {
        if (botao->isEnabled())
            botao->click();
    } else if (foco == ui.EditNotaFiscal) {
        if (ui.PngBitBtnAtualizar->isEnabled())
            ui.PngBitBtnAtualizar->click();
    } else if (foco == ui.EditNumRecibo) {
        if (ui.PngBitBtnConfirmar->isEnabled())
            ui.PngBitBtnConfirmar->click();
    } else {
        focusNextChild();
    }
}

void FormAutorizacao::aplicaEstado()
{
    const EstadoAutorizacao &e = m_autorizacao.estado();
    Ui &ui = *m_ui;
    ui.LabelVerNumero->setText(e.numero);
    ui.LabelVerResponsavel->setText(e.responsavel);
    QList<std::pair<QString, QString>> linhas;
    for (const LinhaValores &l : e.valores)
        linhas.append({l.rotulo, l.valor});
    ui.StringGridValores->setLines(linhas);
    preencheCombo(ui.ComboBoxDotacao, e.dotacao);
    preencheCombo(ui.ComboBoxDpto, e.dpto);
    preencheCombo(ui.ComboBoxCentro, e.centro);
    preencheCombo(ui.ComboBoxOxa, e.oxa);
    // A column width of 0 (not known) falls back to 32767, QLineEdit's default maximum length.
    ui.EditNotaFiscal->setMaxLength(e.maxNotaFiscal > 0 ? e.maxNotaFiscal : 32767);
    ui.EditNumRecibo->setMaxLength(e.maxRecibo > 0 ? e.maxRecibo : 32767);
    ui.EditNotaFiscal->setText(e.notaFiscal);
    // With nothing loaded, the invoice box stays editable while both action buttons are off. Once
    // a request is loaded, invoicing enables Atualizar and the invoice box, and settling enables
    // Confirmar and the receipt box.
    const bool faturando = !e.carregado || e.faturamento;
    ui.PngBitBtnConfirmar->setEnabled(e.carregado && !e.faturamento);
    ui.EditNumRecibo->setEnabled(e.carregado && !e.faturamento);
    ui.PngBitBtnAtualizar->setEnabled(e.carregado && e.faturamento);
    ui.EditNotaFiscal->setEnabled(faturando);
}
