#pragma once

#include <QDateTime>

// The one source of "now" and of timed waits. Programs use the system clock; tests
// install a clock they can set and advance, so that nothing in a test sleeps.
// Date-times are local wall-clock values without a zone (Qt::LocalTime is never
// consulted for daylight-saving shifts: values are built with Qt::UTC as a plain carrier).
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Blocks for about `ms` milliseconds. The paint hook is called while waiting so a
    // message stays visible and painted.
    virtual void pause(int ms) = 0;

    QDate today() const { return now().date(); }

    static Clock &instance();
    // Installs `clock` (not owned) as the process clock; nullptr restores the system clock.
    static void setInstance(Clock *clock);
    // Called during pause() of the system clock; the GUI installs one that lets the window
    // system show and paint the progress window (everything but user input).
    static void setPaintHook(void (*hook)());
};

// The machine's wall clock, as a zone-less value.
class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    void pause(int ms) override;
};

// A clock that tests set and advance; pause() advances it instead of sleeping.
class ManualClock : public Clock
{
public:
    explicit ManualClock(const QDateTime &start = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC))
        : m_now(start) {}

    QDateTime now() const override { return m_now; }
    void pause(int ms) override
    {
        m_now = m_now.addMSecs(ms);
        m_paused += ms;
    }

    void set(const QDateTime &t) { m_now = t; }
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }
    qint64 pausedMs() const { return m_paused; }

private:
    QDateTime m_now;
    qint64 m_paused = 0;
};
