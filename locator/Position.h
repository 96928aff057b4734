#pragma once

#include <QString>

// One point of the floor plan: a level (the index of a floor picture) and a place on that
// picture in thousandths of its width and height from the top-left corner. Any 0 means the
// position has no place: 0 is never a valid coordinate.
class Position
{
public:
    qint16 X = 0;
    qint16 Y = 0;
    qint16 Level = 0;
    QString Name; // a storage name for a storage position

    bool isPlaced() const { return X != 0 && Y != 0 && Level != 0; }
};
