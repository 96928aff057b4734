/*
 * Renders vector drawings into pixmaps and icons, and supplies figures those drawings can share.
 * An icon calls square once per size, and square hands the drawing a painter already scaled to 16
 * units. The figure functions draw with the pen the caller has set, but replace the brush and
 * leave it changed.
 */
#include "DrawnPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace DrawnPicture {

QPen pen(const QColor &color, qreal width)
{
    QPen p(color, width);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

QPixmap square(int size, const Drawing &draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Units become pixels here: at size 32 the scale is 2, so a pen 1 unit wide covers 2 pixels.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return pixmap;
}

QIcon icon(const Drawing &draw)
{
    QIcon result;
    // Each size is drawn afresh rather than scaled from another pixmap, so edges stay sharp.
    for (int size : {16, 24, 32, 48})
        result.addPixmap(square(size, draw));
    return result;
}

void drawPerson(QPainter &p, QPointF head, const PersonShape &shape, qreal scale, const QColor &skin,
                const QColor &clothes)
{
    const qreal x = head.x(), top = head.y();
    p.setBrush(clothes);
    QPainterPath body;
    body.moveTo(x - shape.shoulders * scale, top + shape.base * scale);
    // The curve stops short of its control points: with base 8 and neck 0 it peaks at 2.
    body.cubicTo(x - shape.shoulders * scale, top + shape.neck * scale, x + shape.shoulders * scale,
                 top + shape.neck * scale, x + shape.shoulders * scale, top + shape.base * scale);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(skin);
    // Drawn last, the head covers the body where they overlap.
    p.drawEllipse(head, shape.head * scale, shape.head * scale);
}

void drawPin(QPainter &p, QPointF top, const PinShape &shape)
{
    const qreal x = top.x(), y = top.y();
    const QPointF tip(x, y + shape.length);
    p.setBrush(kRed);
    QPainterPath pin;
    pin.moveTo(tip);
    // Both halves meet the top horizontally, which keeps the crown smooth.
    pin.cubicTo(x - shape.belly, y + shape.pull, x - shape.crown, y, x, y);
    pin.cubicTo(x + shape.crown, y, x + shape.belly, y + shape.pull, tip.x(), tip.y());
    p.drawPath(pin);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, y + shape.eye), shape.eyeRadius, shape.eyeRadius);
}

void drawProjector(QPainter &p, const ProjectorShape &shape)
{
    p.setBrush(kGrey);
    p.drawRoundedRect(shape.body, shape.corner, shape.corner);
    p.setBrush(kSky);
    p.drawEllipse(shape.lens, shape.lensRadius, shape.lensRadius);
    p.setBrush(shape.lampColor);
    p.drawEllipse(shape.lamp, shape.lampRadius, shape.lampRadius);
}

} // namespace DrawnPicture
