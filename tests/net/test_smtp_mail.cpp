/*
 * Exercises SmtpMail against the stack's aiosmtpd server and against LoopbackPeer instances. It
 * checks what arrives, how refusals and unreachable or hanging servers surface as SmtpError with a
 * stage, how the TLS policy decides whether a password may go in clear, and which field values are
 * refused before connecting. The fixture takes the server port and mail directory from the
 * environment. saved() lets a test find, or rule out, a new message by comparing listings before
 * and after a send. confirmation() is the baseline message, and smtpError turns an expected throw
 * into a value.
 */
#include "loopback_peer.h"
#include "platform/net/smtp_mail.h"
#include "qt_printers.h"
#include "received_mail.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The stack's SMTP peer (aiosmtpd): AUTH required, account prestacao / correio26; it saves
// each accepted message in SERVICO_MAIL_DIR as NNNNNN.eml with its envelope in NNNNNN.json.
class SmtpMailTest : public ::testing::Test {
protected:
    // An ASSERT failing here stops the test before its body runs, so no test talks to port 0.
    void SetUp() override
    {
        mailDir = qEnvironmentVariable("SERVICO_MAIL_DIR");
        settings.host = u"127.0.0.1"_s;
        settings.port = qEnvironmentVariableIntValue("SERVICO_SMTP_PORT");
        ASSERT_TRUE(settings.port > 0 && !mailDir.isEmpty())
            << "SERVICO_SMTP_PORT/SERVICO_MAIL_DIR not set: run the tests with scripts/test.sh";
        settings.user = u"prestacao"_s;
        settings.password = u"correio26"_s;
        settings.envelopeSender = u"prestacao@unidade.localhost"_s;
        // This server has no STARTTLS and needs AUTH, so any policy but NAO would stop before
        // sending; TlsPolicy relies on that.
        settings.tls = u"NAO"_s;
        settings.timeoutSeconds = 5;
    }

    // Only the set of names matters here; tests diff two listings to find the one message a send
    // added.
    QStringList saved() const { return QDir(mailDir).entryList({u"*.json"_s}, QDir::Files, QDir::Name); }

    QString mailDir;
    SmtpSettings settings;
};

// senderAddress is left empty, so the From header falls back to the envelope sender;
// MessageArrivesAsWritten checks exactly that.
MailMessage confirmation()
{
    MailMessage m;
    m.senderName = u"Sistema Zelmor WEB"_s;
    m.recipient = u"ana.lima@oxa.localhost"_s;
    m.subject = u"[Sistema Zelmor WEB] - Autorização de Prestação de Serviços - Impressão"_s;
    m.bodyLines = {
        u"Sua autorização foi confirmada com sucesso. O número da Prestação de Serviço é Nº 2013/0042"_s,
        u"Clique no link para Imprimir a Solicitação."_s,
        u"http://127.0.0.1:26404/zelmor/prestacao/imprimir.php?id=42"_s,
    };
    return m;
}

// The SmtpError that `call` throws; a test failure when it throws none.
std::optional<SmtpError> smtpError(const std::function<void()> &call)
{
    // Exception types other than SmtpError are not caught and end the test as an error; nullopt
    // makes the callers' ASSERT_TRUE stop the case.
    try {
        call();
        ADD_FAILURE() << "no SmtpError";
    } catch (const SmtpError &e) {
        return e;
    }
    return std::nullopt;
}

