#pragma once

#include "platform/errors.h"

#include <QDateTime>
#include <QString>

class DbConnection;

// A request as ps_autoriza holds it now, read fresh from the server: what a change is checked
// against when its guarded statement changed no row, and what a lost COMMIT is read back from.
struct SituacaoPedido {
    bool existe = false;
    QString numero;  // numero_autorizacao
    bool baixada = false;
    QString notaFiscal;  // empty when there is none (NULL or empty text)
    QString recibo;
    QDateTime dataBaixa;

    // Reads the request. A read: a session the server dropped is reopened. Throws DbError.
    static SituacaoPedido Le(DbConnection &connection, const QString &idAutorizacao);
};

// The changes an operator makes to a request.
enum class AlteracaoPedido {
    RegistraNota,  // "Atualizar": needs an unsettled request without an invoice number
    CancelaNota,   // "Cancelar Nota": needs an unsettled request with the number the screen showed
    Baixa,         // "Confirmar": needs an unsettled request with the number the dialog showed
};

// Why the change cannot be made to a request in this state, in words for the operator (the
// request named by its number, "0165/2026"); empty when it can. `notaVista` is the invoice
// number the operator's screen showed.
QString MotivoRecusa(const SituacaoPedido &situacao, AlteracaoPedido alteracao, const QString &numero,
                     const QString &notaVista);

// A change refused because the request is no longer what the operator's screen showed (settled,
// invoiced or cancelled at another workstation). Nothing was written, not even an error row:
// nothing failed, the screen was stale.
class PedidoAlterado : public AppError {
public:
    using AppError::AppError;
};
