#include "data/dm_dados.h"
#include "database_test.h"
#include "http_peer.h"
#include "main/form_principal.h"
#include "main_window_driver.h"
#include "platform/errors.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/icon_button.h"
#include "printing/form_impressao.h"
#include "printing/impressao_sob_demanda.h"
#include "scripted_dialogs.h"
#include "scripted_wait.h"
#include "test_database.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Request 57 beside the small unit of tests/fixtures/pedidos.sql; its centre LAB pays a 10 % fee
// to FUND.
const QString pedido57 = uR"(
INSERT INTO zelmor.adm_centro_despesa (id, Sigla, Descricao_centro, Tipo, posicao) VALUES
  (3, 'FUND', 'Fundação de Apoio', 'ADMINISTRATIVO', '02');
INSERT INTO zelmor.adm_centro_despesa_taxas (ID_Centro_Despesa, ID_Centro_Receptor, taxa) VALUES (2, 3, 10);
INSERT INTO zelmor.ps_autoriza (ID_autorizacao, numero_autorizacao, data, ID_empresa, ID_pessoa,
    ID_centrodespesa, nome_contato, tp_contato, contato, unidade_executora, prazo_pagamento,
    descricao_autorizacao, valor_total, valor_centro, autoriza_chefe_centro,
    autoriza_chefe_departamento, num_notafiscal, baixa) VALUES
  (57, '0057/2026', '2026-01-05 10:00:00', 1, 10, 2, 'Carla Souza', 1, '(16) 3333-0101',
   'Laboratório de Ensaios', '30 dias', 'Calibração de balanças', 980, 900, 'S', 'S', 'NF-57', 'S');
)"_s;

// Waits in an event loop until the condition holds. QTest::qWaitFor sleeps between rounds of
// events, and the browser, whose work runs on this thread's events, then takes seconds over
// each page.
bool esperaQue(const std::function<bool()> &condicao, int ms = 30000)
{
    if (condicao())
        return true;
    QEventLoop loop;
    QTimer prazo;
    prazo.setSingleShot(true);
    QObject::connect(&prazo, &QTimer::timeout, &loop, &QEventLoop::quit);
    prazo.start(ms);
    QTimer rodada;  // re-armed after each look, which may itself wait
    rodada.setSingleShot(true);
    QObject::connect(&rodada, &QTimer::timeout, &loop, [&] {
        if (condicao())
            loop.quit();
        else
            rodada.start(20);
    });
    rodada.start(20);
    loop.exec();
    return condicao();
}

// The page's text as the browser has it now; empty when it does not answer within 10 s.
QString textoDaPagina(QWebEngineView *browser)
{
    QString text;
    bool done = false;
    browser->page()->toPlainText([&](const QString &t) {
        text = t;
        done = true;
    });
    return esperaQue([&] { return done; }, 10000) ? text : QString();
}

// The print view alone, as the program creates it: hidden, over the dev stack's page server.
class Impressao : public DataModuleTest {
protected:
    QString fixtureSql() const override { return pedido57; }

    void writeIni() override
    {
        DataModuleTest::writeIni();
        if (const QString host = webHost(); !host.isEmpty()) {
            QFile ini(QDir(dir.path()).filePath(u"servicos.ini"_s));
            ASSERT_TRUE(ini.open(QIODevice::ReadWrite));
            QString text = QString::fromUtf8(ini.readAll());
            text.replace(QRegularExpression(u"WEB_HOST=[^\n]*"_s), u"WEB_HOST="_s + host);
            ini.resize(0);
            ini.write(text.toUtf8());
        }
    }

    // Another web host than the dev stack's page server.
    virtual QString webHost() const { return {}; }

    QWebEngineView *browser() { return view.findChild<QWebEngineView *>(u"WebBrowserAutorizacao"_s); }

    // Chooses the request as the print selection does and waits until its page has loaded.
    bool show(const QString &id)
    {
        QSignalSpy loaded(browser(), &QWebEngineView::loadFinished);
        view.Exibe(id);
        return loaded.wait(30000) || !loaded.isEmpty();
    }

    QString pageText() { return textoDaPagina(browser()); }

