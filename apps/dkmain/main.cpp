// dkmain: the desk program. The splash runs the start-up and hands over to the main window.

#include "AppControl.h"
#include "ErrorBox.h"
#include "frmIntro.h"
#include "ProgramStart.h"
#include "frmMain.h"
#include "frmWaitList.h"
#include "ReportWindows.h"
#include "ServiceReports.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
    InstallReportWindows();
    ServiceCenter::InstallServiceReports();

    auto *intro = new frmIntro(QStringLiteral("Deskora Extended"), [](AppError *error) -> QWidget * {
        auto *main = new Desk::frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(main, &Desk::frmMain::waitListRequested, main, [main] { Desk::frmWaitList::showFor(main); });
        if (!main->load(error) && AppControl::quitRequested()) {
            delete main;
            return nullptr;
        }
        return main;
    });
    intro->setAttribute(Qt::WA_DeleteOnClose);
    intro->setMainWindowProgress(QStringLiteral("Loading Main Form"), 5);
    QWidget *main = intro->load();

    // A quit asked for before the event loop runs (a hold, a refused repair) ends here:
    // QCoreApplication::exit() does nothing while no loop is running.
    if (AppControl::quitRequested() || !main)
        return AppControl::exitCode();
    return app.exec();
}
