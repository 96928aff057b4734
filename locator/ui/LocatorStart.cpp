#include "LocatorStart.h"

#include "frmIntro.h"
#include "WindowSystem.h"
#include "frmMain.h"

namespace Locator {

namespace {
// What wherabout reads its settings from: DKR.INI and DKR's per-user store (the data folder,
// the log-off time, the help file), win.ini for the language of its translations, and its
// own store, the locator's, which says how many floors the kiosk shows and where it stands.
constexpr SettingsFiles LocatorSettingsFiles =
    SettingsFile::DkrIni | SettingsFile::DkrStore | SettingsFile::WinIni | SettingsFile::LocatorStore;
} // namespace

frmMain *StartLocator(const QStringList &arguments, const std::function<void(frmMain &)> &prepare)
{
    const bool kiosk = frmMain::isKiosk(arguments);
    QWidget *shown = frmIntro::start(QStringLiteral("Deskora Locator"), LocatorSettingsFiles, [kiosk, &prepare]() -> MainWindowLoad {
        auto *main = new frmMain(kiosk);
        main->setAttribute(Qt::WA_DeleteOnClose);
        if (prepare)
            prepare(*main);
        if (!main->load()) {
            delete main;
            return {};
        }
        WindowSystem::showMaximized(main);
        return {main, Outcome::done()};
    });
    return qobject_cast<frmMain *>(shown);
}

} // namespace Locator
