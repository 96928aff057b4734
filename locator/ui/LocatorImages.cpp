#include "LocatorImages.h"

#include "DrawnPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace Locator::LocatorImages {

namespace {

using namespace DrawnPicture;

// The people of the locator's pictures: a small head on broad shoulders.
constexpr PersonShape kFigure{.head = 1.9, .shoulders = 3.2, .neck = 2, .base = 6.5};

// A person drawn in grey: nobody at the place.
void drawPersonOut(QPainter &p)
{
    p.setPen(pen(kGrey));
    drawPerson(p, QPointF(8, 4.5), kFigure, 1.45, kPale, kPale);
}

// A room with a person in it and the red pin of a place.
void drawLocation(QPainter &p)
{
    p.setPen(pen(kNavy, 1.2));
    p.setBrush(kFloor);
    p.drawRect(QRectF(1.5, 3.5, 12.5, 11));
    p.setPen(pen(kNavy));
    drawPerson(p, QPointF(8.5, 8), kFigure, 0.85, kSand, kTeal);
    drawPin(p, QPointF(12.5, 0.8), {.length = 6.7, .belly = 2.5, .pull = 3.7, .crown = 2.2, .eye = 2.2, .eyeRadius = 0.8});
}

// Three people at a long table: a meeting.
void drawConference(QPainter &p)
{
    p.setPen(pen(kNavy));
    drawPerson(p, QPointF(3.5, 4), kFigure, 0.8, kSand, kSky);
    drawPerson(p, QPointF(12.5, 4), kFigure, 0.8, kSand, kGold);
    drawPerson(p, QPointF(8, 3), kFigure, 0.9, kSand, kTeal);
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
    drawProjector(p, {.body = QRectF(0.8, 5, 9.5, 5.5), .corner = 1.2, .lens = QPointF(8, 7.75), .lensRadius = 1.8, .lamp = QPointF(3, 6.8), .lampRadius = 0.6, .lampColor = kRed});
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
