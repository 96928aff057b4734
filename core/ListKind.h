#pragma once

// What a list view shows: the index of the main window's tab. The detail window and the
// list commands name the kind of one record with the same numbers (a person by any letter).
namespace ListKind {
enum : int {
    AllPersons = 0,
    FirstLetter = 1, // persons whose last name starts with A
    LastLetter = 26, // ... with Z, and those whose last name has no base letter A to Z
    Locations = 27,
    Areas = 28,
    Organizations = 29,
    SpaceTypes = 30,
    SearchProfiles = 31,
    StorageLocations = 32,
};
// True for the lists of persons: all of them, or those of one letter tab.
inline bool isPersons(int kind) { return kind >= AllPersons && kind <= LastLetter; }
} // namespace ListKind

// Which list a pick list (combo or list box) is filled from; its own numbering.
namespace PickListType {
enum : int {
    Persons = 0,
    Organizations = 1,
    EventTypes = 2,
    Areas = 3,
    Assets = 4,
    Storage = 5,
    SearchProfiles = 6
};
}

// Small-icon numbers of the main list's image list.
namespace ListIcon {
enum : int {
    Location = 1,
    SharedRoom = 2,
    OtherAsset = 3,
    GuestExtension = 4,
    Area = 5,
    Organization = 6,
    SpaceType = 7,
    SearchProfile = 8,
    StorageNone = 9,
    StorageOne = 10,
    StorageMany = 11,
    Person = 12
};
}
