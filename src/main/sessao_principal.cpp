#include "main/sessao_principal.h"

#include "data/consultas.h"
#include "data/dm_dados.h"
#include "data/gravacao_pedido.h"
#include "platform/db/script_runner.h"
#include "platform/db/sql_text.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/formatos.h"
#include "platform/guard.h"
#include "platform/net/login_probe.h"
#include "update/atualizacao.h"

#include <QDate>

#include <optional>

using namespace Qt::StringLiterals;

const CamposLista &SessaoPrincipal::camposLista()
{
    // Searched: number, person, company, paying centre's acronym and name; summed: the totals.
    static const CamposLista campos{
        .id = u"ID_autorizacao"_s,
        .colunas = {u"numero_autorizacao"_s, u"Nome"_s, u"data"_s},
        .colunaData = 2,
        .busca = {u"numero_autorizacao"_s, u"Nome"_s, u"nome_empresa"_s, u"Sigla"_s, u"Descricao_centro"_s},
        .buscaDatas = {},
        .valor = u"valor_total"_s,
        .singular = u"pedido"_s,
        .plural = u"pedidos"_s,
    };
    return campos;
}

const std::vector<CampoExportado> &SessaoPrincipal::camposExportacao()
{
    static const std::vector<CampoExportado> campos{
        {u"numero_autorizacao"_s, u"Número"_s, TipoColuna::Texto},
        {u"data"_s, u"Data"_s, TipoColuna::Data},
        {u"Nome"_s, u"Responsável"_s, TipoColuna::Texto},
        {u"nome_empresa"_s, u"Empresa"_s, TipoColuna::Texto},
        {u"Sigla"_s, u"Centro"_s, TipoColuna::Texto},
        {u"num_notafiscal"_s, u"Nota fiscal"_s, TipoColuna::Texto},
        {u"valor_total"_s, u"Valor total"_s, TipoColuna::Dinheiro},
    };
    return campos;
}

SessaoPrincipal::SessaoPrincipal(DMDados &dm, DialogService &dialogs, QObject *parent)
    : QObject(parent), m_dm(dm), m_dialogs(dialogs), m_filtro(dm.ZMySQLQueryAutoriza(), dm.formatos(), camposLista()),
      m_consulta(dm.ZConnectionMySQL())
{
    connect(&m_filtro, &FiltroLista::estadoMudou, this, &SessaoPrincipal::filtroMudou);
    // The panel follows the current request whatever moves it: a click, the navigator, the
    // keyboard or a reload of the list. Each move is one action: its failure is shown once.
    connect(&m_dm.ZMySQLQueryAutoriza(), &ReadOnlyQuery::currentRowChanged, this, [this](int row) {
        if (m_entrando || !m_estado.conectado)
            return;
        if (row >= 0 && m_filtro.viewRow(row) < 0) {
            ocultaPelaBusca();  // only when the search hides every request
            return;
        }
        RunGuarded(m_dialogs, [this] { Pega_Registro(); });
    });
}

void SessaoPrincipal::FormShow()
{
    // The start-up version check runs here, before everything else. After a hand-over the
    // program only closes: the updater waits for it, so nothing more is asked of the servers.
    const Atualizacao::Resultado versao = Atualizacao(m_dm, m_dialogs).Verifica();
    if (versao == Atualizacao::Resultado::Entregue) {
        emit fechar();
        return;
    }
    for (const QString &aviso : m_dm.avisos()) {
        if (m_avisosMostrados.contains(aviso))
            continue;
        m_avisosMostrados << aviso;
        m_dialogs.warning(aviso);
    }
    EstadoJanela estado = m_estado;
    estado.titulo = Caption();
    estado.data = DataDeHoje();
    // A database the version check could not reach is not looked for again: it has been said.
    const bool alcancado = versao != Atualizacao::Resultado::SemBanco;
    estado.semBanco = estado.semBanco || !alcancado;
    mudaEstado(estado);
    if (alcancado)
        leEmails(estado);
}

void SessaoPrincipal::TentarNovamente()
{
    m_dm.DataModuleCreate(m_dm.executableFolder());
    FormShow();
}

void SessaoPrincipal::leEmails(EstadoJanela &estado)
{
    RunGuarded(m_dialogs, [&] {
        try {
            m_emails = ListaEmails();
        } catch (const ConnectionError &e) {
            estado.semBanco = true;
            mudaEstado(estado);
            throw ConnectionError(MensagemSemBanco(m_dm.Servidor(), m_dm.implantacao().bancoPorta, e), e.code());
        }
        emit emailsMudaram();
        estado.semBanco = false;
        mudaEstado(estado);
    });
}

