/*
 * Turns a report's layout and rows into an export table. Each column takes its heading and a type
 * from the layout's format, and each cell holds the value converted as that format reads it. The
 * money sums gathered while the rows are filled feed the totals rows.
 */
#include "platform/report/report_table.h"

#include "platform/report/report_layout.h"
#include "platform/report/report_rows.h"

#include <QDateTime>
#include <algorithm>

namespace {

// Texto, and any format not named in the switch, becomes a text column.
TipoColuna tipoDe(ReportFormat format)
{
    switch (format) {
    case ReportFormat::Data:
        return TipoColuna::Data;
    case ReportFormat::Dinheiro:
        return TipoColuna::Dinheiro;
    case ReportFormat::Texto:
        break;
    }
    return TipoColuna::Texto;
}

// Null and blank values become an empty QVariant, so they export as empty cells. A text date is
// read from its first ten characters as ISO, so "yyyy-MM-dd hh:mm" gives that day; an unreadable
// one stays as trimmed text.
QVariant valorDe(const QVariant &value, ReportFormat format)
{
    if (value.isNull())
        return {};
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    switch (format) {
    case ReportFormat::Texto:
        return text;
    case ReportFormat::Data: {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate();
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant(text);
    }
    case ReportFormat::Dinheiro: {
        bool ok = false;
        // Money that does not convert to a number stays text, so it adds nothing to the sum.
        const double amount = value.toDouble(&ok);
        return ok ? QVariant(amount) : QVariant(text);
    }
    }
    return text;
}

}  // namespace

TabelaExportacao TabelaDoRelatorio(const ReportLayout &layout, const ReportRows &rows)
{
    TabelaExportacao table;
    for (const ReportColumn &column : layout.columns)
        table.colunas.push_back({column.heading, tipoDe(column.format)});

    const int rowCount = std::max(rows.rowCount(), 0);
    std::vector<double> sums(layout.columns.size(), 0.0);
    table.linhas.reserve(static_cast<size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        QVariantList row;
        for (size_t c = 0; c < layout.columns.size(); ++c) {
            const ReportColumn &column = layout.columns[c];
            const QVariant value =
                rows.hasField(column.field) ? valorDe(rows.value(r, column.field), column.format) : QVariant();
            // Only converted money cells come out as doubles, so only they add to their column's
            // sum.
            if (value.typeId() == QMetaType::Double)
                sums[c] += value.toDouble();
            row << value;
        }
        table.linhas.push_back(row);
    }

    // One row per total, as the report prints them: the value under its column, the label in the
    // cell left of it, or right of it under the first column.
    const auto width = static_cast<qsizetype>(layout.columns.size());
    for (const ReportTotal &total : layout.totals) {
        // A total naming a column outside the layout gets no row.
        if (total.column < 0 || total.column >= width)
            continue;
        QVariantList totals(width);
        // Soma gives the column's sum; any other kind gives the number of rows.
        totals[total.column] = total.kind == ReportTotalKind::Soma ? QVariant(sums[static_cast<size_t>(total.column)])
                                                                   : QVariant(rowCount);
        // A total under column 2 puts its label in column 1. Under column 0 the label goes to
        // column 1, which a one-column layout lacks, so there the label is dropped.
        const qsizetype labelCell = total.column > 0 ? total.column - 1 : total.column + 1;
        if (!total.label.isEmpty() && labelCell < width)
            totals[labelCell] = total.label;
        table.totais.push_back(totals);
    }
    return table;
}
