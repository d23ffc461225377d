// A request's money data under stale screens, odd values and dropped sessions: every change is
// guarded, all or nothing, logged and reported as it really went.
#include "authorization/autorizacao.h"
#include "corrida.h"
#include "database_test.h"
#include "estacao.h"
#include "main/sessao_principal.h"
#include "mysql_proxy.h"
#include "platform/db/script_runner.h"
#include "scripted_dialogs.h"
#include "test_database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class Integridade : public DatabaseTest {
protected:
    QStringList fixtures() const override { return {u"pedidos.sql"_s, u"autorizacao.sql"_s}; }
    // Each case of a table starts afresh.
    void carrega() { loadFixtures(); }

    QString pedido(int id, const char *coluna)
    {
        return db
            .scalar(u"SELECT %1 FROM zelmor.ps_autoriza WHERE ID_autorizacao = %2"_s.arg(QString::fromLatin1(coluna))
                        .arg(id))
            .toString();
    }
};

}  // namespace

// Workstation B acts from a screen that workstation A has made stale: B is refused, by the
// request's number, nothing of B's is written (not even an error row), and B's screens are read
// again.
TEST_F(Integridade, AStaleScreenIsRefusedAndWritesNothing)
{
    enum class Tela { Dialogo, Painel };
    struct Caso {
        const char *nome;
        int pedido;
        Tela tela;
        std::function<void(Estacao &)> a;                 // what A does meanwhile
        std::function<void(Estacao &, Autorizacao *)> b;  // B's action from its stale screen
        QString mensagem;                                 // B's message contains
        QString nota, baixa;                              // the request afterwards
        int movimentos, logs, mails;                      // rows and mails of A's alone
        bool dialogoFica;                                 // B's dialog stays open (the request is pending)
    };
    const auto confirmarB = [](Estacao &, Autorizacao *d) {
        d->PngBitBtnConfirmarClick(u"R-B"_s, d->estado().centro.texto, u"111.000.4.5304"_s);
    };
    const auto atualizarB = [](Estacao &, Autorizacao *d) { d->PngBitBtnAtualizarClick(u"NF-B"_s); };
    const auto cancelarB = [](Estacao &b, Autorizacao *) {
        b.dialogs.answerNext(true);
        b.sessao.PngBitBtnCancelarClick();
    };
    const Caso casos[] = {
        {"settled, then Confirmar", 202, Tela::Dialogo, [](Estacao &a) { a.confirmar(202, u"R-A"_s); }, confirmarB,
         u"A autorização 0202/2026 já foi baixada"_s, u"NF-202"_s, u"S"_s, 2, 3, 0, false},
        {"settled, then Cancelar Nota", 202, Tela::Painel, [](Estacao &a) { a.confirmar(202, u"R-A"_s); }, cancelarB,
         u"não pode ser cancelada"_s, u"NF-202"_s, u"S"_s, 2, 3, 0, false},
        {"invoiced and settled, then Atualizar", 201, Tela::Dialogo,
         [](Estacao &a) {
             a.atualizar(201, u"NF-A"_s);
             a.confirmar(201, u"R-A"_s);
         },
         atualizarB, u"A autorização 0201/2026 já foi baixada"_s, u"NF-A"_s, u"S"_s, 3, 5, 1, false},
        {"invoiced, then Atualizar", 201, Tela::Dialogo, [](Estacao &a) { a.atualizar(201, u"NF-A"_s); }, atualizarB,
         u"já foi registrada (talvez em outra estação de trabalho): Nº NF-A"_s, u"NF-A"_s, u"N"_s, 0, 1, 1, true},
        {"cancelled, then Cancelar Nota", 202, Tela::Painel, [](Estacao &a) { a.cancelar(202); }, cancelarB,
         u"A Nota Fiscal da autorização 0202/2026 foi cancelada"_s, QString(), u"N"_s, 0, 1, 0, true},
        {"cancelled, then Confirmar", 202, Tela::Dialogo, [](Estacao &a) { a.cancelar(202); }, confirmarB,
         u"A Nota Fiscal da autorização 0202/2026 foi cancelada"_s, QString(), u"N"_s, 0, 1, 0, true},
        {"replaced, then Cancelar Nota", 202, Tela::Painel,
         [](Estacao &a) {
             a.cancelar(202);
             a.atualizar(202, u"NF-999"_s);
         },
         cancelarB, u"agora é Nº NF-999"_s, u"NF-999"_s, u"N"_s, 0, 2, 1, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        carrega();
        Estacao a;
        Estacao b;
        ASSERT_TRUE(b.standOn(c.pedido));
        std::unique_ptr<Autorizacao> dialogo = c.tela == Tela::Dialogo ? b.abre(c.pedido) : nullptr;
        ASSERT_TRUE(!dialogo || dialogo->estado().carregado) << b.dialogs.texts().join(u'\n').toStdString();
        const int mails = MailCount();
        c.a(a);
        ASSERT_EQ(count(u"SELECT COUNT(*) FROM zelmor.ps_log_erro"_s), 0)
            << a.dialogs.texts().join(u'\n').toStdString();
        b.dialogs.clear();

        std::unique_ptr<QSignalSpy> fechou;
        if (dialogo)
            fechou = std::make_unique<QSignalSpy>(dialogo.get(), &Autorizacao::fechar);
        c.b(b, dialogo.get());

        const QStringList erros = b.dialogs.texts(ScriptedDialogs::Kind::Plain);
        ASSERT_EQ(erros.size(), 1) << b.dialogs.texts().join(u'\n').toStdString();
        EXPECT_TRUE(erros.first().contains(c.mensagem)) << erros.first().toStdString();
        EXPECT_TRUE(b.dialogs.texts(ScriptedDialogs::Kind::Information).isEmpty())
            << b.dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(pedido(c.pedido, "num_notafiscal"), c.nota);
        EXPECT_EQ(pedido(c.pedido, "baixa"), c.baixa);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.adm_movimento"_s), c.movimentos);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.ps_log"_s), c.logs);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.ps_log_erro"_s), 0) << "a stale screen is no failure";
        EXPECT_EQ(MailCount() - mails, c.mails) << "no second mail";

        // B's screens now show the request as it is.
        EXPECT_EQ(b.lista(c.pedido), c.baixa == u"N") << "B's list was read again";
        EXPECT_EQ(b.sessao.idRegistro() == QString::number(c.pedido), c.baixa == u"N");
        if (c.baixa == u"N") {
            EXPECT_EQ(b.sessao.registro().notaFiscal, c.nota);
        }
        if (dialogo) {
            EXPECT_EQ(fechou->count(), c.dialogoFica ? 0 : 1);
            if (c.dialogoFica) {
                EXPECT_TRUE(dialogo->estado().carregado);
                EXPECT_EQ(dialogo->estado().notaFiscal, c.nota) << "the dialog shows the present phase";
                EXPECT_EQ(dialogo->estado().faturamento, c.nota.isEmpty());
            }
        }
    }
}

