// wherabout: the floor-plan locator of a desk or, with K on its command line, a kiosk.

#include "AppControl.h"
#include "HeapKept.h"
#include "LocatorStart.h"
#include "ProgramProcess.h"
#include "ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The lists are read anew at every refresh, all day long: their blocks of megabytes are
    // served again from the heap instead of as fresh pages.
    HeapKept::forProcess();
    ProgramProcess process(argc, argv);
    StartSplashProgram(QStringLiteral("wherabout"), QStringLiteral("DKR Locator"));
    if (!Locator::StartLocator(QCoreApplication::arguments()))
        return AppControl::exitCode();
    // The window closing is the end of the program.
    QObject::connect(&process.application(), &QApplication::lastWindowClosed, &process.application(), &QApplication::quit);
    return QApplication::exec();
}
