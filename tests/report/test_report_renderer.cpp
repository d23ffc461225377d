/*
 * Tests how reports are laid out and drawn: paginateReport's split of rows into pages, and the
 * pages, headings, numbers and totals ReportRenderer draws for the monthly layout. It also covers
 * how cells and totals are formatted from mixed value types, the checks made on rows before
 * drawing, and QueryReportRows reading a live query. The Renderer fixture loads MonthlyLayout and
 * draws into a PDF of its paper. DrawnTexts records every text drawn per page so the tests can
 * look for them.
 */
#include "platform/db/read_only_query.h"
#include "platform/errors.h"
#include "platform/formatos.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_renderer.h"
#include "platform/report/report_rows.h"
#include "qt_printers.h"
#include "report_test_support.h"
#include "test_database.h"

#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const Formatos Brasil{QLocale(QLocale::Portuguese, QLocale::Brazil)};

// folder is declared before layout, so it exists when layout's initializer writes the file into
// it; each test gets a fresh folder.
class Renderer : public ::testing::Test {
protected:
    LayoutFolder folder;
    ReportLayout layout = ReportLayout::loadFile(folder.write(u"mensal.rav"_s, QString::fromUtf8(MonthlyLayout)));

    // Renders into a PDF file of the layout's paper; returns the pages the renderer reports.
    int renderPdf(const ReportRenderer &renderer, const QString &path, DrawnTexts *drawn = nullptr)
    {
        QPdfWriter writer(path);
        writer.setResolution(300);
        // applyTo gives the writer the layout's paper before render draws, so the page count
        // matches the layout.
        renderer.layout().applyTo(writer);
        return renderer.render(writer, drawn);
    }
};

}  // namespace

// Each expected page is {firstRow, endRow, totals}, with endRow one past its last row. Rows of 10
// in a 500 body give 50 per page; on the third page 20 rows take 200, leaving room for 25 of
// totals. A page filled with exactly 500 of rows leaves none, so the totals get an empty page; 450
// + 50 = 500 shows that totals reaching the bottom still fit. With 200, 200, 150, 100, the total
// of 550 overflows, so row 2 opens page 2, where 250 + 25 fits.
TEST(PaginateReport, FillsPagesInOrderAndPutsTheTotalsAfterTheLastRow)
{
    const struct {
        const char *scene;
        std::vector<double> heights;
        double body;
        double totals;
        std::vector<ReportPage> pages;
    } cases[] = {
        {"120 rows of 10 in pages of 500",
         std::vector<double>(120, 10),
         500,
         25,
         {{0, 50, false}, {50, 100, false}, {100, 120, true}}},
        {"rows fill the last page exactly: totals on a page of their own",
         std::vector<double>(100, 10),
         500,
         25,
         {{0, 50, false}, {50, 100, false}, {100, 100, true}}},
        {"totals just fit", std::vector<double>(45, 10), 500, 50, {{0, 45, true}}},
        {"no totals never add a page", std::vector<double>(50, 10), 500, 0, {{0, 50, true}}},
        {"no rows: one page with the headings and the totals", {}, 500, 25, {{0, 0, true}}},
        {"a row taller than a page still gets one",
         {10, 900, 10},
         500,
         25,
         {{0, 1, false}, {1, 2, false}, {2, 3, true}}},
        {"rows of different heights", {200, 200, 150, 100}, 500, 25, {{0, 2, false}, {2, 4, true}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scene);
        const std::vector<ReportPage> pages = paginateReport(c.heights, c.body, c.totals);
        ASSERT_EQ(pages.size(), c.pages.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].firstRow, c.pages[i].firstRow) << "page " << i + 1;
            EXPECT_EQ(pages[i].endRow, c.pages[i].endRow) << "page " << i + 1;
            EXPECT_EQ(pages[i].totals, c.pages[i].totals) << "page " << i + 1;
        }
    }
}

