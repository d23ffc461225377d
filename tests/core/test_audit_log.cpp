#include "data/dm_dados.h"
#include "scripted_dialogs.h"
#include "platform/net/local_address.h"
#include "test_database.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class AuditLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.exec(u"DELETE FROM zelmor.ps_log; DELETE FROM zelmor.ps_log_erro;"_s);
        dm.ZConnectionMySQL().configure(TestDatabase::account(u"zelmor"_s, u"zelmor"_s));
        dm.ZConnectionMySQL().open();
    }

    TestDatabase db;
    ScriptedDialogs dialogs;
    DMDados dm{dialogs};
    const QString operador = u"ana.lima@unidade.localhost"_s;
};

} // namespace

TEST_F(AuditLog, ActionRowCarriesTheOperatorTheTagAndTheServersClock)
{
    const QString mensagem = AcoesLog[1] + u" Nota Fiscal - Prestacao Servico (ID: 42)]"_s;
    EXPECT_EQ(mensagem, u"[Atualizou Nota Fiscal - Prestacao Servico (ID: 42)]"_s);
    ASSERT_TRUE(dm.GravaLog(mensagem, operador));

    const auto rows = db.rows(
        u"SELECT descricao, usuario, aplicativo, ABS(TIMESTAMPDIFF(SECOND, data, NOW())) FROM zelmor.ps_log"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), mensagem);
    EXPECT_EQ(rows[0][1].toString(), operador);
    EXPECT_EQ(rows[0][2].toString(), u"Desktop"_s);
    EXPECT_LE(rows[0][3].toLongLong(), 5) << "data is the server's NOW()";
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(AuditLog, ErrorRowAddsTheErrorTextAndTheWorkstationAddress)
{
    const QString erro = u"Can't connect to \"smtp\" \\ 'x'; -- ç"_s;
    ASSERT_TRUE(dm.GravaLogErro(AcoesLog[2] + u" Prestacao Servico]"_s, operador, erro));
    const auto rows = db.rows(u"SELECT usuario, descricao, erro, aplicativo, ip,"
                              " ABS(TIMESTAMPDIFF(SECOND, data, NOW())) FROM zelmor.ps_log_erro"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), operador);
    EXPECT_EQ(rows[0][1].toString(), u"[Enviou E-mail Prestacao Servico]"_s);
    EXPECT_EQ(rows[0][2].toString(), erro);
    EXPECT_EQ(rows[0][3].toString(), u"Desktop"_s);
    EXPECT_EQ(rows[0][4].toString(), LocalIpAddress());
    EXPECT_FALSE(rows[0][4].toString().isEmpty());
    EXPECT_LE(rows[0][5].toLongLong(), 5);
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM zelmor.ps_log"_s).toInt(), 0);
}

TEST_F(AuditLog, ARefusedInsertIsShownReportedAndNeverThrown)
{
    // The lists account may not write the log: the server refuses the insert.
    dm.ZConnectionMySQL().configure(TestDatabase::account(u"aplicativo"_s, u"zelmor"_s));
    dm.ZConnectionMySQL().open();
    bool written = true;
    EXPECT_NO_THROW(written = dm.GravaLog(AcoesLog[3] + u" Nota Fiscal - Prestacao Servico (ID: 7)]"_s, operador));
    EXPECT_FALSE(written);
    EXPECT_NO_THROW(written = dm.GravaLogErro(AcoesLog[3] + u" Nota Fiscal - Prestacao Servico]"_s, operador, u"x"_s));
    EXPECT_FALSE(written);
    const QStringList shown = dialogs.texts(ScriptedDialogs::Kind::Plain);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(u"INSERT command denied to user 'aplicativo'"_s)) << shown[0].toStdString();
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM zelmor.ps_log"_s).toInt(), 0);
}
