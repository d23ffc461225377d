#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// Ticks every 10 ms on the thread that makes it and keeps the longest stretch between two ticks
// (or since the last one): how long that thread's event loop went without turning.
class Ticker {
public:
    Ticker()
    {
        m_clock.start();
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
            ++m_ticks;
        });
        m_timer.start(10);
    }

    qint64 longestGapMs() const { return std::max(m_longest, m_clock.elapsed() - m_last); }
    int ticks() const { return m_ticks; }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_ticks = 0;
};
