// pbxlink: the unattended switch interface. Its one window runs the timed passes.

#include "AppControl.h"
#include "PbxlinkStart.h"
#include "ProgramProcess.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const ProgramProcess process(argc, argv);
    if (!Pbxlink::StartPbxlink())
        return AppControl::exitCode();
    // A quit asked for before the loop runs ends here.
    if (AppControl::quitRequested())
        return AppControl::exitCode();
    return QApplication::exec();
}
