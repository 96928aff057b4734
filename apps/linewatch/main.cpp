// linewatch: the telephony monitor. It starts ringdesk's call flows on voice lines, one
// letter per line on its command line (I immediate, A advance, K check-in, C call-back):
//     linewatch ACKI
// Without a voice board the lines are simulated; the call-back line handles the answer
// files of the data directory as they arrive.

#include "AppControl.h"
#include "CallFlowClasses.h"
#include "SimulatedBoard.h"
#include "VoiceService.h"
#include "frmIntro.h"
#include "ProgramStart.h"
#include "frmMain.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StartSplashProgram(QStringLiteral("linewatch"), QStringLiteral("DKR"));

    // The voice service runs inside the program, each call flow on a thread of its own so
    // that a call waiting on its line never freezes the window: the instances end with it.
    SimulatedBoard board;
    VoiceService service(board, VoiceService::Hosting::OwnThread);
    Telephony::RegisterCallFlows(service, QCoreApplication::applicationDirPath());
    const QString commandLine = app.arguments().mid(1).join(QLatin1Char(' '));

    auto *intro = new frmIntro(QStringLiteral("Telephony Monitor"), [&](AppError *) -> QWidget * {
        auto *main = new Linewatch::frmMain(service, commandLine);
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->load();
        return main;
    });
    intro->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> main = intro->load();
    if (AppControl::quitRequested() || !main)
        return AppControl::exitCode();
    const int code = app.exec();
    // The call flows are stopped and their threads joined first: none may report to a
    // window that is gone. Then the window goes, before the service whose instances it lists.
    service.stopAll();
    delete main.data();
    return code;
}
