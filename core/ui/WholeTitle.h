#pragma once

#include <QString>

// A window's title as the window manager draws it in the frame: whole, never cut.

// The width a window needs for its frame to show `title` whole (an empty title is the
// program's name, as the frame shows it).
int WholeTitleWidth(const QString &title);

// From here on every window of the program that has a title bar is at least as wide as its
// title needs, up to the screen's width: one narrower is widened as it shows, and may not be
// made narrower. Maximised and full-screen windows and windows without a frame are left alone.
void InstallWholeTitles();