TEST_F(Renderer, HundredTwentyRowsMakeThreePagesEachWithItsHeadingsAndNumber)
{
    const TableRows rows = monthlyRows(120);
    const ReportRenderer renderer(layout, rows, Brasil, QDate(2024, 3, 15));
    DrawnTexts drawn;
    const QString pdf = folder.path() + u"/mensal.pdf"_s;
    ASSERT_EQ(renderPdf(renderer, pdf, &drawn), 3);
    EXPECT_EQ(pdfPageCount(pdf), 3);
    ASSERT_EQ(drawn.pages.size(), 3u);

    // nextRow carries on across pages, so a row skipped, repeated or moved breaks the sequence.
    int nextRow = 1;
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const QStringList &texts = drawn.pages[static_cast<size_t>(p - 1)];
        EXPECT_EQ(drawn.pageCounts[static_cast<size_t>(p - 1)], 3);
        // Each page holds exactly one footer, naming its own number and the total of 3.
        EXPECT_EQ(texts.count(u"Página %1 de 3"_s.arg(p)), 1);
        EXPECT_EQ(texts.filter(u"Página"_s).size(), 1);
        // The title, the month of the report date written out, and every heading appear on each
        // page.
        for (const QString &always : {u"Relatório Mensal"_s, u"Março de 2024"_s, u"Autorização"_s, u"Data"_s,
                                      u"Responsável"_s, u"Centro"_s, u"Valor"_s})
            EXPECT_TRUE(texts.contains(always)) << always.toStdString();
        // This page's rows, in order, each once, continuing where the previous page stopped.
        const QStringList numbers = texts.filter(QRegularExpression(u"^A-\\d{4}$"_s));
        ASSERT_FALSE(numbers.isEmpty());
        for (const QString &n : numbers)
            EXPECT_EQ(n, u"A-%1"_s.arg(nextRow++, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(texts.contains(u"Total do mês:"_s), p == 3);
    }
    EXPECT_EQ(nextRow, 121);
    // 120 rows of 10.00 sum to 1200, and the count shows 120.
    EXPECT_TRUE(drawn.pages[2].contains(Brasil.dinheiro(1200.0)));
    EXPECT_TRUE(drawn.pages[2].contains(u"120"_s));
    // Row 4 has day 1 + 4 % 28 = 5, so it shows as 05/03/2024 on the first page.
    EXPECT_TRUE(drawn.pages[0].contains(u"05/03/2024"_s)) << "dates as dd/mm/yyyy";
}

TEST_F(Renderer, RowsThatFillAPageExactlyPushTheTotalsOntoAPageOfTheirOwn)
{
    // How many rows the first page holds.
    DrawnTexts probe;
    const TableRows many = monthlyRows(200);
    renderPdf(ReportRenderer(layout, many, Brasil, QDate(2024, 3, 1)), folder.path() + u"/probe.pdf"_s, &probe);
    const auto perPage = static_cast<int>(probe.pages.at(0).filter(QRegularExpression(u"^A-\\d{4}$"_s)).size());
    ASSERT_GT(perPage, 10);

    // Exactly one page of rows leaves no room for totals, which go onto a second page.
    const TableRows rows = monthlyRows(perPage);
    DrawnTexts drawn;
    const QString pdf = folder.path() + u"/cheio.pdf"_s;
    ASSERT_EQ(renderPdf(ReportRenderer(layout, rows, Brasil, QDate(2024, 3, 1)), pdf, &drawn), 2);
    EXPECT_EQ(pdfPageCount(pdf), 2);
    const QStringList &last = drawn.pages.at(1);
    EXPECT_TRUE(last.contains(u"Página 2 de 2"_s));
    EXPECT_TRUE(last.contains(u"Valor"_s)) << "headings on the totals page";
    EXPECT_TRUE(last.filter(QRegularExpression(u"^A-\\d{4}$"_s)).isEmpty());
    EXPECT_TRUE(last.contains(u"Total do mês:"_s));
    EXPECT_TRUE(drawn.pages.at(0).contains(u"Página 1 de 2"_s));
}

TEST_F(Renderer, TotalsSumTheMoneyAndCountTheRowsInTheProgramsMoneyFormat)
{
    // Dates come as QDate, ISO text and QDateTime; money comes as text and as a double.
    const TableRows rows({u"numero_autorizacao"_s, u"data"_s, u"Nome"_s, u"Sigla"_s, u"valor_centro"_s},
                         {
                             {u"1"_s, QDate(2024, 3, 5), u"Ana"_s, u"CP1"_s, u"1234.50"_s},
                             {u"2"_s, u"2024-03-06"_s, u"Bia"_s, u"CP2"_s, u"0.10"_s},
                             {u"3"_s, QDateTime(QDate(2024, 3, 7), QTime(9, 30)), u"Caio"_s, u"CP1"_s, 0.2},
                             {u"4"_s, QVariant(), QVariant(), u"CP3"_s, QVariant()},  // nulls print empty, add 0
                             {u"5"_s, QDate(2024, 3, 9), u"Duda"_s, u"CP3"_s, u"-100.00"_s},
                         });
    // Sum: 1234.50 + 0.10 + 0.2 + 0 − 100.00 = 1134.80; the count of 5 includes the all-null row.
    const ReportRenderer renderer(layout, rows, Brasil, QDate(2024, 3, 1));
    // In layout order: the count, then the sum.
    EXPECT_EQ(renderer.totalTexts(), QStringList({u"5"_s, Brasil.dinheiro(1134.80)}));
    EXPECT_TRUE(renderer.totalTexts().at(1).contains(u"1.134.80"_s)) << "the program's money: a dot for decimals";
    EXPECT_EQ(renderer.cells(0), QStringList({u"1"_s, u"05/03/2024"_s, u"Ana"_s, u"CP1"_s, Brasil.dinheiro(1234.5)}));
    EXPECT_EQ(renderer.cells(1).at(1), u"06/03/2024"_s);
    EXPECT_EQ(renderer.cells(2).at(1), u"07/03/2024"_s);
    // A null becomes an empty cell, whatever the column's format.
    EXPECT_EQ(renderer.cells(3), QStringList({u"4"_s, QString(), QString(), u"CP3"_s, QString()}));

    DrawnTexts drawn;
    ASSERT_EQ(renderPdf(renderer, folder.path() + u"/totais.pdf"_s, &drawn), 1);
    const QStringList &page = drawn.pages.at(0);
    EXPECT_TRUE(page.contains(u"Autorizações:"_s));
    EXPECT_TRUE(page.contains(u"5"_s));
    EXPECT_TRUE(page.contains(Brasil.dinheiro(1134.80)));
    // The negative amount is drawn in the same money format.
    EXPECT_TRUE(page.contains(Brasil.dinheiro(-100.0)));

    // No rows: one page, a zero sum and a zero count.
    const TableRows none({u"numero_autorizacao"_s, u"data"_s, u"Nome"_s, u"Sigla"_s, u"valor_centro"_s}, {});
    const ReportRenderer empty(layout, none, Brasil, QDate(2024, 3, 1));
    EXPECT_EQ(empty.totalTexts(), QStringList({u"0"_s, Brasil.dinheiro(0)}));
    // No rows still gives one page, for the headings and the zero totals.
    EXPECT_EQ(renderPdf(empty, folder.path() + u"/vazio.pdf"_s), 1);
}

TEST_F(Renderer, RowsThatDoNotFitTheLayoutAreRefusedBeforeAnythingIsDrawn)
{
    const TableRows missingField({u"numero_autorizacao"_s, u"data"_s, u"Nome"_s, u"valor_centro"_s},
                                 {{u"1"_s, QDate(2024, 3, 5), u"Ana"_s, u"10.00"_s}});
    // The constructor throws, so the temporary alone is enough; the message names the layout file
    // and the missing field Sigla.
    try {
        (void)ReportRenderer(layout, missingField, Brasil);
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(layout.path))) << e.what();
        EXPECT_TRUE(e.message().contains(u"Sigla"_s)) << e.what();
    }

    const TableRows badMoney({u"numero_autorizacao"_s, u"data"_s, u"Nome"_s, u"Sigla"_s, u"valor_centro"_s},
                             {{u"1"_s, QDate(2024, 3, 5), u"Ana"_s, u"CP1"_s, u"10.00"_s},
                              {u"2"_s, QDate(2024, 3, 5), u"Bia"_s, u"CP1"_s, u"dez reais"_s}});
    // Unparsable money is refused before drawing; "linha 2" counts rows from 1, the bad row being
    // index 1.
    try {
        (void)ReportRenderer(layout, badMoney, Brasil);
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(u"\"dez reais\""_s)) << e.what();
        EXPECT_TRUE(e.message().contains(u"valor_centro"_s)) << e.what();
        EXPECT_TRUE(e.message().contains(u"linha 2"_s)) << e.what();
    }
}

