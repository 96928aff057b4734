#pragma once

#include <QString>

// One text stored under a key in a keyed list (a translation, for instance).
class MiscString
{
public:
    QString Data;
};
