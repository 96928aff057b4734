// dbmigrate: moves the data of the database in the data directory (the command line, or
// the program's own folder) into a new empty database of the current design.

#include "DbMigrateStart.h"
#include "OutsideEnds.h"
#include "ProgramProcess.h"
#include "ProgramStart.h"
#include "QtPrompt.h"
#include "Shutdown.h"

int main(int argc, char *argv[])
{
    const ProgramProcess process(argc, argv);
    NameProgram(QStringLiteral("dbmigrate"), QStringLiteral("dbmigrate"));
    QtPrompt::install();
    InstallProgramEnd();
    // The update runs without the event loop: a signal ends it at once from a thread of its
    // own, leaving what a kill leaves (the next run puts the old database back).
    InstallOutsideEnds(SignalEnd::AtOnce);
    return DbMigrate::RunDbMigrate(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
}
