#include "mysql_proxy.h"

#include "loopback_server.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>

namespace {

using Action = MySqlProxy::Action;

// Sees the text of each statement a client sends, and answers the action when it fires the
// trigger.
struct Trigger {
    Action action;
    int delayMs;
};
using StatementSeen = std::function<std::optional<Trigger>(const QByteArray &)>;

// A MySQL packet: 3-byte little-endian payload length, 1 sequence byte, then the payload.
constexpr qsizetype headerSize = 4;
// A command starts a new exchange with sequence 0; its first payload byte names it.
constexpr char comQuery = 0x03;
// Capabilities of the client's log-in that change the framing of what follows.
constexpr unsigned clientCompress = 0x0020;
constexpr unsigned clientSsl = 0x0800;

void closeSocket(QTcpSocket *socket)
{
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->disconnectFromHost();  // what was already forwarded is still delivered
    else if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
}

// One client connection and the connection to the server made for it. Owns both sockets and
// deletes itself once both are closed.
class Link : public QObject {
public:
    Link(QTcpSocket *client, const QString &host, quint16 port, StatementSeen seen, QObject *parent)
        : QObject(parent), m_client(client), m_server(new QTcpSocket(this)), m_seen(std::move(seen))
    {
        m_client->setParent(this);
        m_client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(m_client, &QTcpSocket::readyRead, this, &Link::fromClient);
        connect(m_server, &QTcpSocket::readyRead, this, &Link::fromServer);
        connect(m_client, &QTcpSocket::stateChanged, this, &Link::sideChanged);
        connect(m_server, &QTcpSocket::stateChanged, this, &Link::sideChanged);
        connect(m_server, &QTcpSocket::connected, this,
                [this] { m_server->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
        m_server->connectToHost(host, port);
        sideChanged();  // the client may be gone already
    }

    ~Link() override
    {
        // Closing from here on is the proxy's doing, not a side's: nothing more to forward.
        m_client->disconnect(this);
        m_server->disconnect(this);
        m_client->abort();
        m_server->abort();
    }

private:
    enum class Mode {
        Framed,         // packets pass and statements are looked at
        Opaque,         // TLS or compression: bytes pass, unread
        AwaitingReply,  // DropAfter: the first byte of the reply closes both sides
        Holding,        // nothing passes either way
        Delaying,       // DelayBefore: the server's bytes pass, the client's wait
        Closed,         // dropped
    };

    void fromClient()
    {
        m_pending += m_client->readAll();
        while (m_mode == Mode::Framed && m_pending.size() >= headerSize) {
            const qsizetype length = qsizetype(uchar(m_pending[0])) | qsizetype(uchar(m_pending[1])) << 8
                                     | qsizetype(uchar(m_pending[2])) << 16;
            if (m_pending.size() < headerSize + length)
                return;  // the rest of the packet is still on its way
            const QByteArray packet = m_pending.left(headerSize + length);
            m_pending.remove(0, headerSize + length);
            pass(packet);
        }
        if (m_mode == Mode::Opaque)
            m_server->write(m_pending);
        if (m_mode != Mode::Framed && m_mode != Mode::Delaying)
            m_pending.clear();
    }

    // Forwards one whole packet from the client, unless it fires the trigger.
    void pass(const QByteArray &packet)
    {
        const char sequence = packet[3];
        const QByteArray payload = packet.sliced(headerSize);
        if (!m_loggedIn) {
            // The first packet answers the server's greeting: the log-in (or the request for
            // TLS that precedes it). Its first two bytes hold the low capability flags.
            m_loggedIn = true;
            const unsigned capabilities =
                payload.size() < 2 ? 0 : unsigned(uchar(payload[0])) | unsigned(uchar(payload[1])) << 8;
            if (capabilities & (clientSsl | clientCompress))
                m_mode = Mode::Opaque;
        } else if (sequence == 0 && payload.startsWith(comQuery)) {
            if (const std::optional<Trigger> trigger = m_seen(payload.sliced(1))) {
                act(*trigger, packet);
                return;
            }
        }
        m_server->write(packet);
    }

    void act(Trigger trigger, const QByteArray &packet)
    {
        switch (trigger.action) {
        case Action::DropBefore:
            m_mode = Mode::Closed;
            closeSocket(m_client);
            closeSocket(m_server);
            return;
        case Action::DropAfter:
            m_server->write(packet);
            m_mode = Mode::AwaitingReply;
            return;
        case Action::HoldBefore:
            m_mode = Mode::Holding;
            return;
        case Action::HoldAfter:
            m_server->write(packet);
            m_mode = Mode::Holding;
            return;
        case Action::DelayBefore:
            m_mode = Mode::Delaying;
            QTimer::singleShot(trigger.delayMs, this, [this, packet] {
                if (m_mode != Mode::Delaying)
                    return;
                m_server->write(packet);
                m_mode = Mode::Framed;
                fromClient();
            });
            return;
        }
    }

    void fromServer()
    {
        const QByteArray data = m_server->readAll();
        switch (m_mode) {
        case Mode::Framed:
        case Mode::Opaque:
        case Mode::Delaying:
            m_client->write(data);
            return;
        case Mode::AwaitingReply:
            if (data.isEmpty())
                return;
            m_mode = Mode::Closed;
            closeSocket(m_client);
            closeSocket(m_server);
            return;
        case Mode::Holding:
        case Mode::Closed:
            return;
        }
    }

    // Each side closing closes the other, once what it sent last has been passed on.
    void sideChanged()
    {
        const bool clientGone = m_client->state() == QAbstractSocket::UnconnectedState;
        const bool serverGone = m_server->state() == QAbstractSocket::UnconnectedState;
        if (clientGone && serverGone) {
            deleteLater();
        } else if (clientGone) {
            if (m_client->bytesAvailable() > 0)
                fromClient();
            closeSocket(m_server);
        } else if (serverGone) {
            if (m_server->bytesAvailable() > 0)
                fromServer();
            closeSocket(m_client);
        }
    }

    QTcpSocket *const m_client;
    QTcpSocket *const m_server;
    const StatementSeen m_seen;
    QByteArray m_pending;  // client bytes short of a whole packet
    bool m_loggedIn = false;
    Mode m_mode = Mode::Framed;
};

}  // namespace

class MySqlProxy::Thread : public LoopbackServer {
public:
    Thread(QString targetHost, quint16 targetPort) : m_targetHost(std::move(targetHost)), m_targetPort(targetPort) {}

