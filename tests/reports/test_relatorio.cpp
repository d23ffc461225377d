/*
 * Exercises Relatorio, the logic behind the reports dialog, with no widgets. Each test calls its
 * handlers in the order the window would fire them. It then checks estado(), the statement left on
 * dm's report query, the recorded messages, and what a recording engine was told and given.
 * Relatorio takes today's date from a lambda reading the fixture's hoje, which is 2026-03-15
 * unless a test changes it before FormShow. The rows come from the two fixture files plus any a
 * test inserts, and the request numbers and sums expected below refer to those.
 */
#include "database_test.h"
#include "platform/datas.h"
#include "platform/db/read_only_query.h"
#include "platform/errors.h"
#include "platform/report/report_engine.h"
#include "reports/relatorio.h"
#include "scripted_dialogs.h"
#include "scripted_file_chooser.h"
#include "scripted_wait.h"
#include "test_database.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;
using Kind = ScriptedDialogs::Kind;

namespace {

// The message expected when the chosen report has no rows for the month.
const QString naoHaRegistros = u"Não há registros para esse mês"_s;

// A report engine that writes down what it is asked and keeps a copy of the rows it is given.
class MotorGravado : public ReportEngine {
public:
    // Each call is kept as a tag: titulo: or layout: with its argument, executa, tabela: with the
    // layout then in use, or fecha. Tests compare whole sequences, so the order of calls is part
    // of what is checked.
    QStringList chamadas;
    QList<QHash<QString, QString>> linhas;  // field (lower case) → value as text
    // The date the last execute call was given.
    QDate periodo;

    void setPreviewTitle(const QString &title) override
    {
        chamadas << u"titulo:"_s + title;
        m_titulo = title;
    }
    QString previewTitle() const override { return m_titulo; }
    void setLayoutFile(const QString &fileName) override
    {
        chamadas << u"layout:"_s + fileName;
        m_layout = fileName;
    }
    QString layoutFile() const override { return m_layout; }
    // Replaces any earlier rows, so linhas reflects only the latest run.
    void execute(const ReadOnlyQuery &rows, const QDate &period) override
    {
        chamadas << u"executa"_s;
        periodo = period;
        linhas.clear();
        for (int r = 0; r < rows.rowCount(); ++r) {
            QHash<QString, QString> linha;
            for (int c = 0; c < rows.columnCount(); ++c)
                linha.insert(rows.columnName(c).toLower(), rows.value(r, c).toString());
            linhas << linha;
        }
    }
    // Every column of the query, as text, with a totals row counting the rows.
    TabelaExportacao exportTable(const ReadOnlyQuery &rows) override
    {
        // Records the layout set at the time, which shows the table was asked of the right layout.
        chamadas << u"tabela:"_s + m_layout;
        TabelaExportacao tabela;
        // Column names keep the query's own case, unlike linhas, so a CSV header shows them as the
        // statement wrote them, such as Nome and Sigla.
        for (int c = 0; c < rows.columnCount(); ++c)
            tabela.colunas.push_back({rows.columnName(c), TipoColuna::Texto});
        for (int r = 0; r < rows.rowCount(); ++r) {
            QVariantList linha;
            for (int c = 0; c < rows.columnCount(); ++c)
                linha << rows.value(r, c).toString();
            tabela.linhas.push_back(linha);
        }
        // One totals row with a single value, the row count; the CSV test below reads it back as
        // 8;;;; for eight rows.
        tabela.totais = {QVariantList{rows.rowCount()}};
        return tabela;
    }
    void close() override
    {
        chamadas << u"fecha"_s;
        // A later layoutFile() is empty until the next setLayoutFile.
        m_layout.clear();
    }

    // Gives one field's values in row order; a row that lacks the field gives an empty string.
    QStringList coluna(const QString &campo) const
    {
        QStringList valores;
        for (const auto &linha : linhas)
            valores << linha.value(campo);
        return valores;
    }

private:
    QString m_titulo;
    QString m_layout;
};

// The dialog's logic over the reports' unit (tests/fixtures/relatorio.sql), on a connected
// session, with "today" in March 2026 unless a test says otherwise.
class Relatorios : public DataModuleTest {
protected:
    QStringList fixtures() const override { return {u"pedidos.sql"_s, u"relatorio.sql"_s}; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        openConnection();
    }

    // The operator's choices, in the order the window allows them.
    void escolhe(const QString &mes, const QString &tipo, const QString &radio = {}, const QString &opcao = {})
    {
        // The order is month, type, radio, then option: the option is applied after the radio,
        // which is what refills the options.
        relatorio.ComboBoxMesChange(mes);
        relatorio.ComboBoxTipoChange(tipo);
        if (radio == u"centro")
            relatorio.RadioButtonCentroClick();
        else if (radio == u"unidade")
            relatorio.RadioButtonUnidadeClick();
        // An option is passed only together with a radio.
        if (!radio.isEmpty())
            relatorio.ComboBoxOpcoesChange(opcao);
    }

    // The statement last given to the report query. Setting a marker statement first shows whether
    // anything new was sent.
    QString enviado() { return dm.ZMySQLQueryRelatorio().statement(); }

