#include "platform/report/report_table.h"

#include "platform/report/report_layout.h"
#include "platform/report/report_rows.h"

#include <QDateTime>
#include <algorithm>

namespace {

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
            if (value.typeId() == QMetaType::Double)
                sums[c] += value.toDouble();
            row << value;
        }
        table.linhas.push_back(row);
    }

    if (layout.totals.empty())
        return table;
    const auto width = static_cast<qsizetype>(layout.columns.size());
    QVariantList totals(width);
    for (const ReportTotal &total : layout.totals) {
        if (total.column < 0 || total.column >= width)
            continue;
        totals[total.column] = total.kind == ReportTotalKind::Soma ? QVariant(sums[static_cast<size_t>(total.column)])
                                                                   : QVariant(rowCount);
    }
    for (const ReportTotal &total : layout.totals) {
        if (total.column < 0 || total.column >= width || total.label.isEmpty())
            continue;
        qsizetype cell = -1;
        for (qsizetype c = total.column - 1; c >= 0 && cell < 0; --c)
            if (totals[c].isNull())
                cell = c;
        for (qsizetype c = total.column + 1; c < width && cell < 0 && total.column == 0; ++c)
            if (totals[c].isNull())
                cell = c;
        if (cell >= 0)
            totals[cell] = total.label;
    }
    table.totais = totals;
    return table;
}
