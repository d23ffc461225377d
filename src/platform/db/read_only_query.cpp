#include "platform/db/read_only_query.h"

#include "platform/db/db_connection.h"
#include "platform/db/result_set.h"
#include "platform/errors.h"

#include <QSqlRecord>

#include <algorithm>

ReadOnlyQuery::ReadOnlyQuery(DbConnection &connection, QObject *parent) : QObject(parent), m_connection(connection)
{
    QObject::connect(&m_connection, &DbConnection::aboutToClose, this, &ReadOnlyQuery::close);
}

ReadOnlyQuery::~ReadOnlyQuery() = default;

void ReadOnlyQuery::open(const QString &statement)
{
    // A large result is let go before the next one is read: held side by side with the new rows
    // and the driver's own copy of them, it would add a third of the memory a long list takes at
    // its peak. A small one stays readable, and on screen, while the server works.
    if (m_rows && m_rows->bytes() >= largeResultBytes)
        close();
    std::shared_ptr<const ResultSet> rows;
    try {
        rows = m_connection.read(statement);
    } catch (...) {
        close();
        m_statement = statement;
        throw;
    }
    close();
    m_statement = statement;
    m_rows = std::move(rows);
    m_current = m_rows->rowCount() > 0 ? 0 : -1;
    emit opened();
    emit currentRowChanged(m_current);
}

void ReadOnlyQuery::close()
{
    if (!m_rows)
        return;
    m_rows.reset();
    m_current = -1;
    emit closed();
}

int ReadOnlyQuery::rowCount() const
{
    return m_rows ? m_rows->rowCount() : 0;
}

int ReadOnlyQuery::columnCount() const
{
    return m_rows ? m_rows->columnCount() : 0;
}

QString ReadOnlyQuery::columnName(int column) const
{
    return m_rows ? m_rows->record().fieldName(column) : QString();
}

int ReadOnlyQuery::columnIndex(const QString &name) const
{
    return m_rows ? m_rows->record().indexOf(name) : -1;
}

void ReadOnlyQuery::first()
{
    moveTo(0);
}

void ReadOnlyQuery::prior()
{
    moveTo(m_current - 1);
}

void ReadOnlyQuery::next()
{
    moveTo(m_current + 1);
}

void ReadOnlyQuery::last()
{
    moveTo(rowCount() - 1);
}

void ReadOnlyQuery::moveTo(int row)
{
    if (rowCount() == 0)
        return;
    row = std::clamp(row, 0, rowCount() - 1);
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(m_current);
}

Field ReadOnlyQuery::field(const QString &name) const
{
    if (!m_rows)
        throw DbError(QStringLiteral("Não é possível ler o campo %1: a consulta está fechada.").arg(name));
    const int column = m_rows->record().indexOf(name);
    if (column < 0)
        throw DbError(QStringLiteral("Campo %1 não encontrado.").arg(name));
    if (m_current < 0)
        return Field();
    return Field(m_rows->value(m_current, column));
}

QVariant ReadOnlyQuery::value(int row, int column) const
{
    return m_rows ? m_rows->value(row, column) : QVariant();
}

std::optional<qint64> ReadOnlyQuery::momento(int row, int column) const
{
    return m_rows ? m_rows->momento(row, column) : std::nullopt;
}
