#include "printing/form_imprimir.h"

#include "data/dm_dados.h"
#include "platform/widgets/colors.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/db_navigator.h"
#include "platform/widgets/file_dialog_chooser.h"
#include "platform/widgets/handler_guard.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/painted.h"
#include "platform/widgets/window_opening.h"
#include "printing/vista_impressao.h"

#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

IconButton *botao(const QString &name, const QString &caption, const QString &icon, int largura, QWidget *parent)
{
    auto *b = new IconButton(caption, icon, IconButton::GlyphSize::Small, parent);
    b->setObjectName(name);
    b->setFixedSize(largura, 28);
    return b;
}

QHBoxLayout *lado(QWidget *a, QWidget *b)
{
    auto *linha = new QHBoxLayout;
    linha->addStretch(1);
    linha->addWidget(a);
    linha->addSpacing(12);
    linha->addWidget(b);
    linha->addStretch(1);
    return linha;
}

}  // namespace

struct FormImprimir::Ui {
    QLineEdit *EditBusca = nullptr;
    DbNavigator *DBNavigatorDados = nullptr;
    DataGrid *DBGridDados = nullptr;
    IconButton *PngBitBtnImprimir = nullptr;
    IconButton *PngBitBtnVoltar = nullptr;
    IconButton *PngBitBtnExportarCsv = nullptr;
    IconButton *PngBitBtnExportarPlanilha = nullptr;
    QLabel *LabelExportado = nullptr;  // "Exportado: <arquivo>" after an export; the path in its tooltip
};

FormImprimir::FormImprimir(DMDados &dm, DialogService &dialogs, VistaImpressao *impressao, const QString &idInicial,
                           FileChooser *arquivos, QWidget *parent)
    : FormImprimir(dm, dialogs, impressao, idInicial, arquivos ? nullptr : std::make_unique<FileDialogChooser>(),
                   arquivos, parent)
{
}