// Values that a database can hold but that cannot be posted: refused before anything is
// written, the message naming the centre or the request and the value.
TEST_F(Integridade, ConfirmarRefusesRatesAndValuesThatCannotBePosted)
{
    const struct {
        const char *dado;
        QString mensagem;
    } casos[] = {
        {"UPDATE zelmor.adm_centro_despesa_taxas SET taxa = -50 WHERE ID_Centro_Despesa = 3",
         u"A taxa de -50% do centro receptor DEP não é válida"_s},
        {"UPDATE zelmor.adm_centro_despesa_taxas SET taxa = NULL WHERE ID_Centro_Despesa = 3",
         u"O centro receptor DEP não tem taxa cadastrada"_s},
        {"UPDATE zelmor.adm_centro_despesa_taxas SET taxa = 9999.999 WHERE ID_Centro_Despesa = 3",
         u"A taxa de 9999.999% do centro receptor DEP não é válida"_s},
        {"UPDATE zelmor.ps_autoriza SET valor_total = NULL WHERE ID_autorizacao = 202",
         u"A autorização 0202/2026 não tem valor total"_s},
        {"UPDATE zelmor.ps_autoriza SET valor_centro = NULL WHERE ID_autorizacao = 202",
         u"A autorização 0202/2026 não tem valor do centro"_s},
        {"UPDATE zelmor.ps_autoriza SET valor_total = -5 WHERE ID_autorizacao = 202",
         u"O valor total da autorização 0202/2026 não é válido (-5.00)"_s},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.dado);
        carrega();
        Estacao e;
        auto dialogo = e.abre(202);
        db.exec(QString::fromLatin1(c.dado));
        ASSERT_TRUE(e.sessao.RecarregaLista(u"202"_s));
        e.dialogs.clear();
        dialogo->PngBitBtnConfirmarClick(u"R-1"_s, u"OFI"_s, u"111.000.4.5304"_s);
        ASSERT_EQ(e.dialogs.texts().size(), 1) << e.dialogs.texts().join(u'\n').toStdString();
        EXPECT_TRUE(e.dialogs.texts().first().startsWith(c.mensagem)) << e.dialogs.texts().first().toStdString();
        EXPECT_EQ(pedido(202, "baixa"), u"N"_s);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.adm_movimento"_s), 0);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.ps_log"_s), 0);
    }
}

