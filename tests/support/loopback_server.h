#pragma once

#include <QMutex>
#include <QSemaphore>
#include <QThread>

class QTcpSocket;

// What the test peers (LoopbackPeer, MySqlProxy, HttpPeer) stand on: a TCP server on 127.0.0.1
// with an event loop on a thread of its own, so that a test may block in a client call while the
// peer goes on. A subclass answers each connection in serve(), on that thread; its owner calls
// begin() once it is built and end() before it goes.
class LoopbackServer : public QThread {
public:
    // Starts the thread; returns once the server listens on a free port.
    void begin();
    // Ends the event loop, and with it every connection, and joins the thread.
    void end();

    quint16 port() const { return m_port; }
    // Connections accepted so far.
    int connections() const;

    // Guards the count of connections and whatever the subclass records for the test's thread.
    mutable QMutex mutex;

protected:
    // On the server's thread: a connection just accepted. `owner` lives as long as the event loop
    // and goes before the listener: whatever serves a connection may be parented to it.
    virtual void serve(QTcpSocket *socket, QObject &owner) = 0;

private:
    void run() override;

    quint16 m_port = 0;
    QSemaphore m_ready;
    int m_connections = 0;
};
