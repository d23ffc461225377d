#include "data/consultas.h"
#include "data/dm_dados.h"
#include "database_test.h"
#include "main/form_principal.h"
#include "main_window_driver.h"
#include "model_checker.h"
#include "planilha_lida.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/values_grid.h"
#include "printing/vista_impressao.h"
#include "scripted_dialogs.h"
#include "scripted_file_chooser.h"
#include "scripted_wait.h"
#include "test_database.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The print view, as far as the selection sees it: the requests it was asked to show.
class VistaAnotada : public VistaImpressao {
public:
    void Exibe(const QString &idAutorizacao) override { exibidos << idAutorizacao; }
    QStringList exibidos;
};

// The main window over tests/fixtures/pedidos.sql, signed in: the panel stands on 102. The
// requests, newest first: 0104 (pending, awaiting an approval), 0102 (invoice NF-778), 0101 (no
// invoice), 0103 (an empty invoice number), 0105 (settled).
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

    QStringList listed(QDialog *d, int columns = 2)
    {
        auto *grid = d->findChild<DataGrid *>(u"DBGridDados"_s);
        QStringList rows;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < columns; ++column)
                cells << grid->model()->index(row, column).data().toString();
            rows << cells.join(u' ');
        }
        return rows;
    }
    // The numbers in the grid, in the order shown.
    QStringList numbers(QDialog *d)
    {
        QStringList rows;
        for (const QString &row : listed(d, 1))
            rows << row.left(4);
        return rows;
    }
    // The request of the selection's current row.
    static QString current(QDialog *d) { return list(d).field(u"numero_autorizacao"_s).asString(); }

    VistaAnotada vista;
    ScriptedFileChooser arquivos;
    FormPrincipal window{dm, dialogs, arquivos, &vista};
};

}  // namespace

TEST_F(Imprimir, ListsEveryRequestNewestFirstAndImprimirTakesTheCurrentRow)
{
    QDialog *d = openSelection();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), u"Imprimir Autorização"_s);
    EXPECT_EQ(d->size(), QSize(400, 440));
    // Settled (0105), unapproved (0104) and pending requests together, newest first, each with
    // its state.
    EXPECT_EQ(listed(d, 3), (QStringList{u"0104/2026 12/03/2026 pendente"_s, u"0102/2026 10/03/2026 nota emitida"_s,
                                         u"0101/2026 01/03/2026 pendente"_s, u"0103/2026 01/02/2026 pendente"_s,
                                         u"0105/2026 15/01/2026 baixada"_s}));
    EXPECT_EQ(current(d), u"0102/2026"_s) << "the panel's request";

    // The navigator's "last" button, then "Imprimir": the settled request is the one to print.
    list(d).last();
    EXPECT_EQ(list(d).field(u"ID_autorizacao"_s).asString(), u"105"_s);
    QTest::mouseClick(button(d, "PngBitBtnImprimir"), Qt::LeftButton);
    ASSERT_EVENTUALLY(selection() == nullptr);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(vista.exibidos, QStringList{u"105"_s});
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
    auto *details = window.findChild<QDialog *>(u"FormDetalhes"_s);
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

// The state of each request comes from its invoice number and its settlement: a settlement (the
// flag or a date) wins over an invoice number, and an empty number is none.
TEST_F(Imprimir, TheStateFollowsTheInvoiceNumberAndTheSettlement)
{
    db.exec(u"DELETE FROM zelmor.ps_autoriza"_s);
    const struct {
        const char *numero, *notaFiscal, *baixa, *dataBaixa, *situacao;
    } casos[] = {
        {"0201", nullptr, "N", nullptr, "pendente"},    {"0202", "", "N", nullptr, "pendente"},
        {"0203", "NF-1", "N", nullptr, "nota emitida"}, {"0204", "NF-2", "S", "2026-04-02 10:00:00", "baixada"},
        {"0205", "NF-3", "S", nullptr, "baixada"},      {"0206", "NF-4", "N", "2026-04-03 10:00:00", "baixada"},
    };
    auto texto = [](const char *v) { return v ? u"'"_s + QString::fromUtf8(v) + u"'"_s : u"NULL"_s; };
    for (const auto &c : casos)
        db.exec(
            u"INSERT INTO zelmor.ps_autoriza (numero_autorizacao, num_notafiscal, baixa, data_baixa)"
            " VALUES (%1, %2, %3, %4)"_s.arg(texto(c.numero), texto(c.notaFiscal), texto(c.baixa), texto(c.dataBaixa)));
    ReadOnlyQuery lista(dm.ZConnectionMySQL());
    ASSERT_TRUE(dm.uteis().AbreConsulta(lista, Consultas::ListaImpressao()));
    ASSERT_EQ(lista.rowCount(), static_cast<int>(std::size(casos)));
    std::map<QString, QString> situacoes;
    for (int row = 0; row < lista.rowCount(); ++row)
        situacoes[lista.value(row, lista.columnIndex(u"numero_autorizacao"_s)).toString()] =
            lista.value(row, lista.columnIndex(u"situacao"_s)).toString();
    for (const auto &c : casos)
        EXPECT_EQ(situacoes[QString::fromUtf8(c.numero)], QString::fromUtf8(c.situacao)) << c.numero;
}

