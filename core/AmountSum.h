#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// A sum of amounts in ten-thousandths, as a currency value holds them: exact while it stays
// within what a currency value holds, and known to be beyond it, on its side, once a step
// leaves that range. Every step is checked, so no sum wraps round or is clamped to the nearer
// end: a sum past the range shows as too large (or too small), never as another number.
class AmountSum
{
public:
    AmountSum() = default;
    AmountSum(qint64 tenThousandths) : m_units(tenThousandths) {}
    // An amount known only to lie beyond the range: above it when `above`, else below it.
    static AmountSum beyond(bool above);

    AmountSum &operator+=(const AmountSum &other);
    friend AmountSum operator+(AmountSum a, const AmountSum &b) { return a += b; }

    // The amount in ten-thousandths; nothing when it lies beyond the range.
    std::optional<qint64> units() const;
    bool isBeyond() const { return m_beyond != Within; }

    // In the currency format (CurrencyText) when within the range; else words that say the
    // amount is too large or too small to be shown.
    QString currencyText() const;

private:
    enum Side {
        Within,
        Above,
        Below
    };
    qint64 m_units = 0;
    Side m_beyond = Within;
};
