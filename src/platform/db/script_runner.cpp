#include "platform/db/script_runner.h"

#include "platform/db/db_connection.h"
#include "platform/db/sql_text.h"

#include <QSqlQuery>

#include <algorithm>

int ScriptRunner::run(const QString &script)
{
    m_connection.ensureOpen();
    const QStringList statements = SplitStatements(script);
    int changed = 0;
    for (const QString &statement : statements) {
        QSqlQuery query(m_connection.database());
        if (!query.exec(statement))
            m_connection.fail(query.lastError());
        changed += std::max(0, query.numRowsAffected());
    }
    return changed;
}
