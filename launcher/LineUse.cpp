/*
 * Counts busy-line samples per row and turns them into percentages; each counter change passes
 * through changed(), which sets shown flags but never clears them.
 */
#include "LineUse.h"

namespace Linewatch {

void LineUse::sample(int busy)
{
    if (busy < 0 || busy >= Rows)
        return;
    ++m_counts[busy];
    changed(busy);
}

void LineUse::reset()
{
    for (int row = Rows - 1; row >= 1; --row) {
        m_counts[row] = 0;
        changed(row);
    }
    m_counts[0] = 1;
    changed(0);
}

void LineUse::changed(int row)
{
    int total = 0;
    for (int count : m_counts)
        total += count;
    if (total == 0) {
        m_counts[row] = 0;
        return;
    }
    for (int i = 0; i < Rows; ++i) {
        if (m_counts[i] > 0)
            m_shown[i] = true;
    }
}

QString LineUse::share(int row) const
{
    int total = 0;
    for (int count : m_counts)
        total += count;
    // 100.0 makes the division floating-point: 3 of 4 samples give 75.00%. Without samples the
    // share is 0.00%.
    const double part = total > 0 ? 100.0 * m_counts.at(row) / total : 0.0;
    return QString::number(part, 'f', 2) + QLatin1Char('%');
}

} // namespace Linewatch
