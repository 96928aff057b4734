#pragma once

#include <QString>

// ShowTimedMessage: a beep, the text in the progress window until the given seconds have
// passed on the clock, then the window cleared. While it shows, the kiosk takes nothing:
// the wait lets the window system paint but passes no user input, and the locator's own
// timers skip their ticks (they ask isShowing()).
class TimedMessage
{
public:
    static void show(const QString &text, int seconds);
    static bool isShowing() { return s_showing; }

private:
    static inline bool s_showing = false;
};
