#pragma once

#include <QCursor>
#include <QList>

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

// Takes every override cursor (busy cursors of the handlers under way) off the application's stack
// and puts them back, in order, on leaving the scope: for windows the operator works in while a
// handler waits for them (message boxes, the report preview).
class OverrideCursorsLifted {
public:
    OverrideCursorsLifted();
    ~OverrideCursorsLifted();
    OverrideCursorsLifted(const OverrideCursorsLifted &) = delete;
    OverrideCursorsLifted &operator=(const OverrideCursorsLifted &) = delete;

private:
    QList<QCursor> m_lifted;  // bottom of the stack first
};

// Runs an event handler under the busy cursor, inside RunGuarded (platform/guard.h): an exception
// escaping it is shown once, after the cursor is back, and never reaches the Qt event loop.
// Returns whether the handler ended without an exception.
bool Guarded(DialogService &dialogs, const std::function<void()> &handler);
