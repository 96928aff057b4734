/*
 * Adds days by weekday: three on Friday, two on Saturday, otherwise one.
 */
#include "WorkingDay.h"

QDate WorkingDay::next(const QDate &today)
{
    switch (today.dayOfWeek()) {
    case Qt::Friday:
        return today.addDays(3);
    case Qt::Saturday:
        return today.addDays(2);
    default:
        return today.addDays(1);
    }
}
