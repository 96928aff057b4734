#include "LocatorStart.h"

#include "AppControl.h"
#include "frmIntro.h"
#include "frmMain.h"

namespace Locator {

frmMain *StartLocator(const QStringList &arguments, const std::function<void(frmMain &)> &prepare)
{
    const bool kiosk = frmMain::isKiosk(arguments);
    auto *intro = new frmIntro(QStringLiteral("Deskora Locator"), [kiosk, &prepare](AppError *error) -> QWidget * {
        auto *main = new frmMain(kiosk);
        main->setAttribute(Qt::WA_DeleteOnClose);
        if (prepare)
            prepare(*main);
        if (!main->load(error)) {
            delete main;
            return nullptr;
        }
        main->showMaximized();
        return main;
    });
    intro->setAttribute(Qt::WA_DeleteOnClose);
    QWidget *main = intro->load();
    if (AppControl::quitRequested()) {
        delete main;
        return nullptr;
    }
    return qobject_cast<frmMain *>(main);
}

} // namespace Locator
