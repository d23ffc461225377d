#pragma once

#include "platform/db/connection_settings.h"

#include <QString>
#include <QStringList>

#include <optional>

class ConnectionError;
class DbConnection;
class ReadOnlyQuery;
class WaitIndicator;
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

// The statement helpers every feature uses. They show nothing: a statement the server refuses
// throws DbError with the server's own text, and a session that cannot be opened or was lost
// throws ConnectionError; either travels to the guard of the operator's action, which shows it
// once. What they return is only ever a result, never a failure in disguise.
class DBUteis {
public:
    // The short-lived connections show their waits on the indicator, when one is given.
    explicit DBUteis(const Deployment &deployment, WaitIndicator *espera = nullptr)
        : m_deployment(deployment), m_espera(espera)
    {
    }

    // Runs one statement that changes data (";" appended when the text has none).
    void ExecutaSQL(DbConnection &connection, const QString &statement);

    // (Re)opens the query with the statement (";" appended when the text has none) and stands on
    // its first row. True when the result has rows. On a refusal the query is closed.
    bool AbreConsulta(ReadOnlyQuery &query, const QString &statement);
    // The same for a long list the server orders: its first rows before it returns, the rest
    // read in the background (ReadOnlyQuery::openInStages); `chave` names a row across the two.
    bool AbreConsultaEmEtapas(ReadOnlyQuery &query, const QString &statement, int primeirasLinhas,
                              const QString &chave);

    // One column of the first row of the table matching every key pair, as text; nothing when no
    // row matches. Key columns and values are "|"-separated lists of the same length; values are
    // quoted.
    std::optional<QString> BuscaCampo(DbConnection &connection, const QString &column, const QString &table,
                                      const QString &keyColumns, const QString &keyValues);

    // Runs the statement on a connection of its own (account "aplicativo") and returns the combo
    // box's items and text.
    ListaCombo PreencheCombo(const QString &host, const QString &database, const QString &statement,
                             const QString &column);

    // Settings of a short-lived connection under the "aplicativo" account.
    ConnectionSettings contaAplicativo(const QString &host, const QString &database) const;

private:
    const Deployment &m_deployment;
    WaitIndicator *m_espera = nullptr;
};

// The statement with ";" appended when it holds none anywhere.
QString ComPontoEVirgula(const QString &statement);

// What the start-up says when the database at host:porta cannot be reached: where it was looked
// for and which keys of servicos.ini say so, then, on a line of its own, the server's or the
// client library's words from the error.
QString MensagemSemBanco(const QString &host, int porta, const ConnectionError &erro);
