/*
 * Tests the authorization dialog's logic and its helpers against a database loaded from fixtures
 * and a mail catcher. The fixture signs in as ana. Each test then picks a request of the pending
 * list with standOn, which moves the list's current row and with it the session's idRegistro, and
 * calls FormShow before any button handler. Dialogs are scripted: texts() collects every message
 * shown and answerNext sets the next yes/no answer. Effects are checked through rows of
 * ps_autoriza, adm_movimento, ps_log and ps_log_erro, through received mails and through the
 * fechar signal.
 */
#include "authorization/autorizacao.h"
#include "authorization/email_confirmacao.h"
#include "authorization/lancamentos.h"
#include "authorization/rateio_taxas.h"
#include "database_test.h"
#include "main/sessao_principal.h"
#include "platform/db/db_connection.h"
#include "platform/errors.h"
#include "printing/selecao_impressao.h"
#include "received_mail.h"
#include "scripted_dialogs.h"
#include "scripted_file_chooser.h"
#include "scripted_wait.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = ScriptedDialogs::Kind;

namespace {

// The operator every test signs in as. Error rows expect this address as usuario.
const QString ana = u"ana.lima@unidade.localhost"_s;

// A signed-in session over tests/fixtures/pedidos.sql and autorizacao.sql, standing on a chosen
// request of the pending list.
class Autorizar : public DataModuleTest {
protected:
    // Request and authorization data this suite needs, handed to the base class through the
    // fixtures() override.
    QStringList fixtures() const override { return {u"pedidos.sql"_s, u"autorizacao.sql"_s}; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        // Signing in loads the pending list. If it fails, the assertion prints the dialog texts.
        sessao.Conectar(ana, u"senha123"_s);
        ASSERT_TRUE(sessao.estado().conectado) << dialogs.texts().join(u'\n').toStdString();
        // Sign-in messages are dropped so each test sees only its own.
        dialogs.clear();
        // Mails already in the catcher are counted, so later checks compare only the mails the
        // test itself caused.
        mailsBefore = MailCount();
    }

    // Makes the request the current one of the pending list.
    void standOn(int id)
    {
        // Every row whose ID_autorizacao matches is made current. If none matches nothing moves,
        // and the assertion below fails.
        ReadOnlyQuery &lista = dm.ZMySQLQueryAutoriza();
        for (int row = 0; row < lista.rowCount(); ++row)
            if (lista.value(row, lista.columnIndex(u"ID_autorizacao"_s)).toInt() == id)
                lista.moveTo(row);
        // Moving the list's row must be enough for the session to follow it.
        ASSERT_EQ(sessao.idRegistro(), QString::number(id));
    }

    // Makes the request the current one and opens the dialog's logic on it.
    void abre(int id)
    {
        standOn(id);
        // FormShow loads the current request. estado().carregado reports whether it loaded, and
        // the dialog texts explain a failure.
        autorizacao.FormShow();
        ASSERT_TRUE(autorizacao.estado().carregado) << dialogs.texts().join(u'\n').toStdString();
        dialogs.clear();
    }

    // Expected money strings use the data module's own formats, so they match what the code under
    // test prints.
    QString dinheiro(double v) const { return dm.formatos().dinheiro(v); }
    QStringList logs()
    {
        QStringList out;
        // Ordered by id, so the list follows the order in which the log rows were written.
        for (const QVariantList &r : db.rows(u"SELECT descricao FROM zelmor.ps_log ORDER BY id"_s))
            out << r[0].toString();
        return out;
    }
    QList<QVariantList> movimentos()
    {
        // Tests read these columns by position: 0 allocation, 1 centre, 2 value, 3 request number,
        // 4 description, 5 situation, 6 IVR number.
        return db.rows(u"SELECT id_dotacao, id_centro, valor, nr_proc, DescricaoMovimento, situacao, Numero_IVR"
                       " FROM zelmor.adm_movimento ORDER BY id"_s);
    }

    // sessao is declared before autorizacao because autorizacao takes it by reference, and members
    // are built in declaration order.
    SessaoPrincipal sessao{dm, dialogs};
    Autorizacao autorizacao{dm, dialogs, sessao};
    qsizetype mailsBefore = 0;
};

}  // namespace

