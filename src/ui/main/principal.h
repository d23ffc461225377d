#pragma once

#include "ui/main/sessao.h"

#include <QMainWindow>

class DataGrid;
class DbNavigator;
class DialogService;
class DMDados;
class IconButton;
class PainelRegistro;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

// The main window: sign-in strip, pending list with its navigator, and the request panel. It
// renders what SessaoPrincipal decides and forwards the operator's actions to it.
class FormPrincipal : public QMainWindow {
    Q_OBJECT

public:
    FormPrincipal(DMDados &dm, DialogService &dialogs, QWidget *parent = nullptr);

    SessaoPrincipal &sessao() { return m_sessao; }

    // Runs once, when the window is first shown: caption, operators' addresses, date.
    void FormShow();

    QComboBox *ComboBoxEmail = nullptr;
    QLineEdit *EditSenha = nullptr;
    IconButton *PngBitBtnConectar = nullptr;
    IconButton *PngBitBtnDesconectar = nullptr;
    IconButton *PngBitBtnRelatorio = nullptr;
    IconButton *PngBitBtnAutorizar = nullptr;
    IconButton *PngBitBtnImprimir = nullptr;
    IconButton *PngBitBtnSair = nullptr;
    QFrame *PanelDados = nullptr;
    DbNavigator *DBNavigatorAutoriza = nullptr;
    DataGrid *DBGridAutoriza = nullptr;
    PainelRegistro *GroupBoxDados = nullptr;
    QLabel *StatusUsuario = nullptr;  // status-bar panel 0
    QLabel *StatusData = nullptr;     // status-bar panel 1

protected:
    void showEvent(QShowEvent *event) override;

private:
    QFrame *criaPainelBotoes();
    QFrame *criaPainelDados();
    void criaBarraDeStatus();
    void ligaAcoes();
    void aplicaEstado();

    void PngBitBtnConectarClick();

    DMDados &m_dm;
    DialogService &m_dialogs;
    SessaoPrincipal m_sessao;
    bool m_mostrada = false;
};
