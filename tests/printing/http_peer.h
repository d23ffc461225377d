#pragma once

#include <QByteArray>
#include <QList>
#include <memory>

// A web server on loopback for the pages the dev stack's page server does not serve: each request
// target (path and query, as the request line carries them) gets the whole HTTP answer a test gave
// it, any other a 404; or, silent, it accepts connections and never answers, as a web server that
// hangs does. It runs an event loop on a thread of its own, like LoopbackPeer, so the browser may
// talk to it while a test waits.
class HttpPeer {
public:
    enum class Mode { Answer, Silent };

    // Listens on 127.0.0.1 on a free port.
    explicit HttpPeer(Mode mode = Mode::Answer);
    ~HttpPeer();
    HttpPeer(const HttpPeer &) = delete;
    HttpPeer &operator=(const HttpPeer &) = delete;

    quint16 port() const;
    // From now on, a request for target gets response (status line, headers and body).
    void answer(const QByteArray &target, const QByteArray &response);
    // Connections accepted so far.
    int connections() const;
    // The targets requested so far, in order (a silent peer records them too).
    QList<QByteArray> targets() const;

    // Whole answers: a UTF-8 HTML page, a redirection, a file to be saved.
    static QByteArray html(const QByteArray &body);
    static QByteArray redirect(const QByteArray &location);
    static QByteArray attachment(const QByteArray &fileName, const QByteArray &content);

private:
    class Thread;
    std::unique_ptr<Thread> m_thread;
};
