#include "database_test.h"
#include "main/form_principal.h"
#include "main_window_driver.h"
#include "model_checker.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/values_grid.h"
#include "scripted_dialogs.h"
#include "test_database.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The main window over tests/fixtures/pedidos.sql, signed in: the panel stands on 102.
class Imprimir : public DataModuleTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));
        SignIn(window);
        ASSERT_TRUE(dm.ZConnectionMySQL().isOpen()) << dialogs.texts().join(u'\n').toStdString();
        ASSERT_TRUE(button(&window, "PngBitBtnImprimir")->isEnabled());
        ASSERT_EQ(panelsRequest(), u"0102/2026"_s);
    }

    // The request the panel shows: the session's own, which the print selection never changes.
    QString panelsRequest() { return window.findChild<QLabel *>(u"LabelVerNumero"_s)->text(); }
    // The selection's list, as its grid shows it.
    static ReadOnlyQuery &list(QDialog *d) { return d->findChild<DataGrid *>(u"DBGridDados"_s)->query(); }

    static IconButton *button(QWidget *parent, const char *name) { return Child<IconButton>(*parent, name); }
    QDialog *selection() { return window.findChild<QDialog *>(u"FormImprimir"_s); }

    // Presses "Impressão" and waits until the dialog's grid shows the list it loads once on screen.
    QDialog *openSelection()
    {
        dialogs.clear();
        QTest::mouseClick(button(&window, "PngBitBtnImprimir"), Qt::LeftButton);
        QDialog *d = selection();
        EXPECT_NE(d, nullptr);
        if (d) {
            QSignalSpy loaded(d->findChild<DataGrid *>(u"DBGridDados"_s)->model(), &QAbstractItemModel::modelReset);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty() && !listed(d).isEmpty(); }));
        }
        return d;
    }

    QStringList listed(QDialog *d)
    {
        auto *grid = d->findChild<DataGrid *>(u"DBGridDados"_s);
        QStringList rows;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            rows << grid->model()->index(row, 0).data().toString() + u' '
                        + grid->model()->index(row, 1).data().toString();
        return rows;
    }

    FormPrincipal window{dm, dialogs};
};

}  // namespace

TEST_F(Imprimir, ListsEveryRequestNewestFirstAndImprimirTakesTheCurrentRow)
{
    QDialog *d = openSelection();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), u"Imprimir Autorização"_s);
    EXPECT_EQ(d->size(), QSize(330, 330));
    // Settled (0105), unapproved (0104) and pending requests together, newest first.
    EXPECT_EQ(listed(d), (QStringList{u"0104/2026 12/03/2026"_s, u"0102/2026 10/03/2026"_s, u"0101/2026 01/03/2026"_s,
                                      u"0103/2026 01/02/2026"_s, u"0105/2026 15/01/2026"_s}));
    EXPECT_EQ(list(d).currentRow(), 0);

    // The navigator's "last" button, then "Imprimir": the settled request is the one to print.
    list(d).last();
    EXPECT_EQ(list(d).field(u"ID_autorizacao"_s).asString(), u"105"_s);
    QTest::mouseClick(button(d, "PngBitBtnImprimir"), Qt::LeftButton);
    ASSERT_EVENTUALLY(selection() == nullptr);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // The panel still shows its own request.
    EXPECT_EQ(window.findChild<QLabel *>(u"LabelVerNumero"_s)->text(), u"0102/2026"_s);
}

TEST_F(Imprimir, VoltarAndTheTitleBarLeaveTheSessionsRequestAlone)
{
    for (bool titleBar : {false, true}) {
        QDialog *d = openSelection();
        ASSERT_NE(d, nullptr);
        list(d).moveTo(3);
        if (titleBar)
            d->close();
        else
            QTest::mouseClick(button(d, "PngBitBtnVoltar"), Qt::LeftButton);
        ASSERT_EVENTUALLY(selection() == nullptr);
        EXPECT_EQ(panelsRequest(), u"0102/2026"_s);
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// The selection's grid keeps the rules of Qt's item models while its list is loaded, moved
// through with the navigator, and loaded again with fewer rows the next time it opens.
TEST_F(Imprimir, TheSelectionsModelHoldsToTheRulesOfItemModels)
{
    for (int requests : {5, 2}) {
        SCOPED_TRACE(requests);
        dialogs.clear();
        QTest::mouseClick(button(&window, "PngBitBtnImprimir"), Qt::LeftButton);
        QDialog *d = selection();
        ASSERT_NE(d, nullptr);
        QAbstractItemModel *model = d->findChild<DataGrid *>(u"DBGridDados"_s)->model();
        const ModelChecker checker(model);
        ASSERT_EVENTUALLY(model->rowCount() == requests) << dialogs.texts().join(u'\n').toStdString();
        for (const char *name : {"navegador_ultimo", "navegador_anterior", "navegador_primeiro", "navegador_proximo"})
            QTest::mouseClick(d->findChild<QPushButton *>(QLatin1StringView(name)), Qt::LeftButton);
        QTest::mouseClick(button(d, "PngBitBtnVoltar"), Qt::LeftButton);
        ASSERT_EVENTUALLY(selection() == nullptr);
        db.exec(u"DELETE FROM zelmor.ps_autoriza WHERE ID_autorizacao IN (101, 103, 104)"_s);
    }
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

TEST_F(Imprimir, AnEmptyDatabaseSaysSoAndLeavesNoListOpen)
{
    db.exec(u"DELETE FROM zelmor.ps_autoriza"_s);  // the web system removed them after sign-in
    dialogs.clear();
    QTest::mouseClick(button(&window, "PngBitBtnImprimir"), Qt::LeftButton);
    ASSERT_EVENTUALLY(!dialogs.shown().isEmpty());
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Information),
              QStringList{u"Não há pedidos de Autorização de Prestação de Serviços para Impressão."_s});
    EXPECT_EQ(dialogs.shown().size(), 1);
    ASSERT_EVENTUALLY(selection() == nullptr);
    EXPECT_EQ(panelsRequest(), u"0102/2026"_s);
}

TEST_F(Imprimir, DetailsAfterPrintingAnotherRequestShowThePanelsRequestOnly)
{
    dm.ZMySQLQueryAutoriza().next();  // the panel: 101, total 1234.50
    QDialog *d = openSelection();
    ASSERT_NE(d, nullptr);
    list(d).last();  // 105, total 70
    QTest::mouseClick(button(d, "PngBitBtnImprimir"), Qt::LeftButton);
    ASSERT_EVENTUALLY(selection() == nullptr);

    QTest::mouseClick(window.findChild<IconButton *>(u"PngBitBtnDetalhes"_s), Qt::LeftButton);
    QDialog *details = window.findChild<QDialog *>(u"FormDetalhes"_s);
    ASSERT_NE(details, nullptr);
    auto *grid = details->findChild<ValuesGrid *>(u"StringGridValores"_s);
    ASSERT_EVENTUALLY(grid->caption(0) == u"Custo Interno"_s) << grid->caption(0).toStdString();
    EXPECT_EQ(details->findChild<QLabel *>(u"LabelVerNumero"_s)->text(), u"0101/2026"_s);
    EXPECT_EQ(details->findChild<QLabel *>(u"LabelVerCondicoes"_s)->text(), u"30 dias"_s);
    EXPECT_EQ(grid->amount(1), dm.formatos().dinheiro(1234.5)) << "Valor Total of the same request";
    EXPECT_EQ(panelsRequest(), u"0101/2026"_s) << "the dialog changes nothing of the session";
    details->close();
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}
