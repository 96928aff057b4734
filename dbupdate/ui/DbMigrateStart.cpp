#include "DbMigrateStart.h"

#include "frmMain.h"

namespace DbMigrate {

int RunDbMigrate(const QStringList &arguments, const QString &programDir)
{
    // The whole command line is the data directory, blanks and all.
    const QString commandLine = arguments.mid(1).join(QLatin1Char(' '));
    frmMain window(commandLine, programDir);
    const DatabaseUpdate::Result result = window.load();
    switch (result.outcome) {
    case DatabaseUpdate::Outcome::Stopped:
        return 1;
    case DatabaseUpdate::Outcome::Recovered:
        return 2;
    case DatabaseUpdate::Outcome::Complete:
    case DatabaseUpdate::Outcome::Cancelled:
        break;
    }
    return 0;
}

} // namespace DbMigrate
