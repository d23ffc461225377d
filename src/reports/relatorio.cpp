/*
 * Relatorio holds the reports dialog's EstadoRelatorio and publishes it whole through mudaEstado,
 * which emits estadoMudou after every change; each box handler copies the state, changes its
 * field, and returns early when the value is the same. "Gerar" and both exports share one path.
 * escolhe turns the state into an Escolha or shows why no report can run. consulta then opens that
 * statement on ZMySQLQueryRelatorio and stops when it has no rows. gera hands the open query to
 * the report engine for a preview, while exporta first asks for a file and then writes the
 * engine's table as CSV or xlsx.
 */
#include "reports/relatorio.h"

#include "data/consultas.h"
#include "data/dm_dados.h"
#include "platform/datas.h"
#include "platform/db/read_only_query.h"
#include "platform/dialogs.h"
#include "platform/export/exporta_csv.h"
#include "platform/export/exporta_planilha.h"
#include "platform/file_chooser.h"
#include "platform/guard.h"
#include "platform/report/report_engine.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString naoHaRegistros = u"Não há registros para esse mês"_s;

// A centre's or unit's Sigla as a piece of a file name: letters, digits, "-" and "_" only.
QString pedacoDeNome(const QString &sigla)
{
    // Keeps only the safe characters, in order: "CP 01/A" loses the space and the slash and
    // becomes "CP01A-". A Sigla with nothing left gives an empty piece, so the file name gets no
    // lone "-".
    QString pedaco;
    for (const QChar c : sigla)
        if (c.isLetterOrNumber() || c == u'-' || c == u'_')
            pedaco += c;
    return pedaco.isEmpty() ? QString() : pedaco + u'-';
}

}  // namespace

Relatorio::Relatorio(DMDados &dm, DialogService &dialogs, ReportEngine &motor, FileChooser &arquivos,
                     std::function<QDate()> hoje, QObject *parent)
    : QObject(parent), m_dm(dm), m_dialogs(dialogs), m_motor(motor), m_arquivos(arquivos), m_hoje(std::move(hoje)),
      m_posicao(dm.ZConnectionMySQL())
{
    // The month stays empty here and is filled by FormShow; the year is clamped, so a clock year
    // past anoMaximo shows as anoMaximo.
    m_estado.tipo = tipoTotal;
    m_estado.ano = std::clamp(m_hoje().year(), anoMinimo, anoMaximo);
}

void Relatorio::mudaEstado(const EstadoRelatorio &estado)
{
    // Emits even when the new state equals the old one, so callers that must not cause a redraw
    // compare values before calling.
    m_estado = estado;
    emit estadoMudou();
}

QString Relatorio::NumeroMes(const QString &nome)
{
    const int numero = NumeroDoMes(nome);
    // A zero or negative result from NumeroDoMes means an unknown name and becomes an empty
    // string, which escolhe treats as "Mês inválido".
    return numero > 0 ? QString::number(numero) : QString();
}

QString Relatorio::pegaPosicao(const QString &sigla)
{
    // m_posicao is reused for each look-up; a query that cannot be opened gives an empty code, and
    // RelatorioUnidade then receives that empty code.
    if (!m_dm.uteis().AbreConsulta(m_posicao, Consultas::PosicaoDaUnidade(sigla)))
        return {};
    return m_posicao.field(u"posicao"_s).asString();
}

void Relatorio::FormShow()
{
    EstadoRelatorio estado = m_estado;
    const QDate hoje = m_hoje();
    estado.mes = NomeMes(hoje);
    estado.ano = std::clamp(hoje.year(), anoMinimo, anoMaximo);
    mudaEstado(estado);
}

void Relatorio::SpinEditAnoChange(int ano)
{
    // Clamping comes before the comparison, so a value above anoMaximo while the year is already
    // anoMaximo changes nothing and emits nothing.
    ano = std::clamp(ano, anoMinimo, anoMaximo);
    if (ano == m_estado.ano)
        return;
    EstadoRelatorio estado = m_estado;
    estado.ano = ano;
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
    // Only the exact "Com Opções" text enables the radio buttons; the radio buttons' checks and
    // the options box are kept as they are.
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
    // The two flags are always set as opposites, so after any click exactly one of centre and unit
    // is marked.
    estado.centro = centro;
    estado.unidade = !centro;
    estado.opcoesHabilitadas = true;
    mudaEstado(estado);
    estado.opcoes =
        m_dm.uteis().PreencheCombo(m_dm.Servidor(), u"zelmor"_s,
                                   centro ? Consultas::CentrosProdutivos() : Consultas::UnidadesConcentradoras(),
                                   u"Sigla"_s);
    // This second emit publishes the filled list. If PreencheCombo throws, RunGuarded reports it
    // and only the first emit has happened.
    mudaEstado(estado);
}

void Relatorio::PngBitBtnGerarClick()
{
    RunGuarded(m_dialogs, [this] { gera(); });
}

void Relatorio::PngBitBtnExportarCsvClick()
{
    RunGuarded(m_dialogs, [this] { exporta(Formato::Csv); });
}

void Relatorio::PngBitBtnExportarPlanilhaClick()
{
    RunGuarded(m_dialogs, [this] { exporta(Formato::Planilha); });
}