// What is typed in the search box leaves in the grid the requests whose number, day or state hold
// every word, ignoring case and accents; "Imprimir" takes a request in view, or none.
TEST_F(Imprimir, TheSearchFiltersByNumberDayAndStateAsTyped)
{
    QDialog *d = openSelection();
    ASSERT_NE(d, nullptr);
    auto *busca = Child<QLineEdit>(*d, "EditBusca");
    const struct {
        QString texto;
        QStringList vistos;
    } casos[] = {
        {u"0102"_s, {u"0102"_s}},
        {u"0102/2026"_s, {u"0102"_s}},
        {u"/2026"_s, {u"0104"_s, u"0102"_s, u"0101"_s, u"0103"_s, u"0105"_s}},
        {u"PENDENTE"_s, {u"0104"_s, u"0101"_s, u"0103"_s}},
        {u"pendente 0103"_s, {u"0103"_s}},
        {u"Nota Emitída"_s, {u"0102"_s}},
        {u"baixada"_s, {u"0105"_s}},
        {u"12/03/2026"_s, {u"0104"_s}},
        {u"/03/2026 pendente"_s, {u"0104"_s, u"0101"_s}},
        {u"0165"_s, {}},
        {QString(), {u"0104"_s, u"0102"_s, u"0101"_s, u"0103"_s, u"0105"_s}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        busca->clear();
        // Typed key by key; Qt Test types no accented letter, which goes in at once.
        std::all_of(c.texto.begin(), c.texto.end(), [](QChar ch) { return ch.unicode() < 128; })
            ? QTest::keyClicks(busca, c.texto)
            : busca->insert(c.texto);
        EXPECT_EQ(numbers(d), c.vistos);
        EXPECT_EQ(button(d, "PngBitBtnImprimir")->isEnabled(), !c.vistos.isEmpty());
        if (!c.vistos.isEmpty()) {
            EXPECT_TRUE(c.vistos.contains(current(d).left(4))) << current(d).toStdString();
        }
    }

    // Ctrl+F goes to the box from the grid; Escape clears it, and with nothing to clear closes.
    QTest::keyClicks(busca, u"baixada"_s);
    Child<DataGrid>(*d, "DBGridDados")->setFocus();
    QTest::keyClick(d, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(busca->hasFocus());
    EXPECT_EQ(busca->selectedText(), u"baixada"_s);
    QTest::keyClick(busca, Qt::Key_Escape);
    EXPECT_TRUE(busca->text().isEmpty());
    EXPECT_EQ(numbers(d).size(), 5);
    EXPECT_TRUE(d->isVisible());

    // "Imprimir" after a search takes the request found.
    QTest::keyClicks(busca, u"baixada"_s);
    QTest::mouseClick(button(d, "PngBitBtnImprimir"), Qt::LeftButton);
    ASSERT_EVENTUALLY(selection() == nullptr);
    EXPECT_EQ(vista.exibidos, QStringList{u"105"_s});

    d = openSelection();
    ASSERT_NE(d, nullptr);
    busca = Child<QLineEdit>(*d, "EditBusca");
    busca->setFocus();
    QTest::keyClick(busca, Qt::Key_Escape);
    ASSERT_EVENTUALLY(selection() == nullptr);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

// The selection opens on the request the main window's panel shows, and on the first row when
// the panel shows none.
TEST_F(Imprimir, TheSelectionOpensOnThePanelsRequest)
{
    const struct {
        const char *cena;
        QString buscaPrincipal;  // typed in the main window's search
        int linhaPrincipal;      // the pending list's row the panel shows
        QString esperado;
    } casos[] = {
        {"the panel's first request", {}, 0, u"0102/2026"_s},
        {"another request", {}, 2, u"0103/2026"_s},
        {"nothing in the panel", u"nada disso"_s, 0, u"0104/2026"_s},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cena);
        Child<QLineEdit>(window, "EditBusca")->setText(c.buscaPrincipal);
        if (c.buscaPrincipal.isEmpty())
            dm.ZMySQLQueryAutoriza().moveTo(c.linhaPrincipal);
        QDialog *d = openSelection();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(current(d), c.esperado);
        QTest::mouseClick(button(d, "PngBitBtnImprimir"), Qt::LeftButton);
        ASSERT_EVENTUALLY(selection() == nullptr);
    }
    EXPECT_EQ(vista.exibidos, (QStringList{u"102"_s, u"103"_s, u"104"_s}));
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

// The exports write the rows the search leaves, in the order shown, and a count; the window then
// names the file it wrote.
TEST_F(Imprimir, TheExportsWriteTheRowsInViewInTheirOrder)
{
    QTemporaryDir pasta;
    QDialog *d = openSelection();
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(Child<QLineEdit>(*d, "EditBusca"), u"pendente"_s);
    QTest::mouseClick(Child<DataGrid>(*d, "DBGridDados")->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(20, 5));  // the number's title: ascending
    ASSERT_EQ(numbers(d), (QStringList{u"0101"_s, u"0103"_s, u"0104"_s}));
    const QString hoje = QDate::currentDate().toString(u"yyyy-MM-dd"_s);

    const QString csv = pasta.filePath(u"selecao.csv"_s);
    arquivos.answerNext(csv);
    QTest::mouseClick(button(d, "PngBitBtnExportarCsv"), Qt::LeftButton);
    ASSERT_EQ(arquivos.asked().size(), 1);
    EXPECT_EQ(arquivos.asked().at(0).caption, u"Exportar CSV"_s);
    EXPECT_EQ(arquivos.asked().at(0).suggestedName, u"autorizacoes-"_s + hoje + u".csv"_s);
    EXPECT_EQ(arquivos.asked().at(0).filter, u"Arquivo CSV (*.csv)"_s);
    QFile lido(csv);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), QByteArray("\xEF\xBB\xBF")
                                  + (u"Número;Data;Situação\r\n"
                                     "0101/2026;01/03/2026;pendente\r\n"
                                     "0103/2026;01/02/2026;pendente\r\n"
                                     "0104/2026;12/03/2026;pendente\r\n"
                                     "3;;\r\n"_s)
                                        .toUtf8());
    EXPECT_EQ(Child<QLabel>(*d, "LabelExportado")->text(), u"Exportado: selecao.csv"_s);
    EXPECT_EQ(Child<QLabel>(*d, "LabelExportado")->toolTip(), u"Exportado: "_s + QDir::toNativeSeparators(csv));

    const QString xlsx = pasta.filePath(u"selecao.xlsx"_s);
    arquivos.answerNext(xlsx);
    QTest::mouseClick(button(d, "PngBitBtnExportarPlanilha"), Qt::LeftButton);
    ASSERT_EQ(arquivos.asked().size(), 2);
    EXPECT_EQ(arquivos.asked().at(1).suggestedName, u"autorizacoes-"_s + hoje + u".xlsx"_s);
    const auto celulas = valoresDaPlanilha(xlsx);
    const QDate zero(1899, 12, 30);
    const std::map<QString, QString> esperadas = {
        {u"A1"_s, u"Número"_s},
        {u"B1"_s, u"Data"_s},
        {u"C1"_s, u"Situação"_s},
        {u"A2"_s, u"0101/2026"_s},
        {u"B2"_s, QString::number(zero.daysTo(QDate(2026, 3, 1)))},
        {u"C2"_s, u"pendente"_s},
        {u"A4"_s, u"0104/2026"_s},
        {u"A5"_s, u"3"_s},
    };
    for (const auto &[ref, valor] : esperadas)
        EXPECT_EQ(celulas.count(ref) ? celulas.at(ref) : u"(none)"_s, valor) << ref.toStdString();
    EXPECT_EQ(celulas.count(u"A6"_s), 0u);
    EXPECT_EQ(Child<QLabel>(*d, "LabelExportado")->text(), u"Exportado: selecao.xlsx"_s);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(d->isVisible()) << "the selection stays open for the print";
}

// Giving up in the save dialog writes nothing and says nothing; a file that cannot be written is
// named in one message and nothing is left in its folder.
TEST_F(Imprimir, AnExportGivenUpOrThatCannotBeWrittenLeavesNothing)
{
    QTemporaryDir pasta;
    QDialog *d = openSelection();
    ASSERT_NE(d, nullptr);
    const struct {
        const char *cena, *botao;
        QString caminho;  // the save dialog's answer
        bool falha;
    } casos[] = {
        {"CSV given up", "PngBitBtnExportarCsv", {}, false},
        {"workbook given up", "PngBitBtnExportarPlanilha", {}, false},
        {"CSV into a missing folder", "PngBitBtnExportarCsv", pasta.filePath(u"nao-existe/lista.csv"_s), true},
        {"workbook into a missing folder", "PngBitBtnExportarPlanilha", pasta.filePath(u"nao-existe/lista.xlsx"_s),
         true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cena);
        dialogs.clear();
        arquivos.clear();
        arquivos.answerNext(c.caminho);
        QTest::mouseClick(button(d, c.botao), Qt::LeftButton);
        EXPECT_EQ(arquivos.asked().size(), 1);
        if (c.falha) {
            ASSERT_EQ(dialogs.shown().size(), 1);
            EXPECT_TRUE(dialogs.shown().at(0).text.startsWith(u"Não foi possível gravar o arquivo "_s
                                                              + QDir::toNativeSeparators(c.caminho)))
                << dialogs.shown().at(0).text.toStdString();
        } else {
            EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        }
        EXPECT_TRUE(QDir(pasta.path()).isEmpty());
        EXPECT_TRUE(Child<QLabel>(*d, "LabelExportado")->text().isEmpty());
        EXPECT_TRUE(d->isVisible());
    }
}
