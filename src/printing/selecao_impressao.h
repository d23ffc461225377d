#pragma once

#include "data/exportacao_lista.h"
#include "data/filtro_lista.h"
#include "platform/db/read_only_query.h"

#include <QObject>
#include <QString>

class DMDados;
class DialogService;
class FileChooser;

// The print selection's logic: every request in the database, newest first, with its state
// ("pendente", "nota emitida", "baixada"), on a query of its own (the selection's grid and
// navigator show it through filtro()), and the choice of one of them, whose id the print view is
// given. The list is searched and sorted on the workstation as the pending list is, and the rows
// in view can be exported.
class SelecaoImpressao : public QObject {
    Q_OBJECT

public:
    // idInicial: the request to stand on when the list opens (the main window's panel's), while
    // it is listed; empty: the first row. arquivos: where the exports ask for their file.
    SelecaoImpressao(DMDados &dm, DialogService &dialogs, FileChooser &arquivos, QString idInicial = {},
                     QObject *parent = nullptr);

    // The grid's columns, what the search looks in (number, day as shown, state).
    static const CamposLista &camposLista();

    // Loads the list and stands on idInicial's row, or the first. False when there is nothing to
    // print: the operator has been told so and the window closes. A refused statement throws.
    bool FormShow();

    // The id of the request of the list's current row. Throws AppError when the list stands on
    // no request in view.
    QString Imprimir() const;

    // The rows in view, in their order, into a file the operator chooses. The path written, or
    // empty when the operator gave up. Throws AppError when it cannot be written.
    QString Exporta(FormatoExportacao formato);

    // The list the grid and the navigator show and move, and the rows of it in view.
    ReadOnlyQuery &lista() { return m_lista; }
    FiltroLista &filtro() { return m_filtro; }

private:
    DMDados &m_dm;
    DialogService &m_dialogs;
    QString m_idInicial;
    ReadOnlyQuery m_lista;
    FiltroLista m_filtro;
    ExportacaoLista m_exportacao;
};
