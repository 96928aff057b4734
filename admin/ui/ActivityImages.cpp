#include "ActivityImages.h"

#include "DrawnPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace ActivityImages {

namespace {

using namespace DrawnPicture;

enum class Shape {
    None,
    PermanentOffice,
    Office,
    Room,
    Phone,
    Attendee,
    Equipment,
    WaitList,
    WorkOrder,
    Cancelled
};

// The attendees' figure: two of them share the square, so each is narrower than the one
// person of a list picture.
const PersonShape kAttendee{.head = 2.5, .shoulders = 3.8, .neck = 3.5, .base = 9.5};

struct Look
{
    Shape shape = Shape::None;
    QColor fill;
    bool started = false;
};

Look lookOf(int icon)
{
    switch (icon) {
    case 1: return {Shape::PermanentOffice, kGold, false};
    case 2: return {Shape::Office, kWood, false};
    case 3: return {Shape::Room, kTeal, false};
    case 4: return {Shape::Phone, kSky, false};
    case 5: return {Shape::Attendee, kGreen, false};
    case 6: return {Shape::PermanentOffice, kGold, true};
    case 7: return {Shape::Office, kWood, true};
    case 8: return {Shape::Room, kTeal, true};
    case 9: return {Shape::Phone, kSky, true};
    case 10: return {Shape::Attendee, kGreen, true};
    case 21: return {Shape::WorkOrder, kGreen, false};
    case 25: return {Shape::WorkOrder, kRed, false};
    case 26: return {Shape::WaitList, kGold, false};
    case 27: return {Shape::WaitList, kGold, true};
    case 28: return {Shape::Equipment, kSky, true};
    case 29: return {Shape::Equipment, kSky, false};
    case 30: return {Shape::WorkOrder, kGrey, true};
    case 31: return {Shape::Cancelled, kRed, false};
    default: return {};
    }
}

void draw(QPainter &p, const Look &look)
{
    const QColor line = look.started ? kGrey.darker(140) : kNavy;
    const QColor fill = look.started ? look.fill.lighter(150) : look.fill;
    const QColor skin = look.started ? kSand.lighter(110) : kSand;
    p.setPen(pen(line));
    p.setBrush(fill);
    switch (look.shape) {
    case Shape::None:
        break;
    case Shape::PermanentOffice: // a door with a key plate: an office of one's own
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        p.setBrush(line);
        p.drawEllipse(QPointF(10, 8.5), 1, 1);
        break;
    case Shape::Office: // a desk with a screen
        p.drawRect(QRectF(1.5, 9, 13, 2));
        p.drawLine(QPointF(2.5, 11), QPointF(2.5, 15));
        p.drawLine(QPointF(13.5, 11), QPointF(13.5, 15));
        p.drawRect(QRectF(5, 3, 6, 4.5));
        break;
    case Shape::Room: // a round table with four chairs
        for (const QPointF &c : {QPointF(8, 2.2), QPointF(8, 13.8), QPointF(2.2, 8), QPointF(13.8, 8)})
            p.drawEllipse(c, 1.6, 1.6);
        p.drawEllipse(QPointF(8, 8), 4.2, 4.2);
        break;
    case Shape::Phone: { // a handset
        QPainterPath path;
        path.moveTo(2, 5);
        path.cubicTo(2, 12, 6, 14, 11, 14);
        path.lineTo(14, 11);
        path.lineTo(11, 9);
        path.lineTo(9, 11);
        path.cubicTo(7, 10, 6, 9, 5, 7);
        path.lineTo(7, 5);
        path.lineTo(5, 2);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Shape::Attendee: // two people, one behind the other, as the other programs draw a person
        drawPerson(p, QPointF(10.5, 4.5), kAttendee, 1, skin, fill);
        drawPerson(p, QPointF(5.5, 6), kAttendee, 1, skin, fill);
        break;
    case Shape::Equipment: // a projector on its stand, as the main list draws equipment
        drawProjector(p, {.body = QRectF(1.5, 5, 13, 6), .corner = 1.5, .lens = QPointF(11, 8), .lensRadius = 2, .lamp = QPointF(4.5, 7), .lampRadius = 0.9, .lampColor = fill});
        p.drawLine(QPointF(4, 11), QPointF(3, 14.5));
        p.drawLine(QPointF(8, 11), QPointF(9, 14.5));
        break;
    case Shape::WaitList: { // an hourglass
        QPainterPath path;
        path.moveTo(3, 1.5);
        path.lineTo(13, 1.5);
        path.lineTo(8, 8);
        path.lineTo(13, 14.5);
        path.lineTo(3, 14.5);
        path.lineTo(8, 8);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Shape::WorkOrder: // a sheet with lines, and a tick when done
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, 10, 13));
        p.setPen(QPen(fill.darker(120), 1.6));
        for (qreal y : {4.5, 7.5, 10.5})
            p.drawLine(QPointF(4.5, y), QPointF(10.5, y));
        if (look.started) {
            p.setPen(pen(kGreen, 2.0));
            p.drawLine(QPointF(6, 11), QPointF(8.5, 13.5));
            p.drawLine(QPointF(8.5, 13.5), QPointF(14.5, 6));
        }
        break;
    case Shape::Cancelled: // a crossed-out box
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setPen(pen(kRed, 2.2));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    }
}

} // namespace

QPixmap picture(int icon, int size)
{
    const Look look = lookOf(icon);
    return DrawnPicture::square(size, [look](QPainter &p) { draw(p, look); });
}

QIcon icon(int number)
{
    const Look look = lookOf(number);
    return DrawnPicture::icon([look](QPainter &p) { draw(p, look); });
}

QIcon commandIcon(int command)
{
    // The commands borrow the picture of the row they make or act on.
    static const int rowPicture[17] = {0, 31, 0, 2, 26, 21, 0, 31, 7, 3, 7, 27, 1, 30, 4, 5, 31};
    if (command < 1 || command > 16 || rowPicture[command] == 0)
        return QIcon();
    return icon(rowPicture[command]);
}

} // namespace ActivityImages
