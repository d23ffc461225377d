/*
 * Reads a request's current row from ps_autoriza and decides from it whether a change may still go
 * ahead. Le fills SituacaoPedido. MotivoRecusa then compares that row with what the operator's
 * screen showed and returns the refusal text, or nothing when the change can be made.
 */
#include "data/situacao_pedido.h"

#include "platform/db/read_only_query.h"

using namespace Qt::StringLiterals;

SituacaoPedido SituacaoPedido::Le(DbConnection &connection, const QString &idAutorizacao)
{
    ReadOnlyQuery query(connection);
    query.open(u"SELECT numero_autorizacao, baixa, num_notafiscal, num_recibo, data_baixa FROM zelmor.ps_autoriza"
               " WHERE ID_autorizacao = "_s
               + idAutorizacao + u';');
    SituacaoPedido s;
    // With no row, existe stays false and every other field keeps its default.
    if (query.isEmpty())
        return s;
    s.existe = true;
    s.numero = query.field(u"numero_autorizacao"_s).asString();
    // Any value but "N", empty included, counts as settled.
    s.baixada = query.field(u"baixa"_s).asString() != u"N";
    s.notaFiscal = query.field(u"num_notafiscal"_s).asString();
    s.recibo = query.field(u"num_recibo"_s).asString();
    s.dataBaixa = query.field(u"data_baixa"_s).value().toDateTime();
    return s;
}

QString MotivoRecusa(const SituacaoPedido &s, AlteracaoPedido alteracao, const QString &numero,
                     const QString &notaVista)
{
    // The server's number names the request when its row was read, and the caller's number when it
    // was not.
    const QString pedido = s.numero.isEmpty() ? numero : s.numero;
    const QString nadaGravado = u" Nada foi gravado."_s;
    if (!s.existe)
        return u"A autorização %1 não existe mais.%2"_s.arg(numero, nadaGravado);
    if (s.baixada) {
        if (alteracao == AlteracaoPedido::CancelaNota)
            return u"A autorização %1 já foi baixada (talvez em outra estação de trabalho): a Nota Fiscal de uma"
                   " autorização baixada não pode ser cancelada.%2"_s.arg(pedido, nadaGravado);
        return u"A autorização %1 já foi baixada (talvez em outra estação de trabalho).%2"_s.arg(pedido, nadaGravado);
    }
    if (alteracao == AlteracaoPedido::RegistraNota) {
        if (!s.notaFiscal.isEmpty())
            return u"A Nota Fiscal da autorização %1 já foi registrada (talvez em outra estação de trabalho): Nº %2.%3"_s
                .arg(pedido, s.notaFiscal, nadaGravado);
        // Registering only needs no invoice yet, so an empty answer lets the change go on.
        return {};
    }
    if (s.notaFiscal.isEmpty())
        return u"A Nota Fiscal da autorização %1 foi cancelada (talvez em outra estação de trabalho).%2"_s.arg(
            pedido, nadaGravado);
    // CancelaNota and Baixa reach here, and the invoice must still be the one shown: shown 123 and
    // now 124 refuses with "agora é Nº 124".
    if (s.notaFiscal != notaVista)
        return u"A Nota Fiscal da autorização %1 foi alterada (talvez em outra estação de trabalho): agora é Nº %2.%3"_s
            .arg(pedido, s.notaFiscal, nadaGravado);
    return {};
}
