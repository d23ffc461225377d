/*
 * Runs the main window's session: signing in checks the password against a mail server, opens the
 * database, loads the pending requests and fills the request panel. State reaches the window only
 * through mudaEstado, which replaces m_estado whole and emits estadoMudou, and through
 * Pega_Registro, which builds m_registro and emits registroMudou. The m_entrando flag holds back
 * the row-change handler while Conectar runs, so the panel is filled once, at the end. The
 * operator and company look-ups share ZMySQLQueryAuxiliar, and the member sql holds the statement
 * last built.
 */
#include "ui/main/sessao.h"

#include "data/dados.h"
#include "platform/db/sql_text.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/mail/login_probe.h"

#include <QDate>

using namespace Qt::StringLiterals;

SessaoPrincipal::SessaoPrincipal(DMDados &dm, DialogService &dialogs, QObject *parent)
    : QObject(parent), m_dm(dm), m_dialogs(dialogs)
{
    // The panel follows the current request whatever moves it: a click, the navigator, the
    // keyboard or a reload of the list.
    connect(&m_dm.ZMySQLQueryAutoriza, &ReadOnlyQuery::currentRowChanged, this, [this] {
        // While Conectar opens the list, row moves are ignored; once disconnected the labels are
        // not refilled.
        if (m_entrando || !m_estado.conectado)
            return;
        try {
            Pega_Registro();
        } catch (const AppError &e) {  // nothing may cross the event loop
            m_dialogs.plain(e.message());
        }
    });
}

QString SessaoPrincipal::Caption() const
{
    return QString::fromUtf8(titulo) + u" /"_s + m_dm.Versao + u'/' + m_dm.Servidor;
}

ListaCombo SessaoPrincipal::ListaEmails()
{
    sql = u"SELECT contato FROM VW_OPERADORES WHERE Servico = "_s + Aspas(u"S"_s);
    return m_dm.uteis().PreencheCombo(m_dm.Servidor, u"zelmor"_s, sql, u"contato"_s);
}

QString SessaoPrincipal::DataDeHoje()
{
    return Formatos::data(QDate::currentDate());
}

QString SessaoPrincipal::Operador() const
{
    return m_dm.Login + u'@' + DomFornecido;
}

bool SessaoPrincipal::Autoriza(const QString &Login, const QString &DomFornecido, const QString &FSenha) const
{
    const Deployment &d = m_dm.implantacao();
    const LoginProbe probe({d.pop3Host, d.pop3Porta, d.ftpPorta, d.redeTempoLimite});
    // A domain containing "oxa." is checked by FTP with the domain passed in; any other domain is
    // checked against the configured POP3 host with the login only.
    if (DomFornecido.contains(u"oxa."))
        return probe.ftp(DomFornecido, Login, FSenha);
    return probe.pop3(Login, FSenha);
}

void SessaoPrincipal::Conectar(const QString &email, const QString &senha)
{
    DBUteis &uteis = m_dm.uteis();
    m_entrando = true;
    try {
        const qsizetype arroba = email.indexOf(u'@');
        m_dm.Login = arroba < 0 ? QString() : email.left(arroba);
        DomFornecido = arroba < 0 ? email : email.mid(arroba + 1);

        // A refused password returns with the state unchanged, so the window stays signed out.
        if (!Autoriza(m_dm.Login, DomFornecido, senha)) {
            m_entrando = false;
            return;
        }

        m_dm.ZConnectionMySQL.configure(m_dm.conexaoPrincipal());
        m_dm.ZConnectionMySQL.connect();

        // Starts from the current state so fields not set here keep their values, and publishes
        // the connection before the maintenance check.
        EstadoJanela estado = m_estado;
        estado.conectado = true;
        estado.impressao = true;
        mudaEstado(estado);

        // In maintenance the new connection is dropped and fechar asks the window to close.
        if (m_dm.Manutencao()) {
            m_dialogs.information(u"O sistema está em manutenção. Aguarde alguns minutos e tente novamente."_s);
            m_dm.ZConnectionMySQL.disconnect();
            m_entrando = false;
            emit fechar();
            return;
        }

        sql = u"SELECT * FROM zelmor.VW_AUTORIZACAO A WHERE baixa = "_s + Aspas(u"N"_s)
              + u" AND autoriza_chefe_centro = "_s + Aspas(u"S"_s) + u" AND autoriza_chefe_departamento = "_s
              + Aspas(u"S"_s) + u"ORDER BY data DESC;"_s;
        // comPedidos takes whatever AbreConsulta returns; an empty list only adds the notice, and
        // signing in goes on.
        estado.comPedidos = uteis.AbreConsulta(m_dm.ZMySQLQueryAutoriza, sql);
        if (!estado.comPedidos)
            m_dialogs.information(u"Não há pedidos de Autorização de Prestação de Serviços"_s);
        estado.usuario = u"Usuário: "_s + email;
        mudaEstado(estado);

        sql = u"SELECT Numero_Ivr FROM zelmor.VW_OPERADORES WHERE contato = "_s + Aspas(email);
        uteis.AbreConsulta(m_dm.ZMySQLQueryAuxiliar, sql);
        NumIvr = m_dm.ZMySQLQueryAuxiliar.field(u"Numero_Ivr"_s).asString();

        sql = u"SELECT A.ID_autorizacao, A.numero_autorizacao, DATE(A.data) AS data FROM ps_autoriza A"
              " WHERE A.num_notafiscal IS NOT NULL OR A.num_notafiscal <> "_s
              + Aspas(QString()) + u"ORDER BY data_baixa DESC"_s;
        // Printing stays enabled from above unless this query fails to open.
        if (!uteis.AbreConsulta(m_dm.ZMySQLQueryAuxiliar, sql)) {
            estado.impressao = false;
            mudaEstado(estado);
        }

        m_entrando = false;
        // Fills the panel from the list's current row after the auxiliary look-ups are done.
        Pega_Registro(u"nulo"_s);
    } catch (const AppError &e) {
        m_entrando = false;
        m_dialogs.plain(e.message());
        emit focoEmail();
    }
}

