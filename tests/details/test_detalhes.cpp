/*
 * Drives the main window's details dialog against a test database whose extra SQL gives request
 * 101 a fully filled company, two fee-receiving centres and a three-line description. Each test
 * signs in, stands on 101 and presses "Detalhes", which builds the dialog anew every time. The
 * checks cover the label texts, the line breaks of the description, the fee split in the values
 * grid, the size of the dialog and how texts fit, the read-only description and its tab order.
 * They also check that opening the dialog writes no log rows and leaves the list's cursor where it
 * was.
 */
#include "authorization/rateio_taxas.h"
#include "database_test.h"
#include "main/form_principal.h"
#include "main_window_driver.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/values_grid.h"
#include "scripted_dialogs.h"
#include "scripted_wait.h"
#include "test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Request 101 of tests/fixtures/pedidos.sql (total 1234.50, paying centre LAB) with a company
// that has every detail, two fee-receiving centres and a description of three lines, stored with
// the web system's CR LF as well as plain LF.
const QString detalhes = uR"(
UPDATE zelmor.ps_empresa SET site = 'www.acme.com.br', cnpj = '12.345.678/0001-90',
  inscricao_estadual = '123.456.789.110', endereco = 'Rua das Flores', numero = '120',
  bairro = 'Centro', cep = '13560-000', telefone = '(16) 3333-1000', fax = '(16) 3333-1001'
  WHERE ID_empresa = 1;
INSERT INTO zelmor.adm_centro_despesa (id, Sigla, Descricao_centro, Tipo, posicao) VALUES
  (3, 'FUND', 'Fundação de Apoio', 'ADMINISTRATIVO', '02'),
  (4, 'UNI', 'Universidade', 'ADMINISTRATIVO', '03');
INSERT INTO zelmor.adm_centro_despesa_taxas (ID_Centro_Despesa, ID_Centro_Receptor, taxa) VALUES
  (2, 3, 10), (2, 4, 5);
UPDATE zelmor.ps_autoriza SET descricao_autorizacao = 'Ensaio de tração\r\nRelatório técnico\nDuas vias'
  WHERE ID_autorizacao = 101;
)"_s;

// The main window, signed in, standing on request 101.
class Detalhes : public DataModuleTest {
protected:
    // These rows are applied on top of the base fixtures the data module test loads.
    QString fixtureSql() const override { return detalhes; }

    void SetUp() override
    {
        // A failed base setup stops here, so no window is shown over a half-built database.
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));
    }

    void signInOn101()
    {
        // When sign-in fails, the collected dialog texts in the assert message say why.
        SignIn(window);
        ASSERT_TRUE(dm.ZConnectionMySQL().isOpen()) << dialogs.texts().join(u'\n').toStdString();
        // The list holds 102 before 101, so one next() from the first row lands on 101; the assert
        // below guards that order.
        dm.ZMySQLQueryAutoriza().next();  // 102, then 101
        ASSERT_EQ(dm.ZMySQLQueryAutoriza().field(u"ID_autorizacao"_s).asString(), u"101"_s);
    }

    // Presses "Detalhes" and waits until the dialog has loaded.
    QDialog *openDetails()
    {
        // Clicking creates the dialog as a child of the window, so it can be found by object name
        // right after.
        QTest::mouseClick(window.findChild<IconButton *>(u"PngBitBtnDetalhes"_s), Qt::LeftButton);
        auto *d = window.findChild<QDialog *>(u"FormDetalhes"_s);
        // EXPECT, not ASSERT, because a fatal assert cannot return a pointer; callers check for
        // nullptr themselves.
        EXPECT_NE(d, nullptr);
        if (!d)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        // The first grid caption is filled only when loading has finished, so waiting for it keeps
        // later reads from seeing empty labels.
        EXPECT_TRUE(QTest::qWaitFor([d] { return grid(d)->caption(0) == u"Custo Interno"; }));
        return d;
    }

    // These helpers look children up on every call, so they also work on a dialog rebuilt by a
    // second click.
    static ValuesGrid *grid(QDialog *d) { return d->findChild<ValuesGrid *>(u"StringGridValores"_s); }
    static QString label(QDialog *d, const char *name)
    {
        // A missing label counts as a failure and reads as empty text, so the caller's comparison
        // still runs.
        auto *l = d->findChild<QLabel *>(QString::fromLatin1(name));
        EXPECT_NE(l, nullptr) << name;
        return l ? l->text() : QString();
    }
    static QString memo(QDialog *d) { return d->findChild<QPlainTextEdit *>(u"MemoDescricaoServico"_s)->toPlainText(); }
    QStringList gridLines(QDialog *d)
    {
        QStringList lines;
        // Each row becomes "caption = amount", so the whole grid compares as one list, blank rows
        // included.
        for (int row = 0; row < grid(d)->rowCount(); ++row)
            lines << grid(d)->caption(row) + u" = "_s + grid(d)->amount(row);
        return lines;
    }
    // Uses the data module's own money format, so expected amounts match the grid's decimals and
    // separators.
    QString money(double value) { return dm.formatos().dinheiro(value); }

    // Declared in the derived fixture, so it is built after the base members dm and dialogs that
    // it takes.
    FormPrincipal window{dm, dialogs};
};

}  // namespace

