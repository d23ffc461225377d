/*
 * Runs one guarded change of a request inside a transaction and turns each way it can fail into
 * the error the operator sees. executa writes through the caller's callback and commits with a
 * read-back check. When a guard matched no row, or the server reports a conflict, it rereads the
 * request through SituacaoPedido::Le so that MotivoRecusa can name what changed.
 */
#include "data/gravacao_pedido.h"

#include "platform/db/db_transaction.h"
#include "platform/errors.h"

#include <utility>

using namespace Qt::StringLiterals;

GravacaoPedido::GravacaoPedido(DbConnection &connection, QString idAutorizacao, QString numero,
                               AlteracaoPedido alteracao, QString notaVista)
    : m_connection(connection), m_id(std::move(idAutorizacao)), m_numero(std::move(numero)), m_alteracao(alteracao),
      m_notaVista(std::move(notaVista))
{
}

void GravacaoPedido::exigeUmaLinha(int linhas)
{
    // Zero refuses the change, and so does any count above one.
    if (linhas != 1)
        throw NenhumaLinha{};
}

void GravacaoPedido::executa(const std::function<void()> &escreve,
                             const std::function<bool(const SituacaoPedido &)> &gravada)
{
    try {
        DbTransaction transacao(m_connection);
        escreve();
        transacao.commit([&] { return gravada(SituacaoPedido::Le(m_connection, m_id)); });
    } catch (const NenhumaLinha &) {
        // The transaction object has left scope before any handler runs, so the read in recusa
        // sees the server's committed state rather than the refused write.
        recusa();
    } catch (const CommitOutcomeUnknown &) {
        throw;
    } catch (const DbError &e) {
        if (!e.conflict())
            throw;
        // Rolled back by now. Another workstation's change won: say which, when it shows.
        const QString motivo = MotivoRecusa(SituacaoPedido::Le(m_connection, m_id), m_alteracao, m_numero, m_notaVista);
        if (motivo.isEmpty())
            throw;
        throw PedidoAlterado(motivo);
    }
}

void GravacaoPedido::recusa()
{
    const QString motivo = MotivoRecusa(SituacaoPedido::Le(m_connection, m_id), m_alteracao, m_numero, m_notaVista);
    if (!motivo.isEmpty())
        throw PedidoAlterado(motivo);
    throw PedidoAlterado(u"A autorização %1 foi alterada em outra estação de trabalho enquanto era gravada. Nada foi"
                         " gravado; confira os dados e tente novamente."_s.arg(m_numero));
}
