#pragma once

#include <QByteArray>
#include <QString>

#include "platform/net/curl_api.h"

#include <curl/curl.h>

#include <functional>
#include <memory>

// One connection to a mail or file server through a libcurl easy handle, set up the way every
// exchange of ours is:
// - the address is built from its parts (scheme, host, port, optional path), so whatever the host
//   text holds ("a@oxa.b", "x/y") is checked as a host name and never read as a user name or a
//   path;
// - one time-out to connect, for the whole transfer and for each reply of the server: the
//   log-out (QUIT) is not covered by curl's transfer time-out, and without a reply time-out of
//   our own a server that hangs there would hold the window for libcurl's 120 s;
// - no signals, and a connection of its own, closed with its log-out at the end of the transfer
//   by this handle (so the reply time-out is the one that applies to that log-out);
// - curl's own words on a failure (its error buffer), and the dialogue as curl's debug stream
//   shows it, handed to the listeners. The debug stream replaces curl's own output to stderr.
// The caller adds the options of its protocol through handle() and runs the transfer once.
class CurlSession {
public:
    // Throws NetworkError: curl's own words when libcurl cannot be set up at all, else "Não foi
    // possível conectar ao servidor host:port: " and curl's words when the handle or the address
    // cannot be (a host text that is no host name, a port out of range).
    CurlSession(const char *scheme, const QString &host, int port, long timeoutSeconds, const char *path = nullptr);
    CurlSession(const CurlSession &) = delete;
    CurlSession &operator=(const CurlSession &) = delete;

    // libcurl's global state, set up once per process before the first handle (a function-local
    // static, so only once even from several threads). Throws NetworkError with curl's words.
    // An exchange run on a thread of its own calls it first on the caller's thread.
    static void initialise();

    CURL *handle() const { return m_curl.get(); }
    // "host:port", as messages name the server.
    const QString &server() const { return m_server; }

    // CURLUSESSL_NONE, _TRY or _ALL: whether the exchange asks for TLS (POP3 STLS, FTP AUTH TLS,
    // SMTP STARTTLS) and whether it goes on without it.
    void setTls(curl_usessl level);
    // Sent apart from the URL, so they need no escaping; curl keeps copies of them.
    void setCredentials(const QString &user, const QString &password);

    // The last line of each reply the server sends.
    void onReply(std::function<void(const QByteArray &line)> listener);
    // Each command we send, trimmed. It may carry credentials: a listener keeps no more of it
    // than which command it is, and never logs it.
    void onCommand(std::function<void(const QByteArray &command)> listener);

    // Runs the transfer: connects, talks and logs out.
    CURLcode perform();

    // Curl's own words on the failure `rc`: its error buffer when it says anything, else the
    // library's text for the code.
    QString errorText(CURLcode rc) const;
    // "Não foi possível conectar ao servidor host:port: " and `why`.
    QString cannotConnect(const QString &why) const;

private:
    struct UrlCleanup {
        void operator()(CURLU *url) const { Curl().url_cleanup(url); }
    };
    struct EasyCleanup {
        void operator()(CURL *handle) const { Curl().easy_cleanup(handle); }
    };

    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *self);

    QString m_server;
    std::function<void(const QByteArray &)> m_onReply;
    std::function<void(const QByteArray &)> m_onCommand;
    char m_error[CURL_ERROR_SIZE] = {};
    std::unique_ptr<CURLU, UrlCleanup> m_url;
    // Declared last, so it is cleaned up while the buffers it writes to still exist.
    std::unique_ptr<CURL, EasyCleanup> m_curl;
};
