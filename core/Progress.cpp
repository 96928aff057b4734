/*
 * Passes progress messages to the one installed display, and works out from the last text and
 * visibility what a progress window must change.
 */
#include "Progress.h"

namespace {
Progress *g_display = nullptr;
}

Progress::~Progress()
{
    // Only the installed display clears the pointer; one installed since stays.
    if (g_display == this)
        g_display = nullptr;
}

int Progress::percentOf(int done, int total)
{
    if (total <= 0)
        return -1;
    // Widened before multiplying: 30,000,000 of 60,000,000 passes through 3,000,000,000, too large
    // for int, and gives 50.
    return int(qMin<qint64>(qint64(done) * 100 / total, 100));
}

void SetProgressDisplay(Progress *display)
{
    g_display = display;
}

Progress *CurrentProgressDisplay()
{
    return g_display;
}

void ShowProgress(const QString &text, int percent)
{
    // No percentage becomes 0 of 0, which percentOf() turns back into -1.
    if (g_display)
        g_display->showProgress(text, percent < 0 ? 0 : percent, percent < 0 ? 0 : 100);
}

ProgressState::Update ProgressState::update(const QString &text, int percent)
{
    Update u;
    // The bar follows every call, whatever happens to the text.
    m_barVisible = percent >= 0;
    if (m_barVisible)
        m_percent = qMin(percent, 100);
    u.barVisible = m_barVisible;
    u.percent = m_percent;

    if (text != m_text) {
        m_text = text;
        u.textChanged = true;
        if (text.isEmpty()) {
            u.hide = m_visible;
            m_visible = false;
        } else {
            u.show = !m_visible;
            u.repaint = true;
            m_visible = true;
        }
    }
    u.text = m_text;
    return u;
}
