// callhop: one run that cancels the call forwarding of ended reservations and forwards the
// extensions of started ones through the MCA adaptor, then ends. It asks nothing; what
// starts it (by hand, a timer of the system) lies outside it. Its window only shows what
// it is doing. Exit code 0 when the run completed or a shutdown condition held it, 1 when
// the adaptor, the database or a setting failed (CALLHOP.LOG says which).

#include "CallForwardSettings.h"
#include "CallHopLog.h"
#include "Clock.h"
#include "ForwardBatch.h"
#include "GuiMiscUi.h"
#include "McaAdaptor.h"
#include "Settings.h"
#include "SwitchLog.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("callhop"));
    QCoreApplication::setOrganizationName(QStringLiteral("Deskora"));

    // callhop reads the per-user store of application DKR alone, never DKR.INI.
    const CallForwardSettings::Reader reader = [](const QString &section, const QString &key, const QString &def) {
        return GetSetting(QStringLiteral("DKR"), section, key, def);
    };
    QString dataDirectory = reader(QStringLiteral("Files"), QStringLiteral("Database"), QDir::currentPath());
    dataDirectory.replace(QLatin1Char('\\'), QLatin1Char('/'));
    Clock &clock = Clock::instance();
    CallHopLog log(SwitchLog::chooseDirectory(QCoreApplication::applicationDirPath(), dataDirectory), clock);

    QWidget window;
    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(QStringLiteral("DKR Auto Call Forward "));
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window.resize(335, 37);
    QLabel *lblMessage = AddMessageLabel(&window);
    lblMessage->setWordWrap(true);
    log.setShow(ShowOnLabel(lblMessage));

    // A setting held to its range is said in the program's own log.
    SetSettingsLog([&log](const QString &line) { log.PostMessage(line); });
    const Result<CallForwardSettings> settings = CallForwardSettings::read(reader);
    if (!settings) {
        log.PostFailure(settings.reason(), settings.outcome().number(), QStringLiteral("Reading Settings"));
        return 1;
    }
    window.show();

    McaAdaptor adaptor(*settings, clock);
    ForwardBatch batch(*settings, log, clock, reader);
    batch.setBeep([] { QApplication::beep(); });
    switch (batch.run(dataDirectory, adaptor)) {
    case ForwardBatch::RunOutcome::Completed:
    case ForwardBatch::RunOutcome::ShutDown:
        return 0;
    case ForwardBatch::RunOutcome::AdaptorFailed:
        QApplication::beep();
        return 1;
    case ForwardBatch::RunOutcome::Failed:
        return 1;
    }
    return 1;
}
