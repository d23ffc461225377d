#pragma once

#include "platform/db/connection_settings.h"

#include <QString>
#include <QStringList>

class DbConnection;
class DialogService;
class ReadOnlyQuery;
struct Deployment;

// INI helpers. LeIni never fails: a missing file, section or key reads as the key's own name.
// GravaIni creates the file when missing and flushes it to disk at once; throws AppError when the
// file cannot be written.
QString LeIni(const QString &file, const QString &section, const QString &key);
void GravaIni(const QString &file, const QString &section, const QString &key, const QString &value);

// Items and text for a combo box filled from a query: the distinct values (letter case ignored)
// in alphabetical order, and the text of the first row the server returned.
struct ListaCombo {
    QStringList itens;
    QString texto;
};

// The statement helpers every window uses. A statement the server refuses is shown to the
// operator (the server's own text, in a plain box) by the helper itself, which then returns its
// failure value. A session that cannot be opened or was lost (ConnectionError) is not shown here:
// it propagates to the guard of the operator's action, so that the action reports it once.
class DBUteis {
public:
    DBUteis(DialogService &dialogs, const Deployment &deployment)
        : m_dialogs(dialogs), m_deployment(deployment) {}

    // Runs one statement that changes data (";" appended when the text has none). Returns whether
    // it ran; on a refusal the message has been shown.
    bool ExecutaSQL(DbConnection &connection, const QString &statement);

    // (Re)opens the query with the statement (";" appended when the text has none). True when the
    // result has rows; false for an empty result and for a failure (message shown, query closed).
    bool AbreConsulta(ReadOnlyQuery &query, const QString &statement);

    // One column of the first row of the table matching every key pair. Key columns and values are
    // "|"-separated lists of the same length; values are quoted. "NÃO INFORMADO" when nothing
    // matches; empty text after a failure (message shown).
    QString BuscaCampo(DbConnection &connection, const QString &column, const QString &table,
                       const QString &keyColumns, const QString &keyValues);

    // Runs the statement on a connection of its own (account "aplicativo") and returns the combo
    // box's items and text. Errors propagate: connection failures as they come, a failed
    // statement (already shown by AbreConsulta) as the closed query's read error.
    ListaCombo PreencheCombo(const QString &host, const QString &database, const QString &statement,
                             const QString &column);

    // Settings of a short-lived connection under the "aplicativo" account.
    ConnectionSettings contaAplicativo(const QString &host, const QString &database) const;

    DialogService &dialogs() const { return m_dialogs; }

private:
    DialogService &m_dialogs;
    const Deployment &m_deployment;
};

// The statement with ";" appended when it holds none anywhere.
QString ComPontoEVirgula(const QString &statement);
