#pragma once

#include "Outcome.h"

#include <QString>
#include <QStringList>

// The site's floor levels as the locator keeps them in its per-user settings (section
// Levels): NumLevels, the highest level number, and Level<n>, the picture file of level n.
// Position n of the level list is level n; a level without a picture shows a placeholder.
class FloorLevels
{
public:
    // The list entries: for n = 0 to NumLevels the picture of level n, or "Level <n> Not
    // Defined". A NumLevels that is not a number counts as 0, a negative one as 0.
    static QStringList entries();
    // Adds level `count` (after the `count` levels listed) with `picture`: its picture and
    // NumLevels in one write, both or neither.
    static Outcome add(int count, const QString &picture);
    // Replaces the picture of `level`; NumLevels stays.
    static Outcome change(int level, const QString &picture);
    // Where a stored level puts the list's selection: that position for a whole number below
    // `count` (-1 and below: none), none (-1) for a text that is not a number (Null
    // included), and `current` for a number at or past the end of the list.
    static int selection(const QString &stored, int count, int current);
};
