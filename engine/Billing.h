#pragma once

#include <QDateTime>

// Counting of clock boundaries and the billing of a reservation's period.
//
// Periods are counted the way the desk staff bill them: by the minute or hour boundaries
// that the period crosses, not by its exact length (10:50 to 11:10 crosses one hour
// boundary, 10:10 to 10:50 none).

// Minute boundaries passed from `from` to `to`; negative when `to` lies before `from`.
qint64 MinuteBoundaries(const QDateTime &from, const QDateTime &to);
// Hour boundaries passed from `from` to `to`; negative when `to` lies before `from`.
qint64 HourBoundaries(const QDateTime &from, const QDateTime &to);

// Hours billed for a period: its hour boundaries, at least 1.
qint64 BillHours(const QDateTime &start, const QDateTime &end);
// Days billed for a number of billed hours: hours / 24 when that divides evenly, else
// hours / 24 + 1 rounded to the nearest whole number with a half going to the even one
// (so 12 hours bill 2 days, 36 hours 2 days, 60 hours 4 days).
qint64 BillDays(qint64 hours);