std::optional<Relatorio::Escolha> Relatorio::escolhe()
{
    // Desconhecido covers any type text other than the two known ones, for example text typed into
    // the type box.
    enum class Tipo { Desconhecido, Mensal, Centro, Unidade } tipo = Tipo::Desconhecido;
    if (m_estado.tipo == tipoTotal) {
        tipo = Tipo::Mensal;
    } else if (m_estado.tipo == tipoComOpcoes) {
        if (m_estado.centro) {
            tipo = Tipo::Centro;
        } else if (m_estado.unidade) {
            tipo = Tipo::Unidade;
        } else {
            // "Com Opções" with neither radio button checked stops here, before the month is
            // checked.
            m_dialogs.information(u"Selecione alguma opção"_s);
            emit focoNasOpcoes();
            return std::nullopt;
        }
    }
    // An empty Escolha rather than nullopt: consulta then closes the query and shows "Não há
    // registros para esse mês".
    if (tipo == Tipo::Desconhecido)
        return Escolha{};  // a type the dialog does not know: there is no statement to send

    // Exact names only: "Março" gives "3", while "março" gives an empty string and the month box
    // takes the focus.
    const QString mes = NumeroMes(m_estado.mes);
    if (mes.isEmpty()) {
        m_dialogs.information(mesInvalido);
        emit focoNoMes();
        return std::nullopt;
    }
    const QString ano = QString::number(m_estado.ano);
    Escolha escolha;
    escolha.periodo = QDate(m_estado.ano, mes.toInt(), 1);
    // The period is the first day of the month, and its "yyyy-MM" text pads the month with a zero,
    // so month 3 becomes "03".
    const QString periodo = escolha.periodo.toString(u"yyyy-MM"_s);
    switch (tipo) {
    case Tipo::Mensal:
        escolha.sql = Consultas::RelatorioMensal(mes, ano);
        escolha.layout = u"mensal.rav"_s;
        escolha.titulo = u"Preview - Relatório Mensal"_s;
        escolha.arquivo = u"relatorio-mensal-"_s + periodo;
        break;
    case Tipo::Centro:
        escolha.sql = Consultas::RelatorioCentro(mes, ano, m_estado.opcoes.texto);
        escolha.layout = u"centro.rav"_s;
        escolha.titulo = u"Preview - Relatório Mensal por Centro Produtivo"_s;
        // A centre with Sigla "CP-1" suggests "relatorio-centro-CP-1-" followed by the period
        // text.
        escolha.arquivo = u"relatorio-centro-"_s + pedacoDeNome(m_estado.opcoes.texto) + periodo;
        break;
    case Tipo::Unidade:
        // One row per centre, already in the order of their Siglas.
        escolha.sql = Consultas::RelatorioUnidade(mes, ano, pegaPosicao(m_estado.opcoes.texto));
        escolha.layout = u"unidade.rav"_s;
        escolha.titulo = u"Preview - Relatório Mensal por Unidade Concentradora"_s;
        escolha.arquivo = u"relatorio-unidade-"_s + pedacoDeNome(m_estado.opcoes.texto) + periodo;
        break;
    case Tipo::Desconhecido:
        break;
    }
    return escolha;
}

bool Relatorio::consulta(const Escolha &escolha)
{
    ReadOnlyQuery &consulta = m_dm.ZMySQLQueryRelatorio();
    bool comLinhas = false;
    // With no statement, the shared query is closed so that the rows of an earlier report cannot
    // reach the engine or an export.
    if (escolha.sql.isEmpty())
        consulta.close();
    else
        comLinhas = m_dm.uteis().AbreConsulta(consulta, escolha.sql);
    if (!comLinhas)
        m_dialogs.information(naoHaRegistros);
    return comLinhas;
}

void Relatorio::gera()
{
    // Title and layout are cleared first, so a refused report or one without rows leaves nothing
    // of the previous report on the engine.
    m_motor.setPreviewTitle({});
    m_motor.setLayoutFile({});
    const std::optional<Escolha> escolha = escolhe();
    if (!escolha || !consulta(*escolha))
        return;
    m_motor.setPreviewTitle(escolha->titulo);
    m_motor.setLayoutFile(escolha->layout);
    // The engine reads the rows straight from ZMySQLQueryRelatorio, which consulta has just
    // opened.
    m_motor.execute(m_dm.ZMySQLQueryRelatorio(), escolha->periodo);
    m_motor.close();
}

void Relatorio::exporta(Formato formato)
{
    const std::optional<Escolha> escolha = escolhe();
    if (!escolha || !consulta(*escolha))
        return;
    const bool csv = formato == Formato::Csv;
    const QString caminho = m_arquivos.saveFileName(csv ? u"Exportar CSV"_s : u"Exportar planilha"_s,
                                                    escolha->arquivo + (csv ? u".csv"_s : u".xlsx"_s),
                                                    csv ? u"Arquivo CSV (*.csv)"_s : u"Planilha do Excel (*.xlsx)"_s);
    // An empty path means the operator gave up; nothing is written, and the query is left open.
    if (caminho.isEmpty())
        return;
    // The layout is set so that exportTable gives the columns as the report shows them; the engine
    // is closed before the file is written.
    m_motor.setLayoutFile(escolha->layout);
    const TabelaExportacao tabela = m_motor.exportTable(m_dm.ZMySQLQueryRelatorio());
    m_motor.close();
    if (csv)
        ExportaCsv(tabela, caminho);
    else
        ExportaPlanilha(tabela, caminho);
}
