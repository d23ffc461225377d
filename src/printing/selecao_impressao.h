#pragma once

#include "platform/db/read_only_query.h"

#include <QObject>
#include <QString>

class DMDados;
class DialogService;

// The print selection's logic: every request in the database, newest first, on a query of its own
// (the selection's grid and navigator are bound to it), and the choice of one of them, whose id
// the print view is given.
class SelecaoImpressao : public QObject {
    Q_OBJECT

public:
    SelecaoImpressao(DMDados &dm, DialogService &dialogs, QObject *parent = nullptr);

    // Loads the list and stands on its first row. False when there is nothing to print: the
    // operator has been told so and the window closes. A refused statement throws.
    bool FormShow();

    // The id of the request of the list's current row. Throws AppError when the list stands on
    // no request.
    QString Imprimir() const;

    // The list the grid and the navigator show and move.
    ReadOnlyQuery &lista() { return m_lista; }

private:
    DMDados &m_dm;
    DialogService &m_dialogs;
    ReadOnlyQuery m_lista;
};
