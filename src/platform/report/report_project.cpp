/*
 * Adapts ReportEngine to ReportSystem. The preview title is stored in the system's shared
 * previewTitle field, the layout file name is kept here until close clears it, and execute wraps
 * the query's rows and passes them, with the period and parent window, to the system.
 */
#include "platform/report/report_project.h"

#include "platform/errors.h"
#include "platform/report/report_rows.h"
#include "platform/report/report_system.h"

using namespace Qt::StringLiterals;

ReportProject::ReportProject(ReportSystem &system, QWidget *parentWindow)
    : m_system(system), m_parentWindow(parentWindow)
{
}

void ReportProject::setPreviewTitle(const QString &title)
{
    m_system.previewTitle = title;
}

QString ReportProject::previewTitle() const
{
    return m_system.previewTitle;
}

void ReportProject::setLayoutFile(const QString &fileName)
{
    m_layoutFile = fileName;
}

void ReportProject::execute(const ReadOnlyQuery &rows, const QDate &period)
{
    // An empty name, whether never set or cleared by close, is refused before any rows are read.
    if (m_layoutFile.isEmpty())
        throw AppError(u"Nenhum layout de relatório foi indicado."_s);
    const QueryReportRows reportRows(rows);
    m_system.execute(m_layoutFile, reportRows, period, m_parentWindow);
}
