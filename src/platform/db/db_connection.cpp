/*
 * Runs each statement on the worker's database session while the caller waits behind a cancellable
 * "Aguardando…" indicator, and turns failures into the program's error types. open, read, write,
 * sync and the transaction calls go through naSessao, which posts the job to the worker and names
 * the stage a cancel would interrupt. The flags here follow the session: a session the server
 * dropped is given up and the next statement opens a new one, except inside a transaction, where
 * every statement is refused until rollback or close. A cancel abandons the worker; a cancelled
 * commit also ends the old session on the server through a second connection.
 */
#include "platform/db/db_connection.h"

#include "platform/db/db_worker.h"
#include "platform/db/result_set.h"
#include "platform/errors.h"
#include "platform/log.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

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
    // A code that is not a number, an empty one for example, becomes 0.
    return ok ? code : 0;
}

}  // namespace

QString ErrorText(const QSqlError &error)
{
    // The server's text first, then the driver's, then QSqlError::text(); each is trimmed, so
    // blank text counts as missing.
    const QString server = error.databaseText().trimmed();
    if (!server.isEmpty())
        return server;
    const QString driver = error.driverText().trimmed();
    return driver.isEmpty() ? error.text().trimmed() : driver;
}

DbConnection::DbConnection(WaitIndicator *indicator, QObject *parent) : QObject(parent), m_espera(indicator) {}

DbConnection::~DbConnection()
{
    // close comes first because it queues the session's closing on the worker, which must still
    // exist then.
    close();
    m_worker.reset();
}

void DbConnection::configure(const ConnectionSettings &settings)
{
    // Only the next open logs in with these; address() reports them at once.
    m_settings = settings;
}

QString DbConnection::address() const
{
    return u"%1:%2"_s.arg(m_settings.host).arg(m_settings.port);
}

DbWorker &DbConnection::worker()
{
    // Made on first use, and again after abandona has handed the previous worker away.
    if (!m_worker)
        m_worker = std::make_unique<DbWorker>();
    return *m_worker;
}

template <typename T>
T DbConnection::naSessao(std::function<T(DbSession &)> job, Etapa etapa)
{
    // The job and the posting lambda hold this worker rather than reading m_worker, which abandona
    // empties during a cancel.
    DbWorker *worker = &this->worker();
    // On a cancel, cancelada runs with the stage given here, so its message says what was
    // interrupted.
    return m_espera.executa<T>([worker](std::function<void()> j) { worker->post(std::move(j)); },
                               u"Aguardando o servidor de banco de dados %1…"_s.arg(address()),
                               std::function<T()>([worker, job = std::move(job)] { return job(worker->session()); }),
                               [this, etapa] { cancelada(etapa); });
}

DbConnection::Etapa DbConnection::etapaDeInstrucao(bool leitura) const
{
    // Inside a transaction every statement, read or write, counts as Transacao, so a cancel says
    // the transaction was undone.
    if (m_inTransaction)
        return Etapa::Transacao;
    return leitura ? Etapa::Leitura : Etapa::Escrita;
}

void DbConnection::open()
{
    // Reopening an open session starts afresh.
    if (m_open)
        close();
    // Captured by value, so the job on the worker's thread reads no member of this object.
    const ConnectionSettings settings = m_settings;
    const auto reply = naSessao<OpenReply>([settings](DbSession &s) { return s.open(settings); }, Etapa::Abertura);
    // Checked before ok, so a missing QMYSQL plugin gets its own message instead of the driver's
    // error.
    if (reply.noDriver)
        throw ConnectionError(u"O driver MySQL do Qt (QMYSQL) não está instalado."_s);
    if (!reply.ok)
        throw ConnectionError(
            u"Não foi possível conectar ao banco de dados em %1.\n%2"_s.arg(address(), ErrorText(reply.error)));
    // Set only after a successful reply; a throw leaves it false and the next ensureOpen tries
    // again.
    m_open = true;
    qCDebug(logDb).noquote() << "session opened on" << address() << "as" << m_settings.user << "database"
                             << m_settings.database;
}

