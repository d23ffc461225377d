/*
 * Runs reports for the windows. The layout file is looked up in the layout folder or, when none is
 * given, in the working directory at the moment of the call. The rows are read once into a
 * renderer, which then moves into the preview; the preview is either shown modally or written
 * straight to the PDF file. Export loads the same layout and builds a plain table.
 */
#include "platform/report/report_system.h"

#include "platform/errors.h"
#include "platform/log.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_preview.h"
#include "platform/report/report_renderer.h"
#include "platform/report/report_rows.h"
#include "platform/report/report_table.h"

#include <QDir>

using namespace Qt::StringLiterals;

ReportSystem::ReportSystem(DialogService &dialogs, const Formatos &formatos, QWidget *parentWindow,
                           QString layoutFolder)
    : m_dialogs(dialogs), m_formatos(formatos), m_parentWindow(parentWindow), m_layoutFolder(std::move(layoutFolder))
{
}

void ReportSystem::execute(const ReadOnlyQuery &rows, const QDate &period)
{
    // The wrapper is a temporary that lives until the inner execute returns, which covers every
    // read the renderer makes.
    execute(QueryReportRows(rows), period);
}

ReportLayout ReportSystem::loadLayout() const
{
    if (m_layoutFile.isEmpty())
        throw AppError(u"Nenhum layout de relatório foi indicado."_s);
    return ReportLayout::load(m_layoutFolder.isEmpty() ? QDir::currentPath() : m_layoutFolder, m_layoutFile);
}

TabelaExportacao ReportSystem::exportTable(const ReadOnlyQuery &rows)
{
    const QueryReportRows reportRows(rows);
    const ReportLayout layout = loadLayout();
    qCDebug(logReport).noquote() << "export of" << layout.path << "over" << reportRows.rowCount() << "rows";
    // The renderer refuses rows the layout cannot show; what it accepts the table holds.
    const ReportRenderer checked(layout, reportRows, m_formatos);
    return TabelaDoRelatorio(layout, reportRows);
}

void ReportSystem::execute(const ReportRows &rows, const QDate &period)
{
    const QString folder = m_layoutFolder.isEmpty() ? QDir::currentPath() : m_layoutFolder;
    // Checked after the folder is chosen but before anything is loaded or shown; an empty name
    // throws the same error as loadLayout.
    if (m_layoutFile.isEmpty())
        throw AppError(u"Nenhum layout de relatório foi indicado."_s);
    qCDebug(logReport).noquote() << "report" << QDir(folder).filePath(m_layoutFile) << "over" << rows.rowCount()
                                 << "rows";
    ReportRenderer renderer(ReportLayout::load(folder, m_layoutFile), rows, m_formatos, period);
    ReportPreview preview(std::move(renderer), m_previewTitle, m_dialogs, m_parentWindow);
    if (m_pdfFile.isEmpty())
        preview.exec();
    else
        preview.savePdf(m_pdfFile);
}
