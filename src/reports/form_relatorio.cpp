/*
 * Builds the "Relatórios" dialog: month, year and type fields, the two option radios, the options
 * box, and the generate, back and export buttons. Each edit goes straight to Relatorio. Relatorio
 * answers with estadoMudou, and aplicaEstado redraws every control from its EstadoRelatorio with
 * their signals blocked, so that redrawing never feeds back into the logic. The button and radio
 * handlers run under Guarded with the DialogService. The public constructors differ only in the
 * file chooser: one owned by the dialog or one passed in.
 */
#include "reports/form_relatorio.h"

#include "data/dm_dados.h"
#include "platform/datas.h"
#include "platform/widgets/colors.h"
#include "platform/widgets/file_dialog_chooser.h"
#include "platform/widgets/handler_guard.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/painted.h"
#include "platform/widgets/window_opening.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by the labels and radios so that both use the stored legend colour.
void pintaLegenda(QWidget *widget)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, CorArmazenada(Cores::Legenda));
    widget->setPalette(p);
}

QLabel *rotulo(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // The minimum width is the text's own, so the layout cannot cut the caption short.
    label->setMinimumWidth(label->sizeHint().width());
    pintaLegenda(label);
    return label;
}

QRadioButton *radio(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(name);
    // Starts disabled; aplicaEstado enables it when the chosen type has options.
    button->setEnabled(false);
    pintaLegenda(button);
    return button;
}

QComboBox *combo(const QString &name, const QStringList &items, bool negrito, int largura, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // Editable, but typing never adds an item; the typed text reaches the logic through
    // editTextChanged.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setFixedWidth(largura);
    PintaCaixa(box, negrito);
    return box;
}

// The box's text, set only when it differs, so that rendering never moves the operator's cursor.
void poeTexto(QComboBox *box, const QString &texto)
{
    if (box->currentText() != texto)
        box->setCurrentText(texto);
}

}  // namespace

struct FormRelatorio::Ui {
    QComboBox *ComboBoxMes = nullptr;
    QSpinBox *SpinEditAno = nullptr;
    QComboBox *ComboBoxTipo = nullptr;
    QRadioButton *RadioButtonUnidade = nullptr;
    QRadioButton *RadioButtonCentro = nullptr;
    QComboBox *ComboBoxOpcoes = nullptr;
    IconButton *PngBitBtnGerar = nullptr;
    IconButton *PngBitBtnVoltar = nullptr;
    IconButton *PngBitBtnExportarCsv = nullptr;
    IconButton *PngBitBtnExportarPlanilha = nullptr;

    // Creates every control into this struct's pointers, lays them out, and returns the group box
    // that holds them.
    QGroupBox *criaGrupo(QWidget *parent);
};

