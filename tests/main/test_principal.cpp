#include "database_test.h"
#include "main/form_principal.h"
#include "main/painel_registro.h"
#include "main_window_driver.h"
#include "model_checker.h"
#include "platform/db/read_only_query.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/elided_label.h"
#include "platform/widgets/icon_button.h"
#include "scripted_dialogs.h"
#include "test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The real main window, offscreen, over the small unit of tests/fixtures/pedidos.sql.
class Principal : public DataModuleTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));
    }

    template <typename T>
    T *child(const char *name)
    {
        return Child<T>(window, name);
    }
    IconButton *button(const char *name) { return child<IconButton>(name); }
    // The server's id of the session's connection.
    qint64 sessionId()
    {
        ReadOnlyQuery q(dm.ZConnectionMySQL());
        q.open(u"SELECT CONNECTION_ID() AS id"_s);
        return q.field(u"id"_s).asInteger();
    }
    QString label(const char *name) { return child<QLabel>(name)->text(); }

    void signIn(const QString &email)
    {
        child<QComboBox>("ComboBoxEmail")->setCurrentText(email);
        child<QLineEdit>("EditSenha")->setFocus();
        QTest::keyClicks(child<QLineEdit>("EditSenha"), u"senha123"_s);
        QTest::keyClick(child<QLineEdit>("EditSenha"), Qt::Key_Return);  // Enter presses "Conectar"
    }

    struct Controls {
        bool boxes, conectar, desconectar, relatorio, autorizar, imprimir, detalhes, dados;
        bool operator==(const Controls &) const = default;
    };
    Controls controls()
    {
        return {child<QComboBox>("ComboBoxEmail")->isEnabled() && child<QLineEdit>("EditSenha")->isEnabled(),
                button("PngBitBtnConectar")->isVisible(),
                button("PngBitBtnDesconectar")->isVisible(),
                button("PngBitBtnRelatorio")->isEnabled(),
                button("PngBitBtnAutorizar")->isEnabled(),
                button("PngBitBtnImprimir")->isEnabled(),
                button("PngBitBtnDetalhes")->isEnabled(),
                child<QFrame>("PanelDados")->isVisible()};
    }

    FormPrincipal window{dm, dialogs};

    static constexpr Controls signedOut{true, true, false, false, false, false, false, false};
    static constexpr Controls withRequests{false, false, true, true, true, true, true, true};
    static constexpr Controls nothingPending{false, false, true, true, false, true, false, false};
};

}  // namespace

