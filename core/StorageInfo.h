#pragma once

#include <QString>

// A storage location (where a person's files are kept) and the number of persons that
// name it, which sets its list icon.
class StorageInfo
{
public:
    static constexpr int NameLength = 15;   // of a new name typed in the Add command
    static constexpr int RenameLength = 20; // of a new name typed in a rename
    static constexpr int MaxCount = 32767;

    QString Name;
    int Count = 0;
    // 9 for no person, 10 for one, 11 for two or more.
    int ListImage() const { return Count <= 2 ? 9 + qMax(Count, 0) : 11; }
};
