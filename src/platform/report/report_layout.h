#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <vector>

class QPagedPaintDevice;

// How a column shows its values.
enum class ReportFormat {
    Texto,     // the value as text
    Data,      // dd/mm/yyyy
    Dinheiro,  // the program's money format
};

struct ReportColumn {
    QString field;    // name of the row field it shows
    QString heading;  // text over the column
    double widthMm = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    ReportFormat format = ReportFormat::Texto;
};

enum class ReportTotalKind {
    Soma,      // sum of a money column
    Contagem,  // number of rows
};

struct ReportTotal {
    ReportTotalKind kind = ReportTotalKind::Soma;
    QString label;
    int column = 0;  // index of the column under which the value is printed
};

// A report layout as read from its file: title, page, margins, columns and totals. The file is plain
// INI text a deployer can read and edit; docs/report_layouts.md describes it.
struct ReportLayout {
    QString path;  // full path of the file it came from
    QString title;
    QString subtitleField;  // a field whose value in the first row goes under the title; may be empty
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{15, 15, 15, 15};
    QString fontFamily;  // empty: the application's font
    double fontPointSize = 9;
    std::vector<ReportColumn> columns;
    std::vector<ReportTotal> totals;

    QPageLayout pageLayout() const;
    // Gives a printer or PDF writer this layout's paper, orientation and margins.
    void applyTo(QPagedPaintDevice &device) const;

    // Reads fileName from folder (a relative folder is taken from the working directory). A missing
    // or malformed file, or one above 1 MB, throws AppError naming the full path and, where there is
    // one, the line and the key at fault; text from the file is echoed with its control characters
    // escaped ("\x07") and cut to 80 characters.
    static ReportLayout load(const QString &folder, const QString &fileName);
    static ReportLayout loadFile(const QString &path);
};
