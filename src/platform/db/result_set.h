#pragma once

#include <QByteArray>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class QSqlQuery;

// The rows of one SELECT, copied out of the driver on the connection's worker thread and never
// changed again, so any thread may read them. Any row and column is reached at once, by index.
//
// Memory is kept compact: all rows share one byte buffer, each cell encoded after its type (a
// text as Latin-1 when every character fits, else UTF-8; numbers, dates and times in binary); a
// text that recurs in its column (a company, a unit, a flag) is kept once and referred to. Each
// cell decodes back into the very QVariant the driver gave, typed nulls included.
class ResultSet {
public:
    // Reads every row of an executed SELECT (forward-only is enough), once, before the result is
    // shared. (Made empty first, so that it can be made before the statement runs: what stays of
    // it then never sits among the memory the driver frees afterwards.)
    void read(QSqlQuery &query);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int columnCount() const { return m_record.count(); }
    // Column names and types, as the driver reports them.
    const QSqlRecord &record() const { return m_record; }

    // The value of one cell; an invalid QVariant outside the result.
    QVariant value(int row, int column) const;
    // A date or date-time cell as a number that sorts as the moment does (milliseconds since the
    // start of the Julian calendar, as stored: no time zone is worked out); nothing for a null,
    // another type or a cell outside the result. Far cheaper than value() for sorting many rows.
    std::optional<qint64> momento(int row, int column) const;
    // A decimal cell (the server's text, or a whole number) as an exact count of hundredths,
    // rounded half away from zero; nothing for a null, another type, text that is not a plain
    // decimal or a cell outside the result. Far cheaper than value() for summing many rows.
    std::optional<qint64> centesimos(int row, int column) const;
    // Bytes held, roughly: the cells, the row index and the recurring texts.
    qsizetype bytes() const;

private:
    class Builder;

    QSqlRecord m_record;
    std::vector<int> m_nullTypes;          // per column: the type of its nulls, as the driver reports it
    QByteArray m_data;                     // every cell, row after row
    std::vector<qsizetype> m_rows;         // where each row starts in m_data
    QByteArray m_recurring;                // the texts kept once, encoded as cells
    std::vector<qsizetype> m_recurringAt;  // where each starts in m_recurring
};
