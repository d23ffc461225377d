#include "planilha_lida.h"
#include "platform/errors.h"
#include "platform/export/exporta_csv.h"
#include "platform/export/exporta_planilha.h"
#include "platform/export/tabela_exportacao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A few rows that hold what a spreadsheet trips on: separators, quotes and line breaks inside
// texts, numbers-looking texts, money that must keep its cents, days given in several forms,
// empty cells, and a totals row whose count stands under a text column.
TabelaExportacao tabelaPequena()
{
    TabelaExportacao t;
    t.colunas = {{u"Autorização"_s, TipoColuna::Texto},
                 {u"Data"_s, TipoColuna::Data},
                 {u"Responsável"_s, TipoColuna::Texto},
                 {u"Qtde"_s, TipoColuna::Numero},
                 {u"Valor"_s, TipoColuna::Dinheiro}};
    t.linhas = {
        {u"0301/2026"_s, QDate(2026, 3, 2), u"Maria D'Ávila \"Mariinha\""_s, 2, 1234.5},
        {u"0302/2026"_s, QDateTime(QDate(2026, 3, 9), QTime(17, 30)), u"Silva; João"_s, 1.5, -0.1},
        {u"007"_s, u"2026-03-31 12:00:00"_s, u"duas\nlinhas"_s, QVariant(), u"10.125"_s},
        {u"0304/2026"_s, QVariant(), QString(), 0, 1000000},
    };
    t.totais = {QVariantList{4, u"Total do mês:"_s, QVariant(), QVariant(), 1001234.53},
                QVariantList{QVariant(), QVariant(), QVariant(), u"Média:"_s, 250308.6325}};
    return t;
}

}  // namespace

TEST(ExportaCsv, WritesTheBytesABrazilianSpreadsheetOpens)
{
    const QByteArray esperado = "\xEF\xBB\xBF"
                                "Autoriza\xC3\xA7\xC3\xA3o;Data;Respons\xC3\xA1vel;Qtde;Valor\r\n"
                                "0301/2026;02/03/2026;\"Maria D'\xC3\x81vila \"\"Mariinha\"\"\";2;1234,50\r\n"
                                "0302/2026;09/03/2026;\"Silva; Jo\xC3\xA3o\";1,5;-0,10\r\n"
                                "007;31/03/2026;\"duas\nlinhas\";;10,13\r\n"
                                "0304/2026;;;0;1000000,00\r\n"
                                "4;Total do m\xC3\xAAs:;;;1001234,53\r\n"
                                ";;;M\xC3\xA9"
                                "dia:;250308,63\r\n";
    EXPECT_EQ(TextoCsv(tabelaPequena()), esperado);

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"relatório.csv"_s);
    ExportaCsv(tabelaPequena(), arquivo);
    QFile lido(arquivo);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), esperado);
}

TEST(ExportaCsv, ATableWithoutRowsOrTotalsIsItsTitlesAlone)
{
    TabelaExportacao t;
    t.colunas = {{u"A;B"_s, TipoColuna::Texto}, {u"Valor"_s, TipoColuna::Dinheiro}};
    EXPECT_EQ(TextoCsv(t), QByteArray("\xEF\xBB\xBF\"A;B\";Valor\r\n"));
}