    FormImpressao view{dm, dialogs};
};

}  // namespace

TEST_F(Impressao, ShowsTheChosenRequestsPageAndTheNextChoiceReplacesIt)
{
    EXPECT_FALSE(view.isVisible()) << "hidden until a request is chosen";
    ASSERT_TRUE(show(u"57"_s));
    EXPECT_EQ(browser()->url().toString(), u"http://127.0.0.1:"_s + qEnvironmentVariable("SERVICO_WEB_PORT")
                                               + u"/zelmor/prestacao/imprimir.php?id=57"_s);
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(view.isMaximized());
    EXPECT_EQ(view.windowTitle(), u"Impressão"_s);
    EXPECT_EQ(browser()->title(), u"Autorização 0057/2026"_s);
    const QString text = pageText();
    EXPECT_TRUE(text.contains(u"Autorização de Prestação de Serviços Nº 0057/2026"_s)) << text.toStdString();
    // The page server's fee split: 980 × 10 / 110 to FUND, the rest internal.
    for (const QString &line : {u"Custo Interno\tR$ 890,91"_s, u"FUND (10%)\tR$ 89,09"_s, u"Valor Total\tR$ 980,00"_s})
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << " in " << text.toStdString();

    // Chosen again while the view is still shown: the new page replaces the old one.
    ASSERT_TRUE(show(u"101"_s));
    EXPECT_TRUE(browser()->url().toString().endsWith(u"imprimir.php?id=101"_s));
    EXPECT_TRUE(pageText().contains(u"0101/2026"_s));

    // "Fechar", or Escape wherever the focus is in it, only hides it; the next choice shows it
    // with that request's page.
    QTest::mouseClick(view.findChild<IconButton *>(u"PngBitBtnFechar"_s), Qt::LeftButton);
    EXPECT_FALSE(view.isVisible());
    ASSERT_TRUE(show(u"101"_s));
    browser()->setFocus();
    QTest::keyClick(view.focusWidget() ? view.focusWidget() : browser(), Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible()) << "Escape closed it";
    ASSERT_TRUE(show(u"999"_s));
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(pageText().contains(u"Autorização não encontrada"_s)) << "the server's own answer is shown";
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

namespace {

// Answers the next print dialog as an operator printing to a PDF file does.
void printToFileWhenAsked(QObject *owner, const QString &pdf)
{
    auto *poll = new QTimer(owner);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, pdf] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        auto *printers = dialog->findChild<QComboBox *>(u"printers"_s);
        auto *file = dialog->findChild<QLineEdit *>(u"filename"_s);
        if (!printers || !file) {
            dialog->reject();
            return;
        }
        printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)" comes last
        file->setText(pdf);
        dialog->accept();
    });
    poll->start();
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {pdf, u"-"_s});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST_F(Impressao, ThePagesPrintButtonAndCtrlPPrintThePageToAPdfFile)
{
    ASSERT_TRUE(show(u"57"_s));
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"Ctrl+P",
         [this] {
             // Typed in the page, where the operator's keys go.
             QWidget *page = browser()->focusProxy() ? browser()->focusProxy() : browser();
             page->setFocus();
             QTest::keyClick(page, Qt::Key_P, Qt::ControlModifier);
         }},
        {"the page's button",
         [this] { browser()->page()->runJavaScript(u"document.querySelector('button').click();"_s); }},
    };
    int n = 0;
    for (const auto &[name, command] : commands) {
        const QString pdf = QDir(dir.path()).filePath(u"pedido-%1.pdf"_s.arg(++n));
        QSignalSpy printed(browser(), &QWebEngineView::pdfPrintingFinished);
        printToFileWhenAsked(&view, pdf);
        command();
        ASSERT_TRUE(printed.wait(30000)) << name;
        EXPECT_TRUE(printed.first().at(1).toBool()) << name;
        EXPECT_GT(QFile(pdf).size(), 0) << name;
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(u"0057/2026"_s)) << name << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(u"Imprimir"_s)) << name << ": the button is not printed";
    }
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

