#pragma once

#include "FieldText.h"

#include <QString>

// An area of the area list: a group of locations and persons, known by its name.
class AreaInfo
{
public:
    static constexpr int NameLength = FieldWidth::ListName;
    QString Name;
};
