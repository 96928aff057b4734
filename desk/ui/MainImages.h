#pragma once

#include <QIcon>
#include <QPixmap>

namespace Desk {

// The main window's image list, drawn in code so the program carries no image files.
// The numbers are the ones the reference lists hand out for their items:
//   1 desk or office (location numbered 256 and up), 2 shared or conference room (below 256),
//   3 equipment, 4 guest extension, 5 area, 6 organization, 7 space type, 8 search profile,
//   9 to 11 storage location with no, one, or two and more persons, 12 person;
//   13 to 16 the toolbar's Add, Delete, Rename and Open;
//   22 to 28 the wait-list in-tray holding 0, 1, 2, 3, 4, 5, and 6 or more entries.
namespace MainImages {
constexpr int FirstInTray = 22;
constexpr int LastInTray = 28;
constexpr int Add = 13;
constexpr int Delete = 14;
constexpr int Rename = 15;
constexpr int Open = 16;

// The picture of image `index` at `size` pixels square; an unknown index gives an empty,
// transparent picture.
QPixmap picture(int index, int size = 16);
QIcon icon(int index);
} // namespace MainImages

} // namespace Desk