void DbConnection::ensureOpen()
{
    // After the session dropped mid-transaction, a new session would not hold the transaction's
    // earlier statements, so everything is refused until rollback or close clears the flag.
    if (m_lostInTransaction)
        throw ConnectionError(
            u"A conexão com o banco de dados em %1 foi perdida durante a transação; nada dela foi gravado."_s.arg(
                address()));
    if (!isOpen())
        open();
}

void DbConnection::close()
{
    // Also emitted when only dropped or abandoned sessions remain, so listeners hear of those too.
    if (m_open || m_lostSessions)
        emit aboutToClose();
    // The close is queued behind whatever the worker still has to run.
    if (m_open && m_worker) {
        DbWorker *worker = m_worker.get();
        worker->post([worker] { worker->session().close(); });
    }
    m_open = false;
    m_lostSessions = false;
    m_inTransaction = false;
    m_lostInTransaction = false;
    // Cleared so the next transaction asks the server for the new session's id.
    m_serverId = 0;
}

void DbConnection::beginTransaction()
{
    ensureOpen();
    const auto begin = [this] {
        // The server's id of the session is asked only with the first BEGIN of each session and
        // kept for ending that session if a commit is cancelled.
        const bool askId = m_serverId == 0;
        const auto reply = naSessao<BeginReply>([askId](DbSession &s) { return s.begin(askId); }, Etapa::Inicio);
        if (askId)
            m_serverId = reply.serverId;
        return reply;
    };
    BeginReply reply = begin();
    if (!reply.ok) {
        // Beginning changes nothing, so a session the server dropped while idle is simply
        // opened again, once.
        if (!mayRunAgain(reply.error, reply.elapsedMs))
            fail(reply.error);
        // dropLostSession clears m_open and m_serverId, so open starts a new session without
        // closing one and the second BEGIN asks for the new id.
        dropLostSession();
        open();
        reply = begin();
        if (!reply.ok)
            fail(reply.error);
    }
    // Set only after BEGIN succeeded; from here until commit or rollback each statement counts as
    // Transacao.
    m_inTransaction = true;
    qCDebug(logDb) << "transaction begun";
}

