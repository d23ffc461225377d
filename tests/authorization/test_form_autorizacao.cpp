/*
 * Drives the authorization dialog through Qt Test against a database loaded from the order and
 * authorization fixtures, with a session logged in before each test. Each test builds a
 * FormAutorizacao on the data module's current request row and waits until its Autorizacao reports
 * the request loaded. It then works the widgets by object name and checks the widgets, the
 * scripted dialogs and the tables. The tables of cases reload the fixtures or move the request
 * list between cases, so each form starts from a known row and phase. The last test measures
 * fonts, geometry and pixels.
 */
#include "authorization/form_autorizacao.h"
#include "database_test.h"
#include "main/sessao_principal.h"
#include "main_window_driver.h"
#include "platform/widgets/colors.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/values_grid.h"
#include "scripted_dialogs.h"
#include "scripted_wait.h"
#include "test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixture that loads both SQL fixtures through the base class and logs a session in, so each
// test's form has a connected session and a pending list to open from.
class JanelaAutorizacao : public DataModuleTest {
protected:
    QStringList fixtures() const override { return {u"pedidos.sql"_s, u"autorizacao.sql"_s}; }

    void SetUp() override
    {
        // The base SetUp runs first under ASSERT_NO_FATAL_FAILURE, so a failed database load stops
        // the test before the login is tried.
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        sessao.Conectar(u"ana.lima@unidade.localhost"_s, u"senha123"_s);
        // A refused login fails here, instead of leaving every later form without a session.
        ASSERT_TRUE(sessao.estado().conectado);
    }

    // The base class is built before this member, so dm and dialogs already exist when the session
    // is constructed from them.
    SessaoPrincipal sessao{dm, dialogs};
};

}  // namespace