FormImprimir::FormImprimir(DMDados &dm, DialogService &dialogs, VistaImpressao *impressao, const QString &idInicial,
                           std::unique_ptr<FileDialogChooser> proprio, FileChooser *arquivos, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_impressao(impressao), m_escolhaPropria(std::move(proprio)),
      m_selecao(dm, dialogs, arquivos ? *arquivos : *m_escolhaPropria, idInicial), m_ui(std::make_unique<Ui>())
{
    if (m_escolhaPropria)
        m_escolhaPropria->setParentWindow(this);
    QFrame *fundo = PreparaJanela(this, {.nome = u"FormImprimir"_s,
                                         .titulo = u"Imprimir Autorização"_s,
                                         .moldura = u"PanelFundos"_s,
                                         .tamanho = {400, 440},
                                         .carrega = [this] { FormShow(); },
                                         .modal = true,
                                         .apagaAoFechar = true});
    QFrame *dados = PainelPintado(u"PanelDados"_s, Cores::PainelInterno, fundo);

    auto *grupo = new QGroupBox(u"Selecione uma Autorização"_s, dados);
    PintaGrupo(grupo, u"GroupBoxOpcoes"_s);

    Ui &ui = *m_ui;
    ReadOnlyQuery &lista = m_selecao.lista();
    ui.EditBusca = new QLineEdit(grupo);
    ui.EditBusca->setObjectName(u"EditBusca"_s);
    ui.EditBusca->setPlaceholderText(u"Buscar (Ctrl+F)"_s);
    ui.EditBusca->setToolTip(u"Número, data ou situação; Esc limpa a busca"_s);
    ui.EditBusca->setClearButtonEnabled(true);
    ui.EditBusca->setFixedSize(330, 24);
    PintaCaixa(ui.EditBusca);
    ui.DBNavigatorDados = new DbNavigator(lista, grupo);
    ui.DBNavigatorDados->setObjectName(u"DBNavigatorDados"_s);
    ui.DBNavigatorDados->setFixedSize(240, 25);
    ui.DBGridDados = new DataGrid(lista,
                                  {{u"numero_autorizacao"_s, u"Número"_s, 111},
                                   {u"data"_s, u"Data"_s, 101},
                                   {u"situacao"_s, u"Situação"_s, 95}},
                                  grupo);
    ui.DBGridDados->setObjectName(u"DBGridDados"_s);
    ui.DBGridDados->setFixedSize(330, 190);
    ui.PngBitBtnImprimir = botao(u"PngBitBtnImprimir"_s, u"&Imprimir"_s, u"imprimir"_s, 100, grupo);
    ui.PngBitBtnVoltar = botao(u"PngBitBtnVoltar"_s, u"&Voltar"_s, u"voltar"_s, 100, grupo);
    ui.PngBitBtnExportarCsv = botao(u"PngBitBtnExportarCsv"_s, u"Exportar &CSV"_s, u"exportar"_s, 120, grupo);
    ui.PngBitBtnExportarCsv->setToolTip(u"Os pedidos em vista, na ordem da lista, num arquivo CSV (Alt+C)"_s);
    ui.PngBitBtnExportarPlanilha =
        botao(u"PngBitBtnExportarPlanilha"_s, u"Exportar &planilha"_s, u"exportar"_s, 132, grupo);
    ui.PngBitBtnExportarPlanilha->setToolTip(u"Os pedidos em vista, na ordem da lista, numa planilha (Alt+P)"_s);
    ui.LabelExportado = new QLabel(grupo);
    ui.LabelExportado->setObjectName(u"LabelExportado"_s);
    ui.LabelExportado->setFixedWidth(330);
    QPalette texto = ui.LabelExportado->palette();
    texto.setColor(QPalette::WindowText, CorArmazenada(Cores::TextoValor));
    ui.LabelExportado->setPalette(texto);

    auto *grupoLayout = new QVBoxLayout(grupo);
    grupoLayout->setContentsMargins(12, 16, 12, 8);
    grupoLayout->setSpacing(6);
    grupoLayout->addWidget(ui.EditBusca, 0, Qt::AlignHCenter);
    grupoLayout->addWidget(ui.DBNavigatorDados, 0, Qt::AlignHCenter);
    grupoLayout->addWidget(ui.DBGridDados, 0, Qt::AlignHCenter);
    grupoLayout->addSpacing(4);
    grupoLayout->addLayout(lado(ui.PngBitBtnImprimir, ui.PngBitBtnVoltar));
    grupoLayout->addLayout(lado(ui.PngBitBtnExportarCsv, ui.PngBitBtnExportarPlanilha));
    grupoLayout->addWidget(ui.LabelExportado, 0, Qt::AlignHCenter);
    grupoLayout->addStretch(1);

    auto *dadosLayout = new QVBoxLayout(dados);
    dadosLayout->setContentsMargins(8, 8, 8, 8);
    dadosLayout->addWidget(grupo);
    auto *fundoLayout = new QVBoxLayout(fundo);
    fundoLayout->setContentsMargins(8, 8, 8, 8);
    fundoLayout->addWidget(dados);

    OrdemDeTabulacao({ui.EditBusca, ui.DBGridDados, ui.PngBitBtnImprimir, ui.PngBitBtnVoltar, ui.PngBitBtnExportarCsv,
                      ui.PngBitBtnExportarPlanilha});
    ui.DBGridDados->setFocus();

    connect(ui.PngBitBtnImprimir, &QPushButton::clicked, this, &FormImprimir::PngBitBtnImprimirClick);
    connect(ui.PngBitBtnVoltar, &QPushButton::clicked, this, &FormImprimir::PngBitBtnVoltarClick);
    connect(ui.PngBitBtnExportarCsv, &QPushButton::clicked, this, [this] { exporta(FormatoExportacao::Csv); });
    connect(ui.PngBitBtnExportarPlanilha, &QPushButton::clicked, this,
            [this] { exporta(FormatoExportacao::Planilha); });
    ligaBusca();
    aplicaLista();
}

FormImprimir::~FormImprimir() = default;

// The search and the sort, as in the main window's list: Ctrl+F goes to the box, Escape clears
// it (and, with nothing to clear, closes the window as anywhere else), Enter goes to the rows
// found; a click on a title sorts by it.
void FormImprimir::ligaBusca()
{
    Ui &ui = *m_ui;
    FiltroLista &filtro = m_selecao.filtro();
    ui.DBGridDados->setRowOrder(&filtro);
    ui.DBNavigatorDados->setRowOrder(&filtro);
    connect(&filtro, &FiltroLista::estadoMudou, this, &FormImprimir::aplicaLista);
    connect(ui.EditBusca, &QLineEdit::textChanged, this,
            [this](const QString &texto) { Guarded(m_dialogs, [&] { m_selecao.filtro().setBusca(texto); }); });
    connect(ui.DBGridDados->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { Guarded(m_dialogs, [&] { m_selecao.filtro().ordenaPor(coluna); }); });

    auto *buscar = new QShortcut(QKeySequence::Find, this);
    connect(buscar, &QShortcut::activated, this, [this] {
        m_ui->EditBusca->setFocus(Qt::ShortcutFocusReason);
        m_ui->EditBusca->selectAll();
    });
    auto *limpar = new QShortcut(QKeySequence(Qt::Key_Escape), ui.EditBusca, nullptr, nullptr, Qt::WidgetShortcut);
    connect(limpar, &QShortcut::activated, this, [this] {
        if (m_ui->EditBusca->text().isEmpty())
            close();
        else
            m_ui->EditBusca->clear();
    });
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *enter = new QShortcut(QKeySequence(key), ui.EditBusca, nullptr, nullptr, Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, ui.DBGridDados, [this] { m_ui->DBGridDados->setFocus(); });
    }
}

void FormImprimir::aplicaLista()
{
    const EstadoLista &e = m_selecao.filtro().estado();
    Ui &ui = *m_ui;
    if (ui.EditBusca->text() != e.busca) {
        const QSignalBlocker bloqueio(ui.EditBusca);
        ui.EditBusca->setText(e.busca);
    }
    ui.DBGridDados->setSortMark(e.coluna, e.ordem);
    // Nothing to print while the search hides every request.
    ui.PngBitBtnImprimir->setEnabled(e.visiveis > 0);
}

void FormImprimir::FormShow()
{
    bool comLista = false;
    Guarded(m_dialogs, [&] { comLista = m_selecao.FormShow(); });
    // Never left open on an empty list, nor after a failure to load it.
    if (!comLista)
        close();
}

void FormImprimir::PngBitBtnImprimirClick()
{
    Guarded(m_dialogs, [this] {
        const QString id = m_selecao.Imprimir();
        // Closed first (it is deleted later, from the event loop), so that the main window does not
        // take the front back from the print view when this modal dialog goes.
        close();
        if (m_impressao)
            m_impressao->Exibe(id);
    });
}

void FormImprimir::PngBitBtnVoltarClick()
{
    close();
}

void FormImprimir::exporta(FormatoExportacao formato)
{
    Guarded(m_dialogs, [&] {
        const QString caminho = m_selecao.Exporta(formato);
        if (caminho.isEmpty())
            return;
        // The file's name, which the window has room for; the whole path when pointed at.
        m_ui->LabelExportado->setText(AvisoExportado(QFileInfo(caminho).fileName()));
        m_ui->LabelExportado->setToolTip(AvisoExportado(caminho));
    });
}
