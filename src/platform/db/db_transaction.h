#pragma once

#include <functional>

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

    // Throws DbError (the transaction is then rolled back) when the server refuses the commit,
    // CommitOutcomeUnknown when the session was lost while committing.
    void commit();
    // Commits; when the session is lost while committing, asks `recorded` (which reads the data
    // back on a new session) whether the server kept the transaction. Kept: returns as after any
    // commit. Not kept: throws ConnectionError saying nothing was recorded. The read fails too,
    // or a cancelled COMMIT's session could not be ended on the server (so that it may commit
    // yet): throws CommitOutcomeUnknown saying the outcome could not be told.
    void commit(const std::function<bool()> &recorded);
    void rollback() noexcept;

private:
    DbConnection &m_connection;
    bool m_open = true;
};
