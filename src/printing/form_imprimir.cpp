/*
 * Builds the "Imprimir Autorização" dialog: a navigator and a grid over the selection's list, with
 * "Imprimir" and "Voltar" under them, all inside painted frames. Nothing is loaded until the
 * window is shown, when the carrega callback runs FormShow, which asks SelecaoImpressao to open
 * the list and closes the dialog when that yields nothing. "Imprimir" takes the current request's
 * id from the selection, closes the dialog and hands the id to the print view. Each call into the
 * selection runs under Guarded with the DialogService, so what it throws does not leave the
 * handler.
 */
#include "printing/form_imprimir.h"

#include "data/dm_dados.h"
#include "platform/widgets/colors.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/db_navigator.h"
#include "platform/widgets/handler_guard.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/painted.h"
#include "platform/widgets/window_opening.h"
#include "printing/vista_impressao.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Filled by the constructor. Each widget is created with grupo as its Qt parent, which owns it, so
// these are plain non-owning pointers.
struct FormImprimir::Ui {
    DbNavigator *DBNavigatorDados = nullptr;
    DataGrid *DBGridDados = nullptr;
    IconButton *PngBitBtnImprimir = nullptr;
    IconButton *PngBitBtnVoltar = nullptr;
};

FormImprimir::FormImprimir(DMDados &dm, DialogService &dialogs, VistaImpressao *impressao, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_impressao(impressao), m_selecao(dm, dialogs), m_ui(std::make_unique<Ui>())
{
    // carrega defers loading to the first show. apagaAoFechar makes a close end this object, so
    // nothing should touch it once control is back in the event loop.
    QFrame *fundo = PreparaJanela(this, {.nome = u"FormImprimir"_s,
                                         .titulo = u"Imprimir Autorização"_s,
                                         .moldura = u"PanelFundos"_s,
                                         .tamanho = {330, 330},
                                         .carrega = [this] { FormShow(); },
                                         .modal = true,
                                         .apagaAoFechar = true});
    QFrame *dados = PainelPintado(u"PanelDados"_s, Cores::PainelInterno, fundo);

    auto *grupo = new QGroupBox(u"Selecione uma Autorização"_s, dados);
    PintaGrupo(grupo, u"GroupBoxOpcoes"_s);

    Ui &ui = *m_ui;
    // The navigator and the grid share this one query, so moving in either changes the current row
    // that Imprimir later reads.
    ReadOnlyQuery &lista = m_selecao.lista();
    ui.DBNavigatorDados = new DbNavigator(lista, grupo);
    ui.DBNavigatorDados->setObjectName(u"DBNavigatorDados"_s);
    ui.DBNavigatorDados->setFixedSize(240, 25);
    // Two of the list's columns, each as field, caption and width in pixels; situacao is not shown
    // in this grid.
    ui.DBGridDados =
        new DataGrid(lista, {{u"numero_autorizacao"_s, u"Número"_s, 111}, {u"data"_s, u"Data"_s, 101}}, grupo);
    ui.DBGridDados->setObjectName(u"DBGridDados"_s);
    ui.DBGridDados->setFixedSize(240, 190);
    ui.PngBitBtnImprimir = new IconButton(u"&Imprimir"_s, u"imprimir"_s, IconButton::GlyphSize::Small, grupo);
    ui.PngBitBtnImprimir->setObjectName(u"PngBitBtnImprimir"_s);
    ui.PngBitBtnImprimir->setFixedSize(100, 28);
    ui.PngBitBtnVoltar = new IconButton(u"&Voltar"_s, u"voltar"_s, IconButton::GlyphSize::Small, grupo);
    ui.PngBitBtnVoltar->setObjectName(u"PngBitBtnVoltar"_s);
    ui.PngBitBtnVoltar->setFixedSize(100, 28);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(ui.PngBitBtnImprimir);
    botoes->addSpacing(12);
    botoes->addWidget(ui.PngBitBtnVoltar);
    botoes->addStretch(1);
    auto *grupoLayout = new QVBoxLayout(grupo);
    grupoLayout->setContentsMargins(12, 16, 12, 10);
    grupoLayout->setSpacing(6);
    grupoLayout->addWidget(ui.DBNavigatorDados, 0, Qt::AlignHCenter);
    grupoLayout->addWidget(ui.DBGridDados, 0, Qt::AlignHCenter);
    grupoLayout->addSpacing(4);
    grupoLayout->addLayout(botoes);
    grupoLayout->addStretch(1);

    auto *dadosLayout = new QVBoxLayout(dados);
    dadosLayout->setContentsMargins(8, 8, 8, 8);
    dadosLayout->addWidget(grupo);
    auto *fundoLayout = new QVBoxLayout(fundo);
    fundoLayout->setContentsMargins(8, 8, 8, 8);
    fundoLayout->addWidget(dados);

    // Grid, then the two buttons; focus starts on the grid so the arrow keys move through the list
    // at once.
    OrdemDeTabulacao({ui.DBGridDados, ui.PngBitBtnImprimir, ui.PngBitBtnVoltar});
    ui.DBGridDados->setFocus();

    connect(ui.PngBitBtnImprimir, &QPushButton::clicked, this, &FormImprimir::PngBitBtnImprimirClick);
    connect(ui.PngBitBtnVoltar, &QPushButton::clicked, this, &FormImprimir::PngBitBtnVoltarClick);
}

FormImprimir::~FormImprimir() = default;

void FormImprimir::FormShow()
{
    bool comLista = false;
    // When FormShow throws, comLista keeps its false and the dialog closes below, just as for an
    // empty list.
    Guarded(m_dialogs, [&] { comLista = m_selecao.FormShow(); });
    // Never left open on an empty list, nor after a failure to load it.
    if (!comLista)
        close();
}

void FormImprimir::PngBitBtnImprimirClick()
{
    Guarded(m_dialogs, [this] {
        // When Imprimir throws (no request chosen), neither close() nor Exibe is reached, so the
        // dialog stays open for another choice.
        const QString id = m_selecao.Imprimir();
        // Closed first (it is deleted later, from the event loop), so that the main window does not
        // take the front back from the print view when this modal dialog goes.
        close();
        // Without a view (test windows), the dialog just closes with the request chosen.
        if (m_impressao)
            m_impressao->Exibe(id);
    });
}

void FormImprimir::PngBitBtnVoltarClick()
{
    // With apagaAoFechar set, closing also ends the dialog.
    close();
}
