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

// A failure reported by the database server or the client library.
class DbError : public AppError {
public:
    using AppError::AppError;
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
