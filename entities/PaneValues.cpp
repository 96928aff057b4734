#include "PaneValues.h"

#include "Formats.h"
#include "Translate.h"

namespace {

Outcome notANumber(const QString &text, const QString &caption)
{
    return Outcome::refused(caption + QStringLiteral(": \"") + text + QStringLiteral("\" ")
                            + Translate(QStringLiteral("is not a valid number. Nothing was saved.")));
}

} // namespace

namespace PaneValues {

Result<QVariant> wholeOrNull(const QString &text, const QString &caption)
{
    if (text.trimmed().isEmpty())
        return QVariant();
    double value = 0;
    if (!ReadsAsNumber(text, &value) || value < -2147483648.0 || value > 2147483647.0)
        return notANumber(text, caption);
    return QVariant(RoundHalfEven(value));
}

Result<QVariant> int16(const QString &text, const QString &caption)
{
    double value = 0;
    if (!ReadsAsNumber(text, &value) || value < -32768.5 || value > 32767.5)
        return notANumber(text, caption);
    const qint64 whole = RoundHalfEven(value);
    if (whole < -32768 || whole > 32767)
        return notANumber(text, caption);
    return QVariant(whole);
}

Result<QVariant> currency(const QString &text, const QString &caption)
{
    const std::optional<TypedNumber> number = ReadTypedNumber(text);
    if (!number)
        return notANumber(text, caption);
    const Result<qint64> units = AmountUnits(*number);
    if (!units)
        return Outcome::refused(caption + QStringLiteral(": ") + units.reason() + QLatin1Char(' ')
                                + Translate(QStringLiteral("Nothing was saved.")));
    return QVariant(*units);
}

} // namespace PaneValues
