#include "database_test.h"
#include "fixture.h"
#include "loopback_peer.h"
#include "main/form_principal.h"
#include "main/painel_registro.h"
#include "main_window_driver.h"
#include "model_checker.h"
#include "mysql_proxy.h"
#include "platform/db/read_only_query.h"
#include "platform/espera.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/elided_label.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/wait_window.h"
#include "scripted_dialogs.h"
#include "scripted_wait.h"
#include "test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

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

    // Enter while signed in signs nobody in again: a second sign-in would open a new session and
    // put the list back on its first row. (On the list it opens the request: see below.)
    const qint64 session = sessionId();
    button("PngBitBtnRelatorio")->setFocus();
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
    auto *date = child<QLabel>("StatusData");
    EXPECT_GE(date->contentsRect().width(), date->fontMetrics().horizontalAdvance(date->text()));

    db.exec(u"UPDATE zelmor.ps_autoriza SET unidade_executora ="
            " 'Laboratório de Ensaios Mecânicos, Metalúrgicos e de Materiais de Construção Civil'"_s);
    signIn(u"ana.lima@unidade.localhost"_s);
    // Captions keep their whole text; captions and values side by side, never over each other;
    // the date right of the operator.
    for (const char *caption : {"LabelEmail", "LabelSenha", "LabelNumero", "LabelUnidadeExecutora"}) {
        auto *label = child<QLabel>(caption);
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

// An invoice number as long as its column (30 characters) shows whole in the panel, beside
// "Cancelar Nota" and above "Detalhes"; every caption and value keeps the ink of accents and
// descenders.
TEST_F(Principal, ThePanelShowsAWholeInvoiceNumberAndWholeAccents)
{
    const QString tinta = u"ÁÉÍÓÚÇÃÕ gjpqy"_s;
    for (const QString &numero : {QString(30, u'8'), u"NFS-E 2026/0000123456-SERIE-AB"_s, u"NF-102"_s}) {
        SCOPED_TRACE(numero.toStdString());
        ASSERT_LE(numero.size(), 30);
        db.exec(u"UPDATE zelmor.ps_autoriza SET num_notafiscal = '%1' WHERE ID_autorizacao = 102"_s.arg(numero));
        signIn(u"ana.lima@unidade.localhost"_s);
        auto *nota = child<ElidedLabel>("LabelVerNotaFiscal");
        ASSERT_EQ(nota->text(), numero);
        EXPECT_FALSE(nota->isElided());
        EXPECT_LE(nota->heightForWidth(nota->width()), nota->height()) << "every line in sight";
        EXPECT_GE(nota->contentsRect().height(), QFontMetrics(nota->font()).boundingRect(tinta).height());
        auto *painel = child<QWidget>("GroupBoxDados");
        const QRect onde(nota->mapTo(painel, QPoint(0, 0)), nota->size());
        EXPECT_TRUE(painel->rect().contains(onde));
        EXPECT_LE(onde.right(), button("PngBitBtnCancelar")->geometry().left());
        EXPECT_LE(onde.bottom(), button("PngBitBtnDetalhes")->geometry().top());
        EXPECT_GE(onde.left(), child<QLabel>("LabelNotaFiscal")->geometry().right());
        for (QLabel *l : painel->findChildren<QLabel *>()) {
            if (l->text().isEmpty())
                continue;
            SCOPED_TRACE(l->objectName().toStdString());
            EXPECT_LE(QFontMetrics(l->font()).boundingRect(tinta).height(), l->contentsRect().height());
        }
        QTest::mouseClick(button("PngBitBtnDesconectar"), Qt::LeftButton);
    }
}

namespace {

// The numbers the grid shows, top to bottom.
QStringList gridNumbers(const DataGrid &grid)
{
    QStringList numbers;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        numbers << grid.model()->index(row, 0).data().toString();
    return numbers;
}

// Runs an action and answers the modal dialog it opens, if any, by closing it; returns the
// dialog's name, empty when none opened.
QString modalOpenedBy(const std::function<void()> &action)
{
    QString opened;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = dialog->objectName();
            dialog->reject();
        }
    });
    watch.start();
    action();
    QTest::qWait(50);
    return opened;
}

}  // namespace

