// wherabout: the floor-plan locator of a desk or, with K on its command line, a kiosk.

#include "AppControl.h"
#include "ErrorBox.h"
#include "frmIntro.h"
#include "ProgramStart.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StartSplashProgram(QStringLiteral("wherabout"), QStringLiteral("DKR Locator"));

    const bool kiosk = Locator::frmMain::isKiosk(QCoreApplication::arguments());
    auto *intro = new frmIntro(QStringLiteral("Deskora Locator"), [kiosk](AppError *error) -> QWidget * {
        auto *main = new Locator::frmMain(kiosk);
        main->setAttribute(Qt::WA_DeleteOnClose);
        if (!main->load(error)) {
            delete main;
            return nullptr;
        }
        main->showMaximized();
        return main;
    });
    intro->setAttribute(Qt::WA_DeleteOnClose);
    QWidget *main = intro->load();
    if (AppControl::quitRequested() || !main)
        return AppControl::exitCode();
    // The window closing is the end of the program.
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    return app.exec();
}
