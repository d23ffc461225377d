/*
 * Tests the request history. HistoricoPedido reads a request's own data and the rows of ps_log and
 * ps_log_erro that name it, decides whether the confirmation mail may be resent, and resends it.
 * Its dialog shows the same data, opened from the main panel or from the details dialog. A test
 * session gives a fixed operator and records each reload of the pending list. LeituraDoRegistro
 * grants the session account SELECT on audit tables for as long as it lives, so tests can take
 * that right away and check the note shown in place of the rows.
 */
#include "authorization/sessao_autorizacao.h"
#include "database_test.h"
#include "details/historico_pedido.h"
#include "estacao.h"
#include "main/form_principal.h"
#include "main_window_driver.h"
#include "mysql_proxy.h"
#include "platform/errors.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/icon_button.h"
#include "received_mail.h"
#include "scripted_dialogs.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using Kind = ScriptedDialogs::Kind;

namespace {

// The session's operator, and the responsible person of request 202, to whom the resent mail goes.
const QString ana = u"ana.lima@unidade.localhost"_s;
const QString joao = u"joao.alvares@unidade.localhost"_s;

// Request 202 (invoice NF-202, pending, João's) has rows in both tables, among rows of request
// 20 and of 2020 whose ids begin alike, and rows inserted out of date order. Request 20 exists
// too, so that its rows are a request's, not strays. 206 is settled.
const QString dadosHistorico = uR"(
INSERT INTO zelmor.ps_autoriza (ID_autorizacao, numero_autorizacao, data, ID_empresa, ID_pessoa,
    ID_centrodespesa, valor_total, autoriza_chefe_centro, autoriza_chefe_departamento, num_notafiscal, baixa,
    num_recibo, data_baixa) VALUES
  (20, '0020/2026', '2026-01-05 09:00:00', 1, 10, 2, 10, 'S', 'S', 'NF-20', 'N', NULL, NULL),
  (206, '0206/2026', '2026-01-05 09:00:00', 1, 10, 2, 10, 'S', 'S', 'NF-706', 'S', 'R-55', '2026-01-20 14:00:00');
INSERT INTO zelmor.ps_log (descricao, usuario, aplicativo, data) VALUES
  ('[Atualizou Nota Fiscal - Prestacao Servico (ID: 202)]', 'beatriz.rocha@oxa.localhost', 'Desktop', '2026-03-19 12:00:00'),
  ('[Atualizou Nota Fiscal - Prestacao Servico (ID: 20)]', 'ana.lima@unidade.localhost', 'Desktop', '2026-03-19 10:30:00'),
  ('[Atualizou Nota Fiscal - Prestacao Servico (ID: 202)]', 'ana.lima@unidade.localhost', 'Desktop', '2026-03-19 10:00:00'),
  ('[Movimentacao Prestacao Servico (ID: 2020)]', 'ana.lima@unidade.localhost', 'Desktop', '2026-03-19 10:40:00'),
  ('[Cancelou Nota Fiscal - Prestacao Servico (ID: 202)]', 'ana.lima@unidade.localhost', 'Desktop', '2026-03-19 11:00:00'),
  ('[Cancelou Nota Fiscal - Prestacao Servico (ID: 20)]', 'ana.lima@unidade.localhost', 'Desktop', '2026-03-19 11:10:00');
INSERT INTO zelmor.ps_log_erro (usuario, descricao, erro, aplicativo, data, ip) VALUES
  ('ana.lima@unidade.localhost', '[Enviou E-mail Prestacao Servico (ID: 202)]', 'Servidor <smtp> fora do ar', 'Desktop',
   '2026-03-19 12:00:00', '10.0.0.7'),
  ('ana.lima@unidade.localhost', '[Enviou E-mail Prestacao Servico (ID: 20)]', 'x', 'Desktop', '2026-03-19 12:30:00', '10.0.0.7'),
  ('ana.lima@unidade.localhost', '[Enviou E-mail Prestacao Servico]', 'y', 'Desktop', '2026-03-19 12:40:00', '10.0.0.7');
)"_s;

