#include "DeskStart.h"

#include "AppControl.h"
#include "ErrorBox.h"
#include "ReportWindows.h"
#include "ServiceReports.h"
#include "frmIntro.h"
#include "frmMain.h"
#include "frmWaitList.h"

namespace Desk {

frmMain *StartDesk(const std::function<void(frmMain &)> &prepare)
{
    InstallReportWindows();
    ServiceCenter::InstallServiceReports();

    auto *intro = new frmIntro(QStringLiteral("Deskora Extended"), [&prepare](AppError *error) -> QWidget * {
        auto *main = new frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(main, &frmMain::waitListRequested, main, [main] { frmWaitList::showFor(main); });
        if (prepare)
            prepare(*main);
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
    if (AppControl::quitRequested()) {
        delete main;
        return nullptr;
    }
    return qobject_cast<frmMain *>(main);
}

} // namespace Desk
