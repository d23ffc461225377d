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

bool Guarded(DialogService &dialogs, const std::function<void()> &handler)
{
    std::optional<BusyCursor> busy(std::in_place);
    // The cursor is back before the message is shown.
    return RunGuarded(dialogs, handler, [&busy] { busy.reset(); });
}
