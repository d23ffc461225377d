#pragma once

#include "printing/selecao_impressao.h"

#include <QDialog>
#include <memory>

class DialogService;
class DMDados;
class VistaImpressao;

// "Imprimir Autorização": every request, newest first, in a grid with a navigator; "Imprimir"
// opens the chosen request's printable page in the print view, "Voltar" just closes. Loads when
// first shown; on an empty list it says so and closes. Destroyed when it closes. Widgets are
// private and carry the manuals' names ("DBGridDados", "PngBitBtnImprimir", ...).
class FormImprimir : public QDialog {
    Q_OBJECT

public:
    // impressao: the program's print view; without one (windows built for tests) "Imprimir" only
    // chooses the request.
    FormImprimir(DMDados &dm, DialogService &dialogs, VistaImpressao *impressao, QWidget *parent = nullptr);
    ~FormImprimir() override;


private:
    struct Ui;

    void FormShow();
    void PngBitBtnImprimirClick();
    void PngBitBtnVoltarClick();

    DialogService &m_dialogs;
    VistaImpressao *m_impressao;
    SelecaoImpressao m_selecao;
    std::unique_ptr<Ui> m_ui;
};
