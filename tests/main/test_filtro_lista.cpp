#include "data/consultas.h"
#include "data/dm_dados.h"
#include "data/filtro_lista.h"
#include "database_test.h"
#include "main/sessao_principal.h"
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A signed-in session over tests/fixtures/pedidos.sql: pending are 0102/2026 (Construtora Ipê,
// no person, LAB, no total), 0101/2026 (Acme Engenharia, João Álvares, LAB, 1,234.50) and
// 0103/2026 (Acme Engenharia, Maria D'Ávila "Mariinha", DEP Departamento de Engenharia, 500),
// newest first in that order.
class Filtro : public DataModuleTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        sessao.Conectar(u"ana.lima@unidade.localhost"_s, u"senha123"_s);
        ASSERT_TRUE(sessao.estado().conectado) << dialogs.texts().join(u'\n').toStdString();
    }

    ReadOnlyQuery &lista() { return dm.ZMySQLQueryAutoriza(); }
    QString numeroNaLinha(int row)
    {
        return lista().value(row, lista().columnIndex(u"numero_autorizacao"_s)).toString();
    }
    // The numbers in view, in the order shown.
    QStringList emVista()
    {
        QStringList numeros;
        for (int i = 0; i < filtro().rowCount(); ++i)
            numeros << numeroNaLinha(filtro().sourceRow(i));
        return numeros;
    }
    QString atual() { return lista().currentRow() < 0 ? QString() : numeroNaLinha(lista().currentRow()); }
    QString resumo(int visiveis, double total)
    {
        return u"%1 de 3 pedidos · %2"_s.arg(visiveis).arg(dm.formatos().dinheiro(total));
    }
    FiltroLista &filtro() { return sessao.filtro(); }

    SessaoPrincipal sessao{dm, dialogs};
};

}  // namespace

TEST(FiltroDobra, AccentsAndCaseAreFoldedAway)
{
    EXPECT_EQ(FiltroLista::dobra(u"João ÁLVARES"_s), u"joao alvares"_s);
    EXPECT_EQ(FiltroLista::dobra(u"Construtora Ipê S.A. - Ação Ç"_s), u"construtora ipe s.a. - acao c"_s);
    EXPECT_EQ(FiltroLista::dobra(u"0165/2026"_s), u"0165/2026"_s);
}

