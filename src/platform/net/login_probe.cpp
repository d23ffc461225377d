#include "platform/net/login_probe.h"

#include "platform/errors.h"
#include "platform/log.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct EasyCleanup {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};

struct UrlCleanup {
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};

NetworkError unreachable(const QString &server, const QString &why)
{
    return NetworkError(u"Não foi possível conectar ao servidor %1: %2"_s.arg(server, why));
}

// libcurl's global state, set up once per process before the first handle; thread-safe because
// a function-local static is initialised exactly once.
void initCurl()
{
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        throw NetworkError(QString::fromUtf8(curl_easy_strerror(result)));
}

// The text of a negative reply ("-ERR text" from POP3, "4xx text" or "5xx text" from FTP) without
// its status token; nothing for any other line. A refusal with no text of its own is kept whole.
std::optional<QString> refusalText(const QByteArray &line)
{
    const qsizetype space = line.indexOf(' ');
    const QByteArray token = space < 0 ? line : line.first(space);
    const bool pop3Error = token == "-ERR";
    const bool ftpError = token.size() == 3 && (token[0] == '4' || token[0] == '5')
        && std::isdigit(static_cast<unsigned char>(token[1]))
        && std::isdigit(static_cast<unsigned char>(token[2]));
    if (!pop3Error && !ftpError)
        return std::nullopt;
    const QString text = space < 0 ? QString() : QString::fromUtf8(line.sliced(space + 1)).trimmed();
    return text.isEmpty() ? QString::fromUtf8(line) : text;
}

// CR, LF and NUL cannot travel inside a protocol line: the text would be cut at a NUL, and a
// line break would end the command early, so "right\r\nanything" could pass for "right".
bool sendable(const QString &user, const QString &password)
{
    const auto plain = [](const QString &text) {
        return std::none_of(text.cbegin(), text.cend(),
                            [](QChar c) { return c == u'\0' || c == u'\r' || c == u'\n'; });
    };
    return plain(user) && plain(password);
}

size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

// One log-in on a connection of its own. It keeps the server's last reply line, which explains a
// refusal, and curl's own words, which explain why the server could not be reached.
class Attempt {
public:
    // A set `cancel` aborts the exchange (checked by curl at least once a second).
    Attempt(const char *scheme, const QString &host, int port, int timeoutSeconds,
            const QString &user, const QString &password, const std::atomic<bool> *cancel);
    Attempt(const Attempt &) = delete;
    Attempt &operator=(const Attempt &) = delete;

    CURL *handle() const { return m_curl.get(); }
    // Connects, logs in and out; true on success, else throws NetworkError. A log-out that
    // fails or gets no reply within the time-out does not undo a good log-in.
    bool perform();

private:
    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *self);
    static int onProgress(void *cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    QString m_server; // "host:port", as messages name it
    QByteArray m_lastReply;
    char m_error[CURL_ERROR_SIZE] = {};
    std::unique_ptr<CURLU, UrlCleanup> m_url;
    // Declared last, so it is cleaned up while the buffers it writes to still exist.
    std::unique_ptr<CURL, EasyCleanup> m_curl;
};

