// A server that stalls never freezes the window: its event loop keeps turning, the "Aguarde…"
// window names the server after a moment (and never for a quick answer), "Cancelar" ends the
// wait at once with nothing half-written, and a time-out still ends in its usual message.
#include "authorization/autorizacao.h"
#include "data/dm_dados.h"
#include "estacao.h"
#include "fixture.h"
#include "loopback_peer.h"
#include "main/sessao_principal.h"
#include "mysql_proxy.h"
#include "platform/espera.h"
#include "scripted_dialogs.h"
#include "scripted_wait.h"
#include "test_database.h"
#include "ticker.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What the tables hold about the requests of the fixture.
struct Tabelas {
    QString nota201, baixa202;
    int movimentos = 0, logs = 0, erros = 0;
    bool operator==(const Tabelas &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Tabelas &t)
{
    return out << "{nota201 " << t.nota201.toStdString() << ", baixa202 " << t.baixa202.toStdString() << ", movimentos "
               << t.movimentos << ", logs " << t.logs << ", erros " << t.erros << "}";
}

// The text with the port in place of %1, when it has one.
QString comPorta(const QString &texto, const QString &porta)
{
    return texto.contains(u"%1"_s) ? texto.arg(porta) : texto;
}

// How a wait went, seen from the waiting thread.
struct Medida {
    qint64 total = 0;       // ms the action took
    qint64 maiorPausa = 0;  // the longest the event loop went without turning
};

class Aguarde : public ::testing::Test {
protected:
    void SetUp() override { carrega(); }
    void carrega()
    {
        db.exec(FixtureText(u"pedidos.sql"_s));
        db.exec(FixtureText(u"autorizacao.sql"_s));
    }

    Tabelas tabelas()
    {
        return {db.scalar(u"SELECT num_notafiscal FROM zelmor.ps_autoriza WHERE ID_autorizacao = 201"_s).toString(),
                db.scalar(u"SELECT baixa FROM zelmor.ps_autoriza WHERE ID_autorizacao = 202"_s).toString(),
                db.scalar(u"SELECT COUNT(*) FROM zelmor.adm_movimento"_s).toInt(),
                db.scalar(u"SELECT COUNT(*) FROM zelmor.ps_log"_s).toInt(),
                db.scalar(u"SELECT COUNT(*) FROM zelmor.ps_log_erro"_s).toInt()};
    }

    static Medida mede(ScriptedWait &espera, const std::function<void()> &acao)
    {
        espera.clear();
        Ticker ticker;
        acao();
        return {espera.elapsed(), ticker.longestGapMs()};
    }

    // The waiting window came up once, about when it should, with the text, and went down.
    static void confereJanela(const ScriptedWait &espera, const QString &texto, bool cancelada)
    {
        ASSERT_FALSE(espera.shown().isEmpty()) << "the wait showed no window";
        const ScriptedWait::Shown &s = espera.shown().first();
        EXPECT_EQ(s.text, texto);
        EXPECT_GE(s.at, Espera::atrasoJanelaMs - 10);
        EXPECT_LT(s.at, Espera::atrasoJanelaMs + 400);
        EXPECT_GE(s.until, s.at) << "the window went down";
        EXPECT_EQ(s.cancelled, cancelada);
    }

    TestDatabase db;
    const Tabelas intactas{QString(), u"N"_s, 0, 0, 0};
};

}  // namespace

