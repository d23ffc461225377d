/*
 * Builds one libcurl easy handle per CurlSession with its URL assembled part by part, and turns
 * curl's failures into NetworkError with curl's own words. The process-wide setup in initialise
 * runs before the URL and handle are created; protocol code then adds options, runs perform once
 * and reads errorText on failure, while onDebug passes the dialogue to the listeners.
 */
#include "platform/net/curl_session.h"

#include "platform/errors.h"

#include <utility>

using namespace Qt::StringLiterals;

void CurlSession::initialise()
{
    const CurlApi *curl = nullptr;
    try {
        curl = &Curl();
    } catch (const AppError &e) {
        // The load failure is rethrown as NetworkError with the same message.
        throw NetworkError(e.message());
    }
    // global_init runs only on the first call and its result is kept, so a failure is reported
    // again on every later call without another attempt.
    static const CURLcode result = curl->global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        throw NetworkError(QString::fromUtf8(curl->easy_strerror(result)));
}

CurlSession::CurlSession(const char *scheme, const QString &host, int port, long timeoutSeconds, const char *path)
    : m_server(u"%1:%2"_s.arg(host).arg(port))
{
    initialise();
    m_url.reset(Curl().url());
    m_curl.reset(Curl().easy_init());
    // Either creation failing is reported as out of memory.
    if (!m_url || !m_curl)
        throw NetworkError(cannotConnect(QString::fromUtf8(Curl().easy_strerror(CURLE_OUT_OF_MEMORY))));

    const auto setPart = [this](CURLUPart part, const QByteArray &value) {
        if (const CURLUcode rc = Curl().url_set(m_url.get(), part, value.constData(), 0); rc != CURLUE_OK)
            throw NetworkError(cannotConnect(QString::fromUtf8(Curl().url_strerror(rc))));
    };
    setPart(CURLUPART_SCHEME, scheme);
    setPart(CURLUPART_HOST, host.toUtf8());
    setPart(CURLUPART_PORT, QByteArray::number(port));
    if (path)
        setPart(CURLUPART_PATH, path);

    CURL *h = m_curl.get();
    // The handle reads its address from m_url, which must outlive it; the error buffer and debug
    // data point into this object, and copying is deleted.
    Curl().easy_setopt(h, CURLOPT_CURLU, m_url.get());
    Curl().easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(h, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
    Curl().easy_setopt(h, CURLOPT_TIMEOUT, timeoutSeconds);
    Curl().easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeoutSeconds);
    Curl().easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    Curl().easy_setopt(h, CURLOPT_ERRORBUFFER, m_error);
    // VERBOSE must be on for curl to call the debug function at all.
    Curl().easy_setopt(h, CURLOPT_VERBOSE, 1L);
    Curl().easy_setopt(h, CURLOPT_DEBUGFUNCTION, onDebug);
    Curl().easy_setopt(h, CURLOPT_DEBUGDATA, this);
}

void CurlSession::setTls(curl_usessl level)
{
    Curl().easy_setopt(m_curl.get(), CURLOPT_USE_SSL, static_cast<long>(level));
}

void CurlSession::setCredentials(const QString &user, const QString &password)
{
    Curl().easy_setopt(m_curl.get(), CURLOPT_USERNAME, user.toUtf8().constData());
    Curl().easy_setopt(m_curl.get(), CURLOPT_PASSWORD, password.toUtf8().constData());
}

void CurlSession::onReply(std::function<void(const QByteArray &)> listener)
{
    m_onReply = std::move(listener);
}

void CurlSession::onCommand(std::function<void(const QByteArray &)> listener)
{
    m_onCommand = std::move(listener);
}

int CurlSession::onDebug(CURL *, curl_infotype type, char *data, size_t size, void *self)
{
    const auto *session = static_cast<const CurlSession *>(self);
    // Only header lines carry the protocol dialogue; data and curl's informational text are
    // ignored, and 0 is the return curl expects.
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    const QByteArray text = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
    if (text.isEmpty())
        return 0;
    if (type == CURLINFO_HEADER_IN && session->m_onReply)
        session->m_onReply(text.sliced(text.lastIndexOf('\n') + 1).trimmed());
    else if (type == CURLINFO_HEADER_OUT && session->m_onCommand)
        session->m_onCommand(text);
    return 0;
}

CURLcode CurlSession::perform()
{
    return Curl().easy_perform(m_curl.get());
}

QString CurlSession::errorText(CURLcode rc) const
{
    // The first byte stays zero until curl writes into the buffer.
    return QString::fromUtf8(m_error[0] ? m_error : Curl().easy_strerror(rc));
}

QString CurlSession::cannotConnect(const QString &why) const
{
    return u"Não foi possível conectar ao servidor %1: %2"_s.arg(m_server, why);
}
