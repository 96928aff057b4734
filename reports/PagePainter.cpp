#include "PagePainter.h"

#include <QFontMetricsF>
#include <QPainter>

void PagePainter::paint(QPainter &painter, const RecordedPage &page, double unitsPerTwip)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QFont current;
    bool haveFont = false;
    bool textPen = false; // the pen is the text's: no state change between texts
    double ascent = 0;
    for (const PageOp &op : page.ops) {
        switch (op.kind) {
        case PageOp::Text:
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
            break;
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
    }
    painter.restore();
}
