/*
 * Works out the start and end of a report's days and the words that name them in the date line.
 * The two public window builders share the handling of today and of a chosen run of days, and
 * differ only in the next working day. The end is the midnight after the last day covered, while
 * the text names that last day itself.
 */
#include "ReportWindow.h"

#include "Formats.h"
#include "Translate.h"

namespace {
QDateTime midnightOf(const QDate &date)
{
    // In UTC every day has a midnight and lasts 24 hours, so no change to or from summer time can
    // shift a bound.
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}
} // namespace

ReportWindow ReportWindow::oneDay(const QDate &first, int days, const QDate &last)
{
    ReportWindow window;
    window.start = midnightOf(first);
    window.end = midnightOf(first.addDays(days));
    // The last date affects the text alone; the length of the window comes from the day count, so
    // callers must keep the two in step.
    window.period = QStringLiteral(" for ") + ShortDate(first);
    if (last.isValid())
        window.period += QStringLiteral(" to ") + ShortDate(last);
    return window;
}

ReportWindow ReportWindow::otherDays(const Day &day)
{
    // Three days from the 10th end at midnight of the 13th, and the text reads through the 12th.
    const int days = day.days < 1 ? 1 : day.days;
    ReportWindow window;
    window.start = midnightOf(day.otherDate);
    window.end = midnightOf(day.otherDate.addDays(days));
    window.period = QStringLiteral(" for ") + ShortDate(day.otherDate) + QStringLiteral(" Through ")
                    + ShortDate(day.otherDate.addDays(days - 1));
    return window;
}

ReportWindow ReportWindow::daily(const Day &day, const QDate &today)
{
    switch (day.option) {
    case Today:
        return oneDay(today, 1, QDate());
    case OtherDay:
        return otherDays(day);
    case NextWorkingDay:
        break;
    }
    // Qt counts Monday as 1 and Sunday as 7.
    switch (today.dayOfWeek()) {
    // On Friday the 7th the window runs from the 8th to midnight of the 11th, and the text names
    // the 8th to the 10th.
    case Qt::Friday:
        return oneDay(today.addDays(1), 3, today.addDays(3));
    case Qt::Saturday:
        return oneDay(today.addDays(1), 2, today.addDays(2));
    default:
        return oneDay(today.addDays(1), 1, QDate());
    }
}

ReportWindow ReportWindow::occupancy(const Day &day, const QDate &today)
{
    switch (day.option) {
    case Today:
        return oneDay(today, 1, QDate());
    case OtherDay:
        return otherDays(day);
    case NextWorkingDay:
        break;
    }
    switch (today.dayOfWeek()) {
    case Qt::Friday:
        return oneDay(today.addDays(3), 1, QDate());
    case Qt::Saturday:
        return oneDay(today.addDays(2), 1, QDate());
    // Sunday needs no case of its own, since the day after it is already Monday.
    default:
        return oneDay(today.addDays(1), 1, QDate());
    }
}

QString ReportWindow::dateLine(const QDateTime &now) const
{
    return Translate(QStringLiteral("Printed at:")) + QLatin1Char(' ') + GeneralDate(now) + period;
}

QString ReportWindow::dayLine(const QDateTime &now, const QDate &day)
{
    return Translate(QStringLiteral("Printed at")) + QLatin1Char(' ') + GeneralDate(now) + QStringLiteral(" for ")
           + ShortDate(day);
}