QString SessaoPrincipal::Caption() const
{
    return QString::fromUtf8(titulo) + u" /"_s + m_dm.Versao() + u'/' + m_dm.Servidor();
}

ListaCombo SessaoPrincipal::ListaEmails()
{
    return m_dm.uteis().PreencheCombo(m_dm.Servidor(), u"zelmor"_s, Consultas::Operadores(), u"contato"_s);
}

QString SessaoPrincipal::DataDeHoje()
{
    return Formatos::data(QDate::currentDate());
}

QString SessaoPrincipal::Operador() const
{
    return m_dm.Login() + u'@' + m_domFornecido;
}

bool SessaoPrincipal::Autoriza(const QString &Login, const QString &DomFornecido, const QString &FSenha) const
{
    const Deployment &d = m_dm.implantacao();
    const LoginProbe probe({d.pop3Host, d.pop3Porta, d.ftpPorta, d.redeTempoLimite}, &m_dm.espera());
    if (DomFornecido.contains(u"oxa."))
        return probe.ftp(DomFornecido, Login, FSenha);
    return probe.pop3(Login, FSenha);
}

void SessaoPrincipal::Conectar(const QString &email, const QString &senha)
{
    m_entrando = true;
    const bool ok = RunGuarded(
        m_dialogs, [&] { entra(email, senha); },
        [this] {
            // Half a sign-in is no sign-in: back to the start, before the message is shown.
            m_entrando = false;
            m_dm.ZConnectionMySQL().close();
            mudaEstado(desconectado());
            limpaPainel();
        });
    m_entrando = false;
    if (!ok)
        emit focoEmail();
}

std::optional<QString> SessaoPrincipal::achaOperador(const QString &email) const
{
    const QString digitado = email.trimmed();
    for (const QString &item : m_emails.itens)
        if (item.trimmed().compare(digitado, Qt::CaseInsensitive) == 0)
            return item.trimmed();
    return std::nullopt;
}

QString SessaoPrincipal::OperadorListado(const QString &email)
{
    if (const std::optional<QString> operador = achaOperador(email))
        return *operador;
    // The list may have changed since the window opened (or failed to load then): read it again.
    m_emails = ListaEmails();
    if (m_estado.semBanco) {
        // The database answers after all: nothing to try again.
        EstadoJanela estado = m_estado;
        estado.semBanco = false;
        mudaEstado(estado);
    }
    const std::optional<QString> operador = achaOperador(email);
    m_emails.texto = operador.value_or(email);
    emit emailsMudaram();
    if (!operador)
        throw AppError(u"O endereço \"%1\" não é de um operador deste sistema. Escolha um endereço da lista."_s.arg(
            email.trimmed().left(80)));
    return *operador;
}

void SessaoPrincipal::entra(const QString &email, const QString &senha)
{
    // Only an operator of the list signs in, under the list's own spelling, and nothing is sent
    // anywhere for any other address.
    const QString operador = OperadorListado(email);
    m_filtro.limpa();  // every sign-in starts from the whole list, newest first
    if (senha.isEmpty()) {
        m_dialogs.information(u"Informe a senha."_s);
        return;
    }
    const qsizetype arroba = operador.indexOf(u'@');
    m_dm.setLogin(arroba < 0 ? QString() : operador.left(arroba));
    m_domFornecido = arroba < 0 ? operador : operador.mid(arroba + 1);

    if (!Autoriza(m_dm.Login(), m_domFornecido, senha))
        return;

    DbConnection &conexao = m_dm.ZConnectionMySQL();
    conexao.configure(m_dm.conexaoPrincipal());
    conexao.open();

    EstadoJanela estado = m_estado;
    estado.conectado = true;
    estado.impressao = true;
    mudaEstado(estado);

    if (m_dm.Manutencao()) {
        m_dialogs.information(u"O sistema está em manutenção. Aguarde alguns minutos e tente novamente."_s);
        conexao.close();
        emit fechar();
        return;
    }

    // A refused read ends the sign-in here, shown once by the guard.
    DBUteis &uteis = m_dm.uteis();
    // The newest requests at once; the rest of a long list comes in while the operator reads.
    estado.comPedidos = uteis.AbreConsultaEmEtapas(m_dm.ZMySQLQueryAutoriza(), Consultas::Pendentes(), primeirasLinhas,
                                                   camposLista().id);
    if (!estado.comPedidos)
        m_dialogs.information(u"Não há pedidos de Autorização de Prestação de Serviços"_s);
    estado.usuario = u"Usuário: "_s + operador;
    mudaEstado(estado);

    m_consulta.open(Consultas::NumeroIvr(operador));
    m_numIvr = m_consulta.field(u"Numero_Ivr"_s).asString();

    if (!uteis.AbreConsulta(m_consulta, Consultas::ComNotaFiscal())) {
        estado.impressao = false;
        mudaEstado(estado);
    }

    m_entrando = false;
    Pega_Registro(u"nulo"_s);
}

