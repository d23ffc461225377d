/*
 * Ties one transaction to a DbTransaction's lifetime: the constructor begins it on the connection,
 * commit() ends it, and the destructor rolls back whatever was not committed. The commit that
 * takes `recorded` turns a lost COMMIT into a definite answer by reading the data back, but not
 * when the old session might still commit.
 */
#include "platform/db/db_transaction.h"

#include "platform/db/db_connection.h"
#include "platform/errors.h"

using namespace Qt::StringLiterals;

DbTransaction::DbTransaction(DbConnection &connection) : m_connection(connection)
{
    m_connection.beginTransaction();
}

DbTransaction::~DbTransaction()
{
    rollback();
}

void DbTransaction::commit()
{
    // Cleared before committing, so that after any commit attempt, even a failed one, rollback()
    // and the destructor do nothing.
    m_open = false;
    m_connection.commit();
}

void DbTransaction::commit(const std::function<bool()> &recorded)
{
    try {
        commit();
    } catch (const CommitOutcomePending &pending) {
        // The old session may still commit: a read now could tell the wrong story.
        throw CommitOutcomeUnknown(pending.message() + u"\nConfira os dados antes de tentar novamente."_s,
                                   pending.code());
    } catch (const CommitOutcomeUnknown &lost) {
        bool kept = false;
        try {
            kept = recorded();
        } catch (const AppError &e) {
            throw CommitOutcomeUnknown(lost.message() + u"\nNão foi possível verificar se a alteração foi gravada: "_s
                                       + e.message() + u"\nConfira os dados antes de tentar novamente."_s);
        }
        // `recorded` said the data is there: the commit returns as if nothing had gone wrong.
        if (!kept)
            throw ConnectionError(lost.message() + u"\nA alteração não foi gravada. Tente novamente."_s, lost.code());
    }
}

void DbTransaction::rollback() noexcept
{
    if (!m_open)
        return;
    m_open = false;
    m_connection.rollback();
}
