#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// A sum of amounts in ten-thousandths, as a currency value holds them. The parts are added in
// a wider integer, so the sum is exact however far it strays on its way: a sum that leaves
// what a currency value holds and comes back (the largest amount, plus one, minus the largest)
// is its true value. Only the sum as it stands is judged against the range, when it is read
// or shown: past it, it shows as too large (or too small), never wrapped round or clamped.
// An amount known only to lie beyond the range (a stored number too large to be counted)
// cannot be added back exactly: a sum that takes one in stays beyond, on that amount's side.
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
    bool isBeyond() const { return side() != Within; }

    // In the currency format (CurrencyText) when within the range; else words that say the
    // amount is too large or too small to be shown.
    QString currencyText() const;

private:
    enum Side {
        Within,
        Above,
        Below
    };
    Side side() const;

    // Far wider than any count of parts a report adds up could need: 2^64 parts of the
    // largest amount still fit.
    __int128 m_units = 0;
    // Set once an amount known only to lie beyond the range was added.
    Side m_unknownBeyond = Within;
};