TEST(ExportaPlanilha, WritesNumbersAsNumbersDaysAsDatesAndBoldTitlesAndTotals)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"relatório.xlsx"_s);
    ExportaPlanilha(tabelaPequena(), arquivo);

    const auto c = celulas(QString::fromUtf8(unzip(arquivo, u"xl/worksheets/sheet1.xml"_s)));
    const QString strings = QString::fromUtf8(unzip(arquivo, u"xl/sharedStrings.xml"_s));
    const QString estilos = QString::fromUtf8(unzip(arquivo, u"xl/styles.xml"_s));
    ASSERT_FALSE(c.empty());

    // Texts are shared strings (t="s"), numbers and days plain <v> values.
    for (const char *texto : {"A1", "B1", "E1", "A2", "C2", "A4", "C4", "B6"})
        EXPECT_EQ(c.at(QString::fromLatin1(texto)).tipo, u"s"_s) << texto;
    for (const QString &s : {u"Autorização"_s, u"0301/2026"_s, u"007"_s, u"Silva; João"_s, u"Total do mês:"_s})
        EXPECT_TRUE(strings.contains(s)) << s.toStdString();
    const QDate zero(1899, 12, 30);
    const struct {
        const char *celula;
        QString valor;
    } numeros[] = {
        {"D2", u"2"_s},
        {"E2", u"1234.5"_s},
        {"D3", u"1.5"_s},
        {"E3", u"-0.1"_s},
        {"E4", u"10.125"_s},
        {"E5", u"1000000"_s},
        {"A6", u"4"_s},
        {"E6", u"1001234.53"_s},
        {"E7", u"250308.6325"_s},
        {"B2", QString::number(zero.daysTo(QDate(2026, 3, 2)))},
        {"B3", QString::number(zero.daysTo(QDate(2026, 3, 9)))},
        {"B4", QString::number(zero.daysTo(QDate(2026, 3, 31)))},
    };
    for (const auto &n : numeros) {
        const Celula &cel = c.at(QString::fromLatin1(n.celula));
        EXPECT_TRUE(cel.tipo.isEmpty()) << n.celula << " t=" << cel.tipo.toStdString();
        EXPECT_EQ(cel.valor, n.valor) << n.celula;
    }
    EXPECT_EQ(c.count(u"D4"_s), 0u) << "an empty cell is not written";

    // Styles: the money format and the date format exist; money cells, dates and plain numbers
    // each have their own; titles and totals are bold, rows are not.
    EXPECT_TRUE(estilos.contains(u"formatCode=\"#,##0.00\""_s)) << estilos.toStdString();
    EXPECT_TRUE(estilos.contains(u"formatCode=\"dd/mm/yyyy\""_s)) << estilos.toStdString();
    EXPECT_NE(c.at(u"E2"_s).estilo, c.at(u"D2"_s).estilo);
    EXPECT_NE(c.at(u"B2"_s).estilo, c.at(u"D2"_s).estilo);
    EXPECT_EQ(c.at(u"E2"_s).estilo, c.at(u"E3"_s).estilo);
    EXPECT_EQ(c.at(u"A1"_s).estilo, c.at(u"B6"_s).estilo) << "title and totals label: bold text";
    EXPECT_NE(c.at(u"A1"_s).estilo, c.at(u"A2"_s).estilo);
    EXPECT_NE(c.at(u"E6"_s).estilo, c.at(u"E2"_s).estilo) << "the money total is bold";
    EXPECT_EQ(c.at(u"E7"_s).estilo, c.at(u"E6"_s).estilo);
    EXPECT_TRUE(estilos.contains(u"<b/>"_s));
}

// A file that cannot be written is named in the message, and nothing is left where it should
// have gone; the same for both kinds of file.
TEST(Exporta, AFileThatCannotBeWrittenIsNamedAndNothingIsLeft)
{
    QTemporaryDir pasta;
    QFile arquivoComum(pasta.filePath(u"comum"_s));
    ASSERT_TRUE(arquivoComum.open(QIODevice::WriteOnly));
    arquivoComum.close();
    ASSERT_TRUE(QDir(pasta.path()).mkdir(u"pasta.csv"_s));

    const struct {
        const char *cena;
        QString caminho;
    } caminhos[] = {
        {"a folder that does not exist", pasta.filePath(u"nao-existe/relatorio"_s)},
        {"a folder in the file's place", pasta.filePath(u"pasta.csv"_s)},
        {"under a plain file", pasta.filePath(u"comum/relatorio"_s)},
    };
    const struct {
        const char *tipo;
        std::function<void(const QString &)> exporta;
    } escritores[] = {
        {"csv", [](const QString &p) { ExportaCsv(tabelaPequena(), p); }},
        {"xlsx", [](const QString &p) { ExportaPlanilha(tabelaPequena(), p); }},
    };
    for (const auto &e : escritores) {
        for (const auto &c : caminhos) {
            SCOPED_TRACE(std::string(e.tipo) + ", " + c.cena);
            try {
                e.exporta(c.caminho);
                ADD_FAILURE() << "no error";
            } catch (const AppError &erro) {
                EXPECT_TRUE(erro.message().startsWith(u"Não foi possível gravar o arquivo "_s
                                                      + QDir::toNativeSeparators(c.caminho) + u": "_s))
                    << erro.message().toStdString();
            }
        }
        EXPECT_TRUE(QFileInfo(pasta.filePath(u"pasta.csv"_s)).isDir());
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({u"comum"_s, u"pasta.csv"_s}))
            << "no half-written or temporary file";
        EXPECT_TRUE(QDir(pasta.filePath(u"pasta.csv"_s)).isEmpty());
    }
}
