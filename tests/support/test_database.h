#pragma once

#include "platform/db/connection_settings.h"
#include "qt_printers.h"

#include <QString>
#include <QVariant>
#include <memory>

class DbConnection;

// The private MariaDB that the test script starts, reached through the variables of its
// stack.env. Gives an admin connection for fixtures and the settings of the client's accounts.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();

    // False (with the reason) when the test script's variables are missing.
    static bool available(QString *why = nullptr);

    static QString host();
    static int port();
    static ConnectionSettings admin(const QString &database = QStringLiteral("zelmor"));
    static ConnectionSettings account(const QString &user, const QString &database);

    // Runs a script as admin; throws AppError on failure.
    void exec(const QString &script);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &statement);
    QList<QVariantList> rows(const QString &statement);

    // Empties the zelmor, oxa and polo tables the client reads and writes.
    void clearData();

    // Writes a servicos.ini pointing at the test stack into the folder; extra lines may follow.
    // A database port other than the stack's (a proxy in front of it) may be given.
    static void writeServicosIni(const QString &folder, const QString &extra = {}, int databasePort = 0);

    DbConnection &connection();

private:
    std::unique_ptr<DbConnection> m_admin;
};
