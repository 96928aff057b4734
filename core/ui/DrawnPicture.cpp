#include "DrawnPicture.h"

#include <QPainter>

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
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return pixmap;
}

QIcon icon(const Drawing &draw)
{
    QIcon result;
    for (int size : {16, 24, 32, 48})
        result.addPixmap(square(size, draw));
    return result;
}

} // namespace DrawnPicture