// The database stops answering at a chosen statement (the proxy holds it): a read, a write inside
// Confirmar's transaction, the COMMIT before it reaches the server, the COMMIT's reply.
TEST_F(Aguarde, AStalledDatabaseNeverFreezesTheWindowAndCancelarLeavesNothingHalfWritten)
{
    enum class Acao { Ler, Confirmar };
    using Proxy = MySqlProxy::Action;
    struct Caso {
        const char *nome;
        Acao acao;
        const char *em;  // the statement the proxy holds
        Proxy proxy;
        int cancelaMs;       // "Cancelar" this long after the window comes up; -1: never
        QString falha;       // the one failure shown (%1: the server); empty: none
        QString informacao;  // the last information shown; empty: none
        Tabelas depois;
    };
    const Tabelas baixada{QString(), u"S"_s, 2, 3, 0};
    const Caso casos[] = {
        {"a read",
         Acao::Ler,
         "FROM oxa.oxa_pessoa",
         Proxy::HoldBefore,
         200,
         u"Operação cancelada: a consulta ao banco de dados em %1 foi interrompida. Nada foi alterado."_s,
         {},
         intactas},
        {"a write inside Confirmar's transaction",
         Acao::Confirmar,
         "INTO zelmor.adm_movimento",
         Proxy::HoldBefore,
         200,
         u"Operação cancelada: a transação no banco de dados em %1 foi desfeita. Nada dela foi gravado."_s,
         {},
         {QString(), u"N"_s, 0, 0, 1}},
        {"the COMMIT, held before the server",
         Acao::Confirmar,
         "COMMIT",
         Proxy::HoldBefore,
         200,
         u"A confirmação da gravação no banco de dados em %1 foi cancelada antes de o servidor responder.\n"
         "A alteração não foi gravada. Tente novamente."_s,
         {},
         {QString(), u"N"_s, 0, 0, 1}},
        {"the COMMIT's reply",
         Acao::Confirmar,
         "COMMIT",
         Proxy::HoldAfter,
         200,
         {},
         u"Autorização realizada com sucesso"_s,
         baixada},
        {"a read, till its time-out",
         Acao::Ler,
         "FROM oxa.oxa_pessoa",
         Proxy::HoldBefore,
         -1,
         u"A conexão com o banco de dados em %1 foi perdida."_s,
         {},
         intactas},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        carrega();
        std::optional<MySqlProxy> proxy(std::in_place, TestDatabase::host(), quint16(TestDatabase::port()));
        const QString servidor = u"%1:%2"_s.arg(TestDatabase::host()).arg(proxy->port());
        auto e = std::make_unique<Estacao>(proxy->port(), c.cancelaMs < 0 ? u"CONSULTA_TEMPO_LIMITE=1\n"_s
                                                                          : u"CONSULTA_TEMPO_LIMITE=10\n"_s);
        std::unique_ptr<Autorizacao> dialogo;
        if (c.acao == Acao::Confirmar)
            dialogo = e->abre(202);
        else
            ASSERT_TRUE(e->standOn(202));
        ASSERT_TRUE(!dialogo || dialogo->estado().carregado);
        e->dialogs.clear();

        proxy->arm(c.em, c.proxy);
        if (c.cancelaMs >= 0)
            e->espera.cancelNextAfter(c.cancelaMs);
        const Medida m = mede(e->espera, [&] {
            if (c.acao == Acao::Confirmar)
                dialogo->PngBitBtnConfirmarClick(u"R-1"_s, u"OFI"_s, u"111.000.4.5304"_s);
            else
                e->standOn(201);
        });
        ASSERT_TRUE(proxy->fired());

        EXPECT_LE(m.maiorPausa, 100) << "the window's event loop went on while the server was silent";
        ASSERT_NO_FATAL_FAILURE(
            confereJanela(e->espera, u"Aguardando o servidor de banco de dados %1…"_s.arg(servidor), c.cancelaMs >= 0));
        if (c.cancelaMs >= 0)
            EXPECT_LT(m.total, e->espera.shown().first().at + c.cancelaMs + 1500) << "Cancelar ended the wait at once";
        else
            EXPECT_LT(m.total, 3000) << "the read time-out ended it, once";

        const QStringList falhas = e->dialogs.texts(ScriptedDialogs::Kind::Plain);
        if (c.falha.isEmpty()) {
            EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(falhas.size(), 1) << e->dialogs.texts().join(u'\n').toStdString();
            EXPECT_TRUE(falhas.first().startsWith(c.falha.arg(servidor))) << falhas.first().toStdString();
        }
        const QStringList informacoes = e->dialogs.texts(ScriptedDialogs::Kind::Information);
        EXPECT_EQ(informacoes.value(0), c.informacao) << e->dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(tabelas(), c.depois);
        if (c.depois.erros == 1) {
            EXPECT_EQ(db.scalar(u"SELECT erro FROM zelmor.ps_log_erro"_s).toString(), falhas.value(0))
                << "the error row says what the operator was told";
        }

        // The proxy goes first: what it still holds is let go, so the abandoned session ends.
        proxy.reset();
        e.reset();
    }
}

