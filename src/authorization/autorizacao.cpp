/*
 * Drives the authorisation dialog's two actions on the request that is current in the data
 * module's pending-list query: invoicing through atualiza and settling through confirma. Loading
 * fills an EstadoAutorizacao, which is replaced whole on each change and announced through
 * estadoMudou. Both actions hand their writing to GravacaoPedido inside registraFalhas, which
 * leaves an audit failure row only for errors that were rolled back. Both then read the list again
 * through the session. Ocupado and m_ocupado keep a second press from starting while one runs, and
 * m_campoComFalha carries the box a message was about out of RunGuarded so that foco can follow
 * it.
 */
#include "authorization/autorizacao.h"

#include "authorization/email_confirmacao.h"
#include "authorization/lancamentos.h"
#include "authorization/sessao_autorizacao.h"
#include "data/consultas.h"
#include "data/dm_dados.h"
#include "data/gravacao_pedido.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/guard.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Holds a flag up for as long as it lives.
class Ocupado {
public:
    // The destructor lowers the flag on every exit from the enclosing scope, including one by
    // exception.
    explicit Ocupado(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Ocupado() { m_flag = false; }
    Ocupado(const Ocupado &) = delete;
    Ocupado &operator=(const Ocupado &) = delete;

private:
    bool &m_flag;
};

const QString naoHaPedidos = u"Não há pedidos de Autorização de Prestação de Serviços"_s;

}  // namespace

Autorizacao::Autorizacao(DMDados &dm, DialogService &dialogs, SessaoAutorizacao &sessao, QObject *parent)
    : QObject(parent), m_dm(dm), m_dialogs(dialogs), m_sessao(sessao), m_consulta(dm.ZConnectionMySQL())
{
}

void Autorizacao::mudaEstado(const EstadoAutorizacao &estado)
{
    // Callers edit a copy and hand it over complete, so each estadoMudou reaches the window with
    // consistent fields.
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
        estado.dotacao = uteis.PreencheCombo(host, banco, Consultas::Dotacoes(), u"Numero"_s);
        estado.centro = uteis.PreencheCombo(host, banco, Consultas::CentrosProdutivos(), u"Sigla"_s);
        estado.oxa = uteis.PreencheCombo(host, banco, Consultas::CentrosOxa(), u"Sigla"_s);
        estado.dpto = uteis.PreencheCombo(host, banco, Consultas::Departamentos(), u"Sigla"_s);
        mudaEstado(estado);
        // Runs after the combos are filled: CarregaRegistro copies m_estado and overwrites only
        // the combos' texts, keeping the item lists just loaded.
        CarregaRegistro();
    });
}

void Autorizacao::CarregaRegistro()
{
    const ReadOnlyQuery &lista = m_dm.ZMySQLQueryAutoriza();
    // A closed or empty pending list throws the "no requests" message, which ends FormShow's
    // guarded run at this step.
    if (!lista.isOpen() || lista.isEmpty())
        throw AppError(naoHaPedidos);
    const auto campo = [&lista](const char16_t *name) { return lista.field(QString::fromUtf16(name)); };

    EstadoAutorizacao estado = m_estado;
    // The request id and the person id are kept outside the state because the writing and the
    // e-mail need them later.
    m_idAutorizacao = campo(u"ID_autorizacao").asString();
    m_idPessoa = campo(u"ID_pessoa").asInteger();
    estado.numero = campo(u"numero_autorizacao").asString();
    estado.responsavel = m_sessao.pegaNome(m_idPessoa);
    const QString sigla = campo(u"sigla").asString();
    estado.dpto.texto = pegaDepto(sigla);
    estado.centro.texto = sigla;
    // The allocation and OXA boxes start on fixed texts, while the centre and department come from
    // the request's sigla.
    estado.dotacao.texto = u"111.000.4.5304"_s;
    estado.oxa.texto = u"RECEITA"_s;
    estado.notaFiscal = campo(u"num_notafiscal").asString();
    // The boxes take no more than the columns hold, so the server never cuts or refuses a number.
    estado.maxNotaFiscal = m_dm.LarguraColuna(u"ps_autoriza"_s, u"num_notafiscal"_s);
    estado.maxRecibo = m_dm.LarguraColuna(u"ps_autoriza"_s, u"num_recibo"_s);
    // No invoice number means the invoicing phase, and a number means settling; aplicaEstado
    // enables the buttons from this flag.
    estado.faturamento = estado.notaFiscal.isEmpty();
    // This split only feeds the values grid; confirma computes its own from fresh rates and the
    // request's total.
    m_rateio = PreencheValores(m_dm.uteis(), m_consulta, campo(u"ID_centrodespesa").asString(),
                               campo(u"valor_total").asFloat());
    estado.valores = LinhasValores(m_rateio, m_dm.formatos());
    estado.carregado = true;
    mudaEstado(estado);
}

