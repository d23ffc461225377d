#include "platform/db/read_only_query.h"

#include "platform/db/background_read.h"
#include "platform/db/db_connection.h"
#include "platform/db/result_set.h"
#include "platform/errors.h"
#include "platform/espera.h"
#include "platform/log.h"

#include <QSqlRecord>
#include <QTimer>

#include <algorithm>

ReadOnlyQuery::ReadOnlyQuery(DbConnection &connection, QObject *parent) : QObject(parent), m_connection(connection)
{
    QObject::connect(&m_connection, &DbConnection::aboutToClose, this, &ReadOnlyQuery::close);
}

ReadOnlyQuery::~ReadOnlyQuery() = default;

void ReadOnlyQuery::open(const QString &statement)
{
    dropRest();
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

void ReadOnlyQuery::openInStages(const QString &statement, int firstRows, const QString &keyColumn)
{
    // The first rows: the same statement, cut short.
    QString first = statement.trimmed();
    while (first.endsWith(u';'))
        first = first.chopped(1).trimmed();
    first += QStringLiteral(" LIMIT %1;").arg(firstRows);
    try {
        open(first);
    } catch (...) {
        m_statement = statement;
        throw;
    }
    m_statement = statement;
    if (rowCount() < firstRows)
        return;  // that was all of it
    m_keyColumn = keyColumn;
    m_complete = false;
    m_rest = std::make_unique<BackgroundRead>(m_connection);
    connect(m_rest.get(), &BackgroundRead::ended, this, &ReadOnlyQuery::restEnded);
    // Queued once the action that opened the list is over, so that its own statements (the
    // first request's look-ups) do not wait behind it.
    BackgroundRead *rest = m_rest.get();
    QTimer::singleShot(0, rest, [this, rest] { Espera::quandoLivre(rest, [this] { startRest(); }); });
    emit completenessChanged();
}

void ReadOnlyQuery::complete()
{
    if (m_complete || !m_rows)
        return;
    if (m_rest) {
        try {
            if (!m_rest->hasStarted())
                m_rest->start(m_statement);
            m_rest->wait();  // restEnded() has run when it returns
        } catch (...) {
            m_rest.reset();
            emit completenessChanged();
            throw;
        }
        if (m_complete)
            return;
        // Still under way on a session given up meanwhile (a cancelled wait): never to land now.
        m_rest.reset();
    }
    // The read in the background failed, or will not come: the whole statement once more, here.
    replaceRows(m_connection.read(m_statement));
}

void ReadOnlyQuery::startRest()
{
    if (!m_rest || m_rest->hasStarted())
        return;
    try {
        m_rest->start(m_statement);
    } catch (const AppError &e) {
        // The session could not be opened again: the first rows stay, and an action that needs
        // the rest reads it itself.
        qCWarning(logDb).noquote() << "the whole list could not be read in the background:" << e.message();
        m_spent = std::move(m_rest);
        emit completenessChanged();
    }
}

void ReadOnlyQuery::restEnded()
{
    // Kept until the next reading: this runs inside its signal.
    m_spent = std::move(m_rest);
    BackgroundRead *rest = m_spent.get();
    if (rest->hasRows()) {
        replaceRows(rest->takeRows());
        return;
    }
    qCWarning(logDb).noquote() << "the whole list could not be read in the background:" << rest->error();
    emit completenessChanged();
}

void ReadOnlyQuery::replaceRows(std::shared_ptr<const ResultSet> rows)
{
    const int keyColumn = columnIndex(m_keyColumn);
    const QVariant key = keyColumn >= 0 && m_current >= 0 ? m_rows->value(m_current, keyColumn) : QVariant();
    const int before = m_current;
    m_rows = std::move(rows);
    m_complete = true;
    m_current = m_rows->rowCount() > 0 ? 0 : -1;
    const int newKeyColumn = m_rows->record().indexOf(m_keyColumn);
    if (!key.isNull() && newKeyColumn >= 0) {
        // The first rows are those the whole result starts with, but for a change meanwhile.
        const auto holdsKey = [&](int row) { return m_rows->value(row, newKeyColumn) == key; };
        if (before < m_rows->rowCount() && holdsKey(before)) {
            m_current = before;
        } else {
            for (int row = 0; row < m_rows->rowCount(); ++row) {
                if (holdsKey(row)) {
                    m_current = row;
                    break;
                }
            }
        }
    }
    emit opened();
    emit currentRowChanged(m_current);
    emit completenessChanged();
}

void ReadOnlyQuery::dropRest()
{
    m_rest.reset();
    m_spent.reset();
    m_complete = true;
}

void ReadOnlyQuery::close()
{
    dropRest();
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

std::optional<qint64> ReadOnlyQuery::centesimos(int row, int column) const
{
    return m_rows ? m_rows->centesimos(row, column) : std::nullopt;
}
