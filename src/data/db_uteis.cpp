/*
 * Holds the INI helpers and the statement helpers that run SQL. A statement gets a trailing ";"
 * when it has none. A query the server refuses is closed before the error moves on. A single value
 * or a combo box's list can be fetched. The combo list runs on a short-lived connection of its own
 * under the "aplicativo" account, whose settings come from contaAplicativo and the deployment
 * values. Errors are caught here only to close a query; they are rethrown for the caller's guard.
 */
#include "data/db_uteis.h"

#include "platform/db/db_connection.h"
#include "platform/db/read_only_query.h"
#include "platform/db/script_runner.h"
#include "platform/db/sql_text.h"
#include "platform/deployment.h"
#include "platform/errors.h"
#include "platform/ini/ini_file.h"

#include <QCollator>
#include <QLocale>

QString LeIni(const QString &file, const QString &section, const QString &key)
{
    // The key doubles as the default, so a missing file, section or key returns, for key SERVIDOR,
    // the text "SERVIDOR".
    return IniFile(file).value(section, key, key);
}

void GravaIni(const QString &file, const QString &section, const QString &key, const QString &value)
{
    IniFile ini(file);
    ini.setValue(section, key, value);
    ini.save();
}

QString ComPontoEVirgula(const QString &statement)
{
    // A ";" anywhere counts, even one inside a quoted value, and then nothing is appended.
    return statement.contains(u';') ? statement : statement + u';';
}

QString MensagemSemBanco(const QString &host, int porta, const ConnectionError &erro)
{
    // The error's first line is our own "could not connect"; the server's words follow it.
    const QString &texto = erro.message();
    const qsizetype quebra = texto.indexOf(u'\n');
    // With no line break the whole message is kept; otherwise only what follows the first break,
    // e.g. "could not connect\nAccess denied" gives "Access denied".
    const QString motivo = quebra < 0 ? texto : texto.mid(quebra + 1);
    return QStringLiteral("Não foi possível conectar ao banco de dados em %1:%2. Verifique se o servidor está ligado e "
                          "se o endereço em servicos.ini ([SERVIDOR] SERVIDOR, [IMPLANTACAO] BANCO_PORTA) está "
                          "correto.\n%3")
        .arg(host, QString::number(porta), motivo);
}

void DBUteis::ExecutaSQL(DbConnection &connection, const QString &statement)
{
    ScriptRunner(connection).run(ComPontoEVirgula(statement));
}

bool DBUteis::AbreConsulta(ReadOnlyQuery &query, const QString &statement)
{
    try {
        query.open(ComPontoEVirgula(statement));
    } catch (...) {
        // Closing before rethrowing keeps the query from still standing on the result of an
        // earlier statement after a refusal.
        query.close();
        throw;
    }
    return !query.isEmpty();
}

bool DBUteis::AbreConsultaEmEtapas(ReadOnlyQuery &query, const QString &statement, int primeirasLinhas,
                                   const QString &chave)
{
    try {
        query.openInStages(ComPontoEVirgula(statement), primeirasLinhas, chave);
    } catch (...) {
        query.close();
        throw;
    }
    return !query.isEmpty();
}

std::optional<QString> DBUteis::BuscaCampo(DbConnection &connection, const QString &column, const QString &table,
                                           const QString &keyColumns, const QString &keyValues)
{
    // Columns and values are paired by position, so "a|b" with "1|2" gives " Where a = " then 1
    // through Aspas, " AND b = " then 2 through Aspas.
    const QStringList columns = keyColumns.split(u'|');
    const QStringList values = keyValues.split(u'|');
    QString condition = QStringLiteral(" Where ");
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            condition += QStringLiteral(" AND ");
        condition += columns.at(i) + QStringLiteral(" = ") + Aspas(values.value(i));
    }
    ReadOnlyQuery query(connection);
    query.open(QStringLiteral("Select ") + column + QStringLiteral(" from ") + table + condition);
    if (query.isEmpty())
        return std::nullopt;
    return query.field(column).asString();
}

ConnectionSettings DBUteis::contaAplicativo(const QString &host, const QString &database) const
{
    ConnectionSettings s;
    s.host = host;
    s.port = m_deployment.bancoPorta;
    s.database = database;
    s.user = QStringLiteral("aplicativo");
    s.password = m_deployment.aplicativoSenha;
    s.connectTimeoutSeconds = m_deployment.bancoTempoLimite;
    s.readTimeoutSeconds = m_deployment.consultaTempoLimite;
    return s;
}

ListaCombo DBUteis::PreencheCombo(const QString &host, const QString &database, const QString &statement,
                                  const QString &column)
{
    DbConnection connection(m_espera);
    connection.configure(contaAplicativo(host, database));
    connection.open();

    ReadOnlyQuery query(connection);
    AbreConsulta(query, statement);

    ListaCombo lista;
    lista.texto = query.field(column).asString();  // the first row in the server's order

    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (int row = 0; row < query.rowCount(); ++row) {
        const QString value = Field::textOf(query.value(row, query.columnIndex(column)));
        // Duplicates are dropped ignoring case, and the spelling met first is kept, e.g. "Ana"
        // followed by "ANA" keeps only "Ana".
        const bool known = std::any_of(lista.itens.cbegin(), lista.itens.cend(), [&](const QString &item) {
            return item.compare(value, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            lista.itens << value;
    }
    // A stable sort, so items the Brazilian Portuguese collator ranks as equal stay in the order
    // they were read.
    std::stable_sort(lista.itens.begin(), lista.itens.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return lista;
}