QGroupBox *FormRelatorio::Ui::criaGrupo(QWidget *parent)
{
    auto *grupo = new QGroupBox(u"Relatórios"_s, parent);
    PintaGrupo(grupo, u"GroupBoxRelatorio"_s);

    QStringList meses;
    for (int mes = 1; mes <= 12; ++mes)
        meses << NomeMes(QDate(2000, mes, 1));
    ComboBoxMes = combo(u"ComboBoxMes"_s, meses, false, 88, grupo);
    // No month chosen at start, so the box stays empty until the state fills it.
    ComboBoxMes->setCurrentIndex(-1);
    SpinEditAno = new QSpinBox(grupo);
    SpinEditAno->setObjectName(u"SpinEditAno"_s);
    // The year is held within Relatorio's bounds; QSpinBox itself keeps the value inside this
    // range.
    SpinEditAno->setRange(Relatorio::anoMinimo, Relatorio::anoMaximo);
    SpinEditAno->setFixedWidth(54);
    PintaCaixa(SpinEditAno, false);
    ComboBoxTipo = combo(u"ComboBoxTipo"_s, {Relatorio::tipoTotal, Relatorio::tipoComOpcoes}, true, 145, grupo);
    ComboBoxTipo->setCurrentIndex(0);
    RadioButtonUnidade = radio(u"RadioButtonUnidade"_s, u"Unidade Concentradora"_s, grupo);
    RadioButtonCentro = radio(u"RadioButtonCentro"_s, u"Centro Produtivo"_s, grupo);
    ComboBoxOpcoes = combo(u"ComboBoxOpcoes"_s, {}, true, 169, grupo);
    // Disabled until the state allows options.
    ComboBoxOpcoes->setEnabled(false);

    PngBitBtnGerar = new IconButton(u"&Gerar"_s, u"confirmar"_s, IconButton::GlyphSize::Medium, grupo);
    PngBitBtnGerar->setObjectName(u"PngBitBtnGerar"_s);
    PngBitBtnGerar->setFixedSize(94, 34);
    PngBitBtnVoltar = new IconButton(u"&Voltar"_s, u"voltar"_s, IconButton::GlyphSize::Small, grupo);
    PngBitBtnVoltar->setObjectName(u"PngBitBtnVoltar"_s);
    PngBitBtnVoltar->setFixedSize(94, 34);
    PngBitBtnExportarCsv = new IconButton(u"Exportar &CSV"_s, u"exportar"_s, IconButton::GlyphSize::Small, grupo);
    PngBitBtnExportarCsv->setObjectName(u"PngBitBtnExportarCsv"_s);
    PngBitBtnExportarCsv->setFixedSize(120, 28);
    PngBitBtnExportarPlanilha =
        new IconButton(u"Exportar &planilha"_s, u"exportar"_s, IconButton::GlyphSize::Small, grupo);
    PngBitBtnExportarPlanilha->setObjectName(u"PngBitBtnExportarPlanilha"_s);
    PngBitBtnExportarPlanilha->setFixedSize(132, 28);

    // Captions go in column 0, which takes the spare width; the fields sit right-aligned in column
    // 1.
    auto *campos = new QGridLayout;
    campos->setVerticalSpacing(5);
    campos->addWidget(rotulo(u"LabelMes"_s, u"Selecione o mês"_s, grupo), 0, 0);
    auto *periodo = new QHBoxLayout;
    periodo->setSpacing(3);
    periodo->addWidget(ComboBoxMes);
    periodo->addWidget(SpinEditAno);
    campos->addLayout(periodo, 0, 1, Qt::AlignRight);
    campos->addWidget(rotulo(u"LabelTipoRelatorio"_s, u"Tipo de Relatório"_s, grupo), 1, 0);
    campos->addWidget(ComboBoxTipo, 1, 1, Qt::AlignRight);
    campos->setColumnStretch(0, 1);

    auto *radios = new QHBoxLayout;
    radios->addWidget(RadioButtonUnidade);
    radios->addStretch(1);
    radios->addWidget(RadioButtonCentro);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(PngBitBtnGerar);
    botoes->addWidget(PngBitBtnVoltar);
    botoes->addStretch(1);

    auto *exportacoes = new QHBoxLayout;
    exportacoes->addStretch(1);
    exportacoes->addWidget(PngBitBtnExportarCsv);
    exportacoes->addWidget(PngBitBtnExportarPlanilha);
    exportacoes->addStretch(1);

    auto *layout = new QVBoxLayout(grupo);
    layout->setContentsMargins(10, 16, 10, 6);
    layout->setSpacing(5);
    layout->addLayout(campos);
    layout->addLayout(radios);
    layout->addWidget(ComboBoxOpcoes, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addLayout(botoes);
    layout->addLayout(exportacoes);
    return grupo;
}

FormRelatorio::FormRelatorio(DMDados &dm, DialogService &dialogs, QWidget *parent)
    : FormRelatorio(dm, dialogs, std::make_unique<FileDialogChooser>(), nullptr, parent)
{
}

FormRelatorio::FormRelatorio(DMDados &dm, DialogService &dialogs, FileChooser &arquivos, QWidget *parent)
    : FormRelatorio(dm, dialogs, nullptr, &arquivos, parent)
{
}

FormRelatorio::FormRelatorio(DMDados &dm, DialogService &dialogs, std::unique_ptr<FileDialogChooser> proprio,
                             FileChooser *arquivos, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_escolhaPropria(std::move(proprio)), m_system(dialogs, dm.formatos(), this),
      m_relatorio(dm, dialogs, m_system, arquivos ? *arquivos : *m_escolhaPropria), m_ui(std::make_unique<Ui>())
{
    // The owned chooser opens its dialogs over this window.
    if (m_escolhaPropria)
        m_escolhaPropria->setParentWindow(this);
    QFrame *fora = PreparaJanela(this, {.nome = u"FormRelatorio"_s,
                                        .titulo = u"Relatórios"_s,
                                        .moldura = u"PanelPrincipal"_s,
                                        .tamanho = {376, 245},
                                        // Loaded at once when shown: the window has no message of
                                        // its own to wait for.
                                        .carrega = [this] { FormShow(); },
                                        .modal = true});
    QFrame *campos = PainelPintado(u"PanelCampos"_s, Cores::PainelInterno, fora, QFrame::Raised);
    auto *dentro = new QVBoxLayout(campos);
    dentro->setContentsMargins(8, 6, 8, 8);
    dentro->addWidget(m_ui->criaGrupo(campos));
    auto *meio = new QVBoxLayout(fora);
    meio->setContentsMargins(6, 6, 6, 6);
    meio->addWidget(campos);

    Ui &ui = *m_ui;
    OrdemDeTabulacao({ui.ComboBoxMes, ui.SpinEditAno, ui.ComboBoxTipo, ui.RadioButtonUnidade, ui.RadioButtonCentro,
                      ui.ComboBoxOpcoes, ui.PngBitBtnGerar, ui.PngBitBtnVoltar, ui.PngBitBtnExportarCsv,
                      ui.PngBitBtnExportarPlanilha});

    // Typing and choosing both change a box's text; the logic follows every change.
    connect(ui.ComboBoxMes, &QComboBox::editTextChanged, &m_relatorio, &Relatorio::ComboBoxMesChange);
    // The year goes to the logic on every change of value, typed or stepped.
    connect(ui.SpinEditAno, &QSpinBox::valueChanged, &m_relatorio, &Relatorio::SpinEditAnoChange);
    connect(ui.ComboBoxTipo, &QComboBox::editTextChanged, &m_relatorio, &Relatorio::ComboBoxTipoChange);
    connect(ui.ComboBoxOpcoes, &QComboBox::editTextChanged, &m_relatorio, &Relatorio::ComboBoxOpcoesChange);
    // toggled fires on both check and uncheck; the handlers act only on the check.
    connect(ui.RadioButtonCentro, &QRadioButton::toggled, this, &FormRelatorio::RadioButtonCentroClick);
    connect(ui.RadioButtonUnidade, &QRadioButton::toggled, this, &FormRelatorio::RadioButtonUnidadeClick);
    connect(ui.PngBitBtnGerar, &QPushButton::clicked, this, &FormRelatorio::PngBitBtnGerarClick);
    connect(ui.PngBitBtnExportarCsv, &QPushButton::clicked, this, &FormRelatorio::PngBitBtnExportarCsvClick);
    connect(ui.PngBitBtnExportarPlanilha, &QPushButton::clicked, this, &FormRelatorio::PngBitBtnExportarPlanilhaClick);
    // "Voltar" closes the dialog without generating anything.
    connect(ui.PngBitBtnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_relatorio, &Relatorio::estadoMudou, this, &FormRelatorio::aplicaEstado);
    connect(&m_relatorio, &Relatorio::focoNoMes, this, &FormRelatorio::focoNoMes);
    // Draws the initial state before the window is first shown.
    aplicaEstado();
}

FormRelatorio::~FormRelatorio() = default;

void FormRelatorio::FormShow()
{
    // What loading throws is caught by Guarded, so the dialog stays open.
    Guarded(m_dialogs, [this] { m_relatorio.FormShow(); });
}

void FormRelatorio::RadioButtonCentroClick(bool checked)
{
    // Checking Unidade unchecks Centro, which sends toggled(false) here; that is ignored.
    if (checked)
        Guarded(m_dialogs, [this] { m_relatorio.RadioButtonCentroClick(); });
}

void FormRelatorio::RadioButtonUnidadeClick(bool checked)
{
    if (checked)
        Guarded(m_dialogs, [this] { m_relatorio.RadioButtonUnidadeClick(); });
}

void FormRelatorio::PngBitBtnGerarClick()
{
    Guarded(m_dialogs, [this] { m_relatorio.PngBitBtnGerarClick(); });
}

void FormRelatorio::PngBitBtnExportarCsvClick()
{
    Guarded(m_dialogs, [this] { m_relatorio.PngBitBtnExportarCsvClick(); });
}

void FormRelatorio::PngBitBtnExportarPlanilhaClick()
{
    Guarded(m_dialogs, [this] { m_relatorio.PngBitBtnExportarPlanilhaClick(); });
}

void FormRelatorio::focoNoMes()
{
    m_ui->ComboBoxMes->setFocus(Qt::OtherFocusReason);
    // Selecting the whole text lets the operator's next keys replace the month.
    m_ui->ComboBoxMes->lineEdit()->selectAll();
}

void FormRelatorio::aplicaEstado()
{
    const EstadoRelatorio &e = m_relatorio.estado();
    Ui &ui = *m_ui;
    // Rendering is not the operator's doing: the controls' own signals stay quiet meanwhile.
    const QSignalBlocker mes(ui.ComboBoxMes);
    // The blockers are released in reverse order when the function returns, after every control
    // has been set.
    const QSignalBlocker ano(ui.SpinEditAno);
    const QSignalBlocker tipo(ui.ComboBoxTipo);
    const QSignalBlocker opcoes(ui.ComboBoxOpcoes);
    const QSignalBlocker unidade(ui.RadioButtonUnidade);
    const QSignalBlocker centro(ui.RadioButtonCentro);

    poeTexto(ui.ComboBoxMes, e.mes);
    // Only set when it differs, as with poeTexto.
    if (ui.SpinEditAno->value() != e.ano)
        ui.SpinEditAno->setValue(e.ano);
    poeTexto(ui.ComboBoxTipo, e.tipo);
    // Both radios depend on whether the chosen type has options.
    ui.RadioButtonUnidade->setEnabled(e.opcoesDoTipo);
    ui.RadioButtonCentro->setEnabled(e.opcoesDoTipo);
    // One of the two, once checked, stays checked: checking one unchecks the other.
    if (e.unidade)
        ui.RadioButtonUnidade->setChecked(true);
    if (e.centro)
        ui.RadioButtonCentro->setChecked(true);
    // Enabled separately from the radios, by its own state flag.
    ui.ComboBoxOpcoes->setEnabled(e.opcoesHabilitadas);
    QStringList itens;
    // The current items are compared with the state's, and the box is refilled only when they
    // differ, since clear() also empties the edit text.
    for (int i = 0; i < ui.ComboBoxOpcoes->count(); ++i)
        itens << ui.ComboBoxOpcoes->itemText(i);
    if (itens != e.opcoes.itens) {
        ui.ComboBoxOpcoes->clear();
        ui.ComboBoxOpcoes->addItems(e.opcoes.itens);
    }
    // Set after any refill, because the refill empties the text.
    poeTexto(ui.ComboBoxOpcoes, e.opcoes.texto);
}
