#include "LocatorStart.h"

#include "frmIntro.h"
#include "WindowSystem.h"
#include "frmMain.h"

namespace Locator {

frmMain *StartLocator(const QStringList &arguments, const std::function<void(frmMain &)> &prepare)
{
    const bool kiosk = frmMain::isKiosk(arguments);
    QWidget *shown = frmIntro::start(QStringLiteral("Deskora Locator"), [kiosk, &prepare]() -> MainWindowLoad {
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