// The session the history works for: the operator, and the pending list, whose reloads it counts.
class SessaoDeTeste : public SessaoAutorizacao {
public:
    QString Operador() const override { return ana; }
    const QString &NumIvr() const override { return numIvr; }
    // Returns an empty name for any id.
    QString pegaNome(qint64) override { return {}; }
    // Records the request id rather than reloading, and reports success, so tests can count
    // reloads and see which request the list stood on.
    bool RecarregaLista(const QString &idAutorizacao) override
    {
        recargas << idAutorizacao;
        return true;
    }
    void ListaRecarregada() override {}

    QStringList recargas;
    // Returned by reference, so it needs a member to outlive the call.
    QString numIvr = u"1001"_s;
};

// SELECT on tables of the audit log for the session's account (which the schema does not give
// it), taken back when this goes.
class LeituraDoRegistro {
public:
    // Grants SELECT on each named table to the schema's session account, which does not get it
    // from the schema.
    LeituraDoRegistro(TestDatabase &db, QStringList tabelas) : m_db(db), m_tabelas(std::move(tabelas))
    {
        for (const QString &t : m_tabelas)
            m_db.exec(u"GRANT SELECT ON zelmor.%1 TO 'zelmor'@'%'"_s.arg(t));
    }
    ~LeituraDoRegistro()
    {
        // Each table is revoked on its own; a failing revoke is reported as a test failure,
        // because an exception leaving a destructor would terminate the program.
        for (const QString &t : m_tabelas) {
            try {
                m_db.exec(u"REVOKE SELECT ON zelmor.%1 FROM 'zelmor'@'%'"_s.arg(t));
            } catch (const AppError &e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    }
    // Not copyable, so each grant is revoked exactly once.
    LeituraDoRegistro(const LeituraDoRegistro &) = delete;
    LeituraDoRegistro &operator=(const LeituraDoRegistro &) = delete;

private:
    TestDatabase &m_db;
    QStringList m_tabelas;
};

const QStringList registroInteiro{u"ps_log"_s, u"ps_log_erro"_s};

class Historico : public DataModuleTest {
protected:
    // The two shared fixtures come first; the history rows above are added to them.
    QStringList fixtures() const override { return {u"pedidos.sql"_s, u"autorizacao.sql"_s}; }
    QString fixtureSql() const override { return dadosHistorico; }

    // The tables of the audit log the session may read during the test.
    virtual QStringList legiveis() const { return registroInteiro; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        // The grant needs the database from the base setup, so it is made before the session's
        // connection opens.
        leitura.emplace(db, legiveis());
        openConnection();
        // Mail is counted last, so only mail sent by the test itself counts.
        mailsBefore = MailCount();
    }

    int logRows()
    {
        // Both audit tables in one count. The six ps_log and three ps_log_erro rows above make the
        // 9 the tests expect, so any change to it means something was written.
        return count(u"SELECT (SELECT COUNT(*) FROM zelmor.ps_log) + (SELECT COUNT(*) FROM zelmor.ps_log_erro)"_s);
    }

    static QStringList linhas(const DadosHistorico &d)
    {
        QStringList out;
        // Five fields joined by " | "; an empty ip leaves two spaces between its separators.
        for (const LinhaHistorico &l : d.linhas)
            out << QStringList{l.dataHora, l.operador, l.ip, l.acao, l.erro}.join(u" | "_s);
        return out;
    }

    // Optional so the grant can be made in SetUp, once the database is ready; destroying the
    // fixture revokes it.
    std::optional<LeituraDoRegistro> leitura;
    SessaoDeTeste sessao;
    // Declared after sessao, which it takes and which must already be built.
    HistoricoPedido historico{dm, dialogs, sessao};
    qsizetype mailsBefore = 0;
};

// Action rows carry no ip and no error text, so those fields are empty; only the failure row has
// both.
const QString nf202Ana =
    u"19/03/2026 10:00:00 | ana.lima@unidade.localhost |  | [Atualizou Nota Fiscal - Prestacao Servico (ID: 202)] | "_s;
const QString cancelou202 =
    u"19/03/2026 11:00:00 | ana.lima@unidade.localhost |  | [Cancelou Nota Fiscal - Prestacao Servico (ID: 202)] | "_s;
const QString nf202Beatriz =
    u"19/03/2026 12:00:00 | beatriz.rocha@oxa.localhost |  | [Atualizou Nota Fiscal - Prestacao Servico (ID: 202)] | "_s;
const QString erro202 =
    u"19/03/2026 12:00:00 | ana.lima@unidade.localhost | 10.0.0.7 | [Enviou E-mail Prestacao Servico (ID: 202)] | Servidor <smtp> fora do ar"_s;

}  // namespace

TEST_F(Historico, ListsTheRowsOfBothTablesThatNameTheRequestOldestFirst)
{
    historico.Carrega(u"202"_s);
    const DadosHistorico &d = historico.dados();
    EXPECT_EQ(d.numero, u"0202/2026"_s);
    EXPECT_EQ(d.notaFiscal, u"NF-202"_s);
    EXPECT_EQ(d.recibo, QString());
    EXPECT_EQ(d.dataBaixa, QString());
    // Request 20's rows and 2020's are left out; at the same second the action comes first.
    EXPECT_EQ(linhas(d), (QStringList{nf202Ana, cancelou202, nf202Beatriz, erro202}));
    // Each "Cancelou" row becomes its date and time followed by the operator in parentheses.
    EXPECT_EQ(d.cancelamentos, QStringList{u"19/03/2026 11:00:00 (ana.lima@unidade.localhost)"_s});
    EXPECT_TRUE(d.acoesLidas && d.falhasLidas);
    EXPECT_EQ(d.aviso, QString());

    // The search must match "(ID: 20)" exactly: two ps_log rows and one ps_log_erro row give 3,
    // while the rows of 202 and 2020 and the error row without an id stay out.
    historico.Carrega(u"20"_s);
    ASSERT_EQ(historico.dados().linhas.size(), 3) << linhas(historico.dados()).join(u'\n').toStdString();
    for (const LinhaHistorico &l : historico.dados().linhas)
        EXPECT_TRUE(l.acao.contains(u"(ID: 20)"_s)) << l.acao.toStdString();
    EXPECT_EQ(historico.dados().cancelamentos.size(), 1);

    historico.Carrega(u"204"_s);  // a request without audit rows
    EXPECT_EQ(historico.dados().numero, u"0204/2026"_s);
    EXPECT_TRUE(historico.dados().linhas.isEmpty());
    EXPECT_TRUE(historico.dados().cancelamentos.isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // Reading the history writes no audit row.
    EXPECT_EQ(logRows(), 9) << "reading the history writes nothing";
}

TEST_F(Historico, TheConfirmationCanBeSentAgainOnlyWhileInvoicedAndNotSettled)
{
    // A resend is allowed only for a request that has a non-empty invoice number and is not
    // settled. A NULL invoice and an empty one both read as empty text, and the settling date is
    // shown without its time.
    const struct {
        const char16_t *id;
        bool podeReenviar;
        const char16_t *notaFiscal;
        const char16_t *recibo;
        const char16_t *dataBaixa;
    } casos[] = {
        {u"202", true, u"NF-202", u"", u""},
        {u"201", false, u"", u"", u""},                      // no invoice number (NULL)
        {u"203", false, u"", u"", u""},                      // cancelled: empty text
        {u"206", false, u"NF-706", u"R-55", u"20/01/2026"},  // settled
        {u"999", false, u"", u"", u""},                      // no such request
        {u"20 OR 1=1", false, u"", u"", u""},                // not an id: nothing is sent to the server
    };
    // A missing request and an id that is not a number both come back with everything empty, and
    // no message box is shown.
    for (const auto &c : casos) {
        const QString id = QString::fromUtf16(c.id);
        historico.Carrega(id);
        const DadosHistorico &d = historico.dados();
        EXPECT_EQ(d.podeReenviar, c.podeReenviar) << id.toStdString();
        EXPECT_EQ(d.notaFiscal, QString::fromUtf16(c.notaFiscal)) << id.toStdString();
        EXPECT_EQ(d.recibo, QString::fromUtf16(c.recibo)) << id.toStdString();
        EXPECT_EQ(d.dataBaixa, QString::fromUtf16(c.dataBaixa)) << id.toStdString();
    }
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

TEST_F(Historico, YesSendsTheSameMessageOnceToTheResponsiblePersonAndLogsNothing)
{
    historico.Carrega(u"202"_s);
    // The printing link in the body is built from the web service port taken from the environment.
    const QString endereco =
        u"http://127.0.0.1:%1/zelmor/prestacao/imprimir.php?id=202"_s.arg(qEnvironmentVariable("SERVICO_WEB_PORT"));
    const QStringList corpo{
        u"Sua autorização foi confirmada com sucesso. O número da Prestação de Serviço é Nº 0202/2026"_s,
        u"Clique no link para Imprimir a Solicitação."_s, endereco};

    // Answers No to the next confirmation.
    dialogs.answerNext(false);
    historico.ReenviaEmail();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, Kind::Confirm);
    EXPECT_EQ(dialogs.shown()[0].text,
              u"Reenviar o e-mail de confirmação para "_s + joao + u"?\n\n"_s + corpo.join(u'\n'));
    EXPECT_EQ(MailCount(), mailsBefore) << "No sends nothing";
    EXPECT_TRUE(sessao.recargas.isEmpty()) << "nor reads the list again";

    dialogs.clear();
    dialogs.answerNext(true);
    historico.ReenviaEmail();
    // Answered Yes, the same body goes once to the responsible person and is followed by one
    // information box.
    EXPECT_EQ(dialogs.texts(Kind::Information), QStringList{u"E-mail reenviado para "_s + joao + u'.'});
    const QList<ReceivedMail> mails = ReceivedMails();
    ASSERT_EQ(mails.size(), mailsBefore + 1);
    EXPECT_EQ(mails.last().recipients, QStringList{joao});
    EXPECT_EQ(mails.last().subject, u"[Sistema Zelmor WEB] - Autorização de Prestação de Serviços - Impressão"_s);
    EXPECT_EQ(mails.last().bodyLines, corpo);
    EXPECT_EQ(logRows(), 9) << "a mail that went out leaves no trace, as the first one";
    // After a successful send the pending list is reloaded with 202 as the row to stand on.
    EXPECT_EQ(sessao.recargas, QStringList{u"202"_s}) << "the list is read again, standing on the request";
}

TEST_F(Historico, WhatChangedSinceTheWindowReadTheRequestIsHeeded)
{
    historico.Carrega(u"202"_s);
    ASSERT_TRUE(historico.dados().podeReenviar);
    // The request is settled behind the loaded data; ReenviaEmail reads it again, so it refuses
    // with an information box naming the number instead of asking.
    db.exec(u"UPDATE zelmor.ps_autoriza SET baixa = 'S' WHERE ID_autorizacao = 202"_s);
    historico.ReenviaEmail();
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, Kind::Information) << "no confirmation is asked";
    EXPECT_TRUE(dialogs.shown()[0].text.contains(u"0202/2026"_s));
    // The refusal also refreshes the loaded data and reloads the pending list.
    EXPECT_FALSE(historico.dados().podeReenviar) << "the window follows what was read";
    EXPECT_EQ(sessao.recargas, QStringList{u"202"_s}) << "and so does the pending list";

    // Someone without an address is not asked about.
    dialogs.clear();
    // Giving 203 an invoice lets it pass the invoice check, so the send stops at the missing
    // address instead.
    db.exec(u"UPDATE zelmor.ps_autoriza SET num_notafiscal = 'NF-203' WHERE ID_autorizacao = 203"_s);
    historico.Carrega(u"203"_s);
    historico.ReenviaEmail();
    EXPECT_EQ(dialogs.texts(Kind::Plain),
              QStringList{u"A pessoa responsável não tem e-mail cadastrado. Nenhum e-mail foi enviado."_s});
    EXPECT_TRUE(dialogs.texts(Kind::Confirm).isEmpty());
    EXPECT_EQ(MailCount(), mailsBefore);
    // No reload for a request that did not change: the count stays at the one from before.
    EXPECT_EQ(sessao.recargas.size(), 1) << "nothing changed there";
}

namespace {
class HistoricoSemSmtp : public Historico {
    // Port 1 has no mail server, so every send fails to connect.
    QString extraIni() const override { return u"SMTP_PORTA=1\n"_s; }
};
}  // namespace

TEST_F(HistoricoSemSmtp, AFailedSendSaysWhyAndWritesTheErrorRowOfTheFirstSend)
{
    historico.Carrega(u"202"_s);
    dialogs.answerNext(true);
    historico.ReenviaEmail();
    const QStringList erros = dialogs.texts(Kind::Plain);
    ASSERT_EQ(erros.size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(erros[0].startsWith(
        u"Erro no envio do email de confirmação\nNão foi possível conectar ao servidor 127.0.0.1:1"_s))
        << erros[0].toStdString();
    EXPECT_TRUE(dialogs.texts(Kind::Information).isEmpty());
    // The error row is found by the port in its message; its description carries no request id,
    // like the error row of a first send.
    const auto rows = db.rows(u"SELECT descricao, usuario FROM zelmor.ps_log_erro WHERE erro LIKE '%:1%'"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), u"[Enviou E-mail Prestacao Servico]"_s);
    EXPECT_EQ(rows[0][1].toString(), ana);
    EXPECT_EQ(MailCount(), mailsBefore);
    // The list is reloaded even after a failed send.
    EXPECT_EQ(sessao.recargas, QStringList{u"202"_s});
}

namespace {

// The schema's session account: the audit log is written, never read.
class HistoricoSemLeitura : public Historico {
protected:
    // No grant at setup; each case grants only the tables it lists.
    QStringList legiveis() const override { return {}; }
};

}  // namespace

// What the server will not let the session read is left out with a note that says what to ask
// for; the request's own data is there all the same, and nothing is shown nor logged.
TEST_F(HistoricoSemLeitura, ATableTheSessionMayNotReadIsNotedInPlaceOfItsRows)
{
    const QString pedir = u" com o usuário deste programa; peça ao administrador do banco a permissão de leitura em "_s;
    const struct {
        QStringList legiveis;
        QStringList linhas;
        QStringList cancelamentos;
        QString aviso;
    } casos[] = {
        {{}, {}, {}, u"O registro de alterações não pode ser lido"_s + pedir + u"ps_log e ps_log_erro."_s},
        {{u"ps_log"_s},
         {nf202Ana, cancelou202, nf202Beatriz},
         {u"19/03/2026 11:00:00 (ana.lima@unidade.localhost)"_s},
         u"As falhas do registro de alterações (ps_log_erro) não podem ser lidas"_s + pedir + u"ps_log_erro."_s},
        {{u"ps_log_erro"_s},
         {erro202},
         {},
         u"As ações do registro de alterações (ps_log) não podem ser lidas"_s + pedir + u"ps_log."_s},
    };
    // Three cases: neither table, only ps_log, only ps_log_erro. The note names exactly the tables
    // left unreadable.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.legiveis.join(u',').toStdString());
        // Scoped to one iteration, so each case's grant is revoked before the next one begins.
        const LeituraDoRegistro leituraDoCaso(db, c.legiveis);
        historico.Carrega(u"202"_s);
        const DadosHistorico &d = historico.dados();
        EXPECT_EQ(d.numero, u"0202/2026"_s);
        EXPECT_EQ(d.notaFiscal, u"NF-202"_s);
        EXPECT_TRUE(d.podeReenviar);
        EXPECT_EQ(linhas(d), c.linhas);
        EXPECT_EQ(d.cancelamentos, c.cancelamentos);
        // Each flag tells whether its table was read, so an empty list is never taken as "no
        // rows".
        EXPECT_EQ(d.acoesLidas, c.legiveis.contains(u"ps_log"_s));
        EXPECT_EQ(d.falhasLidas, c.legiveis.contains(u"ps_log_erro"_s));
        EXPECT_EQ(d.aviso, c.aviso);
    }
    historico.Carrega(u"206"_s);  // settled: its receipt and date still shown
    EXPECT_EQ(historico.dados().recibo, u"R-55"_s);
    EXPECT_EQ(historico.dados().dataBaixa, u"20/01/2026"_s);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // A refused read is neither shown nor logged as a failure.
    EXPECT_EQ(logRows(), 9) << "a refused read is no failure of the operator's action";
}

