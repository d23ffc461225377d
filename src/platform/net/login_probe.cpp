#include "platform/net/login_probe.h"

#include "platform/errors.h"
#include "platform/log.h"
#include "platform/net/curl_session.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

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
        return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'\0' || c == u'\r' || c == u'\n'; });
    };
    return plain(user) && plain(password);
}

size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

// One log-in on a connection of its own. It keeps the server's last reply line, which explains a
// refusal; the session keeps curl's own words, which explain why the server could not be reached.
class Attempt {
public:
    // A set `cancel` aborts the exchange (checked by curl at least once a second).
    Attempt(const char *scheme, const QString &host, int port, int timeoutSeconds, const QString &user,
            const QString &password, const std::atomic<bool> *cancel);

    CURL *handle() const { return m_session.handle(); }
    // Connects, logs in and out; true on success, else throws NetworkError. A log-out that
    // fails or gets no reply within the time-out does not undo a good log-in.
    bool perform();

private:
    static int onProgress(void *cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    QByteArray m_lastReply;
    // Declared last, so it is cleaned up while the reply it writes to still exists.
    CurlSession m_session;
};

Attempt::Attempt(const char *scheme, const QString &host, int port, int timeoutSeconds, const QString &user,
                 const QString &password, const std::atomic<bool> *cancel)
    : m_session(scheme, host, port, timeoutSeconds, "/")
{
    m_session.setCredentials(user, password);
    // TLS when the server offers it (POP3 STLS, FTP AUTH TLS), so the password is not sent in
    // clear to a server that can do better; a server without TLS is still asked in plain text.
    m_session.setTls(CURLUSESSL_TRY);
    Curl().easy_setopt(m_session.handle(), CURLOPT_NOBODY, 1L);
    if (cancel) {
        Curl().easy_setopt(m_session.handle(), CURLOPT_NOPROGRESS, 0L);
        Curl().easy_setopt(m_session.handle(), CURLOPT_XFERINFOFUNCTION, onProgress);
        Curl().easy_setopt(m_session.handle(), CURLOPT_XFERINFODATA, cancel);
    }
    // Only what the server sent: the commands we send carry the password.
    m_session.onReply([this](const QByteArray &line) { m_lastReply = line; });
}

int Attempt::onProgress(void *cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool> *>(cancel)->load() ? 1 : 0;
}

bool Attempt::perform()
{
    const CURLcode rc = m_session.perform();
    qCDebug(logNet).noquote() << "log-in check on" << m_session.server() << (rc == CURLE_OK ? "passed" : "failed:")
                              << (rc == CURLE_OK ? QString() : QString::fromUtf8(Curl().easy_strerror(rc)));
    if (rc == CURLE_OK)
        return true;
    if (std::optional<QString> refusal = refusalText(m_lastReply))
        throw NetworkError(u"O servidor recusou o usuário ou a senha.\n"_s + *refusal);
    throw NetworkError(m_session.cannotConnect(m_session.errorText(rc)));
}

}  // namespace

LoginProbe::LoginProbe(ProbeSettings settings, WaitIndicator *indicator)
    : m_settings(std::move(settings)), m_espera(indicator)
{
}

bool LoginProbe::pop3(const QString &user, const QString &password) const
{
    if (!sendable(user, password))
        return false;
    return check("pop3", m_settings.pop3Host, m_settings.pop3Port, user, password,
                 [](CURL *h) { Curl().easy_setopt(h, CURLOPT_CUSTOMREQUEST, "NOOP"); });
}

bool LoginProbe::ftp(const QString &host, const QString &user, const QString &password) const
{
    if (!sendable(user, password))
        return false;
    return check("ftp", host, m_settings.ftpPort, user, password, [](CURL *h) {
        Curl().easy_setopt(h, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
        Curl().easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);
    });
}

bool LoginProbe::check(const char *scheme, const QString &host, int port, const QString &user, const QString &password,
                       void (*setUp)(void *handle)) const
{
    CurlSession::initialise();  // on the caller's thread, before the exchange's own: set up while no other uses curl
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
