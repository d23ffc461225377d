#include "model_checker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

QtMessageHandler previousHandler = nullptr;

// The tester in Warning mode reports each broken rule as a warning of its own category.
void failOnModelWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && context.category
        && std::strcmp(context.category, "qt.modeltest") == 0) {
        ADD_FAILURE() << "item model: " << message.toStdString();
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

QtMessageHandler install()
{
    const QtMessageHandler previous = qInstallMessageHandler(failOnModelWarning);
    previousHandler = previous;
    return previous;
}

}  // namespace

// The handler goes in first: the tester checks the model as soon as it is made.
ModelChecker::ModelChecker(QAbstractItemModel *model)
    : m_previous(install()), m_tester(model, QAbstractItemModelTester::FailureReportingMode::Warning)
{
}

ModelChecker::~ModelChecker()
{
    qInstallMessageHandler(m_previous);
    previousHandler = nullptr;
}
