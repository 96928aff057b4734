// caretrack: the service center. The splash runs the start-up and hands over to the one
// window; the command line, when given, is a location-name prefix for the task board.

#include "AppControl.h"
#include "ErrorBox.h"
#include "LocationPrefix.h"
#include "NoteWindows.h"
#include "ProgramStart.h"
#include "ReportWindows.h"
#include "ServiceReports.h"
#include "frmIntro.h"
#include "frmScmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StartSplashProgram(QStringLiteral("caretrack"), QStringLiteral("Service Administration"));
    InstallReportWindows();
    ServiceCenter::InstallServiceReports();
    Notes::NoteWindows::setCategoryButtonEnabled(false);

    const QString commandLine = LocationPrefix::commandLine(QCoreApplication::arguments());
    auto *intro = new frmIntro(QStringLiteral("Service Administration"), [commandLine](AppError *error) -> QWidget * {
        auto *window = new ServiceCenter::frmScmain(ServiceCenter::frmScmain::Host::Caretrack, commandLine);
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (!window->load(error) && AppControl::quitRequested()) {
            delete window;
            return nullptr;
        }
        return window;
    });
    intro->setAttribute(Qt::WA_DeleteOnClose);
    QWidget *main = intro->load();
    if (AppControl::quitRequested() || !main)
        return AppControl::exitCode();
    return app.exec();
}
