/*
 * Runs a TCP listener on a thread of its own: begin() starts run(), which listens, stores the port
 * and releases the semaphore begin() waits on, then counts each accepted connection under the
 * mutex and hands it to serve().
 */
#include "loopback_server.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

void LoopbackServer::begin()
{
    start();
    // Because m_port is written before the release, port() is valid once begin returns.
    m_ready.acquire();
}

void LoopbackServer::end()
{
    quit();
    wait();
}

int LoopbackServer::connections() const
{
    const QMutexLocker lock(&mutex);
    return m_connections;
}

void LoopbackServer::run()
{
    // Created here, so the server and its sockets belong to this thread's event loop.
    QTcpServer server;
    QObject owner;
    server.listen(QHostAddress::LocalHost);
    m_port = server.serverPort();
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server, &owner] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            {
                const QMutexLocker lock(&mutex);
                ++m_connections;
            }
            serve(socket, owner);
        }
    });
    m_ready.release();
    exec();
}
