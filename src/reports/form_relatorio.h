#pragma once

#include "platform/report/report_system.h"
#include "reports/relatorio.h"

#include <QDialog>
#include <memory>

class DialogService;
class DMDados;
class FileChooser;
class FileDialogChooser;

// "Relatórios": the modal dialog that chooses and produces the monthly reports. It renders what
// Relatorio publishes and forwards the operator's choices to it; its widgets are private and carry
// the object names of the operators' manuals ("ComboBoxMes", "SpinEditAno", "RadioButtonCentro",
// "PngBitBtnGerar", "PngBitBtnExportarCsv", ...). It holds the report engine its reports run on
// (RvSystemRelatorio). Created for each opening and destroyed when it closes.
class FormRelatorio : public QDialog {
    Q_OBJECT

public:
    // The exports ask for their file in the system's save dialog.
    FormRelatorio(DMDados &dm, DialogService &dialogs, QWidget *parent = nullptr);
    // The exports ask arquivos.
    FormRelatorio(DMDados &dm, DialogService &dialogs, FileChooser &arquivos, QWidget *parent = nullptr);
    ~FormRelatorio() override;

    Relatorio &relatorio() { return m_relatorio; }
    // The engine the reports run on; its PDF file, when one is set, takes the place of the preview.
    ReportSystem &RvSystemRelatorio() { return m_system; }

private:
    struct Ui;

    FormRelatorio(DMDados &dm, DialogService &dialogs, std::unique_ptr<FileDialogChooser> proprio,
                  FileChooser *arquivos, QWidget *parent);

    void aplicaEstado();
    void FormShow();
    void RadioButtonCentroClick(bool checked);
    void RadioButtonUnidadeClick(bool checked);
    void PngBitBtnGerarClick();
    void PngBitBtnExportarCsvClick();
    void PngBitBtnExportarPlanilhaClick();
    void focoNoMes();
    void focoNasOpcoes();

    DialogService &m_dialogs;
    std::unique_ptr<FileDialogChooser> m_escolhaPropria;  // when none was given
    ReportSystem m_system;
    Relatorio m_relatorio;
    std::unique_ptr<Ui> m_ui;
};