namespace {

// The same, with the page server down.
class ImpressaoSemServidor : public Impressao {
protected:
    QString webHost() const override
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        return u"127.0.0.1:%1"_s.arg(closed.serverPort());  // nothing listens there once it closes
    }
};

}  // namespace

TEST_F(ImpressaoSemServidor, APageThatCannotBeReachedGivesAShortMessageInTheView)
{
    show(u"57"_s);
    QString text;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return (text = pageText()).contains(u"Não foi possível abrir a página"_s); }, 30000))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"imprimir.php?id=57"_s));
    EXPECT_TRUE(dialogs.shown().isEmpty()) << "no message box: the program stays usable";
    QTest::mouseClick(view.findChild<IconButton *>(u"PngBitBtnFechar"_s), Qt::LeftButton);
    EXPECT_FALSE(view.isVisible());
}

namespace {

// The three long-lived windows together, as the program has them.
class ImpressaoPeloPrincipal : public Impressao {
protected:
    FormPrincipal window{dm, dialogs, &view};

    // Presses "Impressão", stands on the row of that request and presses "Imprimir".
    void print(const QString &numero)
    {
        QTest::mouseClick(window.findChild<IconButton *>(u"PngBitBtnImprimir"_s), Qt::LeftButton);
        QDialog *selection = window.findChild<QDialog *>(u"FormImprimir"_s);
        ASSERT_NE(selection, nullptr);
        const QAbstractItemModel *grid = selection->findChild<DataGrid *>(u"DBGridDados"_s)->model();
        QSignalSpy listed(grid, &QAbstractItemModel::modelReset);
        ReadOnlyQuery &list = selection->findChild<DataGrid *>(u"DBGridDados"_s)->query();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !listed.isEmpty() && grid->rowCount() > 0; }));
        for (list.first(); list.field(u"numero_autorizacao"_s).asString() != numero; list.next())
            ASSERT_FALSE(list.isLast()) << numero.toStdString();
        QSignalSpy loaded(browser(), &QWebEngineView::loadFinished);
        QTest::mouseClick(selection->findChild<IconButton *>(u"PngBitBtnImprimir"_s), Qt::LeftButton);
        ASSERT_TRUE(loaded.wait(30000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window.findChild<QDialog *>(u"FormImprimir"_s); }));
    }
};

}  // namespace

TEST_F(ImpressaoPeloPrincipal, ImprimirShowsTheChosenPageAndTheMainWindowKeepsItsRequest)
{
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));
    SignIn(window);
    ASSERT_TRUE(dm.ZConnectionMySQL().isOpen()) << dialogs.texts().join(u'\n').toStdString();

    print(u"0057/2026"_s);
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(browser()->url().toString().endsWith(u"imprimir.php?id=57"_s));

    // Not modal: the main window still works while the view is open, and another choice loads
    // into the view that is already shown.
    print(u"0105/2026"_s);
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(browser()->url().toString().endsWith(u"imprimir.php?id=105"_s));
    EXPECT_TRUE(pageText().contains(u"0105/2026"_s));
    EXPECT_EQ(window.findChild<QLabel *>(u"LabelVerNumero"_s)->text(), u"0102/2026"_s);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

namespace {

// The print view as the program has it (ImpressaoSobDemanda): nothing of it exists until a request
// is chosen, and the first choice loads the module from the executables' folder. With
// SERVICO_PASTA_MODULO set, the module of that folder is the one loaded: an installed program's
// (/opt/servico/bin), to check a package by hand.
class ImpressaoPeloModulo : public DataModuleTest {
protected:
    QString fixtureSql() const override { return pedido57; }

    static QString pastaDoModulo()
    {
        const QString pasta = qEnvironmentVariable("SERVICO_PASTA_MODULO");
        return pasta.isEmpty() ? QCoreApplication::applicationDirPath() : pasta;
    }

    // The print views there are (top-level windows of that name).
    static QList<QWidget *> vistas()
    {
        QList<QWidget *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"FormImpressao"_s)
                found << w;
        return found;
    }

    static QWebEngineView *browser(QWidget *view)
    {
        return view->findChild<QWebEngineView *>(u"WebBrowserAutorizacao"_s);
    }

