/*
 * Tests how SessaoPrincipal signs in, browses the pending authorisation list and signs out,
 * against a test database and scripted dialogs that record each message and answer each
 * confirmation. The Sessao fixture builds one session per test. Its subclasses change the service
 * ports or route the database through a proxy, so each sign-in check can be steered to succeed or
 * fail. A typical test calls Conectar, moves the authorisation query, then checks estado(),
 * registro() and the recorded dialogs. Tests that break the schema with REVOKE or RENAME undo it
 * right after the call under test, so later steps and cases see an intact database.
 */
#include "database_test.h"
#include "loopback_peer.h"
#include "main/sessao_principal.h"
#include "mysql_proxy.h"
#include "scripted_dialogs.h"
#include "scripted_wait.h"
#include "test_database.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = ScriptedDialogs::Kind;

namespace {

// Operator addresses used throughout. The failure cases below show that a unidade address is
// refused by POP3 and an oxa address by FTP; senha is the password both servers accept.
const QString ana = u"ana.lima@unidade.localhost"_s;
const QString beatriz = u"beatriz.rocha@oxa.localhost"_s;
const QString senha = u"senha123"_s;

// A signed-out session over the small unit of tests/fixtures/pedidos.sql.
class Sessao : public DataModuleTest {
protected:
    // Reads the ids by row index, then moves back to the row that was current on entry, so calling
    // it leaves the session on the request the test is checking.
    QList<qint64> listedIds()
    {
        QList<qint64> ids;
        ReadOnlyQuery &lista = dm.ZMySQLQueryAutoriza();
        const int current = lista.currentRow();
        for (int row = 0; row < lista.rowCount(); ++row)
            ids << lista.value(row, lista.columnIndex(u"ID_autorizacao"_s)).toLongLong();
        lista.moveTo(current);
        return ids;
    }

    // Built from the base fixture's members, which already exist here because base-class
    // subobjects are constructed before derived members.
    SessaoPrincipal sessao{dm, dialogs};
};

}  // namespace

