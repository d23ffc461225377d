/*
 * Records waiting windows against a clock started at construction. A stack of the windows still up
 * lets hide() close the latest one, and a scripted cancel is fired through a single-shot timer
 * owned by that open entry.
 */
#include "scripted_wait.h"

#include <QTimer>

ScriptedWait::ScriptedWait()
{
    m_clock.start();
}

ScriptedWait::~ScriptedWait() = default;

void ScriptedWait::show(const QString &text, std::function<void()> cancel)
{
    // The lambda captures the index, not a reference, because later appends may reallocate
    // m_shown.
    const qsizetype index = m_shown.size();
    m_shown.append({text, m_clock.elapsed()});
    Open open{index, nullptr};
    if (m_cancelAfter >= 0) {
        open.timer = std::make_unique<QTimer>();
        open.timer->setSingleShot(true);
        QObject::connect(open.timer.get(), &QTimer::timeout, [this, index, cancel = std::move(cancel)] {
            m_shown[index].cancelled = true;
            cancel();
        });
        open.timer->start(m_cancelAfter);
        // The cancel delay applies to this one window only.
        m_cancelAfter = -1;
    }
    m_open.push_back(std::move(open));
}

void ScriptedWait::hide()
{
    // When nothing is open, hide is a no-op; otherwise only the most recently shown window is
    // stamped.
    if (m_open.empty())
        return;
    m_shown[m_open.back().index].until = m_clock.elapsed();
    m_open.pop_back();
}

QStringList ScriptedWait::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

void ScriptedWait::clear()
{
    m_shown.clear();
    m_open.clear();
    m_clock.restart();
}
