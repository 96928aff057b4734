#pragma once

#include "FieldText.h"
#include "ListKind.h"

#include <QString>

// A storage location (where a person's files are kept) and the number of persons that
// name it, which sets its list icon.
class StorageInfo
{
public:
    static constexpr int NameLength = FieldWidth::StorageName; // of a new name typed in the Add command
    static constexpr int RenameLength = FieldWidth::ListName;  // of a new name typed in a rename
    static constexpr int MaxCount = 32767;

    QString Name;
    int Count = 0;
    // StorageNone for no person, StorageOne for one, StorageMany for two or more.
    int ListImage() const
    {
        return Count <= 0 ? ListIcon::StorageNone : Count == 1 ? ListIcon::StorageOne
                                                               : ListIcon::StorageMany;
    }
};
