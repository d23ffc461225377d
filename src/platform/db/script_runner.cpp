#include "platform/db/script_runner.h"

#include "platform/db/db_connection.h"
#include "platform/db/sql_text.h"

int ScriptRunner::run(const QString &script)
{
    m_connection.ensureOpen();
    int changed = 0;
    for (const QString &statement : SplitStatements(script))
        changed += m_connection.write(statement);
    return changed;
}
