#pragma once

#include <QDate>
#include <QDateTime>

// A moment as the reservation dialog shows it: a calendar date and a whole hour 0 to 24.
// The moment is the date plus that many hours, reckoned on the date itself, so hour 24 is
// the next day at 00:00 whatever the clocks do that night.
class DialogMoment
{
public:
    DialogMoment() = default;
    DialogMoment(const QDate &date, int hour) : m_date(date), m_hour(hour) {}

    // A start as shown: its own day and hour (0 to 23).
    static DialogMoment fromStart(const QDateTime &start);
    // An end as shown: an end at hour 0 is the day before with hour 24; any other end its
    // own day and hour.
    static DialogMoment fromEnd(const QDateTime &end);

    QDate date() const { return m_date; }
    int hour() const { return m_hour; }
    // The date plus the hours; invalid when the date is.
    QDateTime toDateTime() const;

private:
    QDate m_date;
    int m_hour = 0;
};