void SessaoPrincipal::Desconectar()
{
    m_dm.ZConnectionMySQL().close();
    m_filtro.limpa();
    mudaEstado(desconectado());
    // Signed out, the password goes: Enter now signs nobody in.
    emit limpaSenha();
    emit focoEmail();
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
    const ReadOnlyQuery &lista = m_dm.ZMySQLQueryAutoriza();
    EstadoJanela estado = m_estado;
    estado.comPedidos = !lista.isEmpty();
    mudaEstado(estado);
    // A list that could not be read again shows no request: never one it may no longer hold.
    if (!lista.isOpen())
        limpaPainel();
}

void SessaoPrincipal::limpaPainel()
{
    RegistroPainel vazio;
    vazio.valor = m_dm.formatos().dinheiro(0.0);
    mostra(vazio, QString());
}

EstadoJanela SessaoPrincipal::desconectado() const
{
    EstadoJanela estado;
    estado.titulo = m_estado.titulo;
    estado.data = m_estado.data;
    estado.semBanco = m_estado.semBanco;
    return estado;
}

void SessaoPrincipal::mudaEstado(const EstadoJanela &estado)
{
    m_estado = estado;
    emit estadoMudou();
}

void SessaoPrincipal::mostra(const RegistroPainel &registro, const QString &id)
{
    m_ocultoPelaBusca = false;
    m_idRegistro = id;
    m_registro = registro;
    emit registroMudou();
}

void SessaoPrincipal::Pega_Registro(const QString &Numero)
{
    Q_UNUSED(Numero)  // always "nulo": the list's current row
    // A list that failed to open reads like an empty one: every label empty.
    const ReadOnlyQuery &lista = m_dm.ZMySQLQueryAutoriza();
    auto campo = [&lista](const char16_t *name) {
        return lista.isOpen() ? lista.field(QString::fromUtf16(name)) : Field();
    };

    try {
        RegistroPainel r;
        const QString id = campo(u"ID_autorizacao").asString();
        r.numero = campo(u"numero_autorizacao").asString();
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
        r.podeCancelarNota = !r.notaFiscal.isEmpty();
        mostra(r, id);
    } catch (...) {
        // Never the previous request beside the new row: the panel is cleared with its id.
        limpaPainel();
        throw;
    }
}

QString SessaoPrincipal::primeiroValor(const QString &statement, const QString &column)
{
    if (!m_dm.uteis().AbreConsulta(m_consulta, statement))
        return {};
    return m_consulta.field(column).asString();
}

QString SessaoPrincipal::pegaNome(qint64 ID_pessoa)
{
    return primeiroValor(Consultas::NomePessoa(ID_pessoa), u"Nome"_s);
}

QString SessaoPrincipal::pegaEmpresa(qint64 ID_empresa)
{
    return primeiroValor(Consultas::NomeEmpresa(ID_empresa), u"nome_empresa"_s);
}

QString SessaoPrincipal::sqlCancelaNota(const QString &idAutorizacao, const QString &notaFiscal)
{
    // The invoice number becomes empty text, not null; only while the request is unsettled and
    // still has the number the panel showed.
    return u"UPDATE zelmor.ps_autoriza SET num_notafiscal = "_s + Aspas(QString()) + u" WHERE ID_autorizacao = "_s
           + idAutorizacao + u" AND baixa = "_s + Aspas(u"N"_s) + u" AND num_notafiscal = "_s + Aspas(notaFiscal)
           + u';';
}

