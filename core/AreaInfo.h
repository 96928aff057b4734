#pragma once

#include <QString>

// An area of the area list: a group of locations and persons, known by its name.
class AreaInfo
{
public:
    static constexpr int NameLength = 20;
    QString Name;
    int ListImage() const { return 6; }
};
