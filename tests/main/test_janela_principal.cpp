#include "database_test.h"
#include "help/form_ajuda.h"
#include "main/form_principal.h"
#include "main_window_driver.h"
#include "planilha_lida.h"
#include "platform/widgets/data_grid.h"
#include "scripted_dialogs.h"
#include "scripted_file_chooser.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString beatriz = u"beatriz.rocha@oxa.localhost"_s;

// The main window over the small unit of tests/fixtures/pedidos.sql, with nothing remembered
// from an earlier window.
class JanelaPrincipal : public DataModuleTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        QSettings(QSettings::UserScope, u"servico"_s, u"servico"_s).clear();
    }
    void TearDown() override { QSettings(QSettings::UserScope, u"servico"_s, u"servico"_s).clear(); }
};

}  // namespace

// The window opens at its design size, which is also its smallest; grown, the list and the
// panel around it take the room, and the grid shows more rows.
TEST_F(JanelaPrincipal, GrowsWithTheListAndNeverBelowItsDesignSize)
{
    FormPrincipal window{dm, dialogs};
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));
    EXPECT_EQ(window.size(), QSize(794, 531));
    EXPECT_EQ(window.minimumSize(), QSize(794, 531));
    EXPECT_GT(window.maximumWidth(), 2000);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    SignIn(window);
    auto *grid = Child<DataGrid>(window, "DBGridAutoriza");
    auto *painel = Child<QFrame>(window, "PanelDados");
    ASSERT_EVENTUALLY(painel->isVisible());
    const QSize gridAntes = grid->size();
    const int painelAntes = painel->height();

    window.resize(1300, 720);
    QApplication::processEvents();
    EXPECT_GE(grid->width(), gridAntes.width() + 450) << "the list takes the new width";
    EXPECT_GE(grid->height(), gridAntes.height() + 150) << "and the new height";
    EXPECT_GE(painel->height(), painelAntes + 150);
    EXPECT_GT(grid->horizontalHeader()->sectionSize(1), 172) << "the names get the room";

    window.resize(500, 300);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(794, 531)) << "no smaller than its design";
}

// Closed and opened again, the window is where the operator left it, its columns as they were
// and the address of the last sign-in chosen; a place no screen shows any more is not kept.
TEST_F(JanelaPrincipal, RemembersPlaceColumnsAndTheLastOperatorForTheNextRun)
{
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    {
        FormPrincipal window{dm, dialogs};
        ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));
        EXPECT_EQ(Child<QComboBox>(window, "ComboBoxEmail")->currentText(), u"ana.lima@unidade.localhost"_s)
            << "the list's first address, with nothing remembered";
        window.setGeometry(tela.x() + 10, tela.y() + 20, 1000, 640);
        SignIn(window, beatriz);
        ASSERT_EVENTUALLY(Child<IconButton>(window, "PngBitBtnDesconectar")->isVisible())
            << dialogs.texts().join(u'\n').toStdString();
        Child<DataGrid>(window, "DBGridAutoriza")->horizontalHeader()->resizeSection(0, 120);
        window.sessao().Desconectar();
    }

    FormPrincipal again{dm, dialogs};
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow(again));
    EXPECT_EQ(again.size(), QSize(1000, 640));
    EXPECT_EQ(Child<DataGrid>(again, "DBGridAutoriza")->horizontalHeader()->sectionSize(0), 120);
    EXPECT_EQ(Child<QComboBox>(again, "ComboBoxEmail")->currentText(), beatriz);
    again.hide();

    // A workstation whose other monitor is gone: the window comes back where it opens by default.
    QSettings configuracoes(QSettings::UserScope, u"servico"_s, u"servico"_s);
    {
        QWidget longe;
        longe.setGeometry(tela.right() + 5000, tela.bottom() + 5000, 900, 600);
        configuracoes.setValue(u"FormPrincipal/geometria"_s, longe.saveGeometry());
    }
    configuracoes.sync();
    FormPrincipal third{dm, dialogs};
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow(third));
    EXPECT_TRUE(tela.intersects(third.frameGeometry()))
        << third.frameGeometry().x() << "," << third.frameGeometry().y();
}

