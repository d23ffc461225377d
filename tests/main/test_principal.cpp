#include "data/dados.h"
#include "fixture.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/icon_button.h"
#include "scripted_dialogs.h"
#include "test_database.h"
#include "ui/main/painel_registro.h"
#include "ui/main/principal.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The real main window, offscreen, over the small unit of tests/fixtures/pedidos.sql.
class Principal : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.exec(FixtureText(u"pedidos.sql"_s));
        TestDatabase::writeServicosIni(dir.path());
        dm.DataModuleCreate(dir.path());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!window.StatusData->text().isEmpty());  // FormShow has run
    }

    QString label(const char *name) { return window.findChild<QLabel *>(QString::fromLatin1(name))->text(); }

    void signIn(const QString &email)
    {
        window.ComboBoxEmail->setCurrentText(email);
        window.EditSenha->setFocus();
        QTest::keyClicks(window.EditSenha, u"senha123"_s);
        QTest::keyClick(window.EditSenha, Qt::Key_Return);  // Enter presses "Conectar"
    }

    struct Controls {
        bool boxes, conectar, desconectar, relatorio, autorizar, imprimir, detalhes, dados;
        bool operator==(const Controls &) const = default;
    };
    Controls controls()
    {
        return {window.ComboBoxEmail->isEnabled() && window.EditSenha->isEnabled(),
                window.PngBitBtnConectar->isVisible(),
                window.PngBitBtnDesconectar->isVisible(),
                window.PngBitBtnRelatorio->isEnabled(),
                window.PngBitBtnAutorizar->isEnabled(),
                window.PngBitBtnImprimir->isEnabled(),
                window.GroupBoxDados->PngBitBtnDetalhes->isEnabled(),
                window.PanelDados->isVisible()};
    }

    TestDatabase db;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    DMDados dm{dialogs};
    FormPrincipal window{dm, dialogs};

    static constexpr Controls signedOut{true, true, false, false, false, false, false, false};
    static constexpr Controls withRequests{false, false, true, true, true, true, true, true};
    static constexpr Controls nothingPending{false, false, true, true, false, true, false, false};
};

} // namespace

TEST_F(Principal, OpensSignedOutWithCaptionAddressesAndDate)
{
    EXPECT_EQ(window.windowTitle(), u"Autorização de Prestação de Serviços /2.22/"_s + TestDatabase::host());
    EXPECT_EQ(window.ComboBoxEmail->count(), 2);
    EXPECT_EQ(window.StatusData->text(), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    EXPECT_EQ(controls(), signedOut);
    EXPECT_EQ(window.StatusUsuario->text(), QString());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(Principal, SignInShowsTheListAndThePanelFollowsTheKeyboard)
{
    signIn(u"ana.lima@unidade.localhost"_s);
    ASSERT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(controls(), withRequests);
    EXPECT_EQ(window.StatusUsuario->text(), u"Usuário: ana.lima@unidade.localhost"_s);
    EXPECT_EQ(window.DBGridAutoriza->model()->rowCount(), 3);
    EXPECT_EQ(label("LabelVerNumero"), u"0102/2026"_s);
    EXPECT_EQ(label("LabelVerContratante"), u"Construtora Ipê S.A."_s);
    EXPECT_EQ(label("LabelTipoContato"), u"E-mail"_s);
    EXPECT_EQ(label("LabelVerNotaFiscal"), u"NF-778"_s);
    EXPECT_TRUE(window.GroupBoxDados->PngBitBtnCancelar->isEnabled());

    // The keyboard moves the grid; the panel and the session's request go with it.
    window.DBGridAutoriza->setFocus();
    QTest::keyClick(window.DBGridAutoriza, Qt::Key_Down);
    EXPECT_EQ(dm.ZMySQLQueryAutoriza.currentRow(), 1);
    EXPECT_EQ(dm.ID, u"101"_s);
    EXPECT_EQ(label("LabelVerNumero"), u"0101/2026"_s);
    EXPECT_EQ(label("LabelVerResponsavel"), u"João Álvares"_s);
    EXPECT_EQ(label("LabelVerValor"), dm.formatos().dinheiro(1234.5));
    EXPECT_FALSE(window.GroupBoxDados->PngBitBtnCancelar->isEnabled());

    // Enter while signed in does nothing; "Desconectar" returns to the start.
    QTest::keyClick(window.DBGridAutoriza, Qt::Key_Return);
    EXPECT_EQ(controls(), withRequests);
    QTest::mouseClick(window.PngBitBtnDesconectar, Qt::LeftButton);
    EXPECT_EQ(controls(), signedOut);
    EXPECT_EQ(window.StatusUsuario->text(), QString());
    EXPECT_FALSE(dm.ZConnectionMySQL.isConnected());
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
    window.ComboBoxEmail->setCurrentText(u"ana.lima@unidade.localhost"_s);
    QTest::keyClicks(window.EditSenha, u"errada"_s);
    QTest::mouseClick(window.PngBitBtnConectar, Qt::LeftButton);
    ASSERT_EQ(dialogs.texts(ScriptedDialogs::Kind::Plain).size(), 1);
    EXPECT_EQ(controls(), signedOut);
    EXPECT_TRUE(window.ComboBoxEmail->hasFocus() || window.ComboBoxEmail->lineEdit()->hasFocus());
}

TEST_F(Principal, SairAnsweredYesClosesTheWindow)
{
    dialogs.answerNext(false);
    QTest::mouseClick(window.PngBitBtnSair, Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    dialogs.answerNext(true);
    QTest::mouseClick(window.PngBitBtnSair, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Confirm).size(), 2);
}
