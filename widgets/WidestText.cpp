#include "WidestText.h"

#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Characters below this are summed; the table of their pairs stays small (576 KB).
constexpr char16_t kSummedBelow = 0x180;
// How many of the widest summed texts are measured whole.
constexpr size_t kMeasuredWidest = 8;

bool summable(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= kSummedBelow || c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
            return false;
    }
    return true;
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

    qreal of(QStringView text)
    {
        qreal sum = 0;
        char16_t before = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            sum += single(c);
            if (i > 0)
                sum += kerning(before, c);
            before = c;
        }
        return sum;
    }

    qreal measured(QStringView text) const { return m_metrics.horizontalAdvance(text.toString()); }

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
        if (m_pairs.empty())
            m_pairs.assign(size_t(kSummedBelow) * kSummedBelow, std::numeric_limits<float>::quiet_NaN());
        float &known = m_pairs[size_t(a) * kSummedBelow + b];
        if (std::isnan(known)) {
            const QChar pair[2] = {QChar(a), QChar(b)};
            known = float(m_metrics.horizontalAdvance(QString(pair, 2)) - single(a) - single(b));
        }
        return known;
    }

    QFontMetricsF m_metrics;
    float m_single[kSummedBelow];
    std::vector<float> m_pairs; // made at the first pair
};

struct Widest
{
    qreal advance = 0;
    qsizetype index = -1;
};

Widest FindWidest(const QFont &font, qsizetype count, const std::function<QStringView(qsizetype)> &text)
{
    Advances advances(font);
    Widest widest;
    const auto measure = [&](qsizetype i) {
        const qreal advance = advances.measured(text(i));
        if (widest.index < 0 || advance > widest.advance)
            widest = {advance, i};
    };
    // The widest summed texts, widest first, as (sum, index).
    std::vector<std::pair<qreal, qsizetype>> top;
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView t = text(i);
        if (!summable(t)) {
            measure(i);
            continue;
        }
        const qreal sum = advances.of(t);
        if (top.size() == kMeasuredWidest && sum <= top.back().first)
            continue;
        const auto at = std::upper_bound(top.begin(), top.end(), sum, [](qreal s, const auto &e) { return s > e.first; });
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

qsizetype WidestTextIndex(const QFont &font, qsizetype count, const std::function<QStringView(qsizetype)> &text)
{
    return FindWidest(font, count, text).index;
}