// Every button of the main window answers to Alt and a letter of its caption, no letter twice
// among the buttons shown together, and the big ones say so in their tooltips.
TEST_F(JanelaPrincipal, ButtonsAnswerToAltAndTheirLetterAndSaySo)
{
    FormPrincipal window{dm, dialogs};
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));
    const struct {
        const char *nome;
        const char *tecla;
        bool dica;  // the tooltip names it
    } botoes[] = {
        {"PngBitBtnConectar", "Alt+C", false},
        {"PngBitBtnDesconectar", "Alt+D", false},
        {"PngBitBtnTentarNovamente", "Alt+T", false},
        {"PngBitBtnRelatorio", "Alt+R", true},
        {"PngBitBtnAutorizar", "Alt+A", true},
        {"PngBitBtnImprimir", "Alt+I", true},
        {"PngBitBtnSair", "Alt+S", true},
        {"PngBitBtnAtualizarLista", "Alt+L", true},
        {"PngBitBtnExportarCsv", "Alt+V", true},
        {"PngBitBtnExportarPlanilha", "Alt+P", true},
        {"PngBitBtnDetalhes", "Alt+T", false},
        {"PngBitBtnCancelar", "Alt+N", false},
        {"PngBitBtnHistorico", "Alt+H", true},
    };
    for (const auto &b : botoes) {
        SCOPED_TRACE(b.nome);
        auto *botao = Child<IconButton>(window, b.nome);
        ASSERT_NE(botao, nullptr);
        EXPECT_EQ(botao->shortcut(), QKeySequence(QString::fromLatin1(b.tecla)));
        if (b.dica) {
            EXPECT_TRUE(botao->toolTip().contains(QString::fromLatin1(b.tecla))) << botao->toolTip().toStdString();
        }
    }
}

// After "Conectar" the focus is where the work goes on: the list once signed in, the password box
// when it was left empty, the e-mail box after a refusal.
TEST_F(JanelaPrincipal, FocusGoesWhereTheOperatorTypesNext)
{
    FormPrincipal window{dm, dialogs};
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));
    window.activateWindow();
    const auto focoEm = [&] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    const struct {
        const char *caso;
        QString email, senha, foco;
    } casos[] = {
        {"no password", u"ana.lima@unidade.localhost"_s, QString(), u"EditSenha"_s},
        {"not an operator", u"intruso@unidade.localhost"_s, u"senha123"_s, u"ComboBoxEmail"_s},
        {"wrong password", u"ana.lima@unidade.localhost"_s, u"errada"_s, u"ComboBoxEmail"_s},
        {"signed in", u"ana.lima@unidade.localhost"_s, u"senha123"_s, u"DBGridAutoriza"_s},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Child<IconButton>(window, "PngBitBtnSair")->setFocus();  // where the focus used to land
        dialogs.clear();
        SignIn(window, c.email, c.senha);
        QApplication::processEvents();
        EXPECT_EQ(focoEm(), c.foco) << dialogs.texts().join(u'\n').toStdString();
    }
}

// F1 opens the manual at the section of the focused part of the window; its "Sobre" tells the
// version, the database server and port, who is signed in and which servicos.ini was read, and
// the "Ajuda" of "Sobre" goes back to the manual's first page.
TEST_F(JanelaPrincipal, F1OpensTheManualWhoseSobreShowsVersionServerOperatorAndConfiguration)
{
    FormPrincipal window{dm, dialogs};
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));
    const auto ajuda = [&window]() -> FormAjuda * {
        // Offscreen, a closed window gives no window back its activation.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Wherever the focus is in the window.
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco && foco->window() == &window ? foco : &window, Qt::Key_F1);
        return window.findChild<FormAjuda *>();
    };
    const auto pagina = [](FormAjuda *a) { return a ? a->endereco().fileName() : QString(); };
    const auto sobre = [](FormAjuda *a, bool depoisAjuda) {
        QString texto;
        QTimer::singleShot(0, [&texto, depoisAjuda] {
            auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(caixa, nullptr);
            EXPECT_EQ(caixa->objectName(), u"FormSobre"_s);
            EXPECT_EQ(caixa->windowTitle(), u"Sobre"_s);
            texto = caixa->text();
            auto *botaoAjuda = caixa->findChild<QPushButton *>(u"PngBitBtnAjuda"_s);
            ASSERT_NE(botaoAjuda, nullptr);
            EXPECT_EQ(botaoAjuda->text(), u"&Ajuda"_s);
            if (depoisAjuda)
                botaoAjuda->click();
            else
                caixa->accept();
        });
        a->findChild<QPushButton *>(u"PngBitBtnSobre"_s)->click();
        return texto;
    };
    FormAjuda *a = ajuda();
    ASSERT_NE(a, nullptr) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(pagina(a), u"entrar.html"_s) << "signed out, the focus is in the password";
    const QString servidor = u"Banco de dados: %1:%2"_s.arg(TestDatabase::host()).arg(TestDatabase::port());
    const QString configuracao = QDir::toNativeSeparators(QDir(dir.path()).absoluteFilePath(u"servicos.ini"_s));
    QString texto = sobre(a, false);
    for (const QString &linha :
         {u"Versão: 2.22"_s, servidor, u"Operador: (ninguém conectado)"_s, u"Configuração: "_s + configuracao})
        EXPECT_TRUE(texto.contains(linha)) << linha.toStdString() << " in " << texto.toStdString();
    a->close();  // and gone
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    SignIn(window);
    ASSERT_EVENTUALLY(Child<IconButton>(window, "PngBitBtnDesconectar")->isVisible());
    a = ajuda();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pagina(a), u"lista.html"_s) << "signed in, the focus is in the list";
    texto = sobre(a, true);
    EXPECT_TRUE(texto.contains(u"Operador: ana.lima@unidade.localhost"_s)) << texto.toStdString();
    EXPECT_EQ(pagina(a), u"index.html"_s) << "Ajuda in Sobre shows the manual's first page";
    EXPECT_EQ(window.findChildren<FormAjuda *>().size(), 1);
}

