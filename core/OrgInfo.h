#pragma once

#include <QString>

// An organization of the organization list, known by its name.
class OrgInfo
{
public:
    static constexpr int NameLength = 20;
    QString Name;
    int ListImage() const { return 7; }
};
