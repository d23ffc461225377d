/*
 * Checks the two exporters of a TabelaExportacao against the files they write. TextoCsv gives the
 * exact bytes that ExportaCsv puts on disk, so each CSV test compares both with one expected text.
 * The workbook tests run ExportaPlanilha and read parts of the resulting archive back through
 * unzip and celulas. Both exporters take tabelaPequena as shared input, and both must throw
 * AppError naming the path when a file cannot be written, leaving the folder as it was.
 */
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
    // The column type decides how a value is written: Data, Numero and Dinheiro reformat it, while
    // Texto keeps it as given.
    t.colunas = {{u"Autorização"_s, TipoColuna::Texto},
                 {u"Data"_s, TipoColuna::Data},
                 {u"Responsável"_s, TipoColuna::Texto},
                 {u"Qtde"_s, TipoColuna::Numero},
                 {u"Valor"_s, TipoColuna::Dinheiro}};
    // Each row gives one value per column, in order. The date column gets a QDate, a QDateTime and
    // a text, and the third row gives money as the text "10.125", which the CSV rounds to "10,13"
    // and the workbook keeps as 10.125.
    t.linhas = {
        {u"0301/2026"_s, QDate(2026, 3, 2), u"Maria D'Ávila \"Mariinha\""_s, 2, 1234.5},
        {u"0302/2026"_s, QDateTime(QDate(2026, 3, 9), QTime(17, 30)), u"Silva; João"_s, 1.5, -0.1},
        {u"007"_s, u"2026-03-31 12:00:00"_s, u"duas\nlinhas"_s, QVariant(), u"10.125"_s},
        {u"0304/2026"_s, QVariant(), QString(), 0, 1000000},
    };
    // Totals rows follow the data rows. In the workbook the first lands on row 6, where A6 holds
    // the number 4 although column A is Texto. The second lands on row 7, with "Média:" in the
    // Qtde column.
    t.totais = {QVariantList{4, u"Total do mês:"_s, QVariant(), QVariant(), 1001234.53},
                QVariantList{QVariant(), QVariant(), QVariant(), u"Média:"_s, 250308.6325}};
    return t;
}

}  // namespace

TEST(ExportaCsv, WritesTheBytesABrazilianSpreadsheetOpens)
{
    // The file starts with the UTF-8 byte order mark and uses semicolons, CRLF line ends and
    // day/month/year dates. Numbers take comma decimals (1.5 gives "1,5") and money always has two
    // places. Fields holding a quote, a semicolon or a line break are quoted with inner quotes
    // doubled, and null values become empty fields.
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
    // The accented file name sends the disk write through a non-ASCII path.
    const QString arquivo = pasta.filePath(u"relatório.csv"_s);
    ExportaCsv(tabelaPequena(), arquivo);
    // What lands on disk must match TextoCsv byte for byte.
    QFile lido(arquivo);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), esperado);
}

TEST(ExportaCsv, ATableWithoutRowsOrTotalsIsItsTitlesAlone)
{
    TabelaExportacao t;
    t.colunas = {{u"A;B"_s, TipoColuna::Texto}, {u"Valor"_s, TipoColuna::Dinheiro}};
    // With no rows or totals only the title line is written, and "A;B" is quoted because it holds
    // the separator.
    EXPECT_EQ(TextoCsv(t), QByteArray("\xEF\xBB\xBF\"A;B\";Valor\r\n"));
}