TEST_F(Autorizar, TheFeeSplitIsTheSameFiguresForEveryCentreShape)
{
    // Each case gives a centre id, the request total and the rows the split must produce, the last
    // always Valor Total.
    struct Case {
        const char *centro;
        double total;
        QList<LinhaValores> linhas;
    };
    // Each fee is taken from the total as rate/(100+rate), and the internal cost is what is left.
    // For centre "2" with 1000: DEP 1000×10/110 = 90.91, FUN 1000×5/105 = 47.62, cost 1000 − 90.91
    // − 47.62 = 861.47. Centre "5" has no fee rows, a 0% rate still gives a row, and a zero total
    // gives zero in every row.
    const Case cases[] = {
        {"5", 1000, {{u"Custo Interno"_s, dinheiro(1000)}, {u"Valor Total"_s, dinheiro(1000)}}},
        {"3",
         1100,
         {{u"Custo Interno"_s, dinheiro(1000)}, {u"DEP (10%)"_s, dinheiro(100)}, {u"Valor Total"_s, dinheiro(1100)}}},
        {"2",
         1000,
         {{u"Custo Interno"_s, dinheiro(861.47)},
          {u"DEP (10%)"_s, dinheiro(90.91)},
          {u"FUN (5%)"_s, dinheiro(47.62)},
          {u"Valor Total"_s, dinheiro(1000)}}},
        {"6",
         1000,
         {{u"Custo Interno"_s, dinheiro(1000 - 1000 * (10 / 110.0 + 5 / 105.0 + 2.5 / 102.5))},
          {u"DEP (10%)"_s, dinheiro(90.91)},
          {u"FUN (5%)"_s, dinheiro(47.62)},
          {u"OFI (2.5%)"_s, dinheiro(24.39)},
          {u"Valor Total"_s, dinheiro(1000)}}},
        {"7",
         300,
         {{u"Custo Interno"_s, dinheiro(300)}, {u"DEP (0%)"_s, dinheiro(0)}, {u"Valor Total"_s, dinheiro(300)}}},
        {"2",
         0,
         {{u"Custo Interno"_s, dinheiro(0)},
          {u"DEP (10%)"_s, dinheiro(0)},
          {u"FUN (5%)"_s, dinheiro(0)},
          {u"Valor Total"_s, dinheiro(0)}}},
    };
    // One query over the data module's connection is handed to PreencheValores for every case.
    ReadOnlyQuery taxas(dm.ZConnectionMySQL());
    for (const Case &c : cases) {
        const RateioTaxas r = PreencheValores(dm.uteis(), taxas, QString::fromLatin1(c.centro), c.total);
        const QList<LinhaValores> linhas = LinhasValores(r, dm.formatos());
        ASSERT_EQ(linhas.size(), c.linhas.size()) << c.centro;
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            EXPECT_EQ(linhas[i].rotulo, c.linhas[i].rotulo) << c.centro;
            EXPECT_EQ(linhas[i].valor, c.linhas[i].valor) << c.centro << " line " << i;
        }
        // Cost plus the sum of the fees gives back the total exactly, so rounding happens only
        // when the rows are formatted.
        EXPECT_DOUBLE_EQ(r.custoInterno + r.somaParcelas, c.total) << "nothing rounded while computing";
    }
    // Under the rate/(100+rate) pattern, a rate of -100 would put zero in the denominator, so the
    // call must throw instead.
    EXPECT_THROW(PreencheValores(dm.uteis(), taxas, u"8"_s, 500), AppError) << "a rate of -100 %";
    // Computing splits, the throwing one included, shows no dialog.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(Autorizar, TheDialogOpensInThePhaseOfTheRequest)
{
    // Request 201 has no invoice number, so the dialog opens in the invoicing phase.
    abre(201);  // no invoice number: invoicing
    EstadoAutorizacao e = autorizacao.estado();
    EXPECT_TRUE(e.faturamento);
    EXPECT_EQ(e.numero, u"0201/2026"_s);
    EXPECT_EQ(e.responsavel, u"João Álvares"_s);
    EXPECT_EQ(e.dotacao.texto, u"111.000.4.5304"_s);
    // Only revenue allocations are offered. LAB's department defaults to its top-level centre.
    EXPECT_EQ(e.dotacao.itens, (QStringList{u"111.000.4.5304"_s, u"111.000.4.9999"_s})) << "revenue allocations only";
    EXPECT_EQ(e.centro.texto, u"LAB"_s);
    EXPECT_EQ(e.dpto.texto, u"DEP"_s) << "the top-level centre of LAB (01.01)";
    EXPECT_EQ(e.dpto.itens, (QStringList{u"DEP"_s, u"FUN"_s}));
    EXPECT_EQ(e.oxa.texto, u"RECEITA"_s);
    EXPECT_EQ(e.valores.size(), 4);
    // LAB's split of 1000 gives four rows, the same figures as centre "2" above.
    EXPECT_EQ(e.valores.first().valor, dinheiro(861.47));

    Autorizacao outra(dm, dialogs, sessao);
    // The list's row is moved directly, relying on 202 following 201 in the list. 202 already has
    // an invoice number, so it opens for settling.
    dm.ZMySQLQueryAutoriza().moveTo(dm.ZMySQLQueryAutoriza().currentRow() + 1);  // 202: settling
    outra.FormShow();
    EXPECT_FALSE(outra.estado().faturamento);
    EXPECT_EQ(outra.estado().notaFiscal, u"NF-202"_s);
    EXPECT_EQ(outra.estado().dpto.texto, u"DEP"_s);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

TEST_F(Autorizar, AtualizarRecordsTheNumberMailsTheLinkReloadsAndCloses)
{
    abre(201);
    QSignalSpy fechou(&autorizacao, &Autorizacao::fechar);
    // Quotes, a backslash, a semicolon and an apostrophe test that the number reaches the server
    // unchanged.
    const QString nota = u"NF \"7\"; C:\\notas\\7 'x'"_s;  // quotes, a backslash and ";" arrive unchanged
    // Recording the number shows one success message, writes a log row with the id, leaves no
    // error row, reloads the list and emits fechar once.
    autorizacao.PngBitBtnAtualizarClick(nota);

    EXPECT_EQ(dialogs.texts(), QStringList{u"Atualização realizada com sucesso."_s});
    EXPECT_EQ(fechou.count(), 1);
    EXPECT_EQ(db.scalar(u"SELECT num_notafiscal FROM zelmor.ps_autoriza WHERE ID_autorizacao = 201"_s).toString(),
              nota);
    EXPECT_EQ(logs(), QStringList{u"[Atualizou Nota Fiscal - Prestacao Servico (ID: 201)]"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.ps_log_erro"_s), 0);
    // Only the invoice number was written, so the request stays pending and the list keeps its
    // five rows.
    EXPECT_EQ(dm.ZMySQLQueryAutoriza().rowCount(), 5) << "still pending, list reloaded";

    const QList<ReceivedMail> mails = ReceivedMails();
    ASSERT_EQ(mails.size(), mailsBefore + 1);
    const ReceivedMail &m = mails.last();
    EXPECT_EQ(m.subject, u"[Sistema Zelmor WEB] - Autorização de Prestação de Serviços - Impressão"_s);
    EXPECT_EQ(m.fromName, u"Sistema Zelmor WEB"_s);
    EXPECT_EQ(m.recipients, QStringList{u"joao.alvares@unidade.localhost"_s});
    // The mail goes to the request's responsible person and carries the request number and a print
    // link. The link's port comes from SERVICO_WEB_PORT.
    EXPECT_EQ(
        m.bodyLines,
        (QStringList{u"Sua autorização foi confirmada com sucesso. O número da Prestação de Serviço é Nº 0201/2026"_s,
                     u"Clique no link para Imprimir a Solicitação."_s,
                     u"http://127.0.0.1:%1/zelmor/prestacao/imprimir.php?id=201"_s.arg(
                         qEnvironmentVariable("SERVICO_WEB_PORT"))}));
}

TEST_F(Autorizar, EveryConfirmationMailGoesToItsOwnPersonAlone)
{
    EmailConfirmacao email(dm, ana);
    // With two contacts, the first one the server returns is used. Type 11 gives an empty string
    // because no contact exists for it.
    EXPECT_EQ(email.pegaContato(1), u"ana.lima@unidade.localhost"_s) << "of two, the first the server returns";
    EXPECT_EQ(email.pegaContato(11), QString()) << "no contact of type 6";
    // Each call sends one mail to a single recipient, and its first body line ends with that
    // request's number.
    ASSERT_TRUE(email.EnviaEmail(10, u"201"_s, u"0201/2026"_s));
    ASSERT_TRUE(email.EnviaEmail(1, u"204"_s, u"0204/2026"_s));
    const QList<ReceivedMail> mails = ReceivedMails();
    ASSERT_EQ(mails.size(), mailsBefore + 2);
    EXPECT_EQ(mails.last().recipients, QStringList{u"ana.lima@unidade.localhost"_s});
    EXPECT_EQ(mails.last().bodyLines.size(), 3);
    EXPECT_TRUE(mails.last().bodyLines.first().endsWith(u"Nº 0204/2026"_s));

    // falha stays empty while every send succeeds.
    EXPECT_TRUE(email.falha().isEmpty());
    // With no address, nothing is sent. falha holds the reason and one ps_log_erro row is written.
    EXPECT_FALSE(email.EnviaEmail(11, u"203"_s, u"0203/2026"_s)) << "nobody to send to";
    EXPECT_EQ(email.falha(), u"A pessoa responsável não tem e-mail cadastrado."_s);
    EXPECT_EQ(ReceivedMails().size(), mailsBefore + 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.ps_log_erro WHERE descricao = '[Enviou E-mail Prestacao Servico]'"_s),
              1);
    // Successful mails add nothing to ps_log, so its only row-level trace is the error row of the
    // failed send.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.ps_log"_s), 0) << "a mail that went out leaves no trace";
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

namespace {
// Points SMTP at port 1 on the local host, so every connection attempt fails.
class AutorizarSemSmtp : public Autorizar {
    QString extraIni() const override { return u"SMTP_PORTA=1\n"_s; }
};
}  // namespace

TEST_F(AutorizarSemSmtp, AMailThatCannotGoKeepsTheNumberAndTheDialogOpen)
{
    // The invoice number is still saved when the mail cannot go. The dialog stays open, and the
    // one message and the error row both name the port.
    abre(201);
    QSignalSpy fechou(&autorizacao, &Autorizacao::fechar);
    autorizacao.PngBitBtnAtualizarClick(u"NF-9"_s);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().startsWith(
        u"Erro no envio do email de confirmação\nNão foi possível conectar ao servidor 127.0.0.1:1"_s))
        << "the message says why: " << dialogs.texts().first().toStdString();
    EXPECT_EQ(fechou.count(), 0);
    EXPECT_EQ(db.scalar(u"SELECT num_notafiscal FROM zelmor.ps_autoriza WHERE ID_autorizacao = 201"_s).toString(),
              u"NF-9"_s);
    const auto erros = db.rows(u"SELECT descricao, erro, usuario FROM zelmor.ps_log_erro"_s);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_EQ(erros[0][0].toString(), u"[Enviou E-mail Prestacao Servico]"_s);
    EXPECT_TRUE(erros[0][1].toString().contains(u":1"_s)) << erros[0][1].toString().toStdString();
    EXPECT_EQ(erros[0][2].toString(), ana);
}

TEST_F(Autorizar, ARefusedInvoiceNumberIsNotAnnouncedNorMailed)
{
    abre(201);
    // Revoking the column privilege makes the invoice update fail on the server. The grant is
    // restored right after the click, so later tests keep it.
    db.exec(u"REVOKE UPDATE (num_notafiscal) ON zelmor.ps_autoriza FROM 'zelmor'@'%'"_s);
    autorizacao.PngBitBtnAtualizarClick(u"NF-1"_s);
    db.exec(u"GRANT UPDATE (num_notafiscal) ON zelmor.ps_autoriza TO 'zelmor'@'%'"_s);

    // The server's own message is shown. No log row is written, one error row is written, and no
    // mail goes out, since the mail follows only a successful update.
    ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.texts().first().startsWith(u"UPDATE command denied"_s));
    EXPECT_EQ(logs(), QStringList());
    EXPECT_EQ(db.scalar(u"SELECT descricao FROM zelmor.ps_log_erro"_s).toString(),
              u"[Atualizou Nota Fiscal - Prestacao Servico]"_s);
    EXPECT_EQ(ReceivedMails().size(), mailsBefore);
}

TEST_F(Autorizar, ConfirmarSettlesAndPostsTheCentreAndEveryFeeInOneGo)
{
    // Request 204 is for TRI, whose split has three receiving centres.
    abre(204);  // TRI: three receiving centres
    QSignalSpy fechou(&autorizacao, &Autorizacao::fechar);
    autorizacao.PngBitBtnConfirmarClick(u"R-1"_s, u"TRI"_s, u"111.000.4.5304"_s);

    EXPECT_EQ(dialogs.texts(), QStringList{u"Autorização realizada com sucesso"_s});
    EXPECT_EQ(fechou.count(), 1);
    // The request is marked settled with the typed receipt, and data_baixa must be within 5
    // seconds of the server's clock.
    const auto pedido = db.rows(u"SELECT baixa, num_recibo, TIMESTAMPDIFF(SECOND, data_baixa, NOW())"
                                " FROM zelmor.ps_autoriza WHERE ID_autorizacao = 204"_s);
    EXPECT_EQ(pedido[0][0].toString(), u"S"_s);
    EXPECT_EQ(pedido[0][1].toString(), u"R-1"_s);
    EXPECT_LE(std::abs(pedido[0][2].toInt()), 5);

    const auto m = movimentos();
    ASSERT_EQ(m.size(), 4);
    const QStringList centros{u"6"_s, u"1"_s, u"4"_s, u"3"_s};
    // The first posting goes to the request's centre (id 6). The others go to the fee centres with
    // the split's rounded values, each sharing allocation, request number, description, situation
    // and IVR number.
    const double valores[] = {800, 90.91, 47.62, 24.39};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m[i][0].toString(), u"1"_s);
        EXPECT_EQ(m[i][1].toString(), centros[i]);
        EXPECT_DOUBLE_EQ(m[i][2].toDouble(), valores[i]);
        EXPECT_EQ(m[i][3].toString(), u"0204/2026"_s);
        EXPECT_EQ(m[i][4].toString(), u"RECEITA DE PRESTACAO DE SERVICO 0204/2026"_s);
        EXPECT_EQ(m[i][5].toString(), u"RECEITA"_s);
        EXPECT_EQ(m[i][6].toString(), u"1001"_s);
    }
    // One update log row comes first, followed by one row per posting.
    EXPECT_EQ(logs(), (QStringList{u"[Atualizou Prestacao Servico (ID: 204)]"_s,
                                   u"[Movimentacao Prestacao Servico (ID: 204)]"_s,
                                   u"[Movimentacao Prestacao Servico (ID: 204)]"_s,
                                   u"[Movimentacao Prestacao Servico (ID: 204)]"_s,
                                   u"[Movimentacao Prestacao Servico (ID: 204)]"_s}));
    // The settled request leaves the reloaded list, and the session's current request moves off
    // it.
    EXPECT_EQ(dm.ZMySQLQueryAutoriza().rowCount(), 4) << "reloaded without the settled request";
    EXPECT_NE(sessao.idRegistro(), u"204"_s) << "the panel follows the reloaded list";
}

