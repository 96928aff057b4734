#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// The value forms of request-file lines, shared by the base keys and the multi-site block.

// The text with its last "." replaced by one blank (the "dotless" form the switches take
// extensions in); a text without "." comes back unchanged.
QString ReplaceLastDot(const QString &text);

// A column value as the request lines write it: Null gives empty text, numbers their plain
// decimal form (3, not 3.0).
QString ColumnText(const QVariant &value);

// "LAST, FIRST": trimmed, upper case, cut to the 19 characters a switch display holds.
QString RequestName(const QString &lastName, const QString &firstName);

// Whether a desk's second extension is to be written: the text reads as a number that,
// taken to the nearest 16-bit integer, is above 0. A number outside the 16-bit range sets
// *overflow and counts as positive (the line is written, the overflow is logged).
bool IsPositiveSecondExtension(const QString &text, bool *overflow);

// The number of a text compared with 0, for "Software Key=": false with *notNumber set when
// the text does not read as a number.
bool IsGreaterThanZero(const QString &text, bool *notNumber);

// "E0005078.REQ" / "S0005078.REQ": the kind's letter, the reservation number with at least
// seven digits, ".REQ".
QString RequestFileName(bool checkOut, qint64 reservationId);

// The request text in the single-byte code page the gateways read (Windows-1252); a
// character outside it becomes "?".
QByteArray RequestBytes(const QString &text);

class StringBuffer;

// Appends one request line: the key with its "=", the value, CR LF. A line break inside the
// value becomes a blank, so a value never makes a line of its own.
void AppendLine(StringBuffer &buffer, const QString &key, const QString &value);
