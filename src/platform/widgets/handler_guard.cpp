/*
 * Scoped helpers over Qt's override-cursor stack: BusyCursor pushes and pops a wait cursor,
 * OverrideCursorsLifted empties the stack and rebuilds it on exit, and Guarded runs a handler
 * under a busy cursor inside RunGuarded.
 */
#include "platform/widgets/handler_guard.h"

#include "platform/guard.h"

#include <QApplication>

#include <optional>

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

OverrideCursorsLifted::OverrideCursorsLifted()
{
    while (const QCursor *cursor = QApplication::overrideCursor()) {
        // Prepending while popping from the top leaves the list bottom-first, so the destructor
        // pushes the cursors back in their original order.
        m_lifted.prepend(*cursor);
        QApplication::restoreOverrideCursor();
    }
}

OverrideCursorsLifted::~OverrideCursorsLifted()
{
    for (const QCursor &cursor : std::as_const(m_lifted))
        QApplication::setOverrideCursor(cursor);
}

bool Guarded(DialogService &dialogs, const std::function<void()> &handler)
{
    std::optional<BusyCursor> busy(std::in_place);
    // The cursor is back before the message is shown.
    return RunGuarded(dialogs, handler, [&busy] { busy.reset(); });
}