TEST_F(Autorizar, TheStatementsCarryExactNumbersAndEscapedTexts)
{
    // A fixed timestamp makes the generated text fully predictable.
    const QDateTime t(QDate(2013, 3, 5), QTime(14, 7, 9));
    // The value keeps full precision: 1000×10/110 is written as 90.9090909090909, not rounded to
    // cents. Whole values such as 1500 and 0 carry no decimals.
    EXPECT_EQ(Lancamentos::sqlMovimento(u"1"_s, u"2"_s, u"0201/2026"_s, u"1001"_s, 1000 * 10 / 110.0, t),
              u"INSERT INTO zelmor.adm_movimento (id_dotacao, id_centro, valor, data, nr_proc, DescricaoMovimento,"
              " situacao, Numero_IVR) VALUES (\"1\", \"2\", 90.9090909090909, \"2013/03/05 14:07:09\", \"0201/2026\","
              " \"RECEITA DE PRESTACAO DE SERVICO 0201/2026\",\"RECEITA\", \"1001\");"_s);
    EXPECT_TRUE(Lancamentos::sqlMovimento(u"1"_s, u"2"_s, u"n"_s, u"i"_s, 1500, t).contains(u", 1500, "_s));
    EXPECT_TRUE(Lancamentos::sqlMovimento(u"1"_s, u"2"_s, u"n"_s, u"i"_s, 0, t).contains(u", 0, "_s));
    // Double quotes and backslashes are escaped with a backslash, and a semicolon stays inside the
    // string. The WHERE clause writes only while the request is unsettled and has no number yet.
    EXPECT_EQ(Lancamentos::sqlNotaFiscal(u"7"_s, u"a\"b\\c;d"_s),
              u"UPDATE zelmor.ps_autoriza SET num_notafiscal = \"a\\\"b\\\\c;d\" WHERE ID_autorizacao = 7"
              " AND baixa = \"N\" AND (num_notafiscal IS NULL OR num_notafiscal = \"\");"_s);
    // Settling requires the request to be still unsettled and to carry the same invoice number.
    // This guard stops a second settlement by someone else.
    EXPECT_EQ(Lancamentos::sqlBaixa(u"7"_s, u"R;1"_s, u"NF\"7"_s, t),
              u"UPDATE zelmor.ps_autoriza SET baixa = \"S\", data_baixa = \"2013/03/05 14:07:09\", num_recibo = \"R;1\""
              " WHERE ID_autorizacao = 7 AND baixa = \"N\" AND num_notafiscal = \"NF\\\"7\";"_s);
    // Cancelling likewise matches only an unsettled request with the same number, and sets the
    // number to an empty string.
    EXPECT_EQ(SessaoPrincipal::sqlCancelaNota(u"7"_s, u"NF;7"_s),
              u"UPDATE zelmor.ps_autoriza SET num_notafiscal = \"\" WHERE ID_autorizacao = 7 AND baixa = \"N\""
              " AND num_notafiscal = \"NF;7\";"_s);

    // And the server keeps exactly what was typed.
    abre(202);
    // A receipt with quotes, a backslash, a semicolon and an apostrophe must come back from the
    // server unchanged.
    const QString recibo = u"R \"1\"; \\ 'x'"_s;
    autorizacao.PngBitBtnConfirmarClick(recibo, u"OFI"_s, u"111.000.4.5304"_s);
    EXPECT_EQ(db.scalar(u"SELECT num_recibo FROM zelmor.ps_autoriza WHERE ID_autorizacao = 202"_s).toString(), recibo);
}

