/*
 * Wraps the test stack's MariaDB for fixtures. The static helpers build connection settings from
 * the environment variables that the test script exports. An instance holds one admin connection,
 * opened in its constructor, through which scripts are run and queries are read back. It also
 * writes a servicos.ini that points a client at the same stack's ports.
 */
#include "test_database.h"

#include "platform/db/db_connection.h"
#include "platform/db/read_only_query.h"
#include "platform/db/script_runner.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

namespace {

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

}  // namespace

bool TestDatabase::available(QString *why)
{
    // Only the port and the admin user are required; the host has a default and the password may
    // be empty.
    if (env("SERVICO_DB_PORT").isEmpty() || env("SERVICO_DB_ADMIN_USER").isEmpty()) {
        if (why)
            *why = QStringLiteral("SERVICO_DB_PORT/SERVICO_DB_ADMIN_USER not set: run the tests with scripts/test.sh");
        return false;
    }
    return true;
}

QString TestDatabase::host()
{
    const QString h = env("SERVICO_DB_HOST");
    return h.isEmpty() ? QStringLiteral("127.0.0.1") : h;
}

int TestDatabase::port()
{
    return env("SERVICO_DB_PORT").toInt();
}

ConnectionSettings TestDatabase::admin(const QString &database)
{
    ConnectionSettings s;
    s.host = host();
    s.port = port();
    s.database = database;
    s.user = env("SERVICO_DB_ADMIN_USER");
    s.password = env("SERVICO_DB_ADMIN_PASSWORD");
    s.connectTimeoutSeconds = 5;
    return s;
}

ConnectionSettings TestDatabase::account(const QString &user, const QString &database)
{
    // Starts from the admin settings so that host, port, database and timeout match, then swaps in
    // the account. Any user other than aplicativo gets the second fixed password.
    ConnectionSettings s = admin(database);
    s.user = user;
    s.password = user == u"aplicativo" ? QStringLiteral("aplic2026") : QStringLiteral("zel2026");
    return s;
}

TestDatabase::TestDatabase() : m_admin(std::make_unique<DbConnection>())
{
    QString why;
    // Refuses to construct without the stack's variables, so a fixture fails with the reason
    // instead of trying to connect to nothing.
    if (!available(&why))
        throw AppError(why);
    m_admin->configure(admin());
    m_admin->open();
}

TestDatabase::~TestDatabase() = default;

DbConnection &TestDatabase::connection()
{
    return *m_admin;
}

void TestDatabase::exec(const QString &script)
{
    ScriptRunner(*m_admin).run(script);
}

QVariant TestDatabase::scalar(const QString &statement)
{
    ReadOnlyQuery q(*m_admin);
    q.open(statement);
    // For example, a count query yields one row, so the result is the value at (0,0). A query that
    // matches no rows yields an invalid QVariant rather than throwing.
    return q.isEmpty() ? QVariant() : q.value(0, 0);
}

QList<QVariantList> TestDatabase::rows(const QString &statement)
{
    ReadOnlyQuery q(*m_admin);
    q.open(statement);
    QList<QVariantList> out;
    for (int r = 0; r < q.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < q.columnCount(); ++c)
            row << q.value(r, c);
        out << row;
    }
    return out;
}

void TestDatabase::clearData()
{
    // Child tables first; the list follows the tables the client touches.
    exec(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0;"
                        "DELETE FROM zelmor.ps_log; DELETE FROM zelmor.ps_log_erro; DELETE FROM zelmor.adm_movimento;"
                        "DELETE FROM zelmor.ps_autoriza; DELETE FROM zelmor.sys_configura;"
                        "SET FOREIGN_KEY_CHECKS = 1;"));
}

void TestDatabase::writeServicosIni(const QString &folder, const QString &extra, int databasePort)
{
    QFile file(QDir(folder).filePath(QStringLiteral("servicos.ini")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QStringLiteral("cannot write %1").arg(file.fileName()));
    QTextStream out(&file);
    // Each service port comes straight from its variable, so an unset one leaves the key empty. A
    // positive databasePort replaces the stack's port. extra is appended as written, so its lines
    // land in [IMPLANTACAO] unless they open a new section.
    out << "[SERVIDOR]\nSERVIDOR=" << host() << "\n"
        << "[APLICACAO]\nEXE=atualizador\n"
        << "[IMPLANTACAO]\nBANCO_PORTA=" << (databasePort > 0 ? databasePort : port()) << "\n"
        << "POP3_HOST=127.0.0.1\nPOP3_PORTA=" << env("SERVICO_POP3_PORT") << "\n"
        << "FTP_PORTA=" << env("SERVICO_FTP_PORT") << "\n"
        << "SMTP_HOST=127.0.0.1\nSMTP_PORTA=" << env("SERVICO_SMTP_PORT") << "\nSMTP_TLS=NAO\n"
        << "WEB_HOST=127.0.0.1:" << env("SERVICO_WEB_PORT") << "\n"
        << extra;
}