// A change and its audit row are one: an operator address wider than the log's column is cut to
// fit, and an audit row the server refuses takes the change back with it, shown as one failure.
TEST_F(Integridade, AChangeStandsOrFallsWithItsAuditRow)
{
    {
        Estacao e;
        e.dm.setLogin(QString(200, u'a'));
        e.atualizar(201, u"NF-1"_s);
        EXPECT_EQ(e.dialogs.texts(), QStringList{u"Atualização realizada com sucesso."_s});
        const auto r = db.rows(u"SELECT usuario FROM zelmor.ps_log"_s);
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0][0].toString(), (QString(200, u'a') + u"@unidade.localhost"_s).left(150));
    }

    const struct {
        const char *nome;
        std::function<void(Estacao &)> acao;
        QString descricao;
    } casos[] = {
        {"Atualizar", [](Estacao &e) { e.atualizar(201, u"NF-1"_s); },
         u"[Atualizou Nota Fiscal - Prestacao Servico]"_s},
        {"Cancelar Nota", [](Estacao &e) { e.cancelar(202); }, u"[Cancelou Nota Fiscal - Prestacao Servico]"_s},
        {"Confirmar", [](Estacao &e) { e.confirmar(202, u"R-1"_s); }, u"[Atualizou Prestacao Servico]"_s},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        carrega();
        Estacao e;
        const int mails = MailCount();
        db.exec(u"REVOKE INSERT ON zelmor.ps_log FROM 'zelmor'@'%'"_s);
        c.acao(e);
        db.exec(u"GRANT INSERT ON zelmor.ps_log TO 'zelmor'@'%'"_s);

        const QStringList erros = e.dialogs.texts(ScriptedDialogs::Kind::Plain);
        ASSERT_EQ(erros.size(), 1) << e.dialogs.texts().join(u'\n').toStdString();
        EXPECT_TRUE(erros.first().startsWith(u"INSERT command denied"_s)) << erros.first().toStdString();
        EXPECT_TRUE(e.dialogs.texts(ScriptedDialogs::Kind::Information).isEmpty()) << "no success after a failure";
        EXPECT_EQ(pedido(201, "num_notafiscal"), QString()) << "rolled back";
        EXPECT_EQ(pedido(202, "num_notafiscal"), u"NF-202"_s) << "rolled back";
        EXPECT_EQ(pedido(202, "baixa"), u"N"_s) << "rolled back";
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.adm_movimento"_s), 0);
        EXPECT_EQ(MailCount(), mails) << "no mail for what was not recorded";
        const auto r = db.rows(u"SELECT descricao FROM zelmor.ps_log_erro"_s);
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0][0].toString(), c.descricao);
    }
}

// Overnight the server drops an idle session: the first reads of the morning run again on a new
// session without a word, and a change begins on a live one.
TEST_F(Integridade, TheFirstActionAfterAnIdleDropGoesThrough)
{
    Estacao e;
    const auto adormece = [&] {
        ScriptRunner(e.dm.ZConnectionMySQL()).run(u"SET SESSION wait_timeout = 1"_s);
        QThread::msleep(2100);
    };

    ASSERT_TRUE(e.standOn(202));
    adormece();
    ASSERT_TRUE(e.standOn(201)) << "a row move reads the panel";
    EXPECT_EQ(e.sessao.registro().responsavel, u"João Álvares"_s);
    EXPECT_TRUE(e.dialogs.shown().isEmpty()) << e.dialogs.texts().join(u'\n').toStdString();

    adormece();
    auto dialogo = e.abre(202);
    EXPECT_EQ(dialogo->estado().responsavel, u"João Álvares"_s);
    EXPECT_EQ(dialogo->estado().valores.size(), 3);
    EXPECT_TRUE(e.dialogs.shown().isEmpty()) << e.dialogs.texts().join(u'\n').toStdString();
    dialogo.reset();

    adormece();
    e.cancelar(202);
    EXPECT_EQ(e.dialogs.texts().last(), u"Nota Fiscal cancelada com sucesso."_s);
    EXPECT_EQ(pedido(202, "num_notafiscal"), QString());
}

