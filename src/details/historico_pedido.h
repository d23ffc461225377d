#pragma once

#include "platform/db/read_only_query.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class DialogService;
class DMDados;

// One audit row of a request: an action (ps_log) or a failure (ps_log_erro, with its error text
// and the workstation's address).
struct LinhaHistorico {
    QString dataHora;  // dd/MM/yyyy HH:mm:ss
    QString operador;
    QString ip;  // empty for an action
    QString acao;
    QString erro;  // empty for an action
    bool falha = false;
};

// What the history window shows of one request.
struct DadosHistorico {
    bool existe = false;
    QString idAutorizacao;
    QString numero;      // "0165/2026"
    QString notaFiscal;  // the current invoice number
    QString recibo;
    QString dataBaixa;  // dd/MM/yyyy, empty while unsettled
    bool baixada = false;
    // The invoice cancellations the log records, oldest first: when and by whom (the audit row
    // of a cancellation names the request, not the number it took away).
    QStringList cancelamentos;
    QList<LinhaHistorico> linhas;  // oldest first
    // The confirmation can be sent again while the request has an invoice number and is not
    // settled.
    bool podeReenviar = false;
};

// The history of one request: every audit row that names it, and its invoice and settlement as
// they stand; and the confirmation e-mail sent again on the operator's word. It reads on a query
// of its own and writes nothing but what the e-mail itself logs.
class HistoricoPedido : public QObject {
    Q_OBJECT

public:
    // operador: the sign-in address, for the e-mail's failure row.
    HistoricoPedido(DMDados &dm, DialogService &dialogs, QString operador, QObject *parent = nullptr);

    const DadosHistorico &dados() const { return m_dados; }

    // Reads the request and its audit rows. An id that is not a whole number reads as no
    // request. A refused statement throws; what was shown stays.
    void Carrega(const QString &idAutorizacao);

    // Reads the request again and, while it may still be sent, asks with the recipient and the
    // message's three lines; on Yes sends it through EmailConfirmacao, as the first one went,
    // and says to whom it went or why it did not. Nothing is sent on No.
    void ReenviaEmail();

signals:
    void dadosMudaram();

private:
    DMDados &m_dm;
    DialogService &m_dialogs;
    QString m_operador;
    ReadOnlyQuery m_consulta;
    qint64 m_idPessoa = 0;
    DadosHistorico m_dados;
};
