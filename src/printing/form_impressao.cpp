#include "printing/form_impressao.h"

#include "platform/guard.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/painted.h"

#include <QAction>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Chromium's code for a load that was cut short by another one.
constexpr int cargaInterrompida = -3;

QString paginaDeFalha(const QString &texto)
{
    return u"<!DOCTYPE html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>Impressão</title></head>"
           "<body style=\"font-family: 'DejaVu Sans', Arial, sans-serif; margin: 4em 2em;\"><p>"_s
           + texto.toHtmlEscaped() + u"</p></body></html>"_s;
}

// The view's page. The main frame goes only where the print view's logic allows; the one load it
// passes unasked is the page the window itself writes in place of the printable one (a data:
// address, which the page's own links, scripts and redirects cannot open). It opens no window of
// its own: window.open and target="_blank" get nothing.
class PaginaWeb : public QWebEnginePage {
public:
    PaginaWeb(const PaginaImpressao &pagina, std::function<void(const QUrl &)> recusada, QObject *parent)
        : QWebEnginePage(parent), m_pagina(pagina), m_recusada(std::move(recusada))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame || (type == NavigationTypeTyped && url.scheme() == u"data"_s)
            || m_pagina.NavegacaoPermitida(url))
            return true;
        m_recusada(url);
        return false;
    }

    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    const PaginaImpressao &m_pagina;
    std::function<void(const QUrl &)> m_recusada;
};

}  // namespace

struct FormImpressao::Ui {
    QWebEngineView *WebBrowserAutorizacao = nullptr;
    QLabel *LabelAviso = nullptr;
    IconButton *PngBitBtnFechar = nullptr;
    QAction *AcaoImprimir = nullptr;
    QAction *AcaoFechar = nullptr;  // Escape
    QPrinter impressora{QPrinter::HighResolution};
    QString falhaMostrada;  // the failure text the browser shows now
};

FormImpressao::FormImpressao(DMDados &dm, DialogService &dialogs, QWidget *parent,
                             std::chrono::milliseconds tempoLimite)
    : QWidget(parent, Qt::Window), m_dialogs(dialogs), m_pagina(dm, tempoLimite), m_ui(std::make_unique<Ui>())
{
    setObjectName(u"FormImpressao"_s);
    setWindowTitle(u"Impressão"_s);
    // The program ends with the main window, whether or not this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    Ui &ui = *m_ui;
    // What the page tried and was refused, above it while there is something to say; its text
    // starts right of "Fechar".
    ui.LabelAviso = new QLabel(this);
    ui.LabelAviso->setObjectName(u"LabelAviso"_s);
    ui.LabelAviso->setTextFormat(Qt::PlainText);
    ui.LabelAviso->setWordWrap(true);
    ui.LabelAviso->setMinimumHeight(41);
    ui.LabelAviso->setStyleSheet(
        u"QLabel#LabelAviso { background: #FFF4C8; color: #4A3A00; border-bottom: 1px solid #D8BC55;"
        " padding: 4px 8px 4px 97px; }"_s);
    ui.LabelAviso->hide();
    ui.WebBrowserAutorizacao = new QWebEngineView(this);
    ui.WebBrowserAutorizacao->setObjectName(u"WebBrowserAutorizacao"_s);
    auto *page = new PaginaWeb(
        m_pagina, [this](const QUrl &url) { recusou(&PaginaImpressao::NavegacaoBloqueada, url); },
        ui.WebBrowserAutorizacao);
    ui.WebBrowserAutorizacao->setPage(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ui.LabelAviso);
    layout->addWidget(ui.WebBrowserAutorizacao);

    // Over the page, not in a layout.
    ui.PngBitBtnFechar = new IconButton(u"&Fechar"_s, u"voltar"_s, IconButton::GlyphSize::Small, this);
    ui.PngBitBtnFechar->setObjectName(u"PngBitBtnFechar"_s);
    ui.PngBitBtnFechar->setGeometry(8, 8, 81, 25);
    ui.PngBitBtnFechar->raise();

    ui.AcaoImprimir = new QAction(u"Imprimir"_s, this);
    ui.AcaoImprimir->setObjectName(u"AcaoImprimir"_s);
    ui.AcaoImprimir->setShortcut(QKeySequence::Print);
    ui.AcaoImprimir->setShortcutContext(Qt::WindowShortcut);
    addAction(ui.AcaoImprimir);
    ui.AcaoFechar = new QAction(u"Fechar"_s, this);
    ui.AcaoFechar->setObjectName(u"AcaoFechar"_s);
    ui.AcaoFechar->setShortcut(QKeySequence(Qt::Key_Escape));
    ui.AcaoFechar->setShortcutContext(Qt::WindowShortcut);
    addAction(ui.AcaoFechar);

    resize(355, 412);
    CentraNaTela(this);
    setTabOrder(ui.PngBitBtnFechar, ui.WebBrowserAutorizacao);

    connect(ui.PngBitBtnFechar, &QPushButton::clicked, this, &FormImpressao::PngBitBtnFecharClick);
    connect(ui.AcaoImprimir, &QAction::triggered, this, &FormImpressao::Imprime);
    connect(ui.AcaoFechar, &QAction::triggered, this, &FormImpressao::PngBitBtnFecharClick);
    // Queued: the page's script gets its window.print() back at once, and the dialog runs from
    // the window's own event.
    connect(page, &QWebEnginePage::printRequested, this, &FormImpressao::Imprime, Qt::QueuedConnection);
    connect(page, &QWebEnginePage::loadingChanged, this, &FormImpressao::carregou);
    // Left unhandled, the request gets no window (PaginaWeb::createWindow).
    connect(page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &pedido) {
        recusou(&PaginaImpressao::JanelaBloqueada, pedido.requestedUrl());
    });
    // Nothing the page offers is saved to disk.
    connect(page->profile(), &QWebEngineProfile::downloadRequested, this,
            [this, page](QWebEngineDownloadRequest *download) {
                if (download->page() != page)
                    return;
                download->cancel();
                recusou(&PaginaImpressao::DownloadBloqueado, download->url());
            });
    connect(ui.WebBrowserAutorizacao, &QWebEngineView::printFinished, this, &FormImpressao::impressaoTerminou);
    connect(ui.WebBrowserAutorizacao, &QWebEngineView::pdfPrintingFinished, this,
            [this](const QString &, bool ok) { impressaoTerminou(ok); });
    connect(&m_pagina, &PaginaImpressao::estadoMudou, this, &FormImpressao::aplicaEstado);
}

