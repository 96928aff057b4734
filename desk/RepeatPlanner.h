#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The dates of the copies of a repeated reservation: a fixed interval of days, weeks,
// months or years counted from the repeated reservation; the same ordinal weekday of later
// months; or days picked on a calendar. Pure date arithmetic, no database.
//
// Weekdays are numbered 1 = Sunday to 7 = Saturday, as the repeat dialog's pattern counts them.
class RepeatPlanner
{
public:
    // The ways of the dialog, in the order of its option buttons.
    enum Way {
        Days = 0,
        Weeks = 1,
        Months = 2,
        DayWeekOfMonth = 3,
        Years = 4,
        PickDates = 5,
    };

    // The Day/Week of Month pattern of a start: its day of the month, the week index
    // (day - 1) / 7 (0 to 4) and its weekday.
    struct Pattern
    {
        int day = 1;
        int week = 0;
        int weekday = 1;
    };
    static Pattern pattern(const QDateTime &base);
    // Weekday of a date, 1 = Sunday to 7 = Saturday.
    static int weekday(const QDate &date);
    // "First" to "Fifth" for week index 0 to 4 (untranslated).
    static QString ordinal(int week);
    // The option button's caption: the translated ordinal, a blank and the weekday's full
    // name in the program's language, e.g. "Third Tuesday".
    static QString patternCaption(const QDateTime &base);

    // Whole units of `count` intervals: the dialog reads the interval as a real number and
    // rounds it half to even, as a whole count of days, months or years must be.
    static qint64 units(double count);
    // Start of copy `i` (1-based) of the fixed-interval ways: `start` plus count x i units,
    // each counted from the repeated reservation; a month or year step landing on a day the
    // target month lacks gives its last day.
    static QDateTime intervalStart(const QDateTime &start, Way way, double count, int i);
    // Start of copy `i` of the Day/Week of Month way: in the month count x i months after the
    // base's month, the (week + 1)-th day on the base's weekday, at the base's time of day.
    // A fifth weekday that the month lacks runs on into the next month (28 days after the
    // month's first such weekday).
    static QDateTime weekdayOfMonthStart(const QDateTime &base, double count, int i);
    // Start of a copy on a picked day: the picked day at the time of day of `start`.
    static QDateTime pickedStart(const QDateTime &start, const QDate &picked);
};
