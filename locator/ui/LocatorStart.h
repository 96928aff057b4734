#pragma once

#include <QStringList>

#include <functional>

namespace Locator {

class frmMain;

// wherabout's start once the program is named: the splash runs the shutdown check and loads
// the main window, which is shown maximised (in kiosk mode when `arguments` ask for it).
// `prepare` sees the window before its load. Returns the shown window, which deletes itself
// when closed, or nullptr when the program is ending.
frmMain *StartLocator(const QStringList &arguments, const std::function<void(frmMain &)> &prepare = {});

} // namespace Locator
