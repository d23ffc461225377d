/*
 * Runs an operator action, turns whatever it throws into one message text, lets onFailure restore
 * state, logs the text under logUi and shows it in a plain box.
 */
#include "platform/guard.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/log.h"

#include <QString>

#include <exception>

using namespace Qt::StringLiterals;

bool RunGuarded(DialogService &dialogs, const std::function<void()> &action, const std::function<void()> &onFailure)
{
    QString error;
    try {
        action();
        return true;
    } catch (const AppError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = u"Erro inesperado."_s;
    }
    // onFailure's own exceptions are dropped so the first failure stays the one shown.
    if (onFailure) {
        try {
            onFailure();
        } catch (...) {
        }
    }
    qCDebug(logUi).noquote() << "failure shown:" << error;
    dialogs.plain(error);
    return false;
}
