/*
 * Shows a report in a modal, maximised QPrintPreviewWidget with a toolbar for printing, saving a
 * PDF, paging and zoom. The preview widget asks for pages through paintRequested, and generate
 * answers by rendering onto the dialog's own printer. print and savePdf render the report again,
 * onto a printer the operator chose or onto a QPdfWriter. Every render is bracketed by the status
 * window's begin and end, on failure as well. exec begins the status window before the dialog
 * runs, so that the first generation finds it already active.
 */
#include "platform/report/report_preview.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/report/report_status_window.h"
#include "platform/widgets/handler_guard.h"
#include "platform/widgets/painted.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSaveFile>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The status window's texts; "%p" stands for the page number.
const QString generatingText = u"Gerando página %p"_s;
const QString printingText = u"Imprimindo página %p"_s;

}  // namespace

// A separate window with system menu, min/max and close buttons, even though it is opened with a
// parent.
ReportPreview::ReportPreview(ReportRenderer renderer, const QString &caption, DialogService &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint),
      m_renderer(std::move(renderer)), m_dialogs(dialogs),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(u"ReportPreview"_s);
    setWindowTitle(caption);
    setModal(true);
    // The layout's paper, orientation and margins are applied before the preview widget is built
    // on this printer, so the first pages already use them.
    m_renderer.layout().applyTo(*m_printer);

    m_status = new ReportStatusWindow(this);
    m_status->setWindowTitle(m_renderer.layout().title);

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A helper that adds a named toolbar action. It captures toolBar by reference and is used only
    // inside the constructor.
    auto action = [&](const QString &name, const QString &text, auto slot) {
        QAction *a = toolBar->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // The print and PDF actions can throw AppError, so they run through Guarded with the dialog
    // service; the paging and zoom actions do not.
    action(u"acaoImprimir"_s, u"Imprimir..."_s, [this] { Guarded(m_dialogs, [this] { choosePrinter(); }); });
    action(u"acaoSalvarPdf"_s, u"Salvar PDF..."_s, [this] { Guarded(m_dialogs, [this] { choosePdfFile(); }); });
    toolBar->addSeparator();
    // These lambdas use m_preview, which is assigned further down; they can only fire after
    // construction has finished.
    action(u"acaoPrimeiraPagina"_s, u"Primeira"_s, [this] { m_preview->setCurrentPage(1); });
    action(u"acaoPaginaAnterior"_s, u"Anterior"_s, [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    action(u"acaoProximaPagina"_s, u"Próxima"_s, [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    action(u"acaoUltimaPagina"_s, u"Última"_s, [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(u"LabelPagina"_s);
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    toolBar->addWidget(m_pageLabel);
    toolBar->addSeparator();
    action(u"acaoDiminuirZoom"_s, u"Diminuir zoom"_s, [this] { m_preview->zoomOut(); });
    action(u"acaoZoom100"_s, u"100 %"_s, [this] { m_preview->setZoomFactor(1.0); });
    action(u"acaoAumentarZoom"_s, u"Aumentar zoom"_s, [this] { m_preview->zoomIn(); });
    action(u"acaoLarguraPagina"_s, u"Largura da página"_s, [this] { m_preview->fitToWidth(); });
    toolBar->addSeparator();
    action(u"acaoFechar"_s, u"Fechar"_s, [this] { close(); });

    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(u"PreviewRelatorio"_s);
    // generate answers each paint request, and showPageNumber refreshes the "Página x de y" label
    // whenever the preview changes.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::generate);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::showPageNumber);
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_preview->setZoomFactor(1.0);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(toolBar);
    box->addWidget(m_preview, 1);

    Maximiza(this);
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::exec()
{
    // Begun here with showNow, so generate finds the status window active and does not begin it
    // again; it is ended only after the dialog closes.
    m_status->begin(generatingText, /*showNow=*/true);
    int result = 0;
    {
        // The operator works in the preview: no busy cursor of the handler that opened it.
        OverrideCursorsLifted arrow;
        result = QDialog::exec();
    }
    m_status->end();
    return result;
}

void ReportPreview::generate(QPrinter *printer)
{
    // Called from inside the preview widget's paint request, each time it lays the pages out (the
    // first time when it is shown). No exception may pass through Qt there: the renderer's errors,
    // all of them AppErrors, are shown here instead.
    if (!m_status->isActive())
        m_status->begin(generatingText);
    try {
        // The page count changes only when rendering succeeds, so after an error the previous
        // count stays.
        m_pageCount = m_renderer.render(*printer, m_status);
    } catch (const AppError &e) {
        // The status window is ended on both paths, and here before the message is shown.
        m_status->end();
        m_dialogs.plain(e.message());
        return;
    }
    m_status->end();
}

void ReportPreview::showPageNumber()
{
    m_pageLabel->setText(u"Página %1 de %2"_s.arg(m_preview->currentPage()).arg(m_preview->pageCount()));
}

void ReportPreview::print(QPrinter &printer)
{
    m_status->begin(printingText, /*showNow=*/true);
    try {
        m_renderer.render(printer, m_status);
    } catch (...) {
        m_status->end();
        throw;
    }
    m_status->end();
}

void ReportPreview::choosePrinter()
{
    // A fresh printer, separate from the preview's own, so choices made in the print dialog do not
    // alter the preview.
    QPrinter printer(QPrinter::HighResolution);
    m_renderer.layout().applyTo(printer);
    printer.setDocName(m_renderer.layout().title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(u"Imprimir"_s);
    if (dialog.exec() != QDialog::Accepted)
        return;
    print(printer);
}

void ReportPreview::choosePdfFile()
{
    // The suggested name comes from the layout file: "vendas.ini" becomes "vendas.pdf" in the home
    // folder.
    const QString suggested = QFileInfo(m_renderer.layout().path).completeBaseName() + u".pdf"_s;
    QString path = QFileDialog::getSaveFileName(this, u"Salvar PDF"_s, QDir::home().filePath(suggested),
                                                u"Documentos PDF (*.pdf)"_s);
    if (path.isEmpty())
        return;
    // ".pdf" is added only when the name has no suffix at all, so "relatorio" becomes
    // "relatorio.pdf" while "relatorio.txt" stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".pdf"_s;
    savePdf(path);
}

void ReportPreview::savePdf(const QString &path)
{
    // QSaveFile writes to a temporary file until commit, so a render that throws leaves any
    // existing file at the path untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(
            u"Não foi possível gravar o arquivo %1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
    {
        // The writer lives in an inner scope so that it is destroyed, finishing its output, before
        // the file is committed.
        QPdfWriter writer(&file);
        writer.setTitle(m_renderer.layout().title);
        writer.setCreator(windowTitle());
        writer.setResolution(600);
        m_renderer.layout().applyTo(writer);
        m_status->begin(generatingText, /*showNow=*/true);
        try {
            m_renderer.render(writer, m_status);
        } catch (...) {
            m_status->end();
            throw;
        }
        m_status->end();
    }
    if (!file.commit())
        throw AppError(
            u"Não foi possível gravar o arquivo %1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
}
