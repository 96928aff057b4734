/*
 * Paints the program's pictures at run time from fractions of the requested size, so nothing is
 * scaled from a stored image. One shared routine draws the desk mark, both in front of the splash
 * scene's building and alone for the icon. Shapes are painted back to front, since later ones
 * cover earlier ones.
 */
#include "ProgramArt.h"

#include "DrawnPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

using namespace DrawnPicture;

// A plan of four desks seen from above, the third one taken: the mark of the suite.
void drawDeskMark(QPainter &p, const QRectF &r)
{
    // The mark fills the largest centred square: an area of 160 by 60 gives cells of 30.
    const qreal cell = qMin(r.width(), r.height()) / 2.0;
    const QPointF origin(r.center().x() - cell, r.center().y() - cell);
    for (int i = 0; i < 4; ++i) {
        const QRectF desk(origin.x() + (i % 2) * cell + cell * 0.1, origin.y() + (i / 2) * cell + cell * 0.1,
                          cell * 0.8, cell * 0.8);
        p.setPen(QPen(kNavy, qMax<qreal>(1.0, cell * 0.06)));
        // Index 2 is column 0, row 1, so the taken desk is the lower left one.
        p.setBrush(i == 2 ? kTeal : kSand);
        p.drawRoundedRect(desk, cell * 0.12, cell * 0.12);
        // The chair: a small half disc at the desk's lower edge.
        p.setBrush(kNavy);
        // Qt counts angles in sixteenths of a degree; this is the upper half, which lies inside
        // the desk.
        p.drawPie(QRectF(desk.center().x() - cell * 0.15, desk.bottom() - cell * 0.2, cell * 0.3, cell * 0.3),
                  0, 180 * 16);
    }
}

} // namespace

namespace ProgramArt {

QPixmap splashPicture(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, kGlass);
    sky.setColorAt(1, kDusk);
    p.fillRect(pixmap.rect(), sky);

    // An office building: rows of windows, some lit.
    const qreal w = size.width(), h = size.height();
    const QRectF building(w * 0.12, h * 0.14, w * 0.76, h * 0.62);
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawRect(building);
    const int cols = 5, rows = 6;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            // A fixed pattern, the same at each drawing: row 0 is dark at columns 0 and 4, row 1
            // only at column 3.
            const bool lit = (row * 7 + col * 3) % 4 != 0;
            p.setBrush(lit ? kLamp : kShade);
            p.drawRect(QRectF(building.left() + building.width() * (0.08 + col * 0.18),
                              building.top() + building.height() * (0.06 + row * 0.155),
                              building.width() * 0.12, building.height() * 0.09));
        }
    }
    // The ground and a desk plan in front.
    p.setBrush(kWood);
    p.drawRect(QRectF(0, h * 0.76, w, h * 0.24));
    drawDeskMark(p, QRectF(w * 0.3, h * 0.78, w * 0.4, h * 0.2));
    return pixmap;
}

QPixmap progressIcon(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's pixels are undefined and would otherwise show around the desks.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawDeskMark(p, QRectF(0, 0, size, size));
    return pixmap;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(progressIcon(size));
    return icon;
}

} // namespace ProgramArt