TEST_F(JanelaAutorizacao, RendersTheRequestAndTheControlsOfItsPhase)
{
    // 201 is first in the list (newest): invoicing.
    FormAutorizacao form(dm, dialogs, sessao);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // ASSERT_EVENTUALLY keeps waiting until the Autorizacao says loaded, so the widgets are read
    // only after the request's data is in them.
    ASSERT_EVENTUALLY(form.autorizacao().estado().carregado);

    EXPECT_EQ(form.windowTitle(), u"Autorização"_s);
    // The form has a fixed size, which the layout test checks again for every row.
    EXPECT_EQ(form.size(), QSize(393, 432));
    EXPECT_EQ(Child<QLabel>(form, "LabelVerNumero")->text(), u"0201/2026"_s);
    EXPECT_EQ(Child<QComboBox>(form, "ComboBoxCentro")->currentText(), u"LAB"_s);
    EXPECT_EQ(Child<QComboBox>(form, "ComboBoxDotacao")->currentText(), u"111.000.4.5304"_s);
    auto *grid = Child<ValuesGrid>(form, "StringGridValores");
    EXPECT_EQ(grid->caption(0), u"Custo Interno"_s);
    EXPECT_EQ(grid->caption(3), u"Valor Total"_s);
    // In the invoicing phase only the invoice number and Atualizar take input; the receipt box and
    // Confirmar stay disabled.
    EXPECT_TRUE(Child<IconButton>(form, "PngBitBtnAtualizar")->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(form, "EditNotaFiscal")->isEnabled());
    EXPECT_FALSE(Child<IconButton>(form, "PngBitBtnConfirmar")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(form, "EditNumRecibo")->isEnabled());

    // Clicking Voltar hides the form at once, with no question asked first.
    QTest::mouseClick(Child<IconButton>(form, "PngBitBtnVoltar"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM zelmor.ps_log"_s).toInt(), 0) << "Voltar changes nothing";
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

TEST_F(JanelaAutorizacao, ConfirmarTakesTheTypedReceiptAndTheChosenBoxes)
{
    // The form reads whichever row of the pending list is current, so moving from the first row to
    // the next before building it opens 202.
    dm.ZMySQLQueryAutoriza().next();  // 202: settling, OFI
    FormAutorizacao form(dm, dialogs, sessao);
    form.show();
    ASSERT_EVENTUALLY(form.autorizacao().estado().carregado);
    EXPECT_EQ(Child<QLineEdit>(form, "EditNotaFiscal")->text(), u"NF-202"_s);
    EXPECT_FALSE(Child<QLineEdit>(form, "EditNotaFiscal")->isEnabled());

    // The boxes hold no more than their columns (VARCHAR(30)): the server never sees a longer one.
    EXPECT_EQ(Child<QLineEdit>(form, "EditNumRecibo")->maxLength(), 30);
    EXPECT_EQ(Child<QLineEdit>(form, "EditNotaFiscal")->maxLength(), 30);
    // Typing 40 digits into a box with a maxLength of 30 keeps only the first 30, so the limit is
    // enforced while typing.
    QTest::keyClicks(Child<QLineEdit>(form, "EditNumRecibo"), QString(40, u'9'));
    EXPECT_EQ(Child<QLineEdit>(form, "EditNumRecibo")->text().size(), 30);
    Child<QLineEdit>(form, "EditNumRecibo")->clear();
    QTest::keyClicks(Child<QLineEdit>(form, "EditNumRecibo"), u"REC-9"_s);
    // A centre other than the stored one shows that Confirmar posts what the box holds.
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
    // Each case reloads the fixtures, reads the list again and moves to its row, because a case
    // whose action ran has written to the tables that later cases check.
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
        // A default or auto-default button would take Enter itself; none may, so Enter reaches the
        // focused field's own handling.
        for (auto *b : form.findChildren<QPushButton *>())
            EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->objectName().toStdString();

        auto *campo = form.findChild<QWidget *>(QString::fromLatin1(c.campo));
        campo->setFocus();
        if (!c.texto.isEmpty())
            QTest::keyClicks(campo, c.texto);
        // Return goes to the widget the form reports as focused after typing, which is where a
        // real keypress would land.
        QTest::keyClick(form.focusWidget(), Qt::Key_Return);
        // A non-empty proximo means Enter only moved the focus and the form stays open with no
        // dialog. For example, Enter in ComboBoxOxa on 202 lands on EditNumRecibo and
        // adm_movimento keeps 0 rows.
        if (*c.proximo) {
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.focusWidget()->objectName(), QString::fromLatin1(c.proximo));
            EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        } else {
            EXPECT_FALSE(form.isVisible()) << dialogs.texts().join(u'\n').toStdString();
        }
        // In the moving branch this proves that Enter wrote nothing; in the closing branch it
        // proves that the typed number was stored.
        EXPECT_EQ(db.scalar(c.sql).toString(), c.esperado);
    }
}

namespace {

// Joins the dialog texts one per line, for gtest's failure output.
std::string nomes(const QStringList &textos)
{
    return textos.join(u'\n').toStdString();
}

}  // namespace

// After every message about what the operator typed or chose, the box at fault has the focus and
// its text is selected, ready to be typed over; the dialog stays open on the same request.
TEST_F(JanelaAutorizacao, AfterAMessageAboutABoxTheFocusIsInThatBox)
{
    // Each case fills the receipt, centre and dotation boxes, then names the one message expected
    // and the box left holding the focus.
    const struct {
        QString recibo, centro, dotacao;
        QString mensagem;     // the start of the one message shown
        const char *campo;    // the box that has the focus afterwards
        QString selecionado;  // its selected text
    } casos[] = {
        {{}, {}, {}, u"O campo Número Recibo não foi preenchido"_s, "EditNumRecibo", {}},
        {u"R-1"_s, u"XYZ"_s, {}, u"O centro de despesa \"XYZ\" não está cadastrado"_s, "ComboBoxCentro", u"OFI"_s},
        {u"R-1"_s, u"LAB|2"_s, {}, u"O centro de despesa \"LAB|2\" não está cadastrado"_s, "ComboBoxCentro", u"OFI"_s},
        {u"R-1"_s, {}, u"999"_s, u"A dotação \"999\" não está cadastrada"_s, "ComboBoxDotacao", u"111.000.4.5304"_s},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.campo);
        // The fixtures are not reloaded between cases: every case is refused before anything is
        // written, which the baixa check at the end of the case confirms.
        dm.ZMySQLQueryAutoriza().moveTo(1);  // 202: settling
        dialogs.clear();
        FormAutorizacao form(dm, dialogs, sessao);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        ASSERT_EVENTUALLY(form.autorizacao().estado().carregado);
        QTest::keyClicks(Child<QLineEdit>(form, "EditNumRecibo"), c.recibo);
        if (!c.centro.isEmpty())
            Child<QComboBox>(form, "ComboBoxCentro")->setCurrentText(c.centro);
        if (!c.dotacao.isEmpty())
            Child<QComboBox>(form, "ComboBoxDotacao")->setCurrentText(c.dotacao);
        // The focus is parked on ComboBoxOxa before Confirmar, so focus landing in the faulty box
        // can come only from the form.
        Child<QComboBox>(form, "ComboBoxOxa")->setFocus();

        QTest::mouseClick(Child<IconButton>(form, "PngBitBtnConfirmar"), Qt::LeftButton);
        ASSERT_EQ(dialogs.shown().size(), 1) << nomes(dialogs.texts());
        EXPECT_TRUE(dialogs.texts().first().startsWith(c.mensagem)) << nomes(dialogs.texts());
        ASSERT_TRUE(form.isVisible());
        // Waiting for loaded again lets the form settle after the message before its boxes are
        // read.
        ASSERT_EVENTUALLY(form.autorizacao().estado().carregado);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.campo));
        auto *combo = form.findChild<QComboBox *>(QString::fromLatin1(c.campo));
        // For a combo the selected text lives in its line edit; any other box is looked up as a
        // QLineEdit.
        QLineEdit *edit = combo ? combo->lineEdit() : form.findChild<QLineEdit *>(QString::fromLatin1(c.campo));
        ASSERT_NE(edit, nullptr);
        // The box shows the request's stored value again, all of it selected: a rejected "XYZ"
        // centre comes back as "OFI", a rejected "999" dotation as "111.000.4.5304", and the empty
        // receipt stays empty.
        EXPECT_EQ(edit->selectedText(), c.selecionado) << "the whole text, ready to be typed over";
        EXPECT_EQ(edit->text(), c.selecionado);
        EXPECT_EQ(db.scalar(u"SELECT baixa FROM zelmor.ps_autoriza WHERE ID_autorizacao = 202"_s).toString(), u"N"_s);
    }
}

