#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The days a report of the service center covers and how its date line names them. The
// window's day options give the next working day, today, or a run of days from a chosen
// date; the daily reports and the occupant and directory reports read "next working day"
// differently (the first covers the whole weekend from a Friday, the others Monday alone).
class ReportWindow
{
public:
    enum Option {
        NextWorkingDay = 0,
        Today = 1,
        OtherDay = 2
    };
    // What a report reads of the day options.
    struct Day
    {
        Option option = NextWorkingDay;
        QDate otherDate; // first day of OtherDay
        int days = 1;    // length of OtherDay; a count below 1 counts as 1
    };

    QDateTime start; // RStart, midnight
    QDateTime end;   // REnd, midnight
    QString period;  // " for ..." of the date line

    // The daily reports: from a Friday the next working day covers Saturday to Monday,
    // from a Saturday Sunday and Monday.
    static ReportWindow daily(const Day &day, const QDate &today);
    // The occupant and directory reports: from a Friday, a Saturday or a Sunday the next
    // working day is Monday alone.
    static ReportWindow occupancy(const Day &day, const QDate &today);

    // "Printed at:" (translated), a blank, `now` as a general date, then the period.
    QString dateLine(const QDateTime &now) const;
    // The date line of the exception and usage reports: "Printed at" without the colon,
    // then " for " and the report day.
    static QString dayLine(const QDateTime &now, const QDate &day);

private:
    static ReportWindow otherDays(const Day &day);
    static ReportWindow oneDay(const QDate &first, int days, const QDate &last);
};
