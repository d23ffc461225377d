#include "platform/db/db_connection.h"

#include "platform/errors.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("servico-%1").arg(++counter);
}

// Fixed, so that quoting and statements behave the same on any server the unit runs.
constexpr auto sessionSqlMode =
    "SET SESSION sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'";

} // namespace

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
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
}

DbConnection::~DbConnection()
{
    disconnect();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void DbConnection::configure(const ConnectionSettings &settings)
{
    m_settings = settings;
}

void DbConnection::connect()
{
    disconnect();
    if (!m_db.isValid())
        throw DbError(QStringLiteral("O driver MySQL do Qt (QMYSQL) não está instalado."));

    m_db.setHostName(m_settings.host);
    m_db.setPort(m_settings.port);
    m_db.setDatabaseName(m_settings.database);
    m_db.setUserName(m_settings.user);
    m_db.setPassword(m_settings.password);
    QString options = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(m_settings.connectTimeoutSeconds);
    if (m_settings.readTimeoutSeconds > 0)
        options += QStringLiteral(";MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1")
                       .arg(m_settings.readTimeoutSeconds);
    m_db.setConnectOptions(options);

    if (!m_db.open()) {
        const QString text = ErrorText(m_db.lastError());
        m_db.close();
        throw DbError(text);
    }
    QSqlQuery mode(m_db);
    if (!mode.exec(QString::fromLatin1(sessionSqlMode))) {
        const QString text = ErrorText(mode.lastError());
        mode = QSqlQuery();
        m_db.close();
        throw DbError(text);
    }
}

void DbConnection::ensureConnected()
{
    if (!isConnected())
        connect();
}

void DbConnection::disconnect()
{
    if (!m_db.isOpen())
        return;
    emit aboutToDisconnect();
    m_db.close();
}

bool DbConnection::isConnected() const
{
    return m_db.isOpen();
}
