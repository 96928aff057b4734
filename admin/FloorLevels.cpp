/*
 * Lists and changes the floor levels held in `LocatorSettings` and turns a stored level into a
 * list position.
 */
#include "FloorLevels.h"

#include "Formats.h"
#include "LocatorSettings.h"

QStringList FloorLevels::entries()
{
    // The bounds keep the list between 1 and 32768 entries; a setting of 3 gives four, levels 0 to
    // 3.
    const int highest = qBound(0, LocatorSettings::number(LocatorKeys::NumLevels), 32767);
    QStringList list;
    list.reserve(highest + 1);
    for (int n = 0; n <= highest; ++n)
        list.append(LocatorSettings::levelEntry(n));
    return list;
}

Outcome FloorLevels::add(int count, const QString &picture)
{
    // The new level's picture and the count that takes it in, as one write.
    return LocatorSettings::Writes().setLevelPicture(count, picture).set(LocatorKeys::NumLevels, count).write();
}

Outcome FloorLevels::change(int level, const QString &picture)
{
    return LocatorSettings::setLevelPicture(level, picture);
}

int FloorLevels::selection(const QString &stored, int count, int current)
{
    double value = 0;
    if (!ReadsAsNumber(stored, &value))
        return -1;
    // Rounded before the range test: with a `count` of 4, a stored 3.6 becomes 4 and gives
    // `current`.
    const qint64 level = RoundHalfEven(value);
    if (level >= count)
        return current;
    return level < 0 ? -1 : int(level);
}