// A session lost while the audit log is read is no refusal: it is passed on to the action's
// guard, and what was shown stays.
TEST_F(Historico, ALostSessionIsNotTakenForATableTheSessionMayNotRead)
{
    // The station talks to the server through a proxy that can hold back a chosen query, with a
    // short query time limit set in its settings.
    MySqlProxy proxy(TestDatabase::host(), quint16(TestDatabase::port()));
    Estacao e(proxy.port(), u"CONSULTA_TEMPO_LIMITE=2\n"_s);
    HistoricoPedido h(e.dm, e.dialogs, e.sessao);
    h.Carrega(u"202"_s);
    ASSERT_EQ(h.dados().linhas.size(), 4);
    // The trailing space makes "FROM zelmor.ps_log " match only the ps_log query and not the
    // ps_log_erro one.
    for (const char *tabela : {"FROM zelmor.ps_log ", "FROM zelmor.ps_log_erro "}) {
        SCOPED_TRACE(tabela);
        // The held query outlasts the time limit, so Carrega throws ConnectionError instead of
        // noting a refused read.
        proxy.arm(tabela, MySqlProxy::Action::HoldBefore);
        EXPECT_THROW(h.Carrega(u"202"_s), ConnectionError);
        EXPECT_TRUE(proxy.fired());
        // The rows loaded before the failure, and the empty note, are kept.
        EXPECT_EQ(h.dados().linhas.size(), 4);
        EXPECT_EQ(h.dados().aviso, QString());
    }
}