void SessaoPrincipal::PngBitBtnCancelarClick()
{
    bool perguntou = false;
    RunGuarded(
        m_dialogs,
        [&] {
            CompletaLista();  // nothing asked yet: no failure row when it cannot be had
            try {
                cancelaNota(perguntou);
            } catch (const PedidoAlterado &) {
                throw;  // the panel was stale: nothing failed, nothing was written
            } catch (const CommitOutcomeUnknown &) {
                throw;  // it may have been recorded: no error row that could contradict it
            } catch (const AppError &e) {
                // Rolled back by now (a lost session too).
                m_dm.RegistraFalha(AcoesLog::Cancelou + u" Nota Fiscal - Prestacao Servico]"_s, Operador(),
                                   e.message());
                throw;
            }
        },
        [&] {
            if (perguntou)
                RecarregaLista(m_idRegistro);
        });
}

void SessaoPrincipal::cancelaNota(bool &perguntou)
{
    const QString id = m_idRegistro;
    const QString nota = m_registro.notaFiscal;
    if (id.isEmpty() || nota.isEmpty())
        return;
    if (!m_dialogs.confirm(u"Tem certeza que deseja CANCELAR a Nota Fiscal N\u00BA "_s + nota + u'?',
                           DialogService::Default::No))
        return;
    perguntou = true;
    DbConnection &conexao = m_dm.ZConnectionMySQL();
    GravacaoPedido(conexao, id, m_registro.numero, AlteracaoPedido::CancelaNota, nota)
        .executa(
            [&] {
                GravacaoPedido::exigeUmaLinha(ScriptRunner(conexao).run(sqlCancelaNota(id, nota)));
                m_dm.InsereLog({AcoesLog::Cancelou + u" Nota Fiscal - Prestacao Servico (ID: "_s + id + u")]"_s},
                               Operador());
            },
            [](const SituacaoPedido &s) { return s.existe && !s.baixada && s.notaFiscal.isEmpty(); });
    m_dialogs.information(u"Nota Fiscal cancelada com sucesso."_s);
    RecarregaLista(id);
}

bool SessaoPrincipal::RecarregaLista(const QString &idAutorizacao)
{
    // The same statement again, standing on the same request when it is still listed.
    ReadOnlyQuery &lista = m_dm.ZMySQLQueryAutoriza();
    bool listado = false;
    m_entrando = true;
    try {
        lista.open(lista.statement());
        const int coluna = lista.columnIndex(u"ID_autorizacao"_s);
        for (int row = 0; row < lista.rowCount() && coluna >= 0 && !idAutorizacao.isEmpty(); ++row) {
            if (Field::textOf(lista.value(row, coluna)) == idAutorizacao) {
                lista.moveTo(row);
                listado = true;
                break;
            }
        }
    } catch (...) {
        m_entrando = false;
        ListaRecarregada();  // the list is closed: the panel is emptied
        throw;
    }
    m_entrando = false;
    ListaRecarregada();
    if (!listado && m_filtro.viewRow(lista.currentRow()) < 0 && lista.currentRow() >= 0)
        ocultaPelaBusca();
    else
        Pega_Registro(u"nulo"_s);
    return listado;
}

void SessaoPrincipal::AtualizaLista()
{
    if (m_estado.conectado)
        RecarregaLista(m_idRegistro);
}

void SessaoPrincipal::CompletaLista()
{
    ReadOnlyQuery &lista = m_dm.ZMySQLQueryAutoriza();
    if (lista.isComplete())
        return;
    const QString id = m_idRegistro;
    const QString numero = m_registro.numero;
    lista.complete();  // the panel follows the list
    if (!id.isEmpty() && m_idRegistro != id)
        throw AppError(u"O pedido %1 não está mais entre os pendentes. Confira o pedido mostrado agora."_s.arg(numero));
}

void SessaoPrincipal::filtroMudou()
{
    const EstadoLista &lista = m_filtro.estado();
    const bool nada = lista.total > 0 && lista.visiveis == 0;
    if (nada != m_estado.nadaEncontrado) {
        EstadoJanela estado = m_estado;
        estado.nadaEncontrado = nada;
        mudaEstado(estado);
    }
    if (m_entrando || !m_estado.conectado)
        return;
    // The panel never shows a request the search hides, and shows one again once a request is in
    // view (a move of the list has already shown it).
    if (nada)
        ocultaPelaBusca();
    else if (!nada && m_ocultoPelaBusca) {
        RunGuarded(m_dialogs, [this] { Pega_Registro(); });
    }
}

void SessaoPrincipal::ocultaPelaBusca()
{
    if (m_ocultoPelaBusca)
        return;
    limpaPainel();
    m_ocultoPelaBusca = true;
}