TEST_F(Filtro, TheSearchMatchesNumberPersonCompanyAndCentreAndTheCountFollows)
{
    struct Caso {
        QString busca;
        QStringList vistos;
        double total;
    };
    const Caso casos[] = {
        {u""_s, {u"0102/2026"_s, u"0101/2026"_s, u"0103/2026"_s}, 1734.5},
        {u"0101"_s, {u"0101/2026"_s}, 1234.5},
        {u"0103/2026"_s, {u"0103/2026"_s}, 500},
        {u"/2026"_s, {u"0102/2026"_s, u"0101/2026"_s, u"0103/2026"_s}, 1734.5},
        {u"joao"_s, {u"0101/2026"_s}, 1234.5},
        {u"ÁLVARES"_s, {u"0101/2026"_s}, 1234.5},
        {u"avila"_s, {u"0103/2026"_s}, 500},
        {u"  Mariinha "_s, {u"0103/2026"_s}, 500},
        {u"IPE"_s, {u"0102/2026"_s}, 0},
        {u"acme"_s, {u"0101/2026"_s, u"0103/2026"_s}, 1734.5},
        {u"lab"_s, {u"0102/2026"_s, u"0101/2026"_s}, 1234.5},
        {u"laboratório"_s, {u"0102/2026"_s, u"0101/2026"_s}, 1234.5},
        {u"departamento"_s, {u"0103/2026"_s}, 500},
        {u"acme joão"_s, {u"0101/2026"_s}, 1234.5},  // every word, anywhere
        {u"ipe joao"_s, {}, 0},
        {u"xyz"_s, {}, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.busca.toStdString());
        filtro().setBusca(c.busca);
        EXPECT_EQ(emVista(), c.vistos);
        EXPECT_EQ(filtro().estado().visiveis, c.vistos.size());
        EXPECT_EQ(filtro().estado().total, 3);
        EXPECT_EQ(filtro().estado().resumo, resumo(static_cast<int>(c.vistos.size()), c.total));
        // The current request is always one in view, and the panel shows it; nothing when none is.
        if (c.vistos.isEmpty()) {
            EXPECT_TRUE(sessao.idRegistro().isEmpty());
            EXPECT_TRUE(sessao.estado().nadaEncontrado);
        } else {
            EXPECT_TRUE(c.vistos.contains(atual())) << atual().toStdString();
            EXPECT_EQ(sessao.registro().numero, atual());
            EXPECT_FALSE(sessao.estado().nadaEncontrado);
        }
    }
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

TEST_F(Filtro, TheCurrentRequestStaysWhileInViewAndComesBackAfterAnEmptySearch)
{
    lista().moveTo(2);  // 0103/2026
    filtro().setBusca(u"acme"_s);
    EXPECT_EQ(atual(), u"0103/2026"_s);  // still in view: it stays
    filtro().setBusca(u"ipe"_s);
    EXPECT_EQ(atual(), u"0102/2026"_s);  // hidden: the first in view
    filtro().setBusca(u"nada disso"_s);
    EXPECT_EQ(sessao.registro().numero, QString());
    filtro().setBusca(QString());
    EXPECT_EQ(atual(), u"0102/2026"_s);
    EXPECT_EQ(sessao.registro().numero, u"0102/2026"_s);
    EXPECT_EQ(sessao.idRegistro(), u"102"_s);
}

TEST_F(Filtro, ColumnsSortOnTheWorkstationNewestFirstByDefault)
{
    struct Caso {
        int coluna;  // the column clicked
        QStringList vistos;
    };
    // Clicked in turn: a new column sorts ascending, the same again descending; the date starts
    // newest first, its default. A request without a person sorts first by name.
    const Caso casos[] = {
        {0, {u"0101/2026"_s, u"0102/2026"_s, u"0103/2026"_s}}, {0, {u"0103/2026"_s, u"0102/2026"_s, u"0101/2026"_s}},
        {1, {u"0102/2026"_s, u"0101/2026"_s, u"0103/2026"_s}}, {1, {u"0103/2026"_s, u"0101/2026"_s, u"0102/2026"_s}},
        {2, {u"0102/2026"_s, u"0101/2026"_s, u"0103/2026"_s}}, {2, {u"0103/2026"_s, u"0101/2026"_s, u"0102/2026"_s}},
    };
    EXPECT_EQ(filtro().estado().coluna, 2);
    EXPECT_EQ(filtro().estado().ordem, Qt::DescendingOrder);
    EXPECT_EQ(emVista(), (QStringList{u"0102/2026"_s, u"0101/2026"_s, u"0103/2026"_s}));
    for (const Caso &c : casos) {
        filtro().ordenaPor(c.coluna);
        EXPECT_EQ(emVista(), c.vistos) << c.coluna;
    }
    // Sorting moves nobody: the request shown stays current.
    lista().moveTo(1);
    const QString antes = atual();
    filtro().ordenaPor(0);
    EXPECT_EQ(atual(), antes);
    EXPECT_EQ(sessao.registro().numero, antes);

    // A new sign-in starts from the whole list, newest first.
    filtro().setBusca(u"acme"_s);
    sessao.Desconectar();
    EXPECT_EQ(filtro().estado(), EstadoLista{});
    sessao.Conectar(u"ana.lima@unidade.localhost"_s, u"senha123"_s);
    EXPECT_EQ(emVista(), (QStringList{u"0102/2026"_s, u"0101/2026"_s, u"0103/2026"_s}));
    EXPECT_EQ(atual(), u"0102/2026"_s);
}

// The list read again, by the session ("Atualizar lista", a cancelled invoice) or by the
// authorisation dialog with its own statement (no order of the server's), comes back searched and
// sorted as it was, on the same request while it is still pending, else on the first one in view.
TEST_F(Filtro, AReadingOfTheListKeepsSearchSortAndTheCurrentRequest)
{
    filtro().ordenaPor(0);  // number, ascending
    filtro().setBusca(u"acme"_s);
    lista().moveTo(filtro().sourceRow(1));
    ASSERT_EQ(atual(), u"0103/2026"_s);
    db.exec(u"INSERT INTO zelmor.ps_autoriza (ID_autorizacao, numero_autorizacao, data, ID_empresa, ID_pessoa,"
            " ID_centrodespesa, valor_total, autoriza_chefe_centro, autoriza_chefe_departamento, baixa)"
            " VALUES (100, '0100/2026', '2026-03-20 10:00:00', 1, 10, 2, 10, 'S', 'S', 'N')"_s);

    sessao.AtualizaLista();
    EXPECT_EQ(emVista(), (QStringList{u"0100/2026"_s, u"0101/2026"_s, u"0103/2026"_s}));
    EXPECT_EQ(atual(), u"0103/2026"_s);
    EXPECT_EQ(sessao.registro().numero, u"0103/2026"_s);
    EXPECT_EQ(filtro().estado().resumo, u"3 de 4 pedidos · "_s + dm.formatos().dinheiro(1744.5));

    // As the authorisation dialog reads it after a change.
    dm.uteis().AbreConsulta(lista(), Consultas::PendentesRecarga());
    sessao.ListaRecarregada();
    EXPECT_EQ(emVista(), (QStringList{u"0100/2026"_s, u"0101/2026"_s, u"0103/2026"_s}));
    EXPECT_EQ(atual(), u"0103/2026"_s);
    EXPECT_EQ(sessao.registro().numero, u"0103/2026"_s);

    // Settled elsewhere: it leaves the list, and the first request in view takes its place.
    db.exec(u"UPDATE zelmor.ps_autoriza SET baixa = 'S' WHERE ID_autorizacao = 103"_s);
    sessao.AtualizaLista();
    EXPECT_EQ(emVista(), (QStringList{u"0100/2026"_s, u"0101/2026"_s}));
    EXPECT_EQ(atual(), u"0100/2026"_s);
    EXPECT_EQ(sessao.registro().numero, u"0100/2026"_s);
    EXPECT_EQ(filtro().estado().busca, u"acme"_s);
    EXPECT_EQ(filtro().estado().coluna, 0);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}
