/*
 * Computes the start of each copy of a repeated reservation from the original start and the copy's
 * number. Every result is counted from that original and not from the copy before, so rounding and
 * short months do not add up over a run. The ordinal-weekday way first breaks the base date into a
 * pattern, which the caption uses too.
 */
#include "RepeatPlanner.h"

#include "Formats.h"
#include "Translate.h"

#include <QLocale>

RepeatPlanner::Pattern RepeatPlanner::pattern(const QDateTime &base)
{
    Pattern p;
    p.day = base.date().day();
    // Days 1 to 7 give 0, and day 15 gives 14 / 7 = 2, the third such weekday.
    p.week = (p.day - 1) / 7;
    p.weekday = weekday(base.date());
    return p;
}

int RepeatPlanner::weekday(const QDate &date)
{
    // Qt counts Monday = 1 to Sunday = 7.
    return date.dayOfWeek() % 7 + 1;
}

QString RepeatPlanner::ordinal(int week)
{
    static const char *const words[] = {"First", "Second", "Third", "Fourth", "Fifth"};
    if (week < 0 || week > 4)
        return QString();
    return QString::fromLatin1(words[week]);
}

QString RepeatPlanner::patternCaption(const QDateTime &base)
{
    const Pattern p = pattern(base);
    // The date that lies weekday - 1 days after Sunday 1 January 1995 carries the weekday's name.
    const QDate named = QDate(1995, 1, 1).addDays(p.weekday - 1);
    return Translate(ordinal(p.week)) + QLatin1Char(' ') + QLocale().toString(named, QStringLiteral("dddd"));
}

qint64 RepeatPlanner::units(double count)
{
    return RoundHalfEven(count);
}

QDateTime RepeatPlanner::intervalStart(const QDateTime &start, Way way, double count, int i)
{
    // The product is rounded, not the interval: 1.5 gives 2, 3 and 4 units for copies 1, 2 and 3.
    const qint64 n = units(count * i);
    switch (way) {
    case Days:
        return start.addDays(n);
    case Weeks:
        return start.addDays(7 * n);
    case Months:
        // Copies of 31 January fall on the last day of February, then on 31 March again.
        return QDateTime(start.date().addMonths(int(n)), start.time(), start.timeSpec());
    case Years:
        return QDateTime(start.date().addYears(int(n)), start.time(), start.timeSpec());
    case DayWeekOfMonth:
    case PickDates:
        break;
    }
    // The other two ways have their own functions; here they give an invalid date-time.
    return QDateTime();
}

QDateTime RepeatPlanner::weekdayOfMonthStart(const QDateTime &base, double count, int i)
{
    const Pattern p = pattern(base);
    // Counting from the first of the month keeps addMonths from ever shortening the day.
    const QDate month = QDate(base.date().year(), base.date().month(), 1).addMonths(int(units(count * i)));
    // For a third Tuesday (weekday 3, week 2) in a month starting on a Friday (6), this is 4 + 14
    // = 18 days after the 1st, the 19th.
    const int ahead = (p.weekday - weekday(month) + 7) % 7 + 7 * p.week;
    return QDateTime(month.addDays(ahead), base.time(), base.timeSpec());
}

QDateTime RepeatPlanner::pickedStart(const QDateTime &start, const QDate &picked)
{
    return start.addDays(start.date().daysTo(picked));
}
