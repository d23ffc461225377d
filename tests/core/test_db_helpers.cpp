/*
 * Checks the database helpers against a live server. This covers DBUteis' statement, query,
 * look-up and combo helpers; DbConnection's connecting, time-outs and lost sessions;
 * ReadOnlyQuery's cell conversion and staged loading; and the verbose statement log. The DbHelpers
 * fixture gives each test a freshly created servico_teste.eco table and an admin connection opened
 * on it. EmEtapas adds 250 rows and a list query for the staged-loading tests. Failures are
 * expected as DbError, ConnectionError or Cancelled exceptions, and a test that expects a failure
 * asserts which one.
 */
#include "data/db_uteis.h"
#include "data/dm_dados.h"
#include "data/filtro_lista.h"
#include "database_test.h"
#include "eventually.h"
#include "platform/db/db_connection.h"
#include "platform/db/read_only_query.h"
#include "platform/db/sql_text.h"
#include "platform/errors.h"
#include "platform/formatos.h"
#include "scripted_dialogs.h"
#include "scripted_wait.h"
#include "test_database.h"

#include "platform/db/script_runner.h"

#include "platform/db/script_runner.h"
#include "platform/log.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <QLoggingCategory>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A scratch database of the tests' own, written through the admin account.
class DbHelpers : public DatabaseTest {
protected:
    QStringList fixtures() const override { return {}; }
    QString fixtureSql() const override
    {
        // The table is dropped and recreated rather than emptied, so auto-increment ids restart at
        // 1. EmEtapas relies on this: its newest row has id 250, and its slow queries pause by id.
        return u"CREATE DATABASE IF NOT EXISTS servico_teste CHARACTER SET utf8mb4;"
               "DROP TABLE IF EXISTS servico_teste.eco;"
               "CREATE TABLE servico_teste.eco (id INT AUTO_INCREMENT PRIMARY KEY, texto TEXT,"
               " grupo VARCHAR(10), codigo VARCHAR(10)) ENGINE=InnoDB;"_s;
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
        // servico_teste is the connection's default database, so statements can name eco without a
        // schema.
        connection.configure(TestDatabase::admin(u"servico_teste"_s));
        connection.open();
    }

    ScriptedDialogs dialogs;
    // deployment must stay declared above uteis, which is built from it. The combo test later
    // changes the password on this deployment after uteis exists, and expects the change to be
    // used.
    Deployment deployment = testDeployment();
    DBUteis uteis{deployment};
    DbConnection connection;

    static Deployment testDeployment()
    {
        Deployment d = Deployment::compiledDefaults();
        // Only the port differs from the compiled defaults, pointing the helpers at the test
        // server.
        d.bancoPorta = TestDatabase::port();
        return d;
    }
};

}  // namespace

TEST_F(DbHelpers, ExecutaSQLAppendsTheSemicolonOnlyWhenNoneIsThere)
{
    EXPECT_EQ(ComPontoEVirgula(u"UPDATE t SET a = 1"_s), u"UPDATE t SET a = 1;"_s);
    // A ";" anywhere in the text counts, even inside a quoted value, so nothing is appended here.
    EXPECT_EQ(ComPontoEVirgula(u"UPDATE t SET a = \";\""_s), u"UPDATE t SET a = \";\""_s);

    uteis.ExecutaSQL(connection, u"INSERT INTO eco (texto) VALUES (\"sem\")"_s);
    // Two statements in one text both run; a ";" inside a value never cuts it.
    uteis.ExecutaSQL(connection, u"INSERT INTO eco (texto) VALUES (\"a;b\"); INSERT INTO eco (texto) VALUES ('c')"_s);
    // Three rows show that both statements of the second call ran and that "a;b" stayed whole.
    EXPECT_EQ(db.rows(u"SELECT texto FROM servico_teste.eco ORDER BY id"_s),
              (QList<QVariantList>{{u"sem"_s}, {u"a;b"_s}, {u"c"_s}}));
}

TEST_F(DbHelpers, ARefusalIsThrownWithTheServersTextAndShownByNobody)
{
    try {
        uteis.ExecutaSQL(connection, u"INSERT INTO nao_existe (x) VALUES (1)"_s);
        ADD_FAILURE() << "a refused statement must not pass for one that ran";
    } catch (const ConnectionError &) {
        ADD_FAILURE() << "a refusal is not a lost session";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), u"Table 'servico_teste.nao_existe' doesn't exist"_s);
    }
    // A look-up on a wrong column must throw rather than return a value that could be mistaken for
    // data.
    EXPECT_THROW(uteis.BuscaCampo(connection, u"texto"_s, u"eco"_s, u"coluna_errada"_s, u"1"_s), DbError)
        << "a refused look-up is no empty text";
    EXPECT_TRUE(dialogs.shown().isEmpty()) << "the helpers show nothing: the action's guard does, once";
}

