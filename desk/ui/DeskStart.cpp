#include "DeskStart.h"

#include "AppControl.h"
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

    QWidget *shown = frmIntro::start(
        QStringLiteral("Deskora Extended"), [&prepare]() -> MainWindowLoad {
            auto *main = new frmMain;
            main->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(main, &frmMain::waitListRequested, main, [main] { frmWaitList::showFor(main); });
            if (prepare)
                prepare(*main);
            const Outcome loaded = main->load();
            if (!loaded && AppControl::quitRequested()) {
                delete main;
                return {};
            }
            return {main, loaded.isFailed() ? loaded : Outcome::done()};
        },
        QStringLiteral("Loading Main Form"), 5);
    return qobject_cast<frmMain *>(shown);
}

} // namespace Desk