    QList<QByteArray> statements;
    QByteArray trigger;  // lower case
    Action action = Action::DropBefore;
    int delayMs = 0;
    bool armed = false;
    bool fired = false;

protected:
    void serve(QTcpSocket *socket, QObject &owner) override
    {
        new Link(
            socket, m_targetHost, m_targetPort, [this](const QByteArray &text) { return seen(text); }, &owner);
    }

private:
    std::optional<Trigger> seen(const QByteArray &text)
    {
        const QMutexLocker lock(&mutex);
        statements.append(text);
        if (!armed || !text.toLower().contains(trigger))
            return std::nullopt;
        armed = false;
        fired = true;
        return Trigger{action, delayMs};
    }

    const QString m_targetHost;
    const quint16 m_targetPort;
};

MySqlProxy::MySqlProxy(const QString &targetHost, quint16 targetPort)
    : m_thread(std::make_unique<Thread>(targetHost, targetPort))
{
    m_thread->begin();
}

MySqlProxy::~MySqlProxy()
{
    m_thread->end();
}

quint16 MySqlProxy::port() const
{
    return m_thread->port();
}

void MySqlProxy::arm(const QByteArray &text, Action action, int delayMs)
{
    const QMutexLocker lock(&m_thread->mutex);
    m_thread->trigger = text.toLower();
    m_thread->action = action;
    m_thread->delayMs = delayMs;
    m_thread->armed = true;
    m_thread->fired = false;
}

bool MySqlProxy::fired() const
{
    const QMutexLocker lock(&m_thread->mutex);
    return m_thread->fired;
}

int MySqlProxy::connections() const
{
    return m_thread->connections();
}

QList<QByteArray> MySqlProxy::statements() const
{
    const QMutexLocker lock(&m_thread->mutex);
    return m_thread->statements;
}
