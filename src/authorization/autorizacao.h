#pragma once

#include "authorization/rateio_taxas.h"
#include "data/db_uteis.h"
#include "platform/db/read_only_query.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class DMDados;
class DialogService;
class Lancamentos;
class SessaoAutorizacao;

// What the authorisation dialog shows; the window renders it whole on every change.
struct EstadoAutorizacao {
    bool carregado = false;       // a request is loaded: the buttons of its phase are enabled
    bool faturamento = true;      // invoicing phase (no invoice number yet); else settling
    QString numero;               // LabelVerNumero
    QString responsavel;          // LabelVerResponsavel
    QList<LinhaValores> valores;  // the values grid
    ListaCombo dotacao;           // ComboBoxDotacao
    ListaCombo dpto;              // ComboBoxDpto
    ListaCombo centro;            // ComboBoxCentro
    ListaCombo oxa;               // ComboBoxOxa
    QString notaFiscal;           // EditNotaFiscal
    int maxNotaFiscal = 0;        // the longest number the column holds; 0: not known
    int maxRecibo = 0;            // EditNumRecibo, likewise
};

// The boxes of the dialog a message can be about.
enum class CampoAutorizacao { NumRecibo, Centro, Dotacao };

// The authorisation dialog's logic, on the current request of the pending list: invoicing
// ("Atualizar": the invoice number, the confirmation e-mail) and settling ("Confirmar": the
// settling and the revenue movements, all or nothing). Every action runs inside RunGuarded.
class Autorizacao : public QObject {
    Q_OBJECT

public:
    Autorizacao(DMDados &dm, DialogService &dialogs, SessaoAutorizacao &sessao, QObject *parent = nullptr);

    const EstadoAutorizacao &estado() const { return m_estado; }

    // Fills the four combo boxes (connections of their own), then loads the request. A failure
    // ends the load at that step, shown once.
    void FormShow();
    // Loads the current request of the pending list and computes its fee split. Throws.
    void CarregaRegistro();
    // The short name of the top-level centre of a centre; empty when there is none.
    QString pegaDepto(const QString &sigla);

    // "Atualizar": records the invoice number and its audit row in one transaction (only while the
    // request is unsettled and has no number), then e-mails the responsible person, reloads the
    // list and closes. A refusal or a failure sends nothing; the list, the panel and the dialog
    // are read again (the dialog closes when the request is no longer pending).
    void PngBitBtnAtualizarClick(const QString &notaFiscal);
    // "Confirmar": checks the receipt number, the centre, the allocation, the values and the rates
    // before writing anything; then settles the request (only while it is unsettled with the
    // invoice number shown) and posts its movements in one transaction. A commit whose reply was
    // lost is read back. After a refusal or a failure, as for "Atualizar".
    void PngBitBtnConfirmarClick(const QString &numeroRecibo, const QString &centro, const QString &dotacao);

signals:
    void estadoMudou();
    void ocultar();  // "Confirmar" hides the dialog before its success message
    void fechar();
    // After a message about what the operator typed or chose (and after the dialog was read
    // again): the box at fault.
    void foco(CampoAutorizacao campo);

private:
    void mudaEstado(const EstadoAutorizacao &estado);
    void atualiza(const QString &notaFiscal);
    void confirma(const QString &numeroRecibo, const QString &centro, const QString &dotacao);
    QString idExistente(const QString &tabela, const QString &coluna, const QString &valor, const QString &desconhecido,
                        CampoAutorizacao campo);
    // A value of the request that the postings need: neither missing nor negative. Throws.
    double valorExigido(const char16_t *coluna, const QString &nome) const;
    // Runs the writing; a failure (not a refusal) leaves its error row, then goes on to the guard.
    void registraFalhas(const Lancamentos &lancamentos, const QString &etapaInicial,
                        const std::function<void()> &grava);
    // After a refusal or a failure: the list, the panel and the dialog read again.
    void aposFalha();
    void recarregaLista();

    DMDados &m_dm;
    DialogService &m_dialogs;
    SessaoAutorizacao &m_sessao;
    ReadOnlyQuery m_consulta;  // the dialog's look-ups: departments, rates
    EstadoAutorizacao m_estado;
    QString m_idAutorizacao;  // the request the dialog loaded
    qint64 m_idPessoa = 0;
    RateioTaxas m_rateio;
    bool m_ocupado = false;                           // an action is running: a second press does nothing
    std::optional<CampoAutorizacao> m_campoComFalha;  // the box the action's message was about
};
