#pragma once

#include "Clock.h"

#include <functional>

// A manual clock that runs a watch at every pause before advancing: a test looks at what
// the program shows while it waits (the system clock runs its paint hook at those points).
class WatchedClock : public ManualClock
{
public:
    using ManualClock::ManualClock;

    void setWatch(std::function<void()> watch) { m_watch = std::move(watch); }
    void pause(int ms) override;
    int pauses() const { return m_pauses; }

private:
    std::function<void()> m_watch;
    int m_pauses = 0;
};
