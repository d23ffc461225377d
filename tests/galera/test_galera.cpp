// A unit that outgrew one server runs a Galera cluster: two workstations on two nodes change the
// same request at the same moment. The node that commits second fails certification ("Deadlock
// found ...") and is told, as on one server, that the request changed elsewhere; nothing is
// written twice, and the change that won is on every node.
#include "corrida.h"
#include "estacao.h"
#include "fixture.h"
#include "mysql_proxy.h"
#include "platform/db/db_connection.h"
#include "platform/db/read_only_query.h"
#include "platform/db/script_runner.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QList<int> galeraPorts()
{
    QList<int> ports;
    for (const QString &p : qEnvironmentVariable("SERVICO_GALERA_PORTS").split(u',', Qt::SkipEmptyParts))
        ports << p.toInt();
    return ports;
}

class Galera : public ::testing::Test {
protected:
    void SetUp() override
    {
        nodes = galeraPorts();
        if (nodes.size() != 3)
            GTEST_SKIP() << "no Galera cluster here: run bash scripts/test.sh --galera";
        // Fixtures, and workstation A, go to node 1; workstation B to node 2 (through a proxy
        // that can hold its COMMIT back while A commits).
        qputenv("SERVICO_DB_PORT", QByteArray::number(nodes[0]));
        db = std::make_unique<TestDatabase>();
        db->exec(FixtureText(u"pedidos.sql"_s));
        db->exec(FixtureText(u"autorizacao.sql"_s));
        proxy = std::make_unique<MySqlProxy>(TestDatabase::host(), quint16(nodes[1]));
    }

    // The same figure read on every node, each read waiting for what the cluster committed.
    QStringList everyNode(const QString &statement)
    {
        QStringList values;
        for (int port : nodes) {
            ConnectionSettings s = TestDatabase::admin();
            s.port = port;
            DbConnection node;
            node.configure(s);
            node.open();
            ScriptRunner(node).run(u"SET SESSION wsrep_sync_wait = 1"_s);
            ReadOnlyQuery q(node);
            q.open(statement);
            values << q.field(q.columnName(0)).asString();
        }
        return values;
    }

    // Workstation B acts from node 2 while workstation A, on node 1, makes its change in the
    // moment B's COMMIT is held back.
    void race(const std::function<void(Estacao &)> &prepareA, const std::function<void(Estacao &)> &actA,
              const std::function<void()> &actB)
    {
        aTexts = Corrida(*proxy, nodes[0], prepareA, actA, actB);
    }

    QList<int> nodes;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<MySqlProxy> proxy;
    QStringList aTexts;
};

const QStringList tresVezes(const QString &value)
{
    return {value, value, value};
}

}  // namespace

TEST_F(Galera, TwoNodesSettleTheSameRequestAndOnlyOnePosts)
{
    Estacao b(proxy->port());
    auto dialogo = b.abre(202);
    ASSERT_TRUE(dialogo->estado().carregado) << b.dialogs.texts().join(u'\n').toStdString();
    std::unique_ptr<Autorizacao> dialogoA;
    race([&](Estacao &a) { dialogoA = a.abre(202); },
         [&](Estacao &) { dialogoA->PngBitBtnConfirmarClick(u"R-A"_s, u"OFI"_s, u"111.000.4.5304"_s); },
         [&] { dialogo->PngBitBtnConfirmarClick(u"R-B"_s, u"OFI"_s, u"111.000.4.5304"_s); });

    EXPECT_EQ(aTexts, QStringList{u"Autorização realizada com sucesso"_s});
    ASSERT_EQ(b.dialogs.texts().size(), 1) << b.dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(b.dialogs.texts().first().startsWith(u"A autorização 0202/2026 já foi baixada"_s))
        << b.dialogs.texts().first().toStdString();
    EXPECT_EQ(everyNode(u"SELECT num_recibo FROM zelmor.ps_autoriza WHERE ID_autorizacao = 202"_s),
              tresVezes(u"R-A"_s));
    EXPECT_EQ(everyNode(u"SELECT COUNT(*) FROM zelmor.adm_movimento"_s), tresVezes(u"2"_s));
    EXPECT_EQ(everyNode(u"SELECT COUNT(*) FROM zelmor.ps_log"_s), tresVezes(u"3"_s));
    EXPECT_EQ(everyNode(u"SELECT COUNT(*) FROM zelmor.ps_log_erro"_s), tresVezes(u"0"_s));
    EXPECT_FALSE(b.lista(202)) << "B's list was read again";
}

TEST_F(Galera, TwoNodesInvoiceTheSameRequestAndOnlyOneMails)
{
    Estacao b(proxy->port());
    auto dialogo = b.abre(201);
    ASSERT_TRUE(dialogo->estado().carregado) << b.dialogs.texts().join(u'\n').toStdString();
    const int mails = MailCount();
    std::unique_ptr<Autorizacao> dialogoA;
    race([&](Estacao &a) { dialogoA = a.abre(201); }, [&](Estacao &) { dialogoA->PngBitBtnAtualizarClick(u"NF-A"_s); },
         [&] { dialogo->PngBitBtnAtualizarClick(u"NF-B"_s); });

    EXPECT_EQ(aTexts, QStringList{u"Atualização realizada com sucesso."_s});
    ASSERT_EQ(b.dialogs.texts().size(), 1) << b.dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(
        b.dialogs.texts().first().contains(u"já foi registrada (talvez em outra estação de trabalho): Nº NF-A"_s))
        << b.dialogs.texts().first().toStdString();
    EXPECT_EQ(MailCount() - mails, 1);
    EXPECT_EQ(everyNode(u"SELECT num_notafiscal FROM zelmor.ps_autoriza WHERE ID_autorizacao = 201"_s),
              tresVezes(u"NF-A"_s));
    EXPECT_EQ(everyNode(u"SELECT COUNT(*) FROM zelmor.ps_log"_s), tresVezes(u"1"_s));
    EXPECT_EQ(everyNode(u"SELECT COUNT(*) FROM zelmor.ps_log_erro"_s), tresVezes(u"0"_s));
    EXPECT_EQ(dialogo->estado().notaFiscal, u"NF-A"_s) << "B's dialog shows the request as it is";
}

TEST_F(Galera, TwoNodesCancelTheSameInvoiceAndOnlyOneLogs)
{
    Estacao b(proxy->port());
    ASSERT_TRUE(b.standOn(202));
    race([&](Estacao &a) { a.standOn(202); }, [&](Estacao &a) { a.cancelar(202); }, [&] { b.cancelar(202); });

    EXPECT_EQ(aTexts.last(), u"Nota Fiscal cancelada com sucesso."_s);
    ASSERT_EQ(b.dialogs.texts(ScriptedDialogs::Kind::Plain).size(), 1) << b.dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(b.dialogs.texts().last().startsWith(u"A Nota Fiscal da autorização 0202/2026 foi cancelada"_s))
        << b.dialogs.texts().last().toStdString();
    EXPECT_EQ(everyNode(u"SELECT num_notafiscal FROM zelmor.ps_autoriza WHERE ID_autorizacao = 202"_s),
              tresVezes(QString()));
    EXPECT_EQ(everyNode(u"SELECT COUNT(*) FROM zelmor.ps_log"_s), tresVezes(u"1"_s));
    EXPECT_EQ(everyNode(u"SELECT COUNT(*) FROM zelmor.ps_log_erro"_s), tresVezes(u"0"_s));
}
