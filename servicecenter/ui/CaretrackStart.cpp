/*
 * Installs the reports, then gives the intro a loader that creates and loads the main window. The
 * installation and the category button setting come first, so they are in place before any window
 * is built.
 */
#include "CaretrackStart.h"

#include "AppControl.h"
#include "LocationPrefix.h"
#include "NoteWindows.h"
#include "ReportWindows.h"
#include "ServiceReports.h"
#include "frmIntro.h"
#include "frmScmain.h"

namespace ServiceCenter {

namespace {
// What caretrack reads its settings from.
constexpr SettingsFiles CaretrackSettingsFiles = SettingsFile::DkrIni | SettingsFile::DkrStore;
} // namespace

frmScmain *StartCaretrack(const QStringList &arguments)
{
    InstallReportWindows();
    InstallServiceReports();
    Notes::NoteWindows::setCategoryButtonEnabled(false);

    const QString commandLine = LocationPrefix::commandLine(arguments);
    QWidget *shown = frmIntro::start(QStringLiteral("Service Administration"), CaretrackSettingsFiles, [commandLine]() -> MainWindowLoad {
        auto *window = new frmScmain(frmScmain::Host::Caretrack, commandLine);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // A failed load discards the window only when the program is also quitting; otherwise the
        // window is still handed over as done. It is deleted directly because WA_DeleteOnClose
        // acts only on a close.
        if (!window->load() && AppControl::quitRequested()) {
            delete window;
            return {};
        }
        return {window, Outcome::done()};
    });
    return qobject_cast<frmScmain *>(shown);
}

} // namespace ServiceCenter