    MotorGravado motor;
    ScriptedFileChooser arquivos;
    QDate hoje{2026, 3, 15};
    // Declared after motor, arquivos and hoje because members are built in declaration order and
    // Relatorio takes them at construction. The lambda reads hoje on each call, so a test changes
    // today just by assigning it.
    Relatorio relatorio{dm, dialogs, motor, arquivos, [this] { return hoje; }};
};

// A sorted copy, for comparing rows whose order a case does not pin.
QStringList ordenada(QStringList lista)
{
    lista.sort();
    return lista;
}

}  // namespace

TEST(NumeroMes, OnlyTheExactNamesOfTheMonthsGiveTheirNumbers)
{
    const QStringList nomes = {u"Janeiro"_s, u"Fevereiro"_s, u"Março"_s,    u"Abril"_s,   u"Maio"_s,     u"Junho"_s,
                               u"Julho"_s,   u"Agosto"_s,    u"Setembro"_s, u"Outubro"_s, u"Novembro"_s, u"Dezembro"_s};
    // Janeiro gives "1" and Dezembro "12": the number comes back as text.
    for (int i = 0; i < nomes.size(); ++i)
        EXPECT_EQ(Relatorio::NumeroMes(nomes[i]), QString::number(i + 1)) << nomes[i].toStdString();
    // Any other spelling gives an empty string: lower or upper case, a missing cedilla, padding, a
    // digit or nothing.
    for (const QString &outro : {u"março"_s, u"Marco"_s, u"MARÇO"_s, u" Março"_s, u"Março "_s, u"3"_s, QString()})
        EXPECT_EQ(Relatorio::NumeroMes(outro), QString()) << outro.toStdString();
}