TEST_F(Detalhes, ShowTheCurrentRequestWithItsCompanyAndTwoReceivingCentres)
{
    signInOn101();
    QDialog *d = openDetails();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), u"Detalhes Prestação de Serviços"_s);
    EXPECT_TRUE(d->isModal());
    // The size is fixed; the text-fit test relies on it too.
    EXPECT_EQ(d->size(), QSize(568, 638));

    const std::pair<const char *, QString> expected[] = {
        {"LabelVerContratante", u"Acme Engenharia Ltda."_s},
        {"LabelVerNumero", u"0101/2026"_s},
        {"LabelVerSite", u"www.acme.com.br"_s},
        {"LabelVerEndereco", u"Rua das Flores, 120 - Centro"_s},
        {"LabelVerCidade", u"São Carlos"_s},
        {"LabelVerEstado", u"SP"_s},
        {"LabelVerCep", u"13560-000"_s},
        {"LabelVerTelefone", u"(16) 3333-1000"_s},
        {"LabelVerFax", u"(16) 3333-1001"_s},
        {"LabelVerCnpj", u"12.345.678/0001-90"_s},
        {"LabelVerIe", u"123.456.789.110"_s},
        {"LabelVerContato", u"Carla Souza"_s},
        {"LabelTipoContato", u"Telefone"_s},  // the kind of contact replaces "E-mail"
        {"LabelVerTipoContato", u"(16) 3333-0101"_s},
        {"LabelVerUnidade", u"Laboratório de Ensaios"_s},
        {"LabelVerCentro", u"LAB - Laboratório de Ensaios"_s},
        {"LabelVerCondicoes", u"30 dias"_s},
    };
    for (const auto &[name, text] : expected)
        EXPECT_EQ(label(d, name), text) << name;

    // Three lines, whatever line breaks the web system stored.
    EXPECT_EQ(memo(d), u"Ensaio de tração\nRelatório técnico\nDuas vias"_s);
    // Three blocks show that CR LF became one break and not an empty extra line.
    EXPECT_EQ(d->findChild<QPlainTextEdit *>(u"MemoDescricaoServico"_s)->document()->blockCount(), 3);

    // The split of the request's own total, as the one fee-split computation gives it.
    const double total = 1234.5;
    // Each receiving centre's share is taken out of the total as rate/(100+rate): 1234.5 × 10/110
    // ≈ 112.23 for the centre with 10% and 1234.5 × 5/105 ≈ 58.79 for the one with 5%, leaving
    // about 1063.49 as internal cost.
    const double fund = total * 10 / 110;
    const double uni = total * 5 / 105;
    EXPECT_EQ(gridLines(d),
              (QStringList{u"Custo Interno = "_s + money(total - fund - uni), u"FUND (10%) = "_s + money(fund),
                           u"UNI (5%) = "_s + money(uni), u"Valor Total = "_s + money(total)}));
    // The first row's caption cell is painted in white.
    EXPECT_EQ(grid(d)->item(0, 0)->foreground().color(), QColor(Qt::white));
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();

    // "Voltar" destroys it; the next "Detalhes" builds a fresh one with one description, not two.
    QTest::mouseClick(d->findChild<IconButton *>(u"PngBitBtnVoltar"_s), Qt::LeftButton);
    // "Voltar" deletes the dialog later, so the test waits until it has left the window's children
    // before it clicks again.
    ASSERT_EVENTUALLY(window.findChild<QDialog *>(u"FormDetalhes"_s) == nullptr);
    d = openDetails();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(memo(d), u"Ensaio de tração\nRelatório técnico\nDuas vias"_s);
    // Four rows, not eight: a new dialog starts from an empty grid.
    EXPECT_EQ(gridLines(d).size(), 4);
    d->close();
    ASSERT_EVENTUALLY(window.findChild<QDialog *>(u"FormDetalhes"_s) == nullptr);

    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM zelmor.ps_log"_s).toInt(), 0) << "opening it writes nothing";
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM zelmor.ps_log_erro"_s).toInt(), 0);
    // Opening and closing the dialog leaves the list's cursor on 101.
    EXPECT_EQ(dm.ZMySQLQueryAutoriza().field(u"ID_autorizacao"_s).asString(), u"101"_s);
}

