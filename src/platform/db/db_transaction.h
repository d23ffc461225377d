#pragma once

class DbConnection;

// A transaction on a connection that rolls back unless committed: begin in the constructor,
// commit() when every step went through; leaving the scope any other way (an exception, an early
// return) rolls it back.
class DbTransaction {
public:
    explicit DbTransaction(DbConnection &connection);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    // Throws DbError (the transaction is then rolled back) when the server refuses the commit.
    void commit();
    void rollback() noexcept;

private:
    DbConnection &m_connection;
    bool m_open = true;
};
