#include "ProgramProcess.h"

#include "AppControl.h"
#include "OutsideEnds.h"

#include <QByteArray>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>

namespace {

QtMessageHandler g_messagesBeforeStart = nullptr;

// What stands for the display Qt's platform plug-in could not start on: the platform the
// environment names (QT_QPA_PLATFORM, else Qt's own choice, X), and its display.
QByteArray unreachableDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const auto named = [](const char *variable) {
        const QByteArray value = qgetenv(variable);
        return value.isEmpty() ? QByteArray("no display is named (") + variable + " is empty)"
                               : QByteArray("the display \"") + value + "\" (" + variable + ") cannot be reached";
    };
    if (platform.isEmpty() || platform.startsWith("xcb"))
        return named("DISPLAY");
    if (platform.startsWith("wayland"))
        return named("WAYLAND_DISPLAY");
    return "the platform \"" + platform + "\" cannot start";
}

// Installed while the application object is made: a fatal message then is its platform
// plug-in's, which found no display to start on. Said, and the process ends with the end
// hooks run (the runtime folder removed) instead of Qt's abort, which runs none.
void endWithoutDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        g_messagesBeforeStart(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s: %s; the program ends.\n", program_invocation_short_name, unreachableDisplay().constData());
    AppControl::endProcess(1);
}

} // namespace

ProgramProcess::ProgramProcess(int &argc, char **argv)
{
    EndOnSignalsAtOnce();
    // Made with every end held off: Qt makes a runtime folder of its own as the application
    // object is made where it finds none, so an end that removed the program's under Qt's start
    // would leave Qt's. One that comes meanwhile waits for both, then removes the folder.
    AppControl::withEndsHeldOff([&] {
        m_runtime.emplace();
        g_messagesBeforeStart = qInstallMessageHandler(endWithoutDisplay);
        m_application.emplace(argc, argv);
        qInstallMessageHandler(g_messagesBeforeStart);
    });
}
