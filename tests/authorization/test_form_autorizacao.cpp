#include "authorization/form_autorizacao.h"
#include "database_test.h"
#include "main/sessao_principal.h"
#include "main_window_driver.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/values_grid.h"
#include "scripted_dialogs.h"
#include "test_database.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class JanelaAutorizacao : public DataModuleTest {
protected:
    QStringList fixtures() const override { return {u"pedidos.sql"_s, u"autorizacao.sql"_s}; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        sessao.Conectar(u"ana.lima@unidade.localhost"_s, u"senha123"_s);
        ASSERT_TRUE(sessao.estado().conectado);
    }

    SessaoPrincipal sessao{dm, dialogs};
};

}  // namespace

TEST_F(JanelaAutorizacao, RendersTheRequestAndTheControlsOfItsPhase)
{
    // 201 is first in the list (newest): invoicing.
    FormAutorizacao form(dm, dialogs, sessao);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EVENTUALLY(form.autorizacao().estado().carregado);

    EXPECT_EQ(form.windowTitle(), u"Autorização"_s);
    EXPECT_EQ(form.size(), QSize(393, 432));
    EXPECT_EQ(Child<QLabel>(form, "LabelVerNumero")->text(), u"0201/2026"_s);
    EXPECT_EQ(Child<QComboBox>(form, "ComboBoxCentro")->currentText(), u"LAB"_s);
    EXPECT_EQ(Child<QComboBox>(form, "ComboBoxDotacao")->currentText(), u"111.000.4.5304"_s);
    auto *grid = Child<ValuesGrid>(form, "StringGridValores");
    EXPECT_EQ(grid->caption(0), u"Custo Interno"_s);
    EXPECT_EQ(grid->caption(3), u"Valor Total"_s);
    EXPECT_TRUE(Child<IconButton>(form, "PngBitBtnAtualizar")->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(form, "EditNotaFiscal")->isEnabled());
    EXPECT_FALSE(Child<IconButton>(form, "PngBitBtnConfirmar")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(form, "EditNumRecibo")->isEnabled());

    QTest::mouseClick(Child<IconButton>(form, "PngBitBtnVoltar"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM zelmor.ps_log"_s).toInt(), 0) << "Voltar changes nothing";
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

TEST_F(JanelaAutorizacao, ConfirmarTakesTheTypedReceiptAndTheChosenBoxes)
{
    dm.ZMySQLQueryAutoriza().next();  // 202: settling, OFI
    FormAutorizacao form(dm, dialogs, sessao);
    form.show();
    ASSERT_EVENTUALLY(form.autorizacao().estado().carregado);
    EXPECT_EQ(Child<QLineEdit>(form, "EditNotaFiscal")->text(), u"NF-202"_s);
    EXPECT_FALSE(Child<QLineEdit>(form, "EditNotaFiscal")->isEnabled());

    // The boxes hold no more than their columns (VARCHAR(30)): the server never sees a longer one.
    EXPECT_EQ(Child<QLineEdit>(form, "EditNumRecibo")->maxLength(), 30);
    EXPECT_EQ(Child<QLineEdit>(form, "EditNotaFiscal")->maxLength(), 30);
    QTest::keyClicks(Child<QLineEdit>(form, "EditNumRecibo"), QString(40, u'9'));
    EXPECT_EQ(Child<QLineEdit>(form, "EditNumRecibo")->text().size(), 30);
    Child<QLineEdit>(form, "EditNumRecibo")->clear();
    QTest::keyClicks(Child<QLineEdit>(form, "EditNumRecibo"), u"REC-9"_s);
    Child<QComboBox>(form, "ComboBoxCentro")->setCurrentText(u"MEC"_s);
    QTest::mouseClick(Child<IconButton>(form, "PngBitBtnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{u"Autorização realizada com sucesso"_s});
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(db.scalar(u"SELECT num_recibo FROM zelmor.ps_autoriza WHERE ID_autorizacao = 202"_s).toString(),
              u"REC-9"_s);
    EXPECT_EQ(db.scalar(u"SELECT GROUP_CONCAT(id_centro) FROM zelmor.adm_movimento"_s).toString(), u"5"_s)
        << "MEC has no receiving centres";
}

TEST_F(JanelaAutorizacao, EnterRunsOnlyThePhasesOwnFieldsAction)
{
    const struct {
        int linha;          // of the pending list: 0 is 201 (invoicing), 1 is 202 (settling)
        const char *campo;  // where Enter is pressed, after typing `texto`
        QString texto;
        const char *proximo;    // where the focus goes; empty when the action ran
        QString sql, esperado;  // what the tables hold afterwards
    } casos[] = {
        {1,
         "ComboBoxDotacao",
         {},
         "ComboBoxDpto",
         u"SELECT baixa FROM zelmor.ps_autoriza WHERE ID_autorizacao = 202"_s,
         u"N"_s},
        {1, "ComboBoxOxa", {}, "EditNumRecibo", u"SELECT COUNT(*) FROM zelmor.adm_movimento"_s, u"0"_s},
        {1, "EditNumRecibo", u"R-7"_s, "", u"SELECT num_recibo FROM zelmor.ps_autoriza WHERE ID_autorizacao = 202"_s,
         u"R-7"_s},
        {0, "ComboBoxCentro", {}, "ComboBoxOxa", u"SELECT COUNT(*) FROM zelmor.ps_log"_s, u"0"_s},
        {0, "EditNotaFiscal", u"NF-7"_s, "",
         u"SELECT num_notafiscal FROM zelmor.ps_autoriza WHERE ID_autorizacao = 201"_s, u"NF-7"_s},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.campo);
        loadFixtures();
        sessao.RecarregaLista(QString());
        dm.ZMySQLQueryAutoriza().moveTo(c.linha);
        dialogs.clear();
        FormAutorizacao form(dm, dialogs, sessao);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        ASSERT_EVENTUALLY(form.autorizacao().estado().carregado);
        for (auto *b : form.findChildren<QPushButton *>())
            EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->objectName().toStdString();

        auto *campo = form.findChild<QWidget *>(QString::fromLatin1(c.campo));
        campo->setFocus();
        if (!c.texto.isEmpty())
            QTest::keyClicks(campo, c.texto);
        QTest::keyClick(form.focusWidget(), Qt::Key_Return);
        if (*c.proximo) {
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.focusWidget()->objectName(), QString::fromLatin1(c.proximo));
            EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        } else {
            EXPECT_FALSE(form.isVisible()) << dialogs.texts().join(u'\n').toStdString();
        }
        EXPECT_EQ(db.scalar(c.sql).toString(), c.esperado);
    }
}