namespace {

// The windows: the main window signed in, and the history opened from its panel or from the
// details dialog.
class JanelaHistorico : public Historico {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Historico::SetUp());
        ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));
        SignIn(window);
        // The window must be connected, or every later click tests nothing.
        ASSERT_TRUE(window.sessao().estado().conectado) << dialogs.texts().join(u'\n').toStdString();
    }

    void standOn(int id)
    {
        ReadOnlyQuery &lista = dm.ZMySQLQueryAutoriza();
        // Moves the list's cursor to the row with the given id; the assert checks that the panel's
        // session follows the cursor.
        for (int row = 0; row < lista.rowCount(); ++row)
            if (lista.value(row, lista.columnIndex(u"ID_autorizacao"_s)).toInt() == id)
                lista.moveTo(row);
        ASSERT_EQ(window.sessao().idRegistro(), QString::number(id));
    }

    // Presses "Histórico" in `de` and waits until the history has loaded.
    QDialog *abre(QWidget &de)
    {
        // The history dialog is created as a child of the widget whose button is pressed.
        QTest::mouseClick(Child<IconButton>(de, "PngBitBtnHistorico"), Qt::LeftButton);
        auto *d = de.findChild<QDialog *>(u"FormHistorico"_s);
        EXPECT_NE(d, nullptr);
        if (d) {
            // The number label fills only when loading has finished, so waiting for it keeps the
            // grid reads from seeing half-loaded data.
            EXPECT_TRUE(QTest::qWaitFor([d] { return !Child<QLabel>(*d, "LabelVerNumero")->text().isEmpty(); }));
        }
        return d;
    }

    static QStringList grade(QDialog *d)
    {
        // Reads every cell row by row, joined like linhas(), so the window and the data compare
        // with the same strings.
        auto *g = Child<QTableWidget>(*d, "StringGridHistorico");
        QStringList out;
        for (int row = 0; row < g->rowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < g->columnCount(); ++col)
                cells << g->item(row, col)->text();
            out << cells.join(u" | "_s);
        }
        return out;
    }

    FormPrincipal window{dm, dialogs};
};

}  // namespace