// The session is dropped, or the server stops answering, at each write of each change: the
// tables hold all of the change or none of it, and the operator hears which. A COMMIT whose
// reply was lost is read back: the server kept it, so it is a success, with no error row.
TEST_F(Integridade, ADroppedSessionLeavesAllOrNothingAndSaysWhich)
{
    using Acao = MySqlProxy::Action;
    enum class Mudanca { Atualizar, Cancelar, Confirmar };
    struct Caso {
        Mudanca mudanca;
        const char *em;  // the statement the proxy acts on
        Acao acao;
        bool gravada;  // the change is in the tables afterwards
    };
    const Caso casos[] = {
        {Mudanca::Atualizar, "BEGIN WORK", Acao::DropBefore, true},  // beginning is run again
        {Mudanca::Atualizar, "SET num_notafiscal", Acao::DropBefore, false},
        {Mudanca::Atualizar, "SET num_notafiscal", Acao::DropAfter, false},
        {Mudanca::Atualizar, "INTO zelmor.ps_log (", Acao::DropAfter, false},
        {Mudanca::Atualizar, "COMMIT", Acao::DropBefore, false},
        {Mudanca::Atualizar, "COMMIT", Acao::DropAfter, true},
        {Mudanca::Atualizar, "SET num_notafiscal", Acao::HoldBefore, false},
        {Mudanca::Atualizar, "COMMIT", Acao::HoldAfter, true},
        {Mudanca::Cancelar, "SET num_notafiscal", Acao::DropAfter, false},
        {Mudanca::Cancelar, "INTO zelmor.ps_log (", Acao::DropAfter, false},
        {Mudanca::Cancelar, "COMMIT", Acao::DropBefore, false},
        {Mudanca::Cancelar, "COMMIT", Acao::DropAfter, true},
        {Mudanca::Confirmar, "SET baixa", Acao::DropAfter, false},
        {Mudanca::Confirmar, "INTO zelmor.adm_movimento", Acao::DropAfter, false},
        {Mudanca::Confirmar, "INTO zelmor.ps_log (", Acao::DropAfter, false},
        {Mudanca::Confirmar, "INTO zelmor.ps_log (", Acao::HoldAfter, false},
        {Mudanca::Confirmar, "COMMIT", Acao::DropBefore, false},
        {Mudanca::Confirmar, "COMMIT", Acao::DropAfter, true},
        {Mudanca::Confirmar, "COMMIT", Acao::HoldAfter, true},
    };
    const char *nomes[] = {"DropBefore", "DropAfter", "HoldBefore", "HoldAfter"};
    MySqlProxy proxy(TestDatabase::host(), quint16(TestDatabase::port()));
    for (const Caso &c : casos) {
        const int pedidoId = c.mudanca == Mudanca::Atualizar ? 201 : 202;
        SCOPED_TRACE(std::string(c.mudanca == Mudanca::Atualizar  ? "Atualizar"
                                 : c.mudanca == Mudanca::Cancelar ? "Cancelar Nota"
                                                                  : "Confirmar")
                     + " / " + nomes[int(c.acao)] + " " + c.em);
        carrega();
        Estacao e(proxy.port(), u"CONSULTA_TEMPO_LIMITE=2\n"_s);
        std::unique_ptr<Autorizacao> dialogo;
        if (c.mudanca == Mudanca::Cancelar)
            ASSERT_TRUE(e.standOn(pedidoId));
        else
            dialogo = e.abre(pedidoId);
        e.dialogs.clear();
        const int mails = MailCount();

        proxy.arm(c.em, c.acao);
        switch (c.mudanca) {
        case Mudanca::Atualizar:
            dialogo->PngBitBtnAtualizarClick(u"NF-1"_s);
            break;
        case Mudanca::Cancelar:
            e.dialogs.answerNext(true);
            e.sessao.PngBitBtnCancelarClick();
            break;
        case Mudanca::Confirmar:
            dialogo->PngBitBtnConfirmarClick(u"R-1"_s, u"OFI"_s, u"111.000.4.5304"_s);
            break;
        }
        ASSERT_TRUE(proxy.fired()) << proxy.statements().join('\n').toStdString();

        // What the tables hold: all of the change and its audit rows, or none of it.
        const QString nota = pedido(pedidoId, "num_notafiscal");
        const QString baixa = pedido(pedidoId, "baixa");
        const int logs = count(u"SELECT COUNT(*) FROM zelmor.ps_log"_s);
        const int movimentos = count(u"SELECT COUNT(*) FROM zelmor.adm_movimento"_s);
        const int erros = count(u"SELECT COUNT(*) FROM zelmor.ps_log_erro"_s);
        switch (c.mudanca) {
        case Mudanca::Atualizar:
            EXPECT_EQ(nota, c.gravada ? u"NF-1"_s : QString());
            EXPECT_EQ(logs, c.gravada ? 1 : 0);
            EXPECT_EQ(MailCount() - mails, c.gravada ? 1 : 0) << "the mail goes only for a recorded number";
            break;
        case Mudanca::Cancelar:
            EXPECT_EQ(nota, c.gravada ? QString() : u"NF-202"_s);
            EXPECT_EQ(logs, c.gravada ? 1 : 0);
            break;
        case Mudanca::Confirmar:
            EXPECT_EQ(baixa, c.gravada ? u"S"_s : u"N"_s);
            EXPECT_EQ(movimentos, c.gravada ? 2 : 0);
            EXPECT_EQ(logs, c.gravada ? 3 : 0);
            break;
        }
        // And what the operator heard: the success, or one failure with its error row.
        const QStringList falhas = e.dialogs.texts(ScriptedDialogs::Kind::Plain);
        if (c.gravada) {
            EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
            EXPECT_EQ(erros, 0) << "no error row against a change that was recorded";
            EXPECT_FALSE(e.dialogs.texts(ScriptedDialogs::Kind::Information).isEmpty());
        } else {
            ASSERT_EQ(falhas.size(), 1) << e.dialogs.texts().join(u'\n').toStdString();
            EXPECT_TRUE(falhas.first().contains(u"foi perdida"_s)) << falhas.first().toStdString();
            EXPECT_TRUE(e.dialogs.texts(ScriptedDialogs::Kind::Information).isEmpty())
                << e.dialogs.texts().join(u'\n').toStdString();
            EXPECT_EQ(erros, 1) << "the failure is logged";
            // The screens were read again on a new session: the request is there, as it is.
            EXPECT_EQ(e.sessao.idRegistro(), QString::number(pedidoId));
            if (dialogo) {
                EXPECT_TRUE(dialogo->estado().carregado);
            }
        }
    }
}

