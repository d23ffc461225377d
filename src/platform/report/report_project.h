#pragma once

#include "platform/report/report_engine.h"

class QWidget;
class ReportSystem;

// The report engine the windows hand to their logic: it keeps the layout file name, gives the
// preview title to the report system and runs the layout over a query's rows through it.
class ReportProject : public ReportEngine {
public:
    // parentWindow: the window the preview stands on; may be null.
    ReportProject(ReportSystem &system, QWidget *parentWindow = nullptr);

    void setPreviewTitle(const QString &title) override;
    QString previewTitle() const override;
    void setLayoutFile(const QString &fileName) override;
    QString layoutFile() const override { return m_layoutFile; }
    void execute(const ReadOnlyQuery &rows, const QDate &period) override;
    void close() override { m_layoutFile.clear(); }

private:
    ReportSystem &m_system;
    QWidget *m_parentWindow;
    QString m_layoutFile;
};
