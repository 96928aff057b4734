#include "AmountSum.h"

#include "Formats.h"
#include "Translate.h"

AmountSum AmountSum::beyond(bool above)
{
    AmountSum sum;
    sum.m_beyond = above ? Above : Below;
    return sum;
}

AmountSum &AmountSum::operator+=(const AmountSum &other)
{
    // Once beyond the range a sum stays there: what was lost cannot be added back exactly.
    if (isBeyond())
        return *this;
    if (other.isBeyond()) {
        m_beyond = other.m_beyond;
        return *this;
    }
    qint64 sum = 0;
    if (__builtin_add_overflow(m_units, other.m_units, &sum))
        m_beyond = other.m_units > 0 ? Above : Below;
    else
        m_units = sum;
    return *this;
}

std::optional<qint64> AmountSum::units() const
{
    if (isBeyond())
        return std::nullopt;
    return m_units;
}

QString AmountSum::currencyText() const
{
    switch (m_beyond) {
    case Within:
        break;
    case Above:
        return Translate(QStringLiteral("The amount is too large to be shown."));
    case Below:
        return Translate(QStringLiteral("The amount is too small to be shown."));
    }
    return CurrencyText(m_units);
}