TEST_F(Principal, OpensSignedOutWithCaptionAddressesAndDate)
{
    EXPECT_EQ(window.windowTitle(), u"Autorização de Prestação de Serviços /2.22/"_s + TestDatabase::host());
    EXPECT_EQ(child<QComboBox>("ComboBoxEmail")->count(), 2);
    EXPECT_EQ(child<QLabel>("StatusData")->text(), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    EXPECT_EQ(controls(), signedOut);
    EXPECT_EQ(child<QLabel>("StatusUsuario")->text(), QString());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(Principal, SignInShowsTheListAndThePanelFollowsTheKeyboard)
{
    signIn(u"ana.lima@unidade.localhost"_s);
    ASSERT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(controls(), withRequests);
    EXPECT_EQ(child<QLabel>("StatusUsuario")->text(), u"Usuário: ana.lima@unidade.localhost"_s);
    EXPECT_EQ(child<DataGrid>("DBGridAutoriza")->model()->rowCount(), 3);
    EXPECT_EQ(label("LabelVerNumero"), u"0102/2026"_s);
    EXPECT_EQ(label("LabelVerContratante"), u"Construtora Ipê S.A."_s);
    EXPECT_EQ(label("LabelTipoContato"), u"E-mail"_s);
    EXPECT_EQ(label("LabelVerNotaFiscal"), u"NF-778"_s);
    EXPECT_TRUE(button("PngBitBtnCancelar")->isEnabled());

    // The keyboard moves the grid; the panel and the session's request go with it.
    child<DataGrid>("DBGridAutoriza")->setFocus();
    QTest::keyClick(child<DataGrid>("DBGridAutoriza"), Qt::Key_Down);
    EXPECT_EQ(dm.ZMySQLQueryAutoriza().currentRow(), 1);
    EXPECT_EQ(dm.ZMySQLQueryAutoriza().field(u"ID_autorizacao"_s).asString(), u"101"_s);
    EXPECT_EQ(label("LabelVerNumero"), u"0101/2026"_s);
    EXPECT_EQ(label("LabelVerResponsavel"), u"João Álvares"_s);
    EXPECT_EQ(label("LabelVerValor"), dm.formatos().dinheiro(1234.5));
    EXPECT_FALSE(button("PngBitBtnCancelar")->isEnabled());

    // Enter while signed in does nothing: a second sign-in would open a new session and put the
    // list back on its first row.
    const qint64 session = sessionId();
    QTest::keyClick(child<DataGrid>("DBGridAutoriza"), Qt::Key_Return);
    QTest::keyClick(child<QComboBox>("ComboBoxEmail"), Qt::Key_Enter);
    EXPECT_EQ(controls(), withRequests);
    EXPECT_EQ(sessionId(), session);
    EXPECT_EQ(dm.ZMySQLQueryAutoriza().currentRow(), 1);
    EXPECT_EQ(dm.ZMySQLQueryAutoriza().field(u"ID_autorizacao"_s).asString(), u"101"_s);
    EXPECT_EQ(label("LabelVerNumero"), u"0101/2026"_s);
    // "Desconectar" returns to the start.
    QTest::mouseClick(button("PngBitBtnDesconectar"), Qt::LeftButton);
    EXPECT_EQ(controls(), signedOut);
    EXPECT_EQ(child<QLabel>("StatusUsuario")->text(), QString());
    EXPECT_FALSE(dm.ZConnectionMySQL().isOpen());
}

// The pending list's grid keeps the rules of Qt's item models through all the window does with
// the list: filled at sign-in, moved through, read again with fewer rows after a change, closed at
// sign-out and opened empty.
TEST_F(Principal, ThePendingListsModelHoldsToTheRulesOfItemModels)
{
    auto *grid = child<DataGrid>("DBGridAutoriza");
    const ModelChecker checker(grid->model());
    signIn(u"ana.lima@unidade.localhost"_s);
    ASSERT_EQ(controls(), withRequests) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(label("LabelVerNumero"), u"0102/2026"_s);

    // Settled elsewhere meanwhile: cancelling 102's invoice reads the list again, 102 alone.
    db.exec(u"UPDATE zelmor.ps_autoriza SET baixa = 'S' WHERE ID_autorizacao IN (101, 103)"_s);
    dialogs.answerNext(true);
    QTest::mouseClick(button("PngBitBtnCancelar"), Qt::LeftButton);
    EXPECT_EQ(grid->model()->rowCount(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), u"0102/2026"_s);

    QTest::mouseClick(button("PngBitBtnDesconectar"), Qt::LeftButton);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    db.exec(u"UPDATE zelmor.ps_autoriza SET baixa = 'S'"_s);
    signIn(u"ana.lima@unidade.localhost"_s);
    EXPECT_EQ(controls(), nothingPending);
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

TEST_F(Principal, NothingPendingKeepsTheDataPanelHidden)
{
    db.exec(u"UPDATE zelmor.ps_autoriza SET baixa = 'S'"_s);
    signIn(u"beatriz.rocha@oxa.localhost"_s);
    EXPECT_EQ(dialogs.texts(), QStringList{u"Não há pedidos de Autorização de Prestação de Serviços"_s});
    EXPECT_EQ(controls(), nothingPending);
}

TEST_F(Principal, AWrongPasswordKeepsTheWindowSignedOutWithTheFocusInTheEmailBox)
{
    child<QComboBox>("ComboBoxEmail")->setCurrentText(u"ana.lima@unidade.localhost"_s);
    QTest::keyClicks(child<QLineEdit>("EditSenha"), u"errada"_s);
    QTest::mouseClick(button("PngBitBtnConectar"), Qt::LeftButton);
    ASSERT_EQ(dialogs.texts(ScriptedDialogs::Kind::Plain).size(), 1);
    EXPECT_EQ(controls(), signedOut);
    EXPECT_TRUE(child<QComboBox>("ComboBoxEmail")->hasFocus()
                || child<QComboBox>("ComboBoxEmail")->lineEdit()->hasFocus());
}

TEST_F(Principal, DesconectarForgetsThePasswordSoEnterSignsNobodyIn)
{
    signIn(u"ana.lima@unidade.localhost"_s);
    ASSERT_EQ(controls(), withRequests) << dialogs.texts().join(u'\n').toStdString();
    QTest::mouseClick(button("PngBitBtnDesconectar"), Qt::LeftButton);
    EXPECT_EQ(controls(), signedOut);
    EXPECT_EQ(child<QLineEdit>("EditSenha")->text(), QString());
    auto *email = child<QComboBox>("ComboBoxEmail");
    EXPECT_TRUE(email->hasFocus() || email->lineEdit()->hasFocus());

    dialogs.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(controls(), signedOut);
    EXPECT_EQ(dialogs.texts(), QStringList{u"Informe a senha."_s});
}

TEST_F(Principal, SairAnsweredYesClosesTheWindow)
{
    dialogs.answerNext(false);
    QTest::mouseClick(button("PngBitBtnSair"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    dialogs.answerNext(true);
    QTest::mouseClick(button("PngBitBtnSair"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Confirm).size(), 2);
}

TEST_F(Principal, DatesFitTheirCellsAndLongValuesShowWholeInATooltip)
{
    // The sizes are those of Tahoma 8 pt; the program brings a Tahoma-metric font along.
    const QFont gridFont = child<DataGrid>("DBGridAutoriza")->font();
    EXPECT_EQ(QFontInfo(gridFont).family(), u"Tahoma"_s);
    const QFontMetrics grid(gridFont);
    EXPECT_LE(grid.horizontalAdvance(u"12/12/2026 11:00:00"_s) + 8, 113) << "the Data column keeps its 113 px";
    QLabel *date = child<QLabel>("StatusData");
    EXPECT_GE(date->contentsRect().width(), date->fontMetrics().horizontalAdvance(date->text()));

    db.exec(u"UPDATE zelmor.ps_autoriza SET unidade_executora ="
            " 'Laboratório de Ensaios Mecânicos, Metalúrgicos e de Materiais de Construção Civil'"_s);
    signIn(u"ana.lima@unidade.localhost"_s);
    // Captions keep their whole text; captions and values side by side, never over each other;
    // the date right of the operator.
    for (const char *caption : {"LabelEmail", "LabelSenha", "LabelNumero", "LabelUnidadeExecutora"}) {
        QLabel *label = child<QLabel>(caption);
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << caption;
    }
    for (const auto &[caption, value] :
         {std::pair{"LabelNumero", "LabelVerNumero"}, std::pair{"LabelUnidadeExecutora", "LabelVerUnidade"}})
        EXPECT_GE(child<QLabel>(value)->x(), child<QLabel>(caption)->geometry().right()) << value;
    EXPECT_GE(date->mapTo(&window, QPoint(0, 0)).x(),
              child<QLabel>("StatusUsuario")->mapTo(&window, QPoint(child<QLabel>("StatusUsuario")->width(), 0)).x());
    auto *unit = child<ElidedLabel>("LabelVerUnidade");
    EXPECT_TRUE(unit->text().endsWith(u"Construção Civil"_s)) << "the whole text is kept";
    EXPECT_TRUE(unit->isElided());
    EXPECT_FALSE(child<ElidedLabel>("LabelVerNumero")->isElided());
}
