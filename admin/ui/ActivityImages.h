#pragma once

#include <QIcon>
#include <QPixmap>

// The activity list's small icons 1 to 31, drawn in code (DrawnPicture's palette and
// outline) so the program carries no image files. The shape tells the kind of row (office, room, guest line, attendee, equipment,
// wait list, work request, cancellation); a row already started is drawn in muted colours.
// The toolbar's pictures are drawn here too, by command number.
namespace ActivityImages {
// The picture of row icon `icon` at `size` pixels; an unknown number gives an empty picture.
QPixmap picture(int icon, int size = 16);
QIcon icon(int icon);
// The picture of toolbar command `command` (1 to 16).
QIcon commandIcon(int command);
} // namespace ActivityImages
