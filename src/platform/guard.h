#pragma once

#include <functional>

class DialogService;

// The one place where an operator action's failure is shown. Runs the action; an exception that
// escapes it is shown in a plain box (an AppError's message, another exception's what() as UTF-8,
// "Erro inesperado." for anything else) and goes no further. Returns whether the action ended
// without an exception. When given, onFailure runs before the message is shown, to put the
// state back (its own exceptions are swallowed: the first failure is the one to report).
//
// The house rule: a failure is an exception, and it travels to the guard at the event boundary
// (a button's handler, a row move, a dialog's load), so one action shows one message. Results
// are only ever results: nothing returns a failure in disguise (a false, an empty text, a
// sentinel value) after showing it.
bool RunGuarded(DialogService &dialogs, const std::function<void()> &action,
                const std::function<void()> &onFailure = {});
