// The program's item models hold to the rules of Qt's model/view while they are filled, moved
// through, reloaded and emptied: the dataset model under its grid, and the values grid.
#include "model_checker.h"
#include "platform/db/read_only_query.h"
#include "platform/errors.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/values_grid.h"
#include "test_database.h"

#include <QAbstractTableModel>
#include <QTest>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

// A model whose index() forgets the rows it counts: what the checker is there to catch.
class ForgetfulModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QModelIndex index(int, int, const QModelIndex & = {}) const override { return {}; }
    QVariant data(const QModelIndex &, int) const override { return {}; }
};

}  // namespace

TEST(ModelChecker, FailsTheTestOnAModelThatBreaksTheRules)
{
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter intercepted(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        ForgetfulModel model;
        const ModelChecker checker(&model);
    }
    ASSERT_GT(failures.size(), 0);
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("item model: FAIL!"), std::string::npos)
        << failures.GetTestPartResult(0).message();
}

// The dataset model as a grid shows it, through every change its query goes through: opened,
// moved, reopened on fewer rows and on a result that lacks one of its fields, empty, failed,
// closed and opened again.
TEST(DatasetModelRules, HoldThroughEveryChangeOfItsQuery)
{
    TestDatabase db;
    ReadOnlyQuery query(db.connection());
    DataGrid grid(query, {{u"numero"_s, u"Número"_s, 69}, {u"Nome"_s, u"Nome"_s, 172}});
    const ModelChecker checker(grid.model());
    grid.resize(300, 150);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    const struct {
        const char *step;
        QString statement;  // empty: the query is closed
        int rows;
    } steps[] = {
        {"fifty rows", u"SELECT seq AS numero, CONCAT('pedido ', seq) AS Nome FROM seq_1_to_50"_s, 50},
        {"fewer rows", u"SELECT seq AS numero, 'x' AS Nome FROM seq_1_to_3"_s, 3},
        {"a field missing", u"SELECT seq AS numero FROM seq_1_to_4"_s, 4},
        {"empty", u"SELECT seq AS numero, 'x' AS Nome FROM seq_1_to_3 WHERE seq > 3"_s, 0},
        {"more rows again", u"SELECT seq AS numero, CONCAT('pedido ', seq) AS Nome FROM seq_1_to_20"_s, 20},
        {"closed", QString(), 0},
        {"opened after closing", u"SELECT seq AS numero, 'y' AS Nome FROM seq_1_to_7"_s, 7},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        if (s.statement.isEmpty())
            query.close();
        else
            query.open(s.statement);
        EXPECT_EQ(grid.model()->rowCount(), s.rows);
        // Moved through, the grid following, and painted.
        query.last();
        query.moveTo(s.rows / 2);
        query.first();
        QTest::qWait(1);
        if (s.rows > 0) {
            EXPECT_EQ(grid.currentIndex().row(), 0);
        }
    }

    // A statement the server refuses leaves the query, and the grid, empty.
    EXPECT_THROW(query.open(u"SELECT nada FROM seq_1_to_3"_s), DbError);
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

// The values grid's lines replaced, as the authorisation and details dialogs do for each request:
// fewer lines than it shows, more, none.
TEST(ValuesGridRules, HoldWhenItsLinesAreReplaced)
{
    ValuesGrid grid(Qt::white);
    const ModelChecker checker(grid.model());
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QList<QList<std::pair<QString, QString>>> linhas = {
        {{u"Custo Interno"_s, u"90.00"_s}, {u"Valor Total"_s, u"90.00"_s}},
        {{u"Custo Interno"_s, u"1.00"_s},
         {u"DEP (10%)"_s, u"2.00"_s},
         {u"FUN (5%)"_s, u"3.00"_s},
         {u"OFI (2.5%)"_s, u"4.00"_s},
         {u"UNI (1%)"_s, u"5.00"_s},
         {u"Valor Total"_s, u"15.00"_s}},
        {},
        {{u"Valor Total"_s, u"0.00"_s}},
    };
    for (const auto &l : linhas) {
        grid.setLines(l);
        QTest::qWait(1);
        EXPECT_EQ(grid.model()->rowCount(), std::max<qsizetype>(4, l.size()));
        for (int row = 0; row < l.size(); ++row)
            EXPECT_EQ(grid.caption(row), l[row].first);
        EXPECT_EQ(grid.caption(int(l.size())), QString()) << "nothing is left of longer lines";
    }
}