TEST_F(Relatorios, OpensOnTheCurrentMonthWithTotalAndNoOptions)
{
    // Opening on the 28th, a day every month has, must select that month's name.
    for (int mes = 1; mes <= 12; ++mes) {
        hoje = QDate(2026, mes, 28);
        relatorio.FormShow();
        EXPECT_EQ(relatorio.estado().mes, NomeMes(QDate(2026, mes, 1))) << mes;
    }
    // The state after the last opening is Total, with no radio checked and no options.
    const EstadoRelatorio &e = relatorio.estado();
    EXPECT_EQ(e.tipo, u"Total"_s);
    EXPECT_FALSE(e.opcoesDoTipo || e.unidade || e.centro || e.opcoesHabilitadas);
    EXPECT_TRUE(e.opcoes.itens.isEmpty() && e.opcoes.texto.isEmpty());

    // The radio buttons follow the exact type text; their checks and the options box stay put.
    relatorio.ComboBoxTipoChange(u"Com Opções"_s);
    EXPECT_TRUE(relatorio.estado().opcoesDoTipo);
    relatorio.RadioButtonCentroClick();
    // Only the exact text Com Opções enables the radios. Other case, a trailing space, Total or
    // empty all turn them off, while the checked centre and its CIT option stay as they were.
    for (const QString &tipo : {u"com opções"_s, u"Total"_s, u"Com Opções "_s, QString()}) {
        relatorio.ComboBoxTipoChange(tipo);
        EXPECT_FALSE(relatorio.estado().opcoesDoTipo) << tipo.toStdString();
        EXPECT_TRUE(relatorio.estado().centro && relatorio.estado().opcoesHabilitadas);
        EXPECT_EQ(relatorio.estado().opcoes.texto, u"CIT"_s);
    }
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

TEST_F(Relatorios, TheRadioButtonsFillTheOptionsWithCentresOrUnits)
{
    relatorio.ComboBoxTipoChange(u"Com Opções"_s);
    relatorio.RadioButtonCentroClick();
    EXPECT_TRUE(relatorio.estado().centro);
    EXPECT_FALSE(relatorio.estado().unidade);
    EXPECT_TRUE(relatorio.estado().opcoesHabilitadas);
    // Centres come sorted, including a sigla with quotes and a backslash, which must come through
    // as stored.
    EXPECT_EQ(relatorio.estado().opcoes.itens,
              QStringList({u"CIT"_s, u"L10"_s, u"LAB \"A\" 'B'\\"_s, u"LGE"_s, u"LMC"_s, u"NTI"_s}));
    EXPECT_EQ(relatorio.estado().opcoes.texto, u"CIT"_s) << "the first of the sorted list";

    relatorio.RadioButtonUnidadeClick();
    EXPECT_TRUE(relatorio.estado().unidade);
    EXPECT_FALSE(relatorio.estado().centro);
    // Clicking the unit radio replaces the list with the units and unchecks the centre.
    EXPECT_EQ(relatorio.estado().opcoes.itens, QStringList({u"ENG"_s, u"FUN"_s, u"REI"_s, u"U\"Q'"_s, u"X10"_s}));
    EXPECT_TRUE(relatorio.estado().opcoes.itens.contains(relatorio.estado().opcoes.texto));
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

// Each report, month and option: the statement sent, the layout and caption handed to the engine
// and the rows it got.
TEST_F(Relatorios, EachReportRunsItsStatementAndHandsItsRowsToItsLayout)
{
    // The layouts are named bare, as they are handed to the engine.
    const QString mensal = u"mensal.rav"_s, centro = u"centro.rav"_s, unidade = u"unidade.rav"_s;
    const QString tituloMensal = u"Preview - Relatório Mensal"_s;
    const QString tituloCentro = u"Preview - Relatório Mensal por Centro Produtivo"_s;
    const QString tituloUnidade = u"Preview - Relatório Mensal por Unidade Concentradora"_s;
    // A case with an empty layout expects the no-records message instead of a run. An empty sql
    // leaves the statement unchecked. The unit cases include a unit typed as one of its
    // sub-centres, which gives ENG's three sums.
    const struct Caso {
        const char *cena;
        QDate hoje;
        QString mes, tipo, radio, opcao;
        QString layout, titulo;
        QStringList linhas;  // numero_autorizacao (any order) or, for a unit, "Sigla=total" in order
        QString sql;         // the exact statement, where the case pins it
    } casos[] = {
        {"monthly, March",
         {2026, 3, 15},
         u"Março"_s,
         u"Total"_s,
         {},
         {},
         mensal,
         tituloMensal,
         {u"0301/2026"_s, u"0302/2026"_s, u"0303/2026"_s, u"0304/2026"_s, u"0305/2026"_s, u"0306/2026"_s,
          u"0308/2026"_s, u"0309/2026"_s},
         u"SELECT A.numero_autorizacao, A.valor_centro, DATE(A.Data) AS data, A.Nome, A.Sigla FROM "
         u"zelmor.VW_AUTORIZACAO A WHERE MONTH(A.Data) = 3 AND YEAR(A.Data) = \"2026\" AND A.baixa = \"S\" "_s
         u"ORDER BY A.Data, A.ID_autorizacao;"_s},
        {"monthly, February (last second)",
         {2026, 3, 15},
         u"Fevereiro"_s,
         u"Total"_s,
         {},
         {},
         mensal,
         tituloMensal,
         {u"0310/2026"_s},
         {}},
        {"monthly, April (first second)",
         {2026, 3, 15},
         u"Abril"_s,
         u"Total"_s,
         {},
         {},
         mensal,
         tituloMensal,
         {u"0313/2026"_s},
         {}},
        {"monthly, a later month of the year",
         {2026, 3, 15},
         u"Dezembro"_s,
         u"Total"_s,
         {},
         {},
         mensal,
         tituloMensal,
         {u"0312/2026"_s},
         {}},
        {"in January, December is December of the current year",
         {2027, 1, 10},
         u"Dezembro"_s,
         u"Total"_s,
         {},
         {},
         {},
         {},
         {},
         {}},
        {"monthly, a month without settled requests", {2026, 3, 15}, u"Janeiro"_s, u"Total"_s, {}, {}, {}, {}, {}, {}},
        {"centre, March",
         {2026, 3, 15},
         u"Março"_s,
         u"Com Opções"_s,
         u"centro"_s,
         u"LMC"_s,
         centro,
         tituloCentro,
         {u"0301/2026"_s, u"0302/2026"_s},
         u"SELECT A.numero_autorizacao, A.valor_centro, Date(A.Data) as data, A.Nome, CONCAT(A.Sigla, \" - \", "
         u"A.Descricao_centro) AS centro FROM VW_AUTORIZACAO A WHERE MONTH(A.Data) = 3 AND YEAR(A.Data) = \"2026\" "
         u"AND A.baixa = \"S\" AND A.Sigla = \"LMC\" ORDER BY A.Data, A.ID_autorizacao;"_s},
        {"centre, February",
         {2026, 3, 15},
         u"Fevereiro"_s,
         u"Com Opções"_s,
         u"centro"_s,
         u"LMC"_s,
         centro,
         tituloCentro,
         {u"0310/2026"_s},
         {}},
        {"centre with quotes and a backslash",
         {2026, 3, 15},
         u"Março"_s,
         u"Com Opções"_s,
         u"centro"_s,
         u"LAB \"A\" 'B'\\"_s,
         centro,
         tituloCentro,
         {u"0308/2026"_s},
         {}},
        {"centre without requests in the month",
         {2026, 3, 15},
         u"Março"_s,
         u"Com Opções"_s,
         u"centro"_s,
         u"DEC"_s,
         {},
         {},
         {},
         {}},
        {"unit, March: its sub-centres at any depth, not itself, not 010",
         {2026, 3, 15},
         u"Março"_s,
         u"Com Opções"_s,
         u"unidade"_s,
         u"ENG"_s,
         unidade,
         tituloUnidade,
         {u"LGE=200.00"_s, u"LMC=150.50"_s, u"NTI=10.00"_s},
         u"SELECT SUM(A.valor_centro) AS total, D.Sigla, D.Descricao_centro, (SELECT CONCAT(D.Sigla, \" - \", "
         u"D.Descricao_centro) AS unidade FROM zelmor.adm_centro_despesa D WHERE D.posicao = \"01\") AS unidade "
         u"FROM zelmor.ps_autoriza A INNER JOIN zelmor.adm_centro_despesa D ON A.ID_centrodespesa = D.id WHERE "
         u"MONTH(A.Data) = 3 AND YEAR(A.Data)  = \"2026\" AND A.baixa = \"S\" AND D.posicao LIKE \"01.%\"GROUP BY "
         u"D.Sigla ORDER BY D.Sigla;"_s},
        {"unit typed as one of its sub-centres",
         {2026, 3, 15},
         u"Março"_s,
         u"Com Opções"_s,
         u"unidade"_s,
         u"LMC"_s,
         unidade,
         tituloUnidade,
         {u"LGE=200.00"_s, u"LMC=150.50"_s, u"NTI=10.00"_s},
         {}},
        {"unit whose code starts like another's",
         {2026, 3, 15},
         u"Março"_s,
         u"Com Opções"_s,
         u"unidade"_s,
         u"X10"_s,
         unidade,
         tituloUnidade,
         {u"L10=44.00"_s},
         {}},
        {"unit, December",
         {2026, 3, 15},
         u"Dezembro"_s,
         u"Com Opções"_s,
         u"unidade"_s,
         u"REI"_s,
         unidade,
         tituloUnidade,
         {u"CIT=12.00"_s},
         {}},
        {"unit with quotes in its name and its centre's",
         {2026, 3, 15},
         u"Março"_s,
         u"Com Opções"_s,
         u"unidade"_s,
         u"U\"Q'"_s,
         unidade,
         tituloUnidade,
         {u"LAB \"A\" 'B'\\=33.00"_s},
         {}},
        {"unit without sub-centres",
         {2026, 3, 15},
         u"Março"_s,
         u"Com Opções"_s,
         u"unidade"_s,
         u"FUN"_s,
         {},
         {},
         {},
         {}},
        {"unit that does not exist",
         {2026, 3, 15},
         u"Março"_s,
         u"Com Opções"_s,
         u"unidade"_s,
         u"NADA"_s,
         {},
         {},
         {},
         {}},
    };
    // Each case starts from a fresh opening with its own today, with the records cleared so only
    // this run is compared.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cena);
        hoje = c.hoje;
        dialogs.clear();
        motor.chamadas.clear();
        motor.linhas.clear();
        relatorio.FormShow();
        escolhe(c.mes, c.tipo, c.radio, c.opcao);
        // Gerar alone runs the report. No export is involved, so no file is asked for.
        relatorio.PngBitBtnGerarClick();

        if (!c.sql.isEmpty()) {
            // The statement is compared character for character, including spacing, case and
            // quoting, so any change in how it is written fails here.
            EXPECT_EQ(enviado(), c.sql);
        }
        if (c.layout.isEmpty()) {
            EXPECT_EQ(dialogs.texts(Kind::Information), QStringList{naoHaRegistros});
            EXPECT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(u'\n').toStdString();
            // Even a run that finds no rows first sets an empty caption and layout, and goes no
            // further than that.
            EXPECT_EQ(motor.chamadas, QStringList({u"titulo:"_s, u"layout:"_s}));
            continue;
        }
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        // A run that finds rows sets the empty caption and layout, then its report's caption and
        // layout, makes one execute call and closes, in this order.
        EXPECT_EQ(motor.chamadas, QStringList({u"titulo:"_s, u"layout:"_s, u"titulo:"_s + c.titulo,
                                               u"layout:"_s + c.layout, u"executa"_s, u"fecha"_s}));
        // The period is the first day of the chosen month in today's year: Fevereiro with today
        // 2026-03-15 gives 2026-02-01.
        EXPECT_EQ(motor.periodo, QDate(c.hoje.year(), Relatorio::NumeroMes(c.mes).toInt(), 1));
        // Unit rows are compared in order as Sigla=total, since that report is sorted by Sigla;
        // request numbers elsewhere are sorted first.
        if (c.layout == unidade) {
            QStringList somas;
            for (const auto &linha : motor.linhas)
                somas << linha.value(u"sigla"_s) + u'=' + linha.value(u"total"_s);
            EXPECT_EQ(somas, c.linhas);
        } else {
            EXPECT_EQ(ordenada(motor.coluna(u"numero_autorizacao"_s)), c.linhas);
        }
    }
}

TEST_F(Relatorios, RowsCarryTheColumnsTheirLayoutsRead)
{
    escolhe(u"Março"_s, u"Total"_s);
    relatorio.PngBitBtnGerarClick();
    ASSERT_FALSE(motor.linhas.isEmpty());
    const auto &mensal = motor.linhas.first();
    // The monthly report's rows carry exactly these five columns, as the recording engine
    // lower-cases them.
    EXPECT_EQ(ordenada(mensal.keys()),
              QStringList({u"data"_s, u"nome"_s, u"numero_autorizacao"_s, u"sigla"_s, u"valor_centro"_s}));

    relatorio.ComboBoxTipoChange(u"Com Opções"_s);
    relatorio.RadioButtonCentroClick();
    relatorio.ComboBoxOpcoesChange(u"LMC"_s);
    relatorio.PngBitBtnGerarClick();
    ASSERT_EQ(motor.linhas.size(), 2);
    EXPECT_EQ(ordenada(motor.linhas.first().keys()),
              QStringList({u"centro"_s, u"data"_s, u"nome"_s, u"numero_autorizacao"_s, u"valor_centro"_s}));
    // The centre column joins the sigla and the description with " - ".
    EXPECT_EQ(motor.coluna(u"centro"_s),
              QStringList({u"LMC - Laboratório de Materiais"_s, u"LMC - Laboratório de Materiais"_s}));
    EXPECT_EQ(ordenada(motor.coluna(u"nome"_s)), QStringList({u"João Álvares"_s, u"Maria D'Ávila \"Mariinha\""_s}));
    // DATE() drops the time, so the value reads 2026-03-02 with nothing after it.
    EXPECT_TRUE(motor.coluna(u"data"_s).contains(u"2026-03-02"_s)) << "the date without its time";

    relatorio.RadioButtonUnidadeClick();
    relatorio.ComboBoxOpcoesChange(u"U\"Q'"_s);
    relatorio.PngBitBtnGerarClick();
    ASSERT_EQ(motor.linhas.size(), 1);
    // The unit column and the centre description keep their quotes and apostrophes.
    EXPECT_EQ(motor.linhas.first().value(u"unidade"_s), u"U\"Q' - Unidade \"Aspas\""_s);
    EXPECT_EQ(motor.linhas.first().value(u"descricao_centro"_s), u"Laboratório D'Ávila"_s);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

// A month the list does not hold is refused before anything reaches the server, whatever the
// report or the action, and the month box is given the focus.
TEST_F(Relatorios, AMonthOutsideTheListIsRefusedAndNothingIsSent)
{
    // Counts each signal asking for focus in the month box.
    QSignalSpy foco(&relatorio, &Relatorio::focoNoMes);
    const struct {
        QString tipo, radio, opcao;
    } relatorios[] = {{u"Total"_s, {}, {}},
                      {u"Com Opções"_s, u"centro"_s, u"LMC"_s},
                      {u"Com Opções"_s, u"unidade"_s, u"ENG"_s}};
    const struct {
        const char *acao;
        void (Relatorio::*clique)();
    } acoes[] = {{"Gerar", &Relatorio::PngBitBtnGerarClick},
                 {"Exportar CSV", &Relatorio::PngBitBtnExportarCsvClick},
                 {"Exportar planilha", &Relatorio::PngBitBtnExportarPlanilhaClick}};
    for (const auto &r : relatorios) {
        escolhe(u"Março"_s, r.tipo, r.radio, r.opcao);
        for (const auto &a : acoes) {
            // 45 runs in all: three reports, three actions, and five month texts, none of which is
            // exactly a month name.
            for (const QString &mes : {u"março"_s, u"Marco"_s, u" Março"_s, u"13"_s, QString()}) {
                SCOPED_TRACE(r.tipo.toStdString() + " " + r.radio.toStdString() + ", " + a.acao + ", \""
                             + mes.toStdString() + "\"");
                // A marker statement: if it is still the query's statement afterwards, nothing was
                // sent to the server.
                dm.ZMySQLQueryRelatorio().open(u"SELECT 1 AS antes"_s);
                dialogs.clear();
                motor.chamadas.clear();
                foco.clear();
                relatorio.ComboBoxMesChange(mes);
                (relatorio.*a.clique)();
                EXPECT_EQ(dialogs.texts(Kind::Information), QStringList{u"Mês inválido"_s});
                EXPECT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(u'\n').toStdString();
                // Each refusal gives exactly one focus signal.
                EXPECT_EQ(foco.count(), 1);
                EXPECT_EQ(enviado(), u"SELECT 1 AS antes"_s);
                EXPECT_FALSE(motor.chamadas.contains(u"executa"_s));
                EXPECT_TRUE(arquivos.asked().isEmpty());
            }
        }
    }
}

// The rows come in the order of their dates, requests of the same moment by their ids, whatever
// order the server keeps them in.
TEST_F(Relatorios, RowsComeInDateOrder)
{
    // Two requests share one moment and are inserted with the higher id first, and a third falls
    // early on March 1st. With ordering by date and then id, 0318 comes first and 0319 before
    // 0320.
    db.exec(u"INSERT INTO zelmor.ps_autoriza (ID_autorizacao, numero_autorizacao, data, ID_pessoa, "
            u"ID_centrodespesa, valor_centro, baixa) VALUES "
            u"(320, '0320/2026', '2026-03-10 11:00:00', 10, 3, 1.00, 'S'), "
            u"(319, '0319/2026', '2026-03-10 11:00:00', 10, 3, 1.00, 'S'), "
            u"(318, '0318/2026', '2026-03-01 07:00:00', 10, 3, 1.00, 'S');"_s);
    const struct {
        QString tipo, radio, opcao;
        QStringList ordem;
    } casos[] = {
        {u"Total"_s,
         {},
         {},
         {u"0318/2026"_s, u"0301/2026"_s, u"0308/2026"_s, u"0309/2026"_s, u"0302/2026"_s, u"0303/2026"_s,
          u"0319/2026"_s, u"0320/2026"_s, u"0306/2026"_s, u"0304/2026"_s, u"0305/2026"_s}},
        {u"Com Opções"_s,
         u"centro"_s,
         u"LMC"_s,
         {u"0318/2026"_s, u"0301/2026"_s, u"0302/2026"_s, u"0319/2026"_s, u"0320/2026"_s}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo.toStdString() + " " + c.opcao.toStdString());
        escolhe(u"Março"_s, c.tipo, c.radio, c.opcao);
        relatorio.PngBitBtnGerarClick();
        ASSERT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        // Both reports must end their statement with this ordering.
        EXPECT_TRUE(enviado().endsWith(u" ORDER BY A.Data, A.ID_autorizacao;"_s)) << enviado().toStdString();
        EXPECT_EQ(motor.coluna(u"numero_autorizacao"_s), c.ordem);
    }
}

// The year box picks the year of every report; it starts on the current year and keeps to its range.
TEST_F(Relatorios, TheYearBoxChangesTheYearQueried)
{
    hoje = QDate(2026, 3, 15);
    relatorio.FormShow();
    EXPECT_EQ(relatorio.estado().ano, 2026);
    for (const auto &[dado, guardado] :
         {std::pair{1990, Relatorio::anoMinimo}, std::pair{3000, Relatorio::anoMaximo}, std::pair{2025, 2025}}) {
        relatorio.SpinEditAnoChange(dado);
        EXPECT_EQ(relatorio.estado().ano, guardado) << dado;
    }

    escolhe(u"Março"_s, u"Total"_s);
    relatorio.PngBitBtnGerarClick();
    ASSERT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // The chosen year reaches the statement as text in quotes.
    EXPECT_TRUE(enviado().contains(u"YEAR(A.Data) = \"2025\""_s)) << enviado().toStdString();
    EXPECT_EQ(motor.coluna(u"numero_autorizacao"_s), QStringList{u"0311/2025"_s});
    EXPECT_EQ(motor.periodo, QDate(2025, 3, 1));

    escolhe(u"Março"_s, u"Com Opções"_s, u"unidade"_s, u"ENG"_s);
    relatorio.PngBitBtnGerarClick();
    // The unit statement has two spaces before its =, matched as is.
    EXPECT_TRUE(enviado().contains(u"YEAR(A.Data)  = \"2025\""_s)) << enviado().toStdString();
    EXPECT_EQ(motor.linhas.size(), 1);
    EXPECT_EQ(motor.linhas.value(0).value(u"sigla"_s), u"LMC"_s);

    // A new opening starts again on the current year.
    relatorio.FormShow();
    EXPECT_EQ(relatorio.estado().ano, 2026);
}

// The exports run the same statement, ask for the file under a name that says which report and
// month it holds, and write the engine's table of the rows into it.
TEST_F(Relatorios, ExportsAskForTheFileAndWriteTheReportsRows)
{
    QTemporaryDir pasta;
    // Each case gives the export's expected prompt name, caption and filter, and the layout whose
    // table is written.
    const struct {
        const char *cena;
        QString tipo, radio, opcao;
        void (Relatorio::*clique)();
        QString sugestao, legenda, filtro, layout;
    } casos[] = {
        {"monthly, CSV",
         u"Total"_s,
         {},
         {},
         &Relatorio::PngBitBtnExportarCsvClick,
         u"relatorio-mensal-2026-03.csv"_s,
         u"Exportar CSV"_s,
         u"Arquivo CSV (*.csv)"_s,
         u"mensal.rav"_s},
        {"centre with quotes, workbook", u"Com Opções"_s, u"centro"_s, u"LAB \"A\" 'B'\\"_s,
         &Relatorio::PngBitBtnExportarPlanilhaClick, u"relatorio-centro-LABAB-2026-03.xlsx"_s, u"Exportar planilha"_s,
         u"Planilha do Excel (*.xlsx)"_s, u"centro.rav"_s},
        {"unit, CSV", u"Com Opções"_s, u"unidade"_s, u"ENG"_s, &Relatorio::PngBitBtnExportarCsvClick,
         u"relatorio-unidade-ENG-2026-03.csv"_s, u"Exportar CSV"_s, u"Arquivo CSV (*.csv)"_s, u"unidade.rav"_s},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cena);
        dialogs.clear();
        arquivos.clear();
        motor.chamadas.clear();
        escolhe(u"Março"_s, c.tipo, c.radio, c.opcao);
        const QString caminho = pasta.filePath(c.sugestao);
        // The file chooser answers with a path in the temporary folder under the suggested name.
        arquivos.answerNext(caminho);
        (relatorio.*c.clique)();
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        ASSERT_EQ(arquivos.asked().size(), 1);
        EXPECT_EQ(arquivos.asked().at(0).suggestedName, c.sugestao);
        EXPECT_EQ(arquivos.asked().at(0).caption, c.legenda);
        EXPECT_EQ(arquivos.asked().at(0).filter, c.filtro);
        // Exports set the layout, ask it for a table, then close it, with no caption and no
        // execute.
        EXPECT_EQ(motor.chamadas, QStringList({u"layout:"_s + c.layout, u"tabela:"_s + c.layout, u"fecha"_s}));
        EXPECT_TRUE(QFile::exists(caminho));
    }

    // The CSV of the monthly report: the statement's rows in date order, and the totals.
    QFile csv(pasta.filePath(u"relatorio-mensal-2026-03.csv"_s));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // mid(3) skips the byte order mark. Values come from the recording engine as plain text, so
    // the decimal point stays a dot, as in 100.00.
    const QStringList linhas = QString::fromUtf8(csv.readAll().mid(3)).split(u"\r\n"_s);
    // The header, 8 rows, the totals line and the empty piece after the final CRLF make 11.
    ASSERT_EQ(linhas.size(), 11) << "titles, 8 rows, totals and the end";
    EXPECT_EQ(linhas.at(0), u"numero_autorizacao;valor_centro;data;Nome;Sigla"_s);
    EXPECT_TRUE(linhas.at(1).startsWith(u"0301/2026;100.00;2026-03-02;"_s)) << linhas.at(1).toStdString();
    EXPECT_TRUE(linhas.at(8).startsWith(u"0305/2026;"_s)) << linhas.at(8).toStdString();
    // MotorGravado's totals hold only the row count; the other four columns stay empty.
    EXPECT_EQ(linhas.at(9), u"8;;;;"_s);
}

TEST_F(Relatorios, AnExportGivenUpOrWithoutRowsWritesNothingAndOneThatFailsLeavesNoFile)
{
    QTemporaryDir pasta;
    escolhe(u"Março"_s, u"Total"_s);

    // Given up in the save dialog: nothing more happens.
    relatorio.PngBitBtnExportarCsvClick();
    EXPECT_EQ(arquivos.asked().size(), 1);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_FALSE(motor.chamadas.contains(u"tabela:mensal.rav"_s));

    // A month without rows: the report's own message, and no file is asked for.
    arquivos.clear();
    // January 2026 has no settled requests in the fixtures.
    relatorio.ComboBoxMesChange(u"Janeiro"_s);
    relatorio.PngBitBtnExportarPlanilhaClick();
    EXPECT_EQ(dialogs.texts(), QStringList{naoHaRegistros});
    EXPECT_TRUE(arquivos.asked().isEmpty());

    // A file that cannot be written: its message once, and nothing in its folder.
    relatorio.ComboBoxMesChange(u"Março"_s);
    for (auto clique : {&Relatorio::PngBitBtnExportarCsvClick, &Relatorio::PngBitBtnExportarPlanilhaClick}) {
        dialogs.clear();
        // A file inside a folder that does not exist cannot be created.
        const QString caminho = pasta.filePath(u"nao-existe/relatorio"_s);
        arquivos.answerNext(caminho);
        (relatorio.*clique)();
        ASSERT_EQ(dialogs.shown().size(), 1);
        // The message starts with the path in native separators; more text may follow.
        EXPECT_TRUE(dialogs.shown().at(0).text.startsWith(u"Não foi possível gravar o arquivo "_s
                                                          + QDir::toNativeSeparators(caminho)))
            << dialogs.shown().at(0).text.toStdString();
        EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    }
}

TEST_F(Relatorios, TotalAfterACentreWasChosenRunsTheMonthlyReportAndKeepsTheChoiceForLater)
{
    escolhe(u"Março"_s, u"Com Opções"_s, u"centro"_s, u"LMC"_s);
    relatorio.ComboBoxTipoChange(u"Total"_s);
    EXPECT_FALSE(relatorio.estado().opcoesDoTipo);
    relatorio.PngBitBtnGerarClick();
    // mid(2, 2) skips the empty caption and layout set first, leaving the report's own caption and
    // layout.
    EXPECT_EQ(motor.chamadas.mid(2, 2), QStringList({u"titulo:Preview - Relatório Mensal"_s, u"layout:mensal.rav"_s}));
    EXPECT_EQ(motor.linhas.size(), 8) << "every centre";

    // Back to "Com Opções": the centre is still checked and chosen.
    relatorio.ComboBoxTipoChange(u"Com Opções"_s);
    EXPECT_TRUE(relatorio.estado().opcoesDoTipo && relatorio.estado().centro);
    relatorio.PngBitBtnGerarClick();
    // The first run made six calls, so the second run's caption and layout sit at indices 8 and 9,
    // after its own two empty ones.
    EXPECT_EQ(motor.chamadas.mid(8, 2),
              QStringList({u"titulo:Preview - Relatório Mensal por Centro Produtivo"_s, u"layout:centro.rav"_s}));
    EXPECT_EQ(ordenada(motor.coluna(u"numero_autorizacao"_s)), QStringList({u"0301/2026"_s, u"0302/2026"_s}));
}

TEST_F(Relatorios, WithoutAnOptionOrWithAnUnknownTypeNothingIsSentToTheServer)
{
    // The marker statement shows below that neither case sends anything.
    dm.ZMySQLQueryRelatorio().open(u"SELECT 1 AS antes"_s);

    escolhe(u"Março"_s, u"Com Opções"_s);
    relatorio.PngBitBtnGerarClick();
    // With Com Opções and no radio chosen, an information message appears and the engine gets only
    // its empty caption and layout.
    EXPECT_EQ(dialogs.texts(), QStringList{u"Selecione alguma opção"_s});
    EXPECT_EQ(dialogs.shown().at(0).kind, Kind::Information);
    EXPECT_EQ(enviado(), u"SELECT 1 AS antes"_s);
    EXPECT_EQ(motor.chamadas, QStringList({u"titulo:"_s, u"layout:"_s}));

    // A type typed by hand that is neither "Total" nor "Com Opções": no statement at all, so no
    // server error either.
    dialogs.clear();
    relatorio.ComboBoxTipoChange(u"Parcial"_s);
    relatorio.PngBitBtnGerarClick();
    EXPECT_EQ(dialogs.texts(), QStringList{naoHaRegistros});
    EXPECT_EQ(enviado(), u"SELECT 1 AS antes"_s);
    // The query is left closed, though its statement still reads as the marker.
    EXPECT_FALSE(dm.ZMySQLQueryRelatorio().isOpen());
}

// The unit report's sums against a random set of requests: sub-centres at two depths, the unit
// itself, a neighbouring unit, requests not settled, other months and years.
TEST_F(Relatorios, TheUnitReportSumsEachSubCentreOfTheMonth)
{
    struct Centro {
        int id;
        QString sigla;
        bool sob;  // under ENG (not ENG itself)
    };
    const Centro centros[] = {{1, u"ENG"_s, false}, {2, u"DEC"_s, true},  {3, u"LMC"_s, true},  {4, u"LGE"_s, true},
                              {5, u"NTI"_s, true},  {7, u"CIT"_s, false}, {10, u"L10"_s, false}};
    // A fixed seed gives the same 400 requests on every run, so a failure can be reproduced.
    QRandomGenerator aleatorio(20260315);
    std::map<QString, qint64> esperado;  // cents
    QStringList valores;
    for (int i = 0; i < 400; ++i) {
        // The centres include ENG itself, CIT and L10, all outside ENG's sub-centres, so their
        // requests must not be summed.
        const Centro &c = centros[aleatorio.bounded(static_cast<int>(std::size(centros)))];
        const qint64 centavos = aleatorio.bounded(1, 500000);
        // About one request in four is left unsettled.
        const bool baixada = aleatorio.bounded(4) != 0;
        // bounded's upper bound is exclusive, so months run from 2 to 4 and days from 1 to 28;
        // about one year in six is 2025.
        const int mes = aleatorio.bounded(2, 5);  // February to April
        const int ano = aleatorio.bounded(6) == 0 ? 2025 : 2026;
        const int dia = aleatorio.bounded(1, 29);
        // Values are written from whole cents, for example 12345 cents as 123.45, so the server
        // holds exactly the amount added to esperado.
        valores << u"(%1, '%2-%3-%4 12:00:00', %5, %6.%7, 'S', 'S', '%8')"_s.arg(1000 + i)
                       .arg(ano)
                       .arg(mes, 2, 10, QLatin1Char('0'))
                       .arg(dia, 2, 10, QLatin1Char('0'))
                       .arg(c.id)
                       .arg(centavos / 100)
                       .arg(centavos % 100, 2, 10, QLatin1Char('0'))
                       .arg(baixada ? u"S"_s : u"N"_s);
        // Only settled March 2026 requests on a centre under ENG count toward a sum.
        if (c.sob && baixada && mes == 3 && ano == 2026)
            esperado[c.sigla] += centavos;
    }
    db.exec(u"INSERT INTO zelmor.ps_autoriza (ID_autorizacao, data, ID_centrodespesa, valor_centro, "
            u"autoriza_chefe_centro, autoriza_chefe_departamento, baixa) VALUES "_s
            + valores.join(u", "_s) + u';');
    // The fixture's own settled March requests under ENG.
    esperado[u"LMC"_s] += 15050;
    esperado[u"LGE"_s] += 20000;
    esperado[u"NTI"_s] += 1000;

    escolhe(u"Março"_s, u"Com Opções"_s, u"unidade"_s, u"ENG"_s);
    relatorio.PngBitBtnGerarClick();
    ASSERT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    QStringList obtido, previsto;
    for (const auto &linha : motor.linhas) {
        obtido << linha.value(u"sigla"_s) + u'=' + linha.value(u"total"_s);
        // Each row carries ENG's code and name as its unit.
        EXPECT_EQ(linha.value(u"unidade"_s), u"ENG - Escola de Engenharia"_s);
    }
    // std::map keeps the siglas sorted, matching the report's ORDER BY D.Sigla. Cents print as
    // units, a dot and two digits, for example 1005 as 10.05.
    for (const auto &[sigla, centavos] : esperado)
        previsto << u"%1=%2.%3"_s.arg(sigla).arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(obtido, previsto) << "one row per sub-centre with requests, ordered by Sigla";
}

TEST_F(Relatorios, AUnitWithoutSubCentresNeverHasRecordsEvenWithRequestsOfItsOwn)
{
    // A settled March request is added here. The FUN unit report must still find no rows and never
    // reach the engine's execute.
    db.exec(u"INSERT INTO zelmor.ps_autoriza (ID_autorizacao, data, ID_centrodespesa, valor_centro, baixa) VALUES "
            u"(900, '2026-03-10 10:00:00', 8, 500.00, 'S');"_s);
    escolhe(u"Março"_s, u"Com Opções"_s, u"unidade"_s, u"FUN"_s);
    relatorio.PngBitBtnGerarClick();
    EXPECT_EQ(dialogs.texts(), QStringList{naoHaRegistros});
    EXPECT_FALSE(motor.chamadas.contains(u"executa"_s));
}

TEST_F(Relatorios, AReportThatCannotRunIsShownOnceAndTheDialogStaysOpenWithItsRows)
{
    // An engine whose execute throws the error a missing layout gives; the rest of its recording
    // is inherited.
    class MotorSemLayout : public MotorGravado {
    public:
        void execute(const ReadOnlyQuery &, const QDate &) override
        {
            throw AppError(u"O layout de relatório /opt/servico/mensal.rav não foi encontrado."_s);
        }
    } semLayout;
    // A second Relatorio over this engine, with its own fixed today.
    Relatorio falho(dm, dialogs, semLayout, arquivos, [] { return QDate(2026, 3, 15); });
    falho.ComboBoxMesChange(u"Março"_s);
    falho.PngBitBtnGerarClick();
    EXPECT_EQ(dialogs.texts(), QStringList{u"O layout de relatório /opt/servico/mensal.rav não foi encontrado."_s});
    // The query's 8 March rows stay in place after the failure.
    EXPECT_EQ(dm.ZMySQLQueryRelatorio().rowCount(), 8) << "the report query keeps its rows";
}
