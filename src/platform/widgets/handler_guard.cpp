#include "platform/widgets/handler_guard.h"

#include "platform/dialogs.h"
#include "platform/errors.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

void Guarded(DialogService &dialogs, const std::function<void()> &handler)
{
    std::optional<QString> error;
    {
        BusyCursor busy;
        try {
            handler();
        } catch (const AppError &e) {
            error = e.message();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = u"Erro inesperado."_s;
        }
    }
    if (error)
        dialogs.plain(*error);
}
