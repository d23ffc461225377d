#include "eventually.h"
#include "mysql_proxy.h"
#include "test_database.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Action = MySqlProxy::Action;

namespace {

// A database of the proxy's own on the test server, so that no other test's rows are touched.
const QString scratch = u"servico_proxy_teste"_s;
constexpr int readTimeoutSeconds = 2;

QString describe(const QList<QByteArray> &statements)
{
    QStringList texts;
    for (const QByteArray &s : statements)
        texts << QString::fromUtf8(s.left(80));
    return u"statements seen: "_s + texts.join(u" | "_s);
}

// A session through the proxy as plain QMYSQL makes it, with a short read time-out.
class Client {
public:
    explicit Client(quint16 port) : m_name(u"proxy_client_%1"_s.arg(++s_count))
    {
        const ConnectionSettings admin = TestDatabase::admin(scratch);
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QMYSQL"_s, m_name);
        db.setHostName(u"127.0.0.1"_s);
        db.setPort(port);
        db.setDatabaseName(scratch);
        db.setUserName(admin.user);
        db.setPassword(admin.password);
        db.setConnectOptions(u"MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_READ_TIMEOUT=%1"_s.arg(readTimeoutSeconds));
    }
    ~Client()
    {
        database().close();
        QSqlDatabase::removeDatabase(m_name);
    }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

    // Opens afresh; the error, which has no type when it went through.
    QSqlError open()
    {
        QSqlDatabase db = database();
        db.close();
        return db.open() ? QSqlError() : db.lastError();
    }
    QSqlError exec(const QString &statement, QVariant *first = nullptr)
    {
        QSqlQuery query(database());
        if (!query.exec(statement))
            return query.lastError();
        if (first && query.next())
            *first = query.value(0);
        return {};
    }
    QSqlError commit()
    {
        QSqlDatabase db = database();
        return db.commit() ? QSqlError() : db.lastError();
    }

private:
    static inline int s_count = 0;
    const QString m_name;
};

class MySqlProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.exec(u"DROP DATABASE IF EXISTS %1; CREATE DATABASE %1;"
                " CREATE TABLE %1.marcas (id INT PRIMARY KEY, nome VARCHAR(20)) ENGINE=InnoDB"_s.arg(scratch));
    }
    void TearDown() override { db.exec(u"DROP DATABASE IF EXISTS %1"_s.arg(scratch)); }

    QStringList names()
    {
        QStringList out;
        for (const QVariantList &row : db.rows(u"SELECT nome FROM %1.marcas ORDER BY id"_s.arg(scratch)))
            out << row[0].toString();
        return out;
    }
    // The server still has the session: the proxy has not closed its side.
    bool sessionOpen(qint64 id)
    {
        return db.scalar(u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1"_s.arg(id)).toInt() > 0;
    }

    TestDatabase db;
    MySqlProxy proxy{TestDatabase::host(), quint16(TestDatabase::port())};
};

}  // namespace

TEST_F(MySqlProxyTest, PassesStatementsAndRepliesUnchangedWhateverTheirSize)
{
    // The log-in carries the user name; it is no statement and must not fire the trigger.
    proxy.arm(TestDatabase::admin().user.toUtf8(), Action::DropBefore);
    Client client(proxy.port());
    const QSqlError opened = client.open();
    ASSERT_FALSE(opened.isValid()) << opened.text().toStdString();

    // Far larger than one TCP read each way, so the packets arrive in pieces.
    const QString statement =
        u"SELECT CONCAT('olá ', LENGTH('%1'), ' ', REPEAT('y', 1000000))"_s.arg(QString(300000, u'x'));
    QVariant value;
    const QSqlError error = client.exec(statement, &value);
    ASSERT_FALSE(error.isValid()) << error.text().toStdString();
    EXPECT_EQ(value.toString(), u"olá 300000 "_s + QString(1000000, u'y'));

    EXPECT_FALSE(proxy.fired()) << describe(proxy.statements()).toStdString();
    EXPECT_EQ(proxy.connections(), 1);
    ASSERT_FALSE(proxy.statements().isEmpty());
    EXPECT_EQ(proxy.statements().last(), statement.toUtf8());
}

