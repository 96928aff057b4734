#pragma once

#include <QImage>
#include <QList>
#include <QString>

// A plain floor plan drawn from the places of a level's rooms: outer walls, and each room
// as a labelled box centred on its point (thousandths of the picture's width and height, as
// the locator places its markers). Sites without drawings of their own, and the demo, use it.
class FloorPlanDrawing
{
public:
    struct Room
    {
        QString name;
        int x = 0;
        int y = 0;
    };

    static QImage draw(const QString &title, const QList<Room> &rooms, const QSize &size = QSize(1200, 900));
};
