#pragma once

// The place marker's blink: while enabled, each half-second tick inverts its visibility;
// disabled, it stays hidden and ticks change nothing.
class Blinker
{
public:
    // Shown and blinking (a place is shown).
    void start()
    {
        m_enabled = true;
        m_visible = true;
    }
    // Hidden and still (reset, tab click).
    void stop()
    {
        m_enabled = false;
        m_visible = false;
    }
    void tick()
    {
        if (m_enabled)
            m_visible = !m_visible;
    }
    bool isEnabled() const { return m_enabled; }
    bool isVisible() const { return m_visible; }

private:
    bool m_enabled = false;
    bool m_visible = false;
};
