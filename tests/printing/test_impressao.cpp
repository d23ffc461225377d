#include "data/dm_dados.h"
#include "fixture.h"
#include "main/form_principal.h"
#include "main_window_driver.h"
#include "platform/widgets/icon_button.h"
#include "printing/form_impressao.h"
#include "scripted_dialogs.h"
#include "test_database.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <functional>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTcpServer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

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

// The print view alone, as the program creates it: hidden, over the dev stack's page server.
class Impressao : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.exec(FixtureText(u"pedidos.sql"_s));
        db.exec(pedido57);
        TestDatabase::writeServicosIni(dir.path());
        if (const QString host = webHost(); !host.isEmpty()) {
            QFile ini(QDir(dir.path()).filePath(u"servicos.ini"_s));
            ASSERT_TRUE(ini.open(QIODevice::ReadWrite));
            QString text = QString::fromUtf8(ini.readAll());
            text.replace(QRegularExpression(u"WEB_HOST=[^\n]*"_s), u"WEB_HOST="_s + host);
            ini.resize(0);
            ini.write(text.toUtf8());
        }
        dm.DataModuleCreate(dir.path());
    }

    // Another web host than the dev stack's page server.
    virtual QString webHost() const { return {}; }

    QWebEngineView *browser() { return view.findChild<QWebEngineView *>(u"WebBrowserAutorizacao"_s); }

    // Chooses the request as the print selection does and waits until its page has loaded.
    bool show(const QString &id)
    {
        QSignalSpy loaded(browser(), &QWebEngineView::loadFinished);
        dm.setID(id);
        view.Exibe();
        return loaded.wait(30000) || !loaded.isEmpty();
    }

    QString pageText()
    {
        QString text;
        bool done = false;
        browser()->page()->toPlainText([&](const QString &t) {
            text = t;
            done = true;
        });
        return QTest::qWaitFor([&] { return done; }, 10000) ? text : QString();
    }

    TestDatabase db;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    DMDados dm{dialogs};
    FormImpressao view{dm, dialogs};
};

} // namespace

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

    // "Fechar" only hides it; the next choice shows it with that request's page.
    QTest::mouseClick(view.findChild<IconButton *>(u"PngBitBtnFechar"_s), Qt::LeftButton);
    EXPECT_FALSE(view.isVisible());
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

} // namespace

TEST_F(Impressao, ThePagesPrintButtonAndCtrlPPrintThePageToAPdfFile)
{
    ASSERT_TRUE(show(u"57"_s));
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"Ctrl+P", [this] {
             // Typed in the page, where the operator's keys go.
             QWidget *page = browser()->focusProxy() ? browser()->focusProxy() : browser();
             page->setFocus();
             QTest::keyClick(page, Qt::Key_P, Qt::ControlModifier);
         }},
        {"the page's button", [this] {
             browser()->page()->runJavaScript(u"document.querySelector('button').click();"_s);
         }},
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

} // namespace

TEST_F(ImpressaoSemServidor, APageThatCannotBeReachedGivesAShortMessageInTheView)
{
    show(u"57"_s);
    QString text;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (text = pageText()).contains(u"Não foi possível abrir a página"_s); }, 30000))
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
        ReadOnlyQuery &list = dm.ZMySQLQueryAuxiliar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list.statement().contains(u"ORDER BY A.data DESC"); }));
        for (list.first(); list.field(u"numero_autorizacao"_s).asString() != numero; list.next())
            ASSERT_FALSE(list.isLast()) << numero.toStdString();
        QSignalSpy loaded(browser(), &QWebEngineView::loadFinished);
        QTest::mouseClick(selection->findChild<IconButton *>(u"PngBitBtnImprimir"_s), Qt::LeftButton);
        ASSERT_TRUE(loaded.wait(30000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window.findChild<QDialog *>(u"FormImprimir"_s); }));
    }
};

} // namespace

TEST_F(ImpressaoPeloPrincipal, ImprimirShowsTheChosenPageAndTheMainWindowKeepsItsRequest)
{
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));
    SignIn(window);
    ASSERT_TRUE(dm.ZConnectionMySQL().isOpen()) << dialogs.texts().join(u'\n').toStdString();

    print(u"0057/2026"_s);
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(browser()->url().toString().endsWith(u"imprimir.php?id=57"_s));
    EXPECT_EQ(dm.ID(), u"57"_s);

    // Not modal: the main window still works while the view is open, and another choice loads
    // into the view that is already shown.
    print(u"0105/2026"_s);
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(browser()->url().toString().endsWith(u"imprimir.php?id=105"_s));
    EXPECT_TRUE(pageText().contains(u"0105/2026"_s));
    EXPECT_EQ(window.findChild<QLabel *>(u"LabelVerNumero"_s)->text(), u"0102/2026"_s);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}
