#pragma once

#include "printing/selecao_impressao.h"

#include <QDialog>
#include <memory>

class DialogService;
class DMDados;
class FileChooser;
class FileDialogChooser;
class VistaImpressao;

// "Imprimir Autorização": every request, newest first, with its state, in a grid with a navigator
// and a search box above it (EditBusca: Ctrl+F, Escape clears); "Imprimir" opens the chosen
// request's printable page in the print view, "Voltar" just closes; "Exportar CSV" and "Exportar
// planilha" write the rows in view into a file. Loads when first shown, standing on the request
// it was given; on an empty list it says so and closes. Destroyed when it closes. Widgets are
// private and carry the manuals' names ("DBGridDados", "PngBitBtnImprimir", ...).
class FormImprimir : public QDialog {
    Q_OBJECT

public:
    // impressao: the program's print view; without one (windows built for tests) "Imprimir" only
    // chooses the request. idInicial: the request the list opens on (the main window's panel's),
    // empty for the first one. arquivos: where the exports ask for their file; none: the system's
    // save dialog.
    FormImprimir(DMDados &dm, DialogService &dialogs, VistaImpressao *impressao, const QString &idInicial = {},
                 FileChooser *arquivos = nullptr, QWidget *parent = nullptr);
    ~FormImprimir() override;

private:
    struct Ui;

    FormImprimir(DMDados &dm, DialogService &dialogs, VistaImpressao *impressao, const QString &idInicial,
                 std::unique_ptr<FileDialogChooser> proprio, FileChooser *arquivos, QWidget *parent);

    void ligaBusca();
    void aplicaLista();
    void FormShow();
    void PngBitBtnImprimirClick();
    void PngBitBtnVoltarClick();
    void exporta(FormatoExportacao formato);

    DialogService &m_dialogs;
    VistaImpressao *m_impressao;
    std::unique_ptr<FileDialogChooser> m_escolhaPropria;  // when none was given
    SelecaoImpressao m_selecao;
    std::unique_ptr<Ui> m_ui;
};
