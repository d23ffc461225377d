#pragma once

#include "platform/db/read_only_query.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class DialogService;
class DMDados;
class SessaoAutorizacao;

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
    // of a cancellation names the request, not the number it took away). Unknown while the
    // actions cannot be read.
    QStringList cancelamentos;
    QList<LinhaHistorico> linhas;  // oldest first
    bool acoesLidas = false;       // ps_log was read
    bool falhasLidas = false;      // ps_log_erro was read
    // Why rows are missing: a table of the audit log the server would not let the session read
    // (an account without that privilege). Empty when both were read.
    QString aviso;
    // The confirmation can be sent again while the request has an invoice number and is not
    // settled.
    bool podeReenviar = false;
};

// The history of one request: every audit row that names it, and its invoice and settlement as
// they stand; and the confirmation e-mail sent again on the operator's word. It reads on a query
// of its own and writes nothing but what the e-mail itself logs. The audit log belongs to the web
// system, and the session's account need not be allowed to read it: what it may not read is
// left out with a note, and the request's own data is shown all the same.
class HistoricoPedido : public QObject {
    Q_OBJECT

public:
    // sessao: the operator's identity for the e-mail's failure row, and the pending list that is
    // read again after a resend.
    HistoricoPedido(DMDados &dm, DialogService &dialogs, SessaoAutorizacao &sessao, QObject *parent = nullptr);

    const DadosHistorico &dados() const { return m_dados; }

    // Reads the request and its audit rows. An id that is not a whole number reads as no
    // request. A table of the audit log the server refuses to read is noted in `aviso`, with
    // nothing shown nor logged; any other failure throws, and what was shown stays.
    void Carrega(const QString &idAutorizacao);

    // Reads the request again and, while it may still be sent, asks with the recipient and the
    // message's three lines; on Yes sends it through EmailConfirmacao, as the first one went,
    // and says to whom it went or why it did not. Nothing is sent on No. Once the operator said
    // Yes, or the request turned out changed, the pending list is read again, standing on it.
    void ReenviaEmail();

signals:
    void dadosMudaram();

private:
    void leRegistro(DadosHistorico &d);

    DMDados &m_dm;
    DialogService &m_dialogs;
    SessaoAutorizacao &m_sessao;
    ReadOnlyQuery m_consulta;
    qint64 m_idPessoa = 0;
    DadosHistorico m_dados;
};
