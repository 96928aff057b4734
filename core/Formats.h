#pragma once

#include "Outcome.h"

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
// An amount in ten-thousandths in the currency format: "$1,234.50", negative "($1.00)", to
// whole cents (a half cent away from zero), worked out from the count itself so that every
// amount a currency value holds shows its own cents.
QString CurrencyText(qint64 tenThousandths);
// An amount in ten-thousandths as plain text that reads back as the same amount: ASCII
// digits, the locale's decimal point and up to four decimals, no thousands separators and
// no currency symbol ("1234.5", "-0.0001", "922337203685477.5807"). What an amount's editor
// offers, so that editing one digit leaves the others as stored.
QString AmountText(qint64 tenThousandths);
// "True" or "False".
QString BoolText(bool value);
// The shortest text of a number: 3 not "3.0", 2.5, 1E+20 style for very large values.
QString NumberText(double value);

// A number as it was typed, digit for digit, before anything rounds it: what the rule of
// ReadsAsNumber reads from the text.
struct TypedNumber
{
    bool negative = false;
    QString digits;         // the mantissa's ASCII digits, without separators or point
    qsizetype decimals = 0; // how many of them come after the decimal point
    QString exponent;       // what follows the E or D, sign and digits ("-2"); empty for none
};
// The number `text` reads as (the rule of ReadsAsNumber, whatever its size); nothing for a
// text that is no number.
std::optional<TypedNumber> ReadTypedNumber(const QString &text);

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
// gives 0: no caller ever gets a stray number from it.
qint64 RoundHalfEven(double value);

// A typed number as a currency value holds it: a 64-bit count of ten-thousandths, worked out
// in decimal from the typed digits (no binary fraction on the way), a fifth decimal and
// beyond rounded to the nearest ten-thousandth, a half to the even one. A number beyond the
// count (-922337203685477.5808 to 922337203685477.5807) is refused with words that say the
// amount is too large or too small and name the end, never stored as another number.
Result<qint64> AmountUnits(const TypedNumber &number);

// The amount a user typed in `text`, as AmountUnits holds it: the one reading of a typed
// amount that every box and cell uses. Text that reads as no number is refused with
// `notAnAmount`, the words of the box or cell it was typed in; an amount beyond the range
// with AmountUnits' words.
Result<qint64> TypedAmount(const QString &text, const QString &notAnAmount);
