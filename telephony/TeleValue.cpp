/*
 * Turns keyed or stored text into numbers. The whole-number readers share toWhole and fail by
 * throwing CallError, which ReadInt16 turns into a failed Outcome; LeadingNumber reads only a
 * prefix and does not throw.
 */
#include "TeleValue.h"

#include "CallError.h"
#include "Formats.h"
#include "ProcessLived.h"

#include <QRegularExpression>

#include <limits>

namespace Telephony {

namespace {

int toWhole(const QString &text, const QString &what, qint64 low, qint64 high)
{
    double number = 0;
    if (!ReadsAsNumber(text, &number))
        throw CallError::typeMismatch(what);
    // Tested before rounding so that a huge value never reaches the conversion to qint64, and
    // again after it: for 16 bits, 32767.5 passes here, rounds to 32768 and overflows below.
    if (number < double(low) - 0.5 || number > double(high) + 0.5)
        throw CallError::overflow(what);
    const qint64 rounded = RoundHalfEven(number);
    if (rounded < low || rounded > high)
        throw CallError::overflow(what);
    return int(rounded);
}

} // namespace

int ToInt16(const QString &text, const QString &what)
{
    return toWhole(text, what, -32768, 32767);
}

Result<int> ReadInt16(const QString &text, const QString &what)
{
    try {
        return ToInt16(text, what);
    } catch (const CallError &error) {
        return Outcome::failed(error.description, error.number);
    }
}

int ToInt32(const QString &text, const QString &what)
{
    return toWhole(text, what, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

double ToDouble(const QString &text, const QString &what)
{
    double number = 0;
    if (!ReadsAsNumber(text, &number))
        throw CallError::typeMismatch(what);
    return number;
}

double LeadingNumber(const QString &text)
{
    // "12abc" gives 12 and "-.5x" gives -0.5; an exponent is not read, so "1e3" gives 1.
    static const ProcessLived<const QRegularExpression> leading(
        new QRegularExpression(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))")));
    const QRegularExpressionMatch match = leading->match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

} // namespace Telephony
