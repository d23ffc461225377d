#pragma once

#include <QObject>
#include <QString>

#include <memory>

class DbConnection;
class ResultSet;

// One SELECT read on a connection's session while the caller goes on: the whole of a long list,
// read behind a first screenful already shown. It is queued on the session like any statement,
// so statements the caller runs meanwhile wait behind it (and it behind those queued before).
//
// The outcome comes through ended(), on the caller's thread, and never while that thread waits
// for a server (Espera::quandoLivre): an awaited call never sees it change what it uses. wait()
// has it at once instead.
class BackgroundRead : public QObject {
    Q_OBJECT

public:
    explicit BackgroundRead(DbConnection &connection, QObject *parent = nullptr);
    ~BackgroundRead() override;
    BackgroundRead(const BackgroundRead &) = delete;
    BackgroundRead &operator=(const BackgroundRead &) = delete;

    // Queues the read; once only. Opens the session first when it is closed (throws like
    // DbConnection::open).
    void start(const QString &statement);
    // Waits until the read is over (as DbConnection::read waits: "Aguarde…", "Cancelar"), then
    // has ended() emitted at once; nothing when it is over already. A cancel throws Cancelled
    // (nothing was changed); the read may still end later.
    void wait();

    bool hasStarted() const { return m_started; }
    bool hasEnded() const { return m_ended; }
    // Once ended: whether the rows came (else error() says why), and the rows, handed over once.
    bool hasRows() const { return m_rows != nullptr; }
    std::shared_ptr<const ResultSet> takeRows() { return std::move(m_rows); }
    const QString &error() const { return m_error; }

signals:
    void ended();

private:
    struct Shared;
    // Takes the session's outcome, once, and emits ended().
    void take();

    DbConnection &m_connection;
    std::shared_ptr<Shared> m_shared;
    bool m_started = false;
    bool m_ended = false;
    std::shared_ptr<const ResultSet> m_rows;
    QString m_error;
};
