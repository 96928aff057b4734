#include "FloorPlanDrawing.h"

#include <QPainter>

QImage FloorPlanDrawing::draw(const QString &title, const QList<Room> &rooms, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xfa, 0xf8, 0xf0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int margin = size.width() / 40;
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 6));
    p.drawRect(QRect(QPoint(margin, margin), size - QSize(2 * margin, 2 * margin)));
    QFont font = p.font();
    font.setPixelSize(size.height() / 30);
    font.setBold(true);
    p.setFont(font);
    // In the lower right corner, where the title stays clear of rooms placed near the top.
    p.drawText(QRect(size.width() / 2, size.height() - margin * 2 - size.height() / 20, size.width() / 2 - margin * 2,
                     size.height() / 20),
               Qt::AlignRight | Qt::AlignVCenter, title);

    // A room is a box of a twentieth of the width, enough for the demo's spacing.
    const QSize box(size.width() / 20, size.height() / 18);
    font.setBold(false);
    font.setPixelSize(qMax(8, box.height() / 4));
    p.setFont(font);
    for (const Room &room : rooms) {
        const QPoint centre(int(qint64(room.x) * size.width() / 1000), int(qint64(room.y) * size.height() / 1000));
        const QRect rect(centre - QPoint(box.width() / 2, box.height() / 2), box);
        p.setPen(QPen(QColor(0x30, 0x50, 0x80), 2));
        p.setBrush(QColor(0xdd, 0xe8, 0xf4));
        p.drawRect(rect);
        p.setPen(Qt::black);
        p.drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, room.name);
    }
    return image;
}
