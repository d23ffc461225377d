#pragma once

#include <QObject>
#include <QString>

class DMDados;
class DialogService;

// The print selection's logic: every request in the database, newest first, on the shared scratch
// query ZMySQLQueryAuxiliar (the selection's grid and navigator are bound to it while it is open),
// and the choice of one of them, which becomes the session's DMDados::ID for the print view.
class SelecaoImpressao : public QObject {
    Q_OBJECT

public:
    SelecaoImpressao(DMDados &dm, DialogService &dialogs, QObject *parent = nullptr);

    // Loads the list and stands on its first row. False when there is nothing to print: the
    // operator has been told so and the window closes. A refused statement has been shown and
    // reads as an empty list; a lost session propagates.
    bool FormShow();

    // The request of the list's current row becomes DMDados::ID; returns its id. Throws AppError
    // when the list stands on no request.
    QString Imprimir();

    static QString ConsultaLista();

private:
    DMDados &m_dm;
    DialogService &m_dialogs;
};
