#pragma once

#include <QByteArray>
#include <QList>
#include <memory>

// A scripted mail or file server on loopback, for the cases the real peers of the test stack
// cannot play: it speaks just enough POP3, FTP or SMTP to let a client log in (any user and
// password) and hand over a message, and it can withhold its reply to one chosen command while
// keeping the connection open, as a server that hangs would. It runs an event loop on a thread
// of its own, so a test may block in a client call while the peer goes on listening.
class LoopbackPeer {
public:
    enum class Protocol { Pop3, Ftp, Smtp };

    // The command whose reply the peer withholds to mark the end of an SMTP message.
    static constexpr char endOfData[] = ".";

    // Listens on 127.0.0.1 on a free port. `stallAt` is the command (upper case, "QUIT", "PASS",
    // "NOOP", "EHLO", ... or endOfData) that gets no reply: from then on that connection hears
    // nothing more. Empty: every command is answered.
    explicit LoopbackPeer(Protocol protocol, QByteArray stallAt = {});
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer &) = delete;
    LoopbackPeer &operator=(const LoopbackPeer &) = delete;

    quint16 port() const;
    // Connections accepted so far.
    int connections() const;
    // The commands received so far, over all connections, in order: the command word only, in
    // upper case (credentials and message lines are not kept); endOfData for the end of a message.
    QList<QByteArray> commands() const;

private:
    class Thread;
    std::unique_ptr<Thread> m_thread;
};

// A port on 127.0.0.1 that nothing listens on (it was free a moment ago), for a server that
// cannot be reached.
quint16 ClosedLoopbackPort();
