#include "MainImages.h"

#include "DrawnPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace Desk::MainImages {

namespace {

using namespace DrawnPicture;

// A desk seen from the front with a screen on it.
void drawDesk(QPainter &p)
{
    p.setPen(pen(kNavy));
    p.setBrush(kWood);
    p.drawRect(QRectF(1.5, 9, 13, 2));
    p.drawLine(QPointF(2.5, 11), QPointF(2.5, 15));
    p.drawLine(QPointF(13.5, 11), QPointF(13.5, 15));
    p.setBrush(kSky);
    p.drawRect(QRectF(5, 3, 6, 4.5));
    p.drawLine(QPointF(8, 7.5), QPointF(8, 9));
}

// A round table with chairs: a room for several people.
void drawRoom(QPainter &p)
{
    p.setPen(pen(kNavy));
    p.setBrush(kTeal);
    for (const QPointF &c : {QPointF(8, 2.2), QPointF(8, 13.8), QPointF(2.2, 8), QPointF(13.8, 8)})
        p.drawEllipse(c, 1.7, 1.7);
    p.setBrush(kWood);
    p.drawEllipse(QPointF(8, 8), 4.3, 4.3);
}

// A projector on its stand: equipment that is booked but is no place.
void drawEquipment(QPainter &p)
{
    p.setPen(pen(kNavy));
    drawProjector(p, {.body = QRectF(2, 4, 12, 6), .corner = 1.5, .lens = QPointF(11, 7), .lensRadius = 2, .lamp = QPointF(4.5, 6), .lampRadius = 0.8, .lampColor = kGold});
    p.drawLine(QPointF(5, 10), QPointF(3.5, 15));
    p.drawLine(QPointF(11, 10), QPointF(12.5, 15));
}

// A door with an arrow: a guest extension of a booking.
void drawGuestExtension(QPainter &p)
{
    p.setPen(pen(kNavy));
    p.setBrush(kSand);
    p.drawRect(QRectF(2, 1.5, 7, 13));
    p.setBrush(kNavy);
    p.drawEllipse(QPointF(7.5, 8), 0.7, 0.7);
    p.setPen(pen(kGreen, 1.6));
    p.drawLine(QPointF(9.5, 8), QPointF(15, 8));
    p.drawLine(QPointF(12.5, 5.5), QPointF(15, 8));
    p.drawLine(QPointF(12.5, 10.5), QPointF(15, 8));
}

// A floor outline with a marker: an area of the building.
void drawArea(QPainter &p)
{
    p.setPen(pen(kNavy));
    p.setBrush(kFloor);
    QPainterPath floor;
    floor.moveTo(1.5, 4);
    floor.lineTo(10, 2);
    floor.lineTo(14.5, 6);
    floor.lineTo(13, 14);
    floor.lineTo(3, 14.5);
    floor.closeSubpath();
    p.drawPath(floor);
    drawPin(p, QPointF(8, 4), {.length = 8, .belly = 3.5, .pull = 4, .crown = 3, .eye = 2.6, .eyeRadius = 1.1});
}

// An office building: an organization.
void drawOrganization(QPainter &p)
{
    p.setPen(pen(kNavy));
    p.setBrush(kSteel);
    p.drawRect(QRectF(3, 1.5, 10, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(4.5 + col * 2.8, 3 + row * 2.6, 1.6, 1.4));
    p.setBrush(kSand);
    p.drawRect(QRectF(7, 12, 2, 2.5));
}

// Tiles of different shapes: a kind of space.
void drawSpaceType(QPainter &p)
{
    p.setPen(pen(kNavy));
    p.setBrush(kTeal);
    p.drawRect(QRectF(1.5, 1.5, 6, 6));
    p.setBrush(kGold);
    p.drawEllipse(QRectF(8.5, 1.5, 6, 6));
    p.setBrush(kSky);
    QPainterPath tri;
    tri.moveTo(4.5, 8.5);
    tri.lineTo(7.5, 14.5);
    tri.lineTo(1.5, 14.5);
    tri.closeSubpath();
    p.drawPath(tri);
    p.setBrush(kRed);
    p.drawRoundedRect(QRectF(8.5, 8.5, 6, 6), 1.5, 1.5);
}

// A magnifying glass over a list: a search profile.
void drawSearchProfile(QPainter &p)
{
    p.setPen(pen(kGrey));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(1.5, 2.5 + i * 3), QPointF(9, 2.5 + i * 3));
    p.setPen(pen(kNavy, 1.4));
    QColor glass = kGlass;
    glass.setAlpha(200);
    p.setBrush(glass);
    p.drawEllipse(QPointF(9.5, 7.5), 3.6, 3.6);
    p.setPen(pen(kWood, 2.2));
    p.drawLine(QPointF(12.2, 10.2), QPointF(15, 14.5));
}

// A filing cabinet with `people` heads on top (0, 1 or 2).
void drawStorage(QPainter &p, int people)
{
    p.setPen(pen(kNavy));
    p.setBrush(kGrey);
    p.drawRect(QRectF(3, 5.5, 10, 9.5));
    p.drawLine(QPointF(3, 10.25), QPointF(13, 10.25));
    p.setBrush(kSand);
    p.drawRect(QRectF(6.5, 7.3, 3, 1));
    p.drawRect(QRectF(6.5, 12, 3, 1));
    p.setBrush(kTeal);
    if (people >= 1)
        p.drawEllipse(QPointF(people == 1 ? 8 : 6, 3), 2, 2);
    if (people >= 2)
        p.drawEllipse(QPointF(10.5, 3), 2, 2);
}

// One person filling the picture: a large head on narrow shoulders.
void drawOnePerson(QPainter &p)
{
    p.setPen(pen(kNavy));
    drawPerson(p, QPointF(8, 4.5), {.head = 3, .shoulders = 6, .neck = 4.5, .base = 10.5}, 1, kSand, kTeal);
}

// A sheet of paper with a mark in its corner: the record commands.
void drawSheet(QPainter &p)
{
    p.setPen(pen(kNavy));
    p.setBrush(Qt::white);
    QPainterPath sheet;
    sheet.moveTo(2, 1);
    sheet.lineTo(9, 1);
    sheet.lineTo(12, 4);
    sheet.lineTo(12, 15);
    sheet.lineTo(2, 15);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.setPen(pen(kGrey));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(4, 6 + i * 2.5), QPointF(10, 6 + i * 2.5));
}

