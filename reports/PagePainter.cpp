#include "PagePainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace {

// The glyphs of a one-line text as the painter would draw it, placed with the baseline's
// start at (0, 0). Only a text that comes out as one run of one font in one direction is
// kept: across several, the painter joins what decorates the text (an underline) in its own
// way. The run is empty for such a text.
QGlyphRun shape(const QPainter &painter, const QString &text)
{
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(painter.layoutDirection());
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, -line.ascent()));
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.size() == 1 ? runs.constFirst() : QGlyphRun();
}

// Texts that the painter lays out on its own terms (tab stops, a right-to-left painter)
// are always drawn as texts.
bool keepable(const QPainter &painter, const QString &text)
{
    return text.size() <= PagePainter::KeptLength && painter.layoutDirection() != Qt::RightToLeft
           && !text.contains(QLatin1Char('\t'));
}

} // namespace

PagePainter::FontTexts *PagePainter::textsOf(const QPainter &painter, const QFont &font)
{
    // A line the painter draws with a text (an underline) it places by its own rounding,
    // which a run of glyphs drawn with the same line does not follow to the pixel.
    if (font.underline() || font.strikeOut() || font.overline())
        return nullptr;
    // Glyphs are made for a resolution: a painter on another one starts over.
    const QPaintDevice *device = painter.device();
    const QSize dpi(device->logicalDpiX(), device->logicalDpiY());
    if (dpi != m_dpi) {
        m_dpi = dpi;
        m_fonts.clear();
        m_keptGlyphs = 0;
    }
    for (FontTexts &known : m_fonts) {
        if (SameFont(known.font, font))
            return &known;
    }
    if (m_fonts.size() >= KeptFonts)
        return nullptr;
    return &m_fonts.emplace_back(FontTexts{font, QFontMetricsF(font, device).ascent(), {}});
}

void PagePainter::forget(FontTexts &texts)
{
    m_keptGlyphs -= texts.glyphs;
    texts.glyphs = 0;
    texts.texts.clear();
}

void PagePainter::drawText(QPainter &painter, FontTexts *texts, const QPointF &baseline, const QString &text)
{
    if (texts && keepable(painter, text)) {
        auto seen = texts->texts.find(text);
        if (seen == texts->texts.end()) {
            if (texts->texts.size() >= KeptTexts)
                forget(*texts);
            texts->texts.insert(text, Seen{});
        } else {
            if (!seen->shaped) {
                QGlyphRun glyphs = shape(painter, text);
                const qsizetype count = glyphs.glyphIndexes().size();
                if (m_keptGlyphs + count > KeptGlyphs) {
                    // Past the bound, what was kept of every font is let go: the texts
                    // that come again are kept anew.
                    for (FontTexts &font : m_fonts)
                        forget(font);
                    seen = texts->texts.insert(text, Seen{});
                }
                *seen = Seen{true, std::move(glyphs)};
                texts->glyphs += count;
                m_keptGlyphs += count;
            }
            if (!seen->glyphs.isEmpty()) {
                painter.drawGlyphRun(baseline, seen->glyphs);
                return;
            }
        }
    }
    painter.drawText(baseline, text);
}

void PagePainter::paint(QPainter &painter, const RecordedPage &page, double unitsPerTwip)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QFont current;
    bool haveFont = false;
    bool textPen = false; // the pen is the text's: no state change between texts
    double ascent = 0;
    FontTexts *texts = nullptr;
    const auto drawText = [&](const PageOp &op) {
        if (!haveFont || !(op.font == current)) {
            current = op.font;
            haveFont = true;
            painter.setFont(current);
            texts = textsOf(painter, current);
            ascent = texts ? texts->ascent : QFontMetricsF(current, painter.device()).ascent();
        }
        if (!textPen) {
            painter.setPen(Qt::black);
            textPen = true;
        }
        this->drawText(painter, texts, QPointF(op.x * unitsPerTwip, op.y * unitsPerTwip + ascent), op.text);
    };
    std::vector<bool> drawn;
    const qsizetype count = page.ops.size();
    for (qsizetype i = 0; i < count;) {
        const PageOp &op = page.ops.at(i);
        switch (op.kind) {
        case PageOp::Text: {
            // A stretch of texts is drawn a font at a time, each font's texts in their order:
            // the texts are all black and stand on nothing drawn in the stretch, so the page
            // shows the same, and a label and value alternating on every line cost a font
            // change each per stretch instead of one per text.
            qsizetype end = i;
            while (end < count && page.ops.at(end).kind == PageOp::Text)
                ++end;
            drawn.assign(size_t(end - i), false);
            for (qsizetype k = i; k < end; ++k) {
                if (drawn[size_t(k - i)])
                    continue;
                const PageOp &first = page.ops.at(k);
                for (qsizetype m = k; m < end; ++m) {
                    const PageOp &text = page.ops.at(m);
                    if (!drawn[size_t(m - i)] && (m == k || text.font == first.font)) {
                        drawText(text);
                        drawn[size_t(m - i)] = true;
                    }
                }
            }
            i = end;
            continue;
        }
        case PageOp::Line:
            textPen = false;
            painter.setPen(QPen(Qt::black, std::max(1.0, op.pen * unitsPerTwip)));
            painter.drawLine(QPointF(op.x * unitsPerTwip, op.y * unitsPerTwip),
                             QPointF((op.x + op.w) * unitsPerTwip, (op.y + op.h) * unitsPerTwip));
            break;
        case PageOp::Box:
            textPen = false;
            painter.setPen(QPen(Qt::black, std::max(1.0, op.pen * unitsPerTwip)));
            painter.setBrush(op.filled ? QBrush(op.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(QRectF(op.x * unitsPerTwip, op.y * unitsPerTwip, op.w * unitsPerTwip,
                                    op.h * unitsPerTwip));
            painter.setBrush(Qt::NoBrush);
            break;
        }
        ++i;
    }
    painter.restore();
}
