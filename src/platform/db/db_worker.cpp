#include "platform/db/db_worker.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

QString nextHandleName()
{
    static QAtomicInteger<quint64> counter;
    return u"servico-%1"_s.arg(++counter);
}

// Fixed, so that quoting and statements behave the same on any server the unit runs.
constexpr auto sessionSqlMode =
    "SET SESSION sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'";

SessionReply replyOf(bool ok, const QSqlError &error, const QElapsedTimer &elapsed)
{
    SessionReply reply;
    reply.ok = ok;
    if (!ok)
        reply.error = error;
    reply.elapsedMs = elapsed.elapsed();
    return reply;
}

}  // namespace

OpenReply DbSession::open(const ConnectionSettings &settings)
{
    OpenReply reply;
    if (m_name.isEmpty()) {
        m_name = nextHandleName();
        m_db = QSqlDatabase::addDatabase(u"QMYSQL"_s, m_name);
    }
    if (m_db.isOpen())
        m_db.close();
    if (!m_db.isValid()) {
        reply.ok = false;
        reply.noDriver = true;
        return reply;
    }
    m_db.setHostName(settings.host);
    m_db.setPort(settings.port);
    m_db.setDatabaseName(settings.database);
    m_db.setUserName(settings.user);
    m_db.setPassword(settings.password);
    // CLIENT_FOUND_ROWS: an UPDATE counts the rows its WHERE matched, also those it leaves as they
    // were, so a guarded change that writes the value a row already holds still counts as done.
    QString options = u"CLIENT_FOUND_ROWS;MYSQL_OPT_CONNECT_TIMEOUT=%1"_s.arg(settings.connectTimeoutSeconds);
    if (settings.readTimeoutSeconds > 0)
        options += u";MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1"_s.arg(settings.readTimeoutSeconds);
    m_db.setConnectOptions(options);

    QElapsedTimer elapsed;
    elapsed.start();
    if (!m_db.open()) {
        const QSqlError error = m_db.lastError();
        m_db.close();
        static_cast<SessionReply &>(reply) = replyOf(false, error, elapsed);
        return reply;
    }
    QSqlQuery mode(m_db);
    if (!mode.exec(QString::fromLatin1(sessionSqlMode))) {
        const QSqlError error = mode.lastError();
        mode = QSqlQuery();
        m_db.close();
        static_cast<SessionReply &>(reply) = replyOf(false, error, elapsed);
        return reply;
    }
    static_cast<SessionReply &>(reply) = replyOf(true, {}, elapsed);
    return reply;
}

StatementReply DbSession::exec(const QString &statement, bool rows)
{
    StatementReply reply;
    // Made before the driver stores the rows, which it frees once they are copied.
    auto copy = rows ? std::make_shared<ResultSet>() : nullptr;
    QSqlQuery query(m_db);
    // Read once, front to back, into a result of our own.
    query.setForwardOnly(true);
    // Decimals arrive as the server's own text; asFloat() converts when a number is wanted.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QElapsedTimer elapsed;
    elapsed.start();
    const bool ok = query.exec(statement);
    static_cast<SessionReply &>(reply) = replyOf(ok, query.lastError(), elapsed);
    if (!ok)
        return reply;
    reply.select = query.isSelect();
    reply.rowsAffected = query.numRowsAffected();
    if (reply.select && copy) {
        copy->read(query);
        reply.rows = std::move(copy);
    }
    return reply;
}

BeginReply DbSession::begin(bool askServerId)
{
    BeginReply reply;
    if (askServerId) {
        QSqlQuery id(m_db);
        if (id.exec(u"SELECT CONNECTION_ID()"_s) && id.next())
            reply.serverId = id.value(0).toLongLong();
    }
    QElapsedTimer elapsed;
    elapsed.start();
    const bool ok = m_db.transaction();
    static_cast<SessionReply &>(reply) = replyOf(ok, m_db.lastError(), elapsed);
    return reply;
}

SessionReply DbSession::commit()
{
    QElapsedTimer elapsed;
    elapsed.start();
    const bool ok = m_db.commit();
    return replyOf(ok, m_db.lastError(), elapsed);
}

void DbSession::rollback()
{
    if (m_db.isOpen())
        m_db.rollback();
}

SessionReply DbSession::end(qint64 serverId, int limitMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QSqlQuery query(m_db);
    // 1094: no such session, it has ended already.
    if (!query.exec(u"KILL CONNECTION %1"_s.arg(serverId)) && query.lastError().nativeErrorCode() != u"1094")
        return replyOf(false, query.lastError(), elapsed);
    const QDeadlineTimer limit(limitMs);
    for (;;) {
        if (!query.exec(u"SELECT 1 FROM information_schema.PROCESSLIST WHERE ID = %1"_s.arg(serverId)))
            return replyOf(false, query.lastError(), elapsed);
        if (!query.next())
            return replyOf(true, {}, elapsed);
        if (limit.hasExpired())
            return replyOf(false,
                           QSqlError(QString(), u"A sessão %1 continua ativa no servidor."_s.arg(serverId),
                                     QSqlError::UnknownError),
                           elapsed);
        QThread::msleep(20);
    }
}

void DbSession::close()
{
    m_db.close();
}

void DbSession::remove()
{
    if (m_name.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

DbWorker::DbWorker()
{
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(u"servico-db"_s);
    m_thread->start();
}

DbWorker::~DbWorker()
{
    finish();
    m_thread->wait();
}

void DbWorker::post(std::function<void()> job)
{
    QMutexLocker lock(&m_mutex);
    m_jobs.push_back(std::move(job));
    m_wake.wakeOne();
}

void DbWorker::finish()
{
    QMutexLocker lock(&m_mutex);
    m_finishing = true;
    m_wake.wakeOne();
}

namespace {

// The workers left to end on their own.
struct Abandoned {
    QMutex mutex;
    std::vector<std::unique_ptr<DbWorker>> workers;
};

Abandoned &abandoned()
{
    static Abandoned a;
    return a;
}

// When the program ends: a moment for the workers still running, then they are left behind.
void waitForAbandoned()
{
    Abandoned &a = abandoned();
    QMutexLocker lock(&a.mutex);
    const QDeadlineTimer limit(2000);
    for (auto &worker : a.workers) {
        if (!worker->wait(limit))
            (void)worker.release();
    }
    a.workers.clear();
}

}  // namespace

void DbWorker::abandon(std::unique_ptr<DbWorker> worker)
{
    worker->finish();
    Abandoned &a = abandoned();
    QMutexLocker lock(&a.mutex);
    // Those that have ended go now; their threads are over, so this never waits.
    std::erase_if(a.workers, [](const std::unique_ptr<DbWorker> &w) { return w->finished(); });
    static const bool registered = [] {
        qAddPostRoutine(waitForAbandoned);
        return true;
    }();
    Q_UNUSED(registered);
    a.workers.push_back(std::move(worker));
}

bool DbWorker::wait(QDeadlineTimer limit)
{
    return m_thread->wait(limit);
}

bool DbWorker::finished() const
{
    return m_thread->isFinished();
}

void DbWorker::run()
{
    for (;;) {
        std::function<void()> job;
        {
            QMutexLocker lock(&m_mutex);
            while (m_jobs.empty() && !m_finishing)
                m_wake.wait(&m_mutex);
            if (m_jobs.empty())
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
    m_session.remove();
}