TEST_F(Principal, TheSearchBoxFiltersTheListAndTheStatusBarCountsWhatIsInView)
{
    signIn(u"ana.lima@unidade.localhost"_s);
    ASSERT_EQ(controls(), withRequests) << dialogs.texts().join(u'\n').toStdString();
    auto *grid = child<DataGrid>("DBGridAutoriza");
    auto *busca = child<QLineEdit>("EditBusca");
    auto *count = child<QLabel>("StatusLista");
    EXPECT_EQ(busca->placeholderText(), u"Buscar (Ctrl+F)"_s);
    EXPECT_EQ(count->text(), u"3 de 3 pedidos · "_s + dm.formatos().dinheiro(1734.5));

    // Ctrl+F from anywhere in the window; the list follows every key typed.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(busca->hasFocus());
    QTest::keyClicks(busca, u"acme"_s);
    EXPECT_EQ(gridNumbers(*grid), (QStringList{u"0101/2026"_s, u"0103/2026"_s}));
    EXPECT_EQ(label("LabelVerNumero"), u"0101/2026"_s);  // 0102 went out of view
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(count->text(), u"2 de 3 pedidos · "_s + dm.formatos().dinheiro(1734.5));

    // Nothing found: an empty panel, nothing to act on, the list's panel still there to search on.
    QTest::keyClicks(busca, u" xyz"_s);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(label("LabelVerNumero"), QString());
    EXPECT_FALSE(button("PngBitBtnAutorizar")->isEnabled());
    EXPECT_FALSE(button("PngBitBtnDetalhes")->isEnabled());
    EXPECT_TRUE(child<QFrame>("PanelDados")->isVisible());
    EXPECT_EQ(count->text(), u"0 de 3 pedidos · "_s + dm.formatos().dinheiro(0));

    // Escape clears the search: the whole list again, on the request that was current.
    QTest::keyClick(busca, Qt::Key_Escape);
    EXPECT_EQ(busca->text(), QString());
    EXPECT_EQ(gridNumbers(*grid), (QStringList{u"0102/2026"_s, u"0101/2026"_s, u"0103/2026"_s}));
    EXPECT_EQ(label("LabelVerNumero"), u"0101/2026"_s);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(controls(), withRequests);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();

    // The count is whole on screen, between the operator and the date.
    EXPECT_GE(count->contentsRect().width(), count->fontMetrics().horizontalAdvance(count->text()));
    const int right = count->mapTo(&window, QPoint(count->width(), 0)).x();
    EXPECT_LE(right, child<QLabel>("StatusData")->mapTo(&window, QPoint(0, 0)).x());
    EXPECT_GE(count->mapTo(&window, QPoint(0, 0)).x(),
              child<QLabel>("StatusUsuario")->mapTo(&window, QPoint(child<QLabel>("StatusUsuario")->width(), 0)).x());
    // Signed out, no count is left behind.
    QTest::mouseClick(button("PngBitBtnDesconectar"), Qt::LeftButton);
    EXPECT_EQ(count->text(), QString());
}

TEST_F(Principal, ATitleClickSortsTheGridAndTheNavigatorWalksTheSortedRows)
{
    signIn(u"ana.lima@unidade.localhost"_s);
    ASSERT_EQ(controls(), withRequests) << dialogs.texts().join(u'\n').toStdString();
    auto *grid = child<DataGrid>("DBGridAutoriza");
    QHeaderView *titles = grid->horizontalHeader();
    auto clickTitle = [&](int column) {
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + 10, titles->height() / 2));
    };
    EXPECT_EQ(gridNumbers(*grid), (QStringList{u"0102/2026"_s, u"0101/2026"_s, u"0103/2026"_s}));
    clickTitle(0);
    EXPECT_EQ(gridNumbers(*grid), (QStringList{u"0101/2026"_s, u"0102/2026"_s, u"0103/2026"_s}));
    EXPECT_EQ(label("LabelVerNumero"), u"0102/2026"_s);  // sorting moves nobody
    EXPECT_EQ(grid->currentIndex().row(), 1);

    // The navigator goes by the rows as shown.
    QTest::mouseClick(child<QWidget>("navegador_ultimo"), Qt::LeftButton);
    EXPECT_EQ(label("LabelVerNumero"), u"0103/2026"_s);
    QTest::mouseClick(child<QWidget>("navegador_anterior"), Qt::LeftButton);
    EXPECT_EQ(label("LabelVerNumero"), u"0102/2026"_s);
    QTest::mouseClick(child<QWidget>("navegador_primeiro"), Qt::LeftButton);
    EXPECT_EQ(label("LabelVerNumero"), u"0101/2026"_s);
    EXPECT_FALSE(child<QWidget>("navegador_anterior")->isEnabled());
    EXPECT_TRUE(child<QWidget>("navegador_proximo")->isEnabled());

    clickTitle(0);
    EXPECT_EQ(gridNumbers(*grid), (QStringList{u"0103/2026"_s, u"0102/2026"_s, u"0101/2026"_s}));
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_FALSE(child<QWidget>("navegador_proximo")->isEnabled());
}

