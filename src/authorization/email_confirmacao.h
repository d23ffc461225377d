#pragma once

#include <QString>

class DMDados;
struct MailMessage;

// The e-mail that confirms an authorisation to the person responsible for the request: the
// request's number and a link to its printable page, sent through the deployment's SMTP server.
class EmailConfirmacao {
public:
    // Why a person without an e-mail address gets no confirmation.
    static const QString SemEndereco;

    // The failure row of the audit log names the operator (the sign-in address).
    EmailConfirmacao(DMDados &dm, QString operador);

    // The person's e-mail address (contact of type 6), the first the server returns; empty when
    // there is none. A refused look-up throws.
    QString pegaContato(qint64 idPessoa);

    // The confirmation of the request as EnviaEmail sends it; the recipient is pegaContato's,
    // empty when the person has no address. A refused look-up throws.
    MailMessage Mensagem(qint64 idPessoa, const QString &idAutorizacao, const QString &numero);

    // Sends the confirmation; true when the server accepted the message (a failure to log out
    // after that does not undo the send). Any failure writes the row
    // "[Enviou E-mail Prestacao Servico]" with its text and returns false; nothing is shown here.
    // A lost database session propagates.
    bool EnviaEmail(qint64 idPessoa, const QString &idAutorizacao, const QString &numero);
    // Why the last EnviaEmail failed, in words for the operator; empty after a send.
    const QString &falha() const { return m_falha; }

    // The message as it is sent.
    static MailMessage mensagem(const QString &destinatario, const QString &enderecoPagina, const QString &numero);

private:
    DMDados &m_dm;
    QString m_operador;
    QString m_falha;
};