QString Autorizacao::pegaDepto(const QString &sigla)
{
    DBUteis &uteis = m_dm.uteis();
    // Two look-ups on the shared m_consulta: the centre's position, then the department at that
    // position. Either one finding nothing gives an empty text.
    if (!uteis.AbreConsulta(m_consulta, Consultas::PosicaoDoCentro(sigla)))
        return {};
    const QString posicao = m_consulta.field(u"posicao"_s).asString();
    if (!uteis.AbreConsulta(m_consulta, Consultas::DepartamentoDaPosicao(posicao)))
        return {};
    return m_consulta.field(u"Sigla"_s).asString();
}

void Autorizacao::PngBitBtnAtualizarClick(const QString &notaFiscal)
{
    // A press while another action runs, before a request is loaded or outside the invoicing phase
    // does nothing, so a repeated or stale press writes nothing.
    if (m_ocupado || !m_estado.carregado || !m_estado.faturamento)
        return;
    Ocupado ocupado(m_ocupado);
    // On any failure, aposFalha reads the list and the panel again, so the dialog shows the
    // request's present phase.
    RunGuarded(
        m_dialogs, [&] { atualiza(notaFiscal); }, [this] { aposFalha(); });
}

void Autorizacao::atualiza(const QString &notaFiscal)
{
    const QString operador = m_sessao.Operador();
    const QString &id = m_idAutorizacao;
    Lancamentos lancamentos(m_dm, operador, id);
    // The second lambda judges from the request as read back whether this write is there: the
    // request exists, is unsettled and carries this invoice number.
    registraFalhas(lancamentos, AcoesLog::Atualizou + u" Nota Fiscal - Prestacao Servico]"_s, [&] {
        GravacaoPedido(m_dm.ZConnectionMySQL(), id, m_estado.numero, AlteracaoPedido::RegistraNota)
            .executa(
                [&] {
                    lancamentos.AtualizaNotaFiscal(id, notaFiscal);
                    lancamentos.GravaRegistros();
                },
                [&](const SituacaoPedido &s) { return s.existe && !s.baixada && s.notaFiscal == notaFiscal; });
    });
    // Recorded: the mail goes only now.
    // A mail that did not go says why, so the operator knows whom to call.
    if (EmailConfirmacao email(m_dm, operador); !email.EnviaEmail(m_idPessoa, id, m_estado.numero)) {
        // The number is already committed here: the operator hears why the mail failed, and
        // aposFalha reads the request again.
        m_dialogs.information(u"Erro no envio do email de confirmação\n"_s + email.falha());
        aposFalha();
        return;
    }
    m_dialogs.information(u"Atualização realizada com sucesso."_s);
    // The list is read again before fechar closes the dialog; an empty list is announced.
    recarregaLista();
    emit fechar();
}

void Autorizacao::PngBitBtnConfirmarClick(const QString &numeroRecibo, const QString &centro, const QString &dotacao)
{
    // Only in the settling phase, that is, on a loaded request that already has its invoice
    // number.
    if (m_ocupado || !m_estado.carregado || m_estado.faturamento)
        return;
    Ocupado ocupado(m_ocupado);
    // Cleared before each run so that a box from an earlier message is not focused again.
    m_campoComFalha.reset();
    RunGuarded(
        m_dialogs, [&] { confirma(numeroRecibo, centro, dotacao); }, [this] { aposFalha(); });
    // Emitted after RunGuarded has shown the message and any aposFalha has refreshed the dialog,
    // so the focus lands on the refreshed box.
    if (m_campoComFalha)
        emit foco(*m_campoComFalha);
}

QString Autorizacao::idExistente(const QString &tabela, const QString &coluna, const QString &valor,
                                 const QString &desconhecido, CampoAutorizacao campo)
{
    // "|" separates key values in a look-up: such a text could only match the wrong row.
    const std::optional<QString> id =
        valor.contains(u'|') ? std::nullopt
                             : m_dm.uteis().BuscaCampo(m_dm.ZConnectionMySQL(), u"id"_s, tabela, coluna, valor);
    // An unknown value, or one containing "|", records the box at fault before throwing. For
    // example, centre "ABC" not found yields the "centro de despesa \"ABC\"" message and focuses
    // ComboBoxCentro.
    if (!id) {
        m_campoComFalha = campo;
        throw AppError(desconhecido.arg(valor));
    }
    return *id;
}

double Autorizacao::valorExigido(const char16_t *coluna, const QString &nome) const
{
    const Field valor = m_dm.ZMySQLQueryAutoriza().field(QString::fromUtf16(coluna));
    // Both values are read from the pending-list query. Null, NaN, infinite and negative values
    // each throw before anything is written.
    if (valor.isNull())
        throw AppError(u"A autorização %1 não tem %2 (valor nulo); nada foi gravado."_s.arg(m_estado.numero, nome));
    const double v = valor.asFloat();
    if (!std::isfinite(v) || v < 0)
        throw AppError(u"O %1 da autorização %2 não é válido (%3); nada foi gravado."_s.arg(nome, m_estado.numero,
                                                                                            valor.asString()));
    return v;
}