TEST_F(Detalhes, ACompanyWithoutARowLeavesEveryValueEmptyAndTheWholeTotalInternal)
{
    // A company id with no row of its own leaves every value joined from the company empty.
    db.exec(u"UPDATE zelmor.ps_autoriza SET ID_empresa = 77 WHERE ID_autorizacao = 101"_s);
    signInOn101();
    QDialog *d = openDetails();
    ASSERT_NE(d, nullptr);
    for (const char *name : {"LabelVerContratante", "LabelVerNumero", "LabelVerEndereco", "LabelVerContato",
                             "LabelTipoContato", "LabelVerTipoContato", "LabelVerCentro", "LabelVerCondicoes"})
        EXPECT_EQ(label(d, name), QString()) << name;
    EXPECT_EQ(memo(d), QString());
    // With no centre, no fee rows are made: the whole total is internal cost and the last two rows
    // stay blank, so the grid still has four rows.
    EXPECT_EQ(gridLines(d), (QStringList{u"Custo Interno = "_s + money(1234.5), u"Valor Total = "_s + money(1234.5),
                                         u" = "_s, u" = "_s}));
    // No rates query is composed without a paying centre, so there is no error to show.
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

// Every caption and value keeps the ink of accented capitals and descenders and shows the
// fixture's value whole, in the window's own size; the description is read, never edited, and
// Tab leaves it for "Voltar".
TEST_F(Detalhes, TextsFitTheirLabelsAndTheDescriptionIsReadOnly)
{
    // A long name with accented capitals tests the label's width as well as its height.
    db.exec(u"UPDATE zelmor.ps_empresa SET nome_empresa = 'LABÉTICA Ensaios Jurídicos Ágil Ltda.'"
            " WHERE ID_empresa = 1"_s);
    signInOn101();
    QDialog *d = openDetails();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->size(), QSize(568, 638));
    // Accented capitals and descenders together give the tallest ink a label may need to hold.
    const QString tinta = u"ÁÉÍÓÚÇÃÕ gjpqy"_s;
    for (QLabel *l : d->findChildren<QLabel *>()) {
        // Hidden labels and labels without text have nothing to fit, so they are skipped.
        if (!l->isVisible() || l->text().isEmpty())
            continue;
        SCOPED_TRACE(l->objectName().toStdString() + ": " + l->text().toStdString());
        const QFontMetrics fm(l->font());
        // The ink sample's height and the label's own text width must both fit in the contents
        // rect, that is, inside margins and frame.
        EXPECT_LE(fm.boundingRect(tinta).height(), l->contentsRect().height());
        EXPECT_LE(fm.horizontalAdvance(l->text()), l->contentsRect().width());
        // The whole label must lie within the dialog, so no value is cut off at its edge.
        EXPECT_TRUE(d->rect().contains(QRect(l->mapTo(d, QPoint(0, 0)), l->size())));
    }
    EXPECT_EQ(label(d, "LabelVerContratante"), u"LABÉTICA Ensaios Jurídicos Ágil Ltda."_s);

    auto *descricao = d->findChild<QPlainTextEdit *>(u"MemoDescricaoServico"_s);
    // Key events reach the description only while the dialog is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    descricao->setFocus();
    // Typing and Delete must both leave the text unchanged.
    QTest::keyClicks(descricao, u"xyz"_s);
    QTest::keyClick(descricao, Qt::Key_Delete);
    EXPECT_EQ(memo(d), u"Ensaio de tração\nRelatório técnico\nDuas vias"_s);
    // A QPlainTextEdit types a tab by default, so this Tab must move focus instead.
    QTest::keyClick(descricao, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"PngBitBtnHistorico"_s) << "Tab leaves the description";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"PngBitBtnVoltar"_s);
    EXPECT_EQ(memo(d), u"Ensaio de tração\nRelatório técnico\nDuas vias"_s) << "no tab typed into it";
    d->close();
    ASSERT_EVENTUALLY(window.findChild<QDialog *>(u"FormDetalhes"_s) == nullptr);
}