TEST_F(Autorizar, ConfirmarChecksEverythingBeforeWritingAnything)
{
    const struct {
        int pedido;
        QString recibo, centro, dotacao;
        // Each case must yield exactly one message starting with this text, and fechar must not be
        // emitted.
        QString message;  // how the one message starts
    } cases[] = {
        {202, QString(), u"OFI"_s, u"111.000.4.5304"_s, u"O campo Número Recibo não foi preenchido"_s},
        {202, u"R"_s, u"XYZ"_s, u"111.000.4.5304"_s, u"O centro de despesa \"XYZ\" não está cadastrado"_s},
        {202, u"R"_s, u"OFI|LAB"_s, u"111.000.4.5304"_s, u"O centro de despesa \"OFI|LAB\" não está cadastrado"_s},
        {202, u"R"_s, u"OFI"_s, u"999"_s, u"A dotação \"999\" não está cadastrada"_s},
        {202, u"R"_s, u"RUI"_s, u"111.000.4.5304"_s, u"A taxa de -100% do centro receptor DEP não é válida"_s},
    };
    for (const auto &c : cases) {
        // A fresh dialog object per case keeps state from leaking between cases.
        Autorizacao a(dm, dialogs, sessao);
        standOn(c.pedido);
        a.FormShow();
        dialogs.clear();
        QSignalSpy fechou(&a, &Autorizacao::fechar);
        a.PngBitBtnConfirmarClick(c.recibo, c.centro, c.dotacao);
        ASSERT_EQ(dialogs.texts().size(), 1) << c.centro.toStdString() << dialogs.texts().join(u'\n').toStdString();
        EXPECT_TRUE(dialogs.texts().first().startsWith(c.message)) << dialogs.texts().first().toStdString();
        EXPECT_EQ(fechou.count(), 0);
    }
    // None of the refused confirmations settled anything.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.ps_autoriza WHERE baixa = 'S'"_s), 0);

    // A request of that centre cannot even be loaded: the split has no meaning.
    dialogs.clear();
    Autorizacao a(dm, dialogs, sessao);
    // Request 205 has a centre whose split is invalid, so FormShow reports it and does not load.
    // No posting or log row exists afterwards.
    standOn(205);
    a.FormShow();
    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_FALSE(a.estado().carregado);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.adm_movimento"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.ps_log"_s), 0);
}

