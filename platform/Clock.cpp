#include "Clock.h"

#include <QThread>

namespace {
SystemClock g_systemClock;
Clock *g_clock = nullptr;
void (*g_paintHook)() = nullptr;
}

Clock &Clock::instance()
{
    return g_clock ? *g_clock : g_systemClock;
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
    // Wall-clock fields only: the system keeps local times without a zone.
    const QDateTime local = instant.toLocalTime();
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QDateTime Clock::instantOf(const QDateTime &wallClock)
{
    return QDateTime(wallClock.date(), wallClock.time(), Qt::LocalTime).toUTC();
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
