// pbxlink: the unattended switch interface. Its one window runs the timed passes.

#include "AppControl.h"
#include "QtPrompt.h"
#include "WindowUnloader.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Pbxlink::frmMain::nameApplication();
    // The window's Close or close box ends the program, through the orderly exit.
    QApplication::setQuitOnLastWindowClosed(false);

    // No progress window: pbxlink shows nothing while the shutdown check waits.
    QtPrompt::install();
    InstallWindowUnloader();
    AppControl::setQuitHandler([](int code) { QCoreApplication::exit(code); });

    auto *window = new Pbxlink::frmMain;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->load()) {
        delete window;
        return AppControl::exitCode();
    }
    window->show();
    // A quit asked for before the loop runs ends here.
    if (AppControl::quitRequested())
        return AppControl::exitCode();
    return app.exec();
}
