#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// An error that carries its text to the operator: the server's or the peer's own message, or one of
// ours in Portuguese. Every failure that crosses a layer is one of these.
class AppError : public std::exception {
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A failure reported by the database server or the client library, with its error number (0 when
// it has none: one of our own texts).
class DbError : public AppError {
public:
    explicit DbError(QString message, int code = 0) : AppError(std::move(message)), m_code(code) {}
    int code() const noexcept { return m_code; }

    // The server gave up this transaction for another one's sake: a deadlock (1213; also a
    // cluster node's certification failure at commit) or a lock wait time-out (1205). The
    // transaction has been rolled back whole.
    bool conflict() const noexcept { return m_code == 1213 || m_code == 1205; }

private:
    int m_code = 0;
};

// A failure reported by a mail or file server (log-in checks, SMTP).
class NetworkError : public AppError {
public:
    using AppError::AppError;
};

// The session with the database server could not be opened, or was lost while a statement ran
// (the server went away, or did not answer within the read time-out). The statement helpers pass
// it on instead of showing it, so that one operator action reports it once; the next statement
// opens a new session.
class ConnectionError : public DbError {
public:
    using DbError::DbError;
};

// The session was lost while the server was committing: the transaction may or may not have been
// recorded. Whoever committed finds out by reading the data back on a new session.
class CommitOutcomeUnknown : public ConnectionError {
public:
    using ConnectionError::ConnectionError;
};

// A COMMIT the operator cancelled, whose session could not be ended on the server: the server may
// still record it later, so reading the data back now could tell the wrong story.
class CommitOutcomePending : public CommitOutcomeUnknown {
public:
    using CommitOutcomeUnknown::CommitOutcomeUnknown;
};

// The operator pressed "Cancelar" while the program waited for a server (platform/espera.h). Its
// text says what became of the operation: nothing was changed, a transaction was undone, or a
// statement may have run.
class Cancelled : public AppError {
public:
    using AppError::AppError;
};
