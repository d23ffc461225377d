#include "reports/relatorio.h"

#include "data/consultas.h"
#include "data/dm_dados.h"
#include "platform/datas.h"
#include "platform/db/read_only_query.h"
#include "platform/dialogs.h"
#include "platform/guard.h"
#include "platform/report/report_engine.h"

using namespace Qt::StringLiterals;

namespace {

const QString naoHaRegistros = u"Não há registros para esse mês"_s;

}  // namespace

Relatorio::Relatorio(DMDados &dm, DialogService &dialogs, ReportEngine &motor, std::function<QDate()> hoje,
                     QObject *parent)
    : QObject(parent), m_dm(dm), m_dialogs(dialogs), m_motor(motor), m_hoje(std::move(hoje)),
      m_posicao(dm.ZConnectionMySQL())
{
    m_estado.tipo = tipoTotal;
}

void Relatorio::mudaEstado(const EstadoRelatorio &estado)
{
    m_estado = estado;
    emit estadoMudou();
}

QString Relatorio::NumeroMes(const QString &nome)
{
    const int numero = NumeroDoMes(nome);
    return numero > 0 ? QString::number(numero) : QString();
}

QString Relatorio::pegaPosicao(const QString &sigla)
{
    if (!m_dm.uteis().AbreConsulta(m_posicao, Consultas::PosicaoDaUnidade(sigla)))
        return {};
    return m_posicao.field(u"posicao"_s).asString();
}

void Relatorio::FormShow()
{
    EstadoRelatorio estado = m_estado;
    estado.mes = NomeMes(m_hoje());
    mudaEstado(estado);
}

void Relatorio::ComboBoxMesChange(const QString &texto)
{
    if (texto == m_estado.mes)
        return;
    EstadoRelatorio estado = m_estado;
    estado.mes = texto;
    mudaEstado(estado);
}

void Relatorio::ComboBoxTipoChange(const QString &texto)
{
    if (texto == m_estado.tipo)
        return;
    EstadoRelatorio estado = m_estado;
    estado.tipo = texto;
    estado.opcoesDoTipo = texto == tipoComOpcoes;
    mudaEstado(estado);
}

void Relatorio::ComboBoxOpcoesChange(const QString &texto)
{
    if (texto == m_estado.opcoes.texto)
        return;
    EstadoRelatorio estado = m_estado;
    estado.opcoes.texto = texto;
    mudaEstado(estado);
}

void Relatorio::RadioButtonCentroClick()
{
    RunGuarded(m_dialogs, [this] { marca(true); });
}

void Relatorio::RadioButtonUnidadeClick()
{
    RunGuarded(m_dialogs, [this] { marca(false); });
}

void Relatorio::marca(bool centro)
{
    // The box is enabled before it is filled: a list that cannot be read leaves it enabled, with
    // what it held.
    EstadoRelatorio estado = m_estado;
    estado.centro = centro;
    estado.unidade = !centro;
    estado.opcoesHabilitadas = true;
    mudaEstado(estado);
    estado.opcoes =
        m_dm.uteis().PreencheCombo(m_dm.Servidor(), u"zelmor"_s,
                                   centro ? Consultas::CentrosProdutivos() : Consultas::UnidadesConcentradoras(),
                                   u"Sigla"_s);
    mudaEstado(estado);
}

void Relatorio::PngBitBtnGerarClick()
{
    RunGuarded(m_dialogs, [this] { gera(); });
}

void Relatorio::gera()
{
    m_motor.setPreviewTitle({});
    m_motor.setLayoutFile({});

    QString sql;
    QString layout;
    QString titulo;
    QDate hoje;
    if (m_estado.tipo == tipoTotal) {
        hoje = m_hoje();
        sql = Consultas::RelatorioMensal(NumeroMes(m_estado.mes), AnoData(hoje));
        layout = u"mensal.rav"_s;
        titulo = u"Preview - Relatório Mensal"_s;
    } else if (m_estado.tipo == tipoComOpcoes) {
        if (m_estado.centro) {
            hoje = m_hoje();
            sql = Consultas::RelatorioCentro(NumeroMes(m_estado.mes), AnoData(hoje), m_estado.opcoes.texto);
            layout = u"centro.rav"_s;
            titulo = u"Preview - Relatório Mensal por Centro Produtivo"_s;
        } else if (m_estado.unidade) {
            const QString posicao = pegaPosicao(m_estado.opcoes.texto);
            hoje = m_hoje();
            sql = Consultas::RelatorioUnidade(NumeroMes(m_estado.mes), AnoData(hoje), posicao);
            layout = u"unidade.rav"_s;
            titulo = u"Preview - Relatório Mensal por Unidade Concentradora"_s;
        } else {
            m_dialogs.information(u"Selecione alguma opção"_s);
            return;
        }
    }

    ReadOnlyQuery &consulta = m_dm.ZMySQLQueryRelatorio();
    bool comLinhas = false;
    if (sql.isEmpty())
        consulta.close();  // a type the dialog does not know: there is no statement to send
    else
        comLinhas = m_dm.uteis().AbreConsulta(consulta, sql);
    if (!comLinhas) {
        m_dialogs.information(naoHaRegistros);
        return;
    }

    m_motor.setPreviewTitle(titulo);
    m_motor.setLayoutFile(layout);
    m_motor.execute(consulta, QDate(hoje.year(), NumeroMes(m_estado.mes).toInt(), 1));
    m_motor.close();
    emit fechar();
}
