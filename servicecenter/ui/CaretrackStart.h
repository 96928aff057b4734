#pragma once

#include <QStringList>

namespace ServiceCenter {

class frmScmain;

// caretrack's start once the program is named: the report windows and the service reports
// put in place, the splash running the shutdown check and loading the one window, shown.
// `arguments`: the whole command line, whose words after the program are the location-name
// prefix. Returns the shown window, which deletes itself when closed, or nullptr when the
// program is ending.
frmScmain *StartCaretrack(const QStringList &arguments);

} // namespace ServiceCenter
