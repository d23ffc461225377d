#include "platform/db/background_read.h"

#include "platform/db/db_connection.h"
#include "platform/db/db_worker.h"
#include "platform/db/result_set.h"
#include "platform/espera.h"
#include "platform/log.h"

#include <QMutex>

using namespace Qt::StringLiterals;

// What the session's thread hands over. It may finish after the BackgroundRead has gone: it then
// finds no owner to tell.
struct BackgroundRead::Shared {
    QMutex mutex;
    BackgroundRead *owner = nullptr;  // cleared by the owner's destructor
    bool done = false;
    std::shared_ptr<const ResultSet> rows;
    QString error;
};

BackgroundRead::BackgroundRead(DbConnection &connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
}

BackgroundRead::~BackgroundRead()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->owner = nullptr;
}

void BackgroundRead::start(const QString &statement)
{
    m_connection.post([shared = m_shared, statement](DbSession &session) {
        const StatementReply reply = session.exec(statement, true);
        QMutexLocker lock(&shared->mutex);
        if (!reply.ok)
            shared->error = ErrorText(reply.error);
        else if (!reply.select)
            shared->error = u"A instrução não devolveu um conjunto de linhas."_s;
        else
            shared->rows = reply.rows;
        shared->done = true;
        // Posted while the owner cannot go (it clears itself under this lock); the event goes
        // with it if it goes before the event is handled.
        if (BackgroundRead *owner = shared->owner)
            QMetaObject::invokeMethod(
                owner, [owner] { Espera::quandoLivre(owner, [owner] { owner->take(); }); }, Qt::QueuedConnection);
    });
    m_started = true;
}

void BackgroundRead::wait()
{
    if (m_ended)
        return;
    m_connection.sync();
    take();
}

void BackgroundRead::take()
{
    if (m_ended)
        return;
    {
        QMutexLocker lock(&m_shared->mutex);
        if (!m_shared->done)
            return;
        m_rows = std::move(m_shared->rows);
        m_error = std::move(m_shared->error);
    }
    m_ended = true;
    qCDebug(logDb).noquote() << "background read ended:" << (m_rows ? u"%1 rows"_s.arg(m_rows->rowCount()) : m_error);
    emit ended();
}
