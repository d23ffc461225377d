#include "platform/db/db_connection.h"

#include "platform/errors.h"
#include "platform/log.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return u"servico-%1"_s.arg(++counter);
}

QSqlDatabase newHandle(const QString &name)
{
    return QSqlDatabase::addDatabase(u"QMYSQL"_s, name);
}

// Fixed, so that quoting and statements behave the same on any server the unit runs.
constexpr auto sessionSqlMode =
    "SET SESSION sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'";

// Client errors that mean the session is gone: CR_SERVER_GONE_ERROR, CR_SERVER_LOST.
bool sessionLost(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == u"2006" || code == u"2013";
}

int errorCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : 0;
}

}  // namespace

QString ErrorText(const QSqlError &error)
{
    const QString server = error.databaseText().trimmed();
    if (!server.isEmpty())
        return server;
    const QString driver = error.driverText().trimmed();
    return driver.isEmpty() ? error.text().trimmed() : driver;
}

DbConnection::DbConnection(QObject *parent) : QObject(parent), m_name(nextConnectionName())
{
    m_db = newHandle(m_name);
}

DbConnection::~DbConnection()
{
    close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void DbConnection::configure(const ConnectionSettings &settings)
{
    m_settings = settings;
}

QString DbConnection::address() const
{
    return u"%1:%2"_s.arg(m_settings.host).arg(m_settings.port);
}

void DbConnection::open()
{
    // Reopening an open session starts afresh; after a lost session the queries keep what they read.
    if (m_db.isOpen())
        close();
    if (!m_db.isValid())
        throw ConnectionError(u"O driver MySQL do Qt (QMYSQL) não está instalado."_s);

    m_db.setHostName(m_settings.host);
    m_db.setPort(m_settings.port);
    m_db.setDatabaseName(m_settings.database);
    m_db.setUserName(m_settings.user);
    m_db.setPassword(m_settings.password);
    // CLIENT_FOUND_ROWS: an UPDATE counts the rows its WHERE matched, also those it leaves as they
    // were, so a guarded change that writes the value a row already holds still counts as done.
    QString options = u"CLIENT_FOUND_ROWS;MYSQL_OPT_CONNECT_TIMEOUT=%1"_s.arg(m_settings.connectTimeoutSeconds);
    if (m_settings.readTimeoutSeconds > 0)
        options += u";MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1"_s.arg(m_settings.readTimeoutSeconds);
    m_db.setConnectOptions(options);

    const auto refused = [this](const QSqlError &error) {
        return ConnectionError(
            u"Não foi possível conectar ao banco de dados em %1.\n%2"_s.arg(address(), ErrorText(error)));
    };
    if (!m_db.open()) {
        const QSqlError error = m_db.lastError();
        m_db.close();
        throw refused(error);
    }
    qCDebug(logDb).noquote() << "session opened on" << address() << "as" << m_settings.user << "database"
                             << m_settings.database;
    QSqlQuery mode(m_db);
    if (!mode.exec(QString::fromLatin1(sessionSqlMode))) {
        const QSqlError error = mode.lastError();
        mode = QSqlQuery();
        m_db.close();
        throw refused(error);
    }
}

void DbConnection::ensureOpen()
{
    if (m_lostInTransaction)
        throw ConnectionError(
            u"A conexão com o banco de dados em %1 foi perdida durante a transação; nada dela foi gravado."_s.arg(
                address()));
    if (!isOpen())
        open();
}

void DbConnection::close()
{
    if (m_db.isOpen() || !m_dropped.isEmpty())
        emit aboutToClose();
    m_db.close();
    for (const QString &name : std::as_const(m_dropped))
        QSqlDatabase::removeDatabase(name);
    m_dropped.clear();
    m_inTransaction = false;
    m_lostInTransaction = false;
}

bool DbConnection::isOpen() const
{
    return m_db.isOpen();
}

void DbConnection::beginTransaction()
{
    ensureOpen();
    QElapsedTimer elapsed;
    elapsed.start();
    if (!m_db.transaction()) {
        // Beginning changes nothing, so a session the server dropped while idle is simply
        // opened again, once.
        const QSqlError error = m_db.lastError();
        if (!mayRunAgain(error, elapsed.elapsed()))
            fail(error);
        dropLostSession();
        open();
        if (!m_db.transaction())
            fail(m_db.lastError());
    }
    m_inTransaction = true;
    qCDebug(logDb) << "transaction begun";
}

void DbConnection::commit()
{
    if (!m_inTransaction)
        return;
    if (!m_db.commit()) {
        const QSqlError error = m_db.lastError();
        if (sessionLost(error)) {
            // The server may have recorded it before the reply was lost.
            dropLostSession();
            m_inTransaction = false;
            m_lostInTransaction = false;
            throw CommitOutcomeUnknown(u"A conexão com o banco de dados em %1 foi perdida durante a confirmação da "
                                       "gravação.\n%2"_s.arg(address(), ErrorText(error)),
                                       errorCode(error));
        }
        rollback();
        fail(error);
    }
    m_inTransaction = false;
    qCDebug(logDb) << "transaction committed";
}

bool DbConnection::mayRunAgain(const QSqlError &error, qint64 elapsedMs) const
{
    // A session the server had already closed (idle past its wait_timeout, restarted) fails at
    // once; one that stopped answering fails only after the read time-out, and running the
    // statement again would just wait as long once more.
    if (!sessionLost(error) || m_inTransaction)
        return false;
    const qint64 timeoutMs = qint64(m_settings.readTimeoutSeconds) * 1000;
    return timeoutMs <= 0 || elapsedMs < timeoutMs / 2;
}

void DbConnection::rollback() noexcept
{
    if (m_inTransaction && m_db.isOpen()) {
        m_db.rollback();
        qCDebug(logDb) << "transaction rolled back";
    }
    m_inTransaction = false;
    m_lostInTransaction = false;
}

void DbConnection::dropLostSession()
{
    qCDebug(logDb).noquote() << "session on" << address() << "given up: the server dropped it";
    // The handle stays registered while queries still read the results it fetched; a new handle
    // takes its place for the next session.
    m_dropped << m_name;
    m_name = nextConnectionName();
    m_db = newHandle(m_name);
    if (m_inTransaction)
        m_lostInTransaction = true;
}

void DbConnection::fail(const QSqlError &error)
{
    if (!sessionLost(error))
        throw DbError(ErrorText(error), errorCode(error));
    dropLostSession();
    throw ConnectionError(
        u"A conexão com o banco de dados em %1 foi perdida. Tente novamente.\n%2"_s.arg(address(), ErrorText(error)),
        errorCode(error));
}
