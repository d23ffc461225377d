/*
 * Loads one request's status and its audit trail, and resends its confirmation e-mail. Carrega
 * reads the request row on m_consulta; then leRegistro reads the ps_log actions and the
 * ps_log_erro failures on that same query, merges them by date and picks out the cancellations.
 * The result replaces m_dados in one step, and dadosMudaram is emitted. ReenviaEmail calls Carrega
 * first and depends on the fresh m_dados and m_idPessoa it leaves behind. Database refusals during
 * the audit reads become a note built by avisoDoRegistro; connection errors, and any failure of
 * the request read, go on to the caller.
 */
#include "details/historico_pedido.h"

#include "authorization/email_confirmacao.h"
#include "authorization/sessao_autorizacao.h"
#include "data/consultas.h"
#include "data/dm_dados.h"
#include "platform/db/field.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/formatos.h"
#include "platform/net/smtp_mail.h"

#include <QDateTime>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// The server would not let the session's account read it (a table, column or database privilege).
bool acessoNegado(const DbError &e)
{
    // Only these three server codes count as a refused privilege. Any other DbError still skips
    // the table, but its message becomes the note's reason.
    return e.code() == 1142 || e.code() == 1143 || e.code() == 1044;
}

// The note in place of the rows the server would not let the session read: which tables, and
// what to ask for; the server's own words for any other refusal.
QString avisoDoRegistro(const QStringList &negadas, const QString &motivo)
{
    // No refused table means no note, and the empty string keeps the label hidden.
    if (negadas.isEmpty())
        return {};
    // One refused table is named; both get the general sentence. For example, {"ps_log_erro"}
    // gives the failures sentence, while {"ps_log","ps_log_erro"} gives the general one, ending,
    // when there is no reason, with a request for read permission on "ps_log e ps_log_erro".
    const QString oQue = negadas.size() > 1 ? u"O registro de alterações não pode ser lido"_s
                         : negadas.first() == u"ps_log"
                             ? u"As ações do registro de alterações (ps_log) não podem ser lidas"_s
                             : u"As falhas do registro de alterações (ps_log_erro) não podem ser lidas"_s;
    // A reason from any other error replaces the advice about permissions.
    if (!motivo.isEmpty())
        return oQue + u": "_s + motivo;
    return oQue + u" com o usuário deste programa; peça ao administrador do banco a permissão de leitura em "_s
           + negadas.join(u" e "_s) + u'.';
}

QString dataHora(const QVariant &valor)
{
    const QDateTime quando = valor.toDateTime();
    // A null or unparsable date falls back to the field's raw text rather than an empty cell.
    return quando.isValid() ? quando.toString(u"dd/MM/yyyy HH:mm:ss"_s) : Field::textOf(valor);
}

}  // namespace

HistoricoPedido::HistoricoPedido(DMDados &dm, DialogService &dialogs, SessaoAutorizacao &sessao, QObject *parent)
    : QObject(parent), m_dm(dm), m_dialogs(dialogs), m_sessao(sessao), m_consulta(dm.ZConnectionMySQL())
{
}

void HistoricoPedido::Carrega(const QString &idAutorizacao)
{
    DadosHistorico d;
    d.idAutorizacao = idAutorizacao;
    // Stays 0 unless the request row is found, and is stored together with m_dados only at the
    // end.
    qint64 idPessoa = 0;
    // An id that is not valid skips the query, leaving existe false: no audit read, no rows and no
    // resend.
    if (Consultas::IdValido(idAutorizacao)
        && m_dm.uteis().AbreConsulta(m_consulta, Consultas::SituacaoHistorico(idAutorizacao))) {
        d.existe = true;
        d.numero = m_consulta.field(u"numero_autorizacao"_s).asString();
        d.notaFiscal = m_consulta.field(u"num_notafiscal"_s).asString();
        d.recibo = m_consulta.field(u"num_recibo"_s).asString();
        d.dataBaixa = Formatos::data(m_consulta.field(u"data_baixa"_s).value().toDate());
        // Any value but "N" counts as settled, an empty one included.
        d.baixada = m_consulta.field(u"baixa"_s).asString() != u"N";
        idPessoa = m_consulta.field(u"ID_pessoa"_s).asInteger();
    }
    if (d.existe)
        leRegistro(d);
    // For example, an unsettled request with invoice "123" can be resent; a settled one, or one
    // with no invoice number, cannot.
    d.podeReenviar = d.existe && !d.baixada && !d.notaFiscal.isEmpty();
    // Assigned only after every read has succeeded, so a throw leaves the previous m_dados and
    // m_idPessoa in place, and no signal is emitted.
    m_idPessoa = idPessoa;
    m_dados = d;
    emit dadosMudaram();
}

