/*
 * Adds amounts exactly in a wide integer and checks the range only on reading. The running total
 * and the beyond mark travel together through each addition; side() weighs both, and units() and
 * currencyText() follow its verdict.
 */
#include "AmountSum.h"

#include "Formats.h"
#include "Translate.h"

#include <limits>

AmountSum AmountSum::beyond(bool above)
{
    AmountSum sum;
    sum.m_unknownBeyond = above ? Above : Below;
    return sum;
}

AmountSum &AmountSum::operator+=(const AmountSum &other)
{
    // What is not known exactly cannot be added back: the first such amount decides the side.
    if (m_unknownBeyond == Within)
        m_unknownBeyond = other.m_unknownBeyond;
    m_units += other.m_units;
    return *this;
}

AmountSum::Side AmountSum::side() const
{
    // The mark outranks the total, which may itself lie within range: beyond(true) plus 5 has
    // m_units 5 but is still Above.
    if (m_unknownBeyond != Within)
        return m_unknownBeyond;
    if (m_units > std::numeric_limits<qint64>::max())
        return Above;
    if (m_units < std::numeric_limits<qint64>::min())
        return Below;
    return Within;
}

std::optional<qint64> AmountSum::units() const
{
    if (isBeyond())
        return std::nullopt;
    return qint64(m_units);
}

QString AmountSum::currencyText() const
{
    switch (side()) {
    case Within:
        break;
    case Above:
        return Translate(QStringLiteral("The amount is too large to be shown."));
    case Below:
        return Translate(QStringLiteral("The amount is too small to be shown."));
    }
    // Only Within gets here, so narrowing to qint64 loses nothing.
    return CurrencyText(qint64(m_units));
}
