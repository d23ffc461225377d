#pragma once

#include "platform/db/connection_settings.h"
#include "platform/espera.h"

#include <QObject>
#include <QSqlError>

#include <functional>
#include <memory>

class DbSession;
class DbWorker;
class ResultSet;
class WaitIndicator;

// One MySQL/MariaDB session. It keeps its settings, so a statement run while it is closed opens it
// again. Right after opening it fixes the session's sql_mode (strict; no ANSI_QUOTES, no
// NO_BACKSLASH_ESCAPES), which the quoting of text values relies on.
//
// The session lives on a worker thread of the connection's own (made on first use): every call
// that talks to the server runs there, while the caller waits without blocking its event loop
// (platform/espera.h). The calls stay synchronous for the caller. After a moment the wait shows
// the "Aguarde…" window naming the server; "Cancelar" abandons the session (the worker rolls back
// and closes it once the server answers, or the read time-out ends it) and the next statement
// opens a new one on a new worker. A cancelled read says nothing was changed, a cancelled
// statement inside a transaction that nothing of the transaction was recorded; a cancelled
// COMMIT ends the old session on the server (KILL, on a second short-lived session) and throws
// CommitOutcomeUnknown, for the caller to read back what happened.
//
// A session the server dropped (errors 2006 and 2013: gone away, or no answer within the read
// time-out) is given up at once, so that the next statement opens a new one. A statement that
// changes nothing (a read, the start of a transaction) and failed at once on a session the server
// had already closed is run again on a new session, once (mayRunAgain); a write never is. Inside
// a transaction nothing reopens: every statement fails until the transaction is rolled back. A
// session lost during COMMIT throws CommitOutcomeUnknown: the caller reads back what happened.
// What queries have read stays readable whatever becomes of the session.
//
// Sessions count the rows an UPDATE matched (CLIENT_FOUND_ROWS), not only those it altered.
class DbConnection : public QObject {
    Q_OBJECT

public:
    // The indicator shows the waits; without one they show nothing and cannot be cancelled.
    explicit DbConnection(WaitIndicator *indicator = nullptr, QObject *parent = nullptr);
    ~DbConnection() override;

    void configure(const ConnectionSettings &settings);

    // Opens the session (closing any open one first). Throws ConnectionError: "Não foi possível
    // conectar ao banco de dados em HOST:PORTA." and the server's or the client library's text.
    void open();
    // Opens when not open; throws like open(), or ConnectionError inside a lost transaction.
    void ensureOpen();
    // Closes the session; the queries bound to it close first.
    void close();
    bool isOpen() const { return m_open; }

    // A transaction on this session. Nested calls are not supported: one at a time.
    void beginTransaction();
    void commit();
    void rollback() noexcept;

    // Runs a SELECT and returns its rows; runs it once more on a new session when the server had
    // dropped the old one (mayRunAgain). Throws DbError with the server's text (ConnectionError
    // when the session could not be opened or was lost), DbError when the statement returns no
    // rows at all (it is not a SELECT).
    std::shared_ptr<const ResultSet> read(const QString &statement);
    // Runs one statement that changes data, sent as it is; returns the rows it changed (matched,
    // for an UPDATE). Throws DbError with the server's text, ConnectionError for a lost session.
    int write(const QString &statement);

    // Queues a job on the session without waiting for it (opening the session first when it is
    // closed; throws like open()): BackgroundRead's. The job gets the session on its thread; it
    // holds copies of what it uses. What runs on the session afterwards waits behind it.
    void post(std::function<void(DbSession &)> job);
    // Waits until every job queued on the session has run, as a read waits (the "Aguarde…"
    // window; "Cancelar" abandons the session and throws what a cancelled read throws).
    void sync();

    // Where the session goes, as messages name it: "host:port".
    QString address() const;

signals:
    void aboutToClose();

private:
    // What was under way when the operator cancelled.
    enum class Etapa { Abertura, Leitura, Escrita, Inicio, Transacao, Confirmacao };

    template <typename T>
    T naSessao(std::function<T(DbSession &)> job, Etapa etapa);
    DbWorker &worker();
    Etapa etapaDeInstrucao(bool leitura) const;

    // Turns a failed statement's error into the exception to throw: ConnectionError (the
    // session is given up) when the server dropped the session, DbError otherwise.
    [[noreturn]] void fail(const QSqlError &error);
    // Whether a statement that changes nothing, which failed with this error after so many
    // milliseconds, may be run once more on a new session: the session was already gone (not
    // one that stopped answering), and no transaction was open on it.
    bool mayRunAgain(const QSqlError &error, qint64 elapsedMs) const;
    // Gives up a session the server dropped; the next statement opens a new one.
    void dropLostSession();
    // Leaves the session to its worker (which rolls back and closes it when the server lets it)
    // and gives the connection a new worker; then throws what the cancel of `etapa` means.
    [[noreturn]] void cancelada(Etapa etapa);
    void abandona();
    // Ends a session of this account on the server and waits until it is gone.
    void encerraSessao(qint64 serverId);

    ConnectionSettings m_settings;
    Espera m_espera;
    std::unique_ptr<DbWorker> m_worker;
    bool m_open = false;
    bool m_lostSessions = false;  // a session was given up since the last close()
    bool m_inTransaction = false;
    bool m_lostInTransaction = false;
    qint64 m_serverId = 0;  // CONNECTION_ID() of the open session, once read
};

// The text of a QtSql error as the operator should see it: the server's own message when there is
// one, else the driver's.
QString ErrorText(const QSqlError &error);
