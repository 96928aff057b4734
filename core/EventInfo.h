#pragma once

#include <QString>

// A space (event) type of the event-type list, known by its name.
class EventInfo
{
public:
    static constexpr int NameLength = 20;
    QString Name;
    int ListImage() const { return 8; }
};
