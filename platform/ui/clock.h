// The time a scan keeps: the system's steady clock in the program, and a clock that moves only
// when told in tests, so that a test of a 1.5 s rhythm takes no time and never depends on load.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace platform {

// Milliseconds on a steady clock, and one timer at a time.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual qint64 now() const = 0;
    // Runs `then` once, `ms` from now, in place of whatever was waiting.
    virtual void startTimer(int ms, std::function<void()> then) = 0;
    virtual void stopTimer() = 0;
    virtual bool isTimerRunning() const = 0;
};

class SystemClock final : public Clock
{
public:
    SystemClock();
    qint64 now() const override { return m_elapsed.elapsed(); }
    void startTimer(int ms, std::function<void()> then) override;
    void stopTimer() override;
    bool isTimerRunning() const override { return m_timer.isActive(); }

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    std::function<void()> m_then;
};

// Stands still until advance(): then the timer fires as the time passes its moment, as often as
// it is started again within the time advanced.
class SteppedClock final : public Clock
{
public:
    qint64 now() const override { return m_now; }
    void startTimer(int ms, std::function<void()> then) override;
    void stopTimer() override;
    bool isTimerRunning() const override { return bool(m_then); }
    void advance(qint64 ms);
    // The moment the timer fires, or -1.
    qint64 due() const { return m_then ? m_due : -1; }

private:
    qint64 m_now = 1000000; // far from zero: no first press falls within an interval of "never"
    qint64 m_due = 0;
    std::function<void()> m_then;
};

} // namespace platform
