#include "printing/form_impressao.h"

#include "platform/guard.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/painted.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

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

} // namespace

struct FormImpressao::Ui {
    QWebEngineView *WebBrowserAutorizacao = nullptr;
    IconButton *PngBitBtnFechar = nullptr;
    QAction *AcaoImprimir = nullptr;
    QPrinter impressora{QPrinter::HighResolution};
    QString falhaMostrada;  // the failure text the browser shows now
};

FormImpressao::FormImpressao(DMDados &dm, DialogService &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), m_dialogs(dialogs), m_pagina(dm), m_ui(std::make_unique<Ui>())
{
    setObjectName(u"FormImpressao"_s);
    setWindowTitle(u"Impressão"_s);
    // The program ends with the main window, whether or not this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    Ui &ui = *m_ui;
    ui.WebBrowserAutorizacao = new QWebEngineView(this);
    ui.WebBrowserAutorizacao->setObjectName(u"WebBrowserAutorizacao"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui.WebBrowserAutorizacao);

    // Over the page, not in a layout.
    ui.PngBitBtnFechar = new IconButton(u"Fechar"_s, u"voltar"_s, IconButton::GlyphSize::Small, this);
    ui.PngBitBtnFechar->setObjectName(u"PngBitBtnFechar"_s);
    ui.PngBitBtnFechar->setGeometry(8, 8, 81, 25);
    ui.PngBitBtnFechar->raise();

    ui.AcaoImprimir = new QAction(u"Imprimir"_s, this);
    ui.AcaoImprimir->setObjectName(u"AcaoImprimir"_s);
    ui.AcaoImprimir->setShortcut(QKeySequence::Print);
    ui.AcaoImprimir->setShortcutContext(Qt::WindowShortcut);
    addAction(ui.AcaoImprimir);

    resize(355, 412);
    CentraNaTela(this);
    setTabOrder(ui.PngBitBtnFechar, ui.WebBrowserAutorizacao);

    connect(ui.PngBitBtnFechar, &QPushButton::clicked, this, &FormImpressao::PngBitBtnFecharClick);
    connect(ui.AcaoImprimir, &QAction::triggered, this, &FormImpressao::Imprime);
    QWebEnginePage *page = ui.WebBrowserAutorizacao->page();
    // Queued: the page's script gets its window.print() back at once, and the dialog runs from
    // the window's own event.
    connect(page, &QWebEnginePage::printRequested, this, &FormImpressao::Imprime, Qt::QueuedConnection);
    connect(page, &QWebEnginePage::loadingChanged, this, &FormImpressao::carregou);
    connect(ui.WebBrowserAutorizacao, &QWebEngineView::printFinished, this, &FormImpressao::impressaoTerminou);
    connect(ui.WebBrowserAutorizacao, &QWebEngineView::pdfPrintingFinished, this,
            [this](const QString &, bool ok) { impressaoTerminou(ok); });
    connect(&m_pagina, &PaginaImpressao::estadoMudou, this, &FormImpressao::aplicaEstado);
}

FormImpressao::~FormImpressao() = default;

void FormImpressao::Exibe()
{
    FormShow();
    if (!isVisible() || isMinimized()) {
        Maximiza(this);
        show();
    }
    raise();
    activateWindow();
}

void FormImpressao::FormShow()
{
    RunGuarded(m_dialogs, [this] {
        m_pagina.FormShow();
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
    // could not be reached at all gets our message.
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus
        || info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain || info.errorCode() == cargaInterrompida)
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
        if (!e.falha.isEmpty())
            m_ui->WebBrowserAutorizacao->setHtml(paginaDeFalha(e.falha));
    }
}
