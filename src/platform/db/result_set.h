#pragma once

#include <QByteArray>
#include <QSqlRecord>
#include <QVariant>

#include <vector>

class QSqlQuery;

// The rows of one SELECT, copied out of the driver on the connection's worker thread and never
// changed again, so any thread may read them. Any row and column is reached at once, by index.
//
// Memory is kept compact: all rows share one byte buffer, each cell encoded after its type (a
// text as Latin-1 when every character fits, else UTF-16; numbers, dates and times in binary),
// and decoded back into the very QVariant the driver gave, typed nulls included.
class ResultSet {
public:
    // Reads every row of an executed SELECT (forward-only is enough).
    static ResultSet from(QSqlQuery &query);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int columnCount() const { return m_record.count(); }
    // Column names and types, as the driver reports them.
    const QSqlRecord &record() const { return m_record; }

    // The value of one cell; an invalid QVariant outside the result.
    QVariant value(int row, int column) const;
    // Bytes held by the cells, for the benchmarks.
    qsizetype bytes() const { return m_data.size() + qsizetype(m_rows.size() * sizeof(qsizetype)); }

private:
    void append(const QVariant &value, int column);

    QSqlRecord m_record;
    std::vector<int> m_nullTypes;     // per column: the type of its nulls, as the driver reports it
    QByteArray m_data;                // every cell, row after row
    std::vector<qsizetype> m_rows;    // where each row starts in m_data
};
