#include "loopback_peer.h"
#include "platform/errors.h"
#include "platform/net/login_probe.h"
#include "qt_printers.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The POP3 (dovecot) and FTP (pyftpdlib) peers that the test script starts, with the users of
// scripts/stack/usuarios.txt.
class LoginProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.pop3Host = u"127.0.0.1"_s;
        settings.pop3Port = qEnvironmentVariableIntValue("SERVICO_POP3_PORT");
        settings.ftpPort = qEnvironmentVariableIntValue("SERVICO_FTP_PORT");
        ASSERT_TRUE(settings.pop3Port > 0 && settings.ftpPort > 0)
            << "SERVICO_POP3_PORT/SERVICO_FTP_PORT not set: run the tests with scripts/test.sh";
        // Above dovecot's longest delay (15 s) after repeated wrong passwords from one address.
        settings.timeoutSeconds = 20;
    }

    ProbeSettings settings;
};

// The school's own domain in the demo; libcurl resolves any *.localhost name to loopback.
const QString schoolHost = u"oxa.localhost"_s;

enum class Server { Pop3, Ftp };

const char *name(Server server)
{
    return server == Server::Pop3 ? "POP3" : "FTP";
}

bool logIn(Server server, const ProbeSettings &settings, const QString &user, const QString &password,
           const QString &ftpHost = schoolHost)
{
    const LoginProbe probe(settings);
    return server == Server::Pop3 ? probe.pop3(user, password) : probe.ftp(ftpHost, user, password);
}

// The text of the NetworkError that `call` throws; a test failure when it throws none.
QString networkError(const std::function<bool()> &call)
{
    try {
        const bool result = call();
        ADD_FAILURE() << "no NetworkError; the probe returned " << result;
    } catch (const NetworkError &e) {
        return e.message();
    }
    return {};
}

}  // namespace

TEST_F(LoginProbeTest, RightPasswordLogsIn)
{
    EXPECT_TRUE(logIn(Server::Pop3, settings, u"ana.lima"_s, u"senha123"_s));
    EXPECT_TRUE(logIn(Server::Ftp, settings, u"beatriz.rocha"_s, u"senha123"_s));
}

TEST_F(LoginProbeTest, RefusedLogInReportsTheServersText)
{
    const QString wrong = u"senha-errada-7"_s;
    const struct {
        Server server;
        QString user;
        QString expected;
    } cases[] = {
        {Server::Pop3, u"ana.lima"_s, u"[AUTH] Authentication failed."_s},
        {Server::Ftp, u"ana.lima"_s, u"Authentication failed."_s},
        // An address without "@" leaves the user name empty; the server refuses it.
        {Server::Pop3, QString(), u"[AUTH] Authentication failed."_s},
        {Server::Ftp, QString(), u"Syntax error: command needs an argument."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(name(c.server)) + " user '" + c.user.toStdString() + "'");
        const QString text = networkError([&] { return logIn(c.server, settings, c.user, wrong); });
        EXPECT_EQ(text, u"O servidor recusou o usuário ou a senha.\n"_s + c.expected);
        EXPECT_FALSE(text.contains(wrong));
    }
}

TEST_F(LoginProbeTest, CredentialsThatCannotBeSentAsTypedAreRefusedWithoutAnError)
{
    // Each of these, cut at the NUL or at the line break, would be the right password.
    const QString passwords[] = {u"senha123\r\nNOOP"_s, u"senha123\nNOOP"_s, u"senha123"_s + QChar(0) + u"x"_s};
    for (Server server : {Server::Pop3, Server::Ftp}) {
        SCOPED_TRACE(name(server));
        for (const QString &password : passwords)
            EXPECT_FALSE(logIn(server, settings, u"ana.lima"_s, password));
        EXPECT_FALSE(logIn(server, settings, u"ana.lima\r\nUSER beatriz.rocha"_s, u"senha123"_s));
    }
}

TEST_F(LoginProbeTest, ServerThatCannotBeReachedIsReportedQuickly)
{
    settings.pop3Port = settings.ftpPort = ClosedLoopbackPort();
    ASSERT_GT(settings.ftpPort, 0);
    const QString port = QString::number(settings.ftpPort);
    const struct {
        Server server;
        QString ftpHost;
        QString address;
    } cases[] = {
        {Server::Pop3, schoolHost, u"127.0.0.1:"_s + port},
        {Server::Ftp, schoolHost, schoolHost + u':' + port},
        // An address with two "@" names a host that is no host name at all.
        {Server::Ftp, u"b@oxa.localhost"_s, u"b@oxa.localhost:"_s + port},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(name(c.server)) + " " + c.address.toStdString());
        QElapsedTimer clock;
        clock.start();
        const QString text =
            networkError([&] { return logIn(c.server, settings, u"ana.lima"_s, u"senha123"_s, c.ftpHost); });
        EXPECT_LT(clock.elapsed(), 3000);
        // Our sentence, then curl's own words.
        const QString sentence = u"Não foi possível conectar ao servidor "_s + c.address + u": "_s;
        EXPECT_TRUE(text.startsWith(sentence) && text.size() > sentence.size()) << text.toStdString();
        EXPECT_FALSE(text.contains(u"senha123"_s)) << text.toStdString();
    }
}

TEST_F(LoginProbeTest, SilentServerTimesOut)
{
    // Accepts connections (the kernel completes them) but never says a word.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    settings.pop3Port = settings.ftpPort = silent.serverPort();
    settings.timeoutSeconds = 1;

    for (Server server : {Server::Pop3, Server::Ftp}) {
        SCOPED_TRACE(name(server));
        QElapsedTimer clock;
        clock.start();
        const QString text = networkError([&] { return logIn(server, settings, u"ana.lima"_s, u"senha123"_s); });
        EXPECT_LT(clock.elapsed(), 4000);
        EXPECT_TRUE(text.startsWith(u"Não foi possível conectar ao servidor "_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"timed out"_s)) << text.toStdString();
    }
}

