/*
 * Plays a scripted POP3, FTP or SMTP server on a LoopbackServer thread. serve() greets each new
 * connection and gives it a Session, and readyRead drives readLines, which splits whole lines into
 * verbs, records each verb under the shared mutex and answers it through reply(). A connection
 * stops being read once it reaches the stall command. The public LoopbackPeer only forwards to its
 * Thread and locks the mutex to copy the recorded commands.
 */
#include "loopback_peer.h"

#include "loopback_server.h"

#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <utility>

namespace {

// Where one connection stands in its dialogue.
struct Session {
    // Once set, readLines reads no more lines on this connection, so whatever the client sends
    // afterwards stays unread and unanswered.
    bool stalled = false;
    bool inMessage = false;   // SMTP: between DATA and the lone "."
    int credentialLines = 0;  // SMTP: lines of an AUTH exchange still to come
};

// Sent unprompted as soon as a connection is accepted; the caller adds the CRLF.
QByteArray greeting(LoopbackPeer::Protocol protocol)
{
    switch (protocol) {
    case LoopbackPeer::Protocol::Pop3:
        return "+OK loopback POP3 ready";
    case LoopbackPeer::Protocol::Ftp:
        return "220 loopback FTP ready";
    case LoopbackPeer::Protocol::Smtp:
        return "220 localhost loopback ESMTP ready";
    }
    return {};
}

// The reply to one command; `closes` is set when the peer hangs up after sending it.
QByteArray reply(LoopbackPeer::Protocol protocol, const QByteArray &verb, const QByteArray &line, Session &session,
                 bool &closes)
{
    // Set before the switch, so QUIT hangs up after its reply in every protocol, whatever that
    // reply is.
    closes = verb == "QUIT";
    switch (protocol) {
    case LoopbackPeer::Protocol::Pop3:
        if (verb == "CAPA")
            return "+OK capability list follows\r\nUSER\r\n.";
        if (verb == "PASS")
            return "+OK logged in";
        if (verb == "STAT")
            return "+OK 0 0";
        return closes ? "+OK bye" : "+OK";
    case LoopbackPeer::Protocol::Ftp:
        if (verb == "USER")
            return "331 password required";
        if (verb == "PASS")
            return "230 logged in";
        if (verb == "PWD")
            return "257 \"/\" is the current directory";
        if (verb == "CWD")
            return "250 directory changed";
        // Any request for a data connection is refused, so only the control dialogue can succeed.
        if (verb == "EPSV" || verb == "PASV" || verb == "PORT" || verb == "EPRT")
            return "500 no data connections here";
        return closes ? "221 bye" : "200 OK";
    case LoopbackPeer::Protocol::Smtp:
        if (verb == "EHLO")
            return "250-localhost\r\n250-AUTH PLAIN\r\n250 8BITMIME";
        if (verb == "HELO")
            return "250 localhost";
        if (verb == "AUTH") {
            // "AUTH PLAIN" alone asks for the credentials on a line of their own.
            if (line.simplified().split(' ').size() < 3) {
                session.credentialLines = 1;
                return "334 ";
            }
            return "235 2.7.0 authentication successful";
        }
        if (verb == "DATA") {
            session.inMessage = true;
            return "354 end data with <CR><LF>.<CR><LF>";
        }
        // endOfData never comes from the client as a word: readLines sets it when a message ends.
        if (verb == LoopbackPeer::endOfData)
            return "250 2.0.0 OK: message accepted";
        return closes ? "221 2.0.0 bye" : "250 2.0.0 OK";
    }
    return {};
}

}  // namespace

class LoopbackPeer::Thread : public LoopbackServer {
public:
    Thread(Protocol protocol, QByteArray stallAt) : m_protocol(protocol), m_stallAt(std::move(stallAt)) {}

    QList<QByteArray> commands;

private:
    void serve(QTcpSocket *socket, QObject &) override
    {
        // Shared, so the session lives as long as the readyRead lambda that holds it, which goes
        // with the socket.
        auto session = std::make_shared<Session>();
        // The socket is freed on the server thread once the client or the QUIT handling hangs up.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [this, socket, session] { readLines(socket, *session); });
        socket->write(greeting(m_protocol) + "\r\n");
    }

    void readLines(QTcpSocket *socket, Session &session)
    {
        // Only whole lines are handled; a partial line waits in the socket for the next readyRead.
        while (!session.stalled && socket->canReadLine()) {
            const QByteArray line = socket->readLine();
            const QByteArray text = line.trimmed();
            // The credential line is answered but never recorded, which keeps credentials out of
            // commands().
            if (session.credentialLines > 0) {
                --session.credentialLines;
                socket->write("235 2.7.0 authentication successful\r\n");
                continue;
            }
            QByteArray verb;
            // Message lines are skipped unrecorded; only a line that trims to "." ends the message
            // and is recorded as endOfData.
            if (session.inMessage) {
                if (text != endOfData)
                    continue;
                session.inMessage = false;
                verb = endOfData;
            } else {
                // The first word in upper case: "quit" and "QUIT now" both give "QUIT"; an empty
                // line gives an empty verb.
                verb = text.split(' ').value(0).toUpper();
            }
            {
                const QMutexLocker lock(&mutex);
                commands.append(verb);
            }
            // The stalled command is still recorded before the peer falls silent, so a test can
            // see that it arrived.
            if (verb == m_stallAt) {
                session.stalled = true;
                return;
            }
            bool closes = false;
            socket->write(reply(m_protocol, verb, text, session, closes) + "\r\n");
            if (closes)
                socket->disconnectFromHost();
        }
    }

    const Protocol m_protocol;
    const QByteArray m_stallAt;
};

LoopbackPeer::LoopbackPeer(Protocol protocol, QByteArray stallAt)
    : m_thread(std::make_unique<Thread>(protocol, std::move(stallAt)))
{
    // Blocks until the server listens, so port() is valid as soon as the constructor returns.
    m_thread->begin();
}

LoopbackPeer::~LoopbackPeer()
{
    m_thread->end();
}

quint16 LoopbackPeer::port() const
{
    return m_thread->port();
}

int LoopbackPeer::connections() const
{
    return m_thread->connections();
}

QList<QByteArray> LoopbackPeer::commands() const
{
    // The list is appended to on the server thread, so the copy is taken under the same mutex.
    const QMutexLocker lock(&m_thread->mutex);
    return m_thread->commands;
}

quint16 ClosedLoopbackPort()
{
    // The server is destroyed on return, unbinding the port it was given.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}
