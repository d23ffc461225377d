#pragma once

#include "platform/errors.h"

#include <QString>
#include <QStringList>
#include <utility>

struct Deployment;

struct SmtpSettings {
    QString host;
    int port = 25;
    QString user;  // the account; empty: no authentication at all
    QString password;
    QString envelopeSender;  // MAIL FROM; also the From address of a message that names none
    // "NAO" (never STARTTLS: a password goes in clear), "OPCIONAL" (STARTTLS when offered; a
    // log-in with a password needs it) or "EXIGIDO" (no message without STARTTLS).
    QString tls = QStringLiteral("OPCIONAL");
    int timeoutSeconds = 15;  // to connect, for the whole exchange, and for each reply
};

// The SMTP_* keys and the network time-out of the deployment.
SmtpSettings smtpSettings(const Deployment &deployment);

// A plain-text message to one recipient.
struct MailMessage {
    QString senderName;     // display text of From, e.g. "Sistema Zelmor WEB"
    QString senderAddress;  // address of From; empty: the envelope sender
    QString recipient;      // one address
    QString subject;
    QStringList bodyLines;
};

// Where a send failed: reaching the server and logging in, handing over this message (the
// server refused it, the connection broke, or the message itself cannot be sent as given), or
// the log-out after the server had accepted the message.
enum class SmtpStage { Connect, Send, Disconnect };

class SmtpError : public NetworkError {
public:
    SmtpError(SmtpStage stage, QString message) : NetworkError(std::move(message)), m_stage(stage) {}
    SmtpStage stage() const noexcept { return m_stage; }

private:
    SmtpStage m_stage;
};

// Sends mail through an SMTP server: one connection per message (connect, log in when an
// account is set, hand over the message, log out), blocking until it ends or fails. A server
// that stops answering at any step is left after the time-out (after a failure, the log-out
// that follows may add up to a second).
//
// The message goes out as UTF-8 text/plain in quoted-printable, with CRLF line ends, Date and
// Message-ID headers, and a Subject and sender name in RFC 2047 encoded words when they are not
// plain ASCII.
//
// Every failure raises SmtpError (a NetworkError) with the server's own reply without its
// status code ("535 5.7.8 Authentication credentials invalid" gives "5.7.8 Authentication
// credentials invalid"), or "Não foi possível conectar ao servidor host:port: " and curl's own
// words, or one of our Portuguese messages for a message or a setting that cannot be used; in
// the last case nothing is sent. A header value holding a line break is refused that way. The
// password never appears in any text.
//
// The password never travels in clear unless the settings say so: with the policy "OPCIONAL",
// an account and a password, a server that offers no STARTTLS (or refuses it) gets no log-in
// and no message, and the SmtpError (stage Connect) says why and names SMTP_TLS=NAO, the
// setting that allows it. Without a password there is nothing to protect: "OPCIONAL" sends in
// clear when the server offers no STARTTLS.
class SmtpMail {
public:
    explicit SmtpMail(SmtpSettings settings);

    void send(const MailMessage &message) const;

private:
    SmtpSettings m_settings;
};
