/*
 * Counts and watches each pause of the manual clock.
 */
#include "WatchedClock.h"

void WatchedClock::pause(int ms)
{
    // Counted first, so pauses() called from the watch includes this one.
    ++m_pauses;
    if (m_watch)
        m_watch();
    ManualClock::pause(ms);
}
