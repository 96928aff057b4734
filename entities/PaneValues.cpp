/*
 * Converts typed text into values for numeric columns, or into a refusal that starts with the
 * field's caption and says that nothing was saved. The functions hold no state and touch no
 * database, so a caller can convert its fields before it starts to write.
 */
#include "PaneValues.h"

#include "Formats.h"
#include "Translate.h"

namespace {

// What a field's box says of text that reads as no number.
QString notValid(const QString &text)
{
    return QLatin1Char('"') + text + QStringLiteral("\" ") + Translate(QStringLiteral("is not a valid number."));
}

// A refusal of the field `caption` for `reason`; the save writes nothing then.
Outcome refusedField(const QString &caption, const QString &reason)
{
    return Outcome::refused(caption + QStringLiteral(": ") + reason + QLatin1Char(' ') + Translate(QStringLiteral("Nothing was saved.")));
}

Outcome notANumber(const QString &text, const QString &caption)
{
    return refusedField(caption, notValid(text));
}

} // namespace

namespace PaneValues {

Result<QVariant> wholeOrNull(const QString &text, const QString &caption)
{
    if (text.trimmed().isEmpty())
        return QVariant();
    double value = 0;
    // The limits are those of a signed 32-bit integer. Being whole numbers themselves, they also
    // bound the rounded result.
    if (!ReadsAsNumber(text, &value) || value < -2147483648.0 || value > 2147483647.0)
        return notANumber(text, caption);
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    return QVariant(RoundHalfEven(value));
}

Result<QVariant> int16(const QString &text, const QString &caption)
{
    double value = 0;
    // Half a unit of slack lets values through that round into the range: -32768.5 becomes -32768.
    // At the upper end 32767.5 rounds to 32768, so the range is tested again after rounding.
    if (!ReadsAsNumber(text, &value) || value < -32768.5 || value > 32767.5)
        return notANumber(text, caption);
    const qint64 whole = RoundHalfEven(value);
    if (whole < -32768 || whole > 32767)
        return notANumber(text, caption);
    return QVariant(whole);
}

Result<QVariant> currency(const QString &text, const QString &caption)
{
    const Result<qint64> units = TypedAmount(text, notValid(text));
    if (!units)
        return refusedField(caption, units.reason());
    return QVariant(*units);
}

} // namespace PaneValues
