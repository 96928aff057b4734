#pragma once

#include <QStringList>

namespace DbMigrate {

// dbmigrate's run once the program is named and its questions go to the prompt: the window
// runs the whole update of the data directory that the command line names (the words after
// the program, blanks and all; none: `programDir`). Returns the program's exit code: 0 done
// or cancelled, 1 stopped, 2 an interrupted update was undone and the update is still to run.
int RunDbMigrate(const QStringList &arguments, const QString &programDir);

} // namespace DbMigrate
