#pragma once

// The lists the locator's tabs show, by the number each tab carries. The numbering is the
// locator's own: 27 is the conferences here, while the desk's list kinds give 27 to the
// locations.
namespace LocatorList {
enum : int {
    FirstLetter = 1, // persons whose last name starts with A
    LastLetter = 26, // ... with Z
    Conferences = 27,
    Locations = 28, // the locations, then the equipment
    Equipment = 29,
    PersonsIn = 30,
    PersonsOut = 31,
};
// The persons of one letter.
inline bool isLetter(int list) { return list >= FirstLetter && list <= LastLetter; }
// Every list whose entries are persons: a letter, those in and those out.
inline bool isPersons(int list) { return isLetter(list) || list == PersonsIn || list == PersonsOut; }
} // namespace LocatorList
