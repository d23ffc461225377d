#pragma once

#include "authorization/autorizacao.h"

#include <QDialog>
#include <memory>

class DialogService;
class DMDados;
class SessaoAutorizacao;

// "Autorização": the modal dialog that invoices or settles the current request. It renders what
// Autorizacao publishes and forwards the three buttons to it; its widgets are private and carry
// the object names of the operators' manuals ("ComboBoxCentro", "PngBitBtnConfirmar", ...).
// Created for each opening and destroyed when it closes.
class FormAutorizacao : public QDialog {
    Q_OBJECT

public:
    FormAutorizacao(DMDados &dm, DialogService &dialogs, SessaoAutorizacao &sessao, QWidget *parent = nullptr);
    ~FormAutorizacao() override;

    Autorizacao &autorizacao() { return m_autorizacao; }

protected:
    // Enter never presses a button the operator did not choose: no button is a default one.
    // In a field it moves to the next one; in the phase's own field ("Número Nota Fiscal" while
    // invoicing, "Número Recibo" while settling) it runs that phase's action; on a button it
    // presses that button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Ui;

    void aplicaEstado();
    void FormShow();
    void PngBitBtnAtualizarClick();
    void PngBitBtnConfirmarClick();
    void focoNoCampo(CampoAutorizacao campo);

    DialogService &m_dialogs;
    Autorizacao m_autorizacao;
    std::unique_ptr<Ui> m_ui;
};
