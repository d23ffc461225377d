/*
 * Exercises the print view's logic in PaginaImpressao with no browser: the test calls the handlers
 * a browser would (CargaTerminou, PaginaFalhou and the three refusal handlers) and reads the
 * outcome through estado(). SetUp writes servicos.ini into a temporary folder and builds the
 * DMDados from it, so the host in each printable address comes from WEB_HOST in that file.
 * FormShow names the one request whose page is allowed and starts a wait that ends on a matching
 * load, a failure, a refusal or the 200 ms time-out. The tests run the event loop with passa so
 * that the time-out timer can fire.
 */
#include "data/dm_dados.h"
#include "printing/pagina_impressao.h"
#include "scripted_dialogs.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The print view's logic over a web host of its own; nothing is loaded, the test plays the browser.
class PaginaImpressaoTest : public ::testing::Test {
protected:
    void SetUp() override { usaServidorWeb(u"web.exemplo:8080"_s); }

    // Rewrites the ini and runs DataModuleCreate again, so a test can change hosts partway
    // through; the next FormShow builds its address from the new host.
    void usaServidorWeb(const QString &host)
    {
        QFile ini(QDir(dir.path()).filePath(u"servicos.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(u"[SERVIDOR]\nSERVIDOR=127.0.0.1\n[IMPLANTACAO]\nWEB_HOST=%1\n"_s.arg(host).toUtf8());
        // Closing flushes the file before DataModuleCreate reads it.
        ini.close();
        dm.DataModuleCreate(dir.path());
    }

    void mostra(const QString &id) { pagina.FormShow(id); }

    // Lets the event loop run for a while (the time-out is a timer).
    static void passa(std::chrono::milliseconds tempo)
    {
        // A local loop runs pending timers, the page's time-out among them, until the single-shot
        // timer quits it after tempo.
        QEventLoop loop;
        QTimer::singleShot(tempo, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    // Members are built in declaration order: dialogs before dm, and dm before pagina, because
    // each constructor takes the one declared before it.
    DMDados dm{dialogs};
    // The second argument is the load time-out; the unreachable message shows it as "0,2 s".
    PaginaImpressao pagina{dm, 200ms};
};

// The address FormShow("57") yields under SetUp's host: scheme, host and port from WEB_HOST, a
// fixed path, and the id as the query.
const QString endereco57 = u"http://web.exemplo:8080/zelmor/prestacao/imprimir.php?id=57"_s;

}  // namespace

TEST_F(PaginaImpressaoTest, OnlyThePrintablePageOfTheRequestShownIsAllowed)
{
    // Before any FormShow there is no request, so even the address that will be allowed later is
    // refused.
    EXPECT_FALSE(pagina.NavegacaoPermitida(QUrl(endereco57))) << "nothing before the first page";
    mostra(u"57"_s);
    ASSERT_EQ(pagina.estado().endereco, endereco57);

    const struct {
        const char *url;
        bool permitida;
    } casos[] = {
        {"http://web.exemplo:8080/zelmor/prestacao/imprimir.php?id=57", true},
        {"http://WEB.exemplo:8080/zelmor/prestacao/imprimir.php?id=57", true},  // host names ignore case
        {"http://web.exemplo:8080/zelmor/prestacao/imprimir.php?id=57#rateio", true},
        {"http://web.exemplo:8080/zelmor/prestacao/imprimir.php?id=57&copia=2", true},
        {"http://web.exemplo:8080/zelmor/prestacao/imprimir.php?copia=2&id=57", true},
        {"http://web.exemplo:8080/zelmor/prestacao/imprimir.php?id=%35%37", true},
        {"http://web.exemplo:8080/zelmor/prestacao/imprimir.php?id=58", false},  // another request
        {"http://web.exemplo:8080/zelmor/prestacao/imprimir.php?id=57&id=58", false},
        {"http://web.exemplo:8080/zelmor/prestacao/imprimir.php?id=057", false},
        {"http://web.exemplo:8080/zelmor/prestacao/imprimir.php?id=57x", false},
        {"http://web.exemplo:8080/zelmor/prestacao/imprimir.php?ID=57", false},
        {"http://web.exemplo:8080/zelmor/prestacao/imprimir.php", false},
        {"http://web.exemplo:8080/zelmor/prestacao/imprimir.php/x?id=57", false},
        {"http://web.exemplo:8080/zelmor/prestacao/Imprimir.php?id=57", false},
        {"http://web.exemplo:8080/zelmor/prestacao/outra.php?id=57", false},
        {"http://web.exemplo:8080/?id=57", false},
        {"http://web.exemplo:8081/zelmor/prestacao/imprimir.php?id=57", false},
        {"http://web.exemplo/zelmor/prestacao/imprimir.php?id=57", false},  // port 80
        {"https://web.exemplo:8080/zelmor/prestacao/imprimir.php?id=57", false},
        {"http://outro.exemplo:8080/zelmor/prestacao/imprimir.php?id=57", false},
        {"http://web.exemplo.outro.exemplo:8080/zelmor/prestacao/imprimir.php?id=57", false},
        {"http://operador@web.exemplo:8080/zelmor/prestacao/imprimir.php?id=57", false},
        {"about:blank", false},
        {"data:text/html,<p>outra</p>", false},
        {"file:///zelmor/prestacao/imprimir.php?id=57", false},
        {"javascript:location='http://outro.exemplo/'", false},
        {"", false},
    };
    // The table pins down the matching: only the host ignores case; a fragment or extra query
    // items pass, and so do percent-encoded digits; but a leading zero, a suffix, a repeated id, a
    // renamed key, or any change of path, port, scheme, host or user info is refused.
    for (const auto &c : casos)
        EXPECT_EQ(pagina.NavegacaoPermitida(QUrl(QString::fromUtf8(c.url))), c.permitida) << c.url;

    // Each page allows only its own request; a web host without a port is port 80.
    mostra(u"58"_s);
    // Showing 58 replaces the allowed request, so 57's page is refused from then on.
    EXPECT_FALSE(pagina.NavegacaoPermitida(QUrl(endereco57)));
    usaServidorWeb(u"web.exemplo"_s);
    mostra(u"57"_s);
    // With no port in WEB_HOST, an explicit :80 matches, while the earlier :8080 address no longer
    // does.
    EXPECT_TRUE(pagina.NavegacaoPermitida(QUrl(u"http://web.exemplo:80/zelmor/prestacao/imprimir.php?id=57"_s)));
    EXPECT_FALSE(pagina.NavegacaoPermitida(QUrl(endereco57)));
}

TEST_F(PaginaImpressaoTest, APageThatDoesNotLoadInTimeGivesTheUnreachableMessage)
{
    mostra(u"57"_s);
    EXPECT_TRUE(pagina.estado().carregando);
    // The end of an earlier request's page does not stop the wait for this one.
    pagina.CargaTerminou(QUrl(u"http://web.exemplo:8080/zelmor/prestacao/imprimir.php?id=56"_s));
    // 100 ms is still inside the 200 ms time-out; the next 400 ms carries the wait well past it.
    passa(100ms);
    EXPECT_TRUE(pagina.estado().falha.isEmpty()) << "not before the time-out";
    passa(400ms);
    EXPECT_EQ(pagina.estado().falha,
              u"Não foi possível abrir a página de impressão %1 (o servidor web não respondeu em 0,2 s). Verifique a "
              "conexão com o servidor web e tente novamente."_s.arg(endereco57));
    EXPECT_FALSE(pagina.estado().carregando);

    // Shown again, and this time it loads (through the page's own redirect to a copy of itself):
    // no message then or later.
    mostra(u"57"_s);
    EXPECT_TRUE(pagina.estado().falha.isEmpty());
    // A load that ends at an address NavegacaoPermitida accepts (here the copy with &copia=2) ends
    // the wait, unlike the earlier one for id=56.
    pagina.CargaTerminou(QUrl(endereco57 + u"&copia=2"_s));
    EXPECT_FALSE(pagina.estado().carregando);
    passa(400ms);
    EXPECT_TRUE(pagina.estado().falha.isEmpty()) << pagina.estado().falha.toStdString();

    // A failure to connect ends the wait with its own reason; the time-out adds nothing.
    mostra(u"57"_s);
    // The reason given with the failure appears in parentheses inside the message, and later
    // time-outs leave that message unchanged.
    pagina.PaginaFalhou(endereco57, u"net::ERR_CONNECTION_REFUSED"_s);
    const QString recusada = pagina.estado().falha;
    EXPECT_TRUE(recusada.contains(u"(net::ERR_CONNECTION_REFUSED)"_s)) << recusada.toStdString();
    passa(400ms);
    EXPECT_EQ(pagina.estado().falha, recusada);
}

TEST_F(PaginaImpressaoTest, ARefusalTakesThePagesPlaceWhileItLoadsAndStandsOverItOnceLoaded)
{
    const QUrl fora(u"http://outro.exemplo/pagina"_s);
    const QString navegacao =
        u"Navegação bloqueada: o endereço http://outro.exemplo/pagina não pertence à página de impressão."_s;
    const QString janela = u"Janela bloqueada: a página de impressão tentou abrir http://outro.exemplo/pagina em uma "
                           "nova janela."_s;
    const QString download = u"Download bloqueado: a página de impressão tentou baixar http://outro.exemplo/pagina."_s;
    enum class Onde { NoLugarDaPagina, SobreAPagina };
    const struct {
        const char *caso;
        bool carregada;  // the page had loaded before the refusal
        // A pointer to member lets one loop drive each of the three refusal handlers.
        void (PaginaImpressao::*recusa)(const QUrl &);
        QString nota;
        Onde onde;
    } casos[] = {
        {"navigation while loading", false, &PaginaImpressao::NavegacaoBloqueada, navegacao, Onde::NoLugarDaPagina},
        {"navigation once loaded", true, &PaginaImpressao::NavegacaoBloqueada, navegacao, Onde::SobreAPagina},
        {"new window while loading", false, &PaginaImpressao::JanelaBloqueada, janela, Onde::SobreAPagina},
        {"new window once loaded", true, &PaginaImpressao::JanelaBloqueada, janela, Onde::SobreAPagina},
        {"download while loading", false, &PaginaImpressao::DownloadBloqueado, download, Onde::NoLugarDaPagina},
        {"download once loaded", true, &PaginaImpressao::DownloadBloqueado, download, Onde::SobreAPagina},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        mostra(u"57"_s);
        if (c.carregada)
            pagina.CargaTerminou(QUrl(endereco57));
        (pagina.*c.recusa)(fora);
        const EstadoImpressao &e = pagina.estado();
        // falha takes the page's place and aviso stands over it. A navigation or download refusal
        // goes to falha only while loading; a new-window refusal always goes to aviso.
        EXPECT_EQ(e.falha, c.onde == Onde::NoLugarDaPagina ? c.nota : QString());
        EXPECT_EQ(e.aviso, c.onde == Onde::SobreAPagina ? c.nota : QString());
        if (c.onde == Onde::NoLugarDaPagina) {
            // The wait is over: no time-out message replaces the note later.
            EXPECT_FALSE(e.carregando);
            passa(400ms);
            EXPECT_EQ(pagina.estado().falha, c.nota);
        }
    }

    // The next page starts clean; an address of any length makes a short note.
    mostra(u"58"_s);
    EXPECT_TRUE(pagina.estado().falha.isEmpty());
    EXPECT_TRUE(pagina.estado().aviso.isEmpty());
    pagina.CargaTerminou(QUrl(u"http://web.exemplo:8080/zelmor/prestacao/imprimir.php?id=58"_s));
    // A 5000-character address: the notice stays under 250 characters, the address cut short with
    // an ellipsis before "não pertence".
    pagina.NavegacaoBloqueada(QUrl(u"http://outro.exemplo/"_s + QString(5000, u'x')));
    EXPECT_LT(pagina.estado().aviso.size(), 250) << pagina.estado().aviso.toStdString();
    EXPECT_TRUE(pagina.estado().aviso.contains(u"xxx… não pertence"_s));
}
