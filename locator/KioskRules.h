#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The arithmetic of the kiosk's dialogs, apart from the dialogs: the end a self-reservation
// asks for, what the reservation and vacate dialogs offer, the ID test, and what a vacate
// does with the chosen day.
namespace KioskRules {

// The day at midnight plus `hours` (0 to 24: 24 is midnight at the end of the day).
QDateTime chosenEnd(const QDate &day, int hours);
// The slider's hour as the dialog names it: "0 AM" .. "11 AM", "12Noon", "1 PM" .. "11 PM",
// "Midnight".
QString hourLabel(int hour);

// What the self-reservation dialog offers.
struct ReserveLimits
{
    QDate earliest;
    QDate latest;
    bool dayEnabled = true;  // locked on today when only one day may be chosen
    bool hourEnabled = true; // locked on midnight for whole days only
};
ReserveLimits reserveLimits(const QDate &today, int maxReserveDays, bool wholeDaysOnly);

// The typed code against the person's ID: not a number (an empty box too), another number,
// or the same number (042 is 42).
enum class Code {
    NotNumber,
    Mismatch,
    Match
};
Code checkCode(const QString &typed, qint32 id);
// The typed code as the number bound into the person query; valid only after a Match.
qint64 codeNumber(const QString &typed);

// Days between the dates of two moments (midnights passed from a to b), and hours between
// their whole hours (minutes and seconds dropped).
qint64 dayDifference(const QDateTime &a, const QDateTime &b);
qint64 hourDifference(const QDateTime &a, const QDateTime &b);

// What the vacate dialog offers for a reservation ending at `end`.
struct VacateOffer
{
    bool returnDayOffered = false; // option 1 ("only until") and its day
    QString endText;               // lblEnd
};
VacateOffer vacateOffer(const QDateTime &now, const QDateTime &end);
// The return moment after OK: the chosen day when option 1 is taken and the day lies
// before the reservation's end, else the end itself.
QDateTime returnMoment(bool untilDay, const QDate &day, const QDateTime &end);
// A return reservation is made when the room is wanted again more than an hour before the
// reservation's end.
inline bool needsReturn(const QDateTime &returnAt, const QDateTime &end)
{
    return hourDifference(returnAt, end) > 1;
}
// The new end of a vacated reservation: now, but never before its start (a reservation
// that has not started ends at its start).
inline QDateTime vacatedEnd(const QDateTime &now, const QDateTime &start)
{
    return now < start ? start : now;
}

} // namespace KioskRules