// Every caption and value keeps the ink of accented capitals and descenders, and the values the
// fixture puts there show whole; with three receiving centres "Valor Total" shows without
// scrolling; a disabled box does not look like one that takes typing.
TEST_F(JanelaAutorizacao, TextsFitTheirLabelsAndTheValuesGrid)
{
    // Accented capitals reach above the usual line and descenders below it, so the bounding height
    // of this string is the tallest ink a text can need.
    const QString tinta = u"ÁÉÍÓÚÇÃÕ gjpqy"_s;
    // Index 0 is settling and index 1 is invoicing; each slot keeps the last colour sampled for
    // that phase and state across the rows.
    QColor fundoDesabilitado[2], fundoHabilitado[2];
    for (int linha = 0; linha < 4; ++linha) {  // 201 to 204 (205's rate cannot be split)
        dm.ZMySQLQueryAutoriza().moveTo(linha);
        const QString id = dm.ZMySQLQueryAutoriza().field(u"ID_autorizacao"_s).asString();
        SCOPED_TRACE(id.toStdString());
        FormAutorizacao form(dm, dialogs, sessao);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_EVENTUALLY(form.autorizacao().estado().carregado);
        EXPECT_EQ(form.size(), QSize(393, 432));

        // Hidden or empty labels are skipped; every other label must hold the full ink height and
        // its whole text width, and must lie inside the form.
        for (QLabel *label : form.findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            SCOPED_TRACE(label->objectName().toStdString() + ": " + label->text().toStdString());
            const QFontMetrics fm(label->font());
            const QRect area = label->contentsRect();
            EXPECT_LE(fm.boundingRect(tinta).height(), area.height());
            EXPECT_LE(fm.horizontalAdvance(label->text()), area.width());
            EXPECT_TRUE(form.rect().contains(QRect(label->mapTo(&form, QPoint(0, 0)), label->size())));
        }

        auto *grid = Child<ValuesGrid>(form, "StringGridValores");
        // The grid may have empty rows after the last value. ultima steps down while the next
        // caption is non-empty, so it stops on the last filled row, which must be Valor Total; for
        // 204 that is row 4.
        int ultima = 0;
        while (ultima + 1 < grid->rowCount() && !grid->caption(ultima + 1).isEmpty())
            ++ultima;
        EXPECT_EQ(grid->caption(ultima), u"Valor Total"_s);
        if (id == u"204") {
            EXPECT_EQ(ultima, 4) << "TRI has three receiving centres";
        }
        // A scroll maximum of 0 means that all rows fit, and the Valor Total cell is also checked
        // against the viewport's edges.
        EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0) << "nothing to scroll to";
        const QRect total = grid->visualItemRect(grid->item(ultima, 1));
        EXPECT_GE(total.top(), 0);
        EXPECT_LE(total.bottom(), grid->viewport()->rect().bottom()) << "Valor Total in sight";
        EXPECT_GE(total.height(), QFontMetrics(grid->font()).boundingRect(tinta).height());
        EXPECT_EQ(grid->size(), QSize(313, 96));

        // The background of a box where nothing was typed, beside its right edge.
        const bool faturando = form.autorizacao().estado().faturamento;
        for (const char *nome : {"EditNumRecibo", "EditNotaFiscal"}) {
            auto *edit = Child<QLineEdit>(form, nome);
            // The sample is taken 5 pixels in from the right edge at mid-height, clear of the
            // box's left-aligned text.
            const QColor fundo = edit->grab().toImage().pixelColor(edit->width() - 5, edit->height() / 2);
            (edit->isEnabled() ? fundoHabilitado : fundoDesabilitado)[faturando ? 1 : 0] = fundo;
        }
    }
    // Among 201 to 204 there is an invoicing row and a settling row, and in each phase one of the
    // two boxes is enabled and the other disabled, so all four slots are filled.
    for (int fase : {0, 1}) {
        SCOPED_TRACE(fase ? "invoicing" : "settling");
        EXPECT_NE(fundoDesabilitado[fase], fundoHabilitado[fase]);
        EXPECT_EQ(fundoHabilitado[fase], CorArmazenada(Cores::FundoExterno));
    }
    // A disabled box looks the same whichever phase disabled it.
    EXPECT_EQ(fundoDesabilitado[0], fundoDesabilitado[1]);
}
