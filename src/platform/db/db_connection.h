#pragma once

#include "platform/db/connection_settings.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>

// One MySQL/MariaDB session. It keeps its settings, so a query opened while it is closed
// connects it again. Right after connecting it fixes the session's sql_mode (no ANSI_QUOTES, no
// NO_BACKSLASH_ESCAPES), which the quoting of text values relies on.
class DbConnection : public QObject {
    Q_OBJECT

public:
    explicit DbConnection(QObject *parent = nullptr);
    ~DbConnection() override;

    void configure(const ConnectionSettings &settings);
    const ConnectionSettings &settings() const { return m_settings; }

    // Connects (closing any open session first); throws DbError with the server's or the client
    // library's own text.
    void connect();
    // Connects when not connected; throws like connect().
    void ensureConnected();
    // Closes the session; the queries bound to it close first.
    void disconnect();
    bool isConnected() const;

    // The underlying handle, for queries and the script runner.
    QSqlDatabase database() const { return m_db; }

signals:
    void aboutToDisconnect();

private:
    QString m_name;
    ConnectionSettings m_settings;
    QSqlDatabase m_db;
};

// The text of a QtSql error as the operator should see it: the server's own message when there is
// one, else the driver's.
QString ErrorText(const QSqlError &error);