// The pending list's exports write the requests the search leaves, in the order shown, with
// their totals as numbers and a row of the count and the sum; the status bar names the file.
// Giving up the file writes nothing.
TEST_F(JanelaPrincipal, TheListsExportsWriteTheRequestsInViewAndTheirSum)
{
    QTemporaryDir pasta;
    ScriptedFileChooser arquivos;
    FormPrincipal window{dm, dialogs, arquivos};
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));
    SignIn(window);
    ASSERT_EVENTUALLY(Child<QFrame>(window, "PanelDados")->isVisible());
    QTest::keyClicks(Child<QLineEdit>(window, "EditBusca"), u"acme"_s);
    const QString hoje = QDate::currentDate().toString(u"yyyy-MM-dd"_s);

    QTest::mouseClick(Child<IconButton>(window, "PngBitBtnExportarCsv"), Qt::LeftButton);  // given up
    ASSERT_EQ(arquivos.asked().size(), 1);
    EXPECT_EQ(arquivos.asked().at(0).suggestedName, u"pendentes-"_s + hoje + u".csv"_s);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());

    const QString csv = pasta.filePath(u"pendentes.csv"_s);
    arquivos.answerNext(csv);
    QTest::mouseClick(Child<IconButton>(window, "PngBitBtnExportarCsv"), Qt::LeftButton);
    QFile lido(csv);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(),
              QByteArray("\xEF\xBB\xBF")
                  + (u"Número;Data;Responsável;Empresa;Centro;Nota fiscal;Valor total\r\n"
                     "0101/2026;01/03/2026;João Álvares;Acme Engenharia Ltda.;LAB;;1234,50\r\n"
                     "0103/2026;01/02/2026;\"Maria D'Ávila \"\"Mariinha\"\"\";Acme Engenharia Ltda.;DEP;;500,00\r\n"
                     "2;;;;;;1734,50\r\n"_s)
                        .toUtf8());
    EXPECT_EQ(window.statusBar()->currentMessage(), u"Exportado: "_s + QDir::toNativeSeparators(csv));

    // Sorted by number, descending: the workbook follows the grid.
    Child<DataGrid>(window, "DBGridAutoriza")->horizontalHeader()->sectionClicked(0);
    Child<DataGrid>(window, "DBGridAutoriza")->horizontalHeader()->sectionClicked(0);
    const QString xlsx = pasta.filePath(u"pendentes.xlsx"_s);
    arquivos.answerNext(xlsx);
    QTest::mouseClick(Child<IconButton>(window, "PngBitBtnExportarPlanilha"), Qt::LeftButton);
    EXPECT_EQ(arquivos.asked().at(2).suggestedName, u"pendentes-"_s + hoje + u".xlsx"_s);
    const auto celulas = valoresDaPlanilha(xlsx);
    const std::map<QString, QString> esperadas = {
        {u"A2"_s, u"0103/2026"_s}, {u"G2"_s, u"500"_s}, {u"A3"_s, u"0101/2026"_s},
        {u"G3"_s, u"1234.5"_s},    {u"A4"_s, u"2"_s},   {u"G4"_s, u"1734.5"_s},
    };
    for (const auto &[ref, valor] : esperadas)
        EXPECT_EQ(celulas.count(ref) ? celulas.at(ref) : u"(none)"_s, valor) << ref.toStdString();
    EXPECT_EQ(window.statusBar()->currentMessage(), u"Exportado: "_s + QDir::toNativeSeparators(xlsx));
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}
