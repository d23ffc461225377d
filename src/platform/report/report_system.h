#pragma once

#include "platform/report/report_engine.h"
#include "platform/report/report_layout.h"

#include <QString>

class DialogService;
class Formatos;
class QWidget;
class ReportRows;

// The report engine the windows hand to their logic: it loads the layout by name, renders it over
// the rows and shows the pages in the modal preview, from which the operator prints or saves a PDF
// file; it returns when the operator closes the preview.
class ReportSystem : public ReportEngine {
public:
    // parentWindow: the window the preview stands on; may be null. layoutFolder: where layout
    // files are found; empty, the process's working directory at each run.
    ReportSystem(DialogService &dialogs, const Formatos &formatos, QWidget *parentWindow = nullptr,
                 QString layoutFolder = {});

    void setPreviewTitle(const QString &title) override { m_previewTitle = title; }
    QString previewTitle() const override { return m_previewTitle; }
    void setLayoutFile(const QString &fileName) override { m_layoutFile = fileName; }
    QString layoutFile() const override { return m_layoutFile; }
    void execute(const ReadOnlyQuery &rows, const QDate &period) override;
    TabelaExportacao exportTable(const ReadOnlyQuery &rows) override;
    void close() override { m_layoutFile.clear(); }

    // The same over rows of any kind.
    void execute(const ReportRows &rows, const QDate &period);

    // Where the reports go: a file name sends them straight into that PDF file, through the
    // preview's own "Salvar PDF" path, with the same status window and no window to close; empty
    // (the default) shows them in the preview. Throws AppError, naming the file, when it cannot be
    // written.
    void setPdfFile(const QString &path) { m_pdfFile = path; }
    QString pdfFile() const { return m_pdfFile; }

private:
    ReportLayout loadLayout() const;

    DialogService &m_dialogs;
    const Formatos &m_formatos;
    QWidget *m_parentWindow;
    QString m_layoutFolder;
    QString m_previewTitle;
    QString m_layoutFile;
    QString m_pdfFile;
};
