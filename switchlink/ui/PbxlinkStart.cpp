#include "PbxlinkStart.h"

#include "OutsideEnds.h"
#include "QtPrompt.h"
#include "Shutdown.h"
#include "WindowUnloader.h"
#include "frmMain.h"

#include <QApplication>

namespace Pbxlink {

frmMain *StartPbxlink()
{
    frmMain::nameApplication();
    // The window's Close or close box ends the program, through the orderly exit.
    QApplication::setQuitOnLastWindowClosed(false);

    // No progress window: pbxlink shows nothing while the shutdown check waits.
    QtPrompt::install();
    InstallWindowUnloader();
    InstallProgramEnd();
    InstallOutsideEnds(SignalEnd::Unload);

    auto *window = new frmMain;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->load()) {
        delete window;
        return nullptr;
    }
    window->show();
    return window;
}

} // namespace Pbxlink
