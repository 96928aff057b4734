#pragma once

#include <QDateTime>

// The one source of "now" and of timed waits. Programs use the system clock; tests
// install a clock they can set and advance, so that nothing in a test sleeps.
// Date-times are local wall-clock values without a zone (Qt::LocalTime is never
// consulted for daylight-saving shifts: values are built with Qt::UTC as a plain carrier).
// Where two moments must be compared across a clock change (a file's stamp against now),
// instant() gives now as an instant in UTC instead.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Now as an instant (Qt::UTC, a true UTC time), which a clock change does not move.
    virtual QDateTime instant() const = 0;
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

    // The local wall-clock time of an instant, as now() gives it. The zone's offset is asked
    // of the system at most about once a second (and at once after a change of TZ), so that
    // "now" costs no system call; a change of the machine's zone shows within a second.
    static QDateTime wallClockOf(const QDateTime &instant);
    // The instant of a local wall-clock time (in the hour that a clock change repeats, one
    // of the two: a wall-clock time cannot tell which).
    static QDateTime instantOf(const QDateTime &wallClock);
    // How many times wallClockOf() has asked the system for the zone's offset so far.
    static quint64 zoneLookups();
};

// The machine's wall clock, as a zone-less value.
class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    QDateTime instant() const override;
    void pause(int ms) override;
};

// A clock that tests set and advance; pause() advances it instead of sleeping. It is set
// either by a wall-clock time (set(), the constructor), whose instant is that time in the
// local zone, or by an instant (setInstant()), whose wall-clock time follows from the zone:
// the way to stand on either side of a clock change.
class ManualClock : public Clock
{
public:
    explicit ManualClock(const QDateTime &start = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC))
        : m_now(start), m_instant(instantOf(start)) {}

    QDateTime now() const override { return m_now; }
    QDateTime instant() const override { return m_instant; }
    void pause(int ms) override
    {
        m_now = m_now.addMSecs(ms);
        m_instant = m_instant.addMSecs(ms);
        m_paused += ms;
    }

    void set(const QDateTime &t)
    {
        m_now = t;
        m_instant = instantOf(t);
    }
    void setInstant(const QDateTime &instant)
    {
        m_instant = instant.toUTC();
        m_now = wallClockOf(m_instant);
    }
    void advance(qint64 seconds)
    {
        m_now = m_now.addSecs(seconds);
        m_instant = m_instant.addSecs(seconds);
    }
    qint64 pausedMs() const { return m_paused; }

private:
    QDateTime m_now;
    QDateTime m_instant;
    qint64 m_paused = 0;
};
