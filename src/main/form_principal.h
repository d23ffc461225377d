#pragma once

#include "data/exportacao_lista.h"
#include "main/sessao_principal.h"
#include "platform/widgets/preferencias_janela.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class AtalhoAjuda;
class DialogService;
class DMDados;
class FileChooser;
class FileDialogChooser;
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
    // The exports (the pending list's, the print selection's) ask arquivos for their file.
    FormPrincipal(DMDados &dm, DialogService &dialogs, FileChooser &arquivos, VistaImpressao *impressao = nullptr,
                  QWidget *parent = nullptr);
    ~FormPrincipal() override;

    SessaoPrincipal &sessao() { return m_sessao; }


private:
    struct Ui;

    FormPrincipal(DMDados &dm, DialogService &dialogs, std::unique_ptr<FileDialogChooser> proprio,
                  FileChooser *arquivos, VistaImpressao *impressao, QWidget *parent);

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
    void mostraSobre(QWidget *sobre);
    void PngBitBtnAtualizarListaClick();
    void AbreAutorizacaoDaLista();
    void exportaLista(FormatoExportacao formato);

    DMDados &m_dm;
    DialogService &m_dialogs;
    std::unique_ptr<FileDialogChooser> m_escolhaPropria;  // when none was given
    FileChooser &m_arquivos;
    SessaoPrincipal m_sessao;
    ExportacaoLista m_exportacao;  // the pending list, as shown
    std::unique_ptr<Ui> m_ui;
    // The dialogs this window opens; each clears itself when it closes.
    VistaImpressao *m_impressao = nullptr;
    PreferenciasJanela m_preferencias{QStringLiteral("FormPrincipal")};
    QPointer<FormDetalhes> m_detalhes;
    QPointer<FormImprimir> m_imprimir;
    AtalhoAjuda *m_ajuda = nullptr;  // F1, in this window and in every dialog over it
};
