#include "platform/db/read_only_query.h"

#include "platform/db/db_connection.h"
#include "platform/errors.h"
#include "platform/log.h"

#include <QElapsedTimer>
#include <QSqlError>

#include <algorithm>

ReadOnlyQuery::ReadOnlyQuery(DbConnection &connection, QObject *parent) : QObject(parent), m_connection(connection)
{
    QObject::connect(&m_connection, &DbConnection::aboutToClose, this, &ReadOnlyQuery::close);
}

void ReadOnlyQuery::open(const QString &statement)
{
    close();
    m_statement = statement;
    QSqlQuery query = run(statement);
    if (!query.isSelect())
        throw DbError(QStringLiteral("A instrução não devolveu um conjunto de linhas."));
    m_query = std::move(query);
    m_record = m_query.record();
    m_rowCount = m_query.size();
    if (m_rowCount < 0) {  // drivers that cannot count: walk to the end once
        m_rowCount = m_query.last() ? m_query.at() + 1 : 0;
    }
    m_open = true;
    m_current = m_rowCount > 0 ? 0 : -1;
    if (m_current == 0)
        m_query.seek(0);
    emit opened();
    emit currentRowChanged(m_current);
}

QSqlQuery ReadOnlyQuery::run(const QString &statement)
{
    for (int attempt = 1;; ++attempt) {
        m_connection.ensureOpen();
        QSqlQuery query(m_connection.database());
        query.setForwardOnly(false);
        // Decimals arrive as the server's own text; asFloat() converts when a number is wanted.
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QElapsedTimer elapsed;
        elapsed.start();
        if (query.exec(statement)) {
            qCDebug(logDb).noquote() << "read" << elapsed.elapsed() << "ms," << query.size() << "rows:" << statement;
            return query;
        }
        // A read changes nothing: on a session the server had closed meanwhile (an idle night),
        // it runs again on a new one, without troubling the operator.
        const QSqlError error = query.lastError();
        qCDebug(logDb).noquote() << "read failed after" << elapsed.elapsed() << "ms:" << statement << "--"
                                 << error.nativeErrorCode() << ErrorText(error);
        if (attempt > 1 || !m_connection.mayRunAgain(error, elapsed.elapsed()))
            m_connection.fail(error);
        query = QSqlQuery();
        m_connection.dropLostSession();
    }
}

void ReadOnlyQuery::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_query = QSqlQuery();
    m_record = QSqlRecord();
    m_rowCount = 0;
    m_current = -1;
    emit closed();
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
    if (!m_open || m_rowCount == 0)
        return;
    row = std::clamp(row, 0, m_rowCount - 1);
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(m_current);
}

bool ReadOnlyQuery::seekTo(int row) const
{
    // The driver keeps the result as a list: a jump walks it from the first row, a step forward
    // is free. Ahead of the row we stand on, stepping forward is always the shorter way, as for a
    // grid painting the rows below the current one.
    const int at = m_query.at();
    if (at == row)
        return true;
    if (at >= 0 && row > at) {
        while (m_query.at() < row)
            if (!m_query.next())
                return false;
        return true;
    }
    return m_query.seek(row);
}

Field ReadOnlyQuery::field(const QString &name) const
{
    if (!m_open)
        throw DbError(QStringLiteral("Não é possível ler o campo %1: a consulta está fechada.").arg(name));
    const int column = m_record.indexOf(name);
    if (column < 0)
        throw DbError(QStringLiteral("Campo %1 não encontrado.").arg(name));
    if (m_current < 0 || !seekTo(m_current))
        return Field();
    return Field(m_query.value(column));
}

QVariant ReadOnlyQuery::value(int row, int column) const
{
    if (!m_open || row < 0 || row >= m_rowCount || column < 0 || column >= m_record.count())
        return {};
    if (!seekTo(row))
        return {};
    return m_query.value(column);
}
