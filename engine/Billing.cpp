#include "Billing.h"

#include <cmath>

namespace {

// Whole units since the epoch, rounded down also before 1970, so that a boundary count
// never depends on which side of the epoch a date lies.
qint64 floorDiv(qint64 value, qint64 unit)
{
    qint64 q = value / unit;
    if (value % unit != 0 && value < 0)
        --q;
    return q;
}

qint64 boundaries(const QDateTime &from, const QDateTime &to, qint64 unitSeconds)
{
    // Both values are zone-less wall-clock times carried as UTC; a plain count of seconds
    // therefore never moves with a daylight-saving change.
    return floorDiv(to.toSecsSinceEpoch(), unitSeconds) - floorDiv(from.toSecsSinceEpoch(), unitSeconds);
}

} // namespace

qint64 MinuteBoundaries(const QDateTime &from, const QDateTime &to)
{
    return boundaries(from, to, 60);
}

qint64 HourBoundaries(const QDateTime &from, const QDateTime &to)
{
    return boundaries(from, to, 3600);
}

qint64 BillHours(const QDateTime &start, const QDateTime &end)
{
    const qint64 hours = HourBoundaries(start, end);
    return hours == 0 ? 1 : hours;
}

qint64 BillDays(qint64 hours)
{
    if (hours % 24 == 0)
        return hours / 24;
    // Half to even, as the billing has always rounded.
    return static_cast<qint64>(std::nearbyint(static_cast<double>(hours) / 24.0 + 1.0));
}
