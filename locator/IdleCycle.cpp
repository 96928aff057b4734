/*
 * Counts ticks and turns each idle one into a set of actions that the caller must carry out.
 */
#include "IdleCycle.h"

#include "LocatorSettings.h"

IdleCycle::Actions IdleCycle::tick(int hour, const Settings &settings)
{
    // Counted before the idle test, so a tick that follows user activity also brings the reload
    // nearer.
    if (m_refreshTicks < 32767)
        ++m_refreshTicks;
    if (!m_idle) {
        m_idle = true;
        return {};
    }
    Actions actions;
    actions.reset = true;
    // Both hours are inclusive: with 5 and 20, hour 20 still reloads. A reload due outside them
    // waits for the first idle tick inside.
    if (m_refreshTicks >= settings.minutes && settings.suspendBefore <= hour && hour <= settings.suspendAfter) {
        actions.reload = true;
        m_refreshTicks = 0;
    }
    actions.minimize = settings.minimize;
    actions.signalIdle = true;
    return actions;
}

IdleCycle::Actions IdleCycle::tick(int hour)
{
    return tick(hour, storedSettings());
}

IdleCycle::Settings IdleCycle::storedSettings()
{
    return {.suspendBefore = LocatorSettings::number(LocatorKeys::SuspendBefore),
            .suspendAfter = LocatorSettings::number(LocatorKeys::SuspendAfter),
            .minutes = LocatorSettings::number(LocatorKeys::Minutes),
            .minimize = LocatorSettings::flag(LocatorKeys::NotifyMinimize)};
}
