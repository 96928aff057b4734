/*
 * Runs the shared start-up steps in order, naming the program before the prompt, windows and end
 * hooks are installed.
 */
#include "ProgramStart.h"

#include "OutsideEnds.h"
#include "ProgramArt.h"
#include "QtPrompt.h"
#include "Shutdown.h"
#include "WholeTitle.h"
#include "WindowUnloader.h"
#include "frmProgress.h"

#include <QApplication>

void NameProgram(const QString &name, const QString &displayName)
{
    QApplication::setApplicationName(name);
    QApplication::setApplicationDisplayName(displayName);
    QApplication::setOrganizationName(QStringLiteral("Deskora"));
    // Drawing the icon needs the application object, as Qt makes no pixmap before it.
    QApplication::setWindowIcon(ProgramArt::applicationIcon());
    InstallWholeTitles();
}

void StartSplashProgram(const QString &name, const QString &displayName)
{
    NameProgram(name, displayName);
    // Otherwise Qt would quit once the splash closed with no other window open.
    QApplication::setQuitOnLastWindowClosed(false);

    QtPrompt::install();
    InstallProgressWindow();
    InstallWindowUnloader();
    InstallProgramEnd();
    InstallOutsideEnds(SignalEnd::Unload);
}
