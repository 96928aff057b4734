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

    // The voice service runs inside the program: the instances end with it.
    SimulatedBoard board;
    VoiceService service(board);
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
    // The window goes before the service whose instances it lists.
    delete main.data();
    return code;
}