Attempt::Attempt(const char *scheme, const QString &host, int port, int timeoutSeconds,
                 const QString &user, const QString &password, const std::atomic<bool> *cancel)
    : m_server(u"%1:%2"_s.arg(host).arg(port))
{
    initCurl();
    m_url.reset(curl_url());
    m_curl.reset(curl_easy_init());
    if (!m_url || !m_curl)
        throw unreachable(m_server, QString::fromUtf8(curl_easy_strerror(CURLE_OUT_OF_MEMORY)));

    // Built from its parts, so whatever the host text holds ("a@oxa.b", "x/y") is checked as a
    // host name and never read as a user name or a path.
    const auto setPart = [this](CURLUPart part, const QByteArray &value) {
        if (const CURLUcode rc = curl_url_set(m_url.get(), part, value.constData(), 0); rc != CURLUE_OK)
            throw unreachable(m_server, QString::fromUtf8(curl_url_strerror(rc)));
    };
    setPart(CURLUPART_SCHEME, scheme);
    setPart(CURLUPART_HOST, host.toUtf8());
    setPart(CURLUPART_PORT, QByteArray::number(port));
    setPart(CURLUPART_PATH, "/");

    CURL *h = m_curl.get();
    curl_easy_setopt(h, CURLOPT_CURLU, m_url.get());
    // Credentials go apart from the URL, so they need no escaping; curl keeps copies of them.
    curl_easy_setopt(h, CURLOPT_USERNAME, user.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.toUtf8().constData());
    // TLS when the server offers it (POP3 STLS, FTP AUTH TLS), so the password is not sent in
    // clear to a server that can do better; a server without TLS is still asked in plain text.
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeoutSeconds));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    // The log-out (QUIT) is not covered by CURLOPT_TIMEOUT: without a reply time-out of our own
    // a server that hangs after a good log-in would hold the window for libcurl's 120 s. The
    // connection is closed, with its QUIT, at the end of the transfer by this handle, so this
    // reply time-out is the one that applies.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(timeoutSeconds));
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_error);
    // The debug callback runs only in verbose mode; it replaces curl's own output to stderr.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
    if (cancel) {
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, cancel);
    }
}

int Attempt::onProgress(void *cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool> *>(cancel)->load() ? 1 : 0;
}

int Attempt::onDebug(CURL *, curl_infotype type, char *data, size_t size, void *self)
{
    // Only what the server sent: the commands we send carry the password.
    if (type != CURLINFO_HEADER_IN)
        return 0;
    const QByteArray text = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
    if (!text.isEmpty())
        static_cast<Attempt *>(self)->m_lastReply = text.sliced(text.lastIndexOf('\n') + 1).trimmed();
    return 0;
}

bool Attempt::perform()
{
    const CURLcode rc = curl_easy_perform(m_curl.get());
    qCDebug(logNet).noquote() << "log-in check on" << m_server << (rc == CURLE_OK ? "passed" : "failed:")
                              << (rc == CURLE_OK ? QString() : QString::fromUtf8(curl_easy_strerror(rc)));
    if (rc == CURLE_OK)
        return true;
    if (std::optional<QString> refusal = refusalText(m_lastReply))
        throw NetworkError(u"O servidor recusou o usuário ou a senha.\n"_s + *refusal);
    throw unreachable(m_server, QString::fromUtf8(m_error[0] ? m_error : curl_easy_strerror(rc)));
}

} // namespace

LoginProbe::LoginProbe(ProbeSettings settings, WaitIndicator *indicator)
    : m_settings(std::move(settings)), m_espera(indicator)
{
}

bool LoginProbe::pop3(const QString &user, const QString &password) const
{
    if (!sendable(user, password))
        return false;
    return check("pop3", m_settings.pop3Host, m_settings.pop3Port, user, password,
                 [](CURL *h) { curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "NOOP"); });
}

bool LoginProbe::ftp(const QString &host, const QString &user, const QString &password) const
{
    if (!sendable(user, password))
        return false;
    return check("ftp", host, m_settings.ftpPort, user, password, [](CURL *h) {
        curl_easy_setopt(h, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);
    });
}

bool LoginProbe::check(const char *scheme, const QString &host, int port, const QString &user,
                       const QString &password, void (*setUp)(void *handle)) const
{
    initCurl();  // on the caller's thread, before the exchange's own: set up while no other uses curl
    const int timeoutSeconds = m_settings.timeoutSeconds;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    return m_espera.executa<bool>(
        Espera::threadPropria(), u"Verificando a senha no servidor %1…"_s.arg(host),
        [=] {
            Attempt attempt(scheme, host, port, timeoutSeconds, user, password, cancel.get());
            setUp(attempt.handle());
            return attempt.perform();
        },
        [cancel, host] {
            *cancel = true;
            throw Cancelled(u"Operação cancelada: a verificação da senha no servidor %1 foi interrompida."_s.arg(host));
        });
}
