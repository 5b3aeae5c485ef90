#pragma once

// A timer of the interface firing every 100 ms while a test waits on work that must never block
// the event loop: afterwards it tells how often it fired and its longest gap.
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <algorithm>

class KyTestTicker
{
public:
    KyTestTicker()
    {
        m_timer.setInterval(100);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const qint64 now = m_clock.elapsed();
            m_longestGap = std::max(m_longestGap, now - m_last);
            m_last = now;
            ++m_ticks;
        });
        m_clock.start();
        m_timer.start();
    }

    qint64 elapsed() const { return m_clock.elapsed(); }
    int ticks() const { return m_ticks; }
    // Also the time since the last tick, so that a freeze at the end counts.
    qint64 longestGap() const { return std::max(m_longestGap, m_clock.elapsed() - m_last); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longestGap = 0;
    int m_ticks = 0;
};
