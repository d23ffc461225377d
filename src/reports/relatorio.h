#pragma once

#include "data/db_uteis.h"
#include "platform/db/read_only_query.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class DMDados;
class DialogService;
class FileChooser;
class ReportEngine;

// What the reports dialog shows; the window renders it whole on every change. The texts follow
// what the operator types or picks in the three boxes.
struct EstadoRelatorio {
    QString mes;                     // ComboBoxMes
    int ano = 0;                     // SpinEditAno
    QString tipo;                    // ComboBoxTipo
    bool opcoesDoTipo = false;       // both radio buttons enabled: the type is "Com Opções"
    bool unidade = false;            // RadioButtonUnidade checked
    bool centro = false;             // RadioButtonCentro checked
    bool opcoesHabilitadas = false;  // ComboBoxOpcoes enabled (once a radio button was checked)
    ListaCombo opcoes;               // ComboBoxOpcoes: its list and text
};

// The reports dialog's logic: the month and year, the type of report and its option; "Gerar",
// which composes the report's statement, runs it on ZMySQLQueryRelatorio and hands the rows to the
// report engine; and the exports, which write the same rows, as the report shows them, into a CSV
// file or a workbook. The actions that reach the server, the engine or a file (the radio buttons,
// "Gerar", the exports) run inside RunGuarded: a failure is shown once and the dialog stays open.
// The dialog stays open after a report too, so that another month can follow.
class Relatorio : public QObject {
    Q_OBJECT

public:
    static inline const QString tipoTotal = QStringLiteral("Total");
    static inline const QString tipoComOpcoes = QStringLiteral("Com Opções");
    static inline const QString mesInvalido = QStringLiteral("Mês inválido");
    // The years the year box offers.
    static constexpr int anoMinimo = 2000;
    static constexpr int anoMaximo = 2099;

    // hoje: the current local date (month and year shown at start). arquivos: where the exports
    // ask for their file.
    Relatorio(DMDados &dm, DialogService &dialogs, ReportEngine &motor, FileChooser &arquivos,
              std::function<QDate()> hoje = &QDate::currentDate, QObject *parent = nullptr);

    const EstadoRelatorio &estado() const { return m_estado; }

    // The current month's name in the month box, the current year in the year box.
    void FormShow();
    void ComboBoxMesChange(const QString &texto);
    // Kept within anoMinimo..anoMaximo.
    void SpinEditAnoChange(int ano);
    // Both radio buttons are enabled exactly while the type is "Com Opções"; their checks and the
    // options box stay as they are.
    void ComboBoxTipoChange(const QString &texto);
    void ComboBoxOpcoesChange(const QString &texto);
    // A radio button became checked: the options box is enabled and filled with the productive
    // centres (sorted, the first one shown) or the top-level units.
    void RadioButtonCentroClick();
    void RadioButtonUnidadeClick();
    // Composes and runs the chosen report for the chosen month and year, in date order; the
    // dialog stays open with its choices. Without rows: "Não há registros para esse mês". A month
    // the list does not hold: "Mês inválido", the month box takes the focus, and nothing is sent.
    void PngBitBtnGerarClick();
    // The same rows into a file the operator chooses: CSV text for a Brazilian spreadsheet, or an
    // .xlsx workbook. The same messages as "Gerar" before the file is asked for; giving up the
    // file writes nothing; a file that cannot be written is named in a message, and nothing is
    // left in its place.
    void PngBitBtnExportarCsvClick();
    void PngBitBtnExportarPlanilhaClick();

    // "Janeiro" → "1" ... "Dezembro" → "12"; exact, letter case included; anything else is empty.
    static QString NumeroMes(const QString &nome);
    // The position code of the top-level unit over the centre with that Sigla (the part of its
    // code before the first "."); empty when there is no such centre.
    QString pegaPosicao(const QString &sigla);

signals:
    void estadoMudou();
    // The month was refused: the window puts the focus on its box.
    void focoNoMes();
    // "Com Opções" without a choice of unit or centre: the window puts the focus on the first.
    void focoNasOpcoes();

private:
    // The report the boxes choose: its statement (empty for a type the dialog does not know), layout,
    // caption, month and the file name its exports suggest.
    struct Escolha {
        QString sql;
        QString layout;
        QString titulo;
        QDate periodo;
        QString arquivo;  // without extension
    };
    enum class Formato { Csv, Planilha };

    void mudaEstado(const EstadoRelatorio &estado);
    void marca(bool centro);
    void gera();
    void exporta(Formato formato);
    // Decides the report, or shows why none can run and gives nothing.
    std::optional<Escolha> escolhe();
    // Runs the statement on ZMySQLQueryRelatorio; false, after "Não há registros para esse mês",
    // when it has no rows.
    bool consulta(const Escolha &escolha);

    DMDados &m_dm;
    DialogService &m_dialogs;
    ReportEngine &m_motor;
    FileChooser &m_arquivos;
    std::function<QDate()> m_hoje;
    ReadOnlyQuery m_posicao;  // pegaPosicao's look-up
    EstadoRelatorio m_estado;
};
