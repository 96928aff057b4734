#pragma once

#include "FieldText.h"

#include <QString>

// An organization of the organization list, known by its name.
class OrgInfo
{
public:
    static constexpr int NameLength = FieldWidth::ListName;
    QString Name;
};
