/*
 * Serves canned HTTP answers from a loopback server thread. Thread, a LoopbackServer, gathers each
 * connection's request until the blank line that ends its headers, records the request target and
 * sends the answer a test registered for it, or a 404. Tests on their own thread read and write
 * answers and targets while the server thread does too, so every access holds the server's mutex.
 * The constructor starts the thread with begin and the destructor stops it with end.
 */
#include "http_peer.h"

#include "loopback_server.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpSocket>
#include <memory>

namespace {

// Content-Length counts the body's bytes, e.g. "not here" gives 8; Connection: close matches the
// one-request-per-connection rule.
QByteArray response(const QByteArray &statusLine, const QList<QByteArray> &headers, const QByteArray &body)
{
    QByteArray text = "HTTP/1.1 " + statusLine + "\r\n";
    for (const QByteArray &header : headers)
        text += header + "\r\n";
    text += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return text;
}

}  // namespace

class HttpPeer::Thread : public LoopbackServer {
public:
    explicit Thread(Mode mode) : m_mode(mode) {}

    QHash<QByteArray, QByteArray> answers;
    QList<QByteArray> targets;

private:
    void serve(QTcpSocket *socket, QObject &) override
    {
        // Shared so the buffer outlives each call and collects partial reads across readyRead
        // signals.
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            // One request per connection: the answer closes it.
            if (!request->contains("\r\n\r\n"))
                return;
            // The target is the request line's second word, e.g. "GET /a?id=1 HTTP/1.1" gives
            // "/a?id=1"; with no space, value(1) gives an empty target.
            const QByteArray target = request->left(request->indexOf("\r\n")).split(' ').value(1);
            request->clear();
            QByteArray answer;
            {
                const QMutexLocker lock(&mutex);
                targets.append(target);
                answer = answers.value(target, response("404 Not Found", {"Content-Type: text/plain"}, "not here"));
            }
            // A silent peer has recorded the target but writes nothing and leaves the connection
            // open.
            if (m_mode == Mode::Silent)
                return;
            socket->write(answer);
            socket->disconnectFromHost();
        });
    }

    const Mode m_mode;
};

HttpPeer::HttpPeer(Mode mode) : m_thread(std::make_unique<Thread>(mode))
{
    m_thread->begin();
}

HttpPeer::~HttpPeer()
{
    m_thread->end();
}

quint16 HttpPeer::port() const
{
    return m_thread->port();
}

void HttpPeer::answer(const QByteArray &target, const QByteArray &text)
{
    const QMutexLocker lock(&m_thread->mutex);
    m_thread->answers.insert(target, text);
}

int HttpPeer::connections() const
{
    return m_thread->connections();
}

QList<QByteArray> HttpPeer::targets() const
{
    const QMutexLocker lock(&m_thread->mutex);
    return m_thread->targets;
}

QByteArray HttpPeer::html(const QByteArray &body)
{
    return response("200 OK", {"Content-Type: text/html; charset=utf-8"},
                    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Página</title></head><body>" + body
                        + "</body></html>");
}

QByteArray HttpPeer::redirect(const QByteArray &location)
{
    return response("302 Found", {"Location: " + location, "Content-Type: text/html"}, "<p>moved</p>");
}

QByteArray HttpPeer::attachment(const QByteArray &fileName, const QByteArray &content)
{
    return response("200 OK",
                    {"Content-Type: application/octet-stream",
                     "Content-Disposition: attachment; filename=\"" + fileName + "\""},
                    content);
}