// A read on a session that is gone runs again on a new one without a word; a server that stops
// answering is reported once, after one read time-out, not two.
TEST_F(Integridade, AReadRunsAgainOnlyOnASessionAlreadyGone)
{
    MySqlProxy proxy(TestDatabase::host(), quint16(TestDatabase::port()));
    Estacao e(proxy.port(), u"CONSULTA_TEMPO_LIMITE=2\n"_s);
    ASSERT_TRUE(e.standOn(202));

    proxy.arm("FROM oxa.oxa_pessoa", MySqlProxy::Action::DropBefore);
    ASSERT_TRUE(e.standOn(201));
    EXPECT_TRUE(proxy.fired());
    EXPECT_EQ(e.sessao.registro().responsavel, u"João Álvares"_s);
    EXPECT_TRUE(e.dialogs.shown().isEmpty()) << e.dialogs.texts().join(u'\n').toStdString();

    proxy.arm("FROM oxa.oxa_pessoa", MySqlProxy::Action::HoldBefore);
    QElapsedTimer relogio;
    relogio.start();
    ASSERT_FALSE(e.standOn(202)) << "the panel is emptied";
    EXPECT_LT(relogio.elapsed(), 3500) << "not run again after a time-out";
    ASSERT_EQ(e.dialogs.texts().size(), 1);
    EXPECT_TRUE(e.dialogs.texts().first().contains(u"foi perdida"_s));
    EXPECT_EQ(e.sessao.idRegistro(), QString());
}

