/*
 * Answers the report's questions from a read-only query, looking each field up by its column index
 * on every call.
 */
#include "platform/report/report_rows.h"

#include "platform/db/read_only_query.h"

int QueryReportRows::rowCount() const
{
    return m_query.rowCount();
}

bool QueryReportRows::hasField(const QString &field) const
{
    return m_query.columnIndex(field) >= 0;
}

QVariant QueryReportRows::value(int row, const QString &field) const
{
    return m_query.value(row, m_query.columnIndex(field));
}