// Stages are compared through their names so that a mismatch prints words rather than raw enum
// bytes.
const char *stageName(SmtpStage stage)
{
    switch (stage) {
    case SmtpStage::Connect:
        return "Connect";
    case SmtpStage::Send:
        return "Send";
    case SmtpStage::Disconnect:
        return "Disconnect";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

}  // namespace

TEST_F(SmtpMailTest, MessageArrivesAsWritten)
{
    MailMessage tricky;
    // A name that needs encoding and holds the characters a quoted name must escape.
    tricky.senderName = u"Zé \"Ninguém\", Serviços"_s;
    tricky.senderAddress = u"suporte@unidade.localhost"_s;
    tricky.recipient = u"beatriz.rocha@oxa.localhost"_s;
    // Long enough for several encoded words; none may cut a character in two.
    tricky.subject = u"Ação São João — prestação nº 7 ção ção ção ção ção ção ção ção ção ção çãoção 🎉 fim"_s;
    // A lone dot and a leading dot must survive SMTP's dot handling. Trailing space and tab must
    // survive transport. The 60 ç + 60 x + emoji line is far over 78 characters once encoded, so
    // it must be wrapped and rejoined without loss.
    tricky.bodyLines = {
        u"."_s,
        u".começa com ponto"_s,
        u"termina com espaço "_s,
        u"a=b =?UTF-8?B?eA==?= From"_s,
        QString(60, u'ç') + QString(60, u'x') + u"🎉"_s,
        QString(),
        u"From the start, tab at the end\t"_s,
    };

    MailMessage quotedName;
    // Quotes, a backslash and parentheses each need escaping inside a quoted display name.
    quotedName.senderName = u"Equipe \"Zelmor\" \\ Web (teste)"_s;
    quotedName.recipient = u"carla@oxa.localhost"_s;
    // Plain ASCII that would read as an encoded word if it went out as it is.
    quotedName.subject = u"Teste =?UTF-8?B?eA==?= simples"_s;
    quotedName.bodyLines = {u"Uma linha."_s};

    for (const MailMessage &message : {confirmation(), tricky, quotedName}) {
        SCOPED_TRACE(message.subject.toStdString());
        const QStringList before = saved();
        ASSERT_NO_THROW(SmtpMail(settings).send(message));
        QStringList added = saved();
        // Removing every earlier name leaves only what this send added, which must be exactly one
        // file.
        for (const QString &name : before)
            added.removeOne(name);
        ASSERT_EQ(added.size(), 1);
        const ReceivedMail a = ReadReceivedMail(mailDir, added.first());

        const QString fromAddress = message.senderAddress.isEmpty() ? settings.envelopeSender : message.senderAddress;
        // MAIL FROM is always the configured envelope sender, even when the header From differs,
        // as it does for tricky.
        EXPECT_EQ(a.envelope[u"mail_from"_s].toString(), settings.envelopeSender);
        EXPECT_EQ(a.envelope[u"rcpt_tos"_s].toArray(), QJsonArray{message.recipient});
        EXPECT_EQ(a.envelope[u"auth_user"_s].toString(), settings.user);

        const QJsonObject &p = a.parsed;
        EXPECT_EQ(p[u"subject"_s].toString(), message.subject);
        EXPECT_EQ(p[u"from_name"_s].toString(), message.senderName);
        EXPECT_EQ(p[u"from_address"_s].toString(), fromAddress);
        EXPECT_EQ(p[u"to"_s].toArray(), QJsonArray{message.recipient});
        EXPECT_EQ(p[u"content_type"_s].toString(), u"text/plain"_s);
        EXPECT_EQ(p[u"charset"_s].toString(), u"utf-8"_s);
        // The parsed body is the lines joined by newlines plus a final one: {"Uma linha."} reads
        // back as "Uma linha.\n".
        EXPECT_EQ(p[u"body"_s].toString(), message.bodyLines.join(u'\n') + u'\n');
        // The fallback 99999 makes a missing date_age fail; under 300 s means the Date header is
        // current.
        EXPECT_LT(p[u"date_age"_s].toDouble(99999), 300);
        // The id's domain is taken from the From address, e.g. it ends in "@unidade.localhost>"
        // for confirmation().
        EXPECT_TRUE(p[u"message_id"_s].toString().endsWith(u'@' + fromAddress.section(u'@', 1) + u'>'))
            << p[u"message_id"_s].toString().toStdString();
        EXPECT_EQ(p[u"defects"_s].toArray(), QJsonArray{});

        // Seven-bit text in lines of at most 78 characters, each ended by CRLF.
        EXPECT_TRUE(std::all_of(a.raw.cbegin(), a.raw.cend(), [](char c) { return c > 0; }));
        EXPECT_TRUE(a.raw.endsWith("\r\n"));
        // The last piece after the final "\n" is empty, so the loop stops one short of it.
        const QList<QByteArray> lines = a.raw.split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].endsWith('\r')) << "line " << i << ": " << lines[i].toStdString();
            // 79 allows 78 characters plus the "\r" the split leaves on each line.
            EXPECT_LE(lines[i].size(), 79) << lines[i].toStdString();
        }
    }
}

