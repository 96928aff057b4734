#pragma once

#include <QVariant>

// A value stored under a key in a keyed list.
class MiscData
{
public:
    QVariant Data;
};
