#include "Clock.h"

#include "ProcessLived.h"

#include <QMutex>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
Clock *g_clock = nullptr;
void (*g_paintHook)() = nullptr;

std::atomic<quint64> g_zoneLookups{0};

// The local zone's offset from UTC, learned from the C library for a second of instants and
// trusted for a second of the process's own time. The C library looks at the zone file at
// every conversion (a system call each, when TZ is unset), and the hot operations ask for
// "now" several times each; within the second the offset is added instead. A second bounds
// how long a change of the machine's zone goes unseen, as it bounds the stored times' grain;
// a change of TZ is seen at once, as the C library sees it. The span is learned only where
// the offset is the same at both its ends, so it never holds a clock change.
class LocalOffset
{
public:
    static constexpr qint64 TrustMs = 1000;

    QDateTime wallClockOf(const QDateTime &instant)
    {
        if (!instant.isValid())
            return QDateTime();
        const qint64 at = instant.toMSecsSinceEpoch();
        const qint64 steadyMs = steadyNowMs();
        const char *tz = std::getenv("TZ");
        {
            QMutexLocker lock(&m_mutex);
            if (m_known && at >= m_fromMs && at <= m_fromMs + TrustMs && steadyMs - m_learnedAtMs < TrustMs
                && sameZone(tz))
                return shifted(instant, m_offsetSecs);
        }
        const int offset = lookUp(instant);
        if (offset == lookUp(instant.addMSecs(TrustMs))) {
            QMutexLocker lock(&m_mutex);
            m_known = true;
            m_fromMs = at;
            m_offsetSecs = offset;
            m_learnedAtMs = steadyMs;
            m_tzSet = tz != nullptr;
            m_tz = tz ? tz : "";
        }
        return shifted(instant, offset);
    }

private:
    static qint64 steadyNowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static int lookUp(const QDateTime &instant)
    {
        ++g_zoneLookups;
        return instant.toLocalTime().offsetFromUtc();
    }
    // Wall-clock fields only: the system keeps local times without a zone.
    static QDateTime shifted(const QDateTime &instant, int offsetSecs)
    {
        const QDateTime local = instant.toUTC().addSecs(offsetSecs);
        return QDateTime(local.date(), local.time(), Qt::UTC);
    }
    bool sameZone(const char *tz) const
    {
        return tz ? m_tzSet && m_tz == tz : !m_tzSet;
    }

    QMutex m_mutex;
    bool m_known = false;
    qint64 m_fromMs = 0;
    int m_offsetSecs = 0;
    qint64 m_learnedAtMs = 0;
    bool m_tzSet = false;
    std::string m_tz;
};

LocalOffset &localOffset()
{
    static const ProcessLived<LocalOffset> offset;
    return *offset;
}

Clock &systemClock()
{
    static const ProcessLived<SystemClock> clock;
    return *clock;
}
} // namespace

Clock &Clock::instance()
{
    return g_clock ? *g_clock : systemClock();
}

void Clock::setInstance(Clock *clock)
{
    g_clock = clock;
}

void Clock::setPaintHook(void (*hook)())
{
    g_paintHook = hook;
}

QDateTime Clock::wallClockOf(const QDateTime &instant)
{
    return localOffset().wallClockOf(instant);
}

QDateTime Clock::instantOf(const QDateTime &wallClock)
{
    return QDateTime(wallClock.date(), wallClock.time(), Qt::LocalTime).toUTC();
}

quint64 Clock::zoneLookups()
{
    return g_zoneLookups;
}

QDateTime SystemClock::now() const
{
    return wallClockOf(QDateTime::currentDateTimeUtc());
}

QDateTime SystemClock::instant() const
{
    return QDateTime::currentDateTimeUtc();
}

void SystemClock::pause(int ms)
{
    const int step = 100;
    for (int left = ms; left > 0; left -= step) {
        if (g_paintHook)
            g_paintHook();
        QThread::msleep(std::min(step, left));
    }
}