TEST_F(Autorizar, ARefusedMovementLeavesNothingBehind)
{
    abre(204);
    // One statement with ";" inside its body: sent whole, not through the script runner.
    ASSERT_NO_THROW(db.connection().write(
        u"CREATE TRIGGER zelmor.recusa_fun BEFORE INSERT ON zelmor.adm_movimento FOR EACH ROW"
        " IF NEW.id_centro = 4 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Centro FUN bloqueado';"
        " END IF"_s));
    QSignalSpy fechou(&autorizacao, &Autorizacao::fechar);
    // The trigger refuses the FUN posting after the centre and DEP postings. The settlement and
    // every earlier posting must be undone with it.
    autorizacao.PngBitBtnConfirmarClick(u"R-1"_s, u"TRI"_s, u"111.000.4.5304"_s);
    db.exec(u"DROP TRIGGER zelmor.recusa_fun"_s);

    // The trigger's message is shown as is and stored as the error row's text.
    EXPECT_EQ(dialogs.texts(), QStringList{u"Centro FUN bloqueado"_s});
    EXPECT_EQ(fechou.count(), 0);
    EXPECT_EQ(db.scalar(u"SELECT baixa FROM zelmor.ps_autoriza WHERE ID_autorizacao = 204"_s).toString(), u"N"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.adm_movimento"_s), 0);
    EXPECT_EQ(logs(), QStringList());
    const auto erros = db.rows(u"SELECT descricao, erro FROM zelmor.ps_log_erro"_s);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_EQ(erros[0][0].toString(), u"[Movimentacao Prestacao Servico]"_s);
    EXPECT_EQ(erros[0][1].toString(), u"Centro FUN bloqueado"_s);
}

TEST_F(Autorizar, ARequestSettledElsewhereMeanwhileIsNotPostedTwice)
{
    abre(202);
    // Settling the row behind the dialog's back makes the guarded update match nothing. The dialog
    // then reports it and keeps the other receipt.
    db.exec(u"UPDATE zelmor.ps_autoriza SET baixa = 'S', num_recibo = 'OUTRA' WHERE ID_autorizacao = 202"_s);
    autorizacao.PngBitBtnConfirmarClick(u"R-2"_s, u"OFI"_s, u"111.000.4.5304"_s);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().contains(u"já foi baixada"_s)) << dialogs.texts().first().toStdString();
    EXPECT_EQ(db.scalar(u"SELECT num_recibo FROM zelmor.ps_autoriza WHERE ID_autorizacao = 202"_s).toString(),
              u"OUTRA"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.adm_movimento"_s), 0);
}

TEST_F(Autorizar, AnotherCentrePostsToItAndWithItsRates)
{
    abre(202);  // OFI's own request; the operator picks LAB
    // The operator picks LAB instead of the request's own centre, so postings use LAB's id 2 and
    // LAB's rates on a total of 1100. The centre posting is the request's centre value of 1000.
    autorizacao.PngBitBtnConfirmarClick(u"R-3"_s, u"LAB"_s, u"111.000.4.9999"_s);
    const auto m = movimentos();
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0][1].toString(), u"2"_s);
    EXPECT_DOUBLE_EQ(m[0][2].toDouble(), 1000) << "the centre posting is valor_centro";
    EXPECT_EQ(m[1][1].toString(), u"1"_s);
    EXPECT_DOUBLE_EQ(m[1][2].toDouble(), 100);  // 1100 x 10 / 110
    EXPECT_EQ(m[2][1].toString(), u"4"_s);
    EXPECT_DOUBLE_EQ(m[2][2].toDouble(), 52.38);  // 1100 x 5 / 105
    // The chosen allocation 111.000.4.9999 is posted as id 2.
    EXPECT_EQ(m[0][0].toString(), u"2"_s);
}

