#include "platform/log.h"

// Defines the five categories with Info as threshold, so debug stays off until
// AtivaRegistroDetalhado's rule enables it for every servico.* category.
Q_LOGGING_CATEGORY(logDb, "servico.db", QtInfoMsg)
Q_LOGGING_CATEGORY(logNet, "servico.net", QtInfoMsg)
Q_LOGGING_CATEGORY(logReport, "servico.report", QtInfoMsg)
Q_LOGGING_CATEGORY(logUpdate, "servico.update", QtInfoMsg)
Q_LOGGING_CATEGORY(logUi, "servico.ui", QtInfoMsg)

void AtivaRegistroDetalhado()
{
    QLoggingCategory::setFilterRules(QStringLiteral("servico.*.debug=true"));
}
