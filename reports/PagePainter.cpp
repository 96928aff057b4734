#include "PagePainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <vector>

void PagePainter::paint(QPainter &painter, const RecordedPage &page, double unitsPerTwip)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QFont current;
    bool haveFont = false;
    bool textPen = false; // the pen is the text's: no state change between texts
    double ascent = 0;
    const auto drawText = [&](const PageOp &op) {
        if (!haveFont || !(op.font == current)) {
            current = op.font;
            haveFont = true;
            painter.setFont(current);
            ascent = QFontMetricsF(current, painter.device()).ascent();
        }
        if (!textPen) {
            painter.setPen(Qt::black);
            textPen = true;
        }
        painter.drawText(QPointF(op.x * unitsPerTwip, op.y * unitsPerTwip + ascent), op.text);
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