TEST_F(DbHelpers, QuotedValuesComeBackUnchanged)
{
    // The values mix quotes, a backslash, CR/LF, a tab, an injection-shaped string, the 0x1A
    // control character and a null QString. The read-back below expects the null one to come back
    // as an empty string.
    const QStringList values = {u"O\"Brien \\ ; -- x"_s, u"d'Ávila\r\n\tção"_s, u"\\\"; DROP TABLE eco; --"_s,
                                QString(QChar(0x1A)) + u"fim"_s, QString()};
    for (const QString &v : values)
        ASSERT_NO_THROW(uteis.ExecutaSQL(connection, u"INSERT INTO eco (texto) VALUES ("_s + Aspas(v) + u")"_s));
    ReadOnlyQuery query(connection);
    ASSERT_TRUE(uteis.AbreConsulta(query, u"SELECT texto FROM eco ORDER BY id"_s));
    ASSERT_EQ(query.rowCount(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        query.moveTo(i);
        // The column is named in upper case to show that field lookup by name ignores case.
        EXPECT_EQ(query.field(u"TEXTO"_s).asString(), values.at(i)) << i;
    }
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

TEST_F(DbHelpers, AbreConsultaTellsRowsFromEmptyFromFailed)
{
    db.exec(u"INSERT INTO servico_teste.eco (texto) VALUES ('um'), ('dois')"_s);
    ReadOnlyQuery query(connection);

    EXPECT_TRUE(uteis.AbreConsulta(query, u"SELECT texto FROM eco ORDER BY id"_s));
    // The stored statement carries the semicolon that ComPontoEVirgula appends.
    EXPECT_EQ(query.statement(), u"SELECT texto FROM eco ORDER BY id;"_s);
    EXPECT_EQ(query.currentRow(), 0);
    EXPECT_EQ(query.field(u"texto"_s).asString(), u"um"_s);

    // AbreConsulta has three outcomes: true when rows came, false for an empty result (the query
    // stays open), and a DbError for a failed statement (the query ends closed).
    EXPECT_FALSE(uteis.AbreConsulta(query, u"SELECT texto FROM eco WHERE id < 0"_s));
    EXPECT_TRUE(query.isOpen()) << "an empty result leaves the query open";
    EXPECT_EQ(query.rowCount(), 0);
    EXPECT_EQ(query.field(u"texto"_s).asString(), QString()) << "fields of an empty result read empty";
    EXPECT_TRUE(dialogs.shown().isEmpty());

    try {
        uteis.AbreConsulta(query, u"SELECT nada FROM eco"_s);
        ADD_FAILURE() << "a failed statement must not read as an empty result";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(u"Unknown column 'nada' in "_s)) << e.message().toStdString();
    }
    EXPECT_FALSE(query.isOpen()) << "a failed statement leaves the query closed";
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(DbHelpers, BuscaCampoMatchesEveryKeyPair)
{
    db.exec(u"INSERT INTO servico_teste.eco (texto, grupo, codigo) VALUES"
            " ('primeiro', 'A', '1'), ('segundo', 'A', '2'), ('aspas', 'O\"B', '3')"_s);
    EXPECT_EQ(uteis.BuscaCampo(connection, u"texto"_s, u"eco"_s, u"codigo"_s, u"2"_s), u"segundo"_s);
    // Column names and values are split on "|" and matched pair by pair. "grupo|codigo" with "A|1"
    // means grupo = 'A' AND codigo = '1'.
    EXPECT_EQ(uteis.BuscaCampo(connection, u"texto"_s, u"eco"_s, u"grupo|codigo"_s, u"A|1"_s), u"primeiro"_s);
    EXPECT_EQ(uteis.BuscaCampo(connection, u"texto"_s, u"eco"_s, u"grupo"_s, u"O\"B"_s), u"aspas"_s);
    // No matching row gives std::nullopt, whereas the empty value checked next gives an empty
    // QString.
    EXPECT_EQ(uteis.BuscaCampo(connection, u"texto"_s, u"eco"_s, u"grupo|codigo"_s, u"A|3"_s), std::nullopt)
        << "no matching row is nothing, not a text that could be a value";
    db.exec(u"INSERT INTO servico_teste.eco (texto, grupo, codigo) VALUES ('', 'B', '4')"_s);
    EXPECT_EQ(uteis.BuscaCampo(connection, u"texto"_s, u"eco"_s, u"grupo"_s, u"B"_s), QString())
        << "an empty value is one";
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(DbHelpers, PreencheComboSortsAndDropsRepeatsButKeepsTheFirstRowAsText)
{
    const QString host = TestDatabase::host();
    // PreencheCombo is given a host and a database name, not the fixture's connection, and
    // connects on its own.
    ListaCombo lista =
        uteis.PreencheCombo(host, u"zelmor"_s, u"SELECT 'b' AS valor UNION ALL SELECT 'A' UNION ALL SELECT 'a'"_s,
                            u"valor"_s);
    // 'A' and 'a' count as one item, and the first seen ('A') is kept. texto is the first row as
    // it came, 'b', even though 'b' sorts after it.
    EXPECT_EQ(lista.itens, (QStringList{u"A"_s, u"b"_s}));
    EXPECT_EQ(lista.texto, u"b"_s);

    lista = uteis.PreencheCombo(host, u"zelmor"_s,
                                u"SELECT 'Érica' AS v UNION ALL SELECT 'Zé' UNION ALL SELECT 'Ana'"_s, u"v"_s);
    // In plain code-unit order, "É" (U+00C9) would follow "Zé"; here it sorts with E.
    EXPECT_EQ(lista.itens, (QStringList{u"Ana"_s, u"Érica"_s, u"Zé"_s})) << "accents sort with their letter";

    lista = uteis.PreencheCombo(host, u"zelmor"_s, u"SELECT 'x' AS v FROM DUAL WHERE 1 = 0"_s, u"v"_s);
    EXPECT_TRUE(lista.itens.isEmpty());
    // With no rows, both the list and the text are empty.
    EXPECT_EQ(lista.texto, QString());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(DbHelpers, PreencheComboPassesItsErrorsOn)
{
    EXPECT_THROW(uteis.PreencheCombo(TestDatabase::host(), u"zelmor"_s, u"SELECT nada FROM sys_configura"_s, u"nada"_s),
                 DbError);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << "the caller's guard shows it, once";

    // The wrong password is set after uteis was built. The expected "Access denied" shows that
    // PreencheCombo logs in as the aplicativo account with it.
    deployment.aplicativoSenha = u"errada"_s;
    try {
        uteis.PreencheCombo(TestDatabase::host(), u"zelmor"_s, u"SELECT 1 AS v"_s, u"v"_s);
        FAIL() << "a refused account must throw";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(
            u"Não foi possível conectar ao banco de dados em %1:%2.\n"_s.arg(TestDatabase::host())
                .arg(TestDatabase::port())))
            << e.what();
        EXPECT_TRUE(e.message().contains(u"Access denied for user 'aplicativo'"_s)) << e.what();
        // The message may name the host, port and account, but never the password.
        EXPECT_FALSE(e.message().contains(u"errada"_s)) << "no password in messages";
    }
}

TEST_F(DbHelpers, ManutencaoIsOnOnlyForACapitalS)
{
    ScriptedDialogs dmDialogs;
    ScriptedWait espera;
    DMDados dm(dmDialogs, espera);
    dm.ZConnectionMySQL().configure(TestDatabase::account(u"zelmor"_s, u"zelmor"_s));
    const struct {
        const char16_t *rows;
        bool expected;
    } cases[] = {{u"('S')", true}, {u"('s')", false}, {u"('N')", false}, {nullptr, false}};
    for (const auto &c : cases) {
        db.exec(u"DELETE FROM zelmor.sys_configura"_s);
        if (c.rows)
            db.exec(u"INSERT INTO zelmor.sys_configura (manutencao_prestacao) VALUES "_s + QString::fromUtf16(c.rows));
        EXPECT_EQ(dm.Manutencao(), c.expected) << (c.rows ? QString::fromUtf16(c.rows).toStdString() : "empty");
    }
    EXPECT_TRUE(dmDialogs.shown().isEmpty());
    // sys_configura is left holding a single 'N' row, so later tests do not see the state of the
    // last case.
    db.exec(
        u"DELETE FROM zelmor.sys_configura; INSERT INTO zelmor.sys_configura (manutencao_prestacao) VALUES ('N')"_s);
}

TEST(DbConnection, ConnectingToAServerThatNeverAnswersTimesOut)
{
    // A listener whose connections are never served: the client waits for a greeting that
    // never comes, until its time-out.
    QTcpServer silent;
    // The listener accepts TCP connections but never speaks, so the client hangs waiting for the
    // server's greeting.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    ConnectionSettings s = TestDatabase::admin();
    s.port = silent.serverPort();
    s.connectTimeoutSeconds = 1;
    s.readTimeoutSeconds = 0;
    DbConnection connection;
    connection.configure(s);
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(connection.open(), DbError);
    // The bound is well above the one-second connect time-out, leaving slack for slow machines
    // while still catching a wait with no limit.
    EXPECT_LT(timer.elapsed(), 8000);
    EXPECT_FALSE(connection.isOpen());
}

TEST(ReadOnlyQuery, ClosesWithItsConnectionAndReconnectsOnOpen)
{
    TestDatabase db;
    DbConnection connection;
    connection.configure(TestDatabase::account(u"zelmor"_s, u"zelmor"_s));
    ReadOnlyQuery query(connection);
    // The connection was configured but never opened; opening the query connects it, as the next
    // line checks.
    query.open(u"SELECT 1 AS um UNION ALL SELECT 2 UNION ALL SELECT 3"_s);
    EXPECT_TRUE(connection.isOpen());
    query.last();
    EXPECT_EQ(query.field(u"UM"_s).asInteger(), 3);
    query.next();
    // After last(), next() stays on row 2 instead of moving past the end.
    EXPECT_EQ(query.currentRow(), 2) << "moves stop at the last row";
    connection.close();
    // Closing the connection also closes the query on it, and the next open reconnects.
    EXPECT_FALSE(query.isOpen());
    query.open(u"SELECT NULL AS n, 2.50 AS d, CAST('2013-03-05 14:07:09' AS DATETIME) AS dt"_s);
    // NULL reads as an empty text and as 0.0.
    EXPECT_EQ(query.field(u"n"_s).asString(), QString());
    EXPECT_EQ(query.field(u"n"_s).asFloat(), 0.0);
    // The decimal keeps its scale as text ("2.50") and still converts to 2.5.
    EXPECT_EQ(query.field(u"d"_s).asString(), u"2.50"_s);
    EXPECT_DOUBLE_EQ(query.field(u"d"_s).asFloat(), 2.5);
    // Date-times are read as text in day/month/year order with the time.
    EXPECT_EQ(query.field(u"dt"_s).asString(), u"05/03/2013 14:07:09"_s);
}

namespace {

// The server's CONNECTION_ID lets a test tell whether a statement ran on a new session.
qint64 sessionId(DbConnection &connection)
{
    ReadOnlyQuery q(connection);
    q.open(u"SELECT CONNECTION_ID() AS id"_s);
    return q.field(u"id"_s).asInteger();
}

}  // namespace

TEST_F(DbHelpers, AfterAnIdleDropAReadRunsAgainAndAWriteIsReportedOnce)
{
    // The operator back from lunch: the server has dropped the idle session.
    ReadOnlyQuery list(connection);
    list.open(u"SELECT 1 AS n UNION ALL SELECT 2"_s);
    const qint64 before = sessionId(connection);
    const auto idle = [&] {
        // A one-second wait_timeout followed by a 2.5-second sleep makes the server drop the
        // session, as after a long idle spell.
        ASSERT_NO_THROW(uteis.ExecutaSQL(connection, u"SET SESSION wait_timeout = 1"_s));
        QThread::msleep(2500);
    };

    idle();
    ReadOnlyQuery scratch(connection);
    // The read runs again on a fresh session, which is why the session id differs afterwards.
    EXPECT_TRUE(uteis.AbreConsulta(scratch, u"SELECT 1"_s)) << "a read runs again on a new session";
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_NE(sessionId(connection), before);
    // Rows already fetched stay readable after the session that produced them is gone.
    EXPECT_TRUE(list.isOpen()) << "what was read stays readable";
    list.last();
    EXPECT_EQ(list.field(u"n"_s).asInteger(), 2);

    idle();
    // After the drop, the write throws ConnectionError instead of being re-run.
    EXPECT_THROW(uteis.ExecutaSQL(connection, u"INSERT INTO eco (texto) VALUES ('antes')"_s), ConnectionError)
        << "a write is never run again blindly, and not shown by the helper: the action's guard reports it once";
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_NO_THROW(uteis.ExecutaSQL(connection, u"INSERT INTO eco (texto) VALUES ('depois')"_s))
        << "the next statement opens a new session";
    // Only "depois" is in the table: "antes" was neither run nor re-run.
    EXPECT_EQ(db.scalar(u"SELECT GROUP_CONCAT(texto) FROM servico_teste.eco"_s).toString(), u"depois"_s)
        << "and the failed one is not re-run";
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(DbHelpers, AServerThatDoesNotAnswerInTimeCountsAsALostSession)
{
    ConnectionSettings s = TestDatabase::admin(u"servico_teste"_s);
    // With a one-second read time-out, DO SLEEP(5) cannot finish in time.
    s.readTimeoutSeconds = 1;
    DbConnection slow;
    slow.configure(s);
    QElapsedTimer timer;
    timer.start();
    try {
        ScriptRunner(slow).run(u"DO SLEEP(5)"_s);
        FAIL() << "the read time-out must end the wait";
    } catch (const ConnectionError &e) {
        EXPECT_TRUE(
            e.message().startsWith(u"A conexão com o banco de dados em %1:%2 foi perdida."_s.arg(TestDatabase::host())
                                       .arg(TestDatabase::port())))
            << e.what();
    }
    // The 4.5-second bound proves the wait ended on the time-out, not when the five-second sleep
    // finished.
    EXPECT_LT(timer.elapsed(), 4500);
    // A timed-out session is closed, and the next run opens a new one.
    EXPECT_FALSE(slow.isOpen());
    ScriptRunner(slow).run(u"DO 1"_s);  // a new session
}

TEST_F(DbHelpers, NothingIsRetriedSilentlyInsideALostTransaction)
{
    const qint64 id = sessionId(connection);
    // The insert runs inside a transaction; the session is then killed from the fixture's separate
    // db handle.
    connection.beginTransaction();
    ScriptRunner(connection).run(u"INSERT INTO eco (texto) VALUES ('um')"_s);
    db.exec(u"KILL "_s + QString::number(id));

    EXPECT_THROW(ScriptRunner(connection).run(u"INSERT INTO eco (texto) VALUES ('dois')"_s), ConnectionError);
    // While the transaction is still open, each further statement fails rather than silently
    // starting a new session.
    EXPECT_THROW(ScriptRunner(connection).run(u"INSERT INTO eco (texto) VALUES ('tres')"_s), ConnectionError)
        << "no new session while the transaction is still open";
    connection.rollback();
    // After the rollback, 'um' is gone with the killed session, and the next insert works on a new
    // one.
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM servico_teste.eco"_s).toInt(), 0);
    ScriptRunner(connection).run(u"INSERT INTO eco (texto) VALUES ('quatro')"_s);
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM servico_teste.eco"_s).toInt(), 1);
}

TEST(DbConnection, AnUnreachableServerIsNamedInTheMessage)
{
    ConnectionSettings s = TestDatabase::admin();
    // The test expects nothing to accept connections on port 1.
    s.port = 1;
    DbConnection connection;
    connection.configure(s);
    try {
        connection.open();
        FAIL();
    } catch (const ConnectionError &e) {
        const QStringList lines = e.message().split(u'\n');
        // The message has exactly two lines: the first names the host and port, the second carries
        // the driver's "Can't connect" text.
        ASSERT_EQ(lines.size(), 2) << e.what();
        EXPECT_EQ(lines[0], u"Não foi possível conectar ao banco de dados em %1:1."_s.arg(TestDatabase::host()));
        EXPECT_TRUE(lines[1].startsWith(u"Can't connect"_s)) << e.what();
    }
}

namespace {
// The capture goes into a global because qInstallMessageHandler takes a plain function pointer,
// which cannot carry a capture.
QStringList capturado;
void captura(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    capturado << QString::fromLatin1(context.category) + u": "_s + message;
}
}  // namespace

// The developer's log names every statement with its duration and rows, once it is turned on.
TEST_F(DbHelpers, TheVerboseLogNamesEveryStatementWithItsRows)
{
    capturado.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(captura);
    ReadOnlyQuery query(connection);
    query.open(u"SELECT 1 AS n UNION ALL SELECT 2"_s);
    // With verbose logging not yet turned on, opening a query logs nothing.
    EXPECT_TRUE(capturado.isEmpty()) << "off unless asked for";

    AtivaRegistroDetalhado();
    query.open(u"SELECT 1 AS n UNION ALL SELECT 2"_s);
    ScriptRunner(connection).run(u"INSERT INTO eco (texto) VALUES ('a'), ('b')"_s);
    // The filter rules and the previous handler are restored before any assertion, so a failing
    // check does not leave this test's logging in place.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(anterior);

    // Two messages are expected: the read and the script. The insert reports two rows, the rows it
    // added.
    ASSERT_EQ(capturado.size(), 2) << capturado.join(u'\n').toStdString();
    EXPECT_TRUE(capturado[0].startsWith(u"servico.db: read "_s)) << capturado[0].toStdString();
    EXPECT_TRUE(capturado[0].endsWith(u"ms, 2 rows: SELECT 1 AS n UNION ALL SELECT 2"_s)) << capturado[0].toStdString();
    EXPECT_TRUE(capturado[1].endsWith(u"ms, 2 rows: INSERT INTO eco (texto) VALUES ('a'), ('b')"_s))
        << capturado[1].toStdString();
}

// The rows a query holds read back exactly as the driver gives them: the same type, the same
// value, typed nulls; texts that recur in their column and texts that never do, short and long,
// Decimal cells summed without a double in between: exact hundredths, rounded half away from zero,
// and nothing where the cell is not a plain decimal (the caller then converts the value itself).
TEST_F(DbHelpers, DecimalCellsInHundredths)
{
    // centesimos(row, column) gives a decimal cell as a whole number of hundredths. 1234.565
    // becomes 123457 and -1234.565 becomes -123457 (half rounds away from zero), 0.0049 becomes 0,
    // and an integer 7 becomes 700. NULL, text, dates and values beyond a qint64 give
    // std::nullopt.
    const struct {
        QString expressao;
        std::optional<qint64> centesimos;
    } casos[] = {
        {u"CAST(29777.21 AS DECIMAL(12, 2))"_s, 2977721},
        {u"CAST(-29777.21 AS DECIMAL(12, 2))"_s, -2977721},
        {u"CAST(0 AS DECIMAL(12, 2))"_s, 0},
        {u"CAST(0.5 AS DECIMAL(12, 1))"_s, 50},
        {u"CAST(12 AS DECIMAL(12, 0))"_s, 1200},
        {u"CAST(1234.565 AS DECIMAL(12, 3))"_s, 123457},
        {u"CAST(-1234.565 AS DECIMAL(12, 3))"_s, -123457},
        {u"CAST(0.0049 AS DECIMAL(12, 4))"_s, 0},
        {u"CAST(99999999999999.99 AS DECIMAL(16, 2))"_s, 9999999999999999},
        {u"CAST(123456789012345678.9 AS DECIMAL(30, 1))"_s, std::nullopt},  // beyond a qint64
        {u"7"_s, 700},
        {u"CAST(NULL AS DECIMAL(12, 2))"_s, std::nullopt},
        {u"'12,50'"_s, std::nullopt},
        {u"'abc'"_s, std::nullopt},
        {u"DATE '2026-01-31'"_s, std::nullopt},
    };
    QStringList colunas;
    for (const auto &caso : casos)
        colunas << caso.expressao;
    ReadOnlyQuery query(connection);
    query.open(u"SELECT "_s + colunas.join(u", "_s));
    ASSERT_EQ(query.rowCount(), 1);
    for (int c = 0; c < static_cast<int>(std::size(casos)); ++c)
        EXPECT_EQ(query.centesimos(0, c), casos[c].centesimos) << casos[c].expressao.toStdString();
    // Row 1 does not exist in a one-row result, so the answer is nothing rather than an error.
    EXPECT_EQ(query.centesimos(1, 0), std::nullopt) << "outside the result";
}

// Latin-1 and beyond; any row, in any order.
TEST_F(DbHelpers, EveryCellReadsBackAsTheDriverGaveIt)
{
    // Builds 1000 rows covering many column types, with values that vary by i, nulls spread so
    // that each nullable column is NULL in one row of every five, and texts that either repeat or
    // never do.
    db.exec(uR"(DROP TABLE IF EXISTS servico_teste.tipos;
        CREATE TABLE servico_teste.tipos (i INT PRIMARY KEY, sem_sinal INT UNSIGNED, pequeno TINYINT,
            medio SMALLINT UNSIGNED, grande BIGINT, enorme BIGINT UNSIGNED, decimal_ DECIMAL(12, 2), dobro DOUBLE,
            flutuante FLOAT, bits BIT(8), dia DATE, quando DATETIME, fracao DATETIME(3), marca TIMESTAMP NULL,
            hora TIME, ano YEAR, escolha ENUM('um', 'dois'), repetido VARCHAR(40), unico VARCHAR(20),
            longo_latin1 TEXT, longo_utf8 TEXT, curto_utf8 VARCHAR(10), binario VARBINARY(10), bloco BLOB,
            vazio CHAR(1), nulo_int INT, nulo_texto VARCHAR(5), nulo_dia DATE, nulo_quando DATETIME,
            nulo_decimal DECIMAL(10, 3));
        INSERT INTO servico_teste.tipos
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
        SELECT i, i, i MOD 100 - 50, i * 7, -i * 100000000000, CAST(i AS UNSIGNED) * 18000000000000000, i / 3, i / 7e0, i / 3e0,
               i MOD 256, DATE '2026-01-31' + INTERVAL i DAY, TIMESTAMP '2026-03-05 14:07:09' + INTERVAL i MINUTE,
               TIMESTAMP '2026-03-05 14:07:09.123' + INTERVAL i SECOND, TIMESTAMP '2026-03-05 00:00:00' + INTERVAL i HOUR,
               SEC_TO_TIME(i * 61), 1990 + i MOD 50, ELT(1 + i MOD 2, 'um', 'dois'),
               ELT(1 + i MOD 3, 'Construtora Ipê S.A.', 'N', 'Laboratório de Análises'), CONCAT('único ', i),
               CONCAT(REPEAT('ç', 70 + i MOD 5), i), CONCAT('Ensaio — ', i, ' ', REPEAT('x', 300)),
               IF(i MOD 4 = 0, '€ ☃ 😀', 'Zé'), UNHEX(CONCAT('00FF', HEX(i))), REPEAT(CHAR(i MOD 256), 300), '',
               IF(i MOD 5 = 0, NULL, i), IF(i MOD 5 = 1, NULL, 'x'), IF(i MOD 5 = 2, NULL, DATE '2026-02-01'),
               IF(i MOD 5 = 3, NULL, TIMESTAMP '2026-02-01 10:00:00'), IF(i MOD 5 = 4, NULL, i / 8)
          FROM n)"_s);
    const QString statement = u"SELECT * FROM tipos ORDER BY i"_s;

    // The reference connection reads the same rows through Qt's own MySQL driver. HighPrecision
    // keeps decimals exact instead of turning them into doubles, so the query's values can be
    // compared against exactly what the driver returns.
    QSqlDatabase reference = QSqlDatabase::addDatabase(u"QMYSQL"_s, u"referencia"_s);
    {
        const ConnectionSettings s = TestDatabase::admin(u"servico_teste"_s);
        reference.setHostName(s.host);
        reference.setPort(s.port);
        reference.setUserName(s.user);
        reference.setPassword(s.password);
        reference.setDatabaseName(s.database);
        ASSERT_TRUE(reference.open()) << reference.lastError().text().toStdString();
        QSqlQuery driver(reference);
        driver.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ASSERT_TRUE(driver.exec(statement)) << driver.lastError().text().toStdString();

        ReadOnlyQuery query(connection);
        query.open(statement);
        ASSERT_EQ(query.rowCount(), 1000);
        ASSERT_EQ(query.columnCount(), driver.record().count());
        for (int c = 0; c < query.columnCount(); ++c)
            EXPECT_EQ(query.columnName(c), driver.record().fieldName(c));
        // From the last row back, as a far jump reads.
        int diferentes = 0;
        for (int row = query.rowCount() - 1; row >= 0; --row) {
            ASSERT_TRUE(driver.seek(row));
            for (int c = 0; c < query.columnCount(); ++c) {
                const QVariant esperado = driver.value(c);
                const QVariant lido = query.value(row, c);
                // Two cells count as equal only with the same type and the same nullness, and,
                // unless null, the same value; so a null must also carry the driver's type.
                const bool igual = lido.metaType() == esperado.metaType() && lido.isNull() == esperado.isNull()
                                   && (esperado.isNull() || lido == esperado);
                // Every mismatch is counted, but only the first ten are reported, which keeps a
                // systematic fault from flooding the output.
                if (!igual && ++diferentes <= 10)
                    ADD_FAILURE() << "row " << row << " column " << query.columnName(c).toStdString() << ": "
                                  << lido.metaType().name() << " " << Field::textOf(lido).toStdString()
                                  << " instead of " << esperado.metaType().name() << " "
                                  << Field::textOf(esperado).toStdString();
                // Dates and date-times also as a sort key, the same moment without a QDateTime.
                std::optional<qint64> momento;
                if (!esperado.isNull() && esperado.metaType().id() == QMetaType::QDate)
                    momento = esperado.toDate().toJulianDay() * 86'400'000;
                if (!esperado.isNull() && esperado.metaType().id() == QMetaType::QDateTime) {
                    const QDateTime quando = esperado.toDateTime();
                    momento = quando.date().toJulianDay() * 86'400'000 + quando.time().msecsSinceStartOfDay();
                }
                if (query.momento(row, c) != momento && ++diferentes <= 10)
                    ADD_FAILURE() << "row " << row << " column " << query.columnName(c).toStdString()
                                  << ": not the same moment";
            }
        }
        EXPECT_EQ(diferentes, 0);
        // Rows are ordered by i from 1, so row 3 is i = 4. repetido is ELT(1 + 4 MOD 3), which is
        // 'N', and curto_utf8 takes the symbols because 4 MOD 4 = 0.
        query.moveTo(3);  // i = 4
        EXPECT_EQ(query.field(u"REPETIDO"_s).asString(), u"N"_s) << "fields by name, any case";
        EXPECT_EQ(query.field(u"curto_utf8"_s).asString(), u"€ ☃ 😀"_s);
    }
    EXPECT_EQ(ReadOnlyQuery(connection).momento(0, 0), std::nullopt) << "a closed query has none";
    // The block above has already destroyed the QSqlQuery; closing and resetting the handle before
    // removeDatabase leaves nothing still using the named connection.
    reference.close();
    reference = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"referencia"_s);
    db.exec(u"DROP TABLE servico_teste.tipos"_s);
}

namespace {

// 250 rows; the first stage reads 100 of them, newest id first.
class EmEtapas : public DbHelpers {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DbHelpers::SetUp());
        // The table was just recreated, so the 250 rows get ids 1 to 250.
        db.exec(u"INSERT INTO servico_teste.eco (texto) SELECT CONCAT('linha ', seq) FROM seq_1_to_250"_s);
        // aberturas counts each opened signal: one for the first stage, one for each later full
        // read.
        QObject::connect(&lista, &ReadOnlyQuery::opened, [this] { ++aberturas; });
    }
    // Until the rest has come in (or its read failed).
    void aguardaORestante() { ASSERT_EVENTUALLY(!lista.isReadingRest()); }
    int idAtual() { return lista.field(u"id"_s).asInteger(); }

    // The trailing semicolon matters, because the statement stored by openInStages is compared
    // with this text exactly.
    static constexpr auto todas = u"SELECT id, texto FROM eco ORDER BY id DESC;";
    ReadOnlyQuery lista{connection};
    int aberturas = 0;
};

}  // namespace

TEST_F(EmEtapas, TheFirstRowsAtOnceThenTheWholeResultKeepingTheCurrentRow)
{
    // openInStages reads the first 100 rows now and the rest later. The "id" column is used to
    // find the current row again once the rest arrives.
    lista.openInStages(QString::fromUtf16(todas), 100, u"id"_s);
    EXPECT_EQ(lista.rowCount(), 100);
    EXPECT_FALSE(lista.isComplete());
    EXPECT_EQ(lista.statement(), QString::fromUtf16(todas)) << "a reopening reads it all";
    lista.moveTo(40);
    const int id = idAtual();

    ASSERT_NO_FATAL_FAILURE(aguardaORestante());
    EXPECT_TRUE(lista.isComplete());
    EXPECT_EQ(lista.rowCount(), 250);
    EXPECT_EQ(idAtual(), id);
    // Two openings: the first stage and the whole result.
    EXPECT_EQ(aberturas, 2);

    // A result the first stage holds whole reads nothing more.
    lista.openInStages(u"SELECT id FROM eco WHERE id <= 30 ORDER BY id DESC"_s, 100, u"id"_s);
    EXPECT_TRUE(lista.isComplete());
    EXPECT_FALSE(lista.isReadingRest());
    EXPECT_EQ(lista.rowCount(), 30);
}

TEST_F(EmEtapas, ACurrentRowGoneMeanwhileGivesWayToTheFirst)
{
    lista.openInStages(QString::fromUtf16(todas), 100, u"id"_s);
    lista.moveTo(5);
    // The rest is read once the action that opened the list is over: a change before it shows.
    db.exec(u"DELETE FROM servico_teste.eco WHERE id = %1"_s.arg(idAtual()));
    ASSERT_NO_FATAL_FAILURE(aguardaORestante());
    EXPECT_EQ(lista.rowCount(), 249);
    EXPECT_EQ(lista.currentRow(), 0);
    EXPECT_EQ(idAtual(), 250);
}

TEST_F(EmEtapas, CompleteWaitsHereAndAReopeningDropsTheRest)
{
    int fins = 0;
    QObject::connect(&lista, &ReadOnlyQuery::completenessChanged, [&] { ++fins; });
    lista.openInStages(QString::fromUtf16(todas), 100, u"id"_s);
    // One change is signalled after the first stage, and another once the whole result is in.
    EXPECT_EQ(fins, 1) << "the first rows are in, the rest is to come";
    // complete() reads the rest here and now, before any event has had a chance to request it.
    lista.complete();  // before the rest has even been asked for
    EXPECT_TRUE(lista.isComplete());
    EXPECT_EQ(lista.rowCount(), 250);
    EXPECT_EQ(fins, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(fins, 2) << "the rest is taken once";

    lista.openInStages(QString::fromUtf16(todas), 100, u"id"_s);
    // A plain open drops the rest still pending from openInStages. The two event-loop passes that
    // follow give that dropped read every chance to land, and the checks show it does not.
    lista.open(u"SELECT id FROM eco WHERE id <= 10"_s);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(lista.rowCount(), 10);
    EXPECT_TRUE(lista.isComplete());
    EXPECT_FALSE(lista.isReadingRest());
}

TEST_F(EmEtapas, AFailedReadOfTheRestLeavesTheFirstRowsAndCompleteReadsItHere)
{
    // The count line says what is in: the first rows, then that the rest did not come.
    const Formatos formatos;
    // The list fields set the singular and plural nouns that appear in the count line read through
    // estado().resumo.
    const CamposLista campos{.id = u"id"_s,
                             .colunas = {u"id"_s},
                             .colunaData = 0,
                             .busca = {},
                             .buscaDatas = {},
                             .valor = {},
                             .singular = u"linha"_s,
                             .plural = u"linhas"_s};
    FiltroLista filtro(lista, formatos, campos);
    lista.openInStages(QString::fromUtf16(todas), 100, u"id"_s);
    EXPECT_EQ(filtro.estado().resumo, u"100 de 100 primeiros linhas · lendo os demais…"_s);
    // The table goes before the rest is read: the read fails and the first rows stay.
    db.exec(u"RENAME TABLE servico_teste.eco TO servico_teste.eco_fora"_s);
    ASSERT_NO_FATAL_FAILURE(aguardaORestante());
    EXPECT_FALSE(lista.isComplete());
    EXPECT_EQ(lista.rowCount(), 100);
    EXPECT_EQ(filtro.estado().resumo,
              u"100 de 100 primeiros linhas · a lista não foi lida por inteiro (F5 lê de novo)"_s);

    db.exec(u"RENAME TABLE servico_teste.eco_fora TO servico_teste.eco"_s);
    lista.moveTo(7);
    const int id = idAtual();
    // complete() reads the whole result here, keeps the current row's id, and replaces the failure
    // note in the count line.
    lista.complete();
    EXPECT_TRUE(lista.isComplete());
    EXPECT_EQ(lista.rowCount(), 250);
    EXPECT_EQ(idAtual(), id);
    EXPECT_EQ(filtro.estado().resumo, u"250 de 250 linhas"_s);
}

TEST_F(EmEtapas, CancelarWhileAnActionWaitsForTheRestKeepsTheFirstRows)
{
    // The rest is slow (a hundredth of a second for each row below the first hundred); the
    // operator gives up waiting for it: the first rows stay, and a later completion reads it all.
    ScriptedWait espera;
    // The connection waits through ScriptedWait, so the test can cancel a wait as an operator
    // would.
    DbConnection sessao(&espera);
    sessao.configure(TestDatabase::admin(u"servico_teste"_s));
    ReadOnlyQuery lenta(sessao);
    // Every id below 150 pauses 0.01 s: 149 rows, about 1.5 s, all among the rows the first stage
    // leaves for the rest.
    const QString devagar = u"SELECT id, SLEEP(IF(id < 150, 0.01, 0)) AS pausa FROM eco ORDER BY id DESC"_s;
    lenta.openInStages(devagar, 100, u"id"_s);
    lenta.moveTo(3);
    espera.cancelNextAfter(50);
    // The cancelled completion throws Cancelled and leaves the first 100 rows and the current row
    // as they were.
    EXPECT_THROW(lenta.complete(), Cancelled);
    EXPECT_FALSE(lenta.isComplete());
    EXPECT_FALSE(lenta.isReadingRest());
    EXPECT_EQ(lenta.rowCount(), 100);
    EXPECT_EQ(lenta.currentRow(), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(lenta.rowCount(), 100) << "the abandoned read never lands";

    // A later completion reads everything on the same connection, keeping row 3 current.
    lenta.complete();
    EXPECT_TRUE(lenta.isComplete());
    EXPECT_EQ(lenta.rowCount(), 250);
    EXPECT_EQ(lenta.currentRow(), 3);
}

TEST_F(EmEtapas, ARestLeftOnASessionGivenUpIsReadAgainAndNeverLandsAfterwards)
{
    // The rest is under way when the operator cancels another wait on the session (which gives
    // the session up): the action that needs the list then reads it here, and the old read, when
    // it ends, changes nothing.
    ScriptedWait espera;
    DbConnection sessao(&espera);
    sessao.configure(TestDatabase::admin(u"servico_teste"_s));
    ReadOnlyQuery lenta(sessao);
    int leituras = 0;
    QObject::connect(&lenta, &ReadOnlyQuery::opened, [&] { ++leituras; });
    lenta.openInStages(u"SELECT id, SLEEP(IF(id < 150, 0.01, 0)) AS pausa FROM eco ORDER BY id DESC"_s, 100, u"id"_s);
    // One event-loop pass lets the staged query request its rest.
    QCoreApplication::processEvents();  // the rest is asked for
    ASSERT_TRUE(lenta.isReadingRest());
    espera.cancelNextAfter(50);
    // Cancelling this other read gives up the session on which the rest was still being read.
    EXPECT_THROW(sessao.read(u"SELECT 1"_s), Cancelled);

    lenta.complete();
    EXPECT_TRUE(lenta.isComplete());
    EXPECT_EQ(lenta.rowCount(), 250);
    // Two openings: the first stage and the completion done here. The rest abandoned with the
    // session adds none.
    EXPECT_EQ(leituras, 2);
    QTest::qWait(2500);  // the abandoned session's read has ended by now
    // After 2.5 s, longer than the roughly 1.5 s the old read needs, it still has not emitted
    // opened or changed the list.
    EXPECT_EQ(leituras, 2);
    EXPECT_TRUE(lenta.isComplete());
}
