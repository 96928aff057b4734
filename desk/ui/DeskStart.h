#pragma once

#include <functional>

namespace Desk {

class frmMain;

// dkmain's start once the program is named: the report windows and the service reports are
// installed, and the splash loads the main window, which the splash shows. `prepare` sees
// the window before its load. Returns the shown window, which deletes itself when closed, or
// nullptr when the program is ending (AppControl's exit code says how).
frmMain *StartDesk(const std::function<void(frmMain &)> &prepare = {});

} // namespace Desk
