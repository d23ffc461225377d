/*
 * Composes each posting statement as text and runs it through ScriptRunner on DMDados's main
 * connection. executa records the failure description before the run, so a throw from ScriptRunner
 * or from GravacaoPedido::exigeUmaLinha leaves etapa() naming that posting. A success row is
 * appended to m_registros only after its statement went through. GravaRegistros writes the kept
 * rows in one call and empties the list, so it belongs after the postings.
 */
#include "authorization/lancamentos.h"

#include "authorization/rateio_taxas.h"
#include "data/dm_dados.h"
#include "data/gravacao_pedido.h"
#include "platform/db/script_runner.h"
#include "platform/db/sql_text.h"
#include "platform/formatos.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The audit descriptions: prefix of AcoesLog, then a suffix; the failure rows carry no id.

const QString sufixoMovimento = u" Prestacao Servico"_s;
const QString sufixoNota = u" Nota Fiscal - Prestacao Servico"_s;
const QString sufixoBaixa = u" Prestacao Servico"_s;

// A success row: prefix "[Movimentacao" with sufixoMovimento and id 12 gives "[Movimentacao
// Prestacao Servico (ID: 12)]".
QString comId(const QString &acao, const QString &sufixo, const QString &id)
{
    return acao + sufixo + u" (ID: "_s + id + u")]"_s;
}

// The same description without the id, e.g. "[Movimentacao Prestacao Servico]", used as the
// failure row's description.
QString semId(const QString &acao, const QString &sufixo)
{
    return acao + sufixo + u']';
}

}  // namespace

Lancamentos::Lancamentos(DMDados &dm, QString operador, QString idAutorizacao)
    : m_dm(dm), m_operador(std::move(operador)), m_idAutorizacao(std::move(idAutorizacao))
{
}

QString Lancamentos::sqlMovimento(const QString &idDotacao, const QString &idCentro, const QString &numero,
                                  const QString &numeroIvr, double valor, const QDateTime &agora)
{
    const QString descricaoMovimento = u"RECEITA DE PRESTACAO DE SERVICO "_s + numero;
    // The amount goes in unquoted through NumeroTexto (1000 × 10 / 110 writes 90.9090909090909);
    // numero is written both as nr_proc and at the end of the description.
    return u"INSERT INTO zelmor.adm_movimento (id_dotacao, id_centro, valor, data, nr_proc, DescricaoMovimento,"
           " situacao, Numero_IVR) VALUES ("_s
           + Aspas(idDotacao) + u", "_s + Aspas(idCentro) + u", "_s + NumeroTexto(valor) + u", "_s
           + Aspas(Formatos::Inverte(agora)) + u", "_s + Aspas(numero) + u", "_s + Aspas(descricaoMovimento) + u","_s
           + Aspas(u"RECEITA"_s) + u", "_s + Aspas(numeroIvr) + u");"_s;
}

QString Lancamentos::sqlNotaFiscal(const QString &idAutorizacao, const QString &notaFiscal)
{
    // Guarded: only an unsettled request (baixa "N") whose invoice number is NULL or empty
    // changes, so one already invoiced matches no row. idAutorizacao goes in bare and must be
    // decimal digits.
    return u"UPDATE zelmor.ps_autoriza SET num_notafiscal = "_s + Aspas(notaFiscal) + u" WHERE ID_autorizacao = "_s
           + idAutorizacao + u" AND baixa = "_s + Aspas(u"N"_s) + u" AND (num_notafiscal IS NULL OR num_notafiscal = "_s
           + Aspas(QString()) + u");"_s;
}

QString Lancamentos::sqlBaixa(const QString &idAutorizacao, const QString &numeroRecibo, const QString &notaFiscal,
                              const QDateTime &agora)
{
    // Matches only while the request is unsettled and still carries the invoice number the
    // operator saw; otherwise no row changes.
    return u"UPDATE zelmor.ps_autoriza SET baixa = "_s + Aspas(u"S"_s) + u", data_baixa = "_s
           + Aspas(Formatos::Inverte(agora)) + u", num_recibo = "_s + Aspas(numeroRecibo)
           + u" WHERE ID_autorizacao = "_s + idAutorizacao + u" AND baixa = "_s + Aspas(u"N"_s)
           + u" AND num_notafiscal = "_s + Aspas(notaFiscal) + u';';
}

int Lancamentos::executa(const QString &statement, const QString &etapa)
{
    m_etapa = etapa;
    return ScriptRunner(m_dm.ZConnectionMySQL()).run(statement);
}

void Lancamentos::GravaMovimento(const QString &idDotacao, const QString &idCentro, const QString &numero,
                                 const QString &numeroIvr, double valor)
{
    executa(sqlMovimento(idDotacao, idCentro, numero, numeroIvr, valor, QDateTime::currentDateTime()),
            semId(AcoesLog::Movimentacao, sufixoMovimento));
    // GravaMovimento does not check the row count; the row is kept once the statement ran without
    // throwing.
    m_registros << comId(AcoesLog::Movimentacao, sufixoMovimento, m_idAutorizacao);
}

void Lancamentos::AtualizaNotaFiscal(const QString &idAutorizacao, const QString &notaFiscal)
{
    GravacaoPedido::exigeUmaLinha(
        executa(sqlNotaFiscal(idAutorizacao, notaFiscal), semId(AcoesLog::Atualizou, sufixoNota)));
    m_registros << comId(AcoesLog::Atualizou, sufixoNota, m_idAutorizacao);
}

void Lancamentos::BaixaAutorizacao(const QString &idAutorizacao, const QString &numeroRecibo, const QString &notaFiscal)
{
    const QDateTime agora = QDateTime::currentDateTime();
    // Drops the milliseconds so dataBaixa equals what the statement stores: 10:15:30.742 becomes
    // 10:15:30.000.
    m_dataBaixa = agora.addMSecs(-agora.time().msec());  // the statement keeps whole seconds
    GravacaoPedido::exigeUmaLinha(executa(sqlBaixa(idAutorizacao, numeroRecibo, notaFiscal, m_dataBaixa),
                                          semId(AcoesLog::Atualizou, sufixoBaixa)));
    m_registros << comId(AcoesLog::Atualizou, sufixoBaixa, m_idAutorizacao);
}

void Lancamentos::GravaRegistros()
{
    if (m_registros.isEmpty())
        return;
    // The list is emptied before the write, so a throw from InsereLog still leaves nothing kept.
    const QStringList registros = std::exchange(m_registros, {});
    // Recorded as a failure of the first action whose row could not be written.
    const QString &primeiro = registros.first();
    // Cuts " (ID: …)]" off the first row and restores the "]": "[Movimentacao Prestacao Servico
    // (ID: 12)]" becomes "[Movimentacao Prestacao Servico]".
    m_etapa = primeiro.left(primeiro.indexOf(u" (ID: "_s)) + u']';
    m_dm.InsereLog(registros, m_operador);
}
