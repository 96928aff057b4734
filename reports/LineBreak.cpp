#include "LineBreak.h"

#include <QTextBoundaryFinder>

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

// The length of the first character as the reader sees it (a grapheme cluster: a letter with
// its accents, an emoji with its two UTF-16 halves). Only the text about it is looked at, in
// windows that double, so that a line of one character costs what that character is long. A
// boundary is trusted once the whole character after it lies inside the window, as the rules
// of where characters end look no further ahead.
qsizetype firstCharacterLength(QStringView text)
{
    for (qsizetype window = 8;; window *= 2) {
        const qsizetype end = std::min(text.size(), window);
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text.left(end));
        const qsizetype next = characters.toNextBoundary();
        if (end == text.size() || next + 2 <= end)
            return next;
    }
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
    // A line ends between two characters as the reader sees them, never inside one: not
    // between the halves of a surrogate pair, nor before an accent put over a letter. The
    // text up to the part found, and the whole character after it, tells where they are.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text.left(std::min(size, low + 2)));
    const auto between = [&characters](qsizetype n) {
        characters.setPosition(n);
        return characters.isAtBoundary();
    };
    for (qsizetype n = low; n >= 1; --n) {
        if (text.at(n - 1) == QLatin1Char(' ') && between(n))
            return n;
    }
    const qsizetype whole = between(low) ? low : characters.toPreviousBoundary();
    return whole > 0 ? whole : firstCharacterLength(text);
}
