#include "platform/net/smtp_mail.h"

#include "platform/deployment.h"
#include "platform/log.h"
#include "platform/net/curl_session.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

SmtpSettings smtpSettings(const Deployment &deployment)
{
    SmtpSettings settings;
    settings.host = deployment.smtpHost;
    settings.port = deployment.smtpPorta;
    settings.user = deployment.smtpUsuario;
    settings.password = deployment.smtpSenha;
    settings.envelopeSender = deployment.smtpRemetente;
    settings.tls = deployment.smtpTls;
    settings.timeoutSeconds = deployment.redeTempoLimite;
    return settings;
}

namespace {

struct ListCleanup {
    void operator()(curl_slist *list) const { Curl().slist_free_all(list); }
};

// ---------------------------------------------------------------------------------------------
// Checking what goes into the envelope and the headers

// A line break would end a header or an envelope command early and let the rest of the value
// pass for headers or commands of its own; other control characters (a tab aside) have no place
// in them either.
bool breaksLine(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return (c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f; });
}

// A bare address as the envelope commands and the To header carry it: printable ASCII without
// spaces, angle brackets or list separators, with text on both sides of an "@".
bool plainAddress(const QString &address)
{
    const bool printable = std::all_of(address.cbegin(), address.cend(), [](QChar c) {
        return c.unicode() > 0x20 && c.unicode() < 0x7f && !u"<>,;\"()\\"_s.contains(c);
    });
    const qsizetype at = address.lastIndexOf(u'@');
    return printable && at > 0 && at < address.size() - 1;
}

SmtpError refused(const QString &why)
{
    return SmtpError(SmtpStage::Send, why + u"; a mensagem não foi enviada."_s);
}

void checkLine(const QString &value, const QString &field)
{
    if (breaksLine(value))
        throw refused(u"%1 contém uma quebra de linha ou outro caractere de controle"_s.arg(field));
}

void checkAddress(const QString &address, const QString &field)
{
    checkLine(address, field);
    if (address.isEmpty())
        throw refused(u"%1 não foi informado"_s.arg(field));
    if (!plainAddress(address))
        throw refused(u"%1 \"%2\" não é um endereço de e-mail válido"_s.arg(field, address));
}

curl_usessl tlsPolicy(const QString &policy)
{
    const QString p = policy.trimmed().toUpper();
    if (p == u"NAO"_s)
        return CURLUSESSL_NONE;
    if (p == u"OPCIONAL"_s)
        return CURLUSESSL_TRY;
    if (p == u"EXIGIDO"_s)
        return CURLUSESSL_ALL;
    throw SmtpError(SmtpStage::Connect,
                    u"A política de TLS do servidor de e-mail \"%1\" não é válida; use NAO, OPCIONAL "
                    "ou EXIGIDO."_s.arg(policy));
}

// The TLS level asked of the server, and whether it was raised to a condition so that the password
// never goes out in clear: OPCIONAL takes STARTTLS when the server offers it; without it only a
// message that needs no log-in goes out. A password travels in clear only when the site asks for
// no TLS (NAO).
struct TlsChoice {
    curl_usessl level;
    bool forPassword;
};

TlsChoice tlsChoice(const SmtpSettings &settings)
{
    const curl_usessl level = tlsPolicy(settings.tls);
    const bool forPassword = level == CURLUSESSL_TRY && !settings.user.isEmpty() && !settings.password.isEmpty();
    return {forPassword ? CURLUSESSL_ALL : level, forPassword};
}

// ---------------------------------------------------------------------------------------------
// Composing the message

bool plainHeaderText(const QString &text)
{
    return text.size() <= 900 && !text.contains(u"=?"_s) && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
               return c.unicode() >= 0x20 && c.unicode() < 0x7f;
           });
}

// RFC 2047 encoded words ("=?UTF-8?B?...?="), each of whole characters and short enough that a
// header line holding one stays within 76 characters.
QList<QByteArray> encodedWords(const QString &text)
{
    constexpr qsizetype maxBytes = 36;  // 48 characters of base64, 60 with the markers
    const QByteArray utf8 = text.toUtf8();
    QList<QByteArray> words;
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype end = std::min(start + maxBytes, utf8.size());
        // Never cut a character: back up to the first byte of the one that would be split.
        while (end < utf8.size() && end > start + 1 && (static_cast<uchar>(utf8[end]) & 0xC0) == 0x80)
            --end;
        words.append("=?UTF-8?B?" + utf8.sliced(start, end - start).toBase64() + "?=");
        start = end;
    }
    return words;
}

