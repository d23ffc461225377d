#include "platform/report/report_system.h"

#include "platform/log.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_preview.h"
#include "platform/report/report_renderer.h"
#include "platform/report/report_rows.h"

#include <QDir>

ReportSystem::ReportSystem(DialogService &dialogs, const Formatos &formatos) : m_dialogs(dialogs), m_formatos(formatos)
{
}

void ReportSystem::execute(const QString &layoutFile, const ReportRows &rows, const QDate &period, QWidget *parent)
{
    const QString folder = layoutFolder.isEmpty() ? QDir::currentPath() : layoutFolder;
    qCDebug(logReport).noquote() << "report" << QDir(folder).filePath(layoutFile) << "over" << rows.rowCount()
                                 << "rows";
    ReportRenderer renderer(ReportLayout::load(folder, layoutFile), rows, m_formatos, period);
    ReportPreview preview(std::move(renderer), previewTitle, m_dialogs, parent);
    preview.setStatusTexts(statusGenerating, statusPrinting);
    if (destination == Destination::PdfFile)
        preview.savePdf(outputFile);
    else
        preview.exec();
}
