#pragma once

#include "data/situacao_pedido.h"

#include <QString>
#include <functional>

class DbConnection;

// One change of a request, all or nothing: its statements and their audit rows in one
// transaction, every statement guarded so that it changes only a request still as the
// operator's screen showed it.
//
// - A guarded statement that changed no row (exigeUmaLinha) rolls everything back, and the
//   request is read again to tell the operator why: PedidoAlterado.
// - The server gives the transaction up for another one's sake (a deadlock, a cluster node's
//   certification failure at commit): rolled back, and when the request is no longer as shown,
//   PedidoAlterado too; else the server's error as it came.
// - The session is lost while committing: the request is read back on a new session and
//   `gravada` says whether it shows this change. Yes: the change counts as done. No: a
//   ConnectionError saying nothing was recorded.
class GravacaoPedido {
public:
    // Thrown by exigeUmaLinha; executa turns it into PedidoAlterado.
    struct NenhumaLinha {};

    GravacaoPedido(DbConnection &connection, QString idAutorizacao, QString numero, AlteracaoPedido alteracao,
                   QString notaVista = {});

    // The guard of a statement that must change exactly this request's row.
    static void exigeUmaLinha(int linhas);

    void executa(const std::function<void()> &escreve, const std::function<bool(const SituacaoPedido &)> &gravada);

private:
    [[noreturn]] void recusa();

    DbConnection &m_connection;
    QString m_id;
    QString m_numero;
    AlteracaoPedido m_alteracao;
    QString m_notaVista;
};
