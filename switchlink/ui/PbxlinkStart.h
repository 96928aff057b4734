#pragma once

namespace Pbxlink {

class frmMain;

// pbxlink's start once the QApplication is made: names the program, asks its questions in
// Qt's boxes, loads the main window (settings, shutdown check, the timer) and shows it.
// Returns the shown window, which deletes itself when closed, or nullptr when the program
// must end (AppControl holds the exit code).
frmMain *StartPbxlink();

} // namespace Pbxlink
