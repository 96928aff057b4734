#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The one place that turns values into text the way the programs always showed them.
// Everything follows the default QLocale (the user's regional settings unless a program
// or a test sets another default).

// The short date, then " " and the long time unless the time is midnight.
QString GeneralDate(const QDateTime &value);
QString GeneralDate(const QDate &value);
// The locale's short date with a four-digit year (M/d/yyyy in en_US).
QString ShortDate(const QDate &value);
// Whether the times of the program read on a 12-hour clock with AM/PM (the clock of LongTime),
// so that every time a window writes itself follows the same clock.
bool TwelveHourClock();
// Hours and minutes on the clock LongTime uses: "09:05 AM" where the locale's times carry
// AM/PM, else 24-hour "09:05", "17:45".
QString MediumTime(const QTime &value);
// The time with seconds: "9:05:07 AM".
QString LongTime(const QTime &value);
// "Monday, January 05, 2026".
QString LongDate(const QDate &value);
// An amount in ten-thousandths: "$1,234.50", negative "($1.00)".
QString CurrencyText(qint64 tenThousandths);
// "True" or "False".
QString BoolText(bool value);
// The shortest text of a number: 3 not "3.0", 2.5, 1E+20 style for very large values.
QString NumberText(double value);

// The locale's rule for text that reads as a number: blanks around it, a sign (leading,
// trailing or parentheses), decimal and thousands separators, the currency symbol and an
// exponent are allowed; "12a" and "" are not numbers. `value` gets the number when given.
bool ReadsAsNumber(const QString &text, double *value = nullptr);

// The rule for text that reads as a date-time: the stored form "YYYY-MM-DD HH:MM:SS", or
// the way people type dates: the locale's short date (with a two- or four-digit year) or
// long date, or ISO "yyyy-MM-dd", each alone (midnight) or followed by a time with or
// without seconds, 12-hour with AM/PM or 24-hour. Blanks around it are allowed; "" is not
// a date. `value` gets the date-time (zone-less, carried as UTC) when given.
bool ReadsAsDate(const QString &text, QDateTime *value = nullptr);

// Rounds to the nearest whole number, a half going to the even one (2.5 -> 2, 3.5 -> 4).
// A value beyond the 64-bit range gives the nearer end of it, and one that is not a number
// gives 0: no caller ever gets a stray number from it. Where such a value must be refused
// (an amount the user typed), CurrencyUnits says so first.
qint64 RoundHalfEven(double value);

// An amount of money as a currency value holds it: a 64-bit count of ten-thousandths, the
// amount rounded half to even to four decimals. Nothing for an amount the count cannot hold
// (beyond about 922,337,203,685,477.58 either way) or one that is not a number: such an
// amount is refused, never stored as another number.
std::optional<qint64> CurrencyUnits(double amount);
