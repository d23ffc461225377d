/*
 * Watches a window for its first Show event, then unhooks itself and queues the action for the
 * event loop's next turn, after the window has appeared.
 */
#include "platform/widgets/first_show.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

FirstShow::FirstShow(QWidget *window, std::function<void()> action) : QObject(window), m_action(std::move(action))
{
    window->installEventFilter(this);
}

bool FirstShow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && !m_done) {
        m_done = true;
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { m_action(); });
    }
    return false;
}
