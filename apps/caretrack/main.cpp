// caretrack: the service center. The splash runs the start-up and hands over to the one
// window; the command line, when given, is a location-name prefix for the task board.

#include "AppControl.h"
#include "CaretrackStart.h"
#include "ProgramProcess.h"
#include "ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const ProgramProcess process(argc, argv);
    StartSplashProgram(QStringLiteral("caretrack"), QStringLiteral("Service Administration"));
    // A quit asked for before the event loop runs (a hold, a refused repair) ends here.
    if (!ServiceCenter::StartCaretrack(QCoreApplication::arguments()))
        return AppControl::exitCode();
    return QApplication::exec();
}
