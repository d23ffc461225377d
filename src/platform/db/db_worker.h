#pragma once

#include "platform/db/connection_settings.h"
#include "platform/db/result_set.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>

class QThread;

// What a call on the server came to, handed back from the worker thread.
struct SessionReply {
    bool ok = true;
    QSqlError error;
    qint64 elapsedMs = 0;
};

struct OpenReply : SessionReply {
    bool noDriver = false;  // the QMYSQL plugin is not installed
};

struct BeginReply : SessionReply {
    qint64 serverId = 0;  // CONNECTION_ID(), when it was asked for and could be read
};

struct StatementReply : SessionReply {
    bool select = false;
    int rowsAffected = 0;
    std::shared_ptr<const ResultSet> rows;  // a SELECT's rows, when they were asked for
};

// The server's side of a connection, as the worker thread sees it: one QtSql handle, created,
// used and removed on that thread only. Each call is one exchange with the server; deciding what
// a failure means is left to DbConnection, on the caller's thread.
class DbSession {
public:
    // Opens a session (closing any open one first) and fixes its sql_mode. On failure the
    // handle is closed again.
    OpenReply open(const ConnectionSettings &settings);
    // Runs one statement; a SELECT's rows are copied out when `rows` is set.
    StatementReply exec(const QString &statement, bool rows);
    // Begins a transaction; first reads the server's number for the session (CONNECTION_ID())
    // when asked to.
    BeginReply begin(bool askServerId);
    SessionReply commit();
    void rollback();
    // Ends another session of the same account on the server (KILL CONNECTION) and waits, up to
    // `limitMs`, until the server no longer lists it: whatever it was doing is over by then.
    SessionReply end(qint64 serverId, int limitMs);
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    // Closes and removes the handle; the last thing the worker does.
    void remove();

private:
    QString m_name;
    QSqlDatabase m_db;
};

// The thread a connection talks to its server on. Jobs run one after the other, in the order
// given; the session lives on this thread. A worker left behind by a cancel runs what is queued
// (a rollback, the close) and ends.
class DbWorker {
public:
    DbWorker();
    // Lets the queued jobs run, then ends the thread and waits for it.
    ~DbWorker();
    DbWorker(const DbWorker &) = delete;
    DbWorker &operator=(const DbWorker &) = delete;

    void post(std::function<void()> job);
    // No jobs after those queued: the thread ends once they have run.
    void finish();
    bool finished() const;

    // Lets a worker go on alone (a cancelled wait left it with a job the server does not
    // answer): it runs what is queued and ends, and is deleted after; nobody waits for it. When
    // the program ends, the workers still running get a moment more, then are left behind.
    static void abandon(std::unique_ptr<DbWorker> worker);
    // Waits for the thread to end, up to the limit; true when it has.
    bool wait(QDeadlineTimer limit);

    // For jobs, on the worker thread.
    DbSession &session() { return m_session; }

private:
    void run();

    QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_finishing = false;
    DbSession m_session;
    std::unique_ptr<QThread> m_thread;
};