TEST_F(Principal, F5AndAtualizarListaReadTheListAgainAsItWasShown)
{
    signIn(u"ana.lima@unidade.localhost"_s);
    ASSERT_EQ(controls(), withRequests) << dialogs.texts().join(u'\n').toStdString();
    auto *grid = child<DataGrid>("DBGridAutoriza");
    auto *atualizar = button("PngBitBtnAtualizarLista");
    EXPECT_TRUE(atualizar->toolTip().contains(u"F5"_s));
    QTest::keyClicks(child<QLineEdit>("EditBusca"), u"acme"_s);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(label("LabelVerNumero"), u"0103/2026"_s);
    db.exec(u"INSERT INTO zelmor.ps_autoriza (ID_autorizacao, numero_autorizacao, data, ID_empresa, ID_pessoa,"
            " ID_centrodespesa, valor_total, autoriza_chefe_centro, autoriza_chefe_departamento, baixa)"
            " VALUES (100, '0100/2026', '2026-03-20 10:00:00', 1, 10, 2, 10, 'S', 'S', 'N'),"
            " (99, '0099/2026', '2026-03-21 10:00:00', 2, 10, 2, 10, 'S', 'S', 'N')"_s);

    QTest::keyClick(grid, Qt::Key_F5);
    EXPECT_EQ(gridNumbers(*grid), (QStringList{u"0100/2026"_s, u"0101/2026"_s, u"0103/2026"_s}));
    EXPECT_EQ(label("LabelVerNumero"), u"0103/2026"_s);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(child<QLabel>("StatusLista")->text(), u"3 de 5 pedidos · "_s + dm.formatos().dinheiro(1744.5));

    // Settled elsewhere: gone from the list, and the first request in view is shown.
    db.exec(u"UPDATE zelmor.ps_autoriza SET baixa = 'S' WHERE ID_autorizacao = 103"_s);
    QTest::mouseClick(atualizar, Qt::LeftButton);
    EXPECT_EQ(gridNumbers(*grid), (QStringList{u"0100/2026"_s, u"0101/2026"_s}));
    EXPECT_EQ(label("LabelVerNumero"), u"0100/2026"_s);
    EXPECT_EQ(child<QLineEdit>("EditBusca")->text(), u"acme"_s);

    // An action that reads the list again keeps it as shown too: cancelling 0102's invoice.
    child<QLineEdit>("EditBusca")->setText(u"ipe"_s);
    ASSERT_EQ(gridNumbers(*grid), (QStringList{u"0099/2026"_s, u"0102/2026"_s}));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(label("LabelVerNumero"), u"0102/2026"_s);
    dialogs.answerNext(true);
    QTest::mouseClick(button("PngBitBtnCancelar"), Qt::LeftButton);
    EXPECT_EQ(gridNumbers(*grid), (QStringList{u"0099/2026"_s, u"0102/2026"_s}));
    EXPECT_EQ(label("LabelVerNumero"), u"0102/2026"_s);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(label("LabelVerNotaFiscal"), QString());
    EXPECT_EQ(child<QLineEdit>("EditBusca")->text(), u"ipe"_s);
}

TEST_F(Principal, EnterOrADoubleClickOnARequestOpensAutorizar)
{
    signIn(u"ana.lima@unidade.localhost"_s);
    ASSERT_EQ(controls(), withRequests) << dialogs.texts().join(u'\n').toStdString();
    auto *grid = child<DataGrid>("DBGridAutoriza");
    grid->setFocus();
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(grid, Qt::Key_Return); }), u"FormAutorizacao"_s);

    const QRect second = grid->visualRect(grid->model()->index(1, 1));
    EXPECT_EQ(modalOpenedBy([&] {
                  // The first click of the two moves to the row, the second opens it.
                  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
                  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());
              }),
              u"FormAutorizacao"_s);
    EXPECT_EQ(label("LabelVerNumero"), u"0101/2026"_s);

    // From the search box, Enter goes to the list; with nothing found, Enter opens nothing.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *busca = child<QLineEdit>("EditBusca");
    busca->setFocus();
    QTest::keyClicks(busca, u"xyz"_s);
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(busca, Qt::Key_Return); }), QString());
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(grid, Qt::Key_Return); }), QString());
}

