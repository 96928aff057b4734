#pragma once

#include <QColor>
#include <QIcon>
#include <QPen>
#include <QPixmap>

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

} // namespace DrawnPicture