// The list cannot be read again after a successful Confirmar: the panel never goes on showing
// the settled request with "Cancelar Nota" enabled.
TEST_F(Integridade, AFailedReloadAfterConfirmarLeavesNoSettledRequestOnThePanel)
{
    MySqlProxy proxy(TestDatabase::host(), quint16(TestDatabase::port()));
    Estacao e(proxy.port(), u"CONSULTA_TEMPO_LIMITE=2\n"_s);
    auto dialogo = e.abre(202);
    e.dialogs.clear();
    proxy.arm("FROM zelmor.VW_AUTORIZACAO WHERE", MySqlProxy::Action::HoldBefore);
    dialogo->PngBitBtnConfirmarClick(u"R-1"_s, u"OFI"_s, u"111.000.4.5304"_s);
    ASSERT_TRUE(proxy.fired());

    EXPECT_EQ(pedido(202, "baixa"), u"S"_s);
    ASSERT_EQ(e.dialogs.texts().size(), 2) << e.dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(e.dialogs.texts().first(), u"Autorização realizada com sucesso"_s);
    EXPECT_TRUE(e.dialogs.texts().last().contains(u"foi perdida"_s));
    EXPECT_NE(e.sessao.idRegistro(), u"202"_s);
    EXPECT_NE(e.sessao.registro().notaFiscal, u"NF-202"_s);
    EXPECT_FALSE(e.lista(202));
}

// Two workstations at the same moment on one server: B's change holds the request's row until
// its COMMIT (held back a while); A's statement waits for it, then finds the request changed and
// is refused. Exactly one change, the other told so, nothing else written.
TEST_F(Integridade, TwoWorkstationsAtTheSameMomentMakeExactlyOneChange)
{
    using Age = std::function<void(Estacao &, Autorizacao *)>;
    const auto atualiza = [](const QString &nota) -> Age {
        return [nota](Estacao &, Autorizacao *d) { d->PngBitBtnAtualizarClick(nota); };
    };
    const auto confirma = [](const QString &recibo) -> Age {
        return
            [recibo](Estacao &, Autorizacao *d) { d->PngBitBtnConfirmarClick(recibo, u"OFI"_s, u"111.000.4.5304"_s); };
    };
    const Age cancela = [](Estacao &e, Autorizacao *) {
        e.dialogs.answerNext(true);
        e.sessao.PngBitBtnCancelarClick();
    };
    struct Caso {
        const char *nome;
        int pedido;
        bool dialogo;  // the change is made in the authorisation dialog
        Age ageA, ageB;
        QString recusaA;              // A's last message contains
        QString nota, baixa;          // the request afterwards: B's change
        int movimentos, logs, mails;  // B's alone
    };
    const Caso casos[] = {
        {"settle", 202, true, confirma(u"R-A"_s), confirma(u"R-B"_s), u"A autorização 0202/2026 já foi baixada"_s,
         u"NF-202"_s, u"S"_s, 2, 3, 0},
        {"invoice", 201, true, atualiza(u"NF-A"_s), atualiza(u"NF-B"_s),
         u"já foi registrada (talvez em outra estação de trabalho): Nº NF-B"_s, u"NF-B"_s, u"N"_s, 0, 1, 1},
        {"cancel", 202, false, cancela, cancela, u"A Nota Fiscal da autorização 0202/2026 foi cancelada"_s, QString(),
         u"N"_s, 0, 1, 0},
    };
    MySqlProxy proxy(TestDatabase::host(), quint16(TestDatabase::port()));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        carrega();
        Estacao b(proxy.port());
        ASSERT_TRUE(b.standOn(c.pedido));
        std::unique_ptr<Autorizacao> dialogoB = c.dialogo ? b.abre(c.pedido) : nullptr;
        std::unique_ptr<Autorizacao> dialogoA;
        const int mails = MailCount();
        const QStringList textosA = Corrida(
            proxy, TestDatabase::port(),
            [&](Estacao &a) { dialogoA = c.dialogo ? a.abre(c.pedido) : (a.standOn(c.pedido), nullptr); },
            [&](Estacao &a) {
                c.ageA(a, dialogoA.get());
                dialogoA.reset();  // A's objects belong to A's thread
            },
            [&] { c.ageB(b, dialogoB.get()); });

        EXPECT_TRUE(b.dialogs.texts(ScriptedDialogs::Kind::Plain).isEmpty())
            << b.dialogs.texts().join(u'\n').toStdString();
        ASSERT_FALSE(textosA.isEmpty());
        EXPECT_TRUE(textosA.last().contains(c.recusaA)) << textosA.join(u'\n').toStdString();
        EXPECT_EQ(pedido(c.pedido, "num_notafiscal"), c.nota);
        EXPECT_EQ(pedido(c.pedido, "baixa"), c.baixa);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.adm_movimento"_s), c.movimentos);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.ps_log"_s), c.logs);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.ps_log_erro"_s), 0);
        EXPECT_EQ(MailCount() - mails, c.mails);
    }
}
