#include "LineBreak.h"

#include <algorithm>

namespace {

// Where the line is likely to end: the number of characters whose widths, added up, stay
// narrower than the width. Kerning and shaping make the drawn text a little narrower or
// wider, so this is only where the search starts.
qsizetype guessedLength(QStringView text, double width, const TextMeasure &measure)
{
    qsizetype length = 0;
    for (double x = 0; length < text.size(); ++length) {
        const QChar c = text.at(length);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            x = 0; // a text's width is that of its widest line
            continue;
        }
        x += measure.advance(c);
        if (!(x < width))
            break;
    }
    return length;
}

} // namespace

qsizetype LineBreak(QStringView text, double width, const TextMeasure &measure)
{
    const qsizetype size = text.size();
    if (size <= 1)
        return size;
    const auto widthOf = [&](qsizetype length) { return measure.width(text.left(length).toString()); };

    // The widths of the parts grow with their length. `low` is the longest part known to be
    // narrower than the width (none measured: 0, as an empty part is), `high` the shortest
    // known not to be; the search narrows them until they meet.
    qsizetype low = 0;
    qsizetype high = 0; // none known yet
    // From the guess outwards, in steps that double, until a part is wider than the width or
    // the whole text is measured. A part exactly as wide as the width does not fit, yet the
    // whole text may (its further characters without width): the search goes on past it.
    qsizetype probe = std::clamp<qsizetype>(guessedLength(text, width, measure), 1, size);
    for (qsizetype step = 1;; step *= 2) {
        const double probed = widthOf(probe);
        if (probe == size) {
            if (probed <= width)
                return size;
            if (high == 0)
                high = size;
            break;
        }
        if (probed < width) {
            low = probe;
        } else {
            if (high == 0)
                high = probe;
            if (probed > width)
                break;
        }
        probe = std::min(size, probe + step);
    }
    // The guess was too long: back from it, in steps that double, to a part that fits.
    if (low == 0) {
        const qsizetype top = high;
        for (qsizetype step = 1; top - step >= 1; step *= 2) {
            if (widthOf(top - step) < width) {
                low = top - step;
                break;
            }
            high = top - step;
        }
    }
    // Halving between the two.
    for (qsizetype last = high - 1; low < last;) {
        const qsizetype middle = (low + last + 1) / 2;
        if (widthOf(middle) < width)
            low = middle;
        else
            last = middle - 1;
    }
    for (qsizetype n = low; n >= 1; --n) {
        if (text.at(n - 1) == QLatin1Char(' '))
            return n;
    }
    return std::max<qsizetype>(1, low);
}
