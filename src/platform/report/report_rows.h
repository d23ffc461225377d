#pragma once

#include <QString>
#include <QVariant>

class ReadOnlyQuery;

// The rows a report is drawn from: how many there are and the value of a named field in one of
// them. Field names are matched without regard to letter case.
class ReportRows {
public:
    virtual ~ReportRows() = default;

    virtual int rowCount() const = 0;
    virtual bool hasField(const QString &field) const = 0;
    // Null for a null value; row from 0.
    virtual QVariant value(int row, const QString &field) const = 0;
};

// The rows of an open read-only query, read in place (the query's current row does not move).
class QueryReportRows : public ReportRows {
public:
    explicit QueryReportRows(const ReadOnlyQuery &query) : m_query(query) {}

    int rowCount() const override;
    bool hasField(const QString &field) const override;
    QVariant value(int row, const QString &field) const override;

private:
    const ReadOnlyQuery &m_query;
};
