#include "authorization/autorizacao.h"

#include "authorization/email_confirmacao.h"
#include "authorization/lancamentos.h"
#include "data/dm_dados.h"
#include "main/sessao_principal.h"
#include "platform/db/db_transaction.h"
#include "platform/db/sql_text.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/guard.h"

using namespace Qt::StringLiterals;

namespace {

// Holds a flag up for as long as it lives.
class Ocupado {
public:
    explicit Ocupado(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Ocupado() { m_flag = false; }
    Ocupado(const Ocupado &) = delete;
    Ocupado &operator=(const Ocupado &) = delete;

private:
    bool &m_flag;
};

const QString naoHaPedidos = u"Não há pedidos de Autorização de Prestação de Serviços"_s;

} // namespace

Autorizacao::Autorizacao(DMDados &dm, DialogService &dialogs, SessaoPrincipal &sessao, QObject *parent)
    : QObject(parent), m_dm(dm), m_dialogs(dialogs), m_sessao(sessao)
{
}

QString Autorizacao::sqlRecarga()
{
    return u"SELECT * FROM zelmor.VW_AUTORIZACAO WHERE baixa = "_s + Aspas(u"N"_s) + u" AND autoriza_chefe_centro = "_s
           + Aspas(u"S"_s) + u" AND autoriza_chefe_departamento = "_s + Aspas(u"S"_s) + u';';
}

void Autorizacao::mudaEstado(const EstadoAutorizacao &estado)
{
    m_estado = estado;
    emit estadoMudou();
}

void Autorizacao::FormShow()
{
    RunGuarded(m_dialogs, [this] {
        DBUteis &uteis = m_dm.uteis();
        const QString host = m_dm.Servidor();
        const QString banco = u"zelmor"_s;
        EstadoAutorizacao estado = m_estado;
        estado.dotacao = uteis.PreencheCombo(host, banco,
                                             u"SELECT Numero FROM VW_DOTACAO WHERE Tipo = "_s + Aspas(u"RECEITA"_s)
                                                 + u" ORDER BY Numero"_s,
                                             u"Numero"_s);
        estado.centro = uteis.PreencheCombo(host, banco,
                                            u"SELECT Sigla FROM adm_centro_despesa WHERE Tipo = "_s
                                                + Aspas(u"CENTRO PRODUTIVO"_s) + u" ORDER BY Sigla;"_s,
                                            u"Sigla"_s);
        estado.oxa = uteis.PreencheCombo(host, banco,
                                         u"SELECT Sigla FROM adm_centro_despesa WHERE posicao LIKE "_s + Aspas(u"01%"_s)
                                             + u" ORDER BY Sigla"_s,
                                         u"Sigla"_s);
        estado.dpto = uteis.PreencheCombo(host, banco,
                                          u"SELECT Sigla, posicao FROM adm_centro_despesa WHERE posicao ="
                                          " SUBSTRING_INDEX(posicao, "_s
                                              + Aspas(u"."_s) + u", 1)"_s,
                                          u"Sigla"_s);
        mudaEstado(estado);
        CarregaRegistro();
    });
}

void Autorizacao::CarregaRegistro()
{
    const ReadOnlyQuery &lista = m_dm.ZMySQLQueryAutoriza();
    if (!lista.isOpen() || lista.isEmpty())
        throw AppError(naoHaPedidos);
    const auto campo = [&lista](const char16_t *name) { return lista.field(QString::fromUtf16(name)); };

    EstadoAutorizacao estado = m_estado;
    m_dm.setID(campo(u"ID_autorizacao").asString());
    m_idPessoa = campo(u"ID_pessoa").asInteger();
    estado.numero = campo(u"numero_autorizacao").asString();
    estado.responsavel = m_sessao.pegaNome(m_idPessoa);
    const QString sigla = campo(u"sigla").asString();
    estado.dpto.texto = pegaDepto(sigla);
    estado.centro.texto = sigla;
    estado.dotacao.texto = u"111.000.4.5304"_s;
    estado.oxa.texto = u"RECEITA"_s;
    estado.notaFiscal = campo(u"num_notafiscal").asString();
    estado.faturamento = estado.notaFiscal.isEmpty();
    m_rateio = PreencheValores(m_dm.uteis(), m_dm.ZMySQLQueryAuxiliar(), campo(u"ID_centrodespesa").asString(),
                               campo(u"valor_total").asFloat());
    estado.valores = LinhasValores(m_rateio, m_dm.formatos());
    estado.carregado = true;
    mudaEstado(estado);
}

QString Autorizacao::pegaDepto(const QString &sigla)
{
    ReadOnlyQuery &auxiliar = m_dm.ZMySQLQueryAuxiliar();
    DBUteis &uteis = m_dm.uteis();
    if (!uteis.AbreConsulta(auxiliar, u"SELECT posicao FROM zelmor.adm_centro_despesa WHERE Sigla = "_s + Aspas(sigla)
                                          + u';'))
        return {};
    const QString posicao = auxiliar.field(u"posicao"_s).asString();
    if (!uteis.AbreConsulta(auxiliar, u"SELECT Sigla, posicao FROM zelmor.adm_centro_despesa WHERE posicao ="
                                      " SUBSTRING_INDEX("_s
                                          + Aspas(posicao) + u", "_s + Aspas(u"."_s) + u", 1)"_s))
        return {};
    return auxiliar.field(u"Sigla"_s).asString();
}

void Autorizacao::PngBitBtnAtualizarClick(const QString &notaFiscal)
{
    if (m_ocupado || !m_estado.carregado || !m_estado.faturamento)
        return;
    Ocupado ocupado(m_ocupado);
    RunGuarded(m_dialogs, [&] { atualiza(notaFiscal); });
}

void Autorizacao::atualiza(const QString &notaFiscal)
{
    const QString operador = m_sessao.Operador();
    Lancamentos lancamentos(m_dm, operador);
    try {
        lancamentos.AtualizaNotaFiscal(m_dm.ID(), notaFiscal);
        lancamentos.GravaRegistros();
    } catch (const FalhaLancamento &e) {
        // Not recorded: no e-mail, no success, the dialog stays open.
        m_dm.GravaLogErro(e.descricao(), operador, e.message());
        throw;
    }
    if (!EmailConfirmacao(m_dm, operador).EnviaEmail(m_idPessoa, m_dm.ID(), m_estado.numero)) {
        m_dialogs.information(u"Erro no envio do email de confirmação"_s);
        return;
    }
    m_dialogs.information(u"Atualização realizada com sucesso."_s);
    recarregaLista();
    emit fechar();
}

void Autorizacao::PngBitBtnConfirmarClick(const QString &numeroRecibo, const QString &centro, const QString &dotacao)
{
    if (m_ocupado || !m_estado.carregado || m_estado.faturamento)
        return;
    Ocupado ocupado(m_ocupado);
    RunGuarded(m_dialogs, [&] { confirma(numeroRecibo, centro, dotacao); });
}

QString Autorizacao::idExistente(const QString &tabela, const QString &coluna, const QString &valor,
                                 const QString &desconhecido)
{
    // "|" separates key values in a look-up: such a text could only match the wrong row.
    const QString id = valor.contains(u'|')
                           ? u"NÃO INFORMADO"_s
                           : m_dm.uteis().BuscaCampo(m_dm.ZConnectionMySQL(), u"id"_s, tabela, coluna, valor);
    if (id == u"NÃO INFORMADO")
        throw AppError(desconhecido.arg(valor));
    return id;  // empty when the look-up was refused (its text has been shown)
}

void Autorizacao::confirma(const QString &numeroRecibo, const QString &centro, const QString &dotacao)
{
    if (numeroRecibo.isEmpty()) {
        m_dialogs.information(u"O campo Número Recibo não foi preenchido"_s);
        return;
    }
    // Everything is checked before the first write: an unknown centre or allocation, or a rate
    // that cannot be split, stops here with nothing written.
    const QString idCentro = idExistente(u"adm_centro_despesa"_s, u"Sigla"_s, centro,
                                         u"O centro de despesa \"%1\" não está cadastrado; nada foi gravado."_s);
    if (idCentro.isEmpty())
        return;
    const QString idDotacao = idExistente(u"adm_dotacoes"_s, u"Numero"_s, dotacao,
                                          u"A dotação \"%1\" não está cadastrada; nada foi gravado."_s);
    if (idDotacao.isEmpty())
        return;
    ReadOnlyQuery &auxiliar = m_dm.ZMySQLQueryAuxiliar();
    auxiliar.open(ConsultaTaxas(idCentro) + u';');
    const ReadOnlyQuery &lista = m_dm.ZMySQLQueryAutoriza();
    const RateioTaxas rateio = CalculaRateio(lista.field(u"valor_total"_s).asFloat(), LeTaxas(auxiliar));
    const double valorCentro = lista.field(u"valor_centro"_s).asFloat();

    const QString operador = m_sessao.Operador();
    const QString &numeroIvr = m_sessao.NumIvr();
    Lancamentos lancamentos(m_dm, operador);
    try {
        DbTransaction transacao(m_dm.ZConnectionMySQL());
        lancamentos.BaixaAutorizacao(m_dm.ID(), numeroRecibo);
        lancamentos.GravaMovimento(idDotacao, idCentro, m_estado.numero, numeroIvr, valorCentro);
        for (const TaxaReceptora &t : rateio.receptoras)
            lancamentos.GravaMovimento(idDotacao, t.id, m_estado.numero, numeroIvr, t.parcela);
        lancamentos.GravaRegistros();
        transacao.commit();
    } catch (const FalhaLancamento &e) {
        // Rolled back by now: the error row stands alone.
        m_dm.GravaLogErro(e.descricao(), operador, e.message());
        throw;
    }

    emit ocultar();
    m_dialogs.information(u"Autorização realizada com sucesso"_s);
    recarregaLista();
    emit fechar();
}

void Autorizacao::recarregaLista()
{
    const bool comPedidos = m_dm.uteis().AbreConsulta(m_dm.ZMySQLQueryAutoriza(), sqlRecarga());
    m_sessao.ListaRecarregada();
    if (!comPedidos)
        m_dialogs.information(naoHaPedidos);
}
