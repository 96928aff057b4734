#pragma once

#include <QColor>
#include <QIcon>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

// The small pictures of the programs' image lists, drawn in code on a square of 16 units so
// that the programs carry no image files, in one palette and one outline. The larger
// pictures of the base windows (the splash) take their colours from the same palette.
namespace DrawnPicture {

inline const QColor kNavy(0x1f, 0x3b, 0x5c);
inline const QColor kTeal(0x2a, 0x8c, 0x8c);
inline const QColor kSand(0xe9, 0xd8, 0xb4);
inline const QColor kWood(0x9a, 0x6b, 0x3f);
inline const QColor kRed(0xc0, 0x39, 0x2b);
inline const QColor kGreen(0x2e, 0x8b, 0x57);
inline const QColor kGold(0xf0, 0xb4, 0x29);
inline const QColor kSky(0x5d, 0x9c, 0xd8);
inline const QColor kGrey(0x8a, 0x93, 0x9b);
// The lighter and darker neighbours: floors, glass, lit windows, a beam of light.
inline const QColor kPale(0xd5, 0xd9, 0xdc);
inline const QColor kFloor(0xcf, 0xe3, 0xd2);
inline const QColor kBeam(0xf7, 0xe3, 0x9a);
inline const QColor kGlass(0xd6, 0xe6, 0xf2);
inline const QColor kDusk(0x8f, 0xb3, 0xcf);
inline const QColor kSteel(0x46, 0x6d, 0x96);
inline const QColor kShade(0x34, 0x55, 0x78);
inline const QColor kLamp(0xf4, 0xd0, 0x6f);
inline const QColor kStraw(0xf7, 0xd3, 0x7a);

// The outline of the pictures: round joints and ends.
QPen pen(const QColor &color, qreal width = 1.0);

using Drawing = std::function<void(QPainter &)>;
// `draw` on a transparent square `size` pixels wide, 16 units filling it.
QPixmap square(int size, const Drawing &draw);
// The picture of `draw` at the sizes that lists, tabs and toolbars ask for.
QIcon icon(const Drawing &draw);

// The figures that more than one program's pictures show, each drawn in the painter's
// current outline. Their proportions are the callers': a list picture of one person fills
// its square, a room or a meeting holds smaller, broader ones.

// The head and shoulders of a person, measured from the middle of the head.
struct PersonShape
{
    qreal head;      // the head's radius
    qreal shoulders; // half the width of the body at its base
    qreal neck;      // how far below the head's middle the shoulders' curve is drawn up to
    qreal base;      // how far below the head's middle the body ends
};
// A person whose head's middle is at `head`, `scale` times the size of `shape`.
void drawPerson(QPainter &p, QPointF head, const PersonShape &shape, qreal scale, const QColor &skin,
                const QColor &clothes);

// A red map pin standing on its point, measured down from the top of its head.
struct PinShape
{
    qreal length; // down to the point
    qreal belly;  // half the width of the curve's lower pull
    qreal pull;   // how far down the lower pull lies
    qreal crown;  // half the width of the curve's pull at the top
    qreal eye;    // how far down the white eye's middle lies
    qreal eyeRadius;
};
void drawPin(QPainter &p, QPointF top, const PinShape &shape);

// A projector seen from the side: its grey case, its lens and its small lamp.
struct ProjectorShape
{
    QRectF body;
    qreal corner; // the radius of the case's rounded corners
    QPointF lens;
    qreal lensRadius;
    QPointF lamp;
    qreal lampRadius;
    QColor lampColor;
};
void drawProjector(QPainter &p, const ProjectorShape &shape);

} // namespace DrawnPicture
