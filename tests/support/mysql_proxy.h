#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

// A TCP proxy between a client and the test MariaDB, for the cases the real server cannot play:
// a connection that is lost, or a server that stops answering, at one chosen statement. Bytes
// pass unchanged both ways; the client's side is cut into MySQL packets so that each statement
// the client sends (COM_QUERY) can be told apart. A client that asks for TLS or compression is
// forwarded untouched and never matched. It runs an event loop on a thread of its own, so a
// test may block in a database call while the proxy goes on.
class MySqlProxy {
public:
    enum class Action {
        // The statement is not forwarded; both sides of its connection are closed at once: the
        // client sees the server gone, the server never runs the statement.
        DropBefore,
        // The statement is forwarded; when the server's reply starts to arrive it is dropped and
        // both sides are closed: the server has done the work, the client never hears of it.
        DropAfter,
        // The statement is not forwarded, and nothing more passes on that connection either
        // way: the client waits for its own read time-out. Closing it closes the server side.
        HoldBefore,
        // The statement is forwarded; its reply and everything after it are swallowed, as with
        // HoldBefore.
        HoldAfter,
        // The statement is held for the delay given to arm(), then forwarded, and everything
        // goes on as before: a slow network, or a window in which another session acts first.
        DelayBefore,
    };

    // Listens on 127.0.0.1 on a free port; each client connection gets a connection of its own
    // to targetHost:targetPort.
    MySqlProxy(const QString &targetHost, quint16 targetPort);
    // Closes every connection and the listener, and joins the thread.
    ~MySqlProxy();
    MySqlProxy(const MySqlProxy &) = delete;
    MySqlProxy &operator=(const MySqlProxy &) = delete;

    quint16 port() const;
    // Arms a one-shot trigger: the first statement (on any connection, from now on) whose text
    // contains `text`, compared case-insensitively, gets `action`; later statements pass.
    // Arming again replaces the trigger and clears fired().
    void arm(const QByteArray &text, Action action, int delayMs = 0);
    // The armed trigger has acted.
    bool fired() const;
    // Client connections accepted so far.
    int connections() const;
    // The text of every statement seen so far, over all connections, in order (the one that
    // fired the trigger included), for diagnostics.
    QList<QByteArray> statements() const;

private:
    class Thread;
    std::unique_ptr<Thread> m_thread;
};