// A text a spreadsheet would run as a formula goes out behind an apostrophe; numbers, money and days
// of the same look stay what they are, and so does a text whose risky character is not the first.
TEST(ExportaCsv, ATextThatWouldRunAsAFormulaKeepsALeadingApostrophe)
{
    // A text starting with =, +, -, @, tab or carriage return gains an apostrophe, and is then
    // quoted if it holds a carriage return or quotes. Money given as the text "-12.5" converts to
    // "-12,50", while "=1+1" is no number and keeps the guard.
    const struct {
        QVariant valor;
        TipoColuna coluna;
        QByteArray campo;
    } casos[] = {
        {u"=SOMA(A1)"_s, TipoColuna::Texto, "'=SOMA(A1)"},
        {u"+55 16 3333-0000"_s, TipoColuna::Texto, "'+55 16 3333-0000"},
        {u"-"_s, TipoColuna::Texto, "'-"},
        {u"@usuario"_s, TipoColuna::Texto, "'@usuario"},
        {u"\tcampo"_s, TipoColuna::Texto, "'\tcampo"},
        {u"\r=1+1"_s, TipoColuna::Texto, "\"'\r=1+1\""},
        {u"=HYPERLINK(\"x\";\"y\")"_s, TipoColuna::Texto, R"csv("'=HYPERLINK(""x"";""y"")")csv"},
        {u"-12"_s, TipoColuna::Texto, "'-12"},
        {u"=1+1"_s, TipoColuna::Dinheiro, "'=1+1"},  // not a number: written as the text it is
        {u"A=B"_s, TipoColuna::Texto, "A=B"},
        {u" =1"_s, TipoColuna::Texto, " =1"},
        {QString(), TipoColuna::Texto, ""},
        {-12.5, TipoColuna::Dinheiro, "-12,50"},
        {u"-12.5"_s, TipoColuna::Dinheiro, "-12,50"},
        {-3, TipoColuna::Numero, "-3"},
        {QDate(2026, 3, 2), TipoColuna::Data, "02/03/2026"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.campo.toStdString());
        TabelaExportacao t;
        t.colunas = {{u"Coluna"_s, c.coluna}};
        t.linhas = {{c.valor}};
        EXPECT_EQ(TextoCsv(t), QByteArray("\xEF\xBB\xBF") + "Coluna\r\n" + c.campo + "\r\n");
    }

    // Titles and totals rows are texts too.
    TabelaExportacao t;
    // Titles and totals pass through the same guard: "=Total" and "+Soma" gain the apostrophe,
    // while the money total -1.5 is written as "-1,50".
    t.colunas = {{u"=Total"_s, TipoColuna::Texto}, {u"Valor"_s, TipoColuna::Dinheiro}};
    t.totais = {QVariantList{u"+Soma"_s, -1.5}};
    EXPECT_EQ(TextoCsv(t), QByteArray("\xEF\xBB\xBF'=Total;Valor\r\n'+Soma;-1,50\r\n"));
}

// The workbook keeps such a text as a text cell: never a formula, and the text unchanged.
TEST(ExportaPlanilha, ATextThatLooksLikeAFormulaStaysAText)
{
    TabelaExportacao t;
    t.colunas = {{u"Texto"_s, TipoColuna::Texto}, {u"Valor"_s, TipoColuna::Dinheiro}};
    t.linhas = {{u"=SOMA(A1)"_s, -2.5}, {u"@usuario"_s, u"=1+1"_s}};
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"formulas.xlsx"_s);
    ExportaPlanilha(t, arquivo);

    // The sheet XML gives each cell's type and style, and sharedStrings.xml holds the text of the
    // cells typed "s".
    const QString folha = QString::fromUtf8(unzip(arquivo, u"xl/worksheets/sheet1.xml"_s));
    const QString strings = QString::fromUtf8(unzip(arquivo, u"xl/sharedStrings.xml"_s));
    const auto c = celulas(folha);
    ASSERT_FALSE(c.empty());
    // With no <f> element anywhere, no cell can carry a formula.
    EXPECT_FALSE(folha.contains(u"<f>"_s)) << folha.toStdString();
    for (const char *texto : {"A2", "A3", "B3"})
        EXPECT_EQ(c.at(QString::fromLatin1(texto)).tipo, u"s"_s) << texto;
    // An empty type marks a numeric cell. Its value uses a dot, "-2.5", where the CSV would write
    // "-2,50".
    EXPECT_TRUE(c.at(u"B2"_s).tipo.isEmpty());
    EXPECT_EQ(c.at(u"B2"_s).valor, u"-2.5"_s);
    for (const QString &s : {u"<t>=SOMA(A1)</t>"_s, u"<t>@usuario</t>"_s, u"<t>=1+1</t>"_s})
        EXPECT_TRUE(strings.contains(s)) << s.toStdString() << "\n" << strings.toStdString();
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
    // Day cells hold serial numbers counted from this date. B3 shows that the QDateTime's 17:30 is
    // dropped, and B4 that the text "2026-03-31 12:00:00" is read as a day.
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
    // D4 is the null Qtde of the "007" row.
    EXPECT_EQ(c.count(u"D4"_s), 0u) << "an empty cell is not written";

    // Styles: the money format and the date format exist; money cells, dates and plain numbers
    // each have their own; titles and totals are bold, rows are not.
    EXPECT_TRUE(estilos.contains(u"formatCode=\"#,##0.00\""_s)) << estilos.toStdString();
    EXPECT_TRUE(estilos.contains(u"formatCode=\"dd/mm/yyyy\""_s)) << estilos.toStdString();
    // Style indexes are only compared: money, plain numbers and dates must each differ, every
    // money row shares one style, and bold totals differ from row money.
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
    // A plain file "comum" and a folder "pasta.csv" make two of the paths below fail for different
    // reasons.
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
                // Reaching this line means the exporter returned without throwing.
                ADD_FAILURE() << "no error";
            } catch (const AppError &erro) {
                // Whatever the cause, the message must start with the path in native separators
                // followed by ": ".
                EXPECT_TRUE(erro.message().startsWith(u"Não foi possível gravar o arquivo "_s
                                                      + QDir::toNativeSeparators(c.caminho) + u": "_s))
                    << erro.message().toStdString();
            }
        }
        // After each writer has tried every path, the folder holds just the two set-up entries and
        // pasta.csv is still empty, so a failed write leaves no partial file behind.
        EXPECT_TRUE(QFileInfo(pasta.filePath(u"pasta.csv"_s)).isDir());
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({u"comum"_s, u"pasta.csv"_s}))
            << "no half-written or temporary file";
        EXPECT_TRUE(QDir(pasta.filePath(u"pasta.csv"_s)).isEmpty());
    }
}