namespace {

// Counts the paint events a widget gets.
class Pinturas : public QObject {
public:
    int vezes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        vezes += event->type() == QEvent::Paint;
        return false;
    }
};

// The window started over a database it cannot reach, and over one that answers again.
class PrincipalSemBanco : public DataModuleTest {
protected:
    // Writes servicos.ini with the database at that port, a short read time-out, and reads it.
    void configura(int porta)
    {
        TestDatabase::writeServicosIni(dir.path(), u"CONSULTA_TEMPO_LIMITE=1\n"_s, porta);
        dm.DataModuleCreate(dir.path());
    }

    static int portaFechada()
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        return closed.serverPort();  // nothing listens there once it closes
    }

    // What the one message starts with: where the database was looked for and what to check.
    static QString semBanco(int porta)
    {
        return u"Não foi possível conectar ao banco de dados em %1:%2. Verifique se o servidor está ligado e se o "
               "endereço em servicos.ini ([SERVIDOR] SERVIDOR, [IMPLANTACAO] BANCO_PORTA) está correto.\n"_s
                   .arg(TestDatabase::host())
                   .arg(porta);
    }

    // Exactly one message: the start-up's, with the server's or the client library's words on a
    // line of their own.
    void umaMensagemSemBanco(int porta, const std::string &quando)
    {
        ASSERT_EQ(dialogs.shown().size(), 1) << quando << ": " << dialogs.texts().join(u"\n--\n"_s).toStdString();
        const QString text = dialogs.texts().first();
        EXPECT_TRUE(text.startsWith(semBanco(porta))) << quando << ": " << text.toStdString();
        EXPECT_GT(text.size(), semBanco(porta).size()) << quando << ": the server's words follow";
    }

    static QComboBox *emails(FormPrincipal &w) { return Child<QComboBox>(w, "ComboBoxEmail"); }
    static IconButton *tentarNovamente(FormPrincipal &w) { return Child<IconButton>(w, "PngBitBtnTentarNovamente"); }

    MySqlProxy proxy{TestDatabase::host(), quint16(TestDatabase::port())};
};

}  // namespace

// The program's own waiting window over the real main window: a log-in check whose server never
// answers the password. The main window repaints while it waits; after a moment "Aguarde…" names
// the server; "Cancelar" signs nobody in, at once, and says so.
TEST(PrincipalAguardando, AStalledLogInCheckShowsTheWaitingWindowAndCancelarSignsNobodyIn)
{
    TestDatabase db;
    db.exec(FixtureText(u"pedidos.sql"_s));
    const LoopbackPeer pop3(LoopbackPeer::Protocol::Pop3, "PASS");
    QTemporaryDir dir;
    TestDatabase::writeServicosIni(dir.path(), u"POP3_PORTA=%1\nREDE_TEMPO_LIMITE=10\n"_s.arg(pop3.port()));
    ScriptedDialogs dialogs;
    WaitWindow espera;
    DMDados dm{dialogs, espera};
    dm.DataModuleCreate(dir.path());
    FormPrincipal window{dm, dialogs};
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));
    Pinturas pinturas;
    window.installEventFilter(&pinturas);

    // What the operator sees while the check waits, looked at from the waiting loop itself.
    bool janelaVista = false;
    int pinturasAntes = -1;
    QTimer::singleShot(150, &window, [&] {
        pinturasAntes = pinturas.vezes;
        window.update();
    });
    QTimer::singleShot(Espera::atrasoJanelaMs + 400, &window, [&] {
        QDialog *janela = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"FormAguarde"_s && w->isVisible())
                janela = qobject_cast<QDialog *>(w);
        ASSERT_NE(janela, nullptr) << "the waiting window is up";
        janelaVista = true;
        EXPECT_EQ(janela->findChild<QLabel *>(u"LabelAguarde"_s)->text(),
                  u"Verificando a senha no servidor 127.0.0.1…"_s);
        EXPECT_GT(pinturas.vezes, pinturasAntes) << "the main window repainted while it waited";
        QTest::mouseClick(janela->findChild<QPushButton *>(u"PngBitBtnCancelar"_s), Qt::LeftButton);
    });
    QElapsedTimer relogio;
    relogio.start();
    SignIn(window);

    EXPECT_TRUE(janelaVista);
    EXPECT_LT(relogio.elapsed(), Espera::atrasoJanelaMs + 400 + 1500) << "Cancelar let the operator go at once";
    EXPECT_EQ(dialogs.texts(),
              QStringList{u"Operação cancelada: a verificação da senha no servidor 127.0.0.1 foi interrompida."_s});
    EXPECT_TRUE(Child<IconButton>(window, "PngBitBtnConectar")->isVisible()) << "signed out";
    EXPECT_FALSE(dm.ZConnectionMySQL().isOpen());
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == u"FormAguarde"_s && w->isVisible()) << "the waiting window is gone";
}