TEST_F(JanelaHistorico, FromThePanelTheWindowShowsThePanelsRequest)
{
    standOn(202);
    QDialog *d = abre(window);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isModal());
    EXPECT_EQ(d->windowTitle(), u"Histórico da Autorização"_s);
    EXPECT_EQ(Child<QLabel>(*d, "LabelVerNumero")->text(), u"0202/2026"_s);
    EXPECT_EQ(Child<QLabel>(*d, "LabelVerNotaFiscal")->text(), u"NF-202"_s);
    EXPECT_EQ(Child<QLabel>(*d, "LabelVerCanceladas")->text(), u"19/03/2026 11:00:00 (ana.lima@unidade.localhost)"_s);
    EXPECT_EQ(grade(d), (QStringList{nf202Ana, cancelou202, nf202Beatriz, erro202}));
    EXPECT_TRUE(Child<IconButton>(*d, "PngBitBtnReenviarEmail")->isEnabled());

    // "Reenviar e-mail", answered No: nothing goes.
    dialogs.answerNext(false);
    QTest::mouseClick(Child<IconButton>(*d, "PngBitBtnReenviarEmail"), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(Kind::Confirm).size(), 1);
    EXPECT_EQ(MailCount(), mailsBefore);

    QTest::mouseClick(Child<IconButton>(*d, "PngBitBtnVoltar"), Qt::LeftButton);
    ASSERT_EVENTUALLY(window.findChild<QDialog *>(u"FormHistorico"_s) == nullptr);

    // A request without an invoice number: the button stays off.
    standOn(201);
    d = abre(window);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(grade(d).isEmpty());
    EXPECT_EQ(Child<QLabel>(*d, "LabelVerCanceladas")->text(), u"nenhum"_s);
    // Without an invoice number the resend button is disabled.
    EXPECT_FALSE(Child<IconButton>(*d, "PngBitBtnReenviarEmail")->isEnabled());
    d->close();
    ASSERT_EVENTUALLY(window.findChild<QDialog *>(u"FormHistorico"_s) == nullptr);
}

