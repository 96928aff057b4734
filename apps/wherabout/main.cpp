// wherabout: the floor-plan locator of a desk or, with K on its command line, a kiosk.

#include "AppControl.h"
#include "HeapKept.h"
#include "LocatorStart.h"
#include "ProgramStart.h"
#include "RuntimeFolder.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The lists are read anew at every refresh, all day long: their blocks of megabytes are
    // served again from the heap instead of as fresh pages.
    HeapKept::forProcess();
    const RuntimeFolder runtime;
    QApplication app(argc, argv);
    StartSplashProgram(QStringLiteral("wherabout"), QStringLiteral("DKR Locator"));
    if (!Locator::StartLocator(QCoreApplication::arguments()))
        return AppControl::exitCode();
    // The window closing is the end of the program.
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    return app.exec();
}