void DbConnection::commit()
{
    // With no transaction begun, commit returns without reaching the server.
    if (!m_inTransaction)
        return;
    const auto reply = naSessao<SessionReply>([](DbSession &s) { return s.commit(); }, Etapa::Confirmacao);
    if (!reply.ok) {
        const QSqlError &error = reply.error;
        if (sessionLost(error)) {
            // The server may have recorded it before the reply was lost.
            dropLostSession();
            // Both flags are cleared, so the connection can be used again; the caller learns only
            // that the outcome is unknown.
            m_inTransaction = false;
            m_lostInTransaction = false;
            throw CommitOutcomeUnknown(u"A conexão com o banco de dados em %1 foi perdida durante a confirmação da "
                                       "gravação.\n%2"_s.arg(address(), ErrorText(error)),
                                       errorCode(error));
        }
        // Any other commit error: the rollback is queued before the error is thrown, so the next
        // statement runs outside the transaction.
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
    // With readTimeoutSeconds 20, timeoutMs is 20000: a lost session reported after 3000 ms may
    // run again, one after 15000 ms may not; 0 means no time-out, so it always may.
    const qint64 timeoutMs = qint64(m_settings.readTimeoutSeconds) * 1000;
    return timeoutMs <= 0 || elapsedMs < timeoutMs / 2;
}

void DbConnection::rollback() noexcept
{
    // Queued on the worker: whatever comes next on this connection runs after it.
    if (m_inTransaction && m_open && m_worker) {
        DbWorker *worker = m_worker.get();
        worker->post([worker] { worker->session().rollback(); });
        qCDebug(logDb) << "transaction rolled back";
    }
    // Cleared even when nothing was queued (session lost, never opened), which lifts ensureOpen's
    // refusal.
    m_inTransaction = false;
    m_lostInTransaction = false;
}

void DbConnection::post(std::function<void(DbSession &)> job)
{
    // Only this open may wait; the job itself is queued without waiting or a cancel, and its
    // failures are its own to handle.
    ensureOpen();
    DbWorker *worker = &this->worker();
    worker->post([worker, job = std::move(job)] { job(worker->session()); });
}

void DbConnection::sync()
{
    // An empty job waited for: it returns once everything posted before has run, and a cancel is
    // reported for the stage the connection is in.
    naSessao<bool>([](DbSession &) { return true; }, etapaDeInstrucao(true));
}

std::shared_ptr<const ResultSet> DbConnection::read(const QString &statement)
{
    // At most two attempts: a second failure, or a first that mayRunAgain rejects, throws through
    // fail.
    for (int attempt = 1;; ++attempt) {
        ensureOpen();
        const auto reply = naSessao<StatementReply>([statement](DbSession &s) { return s.exec(statement, true); },
                                                    etapaDeInstrucao(true));
        if (reply.ok) {
            qCDebug(logDb).noquote() << "read" << reply.elapsedMs << "ms," << (reply.rows ? reply.rows->rowCount() : -1)
                                     << "rows:" << statement;
            // A statement that returns no rows, an UPDATE for example, is refused here even though
            // the server ran it.
            if (!reply.select)
                throw DbError(u"A instrução não devolveu um conjunto de linhas."_s);
            return reply.rows;
        }
        // A read changes nothing: on a session the server had closed meanwhile (an idle night),
        // it runs again on a new one, without troubling the operator.
        qCDebug(logDb).noquote() << "read failed after" << reply.elapsedMs << "ms:" << statement << "--"
                                 << reply.error.nativeErrorCode() << ErrorText(reply.error);
        if (attempt > 1 || !mayRunAgain(reply.error, reply.elapsedMs))
            fail(reply.error);
        // The session is given up; the next pass's ensureOpen opens a new one.
        dropLostSession();
    }
}

int DbConnection::write(const QString &statement)
{
    // A write is not run again after a lost session, unlike a read.
    ensureOpen();
    const auto reply = naSessao<StatementReply>([statement](DbSession &s) { return s.exec(statement, false); },
                                                etapaDeInstrucao(false));
    if (!reply.ok) {
        qCDebug(logDb).noquote() << "write failed after" << reply.elapsedMs << "ms:" << statement << "--"
                                 << reply.error.nativeErrorCode() << ErrorText(reply.error);
        fail(reply.error);
    }
    qCDebug(logDb).noquote() << "write" << reply.elapsedMs << "ms," << reply.rowsAffected << "rows:" << statement;
    // A negative count is reported as 0.
    return std::max(0, reply.rowsAffected);
}

void DbConnection::dropLostSession()
{
    qCDebug(logDb).noquote() << "session on" << address() << "given up: the server dropped it";
    // What the queries read stays theirs; the next statement opens a new session.
    if (m_worker) {
        DbWorker *worker = m_worker.get();
        worker->post([worker] { worker->session().close(); });
    }
    m_open = false;
    // Makes the next close emit aboutToClose although m_open is false.
    m_lostSessions = true;
    m_serverId = 0;
    // Only inside a transaction does the loss block later statements.
    if (m_inTransaction)
        m_lostInTransaction = true;
}

void DbConnection::fail(const QSqlError &error)
{
    // Any other error leaves the session open and throws DbError with the server's code.
    if (!sessionLost(error))
        throw DbError(ErrorText(error), errorCode(error));
    dropLostSession();
    throw ConnectionError(
        u"A conexão com o banco de dados em %1 foi perdida. Tente novamente.\n%2"_s.arg(address(), ErrorText(error)),
        errorCode(error));
}

void DbConnection::abandona()
{
    // No worker: no session and nothing to abandon.
    if (!m_worker)
        return;
    qCDebug(logDb).noquote() << "session on" << address() << "abandoned: the operator cancelled the wait";
    DbWorker *worker = m_worker.get();
    const bool transacao = m_inTransaction;
    // The rollback is queued only when a transaction was open, ahead of the close.
    worker->post([worker, transacao] {
        if (transacao)
            worker->session().rollback();
        worker->session().close();
    });
    // The worker is handed away so this connection stops waiting for it; the next statement makes
    // a new worker and session.
    DbWorker::abandon(std::move(m_worker));
    m_open = false;
    m_lostSessions = true;
    if (m_inTransaction)
        m_lostInTransaction = true;
}

void DbConnection::cancelada(Etapa etapa)
{
    // Kept to end the old session on the server; cleared so the next session asks for its own id.
    const qint64 serverId = m_serverId;
    m_serverId = 0;
    abandona();
    const QString servidor = address();
    // Every stage but Confirmacao throws Cancelled, saying whether anything may have been written;
    // Confirmacao goes on below.
    switch (etapa) {
    case Etapa::Abertura:
        throw Cancelled(u"Operação cancelada: a conexão com o banco de dados em %1 não foi concluída."_s.arg(servidor));
    case Etapa::Leitura:
        throw Cancelled(
            u"Operação cancelada: a consulta ao banco de dados em %1 foi interrompida. Nada foi alterado."_s.arg(
                servidor));
    case Etapa::Escrita:
        throw Cancelled(u"Operação cancelada antes de o banco de dados em %1 responder; a instrução pode ter sido "
                        "executada."_s.arg(servidor));
    case Etapa::Inicio:
        throw Cancelled(u"Operação cancelada: a transação no banco de dados em %1 não foi iniciada. Nada foi "
                        "gravado."_s.arg(servidor));
    case Etapa::Transacao:
        throw Cancelled(u"Operação cancelada: a transação no banco de dados em %1 foi desfeita. Nada dela foi "
                        "gravado."_s.arg(servidor));
    case Etapa::Confirmacao:
        break;
    }
    // The COMMIT may reach the server yet: only once the old session is gone can the data tell
    // whether it was recorded.
    m_inTransaction = false;
    m_lostInTransaction = false;
    const QString texto =
        u"A confirmação da gravação no banco de dados em %1 foi cancelada antes de o servidor responder."_s.arg(
            servidor);
    // Whether the old session could be ended decides the exception: ended, the outcome is unknown
    // but no longer pending; not ended, it is pending, with the reason appended.
    try {
        encerraSessao(serverId);
    } catch (const AppError &e) {
        throw CommitOutcomePending(texto + u"\nA sessão não pôde ser encerrada no servidor: "_s + e.message());
    }
    throw CommitOutcomeUnknown(texto);
}

void DbConnection::encerraSessao(qint64 serverId)
{
    // 0 means the id was never asked for this session, so it cannot be ended.
    if (serverId <= 0)
        throw AppError(u"o número da sessão no servidor não é conhecido."_s);
    // A second, temporary connection with the same settings and indicator, since this one's worker
    // was abandoned; its destructor closes it on leaving.
    DbConnection outra(m_espera.indicator());
    outra.configure(m_settings);
    outra.ensureOpen();
    // At least 5 s: readTimeoutSeconds 20 gives 20000 ms, 0 or 3 gives 5000 ms.
    const int limitMs = 1000 * std::max(5, m_settings.readTimeoutSeconds);
    const auto reply =
        outra.naSessao<SessionReply>([serverId, limitMs](DbSession &s) { return s.end(serverId, limitMs); },
                                     Etapa::Leitura);
    // fail throws, so the log line below is reached only when the server ended the session.
    if (!reply.ok)
        outra.fail(reply.error);
    qCDebug(logDb).noquote() << "session" << serverId << "on" << address() << "ended on the server";
}
