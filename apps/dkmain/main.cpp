// dkmain: the desk program. The splash runs the start-up and hands over to the main window.

#include "AppControl.h"
#include "DeskStart.h"
#include "ProgramProcess.h"
#include "ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const ProgramProcess process(argc, argv);
    StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
    if (!Desk::StartDesk())
        return AppControl::exitCode();
    return QApplication::exec();
}
