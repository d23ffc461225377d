#pragma once

#include <functional>

class DialogService;

// The busy (hourglass) cursor for as long as the object lives. Nests: the cursor returns to what it
// was when the outermost one ends.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Runs an event handler under the busy cursor. An exception escaping it never reaches the Qt event
// loop: its text is shown in a plain box (an AppError's message, another exception's what() as
// UTF-8, "Erro inesperado." for anything else) once the cursor is back, and the program goes on.
void Guarded(DialogService &dialogs, const std::function<void()> &handler);
