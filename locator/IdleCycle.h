#pragma once

// The one-minute cycle that returns an untouched locator to its start view: a tick after
// user activity only marks the window idle; each tick while idle resets the view, reloads
// the data when the period has passed within the reload hours, may minimise the window for
// an outside program, and tells that program the locator is idle.
class IdleCycle
{
public:
    // What one tick asks the window to do.
    struct Actions
    {
        bool reset = false;
        bool reload = false;
        bool minimize = false;
        bool signalIdle = false; // write Notify/Idle = "1"
    };

    // The settings a tick reads (anew on every tick).
    struct Settings
    {
        int suspendBefore = 5;
        int suspendAfter = 20;
        int minutes = 60;
        bool minimize = false;
    };

    // A list pick or a toolbar command.
    void userActed() { m_idle = false; }
    bool isIdle() const { return m_idle; }
    int refreshTicks() const { return m_refreshTicks; }

    // A tick at hour `hour` (0 to 23). The reload count is reset only by a reload.
    Actions tick(int hour, const Settings &settings);
    // A tick with the stored settings.
    Actions tick(int hour);
    static Settings storedSettings();

private:
    bool m_idle = false;
    // Ticks since the last timed reload; it stops at its top rather than wrapping, so a
    // locator whose hours forbid reloads goes on counting without a fault.
    int m_refreshTicks = 0;
};
