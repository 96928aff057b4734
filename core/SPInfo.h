#pragma once

#include "FieldText.h"

#include <QString>

// A search-profile name of the search-profile list: one element however many steps
// (rows of table SearchProfile) the profile has.
class SPInfo
{
public:
    static constexpr int NameLength = FieldWidth::ListName;
    QString Name;
};