TEST_F(Autorizar, TheLastPendingRequestConfirmedEmptiesTheList)
{
    // Every other request is settled and the session signs in again, so the pending list holds
    // only 202.
    db.exec(u"UPDATE zelmor.ps_autoriza SET baixa = 'S' WHERE ID_autorizacao <> 202"_s);
    sessao.Desconectar();
    sessao.Conectar(ana, u"senha123"_s);
    dialogs.clear();
    abre(202);
    autorizacao.PngBitBtnConfirmarClick(u"R-4"_s, u"OFI"_s, u"111.000.4.5304"_s);
    // After the success message, the reload finds no pending request and says so.
    EXPECT_EQ(dialogs.texts(), (QStringList{u"Autorização realizada com sucesso"_s,
                                            u"Não há pedidos de Autorização de Prestação de Serviços"_s}));
    EXPECT_FALSE(sessao.estado().comPedidos);
    // The session is left without any current request.
    EXPECT_EQ(sessao.idRegistro(), QString());
}

TEST_F(Autorizar, CancelarNotaAsksEmptiesTheNumberOfThePanelsRequestAndLogsIt)
{
    abre(202);
    const QString confirmacao = u"Tem certeza que deseja CANCELAR a Nota Fiscal Nº NF-202?"_s;
    // Answering no leaves the number and the log untouched. The confirmation defaults to No.
    dialogs.answerNext(false);
    sessao.PngBitBtnCancelarClick();
    EXPECT_EQ(dialogs.texts(), QStringList{confirmacao});
    EXPECT_EQ(dialogs.shown().first().defaultButton, DialogService::Default::No) << "Enter must not cancel an invoice";
    EXPECT_EQ(db.scalar(u"SELECT num_notafiscal FROM zelmor.ps_autoriza WHERE ID_autorizacao = 202"_s).toString(),
              u"NF-202"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM zelmor.ps_log"_s), 0);

    // Another request chosen for printing: the cancellation still acts on the panel's request.
    ScriptedFileChooser arquivos;
    SelecaoImpressao selecao(dm, dialogs, arquivos);
    ASSERT_TRUE(selecao.FormShow());
    // Picking the first request for printing must not move the panel's request, which is what the
    // cancellation acts on.
    selecao.lista().first();
    ASSERT_NE(selecao.Imprimir(), u"202"_s);
    dialogs.clear();
    dialogs.answerNext(true);
    sessao.PngBitBtnCancelarClick();
    EXPECT_EQ(dialogs.texts(), (QStringList{confirmacao, u"Nota Fiscal cancelada com sucesso."_s}));
    const auto r =
        db.rows(u"SELECT num_notafiscal IS NULL, num_notafiscal FROM zelmor.ps_autoriza WHERE ID_autorizacao = 202"_s);
    // The number becomes an empty string, not NULL, as the cancellation statement writes.
    EXPECT_EQ(r[0][0].toInt(), 0) << "empty text, not null";
    EXPECT_EQ(r[0][1].toString(), QString());
    EXPECT_EQ(logs(), QStringList{u"[Cancelou Nota Fiscal - Prestacao Servico (ID: 202)]"_s});
    // The panel reloads the same request, and with no number left it can no longer offer
    // cancellation.
    EXPECT_EQ(sessao.idRegistro(), u"202"_s) << "the same request shown again";
    EXPECT_EQ(sessao.registro().notaFiscal, QString());
    EXPECT_FALSE(sessao.registro().podeCancelarNota);

    // Refused: the error row with the server's text, no success.
    dialogs.clear();
    db.exec(u"UPDATE zelmor.ps_autoriza SET num_notafiscal = 'NF-X' WHERE ID_autorizacao = 202"_s);
    // The list's own statement is run again so the panel sees NF-X before the refused attempt.
    dm.uteis().AbreConsulta(dm.ZMySQLQueryAutoriza(), dm.ZMySQLQueryAutoriza().statement());
    standOn(202);
    db.exec(u"REVOKE UPDATE (num_notafiscal) ON zelmor.ps_autoriza FROM 'zelmor'@'%'"_s);
    dialogs.answerNext(true);
    sessao.PngBitBtnCancelarClick();
    db.exec(u"GRANT UPDATE (num_notafiscal) ON zelmor.ps_autoriza TO 'zelmor'@'%'"_s);
    // Two messages appear: the confirmation, then the server's refusal. The log keeps only the
    // earlier cancellation, and one error row is written.
    ASSERT_EQ(dialogs.texts().size(), 2) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.texts()[1].startsWith(u"UPDATE command denied"_s));
    EXPECT_EQ(logs().size(), 1);
    EXPECT_EQ(db.scalar(u"SELECT descricao FROM zelmor.ps_log_erro"_s).toString(),
              u"[Cancelou Nota Fiscal - Prestacao Servico]"_s);
}