namespace {

struct Case {
    const char *name;
    Action action;
    bool transaction;       // both INSERTs in one transaction, then COMMIT; else autocommit
    QByteArray trigger;     // the statement that gets the action
    QStringList committed;  // the rows in the table afterwards
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

class Trigger : public MySqlProxyTest, public ::testing::WithParamInterface<Case> {};

}  // namespace

// A session runs INSERT 'antes', INSERT 'alvo' (and COMMIT); the armed statement fails on the
// client, as a lost connection or a server that stopped answering would make it fail, and the
// server keeps exactly what it ran and committed.
TEST_P(Trigger, FailsTheClientAndLeavesTheServerWithWhatItRan)
{
    const Case &c = GetParam();
    const bool holds = c.action == Action::HoldBefore || c.action == Action::HoldAfter;
    Client client(proxy.port());
    ASSERT_FALSE(client.open().isValid());
    QVariant session;
    ASSERT_FALSE(client.exec(u"SELECT CONNECTION_ID()"_s, &session).isValid());

    proxy.arm(c.trigger, c.action);
    if (c.transaction) {
        ASSERT_TRUE(client.database().transaction());
    }
    const QSqlError first = client.exec(u"INSERT INTO marcas VALUES (1, 'antes')"_s);
    ASSERT_FALSE(first.isValid()) << first.text().toStdString();

    QElapsedTimer clock;
    clock.start();
    QSqlError error = client.exec(u"INSERT INTO marcas VALUES (2, 'alvo')"_s);
    if (!error.isValid() && c.transaction)
        error = client.commit();
    const qint64 waited = clock.elapsed();

    const std::string seen = describe(proxy.statements()).toStdString();
    ASSERT_TRUE(error.isValid()) << seen;
    EXPECT_EQ(error.nativeErrorCode(), u"2013"_s) << error.text().toStdString();  // lost during query
    EXPECT_TRUE(proxy.fired());
    if (holds) {
        // The client gives up at its own read time-out, not before and not much later.
        EXPECT_GE(waited, readTimeoutSeconds * 1000 - 100);
        EXPECT_LE(waited, readTimeoutSeconds * 1000 + 1500);
    } else {
        EXPECT_LE(waited, 1000);
    }
    // Dropped: the proxy hung up on the server. Held: the client gave up and closed, and the
    // proxy closed the server's side after it.
    ASSERT_EVENTUALLY(!sessionOpen(session.toLongLong())) << seen;
    EXPECT_EQ(names(), c.committed) << seen;
}

INSTANTIATE_TEST_SUITE_P(
    MySqlProxyTest, Trigger,
    ::testing::Values(Case{"DropBeforeInsertInTransaction", Action::DropBefore, true, "'alvo'", {}},
                      Case{"DropBeforeAutocommitInsert", Action::DropBefore, false, "'ALVO'", {u"antes"_s}},
                      Case{"DropAfterCommit", Action::DropAfter, true, "commit", {u"antes"_s, u"alvo"_s}},
                      Case{"HoldBeforeAutocommitInsert", Action::HoldBefore, false, "'alvo'", {u"antes"_s}},
                      Case{"HoldAfterAutocommitInsert", Action::HoldAfter, false, "'alvo'", {u"antes"_s, u"alvo"_s}}),
    [](const ::testing::TestParamInfo<Case> &param) { return std::string(param.param.name); });

// A delayed statement arrives late but whole, and the session goes on as if nothing happened.
TEST_F(MySqlProxyTest, DelayBeforeHoldsTheStatementThenLetsItThrough)
{
    Client client(proxy.port());
    ASSERT_FALSE(client.open().isValid());
    proxy.arm("'alvo'", Action::DelayBefore, 700);
    QElapsedTimer clock;
    clock.start();
    const QSqlError error = client.exec(u"INSERT INTO marcas VALUES (2, 'alvo')"_s);
    EXPECT_FALSE(error.isValid()) << error.text().toStdString();
    EXPECT_GE(clock.elapsed(), 650);
    EXPECT_TRUE(proxy.fired());
    EXPECT_FALSE(client.exec(u"INSERT INTO marcas VALUES (3, 'depois')"_s).isValid());
    EXPECT_EQ(names(), (QStringList{u"alvo"_s, u"depois"_s}));
}

TEST_F(MySqlProxyTest, TriggerActsOnceAndArmingAgainReplacesIt)
{
    Client client(proxy.port());
    ASSERT_FALSE(client.open().isValid());

    proxy.arm("primeira", Action::DropBefore);
    proxy.arm("Segunda", Action::DropBefore);
    QVariant value;
    EXPECT_FALSE(client.exec(u"SELECT 'primeira'"_s, &value).isValid()) << "the first trigger was replaced";
    EXPECT_EQ(value.toString(), u"primeira"_s);
    EXPECT_FALSE(proxy.fired());
    EXPECT_TRUE(client.exec(u"SELECT 'segunda'"_s).isValid());
    EXPECT_TRUE(proxy.fired());

    // A new session runs the same statement: the trigger has spent itself.
    ASSERT_FALSE(client.open().isValid());
    value.clear();
    EXPECT_FALSE(client.exec(u"SELECT 'segunda'"_s, &value).isValid());
    EXPECT_EQ(value.toString(), u"segunda"_s);
    EXPECT_EQ(proxy.connections(), 2);
    EXPECT_EQ(proxy.statements().count("SELECT 'segunda'"), 2);
}
