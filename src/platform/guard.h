#pragma once

#include <functional>

class DialogService;

// The one place where an operator action's failure is shown. Runs the action; an exception that
// escapes it is shown in a plain box (an AppError's message, another exception's what() as UTF-8,
// "Erro inesperado." for anything else) and goes no further. Returns whether the action ended
// without an exception. When given, onFailure runs before the message is shown, to put the
// state back (its own exceptions are swallowed: the first failure is the one to report).
//
// The house rule: the statement helpers show the server's text themselves and return false;
// everything else throws, and the exception travels to the guard at the event boundary (a
// button's handler, a row move, a dialog's load), so one action shows one message.
bool RunGuarded(DialogService &dialogs, const std::function<void()> &action,
                const std::function<void()> &onFailure = {});