// The actions, then the failures, merged oldest first (at the same second the action first). A
// table the server will not let the session read is skipped and named in the note.
void HistoricoPedido::leRegistro(DadosHistorico &d)
{
    QList<QDateTime> quando;
    QStringList negadas;
    QString motivo;
    // Appends one table's rows to d.linhas and its raw dates to quando in step, so quando[i]
    // always belongs to d.linhas[i]. Returns false when the table was skipped.
    auto le = [&](const QString &tabela, const QString &statement, bool falha) {
        try {
            m_dm.uteis().AbreConsulta(m_consulta, statement);
        } catch (const ConnectionError &) {
            throw;  // the session, not the privilege: the action's guard says so
        } catch (const DbError &e) {
            // Any other database error skips the table too; only the first reason that is not a
            // refused privilege is kept.
            negadas << tabela;
            if (!acessoNegado(e) && motivo.isEmpty())
                motivo = e.message();
            return false;
        }
        for (int row = 0; row < m_consulta.rowCount(); ++row) {
            auto texto = [&](const QString &coluna) {
                return Field::textOf(m_consulta.value(row, m_consulta.columnIndex(coluna)));
            };
            // The raw date is kept beside the formatted text, so the merge sorts by time rather
            // than by the dd/MM/yyyy string.
            const QVariant data = m_consulta.value(row, m_consulta.columnIndex(u"data"_s));
            LinhaHistorico l;
            l.dataHora = dataHora(data);
            l.operador = texto(u"usuario"_s);
            l.acao = texto(u"descricao"_s);
            l.falha = falha;
            // Only failure rows carry the ip and erro columns.
            if (falha) {
                l.ip = texto(u"ip"_s);
                l.erro = texto(u"erro"_s);
            }
            d.linhas << l;
            quando << data.toDateTime();
        }
        return true;
    };
    d.acoesLidas = le(u"ps_log"_s, Consultas::HistoricoAcoes(d.idAutorizacao), false);
    // Both reads reuse m_consulta, which replaces the request row; Carrega has already copied what
    // it needs from that row.
    d.falhasLidas = le(u"ps_log_erro"_s, Consultas::HistoricoFalhas(d.idAutorizacao), true);

    // Each table comes in date order; a stable sort by date merges them.
    QList<qsizetype> ordem(d.linhas.size());
    // Sorting indices rather than rows keeps d.linhas and quando aligned. stable_sort keeps each
    // table's own order for equal dates, and because the actions were appended first, an action
    // keeps its place ahead of a failure at the same second.
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](qsizetype a, qsizetype b) { return quando[a] < quando[b]; });
    QList<LinhaHistorico> linhas;
    // A cancellation is an action whose text starts with AcoesLog::Cancelou and a space; failure
    // rows are never counted. Each entry reads as "date time (operator)", in the merged order.
    const QString cancelou = AcoesLog::Cancelou + u' ';
    for (const qsizetype i : ordem) {
        const LinhaHistorico &l = d.linhas[i];
        if (!l.falha && l.acao.startsWith(cancelou))
            d.cancelamentos << l.dataHora + u" ("_s + l.operador + u')';
        linhas << l;
    }
    d.linhas = linhas;
    d.aviso = avisoDoRegistro(negadas, motivo);
}

void HistoricoPedido::ReenviaEmail()
{
    // What another workstation did meanwhile counts: the request is read again first.
    Carrega(m_dados.idAutorizacao);
    // A reference to m_dados, which the Carrega above has just replaced.
    const DadosHistorico &d = m_dados;
    // Settled meanwhile, or no invoice number now: the operator is told, and the pending list is
    // read again for this request.
    if (!d.podeReenviar) {
        m_dialogs.information(
            u"A autorização %1 não tem Nota Fiscal registrada ou já foi baixada (talvez em outra estação de trabalho)."
            " Nenhum e-mail foi enviado."_s.arg(d.numero));
        m_sessao.RecarregaLista(d.idAutorizacao);
        return;
    }
    EmailConfirmacao email(m_dm, m_sessao.Operador());
    // The message is built first so its recipient and body can be shown; an empty recipient stops
    // before the question.
    const MailMessage m = email.Mensagem(m_idPessoa, d.idAutorizacao, d.numero);
    if (m.recipient.trimmed().isEmpty()) {
        m_dialogs.plain(EmailConfirmacao::SemEndereco + u" Nenhum e-mail foi enviado."_s);
        return;
    }
    // No is the default answer; declining returns without reloading the list.
    if (!m_dialogs.confirm(u"Reenviar o e-mail de confirmação para %1?\n\n"_s.arg(m.recipient)
                               + m.bodyLines.join(u'\n'),
                           DialogService::Default::No))
        return;
    // The send is made again from the same ids, not from m; on failure, falha() supplies the
    // reason shown.
    if (email.EnviaEmail(m_idPessoa, d.idAutorizacao, d.numero))
        m_dialogs.information(u"E-mail reenviado para %1."_s.arg(m.recipient));
    else
        m_dialogs.plain(u"Erro no envio do email de confirmação\n"_s + email.falha());
    // Reached after a Yes, whether or not the send succeeded.
    m_sessao.RecarregaLista(d.idAutorizacao);
}