FormImpressao::~FormImpressao()
{
    // The page asks m_pagina where it may go: it goes first.
    delete m_ui->WebBrowserAutorizacao;
}

void FormImpressao::recusou(void (PaginaImpressao::*recusa)(const QUrl &), const QUrl &url)
{
    // After the browser's call has returned: the note may replace the page.
    QMetaObject::invokeMethod(
        this, [this, recusa, url] { RunGuarded(m_dialogs, [&] { (m_pagina.*recusa)(url); }); }, Qt::QueuedConnection);
}

void FormImpressao::Exibe(const QString &idAutorizacao)
{
    FormShow(idAutorizacao);
    if (!isVisible() || isMinimized()) {
        Maximiza(this);
        show();
    }
    raise();
    activateWindow();
}

void FormImpressao::FormShow(const QString &idAutorizacao)
{
    RunGuarded(m_dialogs, [&] {
        m_pagina.FormShow(idAutorizacao);
        m_ui->WebBrowserAutorizacao->load(QUrl(m_pagina.estado().endereco));
    });
}

void FormImpressao::PngBitBtnFecharClick()
{
    close();
}

void FormImpressao::Imprime()
{
    // No busy cursor here: the print dialog waits for the operator.
    RunGuarded(m_dialogs, [this] {
        if (m_pagina.estado().imprimindo || !isVisible())
            return;
        QPrinter &impressora = m_ui->impressora;
        QPrintDialog dialogo(&impressora, this);
        dialogo.setObjectName(u"PrintDialogImpressao"_s);
        if (dialogo.exec() != QDialog::Accepted || !m_pagina.InicioImpressao())
            return;
        QWebEngineView *view = m_ui->WebBrowserAutorizacao;
        // A PDF file is written by the browser itself, so the text stays text; a printer gets
        // the rendered pages.
        if (impressora.outputFormat() == QPrinter::PdfFormat && !impressora.outputFileName().isEmpty())
            view->printToPdf(impressora.outputFileName(), impressora.pageLayout(), impressora.pageRanges());
        else
            view->print(&impressora);
    });
}

void FormImpressao::impressaoTerminou(bool ok)
{
    RunGuarded(m_dialogs, [this, ok] { m_pagina.FimImpressao(ok); });
}

void FormImpressao::carregou(const QWebEngineLoadingInfo &info)
{
    // The server's own answer, an error page included, is shown as it comes; only an address that
    // could not be reached at all gets our message. A load cut short (by another one, by a refusal,
    // by the time-out) ends nothing here: whoever cut it says so.
    const bool respondeu = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
                           || (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
                               && info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain);
    if (respondeu) {
        RunGuarded(m_dialogs, [&] { m_pagina.CargaTerminou(info.url()); });
        return;
    }
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.errorCode() == cargaInterrompida)
        return;
    RunGuarded(m_dialogs, [&] { m_pagina.PaginaFalhou(info.url().toString(), info.errorString()); });
}

void FormImpressao::aplicaEstado()
{
    const EstadoImpressao &e = m_pagina.estado();
    m_ui->impressora.setDocName(e.documento);
    m_ui->AcaoImprimir->setEnabled(!e.imprimindo);
    if (e.falha != m_ui->falhaMostrada) {
        m_ui->falhaMostrada = e.falha;
        if (!e.falha.isEmpty()) {
            m_ui->WebBrowserAutorizacao->stop();  // a page still on its way, past its time-out
            m_ui->WebBrowserAutorizacao->setHtml(paginaDeFalha(e.falha));
        }
    }
    m_ui->LabelAviso->setText(e.aviso);
    m_ui->LabelAviso->setVisible(!e.aviso.isEmpty());
}
