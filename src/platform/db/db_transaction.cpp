#include "platform/db/db_transaction.h"

#include "platform/db/db_connection.h"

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
    m_open = false;
    m_connection.commit();
}

void DbTransaction::rollback() noexcept
{
    if (!m_open)
        return;
    m_open = false;
    m_connection.rollback();
}
