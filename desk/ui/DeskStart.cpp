#include "DeskStart.h"

#include "AppControl.h"
#include "ReportWindows.h"
#include "ServiceReports.h"
#include "frmIntro.h"
#include "frmMain.h"
#include "frmWaitList.h"

namespace Desk {

namespace {
// What dkmain reads its settings from: DKR.INI and DKR's per-user store, win.ini for the
// language of its translations, and the locator's store for the floor pictures of the
// location windows and the floor levels the administration keeps.
constexpr SettingsFiles DeskSettingsFiles =
    SettingsFile::DkrIni | SettingsFile::DkrStore | SettingsFile::WinIni | SettingsFile::LocatorStore;
} // namespace

frmMain *StartDesk(const std::function<void(frmMain &)> &prepare)
{
    InstallReportWindows();
    ServiceCenter::InstallServiceReports();

    QWidget *shown = frmIntro::start(
        QStringLiteral("Deskora Extended"), DeskSettingsFiles, [&prepare]() -> MainWindowLoad {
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
