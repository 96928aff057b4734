// pbxlink: the unattended switch interface. Its one window runs the timed passes.

#include "AppControl.h"
#include "PbxlinkStart.h"
#include "RuntimeFolder.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const RuntimeFolder runtime;
    QApplication app(argc, argv);
    if (!Pbxlink::StartPbxlink())
        return AppControl::exitCode();
    // A quit asked for before the loop runs ends here.
    if (AppControl::quitRequested())
        return AppControl::exitCode();
    return app.exec();
}
