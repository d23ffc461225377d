#pragma once

#include <QDate>
#include <QString>

class DialogService;
class Formatos;
class QWidget;
class ReportRows;

// What the windows call to produce a report: the output settings (preview caption, status texts,
// where layouts are found) and one call that loads a layout by name, renders it over the rows in
// the modal preview and returns when the operator closes it.
class ReportSystem {
public:
    ReportSystem(DialogService &dialogs, const Formatos &formatos);

    QString previewTitle;                              // caption of the preview window
    QString layoutFolder;                              // empty: the working directory
    QString statusGenerating = QStringLiteral("Generating page %p");
    QString statusPrinting = QStringLiteral("Printing page %p");

    // Where a report goes: the modal preview, or straight into a PDF file (outputFile) through the
    // preview's own "Salvar PDF" path, with the same status window and no window to close.
    enum class Destination { Preview, PdfFile };
    Destination destination = Destination::Preview;
    QString outputFile;

    // Throws AppError when the layout is missing or malformed, or does not fit the rows; nothing is
    // shown then. Also when the PDF file cannot be written. period: any day of the report's month.
    void execute(const QString &layoutFile, const ReportRows &rows, const QDate &period, QWidget *parent = nullptr);

private:
    DialogService &m_dialogs;
    const Formatos &m_formatos;
};
