#include "LocatorImages.h"

#include "DrawnPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace Locator::LocatorImages {

namespace {

using namespace DrawnPicture;

// Head and shoulders of a person standing at `x`, the head's middle at `top`, `scale` its size.
void drawFigure(QPainter &p, qreal x, qreal top, qreal scale, const QColor &skin, const QColor &clothes)
{
    p.setBrush(clothes);
    QPainterPath body;
    body.moveTo(x - 3.2 * scale, top + 6.5 * scale);
    body.cubicTo(x - 3.2 * scale, top + 2 * scale, x + 3.2 * scale, top + 2 * scale, x + 3.2 * scale, top + 6.5 * scale);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(skin);
    p.drawEllipse(QPointF(x, top), 1.9 * scale, 1.9 * scale);
}

// A person drawn in grey: nobody at the place.
void drawPersonOut(QPainter &p)
{
    p.setPen(pen(kGrey));
    drawFigure(p, 8, 4.5, 1.45, kPale, kPale);
}

// A room with a person in it and the red pin of a place.
void drawLocation(QPainter &p)
{
    p.setPen(pen(kNavy, 1.2));
    p.setBrush(kFloor);
    p.drawRect(QRectF(1.5, 3.5, 12.5, 11));
    p.setPen(pen(kNavy));
    drawFigure(p, 8.5, 8, 0.85, kSand, kTeal);
    p.setBrush(kRed);
    QPainterPath pin;
    pin.moveTo(12.5, 7.5);
    pin.cubicTo(10, 4.5, 10.3, 0.8, 12.5, 0.8);
    pin.cubicTo(14.7, 0.8, 15, 4.5, 12.5, 7.5);
    p.drawPath(pin);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12.5, 3), 0.8, 0.8);
}

// Three people at a long table: a meeting.
void drawConference(QPainter &p)
{
    p.setPen(pen(kNavy));
    drawFigure(p, 3.5, 4, 0.8, kSand, kSky);
    drawFigure(p, 12.5, 4, 0.8, kSand, kGold);
    drawFigure(p, 8, 3, 0.9, kSand, kTeal);
    p.setBrush(kWood);
    p.drawRect(QRectF(0.8, 9, 14.4, 2.6));
    p.drawLine(QPointF(2.5, 11.6), QPointF(2.5, 15));
    p.drawLine(QPointF(13.5, 11.6), QPointF(13.5, 15));
}

// A projector throwing its beam: equipment that is found at a place.
void drawEquipment(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBeam);
    QPainterPath beam;
    beam.moveTo(9.5, 7.5);
    beam.lineTo(15.5, 2);
    beam.lineTo(15.5, 13);
    beam.closeSubpath();
    p.drawPath(beam);
    p.setPen(pen(kNavy));
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(0.8, 5, 9.5, 5.5), 1.2, 1.2);
    p.setBrush(kSky);
    p.drawEllipse(QPointF(8, 7.75), 1.8, 1.8);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(3, 6.8), 0.6, 0.6);
    p.setBrush(kNavy);
    p.drawRect(QRectF(2, 10.5, 1.2, 1.2));
    p.drawRect(QRectF(7.8, 10.5, 1.2, 1.2));
    // Its cable.
    p.setPen(pen(kNavy, 0.8));
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(1, 9);
    cable.cubicTo(-0.5, 13, 4, 15.5, 7, 14.5);
    p.drawPath(cable);
}

void draw(QPainter &p, int image)
{
    switch (image) {
    case PersonOut: drawPersonOut(p); break;
    case Location: drawLocation(p); break;
    case Conference: drawConference(p); break;
    case Equipment: drawEquipment(p); break;
    default: break;
    }
}

} // namespace

QPixmap picture(int image, int size)
{
    return DrawnPicture::square(size, [image](QPainter &p) { draw(p, image); });
}

QIcon icon(int image)
{
    return DrawnPicture::icon([image](QPainter &p) { draw(p, image); });
}

} // namespace Locator::LocatorImages
