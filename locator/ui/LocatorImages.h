#pragma once

#include <QIcon>
#include <QPixmap>

namespace Locator {

// The pictures of the locator's entries and of its three icon tabs, drawn in code in the
// manner of the desk program's image list. The numbers are the entries' list images:
//   1 a person who is out, 2 a location (also a person who is in: the figure in the room),
//   3 a conference, 4 a piece of equipment.
namespace LocatorImages {
constexpr int PersonOut = 1;
constexpr int Location = 2;
constexpr int Conference = 3;
constexpr int Equipment = 4;

// The picture of `image` at `size` pixels square; an unknown number gives an empty,
// transparent picture.
QPixmap picture(int image, int size = 16);
QIcon icon(int image);
} // namespace LocatorImages

} // namespace Locator
