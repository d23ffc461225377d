/*
 * Builds the help window: a row of buttons over a QTextBrowser, inside the frame that
 * PreparaJanela returns, with the buttons wired to the browser's own navigation. Content arrives
 * only through mostra, which records the manual's first page for Início and then moves the browser
 * to the given address. Sobre just re-emits sobrePedido, so the owner decides what to show. Fechar
 * and Esc close the window, which PreparaJanela is told to delete on close.
 */
#include "help/form_ajuda.h"

#include "platform/widgets/colors.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/painted.h"
#include "platform/widgets/window_opening.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Handles only; every widget here is owned by Qt's parent tree through the frame.
struct FormAjuda::Ui {
    QTextBrowser *TextBrowserAjuda = nullptr;
    IconButton *PngBitBtnInicio = nullptr;
    IconButton *PngBitBtnVoltar = nullptr;
    IconButton *PngBitBtnSobre = nullptr;
    IconButton *PngBitBtnFechar = nullptr;
};

namespace {

// All four buttons share the small glyph and a fixed 96x28 size, and carry an object name of their
// own.
IconButton *botao(const QString &nome, const QString &legenda, const QString &icone, QWidget *parent)
{
    auto *b = new IconButton(legenda, icone, IconButton::GlyphSize::Small, parent);
    b->setObjectName(nome);
    b->setFixedSize(96, 28);
    return b;
}

}  // namespace

FormAjuda::FormAjuda(QWidget *parent) : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui>())
{
    // carrega is empty: opening the window reads nothing, and pages arrive only through mostra.
    QFrame *moldura = PreparaJanela(this, {.nome = u"FormAjuda"_s,
                                           .titulo = u"Ajuda - Autorização de Prestação de Serviços"_s,
                                           .moldura = u"PanelAjuda"_s,
                                           .tamanho = {860, 560},  // the manual's 794-pixel pictures fit
                                           .carrega = [] {},
                                           .apagaAoFechar = true,
                                           .redimensionavel = true});
    Ui &ui = *m_ui;
    ui.PngBitBtnInicio = botao(u"PngBitBtnInicio"_s, u"&Início"_s, u"navegador_primeiro"_s, moldura);
    ui.PngBitBtnVoltar = botao(u"PngBitBtnVoltar"_s, u"&Voltar"_s, u"voltar"_s, moldura);
    ui.PngBitBtnSobre = botao(u"PngBitBtnSobre"_s, u"&Sobre"_s, u"detalhes"_s, moldura);
    ui.PngBitBtnFechar = botao(u"PngBitBtnFechar"_s, u"&Fechar"_s, u"fechar"_s, moldura);
    ui.PngBitBtnInicio->setToolTip(u"O índice do manual (Alt+I)"_s);
    ui.PngBitBtnVoltar->setToolTip(u"A página vista antes (Alt+V)"_s);
    ui.PngBitBtnSobre->setToolTip(u"A versão do programa e onde ele se conecta (Alt+S)"_s);
    ui.PngBitBtnFechar->setToolTip(u"Fechar a ajuda (Alt+F ou Esc)"_s);

    ui.TextBrowserAjuda = new QTextBrowser(moldura);
    ui.TextBrowserAjuda->setObjectName(u"TextBrowserAjuda"_s);
    // Links outside the manual open in the system's browser, not in this one.
    ui.TextBrowserAjuda->setOpenExternalLinks(true);
    ui.TextBrowserAjuda->setFont(QFont(u"Tahoma"_s, 10));
    // The pages get white paper and black text whatever the application's palette.
    ui.TextBrowserAjuda->setStyleSheet(u"QTextBrowser { background: white; color: black; }"_s);

    auto *botoes = new QHBoxLayout;
    botoes->setSpacing(4);
    botoes->addWidget(ui.PngBitBtnInicio);
    botoes->addWidget(ui.PngBitBtnVoltar);
    botoes->addStretch(1);
    botoes->addWidget(ui.PngBitBtnSobre);
    botoes->addWidget(ui.PngBitBtnFechar);
    auto *layout = new QVBoxLayout(moldura);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(botoes);
    layout->addWidget(ui.TextBrowserAjuda, 1);

    // Início goes to m_inicio, which mostra sets before the window is first shown by AtalhoAjuda.
    connect(ui.PngBitBtnInicio, &QPushButton::clicked, this, [this] { m_ui->TextBrowserAjuda->setSource(m_inicio); });
    connect(ui.PngBitBtnVoltar, &QPushButton::clicked, ui.TextBrowserAjuda, &QTextBrowser::backward);
    // Voltar follows the browser's history and is enabled only while there is an earlier page.
    connect(ui.TextBrowserAjuda, &QTextBrowser::backwardAvailable, ui.PngBitBtnVoltar, &QWidget::setEnabled);
    connect(ui.PngBitBtnSobre, &QPushButton::clicked, this, &FormAjuda::sobrePedido);
    connect(ui.PngBitBtnFechar, &QPushButton::clicked, this, &QWidget::close);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
    // Starts disabled, before any page is in the history.
    ui.PngBitBtnVoltar->setEnabled(false);
    ui.TextBrowserAjuda->setFocus();
}

FormAjuda::~FormAjuda() = default;

void FormAjuda::mostra(const EstadoAjuda &estado)
{
    // Refreshed on every call, because the folder is whichever one first holds index.html at the
    // time of the call.
    m_inicio = QUrl::fromLocalFile(estado.pasta + u'/' + ManualAjuda::PaginaInicial());
    // A new address loads the page. The same address again only scrolls back to its anchor, so F1
    // pressed twice in one place returns to the section after the operator has scrolled away.
    if (m_ui->TextBrowserAjuda->source() != estado.endereco)
        m_ui->TextBrowserAjuda->setSource(estado.endereco);
    else if (estado.endereco.hasFragment())
        m_ui->TextBrowserAjuda->scrollToAnchor(estado.endereco.fragment());
}

QUrl FormAjuda::endereco() const
{
    // Includes the fragment, e.g. a file address ending in lista.html#busca.
    return m_ui->TextBrowserAjuda->source();
}