void SessaoPrincipal::Desconectar()
{
    m_dm.ZConnectionMySQL.disconnect();
    // A default-built state replaces every field at once.
    mudaEstado(EstadoJanela{});
}

void SessaoPrincipal::Sair()
{
    if (!m_dialogs.confirm(u"Deseja fechar o aplicativo ?"_s))
        return;
    Desconectar();
    emit fechar();
}

void SessaoPrincipal::ListaRecarregada()
{
    EstadoJanela estado = m_estado;
    // Only comPedidos follows the reloaded list; the rest of the state is kept.
    estado.comPedidos = !m_dm.ZMySQLQueryAutoriza.isEmpty();
    mudaEstado(estado);
}

void SessaoPrincipal::mudaEstado(const EstadoJanela &estado)
{
    // The state is stored before the signal, so estadoMudou handlers read the new one.
    m_estado = estado;
    emit estadoMudou();
}

void SessaoPrincipal::Pega_Registro(const QString &Numero)
{
    Q_UNUSED(Numero)  // always "nulo": the list's current row
    // A list that failed to open reads like an empty one: every label empty.
    const ReadOnlyQuery &lista = m_dm.ZMySQLQueryAutoriza;
    auto campo = [&lista](const char16_t *name) {
        return lista.isOpen() ? lista.field(QString::fromUtf16(name)) : Field();
    };

    RegistroPainel r;
    m_dm.ID = campo(u"ID_autorizacao").asString();
    r.numero = campo(u"numero_autorizacao").asString();
    // Each look-up reopens ZMySQLQueryAuxiliar and overwrites sql.
    r.contratante = pegaEmpresa(campo(u"ID_empresa").asInteger());
    r.responsavel = pegaNome(campo(u"ID_pessoa").asInteger());
    r.contato = campo(u"nome_contato").asString();
    r.tipoContato = campo(u"descricao").asString();
    r.descricaoContato = campo(u"contato").asString();
    r.unidade = campo(u"unidade_executora").asString();
    r.centroDespesa = campo(u"sigla").asString();
    r.valor = m_dm.formatos().dinheiro(campo(u"valor_total").asFloat());
    r.prazo = campo(u"prazo_pagamento").asString();
    r.notaFiscal = campo(u"num_notafiscal").asString();
    // Cancelling the invoice is offered only when a number is present.
    r.podeCancelarNota = !r.notaFiscal.isEmpty();
    m_registro = r;
    emit registroMudou();
}

QString SessaoPrincipal::primeiroValor(const QString &statement, const QString &column)
{
    sql = statement;
    // A refused statement has been shown by AbreConsulta; the look-up then reads as empty, so
    // the panel never mixes two requests.
    if (!m_dm.uteis().AbreConsulta(m_dm.ZMySQLQueryAuxiliar, sql))
        return {};
    // Reads the column from the auxiliary query's current row.
    return m_dm.ZMySQLQueryAuxiliar.field(column).asString();
}

QString SessaoPrincipal::pegaNome(qint64 ID_pessoa)
{
    return primeiroValor(u"SELECT P.Nome FROM oxa.oxa_pessoa P WHERE P.ID_Pessoa = "_s + QString::number(ID_pessoa)
                             + u';',
                         u"Nome"_s);
}

QString SessaoPrincipal::pegaEmpresa(qint64 ID_empresa)
{
    return primeiroValor(u"SELECT E.nome_empresa FROM ps_empresa E WHERE ID_empresa =  "_s
                             + QString::number(ID_empresa) + u';',
                         u"nome_empresa"_s);
}
