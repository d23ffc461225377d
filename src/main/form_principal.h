#pragma once

#include "main/sessao_principal.h"
#include "platform/widgets/preferencias_janela.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class DialogService;
class DMDados;
class FormDetalhes;
class FormImprimir;
class VistaImpressao;

// The main window: sign-in strip, pending list with its navigator, and the request panel. It
// renders what SessaoPrincipal publishes and forwards the operator's actions to it. Its widgets
// are private; they carry the object names the operators' manuals and the tests use
// ("ComboBoxEmail", "PngBitBtnConectar", "DBGridAutoriza", ...).
class FormPrincipal : public QMainWindow {
    Q_OBJECT

public:
    // impressao: the program's print view, which the print selection shows; none in windows
    // built for tests that do not print.
    FormPrincipal(DMDados &dm, DialogService &dialogs, VistaImpressao *impressao = nullptr, QWidget *parent = nullptr);
    ~FormPrincipal() override;

    SessaoPrincipal &sessao() { return m_sessao; }


private:
    struct Ui;

    void ligaAcoes();
    void ligaLista();
    void aplicaEstado();
    void aplicaLista();
    void aplicaEmails();
    void FormShow();
    void PngBitBtnConectarClick();
    void PngBitBtnTentarNovamenteClick();
    void PngBitBtnDesconectarClick();
    void PngBitBtnSairClick();
    void PngBitBtnAutorizarClick();
    void PngBitBtnRelatorioClick();
    void PngBitBtnCancelarClick();
    void PngBitBtnDetalhesClick();
    void PngBitBtnHistoricoClick();
    void PngBitBtnImprimirClick();
    void mostraSobre();
    void PngBitBtnAtualizarListaClick();
    void AbreAutorizacaoDaLista();

    DMDados &m_dm;
    DialogService &m_dialogs;
    SessaoPrincipal m_sessao;
    std::unique_ptr<Ui> m_ui;
    // The dialogs this window opens; each clears itself when it closes.
    VistaImpressao *m_impressao = nullptr;
    PreferenciasJanela m_preferencias{QStringLiteral("FormPrincipal")};
    QPointer<FormDetalhes> m_detalhes;
    QPointer<FormImprimir> m_imprimir;
};