// "Name: token token ...", folded before a token that would take the line past 76 characters.
QByteArray header(const QByteArray &name, const QList<QByteArray> &tokens)
{
    QByteArray out = name + ':';
    qsizetype lineLength = out.size();
    for (const QByteArray &token : tokens) {
        if (lineLength + 1 + token.size() > 76 && lineLength > name.size() + 1) {
            out += "\r\n";
            lineLength = 0;
        }
        out += ' ' + token;
        lineLength += 1 + token.size();
    }
    return out + "\r\n";
}

QList<QByteArray> headerText(const QString &text)
{
    return plainHeaderText(text) ? QList<QByteArray>{text.toLatin1()} : encodedWords(text);
}

QList<QByteArray> mailbox(const QString &name, const QString &address)
{
    QList<QByteArray> tokens;
    if (plainHeaderText(name) && !name.isEmpty()) {
        QByteArray quoted = name.toLatin1();
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        tokens.append('"' + quoted + '"');
    } else if (!name.isEmpty()) {
        tokens = encodedWords(name);
    }
    tokens.append('<' + address.toLatin1() + '>');
    return tokens;
}

// One line of text in quoted-printable, with soft breaks that keep every line within 76
// characters; spaces and tabs at its end are encoded, so no server can strip them.
QByteArray quotedPrintable(const QByteArray &line)
{
    QByteArray out;
    qsizetype lineLength = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<uchar>(line[i]);
        const bool last = i == line.size() - 1;
        const bool literal = (byte >= 33 && byte <= 126 && byte != '=') || ((byte == ' ' || byte == '\t') && !last);
        const QByteArray token = literal ? QByteArray(1, static_cast<char>(byte))
                                         : '=' + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        if (lineLength + token.size() > 75) {
            out += "=\r\n";
            lineLength = 0;
        }
        out += token;
        lineLength += token.size();
    }
    return out + "\r\n";
}

