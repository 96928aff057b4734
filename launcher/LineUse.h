#pragma once

#include <QString>

#include <array>

namespace Linewatch {

// How long each number of busy lines lasted, as counts of timer samples: one counter for
// each number of busy instances from 0 to 24, with each one's share of all samples. A row
// is shown from its first count on and never hidden again, also not by a reset.
class LineUse
{
public:
    static constexpr int Rows = 25;

    // One sample with `busy` instances busy; 25 or more count nowhere.
    void sample(int busy);
    // Every counter 0 but the one of no busy line, which becomes 1: the shares start again.
    void reset();

    int count(int row) const { return m_counts.at(row); }
    bool shown(int row) const { return m_shown.at(row); }
    // The row's share of all samples, "Percent" style with two decimals ("12.50%").
    QString share(int row) const;

private:
    void changed(int row);

    std::array<int, Rows> m_counts{};
    std::array<bool, Rows> m_shown{};
};

} // namespace Linewatch
