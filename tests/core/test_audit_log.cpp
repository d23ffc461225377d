/*
 * Checks how DMDados writes the audit log against a live database. GravaLog adds action rows to
 * zelmor.ps_log, while GravaLogErro and RegistraFalha add error rows to zelmor.ps_log_erro, and
 * FitToColumn trims text to a column's limits. Before each fixture test, fixtureSql empties both
 * tables, and SetUp opens DMDados' connection with the zelmor account; a test that needs another
 * account must reconfigure and reopen it. Rows are read back through the fixture's own db handle.
 * ScriptedDialogs records every message DMDados shows, so a test can assert that none appeared.
 */
#include "data/dm_dados.h"
#include "database_test.h"
#include "platform/db/sql_text.h"
#include "platform/errors.h"
#include "platform/net/local_address.h"
#include "scripted_dialogs.h"
#include "test_database.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The audit log's two tables, empty, written through the zelmor account.
class AuditLog : public DatabaseTest {
protected:
    QStringList fixtures() const override { return {}; }
    QString fixtureSql() const override { return u"DELETE FROM zelmor.ps_log; DELETE FROM zelmor.ps_log_erro;"_s; }

    void SetUp() override
    {
        // Wrapping the base SetUp stops this one at the first fatal failure, so no connection is
        // opened on a database that was not prepared.
        ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
        dm.ZConnectionMySQL().configure(TestDatabase::account(u"zelmor"_s, u"zelmor"_s));
        dm.ZConnectionMySQL().open();
    }

    ScriptedDialogs dialogs;
    // dm is built from dialogs, so dialogs must stay declared above it: members are initialised in
    // declaration order.
    DMDados dm{dialogs};
    const QString operador = u"ana.lima@unidade.localhost"_s;
};

}  // namespace

TEST_F(AuditLog, ActionRowCarriesTheOperatorTheTagAndTheServersClock)
{
    // AcoesLog::Atualizou supplies the opening "[Atualizou" tag, and the caller closes the bracket
    // itself, as the next check shows.
    const QString mensagem = AcoesLog::Atualizou + u" Nota Fiscal - Prestacao Servico (ID: 42)]"_s;
    EXPECT_EQ(mensagem, u"[Atualizou Nota Fiscal - Prestacao Servico (ID: 42)]"_s);
    ASSERT_NO_THROW(dm.GravaLog(mensagem, operador));

    const auto rows =
        db.rows(u"SELECT descricao, usuario, aplicativo, ABS(TIMESTAMPDIFF(SECOND, data, NOW())) FROM zelmor.ps_log"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), mensagem);
    EXPECT_EQ(rows[0][1].toString(), operador);
    EXPECT_EQ(rows[0][2].toString(), u"Desktop"_s);
    EXPECT_LE(rows[0][3].toLongLong(), 5) << "data is the server's NOW()";
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(AuditLog, ErrorRowAddsTheErrorTextAndTheWorkstationAddress)
{
    // Double and single quotes, a backslash, a semicolon, a comment marker and a non-ASCII letter
    // are mixed here, so the check on column 2 shows the text is stored unchanged rather than
    // breaking or altering the insert.
    const QString erro = u"Can't connect to \"smtp\" \\ 'x'; -- ç"_s;
    ASSERT_TRUE(dm.RegistraFalha(AcoesLog::EnviouEmail + u" Prestacao Servico]"_s, operador, erro));
    const auto rows = db.rows(u"SELECT usuario, descricao, erro, aplicativo, ip,"
                              " ABS(TIMESTAMPDIFF(SECOND, data, NOW())) FROM zelmor.ps_log_erro"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), operador);
    EXPECT_EQ(rows[0][1].toString(), u"[Enviou E-mail Prestacao Servico]"_s);
    EXPECT_EQ(rows[0][2].toString(), erro);
    EXPECT_EQ(rows[0][3].toString(), u"Desktop"_s);
    EXPECT_EQ(rows[0][4].toString(), LocalIpAddress());
    // Without this, the equality above would also pass if both the stored address and
    // LocalIpAddress() were empty.
    EXPECT_FALSE(rows[0][4].toString().isEmpty());
    EXPECT_LE(rows[0][5].toLongLong(), 5);
    // An error row is written only to ps_log_erro; the action table stays empty.
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM zelmor.ps_log"_s).toInt(), 0);
}