    // Waits until the view's page holds the text.
    static bool showsText(QWidget *view, const QString &text)
    {
        return esperaQue([&] { return textoDaPagina(browser(view)).contains(text); });
    }

    ImpressaoSobDemanda impressao{dm, dialogs, pastaDoModulo()};
};

}  // namespace

TEST_F(ImpressaoPeloModulo, TheFirstChoiceLoadsTheModuleWhoseViewShowsAndPrintsThePage)
{
    EXPECT_FALSE(impressao.criada());
    EXPECT_TRUE(vistas().isEmpty());

    impressao.Exibe(u"57"_s);
    ASSERT_TRUE(impressao.criada()) << dialogs.texts().join(u'\n').toStdString();
    ASSERT_EQ(vistas().size(), 1);
    QWidget *view = vistas().first();
    ASSERT_NE(browser(view), nullptr);
    EXPECT_TRUE(view->isVisible());
    ASSERT_TRUE(showsText(view, u"Autorização de Prestação de Serviços Nº 0057/2026"_s));

    // Printed to a PDF file through the print dialog, as an operator does with Ctrl+P.
    const QString pdf = QDir(dir.path()).filePath(u"pedido.pdf"_s);
    QSignalSpy printed(browser(view), &QWebEngineView::pdfPrintingFinished);
    printToFileWhenAsked(view, pdf);
    QWidget *page = browser(view)->focusProxy() ? browser(view)->focusProxy() : browser(view);
    page->setFocus();
    QTest::keyClick(page, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(printed.wait(30000));
    EXPECT_TRUE(pdfText(pdf).contains(u"0057/2026"_s));

    // The next choice goes to the same view.
    impressao.Exibe(u"101"_s);
    EXPECT_TRUE(showsText(view, u"0101/2026"_s));
    EXPECT_EQ(vistas(), QList<QWidget *>{view});
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

TEST_F(ImpressaoPeloModulo, AMissingModuleIsNamedAndTheNextChoiceTriesAgain)
{
    QTemporaryDir vazia;
    ImpressaoSobDemanda semModulo{dm, dialogs, vazia.path()};
    for (int vez = 0; vez < 2; ++vez) {
        try {
            semModulo.Exibe(u"57"_s);
            ADD_FAILURE() << "no module, yet a view";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().startsWith(u"Não foi possível abrir a visualização de impressão: o módulo "_s
                                               + QDir::toNativeSeparators(vazia.filePath(u"servico_impressao"_s))))
                << e.message().toStdString();
        }
        EXPECT_FALSE(semModulo.criada());
    }
    EXPECT_TRUE(vistas().isEmpty());
}

namespace {

// The print view over pages of a web server of our own on loopback (`web`), each of which tries to
// take the view away from the printable page. `fora` is another web server, under another host
// name and port, that must never hear of them.
class ImpressaoHostil : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(usaServidorWeb(web.port())); }

    void usaServidorWeb(quint16 port)
    {
        QFile ini(QDir(dir.path()).filePath(u"servicos.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(u"[SERVIDOR]\nSERVIDOR=127.0.0.1\n[IMPLANTACAO]\nWEB_HOST=127.0.0.1:%1\n"_s.arg(port).toUtf8());
        ini.close();
        dm.DataModuleCreate(dir.path());
    }

    QWebEngineView *browser() { return view->findChild<QWebEngineView *>(u"WebBrowserAutorizacao"_s); }
    QLabel *aviso() { return view->findChild<QLabel *>(u"LabelAviso"_s); }

    QString pageText() { return textoDaPagina(browser()); }

    HttpPeer fora;
    HttpPeer web;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    ScriptedWait espera;
    DMDados dm{dialogs, espera};
    std::unique_ptr<FormImpressao> view = std::make_unique<FormImpressao>(dm, dialogs);
};

QByteArray alvo(int id)
{
    return "/zelmor/prestacao/imprimir.php?id=" + QByteArray::number(id);
}

}  // namespace

TEST_F(ImpressaoHostil, AnythingThatLeadsAwayFromThePrintablePageIsRefusedWithANote)
{
    const QByteArray outro = "http://localhost:" + QByteArray::number(fora.port());
    const QString aqui = u"http://127.0.0.1:%1"_s.arg(web.port());
    const auto navegacao = [](const QString &url) {
        return u"Navegação bloqueada: o endereço %1 não pertence à página de impressão."_s.arg(url);
    };
    const auto janela = [](const QString &url) {
        return u"Janela bloqueada: a página de impressão tentou abrir %1 em uma nova janela."_s.arg(url);
    };
    const auto download = [](const QString &url) {
        return u"Download bloqueado: a página de impressão tentou baixar %1."_s.arg(url);
    };
    enum class Onde { NoLugarDaPagina, SobreAPagina };
    const struct {
        const char *caso;
        QByteArray pagina;  // the web server's answer for the printable page
        QString script;     // run in the page once it has loaded; empty: none
        QString nota;
        Onde onde;
        QByteArray proibido;  // a target no server may receive; empty: the server cannot tell
        QList<std::pair<QByteArray, QByteArray>> outras = {};  // further answers of the web server
    } casos[] = {
        {"HTTP 302 to another host",
         HttpPeer::redirect(outro + "/redirecionada"),
         {},
         navegacao(QString::fromUtf8(outro) + u"/redirecionada"_s),
         Onde::NoLugarDaPagina,
         "/redirecionada"},
        {"HTTP 302 to another path of the same host",
         HttpPeer::redirect("/zelmor/prestacao/outra.php?id=82"),
         {},
         navegacao(aqui + u"/zelmor/prestacao/outra.php?id=82"_s),
         Onde::NoLugarDaPagina,
         "/zelmor/prestacao/outra.php?id=82"},
        {"HTTP 302 to another request's page",
         HttpPeer::redirect("imprimir.php?id=999"),
         {},
         navegacao(aqui + u"/zelmor/prestacao/imprimir.php?id=999"_s),
         Onde::NoLugarDaPagina,
         alvo(999)},
        {"the page's script sets location while it loads",
         HttpPeer::html("<p>Pedido 84</p><script>location.href = '" + outro + "/script';</script>"),
         {},
         navegacao(QString::fromUtf8(outro) + u"/script"_s),
         Onde::NoLugarDaPagina,
         "/script"},
        {"the page's script sets location once it has loaded", HttpPeer::html("<p>Pedido 85</p>"),
         u"location.href = '%1/depois';"_s.arg(QString::fromUtf8(outro)),
         navegacao(QString::fromUtf8(outro) + u"/depois"_s), Onde::SobreAPagina, "/depois"},
        {"a link clicked by script",
         HttpPeer::html("<p>Pedido 86</p><a id=\"fora\" href=\"" + outro + "/link\">Mais</a>"),
         u"document.getElementById('fora').click();"_s, navegacao(QString::fromUtf8(outro) + u"/link"_s),
         Onde::SobreAPagina, "/link"},
        {"window.open",
         HttpPeer::html("<p>Pedido 87</p><script>window.open('" + outro + "/janela');</script>"),
         {},
         janela(QString::fromUtf8(outro) + u"/janela"_s),
         Onde::SobreAPagina,
         "/janela"},
        {"a link to a new window, even onto the page itself",
         HttpPeer::html("<p>Pedido 88</p>"
                        "<a id=\"copia\" target=\"_blank\" href=\"imprimir.php?id=88&amp;copia=2\">2</a>"),
         u"document.getElementById('copia').click();"_s,
         janela(aqui + u"/zelmor/prestacao/imprimir.php?id=88&copia=2"_s), Onde::SobreAPagina, alvo(88) + "&copia=2"},
        {"a download offered by the page",
         HttpPeer::html("<p>Pedido 89</p>"),
         u"location.href = 'imprimir.php?id=89&arquivo=1';"_s,
         download(aqui + u"/zelmor/prestacao/imprimir.php?id=89&arquivo=1"_s),
         Onde::SobreAPagina,
         {},
         {{alvo(89) + "&arquivo=1", HttpPeer::attachment("pedido.bin", "dados")}}},
        {"the page is itself a download",
         HttpPeer::attachment("imprimir.php", "dados"),
         {},
         download(aqui + u"/zelmor/prestacao/imprimir.php?id=90"_s),
         Onde::NoLugarDaPagina,
         {}},
    };

    // Every download the view's profile hears of, as it stands once the view has dealt with it.
    QList<QWebEngineDownloadRequest::DownloadState> downloads;
    QObject::connect(browser()->page()->profile(), &QWebEngineProfile::downloadRequested, view.get(),
                     [&](QWebEngineDownloadRequest *d) { downloads << d->state(); });

    int id = 80;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ++id;
        web.answer(alvo(id), c.pagina);
        for (const auto &[target, answer] : c.outras)
            web.answer(target, answer);
        downloads.clear();
        QSignalSpy loaded(browser(), &QWebEngineView::loadFinished);
        view->Exibe(QString::number(id));
        if (!c.script.isEmpty()) {
            EXPECT_TRUE(loaded.wait(30000) || !loaded.isEmpty());
            EXPECT_TRUE(pageText().contains(u"Pedido %1"_s.arg(id)));
            browser()->page()->runJavaScript(c.script);
        }

        // A case that fails goes on to the next one, so that one run shows every case.
        if (c.onde == Onde::SobreAPagina) {
            if (!esperaQue([&] { return aviso()->isVisible(); })) {
                ADD_FAILURE() << "no note";
                continue;
            }
            EXPECT_EQ(aviso()->text(), c.nota);
            esperaQue([] { return false; }, 300);  // time for anything that got through to show
            EXPECT_EQ(browser()->url().toString(), aqui + QString::fromUtf8(alvo(id))) << "the page stays";
            EXPECT_TRUE(pageText().contains(u"Pedido %1"_s.arg(id)));
        } else {
            QString text;
            if (!esperaQue([&] { return (text = pageText()).contains(c.nota); })) {
                ADD_FAILURE() << "no note in " << text.toStdString();
                continue;
            }
            EXPECT_EQ(browser()->url().scheme(), u"data"_s) << "the note in the page's place";
            EXPECT_FALSE(aviso()->isVisible());
        }
        if (!c.proibido.isEmpty()) {
            EXPECT_FALSE(web.targets().contains(c.proibido)) << web.targets().join(' ').toStdString();
        }
        if (c.nota.startsWith(u"Download"_s)) {
            EXPECT_EQ(downloads, QList{QWebEngineDownloadRequest::DownloadCancelled});
        } else {
            EXPECT_TRUE(downloads.isEmpty());
        }
    }
    EXPECT_TRUE(fora.targets().isEmpty()) << fora.targets().join(' ').toStdString();
    int views = 0;
    for (QWidget *w : QApplication::allWidgets())
        views += qobject_cast<QWebEngineView *>(w) ? 1 : 0;
    EXPECT_EQ(views, 1) << "no other window";
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

TEST_F(ImpressaoHostil, AWebServerThatNeverAnswersGivesTheUnreachableMessageAfterTheTimeOut)
{
    using namespace std::chrono_literals;
    HttpPeer calado(HttpPeer::Mode::Silent);
    ASSERT_NO_FATAL_FAILURE(usaServidorWeb(calado.port()));
    view = std::make_unique<FormImpressao>(dm, dialogs, nullptr, 1500ms);

    QElapsedTimer relogio;
    relogio.start();
    view->Exibe(u"57"_s);
    const QString esperada =
        u"Não foi possível abrir a página de impressão http://127.0.0.1:%1/zelmor/prestacao/imprimir.php?id=57 (o "
        "servidor web não respondeu em 1,5 s). Verifique a conexão com o servidor web e tente novamente."_s.arg(
            calado.port());
    QString text;
    ASSERT_TRUE(esperaQue([&] { return (text = pageText()).contains(esperada); })) << text.toStdString();
    EXPECT_GE(relogio.elapsed(), 1500);
    EXPECT_TRUE(calado.targets().contains(alvo(57))) << "the request reached the server, which kept silent";
    EXPECT_TRUE(esperaQue([&] { return !browser()->page()->isLoading(); }, 5000)) << "the load was stopped";
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}
