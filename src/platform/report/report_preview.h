#pragma once

#include "platform/report/report_renderer.h"

#include <QDialog>
#include <memory>

class DialogService;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class ReportStatusWindow;

// The modal preview of a report: maximised, at 100 % zoom, captioned as the caller says. From it
// the operator prints (print dialog) or saves a PDF file. While pages are produced for the preview
// or a PDF file the status window shows the "generating" text, while they go to a printer the
// "printing" text ("%p" stands for the page number).
class ReportPreview : public QDialog {
    Q_OBJECT

public:
    ReportPreview(ReportRenderer renderer, const QString &caption, DialogService &dialogs, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Shows the status window before the first pages are produced, then runs the dialog.
    int exec() override;

    // Writes the report into a PDF file. Throws AppError naming the file when it cannot.
    void savePdf(const QString &path);
    // Prints on a printer already chosen.
    void print(QPrinter &printer);

    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    ReportStatusWindow *statusWindow() const { return m_status; }
    int pageCount() const { return m_pageCount; }

private:
    void generate(QPrinter *printer);
    void choosePrinter();
    void choosePdfFile();
    void showPageNumber();

    ReportRenderer m_renderer;
    DialogService &m_dialogs;
    std::unique_ptr<QPrinter> m_printer;  // the preview's own
    QPrintPreviewWidget *m_preview;
    ReportStatusWindow *m_status;
    QLabel *m_pageLabel;
    int m_pageCount = 0;
};
