#include "details/historico_pedido.h"

#include "authorization/email_confirmacao.h"
#include "data/consultas.h"
#include "data/dm_dados.h"
#include "platform/db/field.h"
#include "platform/dialogs.h"
#include "platform/formatos.h"
#include "platform/net/smtp_mail.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// An id as the statements take it: decimal digits only, since it goes in bare.
bool idValido(const QString &id)
{
    if (id.isEmpty())
        return false;
    for (QChar c : id) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString dataHora(const QVariant &valor)
{
    const QDateTime quando = valor.toDateTime();
    return quando.isValid() ? quando.toString(u"dd/MM/yyyy HH:mm:ss"_s) : Field::textOf(valor);
}

}  // namespace

HistoricoPedido::HistoricoPedido(DMDados &dm, DialogService &dialogs, QString operador, QObject *parent)
    : QObject(parent), m_dm(dm), m_dialogs(dialogs), m_operador(std::move(operador)), m_consulta(dm.ZConnectionMySQL())
{
}

void HistoricoPedido::Carrega(const QString &idAutorizacao)
{
    DadosHistorico d;
    d.idAutorizacao = idAutorizacao;
    qint64 idPessoa = 0;
    if (idValido(idAutorizacao) && m_dm.uteis().AbreConsulta(m_consulta, Consultas::SituacaoHistorico(idAutorizacao))) {
        d.existe = true;
        d.numero = m_consulta.field(u"numero_autorizacao"_s).asString();
        d.notaFiscal = m_consulta.field(u"num_notafiscal"_s).asString();
        d.recibo = m_consulta.field(u"num_recibo"_s).asString();
        d.dataBaixa = Formatos::data(m_consulta.field(u"data_baixa"_s).value().toDate());
        d.baixada = m_consulta.field(u"baixa"_s).asString() != u"N";
        idPessoa = m_consulta.field(u"ID_pessoa"_s).asInteger();
    }
    if (d.existe && m_dm.uteis().AbreConsulta(m_consulta, Consultas::Historico(idAutorizacao))) {
        const QString cancelou = AcoesLog::Cancelou + u' ';
        for (int row = 0; row < m_consulta.rowCount(); ++row) {
            auto texto = [&](const char16_t *coluna) {
                return Field::textOf(m_consulta.value(row, m_consulta.columnIndex(QString::fromUtf16(coluna))));
            };
            LinhaHistorico l;
            l.dataHora = dataHora(m_consulta.value(row, m_consulta.columnIndex(u"data"_s)));
            l.operador = texto(u"usuario");
            l.ip = texto(u"ip");
            l.acao = texto(u"descricao");
            l.erro = texto(u"erro");
            l.falha = texto(u"falha") == u"1";
            if (!l.falha && l.acao.startsWith(cancelou))
                d.cancelamentos << l.dataHora + u" ("_s + l.operador + u')';
            d.linhas << l;
        }
    }
    d.podeReenviar = d.existe && !d.baixada && !d.notaFiscal.isEmpty();
    m_idPessoa = idPessoa;
    m_dados = d;
    emit dadosMudaram();
}

void HistoricoPedido::ReenviaEmail()
{
    // What another workstation did meanwhile counts: the request is read again first.
    Carrega(m_dados.idAutorizacao);
    const DadosHistorico &d = m_dados;
    if (!d.podeReenviar) {
        m_dialogs.information(
            u"A autorização %1 não tem Nota Fiscal registrada ou já foi baixada (talvez em outra estação de trabalho)."
            " Nenhum e-mail foi enviado."_s.arg(d.numero));
        return;
    }
    EmailConfirmacao email(m_dm, m_operador);
    const MailMessage m = email.Mensagem(m_idPessoa, d.idAutorizacao, d.numero);
    if (m.recipient.trimmed().isEmpty()) {
        m_dialogs.plain(EmailConfirmacao::SemEndereco + u" Nenhum e-mail foi enviado."_s);
        return;
    }
    if (!m_dialogs.confirm(u"Reenviar o e-mail de confirmação para %1?\n\n"_s.arg(m.recipient)
                               + m.bodyLines.join(u'\n'),
                           DialogService::Default::No))
        return;
    if (email.EnviaEmail(m_idPessoa, d.idAutorizacao, d.numero))
        m_dialogs.information(u"E-mail reenviado para %1."_s.arg(m.recipient));
    else
        m_dialogs.plain(u"Erro no envio do email de confirmação\n"_s + email.falha());
}