TEST_F(Sessao, WindowStartShowsVersionHostAndTheServiceOperators)
{
    EXPECT_EQ(sessao.Caption(), u"Autorização de Prestação de Serviços /2.22/"_s + TestDatabase::host());
    const ListaCombo emails = sessao.ListaEmails();
    // Cutting the three names down to the first two checks both that joao.alvares is left out and
    // that ana sorts before beatriz.
    EXPECT_EQ(emails.itens, (QStringList{ana, beatriz, u"joao.alvares@unidade.localhost"_s}).mid(0, 2))
        << "only operators with Servico S, sorted";
    // The combo's preselected text must be one of its own items, so the window never opens on an
    // address that is not in the list.
    EXPECT_TRUE(emails.itens.contains(emails.texto));
    // Day, month and four-digit year, each zero-padded and joined by slashes.
    EXPECT_EQ(SessaoPrincipal::DataDeHoje(), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
}

TEST_F(Sessao, SignInListsThePendingRequestsNewestFirstAndShowsTheFirst)
{
    sessao.Conectar(ana, senha);
    // Joining the recorded texts into the failure message shows what appeared if a sign-in that
    // should be silent was not.
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();

    const EstadoJanela &e = sessao.estado();
    EXPECT_TRUE(e.conectado);
    EXPECT_TRUE(e.comPedidos);
    EXPECT_TRUE(e.impressao);
    EXPECT_EQ(e.usuario, u"Usuário: "_s + ana);
    // Login keeps only the part of the address before the at sign, and DomFornecido keeps the part
    // after it.
    EXPECT_EQ(dm.Login(), u"ana.lima"_s);
    EXPECT_EQ(sessao.DomFornecido(), u"unidade.localhost"_s);
    EXPECT_EQ(sessao.Operador(), ana);
    EXPECT_EQ(sessao.NumIvr(), u"1001"_s);
    // Newest first: 102 comes before 101, and the list ends with 103.
    EXPECT_EQ(listedIds(), (QList<qint64>{102, 101, 103}));

    // Request 102: unknown person, null total, an invoice number.
    const RegistroPainel &r = sessao.registro();
    // Sign-in selects the first row, so the panel already holds request 102 without any move.
    EXPECT_EQ(sessao.idRegistro(), u"102"_s);
    EXPECT_EQ(r.numero, u"0102/2026"_s);
    EXPECT_EQ(r.responsavel, QString());
    EXPECT_EQ(r.contratante, u"Construtora Ipê S.A."_s);
    EXPECT_EQ(r.contato, u"Pedro Ramos"_s);
    EXPECT_EQ(r.tipoContato, u"E-mail"_s);
    EXPECT_EQ(r.descricaoContato, u"pedro@ipe.com.br"_s);
    EXPECT_EQ(r.unidade, u"Oficina Mecânica"_s);
    EXPECT_EQ(r.centroDespesa, u"LAB"_s);
    // A null total is shown as a formatted zero, not as an empty field.
    EXPECT_EQ(r.valor, dm.formatos().dinheiro(0.0));
    EXPECT_EQ(r.prazo, u"À vista"_s);
    EXPECT_EQ(r.notaFiscal, u"NF-778"_s);
    // Cancelling the invoice is allowed only when the request has a non-empty invoice number, as
    // 102 does here.
    EXPECT_TRUE(r.podeCancelarNota);
}

TEST_F(Sessao, ThePanelAndTheSessionRequestFollowEveryMoveOfTheList)
{
    sessao.Conectar(ana, senha);
    // The spy is created after sign-in, so it counts only the moves made below.
    QSignalSpy refreshed(&sessao, &SessaoPrincipal::registroMudou);

    dm.ZMySQLQueryAutoriza().next();  // 101: a total, no invoice number
    // Exactly one registroMudou signal for one row move.
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(sessao.idRegistro(), u"101"_s);
    EXPECT_EQ(sessao.registro().numero, u"0101/2026"_s);
    EXPECT_EQ(sessao.registro().responsavel, u"João Álvares"_s);
    EXPECT_EQ(sessao.registro().tipoContato, u"Telefone"_s);
    EXPECT_EQ(sessao.registro().valor, dm.formatos().dinheiro(1234.5));
    // Either grouping separator is accepted, so the check does not depend on how the formatter
    // groups thousands.
    EXPECT_TRUE(sessao.registro().valor.contains(u"1.234.50"_s) || sessao.registro().valor.contains(u"1,234.50"_s));
    EXPECT_FALSE(sessao.registro().podeCancelarNota);

    dm.ZMySQLQueryAutoriza().last();  // 103: an empty invoice number
    EXPECT_EQ(sessao.idRegistro(), u"103"_s);
    // Apostrophes and double quotes in a name come through unchanged.
    EXPECT_EQ(sessao.registro().responsavel, u"Maria D'Ávila \"Mariinha\""_s);
    // An empty invoice number is treated like a missing one: nothing to show and nothing to
    // cancel.
    EXPECT_EQ(sessao.registro().notaFiscal, QString());
    EXPECT_FALSE(sessao.registro().podeCancelarNota);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(Sessao, SignInFailuresLeaveTheWindowSignedOutWithTheReason)
{
    struct Case {
        QString email;
        QString password;
        QString login;
        QString domain;
    };
    const Case cases[] = {
        {ana, u"errada"_s, u"ana.lima"_s, u"unidade.localhost"_s},       // POP3 refusal
        {beatriz, u"errada"_s, u"beatriz.rocha"_s, u"oxa.localhost"_s},  // FTP refusal
    };
    for (const Case &c : cases) {
        // The recorded dialogs are cleared on each pass, so the count of one below covers only
        // this attempt.
        dialogs.clear();
        QSignalSpy focus(&sessao, &SessaoPrincipal::focoEmail);
        sessao.Conectar(c.email, c.password);
        EXPECT_FALSE(sessao.estado().conectado) << c.email.toStdString();
        EXPECT_FALSE(dm.ZConnectionMySQL().isOpen());
        // Login and domain are set even when the server refuses, because they come from the typed
        // address before any server is contacted.
        EXPECT_EQ(dm.Login(), c.login);
        EXPECT_EQ(sessao.DomFornecido(), c.domain);
        ASSERT_EQ(dialogs.shown().size(), 1) << c.email.toStdString();
        EXPECT_EQ(dialogs.shown().first().kind, Kind::Plain);
        EXPECT_TRUE(dialogs.shown().first().text.startsWith(u"O servidor recusou o usuário ou a senha.\n"_s))
            << dialogs.shown().first().text.toStdString();
        // The refusal message must never echo the password that was typed.
        EXPECT_FALSE(dialogs.shown().first().text.contains(c.password));
        // A failed sign-in returns focus to the address field exactly once.
        EXPECT_EQ(focus.count(), 1);
    }
    // Neither refusal may leave a row in the error log table.
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM zelmor.ps_log_erro"_s).toInt(), 0) << "sign-in writes no log";
}

namespace {

// A deployment whose POP3 port answers nothing: shows which server a domain is checked against.
class SessaoSemPop3 : public Sessao {
    // Nothing answers on port 1, so a sign-in here can succeed only if the address was checked by
    // FTP.
    QString extraIni() const override { return u"POP3_PORTA=1\n"_s; }
};

}  // namespace

TEST_F(SessaoSemPop3, AnOxaDomainIsCheckedByFtpHoweverItIsTyped)
{
    // The probe follows the list's spelling: in capitals too the address goes to FTP, which
    // passes, and not to the POP3 server, which cannot be reached here.
    sessao.Conectar(beatriz, senha);
    EXPECT_TRUE(sessao.estado().conectado) << dialogs.texts().join(u'\n').toStdString();
    // Signs out first, so the second attempt starts from a signed-out window.
    sessao.Desconectar();

    dialogs.clear();
    sessao.Conectar(u"beatriz.rocha@OXA.LOCALHOST"_s, senha);
    EXPECT_TRUE(sessao.estado().conectado) << dialogs.texts().join(u'\n').toStdString();
    // The operator is recorded in the list's lowercase spelling, not in the capitals that were
    // typed.
    EXPECT_EQ(sessao.Operador(), beatriz);
}

namespace {

// Mail and file servers that take any user and any password, as an outsider's would.
class SessaoPeersCredulos : public Sessao {
protected:
    // Points both protocols at loopback peers that accept anything, so any refusal here can only
    // come from the session's own checks.
    QString extraIni() const override { return u"POP3_PORTA=%1\nFTP_PORTA=%2\n"_s.arg(pop3.port()).arg(ftp.port()); }
    LoopbackPeer pop3{LoopbackPeer::Protocol::Pop3};
    LoopbackPeer ftp{LoopbackPeer::Protocol::Ftp};
};

}  // namespace

TEST_F(SessaoPeersCredulos, OnlyAnOperatorOfTheListSignsInAndUnderTheListsSpelling)
{
    const struct {
        QString email, senha;
        QString operador;  // signed in as; empty: refused
        QString mensagem;  // the one message starts with; empty: none
    } casos[] = {
        {u"intruso@unidade.localhost"_s, senha, {}, u"O endereço \"intruso@unidade.localhost\" não é de um operador"_s},
        {u"intruso@oxa.localhost"_s, senha, {}, u"O endereço \"intruso@oxa.localhost\" não é de um operador"_s},
        {u"ana.lima@atacante.oxa.localhost"_s, senha, {}, u"O endereço"_s},
        {u"helena.costa@unidade.localhost"_s, senha, {}, u"O endereço"_s},  // an operator of no service
        {u"ana.lima"_s, senha, {}, u"O endereço \"ana.lima\" não é de um operador"_s},
        {ana, QString(), {}, u"Informe a senha."_s},
        {u"  ANA.LIMA@Unidade.Localhost "_s, senha, ana, {}},
        {u"Beatriz.Rocha@OXA.localhost"_s, senha, beatriz, {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.email.toStdString());
        // Counts peer connections before the attempt: a refusal must open none, and a success must
        // open exactly one.
        const int antes = pop3.connections() + ftp.connections();
        dialogs.clear();
        sessao.Conectar(c.email, c.senha);
        EXPECT_EQ(sessao.estado().conectado, !c.operador.isEmpty());
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        } else {
            ASSERT_EQ(dialogs.texts().size(), 1);
            EXPECT_TRUE(dialogs.texts().first().startsWith(c.mensagem)) << dialogs.texts().first().toStdString();
        }
        if (c.operador.isEmpty()) {
            EXPECT_EQ(pop3.connections() + ftp.connections(), antes) << "nothing sent anywhere";
            EXPECT_FALSE(dm.ZConnectionMySQL().isOpen());
        } else {
            EXPECT_EQ(pop3.connections() + ftp.connections(), antes + 1);
            EXPECT_EQ(sessao.Operador(), c.operador) << "the audit identity is the list's spelling";
            EXPECT_EQ(sessao.estado().usuario, u"Usuário: "_s + c.operador);
            // Signs out so that the next case starts signed out.
            sessao.Desconectar();
        }
    }
}

TEST_F(Sessao, MaintenanceModeEndsTheProgramWithoutLoadingTheList)
{
    // Turning on the maintenance flag makes sign-in stop with an information message and close the
    // program.
    db.exec(u"UPDATE zelmor.sys_configura SET manutencao_prestacao = 'S'"_s);
    QSignalSpy closing(&sessao, &SessaoPrincipal::fechar);
    sessao.Conectar(ana, senha);
    EXPECT_EQ(dialogs.texts(Kind::Information),
              QStringList{u"O sistema está em manutenção. Aguarde alguns minutos e tente novamente."_s});
    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(dm.ZConnectionMySQL().isOpen());
    // The pending list is never opened, and the database connection is closed again.
    EXPECT_FALSE(dm.ZMySQLQueryAutoriza().isOpen());
}

TEST_F(Sessao, NothingPendingSaysSoAndKeepsTheDataPanelHidden)
{
    // Every request is marked as done and every invoice number is cleared, so the list is empty
    // and nothing can be printed.
    db.exec(u"UPDATE zelmor.ps_autoriza SET baixa = 'S'; UPDATE zelmor.ps_autoriza SET num_notafiscal = NULL"_s);
    sessao.Conectar(ana, senha);
    EXPECT_EQ(dialogs.texts(Kind::Information),
              QStringList{u"Não há pedidos de Autorização de Prestação de Serviços"_s});
    const EstadoJanela &e = sessao.estado();
    EXPECT_TRUE(e.conectado);
    EXPECT_FALSE(e.comPedidos);
    EXPECT_FALSE(e.impressao) << "no request has an invoice number to print";
    EXPECT_EQ(e.usuario, u"Usuário: "_s + ana);
    // With no request, the panel falls back to an empty id, a formatted zero total and no cancel
    // option.
    EXPECT_EQ(sessao.idRegistro(), QString());
    EXPECT_FALSE(sessao.registro().podeCancelarNota);
    EXPECT_EQ(sessao.registro().valor, dm.formatos().dinheiro(0.0));
}

TEST_F(Sessao, SignOutAndExit)
{
    sessao.Conectar(ana, senha);
    sessao.Desconectar();
    // Signing out closes both the connection and the list, and clears the user label.
    EXPECT_FALSE(dm.ZConnectionMySQL().isOpen());
    EXPECT_FALSE(dm.ZMySQLQueryAutoriza().isOpen());
    EXPECT_FALSE(sessao.estado().conectado);
    EXPECT_FALSE(sessao.estado().comPedidos);
    EXPECT_EQ(sessao.estado().usuario, QString());

    sessao.Conectar(ana, senha);
    QSignalSpy closing(&sessao, &SessaoPrincipal::fechar);
    // Queues a "No" answer for the confirmation that Sair asks.
    dialogs.answerNext(false);
    sessao.Sair();
    EXPECT_EQ(closing.count(), 0);
    EXPECT_TRUE(sessao.estado().conectado) << "No leaves everything as it was";

    dialogs.answerNext(true);
    sessao.Sair();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(dm.ZConnectionMySQL().isOpen());
    // Both calls to Sair showed the same confirmation, whichever answer was given.
    EXPECT_EQ(dialogs.texts(Kind::Confirm),
              (QStringList{u"Deseja fechar o aplicativo ?"_s, u"Deseja fechar o aplicativo ?"_s}));

    dialogs.answerNext(true);
    // The queued "Yes" answers this call too, and fechar is emitted a second time even though the
    // connection is already closed.
    sessao.Sair();  // signed out already: ends without error
    EXPECT_EQ(closing.count(), 2);
}

TEST_F(Sessao, ARefusedLookUpIsShownOnceAndLeavesNoHalfFilledPanel)
{
    sessao.Conectar(ana, senha);
    // Access to the person table is removed only around the move to 101, and it is given back at
    // once so that the next move can read it.
    db.exec(u"REVOKE SELECT ON oxa.oxa_pessoa FROM 'zelmor'@'%'"_s);
    dm.ZMySQLQueryAutoriza().next();  // 101
    db.exec(u"GRANT SELECT ON oxa.oxa_pessoa TO 'zelmor'@'%'"_s);

    // Exactly one dialog appears, carrying the server's own message.
    ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.texts().first().startsWith(u"SELECT command denied"_s))
        << dialogs.texts().first().toStdString();
    // The whole panel is cleared rather than shown half filled.
    EXPECT_EQ(sessao.idRegistro(), QString()) << "no request beside a name that could not be read";
    EXPECT_EQ(sessao.registro().numero, QString());
    EXPECT_FALSE(sessao.registro().podeCancelarNota);

    // The next move reads everything again.
    dialogs.clear();
    // Moving from 101 reaches 103.
    dm.ZMySQLQueryAutoriza().next();  // 103
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(sessao.idRegistro(), u"103"_s);
    EXPECT_EQ(sessao.registro().contratante, u"Acme Engenharia Ltda."_s);
}

TEST_F(Sessao, ARowMoveAfterTheSessionWasKilledReadsOnANewOne)
{
    // A session that is gone reads again on a new one, without a word (a server that stops
    // answering is reported once: see the integrity tests).
    sessao.Conectar(ana, senha);
    ASSERT_EQ(sessao.idRegistro(), u"102"_s);
    // Reads this session's server-side id, then kills it from the other connection, so that the
    // next read finds the session gone.
    ReadOnlyQuery id(dm.ZConnectionMySQL());
    id.open(u"SELECT CONNECTION_ID() AS id"_s);
    db.exec(u"KILL "_s + id.field(u"id"_s).asString());

    dm.ZMySQLQueryAutoriza().last();
    // The read is retried on a new session without any dialog.
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(sessao.idRegistro(), u"103"_s);
    EXPECT_EQ(sessao.registro().numero, u"0103/2026"_s);
    EXPECT_EQ(sessao.registro().contratante, u"Acme Engenharia Ltda."_s);
}

TEST_F(Sessao, ASignInThatFailsAtAnyStepEndsSignedOutWithOneMessage)
{
    // Each case breaks the configuration table before sign-in and repairs it right after, so later
    // cases and the final sign-in find it intact.
    const struct {
        const char16_t *breakIt;
        const char16_t *repairIt;
        const char16_t *message;  // how the one message starts
    } cases[] = {
        {u"REVOKE SELECT ON zelmor.sys_configura FROM 'zelmor'@'%'",
         u"GRANT SELECT ON zelmor.sys_configura TO 'zelmor'@'%'", u"SELECT command denied"},
        {u"RENAME TABLE zelmor.sys_configura TO zelmor.sys_configura_x",
         u"RENAME TABLE zelmor.sys_configura_x TO zelmor.sys_configura", u"Table 'zelmor.sys_configura' doesn't exist"},
    };
    for (const auto &c : cases) {
        dialogs.clear();
        db.exec(QString::fromUtf16(c.breakIt));
        QSignalSpy focus(&sessao, &SessaoPrincipal::focoEmail);
        sessao.Conectar(ana, senha);
        db.exec(QString::fromUtf16(c.repairIt));

        ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_TRUE(dialogs.texts().first().startsWith(QString::fromUtf16(c.message)))
            << dialogs.texts().first().toStdString();
        EXPECT_FALSE(sessao.estado().conectado);
        EXPECT_FALSE(dm.ZConnectionMySQL().isOpen());
        // Each failure returns focus to the address field once.
        EXPECT_EQ(focus.count(), 1);
    }
    sessao.Conectar(ana, senha);
    EXPECT_TRUE(sessao.estado().conectado) << "and the next sign-in works";
}

TEST_F(Sessao, RequestsWithoutCompanyOrPersonStillShowAndARefusedListEndsTheSignIn)
{
    // The web system's database may hold ids that have no row.
    db.exec(u"UPDATE zelmor.ps_autoriza SET ID_empresa = 999999 WHERE ID_autorizacao = 101"_s);
    sessao.Conectar(ana, senha);
    dm.ZMySQLQueryAutoriza().next();
    EXPECT_EQ(sessao.idRegistro(), u"101"_s);
    // The request is still shown, with an empty contractor and its other fields intact.
    EXPECT_EQ(sessao.registro().contratante, QString());
    EXPECT_EQ(sessao.registro().responsavel, u"João Álvares"_s);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    sessao.Desconectar();

    // A pending list the server refuses: its message only (not also "nothing pending"), and the
    // sign-in ends there, with an empty panel.
    db.exec(u"REVOKE SELECT ON zelmor.VW_AUTORIZACAO FROM 'zelmor'@'%'"_s);
    sessao.Conectar(ana, senha);
    db.exec(u"GRANT SELECT ON zelmor.VW_AUTORIZACAO TO 'zelmor'@'%'"_s);
    ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.texts()[0].startsWith(u"SELECT command denied"_s));
    // A refused list ends the sign-in: the window is signed out and holds no request.
    EXPECT_FALSE(sessao.estado().conectado);
    EXPECT_FALSE(sessao.estado().comPedidos);
    EXPECT_EQ(sessao.idRegistro(), QString());
    EXPECT_EQ(sessao.registro().numero, QString());
}

