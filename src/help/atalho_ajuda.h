#pragma once

#include "help/manual_ajuda.h"

#include <QObject>

#include <functional>

class DialogService;
class QWidget;

// F1 anywhere in the program: opens the manual (FormAjuda) at the section of the window that has
// the focus, or of the focused widget when it has a section of its own (ManualAjuda::SecaoDe).
// Watches the application's key presses, so a dialog needs nothing of its own for it. The help
// window belongs to the window F1 was pressed in, so that it can be used while that window is
// modal; pressed again there, the same help window moves to the new section. A manual that cannot
// be found is reported in an error box that names where it was looked for.
class AtalhoAjuda : public QObject {
    Q_OBJECT

public:
    // sobre shows "Sobre" over the given window (the help window's "Sobre" button).
    AtalhoAjuda(ManualAjuda manual, DialogService &dialogs, std::function<void(QWidget *)> sobre,
                QObject *parent = nullptr);
    ~AtalhoAjuda() override;

    // Opens the help at the section of the given widget, over its window.
    void Abre(QWidget *foco);
    // Opens the manual's first page over the given window (none: the active one).
    void AbreInicio(QWidget *dono);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mostra(const QStringList &nomes, QWidget *dono);

    ManualAjuda m_manual;
    DialogService &m_dialogs;
    std::function<void(QWidget *)> m_sobre;
};
