#include "DbMigrateStart.h"

#include "frmMain.h"

namespace DbMigrate {

int RunDbMigrate(const QStringList &arguments, const QString &programDir)
{
    // The whole command line is the data directory, blanks and all.
    const QString commandLine = arguments.mid(1).join(QLatin1Char(' '));
    frmMain window(commandLine, programDir);
    const DatabaseUpdate::UpdateReport result = window.load();
    switch (result.end) {
    case DatabaseUpdate::UpdateEnd::Stopped:
        return 1;
    case DatabaseUpdate::UpdateEnd::Recovered:
        return 2;
    case DatabaseUpdate::UpdateEnd::Complete:
    case DatabaseUpdate::UpdateEnd::Cancelled:
        break;
    }
    return 0;
}

} // namespace DbMigrate