QByteArray compose(const MailMessage &message, const QString &fromAddress)
{
    const QString domain = fromAddress.sliced(fromAddress.lastIndexOf(u'@') + 1);
    QByteArray text;
    const QDateTime now = QDateTime::currentDateTime();
    text += "Date: " + QLocale::c().toString(now, u"ddd, "_s).toLatin1() + now.toString(Qt::RFC2822Date).toLatin1()
            + "\r\n";
    text += header("From", mailbox(message.senderName, fromAddress));
    text += "To: " + message.recipient.toLatin1() + "\r\n";
    text += header("Subject", headerText(message.subject));
    text += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' + domain.toLatin1()
            + ">\r\n";
    text += "MIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=UTF-8\r\n"
            "Content-Transfer-Encoding: quoted-printable\r\n"
            "\r\n";
    // A line break inside a body line starts a new line.
    QString body = message.bodyLines.join(u'\n');
    body.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    if (!message.bodyLines.isEmpty()) {
        for (const QString &line : body.split(u'\n'))
            text += quotedPrintable(line.toUtf8());
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// The exchange

// The text of a negative reply ("4xx text", "5xx text") without its code; nothing for any
// other line. A refusal with no text of its own is kept whole.
std::optional<QString> refusalText(const QByteArray &line)
{
    const bool negative =
        line.size() >= 3 && (line[0] == '4' || line[0] == '5') && std::isdigit(static_cast<unsigned char>(line[1]))
        && std::isdigit(static_cast<unsigned char>(line[2])) && (line.size() == 3 || line[3] == ' ' || line[3] == '-');
    if (!negative)
        return std::nullopt;
    const QString text = QString::fromUtf8(line.sliced(3)).trimmed();
    return text.isEmpty() ? QString::fromUtf8(line) : text;
}

bool positive(const QByteArray &line)
{
    return line.size() >= 3 && line[0] == '2';
}

// Zero would mean "no time-out" to curl.
long timeoutSecondsOf(const SmtpSettings &settings)
{
    return std::max(1, settings.timeoutSeconds);
}

struct Upload {
    QByteArray data;
    qsizetype position = 0;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *userData)
{
    auto *upload = static_cast<Upload *>(userData);
    const auto n = std::min(static_cast<qsizetype>(size * count), upload->data.size() - upload->position);
    std::copy_n(upload->data.constData() + upload->position, n, buffer);
    upload->position += n;
    return static_cast<size_t>(n);
}

// How far a delivery has gone, for the thread that waits for it; `cancel` aborts it.
struct Progress {
    std::atomic<bool> cancel = false;
    std::atomic<bool> mailSent = false;  // MAIL FROM went out
    std::atomic<bool> accepted = false;  // the server took the message
};

// The session for one message; the set-up's own failures are failures to connect.
CurlSession openSession(const SmtpSettings &settings)
{
    try {
        return CurlSession("smtp", settings.host, settings.port, timeoutSecondsOf(settings));
    } catch (const NetworkError &e) {
        throw SmtpError(SmtpStage::Connect, e.message());
    }
}

// One message on a connection of its own. It follows the dialogue from curl's debug stream
// (only the lines the server sent are kept: the commands we send carry the credentials) to
// tell where a failure happened and what the server said.
class Delivery {
public:
    Delivery(const SmtpSettings &settings, const QString &envelopeSender, const QString &recipient, QByteArray message,
             Progress &progress);

    void perform();

private:
    static int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    SmtpError failure(SmtpStage stage, const QByteArray &reply, const QString &why) const;
    void onCommand(const QByteArray &command);
    void onReply(const QByteArray &line);

    const TlsChoice m_tls;
    qint64 m_deadlineMs = 0;
    QElapsedTimer m_clock;
    Upload m_upload;
    Progress &m_progress;
    bool m_mailSent = false;  // MAIL FROM went out: the message's own part of the dialogue began
    bool m_quitSent = false;
    QByteArray m_lastReply;
    QByteArray m_quitReply;
    std::unique_ptr<curl_slist, ListCleanup> m_recipients;
    // Declared last, so it is cleaned up while the buffers it writes to still exist.
    CurlSession m_session;
};

Delivery::Delivery(const SmtpSettings &settings, const QString &envelopeSender, const QString &recipient,
                   QByteArray message, Progress &progress)
    : m_tls(tlsChoice(settings)),
      m_deadlineMs(timeoutSecondsOf(settings) * qint64(1000) + 500), m_upload{std::move(message)}, m_progress(progress),
      m_session(openSession(settings))
{
    const QByteArray rcpt = '<' + recipient.toLatin1() + '>';
    m_recipients.reset(Curl().slist_append(nullptr, rcpt.constData()));
    if (!m_recipients)
        throw failure(SmtpStage::Connect, {}, QString::fromUtf8(Curl().easy_strerror(CURLE_OUT_OF_MEMORY)));

    m_session.setTls(m_tls.level);
    if (!settings.user.isEmpty())
        m_session.setCredentials(settings.user, settings.password);
    CURL *h = m_session.handle();
    Curl().easy_setopt(h, CURLOPT_MAIL_FROM, ('<' + envelopeSender.toLatin1() + '>').constData());
    Curl().easy_setopt(h, CURLOPT_MAIL_RCPT, m_recipients.get());
    Curl().easy_setopt(h, CURLOPT_UPLOAD, 1L);
    Curl().easy_setopt(h, CURLOPT_READFUNCTION, readUpload);
    Curl().easy_setopt(h, CURLOPT_READDATA, &m_upload);
    // After a failure (a refusal, or no reply to the message) curl still logs out, and that
    // QUIT would add its own reply time-out to the time already spent: past the time-out, and
    // a little after curl's own time-out has had its say, the whole exchange is abandoned. So
    // is a delivery the operator cancelled.
    Curl().easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    Curl().easy_setopt(h, CURLOPT_XFERINFODATA, this);
    m_session.onCommand([this](const QByteArray &command) { onCommand(command); });
    m_session.onReply([this](const QByteArray &line) { onReply(line); });
}

void Delivery::onCommand(const QByteArray &command)
{
    // Only which command it is; the line itself may carry credentials.
    const QByteArray name = command.left(9).toUpper();
    m_mailSent |= name.startsWith("MAIL FROM");
    m_quitSent |= name == "QUIT";
    if (m_mailSent)
        m_progress.mailSent = true;
}

void Delivery::onReply(const QByteArray &line)
{
    // The reply to QUIT is kept apart: curl also logs out after a refusal, and the refusal is
    // what explains the failure.
    (m_quitSent ? m_quitReply : m_lastReply) = line;
    // The reply that follows the whole message: accepted or not.
    if (!m_quitSent && m_upload.position == m_upload.data.size() && positive(line))
        m_progress.accepted = true;
}

int Delivery::onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *delivery = static_cast<const Delivery *>(self);
    return delivery->m_progress.cancel || delivery->m_clock.elapsed() > delivery->m_deadlineMs ? 1 : 0;
}

SmtpError Delivery::failure(SmtpStage stage, const QByteArray &reply, const QString &why) const
{
    if (std::optional<QString> refusal = refusalText(reply))
        return SmtpError(stage, *refusal);
    return SmtpError(stage, m_session.cannotConnect(why));
}

void Delivery::perform()
{
    m_clock.start();
    const CURLcode rc = m_session.perform();
    const QString curlWords = m_session.errorText(rc);
    if (rc == CURLE_USE_SSL_FAILED && m_tls.forPassword) {
        // Nothing of the account was sent: curl stops before AUTH.
        const std::optional<QString> refusal = refusalText(m_lastReply);
        const QString why = refusal ? u"recusou o TLS (STARTTLS): %1"_s.arg(*refusal) : u"não oferece TLS (STARTTLS)"_s;
        throw SmtpError(SmtpStage::Connect,
                        u"O servidor de e-mail %1 %2; a senha da conta SMTP não é enviada sem criptografia, e a "
                        "mensagem não foi enviada. Para enviar sem TLS, configure SMTP_TLS=NAO em servicos.ini."_s.arg(
                            m_session.server(), why));
    }
    if (rc != CURLE_OK)
        throw failure(m_mailSent ? SmtpStage::Send : SmtpStage::Connect, m_lastReply, curlWords);
    // The message was accepted; curl does not report how the log-out went, the dialogue does.
    if (m_quitSent && !positive(m_quitReply)) {
        // Cut short by our own deadline, the wait for the reply ended in a time-out all the same.
        const bool timedOut = m_clock.elapsed() > m_deadlineMs;
        const QString why = timedOut ? QString::fromUtf8(Curl().easy_strerror(CURLE_OPERATION_TIMEDOUT))
                                     : m_session.errorText(CURLE_GOT_NOTHING);
        throw failure(SmtpStage::Disconnect, m_quitReply, why);
    }
}

}  // namespace

