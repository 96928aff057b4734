#include "WidestText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Characters below this are summed; the table of their pairs stays small (576 KB).
constexpr char16_t kSummedBelow = 0x180;
// How many of the widest summed texts are measured whole.
constexpr size_t kMeasuredWidest = 8;

bool summable(char16_t c)
{
    return c < kSummedBelow && c >= 0x20 && (c < 0x7f || c >= 0xa0);
}

// The advances of single characters and the kerning of pairs, measured as they occur.
class Advances
{
public:
    explicit Advances(const QFont &font) : m_metrics(font)
    {
        std::fill(std::begin(m_single), std::end(m_single), std::numeric_limits<float>::quiet_NaN());
    }
    Advances(const Advances &) = delete;
    Advances &operator=(const Advances &) = delete;

    // The summed advance of `text`, or nothing for a text that is not summed.
    std::optional<qreal> of(QStringView text)
    {
        if (m_steps.empty())
            m_steps.assign(size_t(kSummedBelow) * kSummedBelow, std::numeric_limits<float>::quiet_NaN());
        qreal sum = 0;
        char16_t before = 0; // never summable: the row of a text's first character
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c >= kSummedBelow)
                return std::nullopt;
            // A character that is not summed is kept as infinite: the sum says so at the end,
            // with one test of each character on the way instead of two.
            float &known = m_steps[size_t(before) * kSummedBelow + c];
            if (std::isnan(known))
                known = !summable(c) ? std::numeric_limits<float>::infinity()
                                     : float(before == 0 ? single(c) : single(c) + kerning(before, c));
            sum += known;
            before = c;
        }
        if (std::isinf(sum))
            return std::nullopt;
        return sum;
    }

    // The advance of `text` shaped whole. The few texts a list measures whole are mostly the
    // same at its next fill, so each is measured once and kept, up to a bound.
    qreal measured(QStringView text)
    {
        const QString whole = text.toString();
        const auto known = m_whole.constFind(whole);
        if (known != m_whole.constEnd())
            return *known;
        if (m_whole.size() >= kWholeKept)
            m_whole.clear();
        const qreal advance = m_metrics.horizontalAdvance(whole);
        m_whole.insert(whole, advance);
        return advance;
    }

private:
    qreal single(char16_t c)
    {
        float &known = m_single[c];
        if (std::isnan(known))
            known = float(m_metrics.horizontalAdvance(QString(QChar(c))));
        return known;
    }
    qreal kerning(char16_t a, char16_t b)
    {
        const QChar pair[2] = {QChar(a), QChar(b)};
        return m_metrics.horizontalAdvance(QString(pair, 2)) - single(a) - single(b);
    }

    QFontMetricsF m_metrics;
    float m_single[kSummedBelow];
    // What each character adds after the one before it (its advance and their kerning), and
    // in row 0 as a text's first: measured once per pair that occurs, made at the first text.
    std::vector<float> m_steps;
    static constexpr qsizetype kWholeKept = 4096;
    QHash<QString, qreal> m_whole;
};

struct Widest
{
    qreal advance = 0;
    qsizetype index = -1;
};

// The advances of the font last asked for, kept for the next call: the lists of a window are
// filled again and again in the same font, from mostly the same characters. Used from the GUI
// thread only; never freed, as fonts may not outlive the application.
Advances &advancesOf(const QFont &font)
{
    static Advances *kept = nullptr;
    static QString keptKey;
    const QString key = font.key();
    if (!kept || key != keptKey) {
        delete kept;
        kept = new Advances(font);
        keptKey = key;
    }
    return *kept;
}

// `text(i)` gives the i-th text: a list's own texts or a caller's function.
template<typename TextAt>
Widest FindWidest(const QFont &font, qsizetype count, const TextAt &text)
{
    Advances &advances = advancesOf(font);
    Widest widest;
    const auto measure = [&](qsizetype i) {
        const qreal advance = advances.measured(text(i));
        if (widest.index < 0 || advance > widest.advance)
            widest = {advance, i};
    };
    // The widest summed texts, widest first, as (sum, index).
    std::vector<std::pair<qreal, qsizetype>> top;
    QStringView before;
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView candidate = text(i);
        // A list repeats its words (a state, a room), often as one shared text: one row's
        // text the same as the row's before it is as wide, and the first of them is the one
        // given.
        const bool again = i > 0 && candidate.data() == before.data() && candidate.size() == before.size();
        before = candidate;
        if (again)
            continue;
        const std::optional<qreal> summed = advances.of(candidate);
        if (!summed) {
            measure(i);
            continue;
        }
        const qreal sum = *summed;
        if (top.size() == kMeasuredWidest && sum <= top.back().first)
            continue;
        const auto at = std::upper_bound(top.begin(), top.end(), sum, [](qreal s, const auto &e) { return s > e.first; });
        // One of equal texts is measured.
        const bool repeated = std::any_of(std::lower_bound(top.begin(), at, sum, [](const auto &e, qreal s) { return e.first > s; }),
                                          at, [&](const auto &e) { return text(e.second) == candidate; });
        if (repeated)
            continue;
        top.insert(at, {sum, i});
        if (top.size() > kMeasuredWidest)
            top.pop_back();
    }
    for (const auto &entry : top)
        measure(entry.second);
    return widest;
}

} // namespace

int WidestTextAdvance(const QFont &font, qsizetype count, const std::function<QStringView(qsizetype)> &text)
{
    return int(std::lround(FindWidest(font, count, text).advance));
}

qsizetype WidestTextIndex(const QFont &font, const QList<QStringView> &texts)
{
    return FindWidest(font, texts.size(), [&texts](qsizetype i) { return texts.at(i); }).index;
}
