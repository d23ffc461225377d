/*
 * Runs each statement of a script in turn on the connection's database, logs how long each one
 * took and how many rows it changed, and adds up the changed rows.
 */
#include "platform/db/script_runner.h"

#include "platform/db/db_connection.h"
#include "platform/db/sql_text.h"

#include "platform/log.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

int ScriptRunner::run(const QString &script)
{
    m_connection.ensureOpen();
    const QStringList statements = SplitStatements(script);
    int changed = 0;
    for (const QString &statement : statements) {
        QSqlQuery query(m_connection.database());
        QElapsedTimer elapsed;
        elapsed.start();
        if (!query.exec(statement)) {
            qCDebug(logDb).noquote() << "write failed after" << elapsed.elapsed() << "ms:" << statement << "--"
                                     << query.lastError().nativeErrorCode() << ErrorText(query.lastError());
            m_connection.fail(query.lastError());
        }
        qCDebug(logDb).noquote() << "write" << elapsed.elapsed() << "ms," << query.numRowsAffected()
                                 << "rows:" << statement;
        // numRowsAffected() is -1 when the count cannot be determined, so clamping it to zero
        // keeps such a statement from lowering the total.
        changed += std::max(0, query.numRowsAffected());
    }
    return changed;
}