// Nothing listens at the address of servicos.ini, or the server drops the session as it opens,
// or the operators' list gets no answer: the start-up looks for the database once, says so once,
// opens with an empty e-mail list and "Tentar novamente", which repeats the start-up reads (the
// version check first) and goes once they succeed.
TEST_F(PrincipalSemBanco, OneMessageNamesServerAndPortAndTentarNovamenteFillsTheListOnceTheServerAnswers)
{
    const struct {
        const char *nome;
        QByteArray statement;  // the one the proxy drops or holds; none: nobody listens
        MySqlProxy::Action acao;
        int conexoes;  // sessions a start-up asks for: one, unless the version check had its own
    } cases[] = {
        {"nobody listens on the port", {}, {}, 0},
        {"the server drops the session as it opens", "sql_mode", MySqlProxy::Action::DropBefore, 1},
        {"the operators' list gets no answer", "VW_OPERADORES", MySqlProxy::Action::HoldBefore, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        const bool semServidor = c.statement.isEmpty();
        const int porta = semServidor ? portaFechada() : proxy.port();
        configura(porta);
        if (!semServidor)
            proxy.arm(c.statement, c.acao);
        const int antes = proxy.connections();
        dialogs.clear();
        FormPrincipal window{dm, dialogs};
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown().isEmpty(); }, 15000));

        ASSERT_NO_FATAL_FAILURE(umaMensagemSemBanco(porta, "at the start"));
        if (!semServidor) {
            EXPECT_EQ(proxy.connections() - antes, c.conexoes) << proxy.statements().join(" | ").toStdString();
        }
        EXPECT_EQ(emails(window)->count(), 0);
        EXPECT_EQ(emails(window)->currentText(), QString());
        EXPECT_TRUE(tentarNovamente(window)->isVisible());
        EXPECT_TRUE(Child<IconButton>(window, "PngBitBtnConectar")->isVisible());
        EXPECT_EQ(window.windowTitle(), u"Autorização de Prestação de Serviços /2.22/"_s + TestDatabase::host());
        EXPECT_EQ(Child<QLabel>(window, "StatusData")->text(), QDate::currentDate().toString(u"dd/MM/yyyy"_s));

        // Still down: the same one message, and the button stays.
        if (!semServidor)
            proxy.arm(c.statement, c.acao);
        dialogs.clear();
        QTest::mouseClick(tentarNovamente(window), Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(umaMensagemSemBanco(porta, "tried again while down"));
        EXPECT_EQ(emails(window)->count(), 0);
        EXPECT_TRUE(tentarNovamente(window)->isVisible());

        // Up again (servicos.ini corrected, or the proxy lets everything pass).
        if (semServidor)
            TestDatabase::writeServicosIni(dir.path());
        dialogs.clear();
        QTest::mouseClick(tentarNovamente(window), Qt::LeftButton);
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(emails(window)->count(), 2);
        EXPECT_FALSE(tentarNovamente(window)->isVisible());
    }
}

// A version check the server refuses (the table is gone) is said as the server words it, and the
// start-up goes on to the list, with no "Tentar novamente": the server is there.
TEST_F(PrincipalSemBanco, AVersionTheServerRefusesIsShownAndTheListIsStillRead)
{
    configura(TestDatabase::port());
    db.exec(u"RENAME TABLE polo.upgrade TO polo.upgrade_x"_s);
    struct Devolve {
        TestDatabase &db;
        ~Devolve() { db.exec(u"RENAME TABLE polo.upgrade_x TO polo.upgrade"_s); }
    } devolve{db};
    FormPrincipal window{dm, dialogs};
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));

    ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.texts().first().startsWith(u"Table 'polo.upgrade' doesn't exist"_s))
        << dialogs.texts().first().toStdString();
    EXPECT_EQ(emails(window)->count(), 2);
    EXPECT_FALSE(tentarNovamente(window)->isVisible());
}