TEST_F(JanelaHistorico, FromTheDetailsDialogTheWindowShowsTheRequestItShows)
{
    standOn(202);
    QTest::mouseClick(Child<IconButton>(window, "PngBitBtnDetalhes"), Qt::LeftButton);
    auto *detalhes = window.findChild<QDialog *>(u"FormDetalhes"_s);
    ASSERT_NE(detalhes, nullptr);
    ASSERT_EVENTUALLY(Child<QLabel>(*detalhes, "LabelVerNumero")->text() == u"0202/2026");
    // Opened from the details dialog, the history becomes that dialog's child and shows the
    // request it shows.
    QDialog *d = abre(*detalhes);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Child<QLabel>(*d, "LabelVerNumero")->text(), u"0202/2026"_s);
    EXPECT_EQ(grade(d).size(), 4);
    d->close();
    detalhes->close();
    ASSERT_EVENTUALLY(window.findChild<QDialog *>(u"FormDetalhes"_s) == nullptr);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

// A resend reads the pending list again as every action does: the search, and the request the
// panel stood on, stay.
TEST_F(JanelaHistorico, AfterAResendThePendingListIsReadAgainAsItWasShown)
{
    auto *busca = Child<QLineEdit>(window, "EditBusca");
    busca->setText(u"ipe"_s);  // Construtora Ipê: 202 alone
    standOn(202);
    // A new request of the searched company is inserted after the list was read; it appears only
    // if the resend reloads the list.
    db.exec(u"INSERT INTO zelmor.ps_autoriza (ID_autorizacao, numero_autorizacao, data, ID_empresa, ID_pessoa,"
            " ID_centrodespesa, valor_total, autoriza_chefe_centro, autoriza_chefe_departamento, baixa)"
            " VALUES (207, '0207/2026', '2026-03-25 10:00:00', 2, 10, 2, 10, 'S', 'S', 'N')"_s);
    QDialog *d = abre(window);
    ASSERT_NE(d, nullptr);
    dialogs.answerNext(true);
    QTest::mouseClick(Child<IconButton>(*d, "PngBitBtnReenviarEmail"), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(Kind::Information), QStringList{u"E-mail reenviado para "_s + joao + u'.'});

    const QAbstractItemModel *lista = Child<DataGrid>(window, "DBGridAutoriza")->model();
    QStringList numeros;
    for (int row = 0; row < lista->rowCount(); ++row)
        numeros << lista->index(row, 0).data().toString();
    // The reloaded list keeps the search, so it holds just this company's two requests, the new
    // one first.
    EXPECT_EQ(numeros, (QStringList{u"0207/2026"_s, u"0202/2026"_s}));
    EXPECT_EQ(busca->text(), u"ipe"_s);
    // The panel still stands on 202 after the reload.
    EXPECT_EQ(window.sessao().idRegistro(), u"202"_s);
    EXPECT_EQ(Child<QLabel>(window, "LabelVerNumero")->text(), u"0202/2026"_s);
    d->close();
    ASSERT_EVENTUALLY(window.findChild<QDialog *>(u"FormHistorico"_s) == nullptr);
}