void Autorizacao::confirma(const QString &numeroRecibo, const QString &centro, const QString &dotacao)
{
    // Returns without throwing, so nothing is written and only this message is shown; the focus
    // then goes to the receipt box.
    if (numeroRecibo.isEmpty()) {
        m_dialogs.information(u"O campo Número Recibo não foi preenchido"_s);
        m_campoComFalha = CampoAutorizacao::NumRecibo;
        return;
    }
    // Everything is checked before the first write: an unknown centre or allocation, a value or
    // a rate that cannot be posted, stops here with nothing written.
    const QString idCentro =
        idExistente(u"adm_centro_despesa"_s, u"Sigla"_s, centro,
                    u"O centro de despesa \"%1\" não está cadastrado; nada foi gravado."_s, CampoAutorizacao::Centro);
    const QString idDotacao =
        idExistente(u"adm_dotacoes"_s, u"Numero"_s, dotacao,
                    u"A dotação \"%1\" não está cadastrada; nada foi gravado."_s, CampoAutorizacao::Dotacao);
    const double valorTotal = valorExigido(u"valor_total", u"valor total"_s);
    const double valorCentro = valorExigido(u"valor_centro", u"valor do centro"_s);
    // The chosen centre's rates are read only after the centre and allocation checks have passed,
    // and the split is computed from the request's total.
    m_consulta.open(Consultas::Taxas(idCentro) + u';');
    const RateioTaxas rateio = CalculaRateio(valorTotal, LeTaxas(m_consulta));

    const QString operador = m_sessao.Operador();
    const QString &numeroIvr = m_sessao.NumIvr();
    const QString &id = m_idAutorizacao;
    Lancamentos lancamentos(m_dm, operador, id);
    registraFalhas(lancamentos, AcoesLog::Atualizou + u" Prestacao Servico]"_s, [&] {
        // One transaction settles the request with its receipt and invoice number, posts the
        // centre's value, then posts one movement per receiving rate; GravaRegistros writes the
        // audit rows last.
        GravacaoPedido(m_dm.ZConnectionMySQL(), id, m_estado.numero, AlteracaoPedido::Baixa, m_estado.notaFiscal)
            .executa(
                [&] {
                    lancamentos.BaixaAutorizacao(id, numeroRecibo, m_estado.notaFiscal);
                    lancamentos.GravaMovimento(idDotacao, idCentro, m_estado.numero, numeroIvr, valorCentro);
                    for (const TaxaReceptora &t : rateio.receptoras)
                        lancamentos.GravaMovimento(idDotacao, t.id, m_estado.numero, numeroIvr, t.parcela);
                    lancamentos.GravaRegistros();
                },
                [&](const SituacaoPedido &s) {
                    // Settled by this workstation: the same receipt at the same second.
                    const QDateTime &nossa = lancamentos.dataBaixa();
                    // A stored time of exactly 00:00 on our settling date also matches, so a
                    // column that keeps only the date still counts as ours.
                    const bool mesmaData = s.dataBaixa == nossa
                                           || (s.dataBaixa.time() == QTime(0, 0) && s.dataBaixa.date() == nossa.date());
                    return s.baixada && s.recibo == numeroRecibo && mesmaData;
                });
    });

    // The dialog hides first, so the success message appears on its own.
    emit ocultar();
    m_dialogs.information(u"Autorização realizada com sucesso"_s);
    recarregaLista();
    emit fechar();
}

void Autorizacao::registraFalhas(const Lancamentos &lancamentos, const QString &etapaInicial,
                                 const std::function<void()> &grava)
{
    try {
        grava();
    } catch (const PedidoAlterado &) {
        throw;  // nothing failed: the screen was stale, and nothing was written
    } catch (const CommitOutcomeUnknown &) {
        throw;  // it may have been recorded: no error row that could contradict it
    } catch (const AppError &e) {
        // Rolled back by now: the error row stands alone. One that cannot be written does not
        // hide the failure the operator must hear of.
        const QString etapa = lancamentos.etapa().isEmpty() ? etapaInicial : lancamentos.etapa();
        // The row names the last step Lancamentos reached, or the action's own label when it
        // failed before any step.
        m_dm.RegistraFalha(etapa, m_sessao.Operador(), e.message());
        throw;
    }
}

void Autorizacao::aposFalha()
{
    // Whatever went wrong, the screens show the request as it is now: the list and the panel
    // again, and this dialog in the request's present phase, or closed when it is no longer
    // pending.
    EstadoAutorizacao estado = m_estado;
    // With carregado false, both action buttons stay disabled until the request is read again.
    estado.carregado = false;
    mudaEstado(estado);
    // True means the request is still pending and is loaded again; false closes the dialog.
    if (m_sessao.RecarregaLista(m_idAutorizacao))
        CarregaRegistro();
    else
        emit fechar();
}

void Autorizacao::recarregaLista()
{
    bool comPedidos = false;
    // ListaRecarregada is called on both paths, so the session learns that the reload ended even
    // when the query throws.
    try {
        comPedidos = m_dm.uteis().AbreConsulta(m_dm.ZMySQLQueryAutoriza(), Consultas::PendentesRecarga());
    } catch (...) {
        m_sessao.ListaRecarregada();
        throw;
    }
    m_sessao.ListaRecarregada();
    if (!comPedidos)
        m_dialogs.information(naoHaPedidos);
}
