// dbmigrate: moves the data of the database in the data directory (the command line, or
// the program's own folder) into a new empty database of the current design.

#include "ProgramStart.h"
#include "QtPrompt.h"
#include "frmMain.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    NameProgram(QStringLiteral("dbmigrate"), QStringLiteral("dbmigrate"));
    QtPrompt::install();

    // The whole command line is the data directory, blanks and all.
    const QString commandLine = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    DbMigrate::frmMain window(commandLine, QCoreApplication::applicationDirPath());
    const DatabaseUpdate::Result result = window.load();
    // 1: stopped; 2: an interrupted update was undone, and the update is still to be run.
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
