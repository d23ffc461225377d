#pragma once

#include "main/sessao_principal.h"

#include <QMainWindow>
#include <memory>

class DialogService;
class DMDados;

// The main window: sign-in strip, pending list with its navigator, and the request panel. It
// renders what SessaoPrincipal publishes and forwards the operator's actions to it. Its widgets
// are private; they carry the object names the operators' manuals and the tests use
// ("ComboBoxEmail", "PngBitBtnConectar", "DBGridAutoriza", ...).
class FormPrincipal : public QMainWindow {
    Q_OBJECT

public:
    FormPrincipal(DMDados &dm, DialogService &dialogs, QWidget *parent = nullptr);
    ~FormPrincipal() override;

    SessaoPrincipal &sessao() { return m_sessao; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Ui;

    void ligaAcoes();
    void aplicaEstado();
    void aplicaEmails();
    void FormShow();
    void PngBitBtnConectarClick();
    void PngBitBtnDesconectarClick();
    void PngBitBtnSairClick();
    void PngBitBtnAutorizarClick();
    void PngBitBtnRelatorioClick();
    void PngBitBtnCancelarClick();

    DMDados &m_dm;
    DialogService &m_dialogs;
    SessaoPrincipal m_sessao;
    std::unique_ptr<Ui> m_ui;
    bool m_mostrada = false;
};