SmtpMail::SmtpMail(SmtpSettings settings, WaitIndicator *indicator)
    : m_settings(std::move(settings)), m_espera(indicator)
{
}

void SmtpMail::send(const MailMessage &message) const
{
    const QString fromAddress = message.senderAddress.isEmpty() ? m_settings.envelopeSender : message.senderAddress;
    const QString envelopeSender = m_settings.envelopeSender.isEmpty() ? fromAddress : m_settings.envelopeSender;
    checkLine(message.senderName, u"O nome do remetente"_s);
    checkAddress(fromAddress, u"O endereço do remetente"_s);
    checkAddress(envelopeSender, u"O remetente do envelope"_s);
    checkAddress(message.recipient, u"O destinatário"_s);
    checkLine(message.subject, u"O assunto"_s);

    CurlSession::initialise();  // on the caller's thread, before the exchange's own: set up while no other uses curl
    const QString server = u"%1:%2"_s.arg(m_settings.host).arg(m_settings.port);
    auto progress = std::make_shared<Progress>();
    m_espera.executa<void>(
        Espera::threadPropria(), u"Aguardando o servidor de e-mail %1…"_s.arg(server),
        [settings = m_settings, envelopeSender, recipient = message.recipient, text = compose(message, fromAddress),
         progress] {
            Delivery delivery(settings, envelopeSender, recipient, text, *progress);
            qCDebug(logNet).noquote() << "mail to" << recipient << "through" << settings.host << settings.port;
            delivery.perform();
            qCDebug(logNet).noquote() << "mail to" << recipient << "accepted";
        },
        [progress, server] {
            progress->cancel = true;
            if (progress->accepted)
                throw SmtpError(SmtpStage::Disconnect,
                                u"O envio do e-mail foi cancelado depois de o servidor %1 aceitar a mensagem."_s.arg(
                                    server));
            if (progress->mailSent)
                throw SmtpError(SmtpStage::Send, u"O envio do e-mail foi cancelado enquanto o servidor %1 recebia a "
                                                 "mensagem; ela pode não ter sido entregue."_s.arg(server));
            throw SmtpError(SmtpStage::Connect,
                            u"O envio do e-mail foi cancelado antes de a mensagem ser enviada ao servidor %1; ela não "
                            "foi enviada."_s.arg(server));
        });
}