// The rows of a real query: field names without regard to case, decimals and dates as the server
// sends them.
TEST(QueryReportRows, FeedTheRendererFromAnOpenQuery)
{
    TestDatabase db;
    ReadOnlyQuery query(db.connection());
    query.open(
        u"SELECT CONCAT('A-', LPAD(seq, 4, '0')) AS numero_autorizacao, "
        u"CAST(seq * 1.25 AS DECIMAL(12,2)) AS valor_centro, DATE('2024-03-01') + INTERVAL (seq % 28) DAY AS data, "
        u"CONCAT('Pessoa ', seq) AS Nome, 'CP1' AS Sigla FROM seq_1_to_120"_s);
    // The query sits on row 7 before the rows are read, so the last check can show it is still
    // there.
    query.moveTo(7);
    const QueryReportRows rows(query);
    EXPECT_EQ(rows.rowCount(), 120);
    EXPECT_TRUE(rows.hasField(u"NOME"_s));
    // Field names match without regard to case; centro is not a column of this query.
    EXPECT_FALSE(rows.hasField(u"centro"_s));
    // Rows are counted from 0, so index 2 is seq 3, A-0003.
    EXPECT_EQ(rows.value(2, u"numero_autorizacao"_s).toString(), u"A-0003"_s);

    LayoutFolder folder;
    const ReportLayout layout = ReportLayout::loadFile(folder.write(u"mensal.rav"_s, QString::fromUtf8(MonthlyLayout)));
    const ReportRenderer renderer(layout, rows, Brasil, QDate(2024, 3, 1));
    // 1.25 × (1 + 2 + ... + 120) = 9075
    EXPECT_EQ(renderer.totalTexts(), QStringList({u"120"_s, Brasil.dinheiro(9075.0)}));
    // seq 1 falls on 1 March plus 1 % 28 = 1 day, the 2nd.
    EXPECT_EQ(renderer.cells(0).at(1), u"02/03/2024"_s);
    // The last row, seq 120, carries 120 × 1.25 = 150.
    EXPECT_EQ(renderer.cells(119).at(4), Brasil.dinheiro(150.0));
    EXPECT_EQ(query.currentRow(), 7) << "reading the rows leaves the current row where it was";
}