TEST(LoginProbeHangingServer, ReleasesTheOperatorWithinTheTimeout)
{
    // A server that hangs at the log-out after a good log-in must not keep the window frozen
    // beyond the time-out (libcurl alone would wait two minutes for the reply to QUIT); one that
    // hangs before the check is done gives the time-out error.
    using Protocol = LoopbackPeer::Protocol;
    const struct {
        Server server;
        Protocol protocol;
        QByteArray stallAt;
        bool loggedIn;
    } cases[] = {
        {Server::Pop3, Protocol::Pop3, "QUIT", true},
        {Server::Ftp, Protocol::Ftp, "QUIT", true},
        {Server::Pop3, Protocol::Pop3, "NOOP", false},
        {Server::Ftp, Protocol::Ftp, "PWD", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(name(c.server)) + " hanging at " + c.stallAt.toStdString());
        const LoopbackPeer peer(c.protocol, c.stallAt);
        ProbeSettings settings;
        settings.pop3Host = u"127.0.0.1"_s;
        settings.pop3Port = settings.ftpPort = peer.port();
        settings.timeoutSeconds = 2;

        QElapsedTimer clock;
        clock.start();
        if (c.loggedIn) {
            EXPECT_TRUE(logIn(c.server, settings, u"ana.lima"_s, u"senha123"_s, u"127.0.0.1"_s));
        } else {
            const QString text =
                networkError([&] { return logIn(c.server, settings, u"ana.lima"_s, u"senha123"_s, u"127.0.0.1"_s); });
            EXPECT_TRUE(text.contains(u"timed out"_s)) << text.toStdString();
        }
        EXPECT_LT(clock.elapsed(), 3500);
        // The peer did get as far as the step it hangs at.
        EXPECT_EQ(peer.commands().value(peer.commands().size() - 1), c.stallAt)
            << peer.commands().join(' ').toStdString();
    }
}

namespace {

// A POP3 or FTP server, on a thread of its own, that offers TLS (POP3 "STLS" in its
// capabilities; FTP answers AUTH with 234) and hangs up once the client asks for it. It keeps
// the command words it heard, credentials left out.
class TlsOffer {
public:
    explicit TlsOffer(Server server) : m_server(server)
    {
        m_thread = std::thread([this] { run(); });
        m_ready.acquire();
    }
    ~TlsOffer() { finish(); }
    TlsOffer(const TlsOffer &) = delete;
    TlsOffer &operator=(const TlsOffer &) = delete;

    quint16 port() const { return m_port; }
    // What it heard, once its one connection has ended.
    QList<QByteArray> commands()
    {
        finish();
        return m_commands;
    }

private:
    void finish()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    void run()
    {
        QTcpServer listener;
        listener.listen(QHostAddress::LocalHost);
        m_port = listener.serverPort();
        m_ready.release();
        if (!listener.waitForNewConnection(10000))
            return;
        QTcpSocket *socket = listener.nextPendingConnection();
        const bool pop3 = m_server == Server::Pop3;
        const auto say = [socket](const QByteArray &text) {
            socket->write(text + "\r\n");
            socket->waitForBytesWritten(2000);
        };
        say(pop3 ? "+OK ready" : "220 ready");
        while (socket->state() == QAbstractSocket::ConnectedState) {
            if (!socket->canReadLine() && !socket->waitForReadyRead(5000))
                break;
            while (socket->canReadLine()) {
                const QByteArray verb = socket->readLine().trimmed().split(' ').value(0).toUpper();
                m_commands << verb;
                if (pop3 && verb == "CAPA") {
                    say("+OK\r\nSTLS\r\nUSER\r\n.");
                } else if ((pop3 && verb == "STLS") || (!pop3 && verb == "AUTH")) {
                    say(pop3 ? "+OK begin TLS" : "234 begin TLS");
                    socket->disconnectFromHost();
                    return;
                } else {
                    say(pop3 ? "+OK" : "200 OK");
                }
            }
        }
    }

    const Server m_server;
    quint16 m_port = 0;
    QSemaphore m_ready;
    QList<QByteArray> m_commands;
    std::thread m_thread;
};

}  // namespace

TEST(LoginProbeTls, AServerThatOffersTlsIsAskedForItBeforeAnyCredential)
{
    for (Server server : {Server::Pop3, Server::Ftp}) {
        SCOPED_TRACE(name(server));
        TlsOffer peer(server);
        ProbeSettings settings;
        settings.pop3Host = u"127.0.0.1"_s;
        settings.pop3Port = settings.ftpPort = peer.port();
        settings.timeoutSeconds = 2;

        // The peer cannot speak TLS: the handshake fails, and that is the whole answer.
        const QString text =
            networkError([&] { return logIn(server, settings, u"ana.lima"_s, u"senha123"_s, u"127.0.0.1"_s); });
        EXPECT_TRUE(text.startsWith(u"Não foi possível conectar ao servidor 127.0.0.1:"_s)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"senha123"_s));

        const QList<QByteArray> heard = peer.commands();
        const QList<QByteArray> expected =
            server == Server::Pop3 ? QList<QByteArray>{"CAPA", "STLS"} : QList<QByteArray>{"AUTH"};
        EXPECT_EQ(heard, expected) << heard.join(' ').toStdString() << ": no USER or PASS in clear";
    }
}
