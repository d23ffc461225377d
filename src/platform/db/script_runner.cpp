#include "platform/db/script_runner.h"

#include "platform/db/db_connection.h"
#include "platform/errors.h"
#include "platform/db/sql_text.h"

#include <QSqlQuery>

void ScriptRunner::run(const QString &script)
{
    m_connection.ensureConnected();
    const QStringList statements = SplitStatements(script);
    for (const QString &statement : statements) {
        QSqlQuery query(m_connection.database());
        if (!query.exec(statement))
            throw DbError(ErrorText(query.lastError()));
    }
}
