#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs an action once, when the window is first shown: on the event loop's next turn, after the
// window is on screen, so that a message box from the action has a window to stand on. Owned by
// the window it watches.
class FirstShow : public QObject {
    Q_OBJECT

public:
    FirstShow(QWidget *window, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_action;
    bool m_done = false;
};