// A quick answer shows no window at all.
TEST_F(Aguarde, AQuickAnswerShowsNoWindow)
{
    Estacao e;
    ASSERT_TRUE(e.standOn(202));
    const Medida m = mede(e.espera, [&] {
        e.standOn(201);
        auto dialogo = e.abre(202);
        dialogo->PngBitBtnConfirmarClick(u"R-1"_s, u"OFI"_s, u"111.000.4.5304"_s);
    });
    EXPECT_EQ(e.dialogs.texts(ScriptedDialogs::Kind::Plain), QStringList());
    EXPECT_TRUE(e.espera.shown().isEmpty()) << e.espera.texts().join(u'\n').toStdString();
    EXPECT_LE(m.maiorPausa, 100);
    EXPECT_EQ(tabelas().baixa202, u"S"_s);
}

namespace {

// A workstation that is not signed in yet, with settings of the test's own.
struct Posto {
    explicit Posto(const QString &extraIni, int databasePort = 0)
    {
        TestDatabase::writeServicosIni(dir.path(), extraIni, databasePort);
        dm.DataModuleCreate(dir.path());
    }
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    ScriptedWait espera;
    DMDados dm{dialogs, espera};
    SessaoPrincipal sessao{dm, dialogs};
};

}  // namespace

// The mail server stops answering after a recorded invoice number, or the log-in check's server
// at the password: "Cancelar" lets the operator go at once, and so does the network time-out.
TEST_F(Aguarde, AStalledMailOrLogInServerNeverFreezesTheWindow)
{
    using Protocolo = LoopbackPeer::Protocol;
    struct Caso {
        const char *nome;
        Protocolo protocolo;
        QByteArray trava;  // the command the peer never answers
        int cancelaMs;     // -1: never
        QString janela;    // %1: the peer's port
        QString mensagem;  // the one message shown (contains)
        Tabelas depois;
        QString erro;  // the error row (contains)
    };
    const Tabelas atualizada{u"NF-1"_s, u"N"_s, 0, 1, 1};
    const Caso casos[] = {
        {"SMTP, cancelled", Protocolo::Smtp, "EHLO", 200, u"Aguardando o servidor de e-mail 127.0.0.1:%1…"_s,
         u"Erro no envio do email de confirmação"_s, atualizada,
         u"O envio do e-mail foi cancelado antes de a mensagem ser enviada ao servidor 127.0.0.1:%1; ela não foi "
         "enviada."_s},
        {"SMTP, till its time-out", Protocolo::Smtp, "EHLO", -1, u"Aguardando o servidor de e-mail 127.0.0.1:%1…"_s,
         u"Erro no envio do email de confirmação"_s, atualizada,
         u"Não foi possível conectar ao servidor 127.0.0.1:%1"_s},
        {"POP3, cancelled",
         Protocolo::Pop3,
         "PASS",
         200,
         u"Verificando a senha no servidor 127.0.0.1…"_s,
         u"Operação cancelada: a verificação da senha no servidor 127.0.0.1 foi interrompida."_s,
         intactas,
         {}},
        {"POP3, till its time-out",
         Protocolo::Pop3,
         "PASS",
         -1,
         u"Verificando a senha no servidor 127.0.0.1…"_s,
         u"Não foi possível conectar ao servidor 127.0.0.1:%1"_s,
         intactas,
         {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        carrega();
        const LoopbackPeer peer(c.protocolo, c.trava);
        const QString porta = QString::number(peer.port());
        const QString limite = c.cancelaMs < 0 ? u"REDE_TEMPO_LIMITE=1\n"_s : u"REDE_TEMPO_LIMITE=10\n"_s;
        ScriptedDialogs *dialogs = nullptr;
        ScriptedWait *espera = nullptr;
        std::function<void()> acao;
        std::unique_ptr<Estacao> estacao;
        std::unique_ptr<Posto> posto;
        if (c.protocolo == Protocolo::Smtp) {
            estacao = std::make_unique<Estacao>(0, u"SMTP_PORTA="_s + porta + u'\n' + limite);
            dialogs = &estacao->dialogs;
            espera = &estacao->espera;
            acao = [&] { estacao->atualizar(201, u"NF-1"_s); };
        } else {
            posto = std::make_unique<Posto>(u"POP3_PORTA="_s + porta + u'\n' + limite);
            dialogs = &posto->dialogs;
            espera = &posto->espera;
            acao = [&] { posto->sessao.Conectar(u"ana.lima@unidade.localhost"_s, u"senha123"_s); };
        }
        dialogs->clear();
        if (c.cancelaMs >= 0)
            espera->cancelNextAfter(c.cancelaMs);
        const Medida m = mede(*espera, acao);

        EXPECT_LE(m.maiorPausa, 100);
        ASSERT_NO_FATAL_FAILURE(confereJanela(*espera, comPorta(c.janela, porta), c.cancelaMs >= 0));
        if (c.cancelaMs >= 0)
            EXPECT_LT(m.total, espera->shown().first().at + c.cancelaMs + 1500) << "Cancelar ended the wait at once";
        else
            EXPECT_LT(m.total, 4000) << "the network time-out ended it";
        ASSERT_EQ(dialogs->texts().size(), 1) << dialogs->texts().join(u'\n').toStdString();
        EXPECT_TRUE(dialogs->texts().first().contains(comPorta(c.mensagem, porta)))
            << dialogs->texts().first().toStdString();
        EXPECT_EQ(tabelas(), c.depois);
        if (!c.erro.isEmpty()) {
            const QString erro = db.scalar(u"SELECT erro FROM zelmor.ps_log_erro"_s).toString();
            EXPECT_TRUE(erro.contains(comPorta(c.erro, porta))) << erro.toStdString();
        }
        if (posto) {
            EXPECT_FALSE(posto->sessao.estado().conectado);
        }
    }
}

// The start-up's short-lived connections (the version check, the operators' list) wait the same
// way; a cancelled one lets the window go at once, though its session is still held, and the
// start-up goes on.
TEST_F(Aguarde, ACancelledShortLivedConnectionLetsGoAtOnce)
{
    const struct {
        const char *nome;
        const char *em;
        bool lista;  // the operators' addresses were read afterwards
    } casos[] = {
        {"the version check", "from `upgrade`", true},
        {"the operators' list", "FROM VW_OPERADORES", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        MySqlProxy proxy(TestDatabase::host(), quint16(TestDatabase::port()));
        Posto posto(u"CONSULTA_TEMPO_LIMITE=10\n"_s, proxy.port());
        proxy.arm(c.em, MySqlProxy::Action::HoldBefore);
        posto.espera.cancelNextAfter(200);
        const Medida m = mede(posto.espera, [&] { posto.sessao.FormShow(); });
        ASSERT_TRUE(proxy.fired());

        EXPECT_LE(m.maiorPausa, 100);
        ASSERT_NO_FATAL_FAILURE(confereJanela(
            posto.espera,
            u"Aguardando o servidor de banco de dados %1:%2…"_s.arg(TestDatabase::host()).arg(proxy.port()), true));
        EXPECT_LT(m.total, posto.espera.shown().first().at + 200 + 1500) << "nobody waited for the held session";
        EXPECT_EQ(posto.dialogs.texts(),
                  QStringList{u"Operação cancelada: a consulta ao banco de dados em %1:%2 foi interrompida. Nada foi "
                              "alterado."_s.arg(TestDatabase::host())
                                  .arg(proxy.port())});
        EXPECT_EQ(!posto.sessao.emails().itens.isEmpty(), c.lista) << "the start-up went on";
    }
}
