#pragma once

#include "platform/wait_indicator.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QTimer;

// A waiting indicator that records every "Aguarde…" window instead of showing it: its text, when it
// came up and went down (milliseconds on its clock, which clear() restarts), and whether
// "Cancelar" was pressed. Told to, it presses "Cancelar" a given time after the next window comes up.
class ScriptedWait : public WaitIndicator {
public:
    struct Shown {
        QString text;
        qint64 at = 0;      // came up
        qint64 until = -1;  // went down; -1 while up
        bool cancelled = false;
    };

    ScriptedWait();
    ~ScriptedWait() override;

    void show(const QString &text, std::function<void()> cancel) override;
    void hide() override;

    // The next window that comes up is cancelled this many milliseconds later.
    void cancelNextAfter(int ms) { m_cancelAfter = ms; }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    // Forgets what was shown and restarts the clock.
    void clear();
    qint64 elapsed() const { return m_clock.elapsed(); }

private:
    struct Open {
        qsizetype index;
        std::unique_ptr<QTimer> timer;
    };
    QElapsedTimer m_clock;
    QList<Shown> m_shown;
    std::vector<Open> m_open;
    int m_cancelAfter = -1;
};
