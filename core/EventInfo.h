#pragma once

#include "FieldText.h"

#include <QString>

// A space (event) type of the event-type list, known by its name.
class EventInfo
{
public:
    static constexpr int NameLength = FieldWidth::ListName;
    QString Name;
};
