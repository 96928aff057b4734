#pragma once

#include <QString>

// One recipient of a mail message: the address and the name shown for it.
struct email
{
    QString Address;
    QString Name;
    int RecipType = 1; // To; kept for callers that set it, not read by the sender

    bool operator==(const email &other) const { return Address == other.Address && Name == other.Name; }
};