namespace {

class JanelaHistoricoSemLeitura : public JanelaHistorico {
protected:
    // Same windows, without the grant, so no audit table can be read.
    QStringList legiveis() const override { return {}; }
};

}  // namespace

// Without the privilege, from the panel and from the details dialog alike: the request's data,
// the note where the rows would be, no message box.
TEST_F(JanelaHistoricoSemLeitura, TheWindowShowsTheRequestAndTheNoteInPlaceOfTheRows)
{
    standOn(202);
    // The same checks run for the history opened from the panel and from the details dialog.
    const auto confere = [&](QWidget &de) {
        QDialog *d = abre(de);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Child<QLabel>(*d, "LabelVerNumero")->text(), u"0202/2026"_s);
        EXPECT_EQ(Child<QLabel>(*d, "LabelVerNotaFiscal")->text(), u"NF-202"_s);
        auto *aviso = Child<QLabel>(*d, "LabelAvisoRegistro");
        // The note takes the place of the grid, which is hidden.
        EXPECT_TRUE(aviso->isVisible());
        EXPECT_TRUE(aviso->text().startsWith(u"O registro de alterações não pode ser lido"_s))
            << aviso->text().toStdString();
        EXPECT_FALSE(Child<QTableWidget>(*d, "StringGridHistorico")->isVisible());
        // Cancellations come from ps_log, so they read as unavailable rather than "nenhum".
        EXPECT_TRUE(Child<QLabel>(*d, "LabelVerCanceladas")->text().startsWith(u"indisponível"_s));
        // The resend depends only on the request's own data, so the button stays enabled.
        EXPECT_TRUE(Child<IconButton>(*d, "PngBitBtnReenviarEmail")->isEnabled());
        d->close();
        ASSERT_EVENTUALLY(de.findChild<QDialog *>(u"FormHistorico"_s) == nullptr);
    };
    {
        SCOPED_TRACE("from the panel");
        confere(window);
    }
    {
        SCOPED_TRACE("from the details dialog");
        QTest::mouseClick(Child<IconButton>(window, "PngBitBtnDetalhes"), Qt::LeftButton);
        auto *detalhes = window.findChild<QDialog *>(u"FormDetalhes"_s);
        ASSERT_NE(detalhes, nullptr);
        ASSERT_EVENTUALLY(Child<QLabel>(*detalhes, "LabelVerNumero")->text() == u"0202/2026");
        confere(*detalhes);
        detalhes->close();
        ASSERT_EVENTUALLY(window.findChild<QDialog *>(u"FormDetalhes"_s) == nullptr);
    }
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // Neither opening nor the refused reads wrote any audit row.
    EXPECT_EQ(logRows(), 9);
}
