#include "DialogMoment.h"

DialogMoment DialogMoment::fromStart(const QDateTime &start)
{
    return {start.date(), start.time().hour()};
}

DialogMoment DialogMoment::fromEnd(const QDateTime &end)
{
    if (end.time().hour() == 0)
        return {end.date().addDays(-1), 24};
    return {end.date(), end.time().hour()};
}

QDateTime DialogMoment::toDateTime() const
{
    if (!m_date.isValid())
        return {};
    // Whole days first, on the date: adding hours to a date-time would let a clock change
    // of the night move midnight.
    const int days = m_hour >= 0 ? m_hour / 24 : -((23 - m_hour) / 24);
    const int hour = m_hour - days * 24;
    return QDateTime(m_date.addDays(days), QTime(hour, 0), Qt::UTC);
}
