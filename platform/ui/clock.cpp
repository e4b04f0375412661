/*
 * Runs the one waiting callback when its time comes: the program's clock through a single-shot
 * QTimer, the test clock as advance() passes its moment.
 */
#include "platform/ui/clock.h"

namespace platform {

SystemClock::SystemClock()
{
    m_elapsed.start();
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The callback may start the timer again.
        auto then = std::move(m_then);
        m_then = {};
        if (then)
            then();
    });
}

void SystemClock::startTimer(int ms, std::function<void()> then)
{
    m_then = std::move(then);
    m_timer.start(ms);
}

void SystemClock::stopTimer()
{
    m_timer.stop();
    m_then = {};
}

void SteppedClock::startTimer(int ms, std::function<void()> then)
{
    m_then = std::move(then);
    m_due = m_now + ms;
}

void SteppedClock::stopTimer() { m_then = {}; }

void SteppedClock::advance(qint64 ms)
{
    const qint64 end = m_now + ms;
    while (m_then && m_due <= end) {
        // now() reads the firing moment inside the callback; e.g. from 1000 with a 300 ms timer
        // restarted each time, advance(700) fires at 1300 and 1600, then stops at 1700.
        m_now = std::max(m_now, m_due);
        auto then = std::move(m_then);
        m_then = {};
        then();
    }
    m_now = end;
}

} // namespace platform