namespace {

// The database behind a proxy that drops the first session as it opens: the start-up finds none.
class SessaoSemBancoNaPartida : public Sessao {
protected:
    // The ini sends the database connection through the proxy's port, so the proxy can drop a
    // session as the fixture comment describes.
    void writeIni() override { TestDatabase::writeServicosIni(dir.path(), {}, proxy.port()); }

    MySqlProxy proxy{TestDatabase::host(), quint16(TestDatabase::port())};
};

}  // namespace

// The operator does not wait for "Tentar novamente": an address typed into the empty list makes
// the sign-in read the list, which the server now answers; the start-up's state ends with it.
TEST_F(SessaoSemBancoNaPartida, ASignInOnceTheServerAnswersEndsTheNoDatabaseState)
{
    // Armed here, so the opening done by FormShow is dropped and the start-up finds no database.
    proxy.arm("sql_mode", MySqlProxy::Action::DropBefore);
    sessao.FormShow();
    // One dialog, the no-database state, and an empty address list.
    ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(sessao.estado().semBanco);
    EXPECT_TRUE(sessao.emails().itens.isEmpty());

    dialogs.clear();
    sessao.Conectar(ana, senha);
    EXPECT_TRUE(sessao.estado().conectado) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_FALSE(sessao.estado().semBanco);
    // Sign-in reloads the operator list, which now holds its two addresses.
    EXPECT_EQ(sessao.emails().itens.size(), 2);

    // Signed out again, it stays so.
    sessao.Desconectar();
    // The no-database state stays cleared after signing out.
    EXPECT_FALSE(sessao.estado().semBanco);
}
