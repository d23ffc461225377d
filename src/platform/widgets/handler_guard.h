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

// Runs an event handler under the busy cursor, inside RunGuarded (platform/guard.h): an exception
// escaping it is shown once, after the cursor is back, and never reaches the Qt event loop.
// Returns whether the handler ended without an exception.
bool Guarded(DialogService &dialogs, const std::function<void()> &handler);
