// callhopc: the resident answerer of request files for a switch gateway of the
// remote-call-forward kind. Once a minute it dials every request the switch interface left
// in its directory on the MCA adaptor and renames each to its answer file.
//     callhopc [DIRECTORY] [--once]
// DIRECTORY is the gateway's interface directory (default: the program's own folder), which
// also holds CALLHOP.LOG. --once runs one pass at once and ends (a scheduler's way, and the
// tests'). It runs until its window is closed, or until the adaptor fails (exit code 1).

#include "CallForwardSettings.h"
#include "CallHopLog.h"
#include "Clock.h"
#include "GuiMiscUi.h"
#include "McaAdaptor.h"
#include "RequestHandler.h"
#include "Settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLockFile>
#include <QTimer>
#include <QWidget>

namespace {
// The window: closing it ends the program.
class ClientWindow : public QWidget
{
public:
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (onClose)
            onClose();
        event->accept();
    }
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("callhopc"));
    QCoreApplication::setOrganizationName(QStringLiteral("Deskora"));

    QString directory = QCoreApplication::applicationDirPath();
    bool once = false;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (const QString &arg : args) {
        if (arg == QLatin1String("--once"))
            once = true;
        else
            directory = QDir(arg).absolutePath();
    }

    Clock &clock = Clock::instance();
    CallHopLog log(directory, clock);
    ClientWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(QStringLiteral("CALLHOP Client"));
    window.setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.resize(338, 42);
    const auto show = ShowOnLabel(AddMessageLabel(&window));
    log.setShow(show);

    // A setting held to its range is said in the program's own log.
    SetSettingsLog([&log](const QString &line) { log.PostMessage(line); });
    const Result<CallForwardSettings> settings = CallForwardSettings::read(
        [](const QString &section, const QString &key, const QString &def) {
            return ReadSetting(QStringLiteral("DKR"), section, key, def);
        });
    if (!settings) {
        log.PostFailure(settings.reason(), settings.outcome().number(), QStringLiteral("Reading Settings"));
        return 1;
    }
    // One answerer per directory: a second would take the first one's claims for
    // interrupted ones. A lock left by a killed callhopc is taken over.
    QLockFile lock(QDir(directory).filePath(QStringLiteral(".callhopc.lock")));
    if (!lock.tryLock(0)) {
        log.PostMessage(QStringLiteral("Another callhopc answers the requests of ") + directory);
        return 1;
    }

    window.show();
    log.PostMessage(QStringLiteral("Started:"));
    McaAdaptor adaptor(*settings, clock);
    RequestHandler handler(*settings, directory, log, clock);
    handler.setShow(show);

    int exitCode = 0;
    const auto pass = [&] {
        if (handler.runPass(adaptor) == RequestHandler::PassOutcome::AdaptorFailed) {
            QApplication::beep();
            exitCode = 1;
            window.close();
        }
    };
    window.onClose = [&] {
        log.PostMessage(QStringLiteral("Closed"));
        QCoreApplication::exit(exitCode);
    };
    if (once) {
        pass();
        if (exitCode == 0)
            window.close();
        return exitCode;
    }
    QTimer timer;
    timer.setObjectName(QStringLiteral("Timer1"));
    QObject::connect(&timer, &QTimer::timeout, &window, pass);
    timer.start(60000);
    app.exec();
    return exitCode;
}
