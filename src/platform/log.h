#pragma once

#include <QLoggingCategory>

// The developer's log, by area: every statement with its duration and rows (servico.db), the
// mail and log-in servers (servico.net), reports (servico.report), the version check
// (servico.update) and what the operator is shown (servico.ui). Debug messages are off unless
// `servico --verbose` or QT_LOGGING_RULES turns them on; they go to the standard error stream,
// never to the operator's screen. Passwords never appear in them.
Q_DECLARE_LOGGING_CATEGORY(logDb)
Q_DECLARE_LOGGING_CATEGORY(logNet)
Q_DECLARE_LOGGING_CATEGORY(logReport)
Q_DECLARE_LOGGING_CATEGORY(logUpdate)
Q_DECLARE_LOGGING_CATEGORY(logUi)

// Turns every debug message of the program's areas on.
void AtivaRegistroDetalhado();