// A sheet with a round badge in its corner holding a white mark from `a` to `b` and from
// `c` to `d`: a plus for Add, a cross for Delete.
void drawBadgedSheet(QPainter &p, const QColor &badge, QPointF a, QPointF b, QPointF c, QPointF d)
{
    drawSheet(p);
    p.setPen(Qt::NoPen);
    p.setBrush(badge);
    p.drawEllipse(QPointF(11.5, 11.5), 4, 4);
    p.setPen(pen(Qt::white, 1.6));
    p.drawLine(a, b);
    p.drawLine(c, d);
}

void drawAdd(QPainter &p)
{
    drawBadgedSheet(p, kGreen, {11.5, 9.3}, {11.5, 13.7}, {9.3, 11.5}, {13.7, 11.5});
}

void drawDelete(QPainter &p)
{
    drawBadgedSheet(p, kRed, {9.9, 9.9}, {13.1, 13.1}, {13.1, 9.9}, {9.9, 13.1});
}

void drawRename(QPainter &p)
{
    drawSheet(p);
    // A pencil across the corner.
    p.setPen(pen(kNavy));
    p.setBrush(kGold);
    QPainterPath pencil;
    pencil.moveTo(7, 14.5);
    pencil.lineTo(7.6, 12);
    pencil.lineTo(14, 5.6);
    pencil.lineTo(15.4, 7);
    pencil.lineTo(9, 13.4);
    pencil.closeSubpath();
    p.drawPath(pencil);
}

void drawOpen(QPainter &p)
{
    p.setPen(pen(kNavy));
    p.setBrush(kGold);
    QPainterPath back;
    back.moveTo(1, 3);
    back.lineTo(6, 3);
    back.lineTo(7.5, 4.5);
    back.lineTo(14, 4.5);
    back.lineTo(14, 14);
    back.lineTo(1, 14);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(kStraw);
    QPainterPath front;
    front.moveTo(1, 14);
    front.lineTo(3.5, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(14, 14);
    front.closeSubpath();
    p.drawPath(front);
}

// An in-tray holding `sheets` papers (0 to 6; 6 means "six or more").
void drawInTray(QPainter &p, int sheets)
{
    const int shown = qMin(sheets, 5);
    for (int i = 0; i < shown; ++i) {
        p.setPen(pen(kGrey, 0.8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4 - i * 0.3, 9.5 - i * 1.5, 8, 3));
    }
    p.setPen(pen(kNavy));
    p.setBrush(shown == 0 ? kGrey : kTeal);
    QPainterPath tray;
    tray.moveTo(1, 9.5);
    tray.lineTo(4.5, 9.5);
    tray.lineTo(5.5, 11);
    tray.lineTo(10.5, 11);
    tray.lineTo(11.5, 9.5);
    tray.lineTo(15, 9.5);
    tray.lineTo(15, 14.5);
    tray.lineTo(1, 14.5);
    tray.closeSubpath();
    p.drawPath(tray);
    if (sheets >= 6) {
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(12.5, 3.5), 3.2, 3.2);
        p.setPen(pen(Qt::white, 1.4));
        p.drawLine(QPointF(12.5, 1.6), QPointF(12.5, 5.4));
        p.drawLine(QPointF(10.6, 3.5), QPointF(14.4, 3.5));
    }
}

bool draw(QPainter &p, int index)
{
    switch (index) {
    case 1: drawDesk(p); return true;
    case 2: drawRoom(p); return true;
    case 3: drawEquipment(p); return true;
    case 4: drawGuestExtension(p); return true;
    case 5: drawArea(p); return true;
    case 6: drawOrganization(p); return true;
    case 7: drawSpaceType(p); return true;
    case 8: drawSearchProfile(p); return true;
    case 9:
    case 10:
    case 11: drawStorage(p, index - 9); return true;
    case 12: drawOnePerson(p); return true;
    case Add: drawAdd(p); return true;
    case Delete: drawDelete(p); return true;
    case Rename: drawRename(p); return true;
    case Open: drawOpen(p); return true;
    default:
        if (index >= FirstInTray && index <= LastInTray) {
            drawInTray(p, index - FirstInTray);
            return true;
        }
        return false;
    }
}

} // namespace

QPixmap picture(int index, int size)
{
    return DrawnPicture::square(size, [index](QPainter &p) { draw(p, index); });
}

QIcon icon(int index)
{
    return DrawnPicture::icon([index](QPainter &p) { draw(p, index); });
}

} // namespace Desk::MainImages
