#pragma once

#include <QString>

class DbConnection;

// Runs a script of statements that change data, one after the other, split at each ";" that
// stands outside quoted text. Stops at the first statement the server refuses and throws DbError
// with the server's text (ConnectionError for a lost session); the statements before it stay done.
class ScriptRunner {
public:
    explicit ScriptRunner(DbConnection &connection) : m_connection(connection) {}

    // Returns the number of rows the statements changed, all together.
    int run(const QString &script);

private:
    DbConnection &m_connection;
};
