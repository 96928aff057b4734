/*
 * Works out dates, labels and offers from the arguments alone, keeping no state between calls. The
 * vacate offer builds on the two difference functions, and codeNumber parses again the text that
 * checkCode has judged.
 */
#include "KioskRules.h"

#include "Formats.h"

namespace KioskRules {

QDateTime chosenEnd(const QDate &day, int hours)
{
    // Added as seconds because QTime has no hour 24: 24 hours on 1 March give 2 March 0:00.
    return QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(qint64(hours) * 3600);
}

QString hourLabel(int hour)
{
    if (hour < 12)
        return QStringLiteral("%1 AM").arg(hour);
    if (hour == 12)
        return QStringLiteral("12Noon");
    if (hour < 24)
        return QStringLiteral("%1 PM").arg(hour - 12);
    return QStringLiteral("Midnight");
}

ReserveLimits reserveLimits(const QDate &today, int maxReserveDays, bool wholeDaysOnly)
{
    return {.earliest = today,
            .latest = today.addDays(maxReserveDays),
            .dayEnabled = maxReserveDays != 1,
            .hourEnabled = !wholeDaysOnly};
}

Code checkCode(const QString &typed, qint32 id)
{
    double value = 0;
    if (!ReadsAsNumber(typed, &value))
        return Code::NotNumber;
    // Every qint32 is exact in a double, so plain equality is enough.
    return value == double(id) ? Code::Match : Code::Mismatch;
}

qint64 codeNumber(const QString &typed)
{
    double value = 0;
    ReadsAsNumber(typed, &value);
    return RoundHalfEven(value);
}

qint64 dayDifference(const QDateTime &a, const QDateTime &b)
{
    return a.date().daysTo(b.date());
}

qint64 hourDifference(const QDateTime &a, const QDateTime &b)
{
    const auto hours = [](const QDateTime &t) {
        // Minutes are dropped before subtracting, so 10:59 to 11:01 counts as 1 hour.
        return QDate(1970, 1, 1).daysTo(t.date()) * 24 + t.time().hour();
    };
    return hours(b) - hours(a);
}

VacateOffer vacateOffer(const QDateTime &now, const QDateTime &end)
{
    VacateOffer offer;
    // At 15:00 on 1 March, an end of 2 March 0:00 is 9 hours off and offers no return day; 3 March
    // 0:00 is 33 hours off and does.
    const bool onlyForGood = (end.time().hour() == 0 && hourDifference(now, end) < 24) || dayDifference(now, end) < 1;
    offer.returnDayOffered = !onlyForGood;
    // A midnight end is named by the day it closes, hence one day less.
    offer.endText = end.time().hour() != 0
                        ? QStringLiteral("You have this room reserved until ") + GeneralDate(end)
                        : QStringLiteral("You have this room reserved through the end of ") + GeneralDate(end.addDays(-1));
    return offer;
}

QDateTime returnMoment(bool untilDay, const QDate &day, const QDateTime &end)
{
    const QDateTime midnight(day, QTime(0, 0), Qt::UTC);
    return untilDay && midnight < end ? midnight : end;
}

} // namespace KioskRules
