/*
 * Builds and sends the confirmation mail for a request. The recipient is looked up on the MySQL
 * connection, the link comes from the deployment's web host and the request id, and SmtpMail sends
 * it with the wait window. EnviaEmail turns each failure except a lost connection into false, a
 * text in m_falha and an audit row.
 */
#include "authorization/email_confirmacao.h"

#include "data/consultas.h"
#include "data/dm_dados.h"
#include "platform/errors.h"
#include "platform/net/smtp_mail.h"
#include "printing/endereco_impressao.h"

using namespace Qt::StringLiterals;

const QString EmailConfirmacao::SemEndereco = u"A pessoa responsável não tem e-mail cadastrado."_s;

EmailConfirmacao::EmailConfirmacao(DMDados &dm, QString operador) : m_dm(dm), m_operador(std::move(operador)) {}

QString EmailConfirmacao::pegaContato(qint64 idPessoa)
{
    ReadOnlyQuery consulta(m_dm.ZConnectionMySQL());
    if (!m_dm.uteis().AbreConsulta(consulta, Consultas::EmailDaPessoa(idPessoa)))
        return {};
    return consulta.field(u"contato"_s).asString();
}

MailMessage EmailConfirmacao::mensagem(const QString &destinatario, const QString &enderecoPagina,
                                       const QString &numero)
{
    MailMessage m;
    m.senderName = u"Sistema Zelmor WEB"_s;
    m.recipient = destinatario;
    m.subject = u"[Sistema Zelmor WEB] - Autorização de Prestação de Serviços - Impressão"_s;
    m.bodyLines = {
        u"Sua autorização foi confirmada com sucesso. O número da Prestação de Serviço é N\u00BA "_s + numero,
        u"Clique no link para Imprimir a Solicitação."_s,
        enderecoPagina,
    };
    return m;
}

MailMessage EmailConfirmacao::Mensagem(qint64 idPessoa, const QString &idAutorizacao, const QString &numero)
{
    return mensagem(pegaContato(idPessoa), EnderecoImpressao(m_dm.implantacao().webHost, idAutorizacao), numero);
}

bool EmailConfirmacao::EnviaEmail(qint64 idPessoa, const QString &idAutorizacao, const QString &numero)
{
    // Cleared first, so falha() describes only this call.
    m_falha.clear();
    try {
        const MailMessage m = Mensagem(idPessoa, idAutorizacao, numero);
        // A blank or whitespace-only address is refused before any connection to the mail server
        // is made.
        if (m.recipient.trimmed().isEmpty())
            throw NetworkError(SemEndereco);
        SmtpMail(smtpSettings(m_dm.implantacao()), &m_dm.espera()).send(m);
        return true;
    } catch (const SmtpError &e) {
        // A failure at the Disconnect stage comes after the server took the message, so it counts
        // as sent and writes no row.
        if (e.stage() == SmtpStage::Disconnect)
            return true;  // the server had accepted the message
        m_falha = e.message();
        m_dm.RegistraFalha(AcoesLog::EnviouEmail + u" Prestacao Servico]"_s, m_operador, e.message());
        return false;
    } catch (const ConnectionError &) {
        throw;
    } catch (const AppError &e) {
        m_falha = e.message();
        m_dm.RegistraFalha(AcoesLog::EnviouEmail + u" Prestacao Servico]"_s, m_operador, e.message());
        return false;
    }
}
