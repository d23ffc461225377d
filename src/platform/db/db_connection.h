#pragma once

#include "platform/db/connection_settings.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>

// One MySQL/MariaDB session. It keeps its settings, so a statement run while it is closed opens it
// again. Right after opening it fixes the session's sql_mode (strict; no ANSI_QUOTES, no
// NO_BACKSLASH_ESCAPES), which the quoting of text values relies on.
//
// A session the server dropped (errors 2006 and 2013: gone away, or no answer within the read
// time-out) is given up at once, so that the next statement opens a new one. A statement that
// changes nothing (a read, the start of a transaction) and failed at once on a session the server
// had already closed is run again on a new session, once (mayRunAgain); a write never is. Inside
// a transaction nothing reopens: every statement fails until the transaction is rolled back. A
// session lost during COMMIT throws CommitOutcomeUnknown: the caller reads back what happened.
// The results already read stay readable: the queries that hold them keep the old handle until
// they are closed.
//
// Sessions count the rows an UPDATE matched (CLIENT_FOUND_ROWS), not only those it altered.
class DbConnection : public QObject {
    Q_OBJECT

public:
    explicit DbConnection(QObject *parent = nullptr);
    ~DbConnection() override;

    void configure(const ConnectionSettings &settings);

    // Opens the session (closing any open one first). Throws ConnectionError: "Não foi possível
    // conectar ao banco de dados em HOST:PORTA." and the server's or the client library's text.
    void open();
    // Opens when not open; throws like open(), or ConnectionError inside a lost transaction.
    void ensureOpen();
    // Closes the session; the queries bound to it close first.
    void close();
    bool isOpen() const;

    // A transaction on this session. Nested calls are not supported: one at a time.
    void beginTransaction();
    void commit();
    void rollback() noexcept;

    // The handle of the current session, for queries and the script runner.
    QSqlDatabase database() const { return m_db; }

    // Turns a failed statement's error into the exception to throw: ConnectionError (the
    // session is given up) when the server dropped the session, DbError otherwise.
    [[noreturn]] void fail(const QSqlError &error);

    // Whether a statement that changes nothing, which failed with this error after so many
    // milliseconds, may be run once more on a new session: the session was already gone (not
    // one that stopped answering), and no transaction was open on it.
    bool mayRunAgain(const QSqlError &error, qint64 elapsedMs) const;
    // Gives up a session the server dropped; the next statement opens a new one.
    void dropLostSession();

    // Where the session goes, as messages name it: "host:port".
    QString address() const;

signals:
    void aboutToClose();

private:
    QString m_name;
    ConnectionSettings m_settings;
    QSqlDatabase m_db;
    QList<QString> m_dropped;  // handles of lost sessions, still read by open queries
    bool m_inTransaction = false;
    bool m_lostInTransaction = false;
};

// The text of a QtSql error as the operator should see it: the server's own message when there is
// one, else the driver's.
QString ErrorText(const QSqlError &error);
