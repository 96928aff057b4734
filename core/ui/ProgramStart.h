#pragma once

#include <QString>

// The start the programs share, called once the QApplication is made.

// Names the program for its settings (organization Deskora) and its windows, gives it the
// program's icon and keeps every window's title whole in its frame (WholeTitle.h).
void NameProgram(const QString &name, const QString &displayName);

// NameProgram(), then what the programs that open through the splash share: the last window
// closing is not the end (the program ends through AppControl's quit, which ends the event
// loop), questions are asked in Qt's boxes, long steps show the progress window and windows
// unload through the window unloader; the program ends through InstallProgramEnd's ways, and a
// signal or the display's loss ends it as InstallOutsideEnds says (the hold's end).
void StartSplashProgram(const QString &name, const QString &displayName);