// A wrong password fails while connecting, because AUTH is part of the connection. With no
// account, the failure comes at MAIL, in the Send stage.
TEST_F(SmtpMailTest, RefusalCarriesTheServersText)
{
    const QString wrong = u"senha-errada-7"_s;
    const struct {
        QString user;
        QString password;
        SmtpStage stage;
        QString expected;
    } cases[] = {
        {u"prestacao"_s, wrong, SmtpStage::Connect, u"5.7.8 Authentication credentials invalid"_s},
        // Without an account nothing is authenticated, and this server wants it before MAIL.
        {QString(), wrong, SmtpStage::Send, u"5.7.0 Authentication required"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        // settings is shared across cases, so each case sets both fields.
        settings.user = c.user;
        settings.password = c.password;
        const QStringList before = saved();
        const auto error = smtpError([&] { SmtpMail(settings).send(confirmation()); });
        ASSERT_TRUE(error);
        // The message is the server's reply alone, with no sentence of ours before it.
        EXPECT_EQ(error->message(), c.expected);
        EXPECT_EQ(stageName(error->stage()), stageName(c.stage));
        // No message may be stored on a refusal.
        EXPECT_EQ(saved(), before);
    }
}

TEST_F(SmtpMailTest, ServerThatCannotBeReachedIsReportedQuickly)
{
    // A non-positive value means no closed port could be found, and the cases would test nothing.
    const int closedPort = ClosedLoopbackPort();
    ASSERT_GT(closedPort, 0);
    const struct {
        QString host;
        int port;
    } cases[] = {
        {u"127.0.0.1"_s, closedPort},
        // Two "@": no host name at all, refused before anything is sent.
        {u"b@oxa.localhost"_s, settings.port},
    };
    for (const auto &c : cases) {
        settings.host = c.host;
        settings.port = c.port;
        const QString address = u"%1:%2"_s.arg(c.host).arg(c.port);
        SCOPED_TRACE(address.toStdString());
        QElapsedTimer clock;
        clock.start();
        const auto error = smtpError([&] { SmtpMail(settings).send(confirmation()); });
        // Well under the 5 s limit from SetUp, so the failure must come from the refusal, not from
        // waiting.
        EXPECT_LT(clock.elapsed(), 3000);
        ASSERT_TRUE(error);
        const QString sentence = u"Não foi possível conectar ao servidor "_s + address + u": "_s;
        // Our sentence, then at least one character of the library's own reason.
        EXPECT_TRUE(error->message().startsWith(sentence) && error->message().size() > sentence.size())
            << error->message().toStdString();
        EXPECT_FALSE(error->message().contains(settings.password));
        EXPECT_EQ(stageName(error->stage()), stageName(SmtpStage::Connect));
    }
}

// "opcional" in lowercase draws the STARTTLS refusal rather than the invalid-policy error, so
// policy names are matched regardless of case. "SIM" is rejected as no policy at all.
TEST_F(SmtpMailTest, TlsPolicy)
{
    // The stack's server offers no STARTTLS and wants the password: only NAO lets it go in
    // clear; optional TLS keeps it, required TLS stops.
    const struct {
        QString policy;
        bool sent;
        QString error;
    } cases[] = {
        {u"NAO"_s, true, {}},
        {u"opcional"_s, false,
         u"O servidor de e-mail 127.0.0.1:%1 não oferece TLS (STARTTLS); a senha da conta SMTP "
         "não é enviada sem criptografia, e a mensagem não foi enviada. Para enviar sem TLS, "
         "configure SMTP_TLS=NAO em servicos.ini."_s.arg(settings.port)},
        {u"EXIGIDO"_s, false, u"Não foi possível conectar ao servidor 127.0.0.1:"_s},
        {u"SIM"_s, false,
         u"A política de TLS do servidor de e-mail \"SIM\" não é válida; use NAO, OPCIONAL ou EXIGIDO."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.policy.toStdString());
        settings.tls = c.policy;
        const QStringList before = saved();
        if (c.sent) {
            EXPECT_NO_THROW(SmtpMail(settings).send(confirmation()));
            EXPECT_EQ(saved().size(), before.size() + 1);
        } else {
            const auto error = smtpError([&] { SmtpMail(settings).send(confirmation()); });
            ASSERT_TRUE(error);
            // startsWith lets the EXIGIDO case give only our leading sentence, since the library's
            // text follows it.
            EXPECT_TRUE(error->message().startsWith(c.error)) << error->message().toStdString();
            // Every refusal, an invalid policy included, is reported at the Connect stage.
            EXPECT_EQ(stageName(error->stage()), stageName(SmtpStage::Connect));
            EXPECT_EQ(saved(), before);
        }
    }
}

// Each case copies the baseline message and settings and makes one change. Every refusal must come
// at the Send stage while the peer has seen no connection. The closing send proves the same peer
// accepts a sound message.
TEST(SmtpMailInput, UnsendableValuesAreRefusedBeforeConnecting)
{
    // Each of these would let the text of a field add headers or envelope commands of its own.
    const LoopbackPeer peer(LoopbackPeer::Protocol::Smtp);
    SmtpSettings settings;
    settings.host = u"127.0.0.1"_s;
    settings.port = peer.port();
    settings.envelopeSender = u"prestacao@unidade.localhost"_s;
    settings.tls = u"NAO"_s;
    settings.timeoutSeconds = 2;

    const struct {
        const char *what;
        std::function<void(MailMessage &, SmtpSettings &)> change;
        QString expected;
    } cases[] = {
        {"subject", [](MailMessage &m, SmtpSettings &) { m.subject += u"\r\nBcc: x@oxa.localhost"_s; },
         u"O assunto contém uma quebra de linha ou outro caractere de controle; a mensagem não foi enviada."_s},
        {"subject NUL", [](MailMessage &m, SmtpSettings &) { m.subject += QChar(0); },
         u"O assunto contém uma quebra de linha ou outro caractere de controle; a mensagem não foi enviada."_s},
        {"sender name", [](MailMessage &m, SmtpSettings &) { m.senderName += u"\nBcc: x@oxa.localhost"_s; },
         u"O nome do remetente contém uma quebra de linha ou outro caractere de controle; a mensagem não foi enviada."_s},
        {"recipient", [](MailMessage &m, SmtpSettings &) { m.recipient += u"\r\nRCPT TO:<x@oxa.localhost>"_s; },
         u"O destinatário contém uma quebra de linha ou outro caractere de controle; a mensagem não foi enviada."_s},
        {"sender address", [](MailMessage &m, SmtpSettings &) { m.senderAddress = u"a@b.localhost\rX: y"_s; },
         u"O endereço do remetente contém uma quebra de linha ou outro caractere de controle; a mensagem não foi enviada."_s},
        {"envelope sender",
         [](MailMessage &m, SmtpSettings &s) {
             // A clean header address keeps the From header from inheriting the bad envelope
             // sender, so the envelope field is the only one at fault.
             m.senderAddress = u"a@b.localhost"_s;
             s.envelopeSender = u"a@b.localhost\nRCPT TO:<x@oxa.localhost>"_s;
         },
         u"O remetente do envelope contém uma quebra de linha ou outro caractere de controle; a mensagem não foi enviada."_s},
        // A person without an e-mail contact gives an empty recipient.
        {"no recipient", [](MailMessage &m, SmtpSettings &) { m.recipient.clear(); },
         u"O destinatário não foi informado; a mensagem não foi enviada."_s},
        {"recipient with a name", [](MailMessage &m, SmtpSettings &) { m.recipient = u"Ana <ana@oxa.localhost>"_s; },
         u"O destinatário \"Ana <ana@oxa.localhost>\" não é um endereço de e-mail válido; a mensagem não foi enviada."_s},
        {"no sender address", [](MailMessage &, SmtpSettings &s) { s.envelopeSender.clear(); },
         u"O endereço do remetente não foi informado; a mensagem não foi enviada."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MailMessage message = confirmation();
        SmtpSettings s = settings;
        c.change(message, s);
        const auto error = smtpError([&] { SmtpMail(s).send(message); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), c.expected);
        EXPECT_EQ(stageName(error->stage()), stageName(SmtpStage::Send));
    }
    // Zero connections across all nine cases shows that each check runs before the socket opens.
    EXPECT_EQ(peer.connections(), 0);

    // The same peer takes a sound message: the refusals above were not the peer's doing.
    EXPECT_NO_THROW(SmtpMail(settings).send(confirmation()));
    EXPECT_EQ(peer.connections(), 1);
}

// Each stall point maps to a stage: EHLO to Connect, the end of the message data to Send, and QUIT
// to Disconnect. A stall after the message was accepted still throws.
TEST(SmtpMailHangingServer, ReleasesTheOperatorWithinTheTimeout)
{
    const struct {
        QByteArray stallAt;
        SmtpStage stage;
    } cases[] = {
        {"EHLO", SmtpStage::Connect},
        // The server took the whole message and never confirms it.
        {LoopbackPeer::endOfData, SmtpStage::Send},
        // The server confirmed the message and hangs at the log-out.
        {"QUIT", SmtpStage::Disconnect},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("hanging at " + c.stallAt.toStdString());
        const LoopbackPeer peer(LoopbackPeer::Protocol::Smtp, c.stallAt);
        SmtpSettings settings;
        settings.host = u"127.0.0.1"_s;
        settings.port = peer.port();
        settings.user = u"prestacao"_s;
        settings.password = u"correio26"_s;
        settings.envelopeSender = u"prestacao@unidade.localhost"_s;
        settings.tls = u"NAO"_s;  // the peer offers no STARTTLS: the password may go in clear
        settings.timeoutSeconds = 2;

        QElapsedTimer clock;
        clock.start();
        const auto error = smtpError([&] { SmtpMail(settings).send(confirmation()); });
        // 3500 ms leaves 1.5 s over the 2 s limit for setup and teardown.
        EXPECT_LT(clock.elapsed(), 3500);
        ASSERT_TRUE(error);
        EXPECT_EQ(stageName(error->stage()), stageName(c.stage));
        EXPECT_TRUE(error->message().startsWith(u"Não foi possível conectar ao servidor 127.0.0.1:"_s))
            << error->message().toStdString();
        EXPECT_FALSE(error->message().contains(settings.password));
        // The last command heard is the stall point, so the client did reach that step. value()
        // gives an empty array when nothing was heard, so an empty list fails the check rather
        // than crashing.
        EXPECT_EQ(peer.commands().value(peer.commands().size() - 1), c.stallAt)
            << peer.commands().join(' ').toStdString();
    }
}

// With no STARTTLS on offer, a password is sent in clear only under NAO. A send with no account,
// or with an account but no password, goes ahead under OPCIONAL.
TEST(SmtpMailWithoutStartTls, APasswordGoesInClearOnlyWhenTheSettingsSaySo)
{
    // The loopback peer offers AUTH but no STARTTLS, and records every command it hears.
    const QString password = u"segredo-smtp-9"_s;
    const struct {
        const char *what;
        std::optional<QString> tls;  // nothing: the default
        QString user;
        QString password;
        bool sent;
    } cases[] = {
        {"default policy, account and password", std::nullopt, u"prestacao"_s, password, false},
        {"OPCIONAL, account and password", u"OPCIONAL"_s, u"prestacao"_s, password, false},
        // Nothing secret to protect: the message goes without a log-in.
        {"OPCIONAL without an account", u"OPCIONAL"_s, QString(), password, true},
        {"OPCIONAL, an account without a password", u"opcional"_s, u"prestacao"_s, QString(), true},
        // The site's explicit choice.
        {"NAO, account and password", u"NAO"_s, u"prestacao"_s, password, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const LoopbackPeer peer(LoopbackPeer::Protocol::Smtp);
        SmtpSettings settings;
        settings.host = u"127.0.0.1"_s;
        settings.port = peer.port();
        settings.user = c.user;
        settings.password = c.password;
        settings.envelopeSender = u"prestacao@unidade.localhost"_s;
        // With nullopt, tls keeps whatever SmtpSettings defaults to, which must refuse like
        // OPCIONAL.
        if (c.tls)
            settings.tls = *c.tls;
        settings.timeoutSeconds = 2;

        if (c.sent) {
            EXPECT_NO_THROW(SmtpMail(settings).send(confirmation()));
            EXPECT_TRUE(peer.commands().contains(LoopbackPeer::endOfData)) << peer.commands().join(' ').toStdString();
            // AUTH is expected exactly when there is a user; e.g. OPCIONAL with user prestacao and
            // an empty password still logs in.
            EXPECT_EQ(peer.commands().contains("AUTH"), !c.user.isEmpty()) << peer.commands().join(' ').toStdString();
            continue;
        }
        const auto error = smtpError([&] { SmtpMail(settings).send(confirmation()); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(),
                  u"O servidor de e-mail 127.0.0.1:%1 não oferece TLS (STARTTLS); a senha da conta SMTP não é enviada "
                  "sem criptografia, e a mensagem não foi enviada. Para enviar sem TLS, configure SMTP_TLS=NAO em "
                  "servicos.ini."_s.arg(peer.port()));
        EXPECT_EQ(stageName(error->stage()), stageName(SmtpStage::Connect));
        EXPECT_FALSE(error->message().contains(password));
        // It asked what the server offers and went no further: no log-in, no message.
        const QList<QByteArray> heard = peer.commands();
        // The only exchange allowed before the refusal is asking what the server offers.
        EXPECT_EQ(heard.value(0), "EHLO") << heard.join(' ').toStdString();
        for (const QByteArray &verb : {QByteArray("AUTH"), QByteArray("MAIL"), QByteArray("RCPT"), QByteArray("DATA")})
            EXPECT_FALSE(heard.contains(verb)) << verb.toStdString() << " in " << heard.join(' ').toStdString();
    }
}
