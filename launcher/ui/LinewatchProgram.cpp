/*
 * Ties the lifetimes of the voice service and its monitor window together: the constructor
 * registers the call flows before start() can need them, and start() gives the splash a callback
 * that builds the window on that same service.
 */
#include "LinewatchProgram.h"

#include "AppControl.h"
#include "CallFlowClasses.h"
#include "ProgramStart.h"
#include "TelephonySettings.h"
#include "frmIntro.h"
#include "frmMain.h"

namespace Linewatch {

LinewatchProgram::LinewatchProgram(const QString &programDirectory)
    : m_service(m_board, VoiceService::Hosting::OwnThread)
{
    Telephony::RegisterCallFlows(m_service, programDirectory);
}

LinewatchProgram::~LinewatchProgram()
{
    m_service.stopAll();
    // The QPointer owns nothing, so the window needs this delete; one that WA_DeleteOnClose has
    // already destroyed reads as null, and deleting null does nothing.
    delete m_main.data();
}

bool LinewatchProgram::start(const QString &commandLine)
{
    StartSplashProgram(QStringLiteral("linewatch"), QStringLiteral("DKR"));
    // linewatch reads the settings of the call flows it hosts, its options among them.
    auto *intro = new frmIntro(QStringLiteral("Telephony Monitor"), TelephonySettings::Files, [this, commandLine]() -> MainWindowLoad {
        auto *main = new frmMain(m_service, commandLine);
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->load();
        return {main, Outcome::done()};
    });
    intro->setAttribute(Qt::WA_DeleteOnClose);
    m_main = intro->load();
    return !AppControl::quitRequested() && m_main;
}

frmMain *LinewatchProgram::window() const
{
    return qobject_cast<frmMain *>(m_main.data());
}

} // namespace Linewatch
