#pragma once

#include "data/db_uteis.h"
#include "platform/db/read_only_query.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

class DMDados;
class DialogService;
class ReportEngine;

// What the reports dialog shows; the window renders it whole on every change. The texts follow
// what the operator types or picks in the three boxes.
struct EstadoRelatorio {
    QString mes;                     // ComboBoxMes
    QString tipo;                    // ComboBoxTipo
    bool opcoesDoTipo = false;       // both radio buttons enabled: the type is "Com Opções"
    bool unidade = false;            // RadioButtonUnidade checked
    bool centro = false;             // RadioButtonCentro checked
    bool opcoesHabilitadas = false;  // ComboBoxOpcoes enabled (once a radio button was checked)
    ListaCombo opcoes;               // ComboBoxOpcoes: its list and text
};

// The reports dialog's logic: the month, the type of report and its option, and "Gerar", which
// composes the report's statement, runs it on ZMySQLQueryRelatorio and hands the rows to the
// report engine. The actions that reach the server or the engine (the radio buttons, "Gerar") run
// inside RunGuarded: a failure is shown once and the dialog stays open.
class Relatorio : public QObject {
    Q_OBJECT

public:
    static inline const QString tipoTotal = QStringLiteral("Total");
    static inline const QString tipoComOpcoes = QStringLiteral("Com Opções");

    // hoje: the current local date (month shown at start, year of every report).
    Relatorio(DMDados &dm, DialogService &dialogs, ReportEngine &motor,
              std::function<QDate()> hoje = &QDate::currentDate, QObject *parent = nullptr);

    const EstadoRelatorio &estado() const { return m_estado; }

    // The current month's name in the month box.
    void FormShow();
    void ComboBoxMesChange(const QString &texto);
    // Both radio buttons are enabled exactly while the type is "Com Opções"; their checks and the
    // options box stay as they are.
    void ComboBoxTipoChange(const QString &texto);
    void ComboBoxOpcoesChange(const QString &texto);
    // A radio button became checked: the options box is enabled and filled with the productive
    // centres (sorted, the first one shown) or the top-level units.
    void RadioButtonCentroClick();
    void RadioButtonUnidadeClick();
    // Composes and runs the chosen report; after the preview closes, the dialog closes. Without
    // rows: "Não há registros para esse mês", and the dialog stays open with its choices.
    void PngBitBtnGerarClick();

    // "Janeiro" → "1" ... "Dezembro" → "12"; exact, letter case included; anything else is empty.
    static QString NumeroMes(const QString &nome);
    // The position code of the top-level unit over the centre with that Sigla (the part of its
    // code before the first "."); empty when there is no such centre.
    QString pegaPosicao(const QString &sigla);

signals:
    void estadoMudou();
    void fechar();

private:
    void mudaEstado(const EstadoRelatorio &estado);
    void marca(bool centro);
    void gera();

    DMDados &m_dm;
    DialogService &m_dialogs;
    ReportEngine &m_motor;
    std::function<QDate()> m_hoje;
    ReadOnlyQuery m_posicao;  // pegaPosicao's look-up
    EstadoRelatorio m_estado;
};