TEST_F(AuditLog, ARefusedInsertIsThrownButAnErrorRowNeverHidesTheFailureItRecords)
{
    // The lists account may not write the log: the server refuses the insert.
    dm.ZConnectionMySQL().configure(TestDatabase::account(u"aplicativo"_s, u"zelmor"_s));
    // Reopening makes the following statements run under the aplicativo account.
    dm.ZConnectionMySQL().open();
    try {
        dm.GravaLog(AcoesLog::Cancelou + u" Nota Fiscal - Prestacao Servico (ID: 7)]"_s, operador);
        ADD_FAILURE() << "a refused audit row must not pass for a written one";
    } catch (const DbError &e) {
        // GravaLog lets the refusal escape as a DbError that carries the server's own text.
        EXPECT_TRUE(e.message().startsWith(u"INSERT command denied to user 'aplicativo'"_s))
            << e.message().toStdString();
    }
    EXPECT_THROW(dm.GravaLogErro(AcoesLog::Cancelou + u" Nota Fiscal - Prestacao Servico]"_s, operador, u"x"_s),
                 DbError);
    // Starting at true means the false checked below can only come from RegistraFalha's return
    // value.
    bool written = true;
    EXPECT_NO_THROW(
        written = dm.RegistraFalha(AcoesLog::Cancelou + u" Nota Fiscal - Prestacao Servico]"_s, operador, u"x"_s));
    // Unlike GravaLog and GravaLogErro, RegistraFalha absorbs the refusal and reports it only
    // through its result.
    EXPECT_FALSE(written);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << "nothing shown here: the failure being recorded is the one to show";
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM zelmor.ps_log"_s).toInt(), 0);
}

TEST_F(AuditLog, TextsLongerThanTheirColumnsAreCutAndTheRowIsKept)
{
    // A production database may have narrower columns than ours; the session runs in strict mode.
    const auto definition = [this](const char16_t *column) {
        // Reads the column's current type and nullability so the column can be restored
        // afterwards. A nullable column gets " NULL" appended; any other gets " NOT NULL DEFAULT
        // ''".
        const auto rows = db.rows(u"SELECT COLUMN_TYPE, IS_NULLABLE FROM information_schema.COLUMNS"
                                  " WHERE TABLE_SCHEMA = 'zelmor' AND TABLE_NAME = 'ps_log_erro' AND COLUMN_NAME = '"_s
                                  + QString::fromUtf16(column) + u"'"_s);
        return rows[0][0].toString() + (rows[0][1].toString() == u"YES" ? u" NULL"_s : u" NOT NULL DEFAULT ''"_s);
    };
    const QString descricaoAntes = definition(u"descricao");
    const QString erroAntes = definition(u"erro");
    // The columns are narrowed to 12 and 20 characters, below the lengths of the texts written
    // next.
    db.exec(u"ALTER TABLE zelmor.ps_log_erro MODIFY descricao VARCHAR(12) NULL, MODIFY erro VARCHAR(20) NULL"_s);

    const QString erro = u"Conexão perdida durante a operação, tente de novo mais tarde"_s;
    const bool written = dm.RegistraFalha(u"[Cancelou Nota Fiscal - Prestacao Servico]"_s, operador, erro);
    // The columns are restored before any check, so a failing assertion cannot leave the narrowed
    // table behind for later tests.
    db.exec(u"ALTER TABLE zelmor.ps_log_erro MODIFY descricao "_s + descricaoAntes + u", MODIFY erro "_s + erroAntes);

    EXPECT_TRUE(written) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    const auto rows = db.rows(u"SELECT descricao, erro FROM zelmor.ps_log_erro"_s);
    ASSERT_EQ(rows.size(), 1);
    // The first 12 characters of "[Cancelou Nota Fiscal - Prestacao Servico]" are "[Cancelou No".
    EXPECT_EQ(rows[0][0].toString(), u"[Cancelou No"_s);
    EXPECT_EQ(rows[0][1].toString(), erro.left(20));
}

TEST(FitToColumn, CountsCharactersAndBytesAndNeverSplitsOne)
{
    // FitToColumn keeps the longest prefix that fits both a character count and a UTF-8 byte
    // count. For example, "ação" with 4 bytes keeps "aç" (1 + 2 bytes), because adding "ã" would
    // make 5. Characters are counted as code points: with a limit of 2, "a\U0001F600b" keeps the
    // emoji whole, even though it occupies two UTF-16 units.
    const struct {
        QString text;
        int chars, bytes;
        QString expected;
    } cases[] = {
        {u"ação"_s, 10, 100, u"ação"_s},
        {u"ação"_s, 2, 100, u"aç"_s},
        {u"ação"_s, 10, 4, u"aç"_s},  // "ç" and "ã" take two bytes each
        {u"ação"_s, 10, 5, u"açã"_s},
        {u"a\U0001F600b"_s, 10, 4, u"a"_s},  // a four-byte character that does not fit is left out whole
        {u"a\U0001F600b"_s, 2, 100, u"a\U0001F600"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitToColumn(c.text, c.chars, c.bytes), c.expected) << c.text.toStdString();
}
