// dkmain: the desk program. The splash runs the start-up and hands over to the main window.

#include "AppControl.h"
#include "DeskStart.h"
#include "ProgramStart.h"
#include "RuntimeFolder.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const RuntimeFolder runtime;
    QApplication app(argc, argv);
    StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
    if (!Desk::StartDesk())
        return AppControl::exitCode();
    return app.exec();
}
