#include "CallhopProgram.h"

#include "CallForwardSettings.h"
#include "CallHopLog.h"
#include "Clock.h"
#include "DataFolder.h"
#include "ForwardBatch.h"
#include "GuiMiscUi.h"
#include "McaAdaptor.h"
#include "Settings.h"
#include "WholeTitle.h"
#include "ProgramLog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QScopeGuard>
#include <QWindow>

#include <cstdio>

namespace {
// callhop reads the per-user store of application DKR alone, never DKR.INI.
constexpr SettingsFiles CallhopSettingsFiles = SettingsFile::DkrStore;

// The run keeps the event loop from running, so the window is brought on screen first:
// otherwise the window system maps it only after the run and its messages are never seen.
void bringOnScreen(QWidget &window)
{
    window.show();
    const QDeadlineTimer limit(2000);
    while (!limit.hasExpired() && !(window.windowHandle() && window.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

CallhopProgram::CallhopProgram()
{
    m_window.setObjectName(QStringLiteral("Form1"));
    m_window.setWindowTitle(QStringLiteral("DKR Auto Call Forward "));
    m_window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_window.resize(335, 37);
    m_message = AddMessageLabel(&m_window);
}

void CallhopProgram::showMessage(const QString &message)
{
    // The run keeps the event loop from running: the window system is let to take a new size
    // before the text is painted into it.
    if (SetMessageText(m_message, message))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_message->repaint();
}

int CallhopProgram::run()
{
    QCoreApplication::setApplicationName(QStringLiteral("callhop"));
    QCoreApplication::setOrganizationName(QStringLiteral("Deskora"));
    InstallWholeTitles();

    // The per-user store alone, as CallhopSettingsFiles says.
    const CallForwardSettings::Reader reader = [](const QString &section, const QString &key, const QString &def) {
        return GetSetting(QStringLiteral("DKR"), section, key, def);
    };
    const SettingKey &database = SettingKeys::FilesDatabase;
    QString dataDirectory = reader(QLatin1String(database.section), QLatin1String(database.key), QDir::currentPath());
    dataDirectory.replace(QLatin1Char('\\'), QLatin1Char('/'));
    Clock &clock = Clock::instance();
    // The last line posted: what the run ended on.
    QString last;
    CallHopLog log(LogFolder::choose(QCoreApplication::applicationDirPath(), dataDirectory), clock);
    log.setShow([this, &last](const QString &message) {
        last = message;
        showMessage(message);
    });

    // A setting held to its range is said in the program's own log, while the log lives.
    SetSettingsLog([&log](const QString &line) { log.PostMessage(line); });
    const auto logGone = qScopeGuard([] { SetSettingsLog({}); });
    // A store that cannot be read would read as empty: nothing is dialled on defaults.
    if (const Outcome readable = CheckSettingsFiles(CallhopSettingsFiles); !readable) {
        log.PostFailure(readable.reason(), readable.number(), QStringLiteral("Reading Settings"));
        return 1;
    }
    const Result<CallForwardSettings> settings = CallForwardSettings::read(reader);
    if (!settings) {
        log.PostFailure(settings.reason(), settings.outcome().number(), QStringLiteral("Reading Settings"));
        return 1;
    }
    // The run works in the folder judged here, through its descriptor.
    const Result<DataFolder> folder = DataFolder::judge(dataDirectory);
    if (!folder) {
        // Said in its window and, started by hand, where the person looks; in its log only
        // where that lies elsewhere than the data folder refused.
        if (ProgramLog::liesIn(log.directory(), dataDirectory))
            showMessage(folder.reason());
        else
            log.PostFailure(folder.reason(), ErrorNumber::Generic, QStringLiteral("Checking the Data Folder"));
        std::fprintf(stderr, "callhop: %s\n", qPrintable(folder.reason()));
        return 1;
    }
    bringOnScreen(m_window);

    McaAdaptor adaptor(*settings, clock);
    ForwardBatch batch(*settings, log, clock, reader);
    batch.setBeep([] { QApplication::beep(); });
    const ForwardBatch::RunOutcome outcome = batch.run(*folder, adaptor);
    switch (outcome) {
    case ForwardBatch::RunOutcome::Completed:
    case ForwardBatch::RunOutcome::ShutDown:
        return 0;
    case ForwardBatch::RunOutcome::AdaptorFailed:
        // The window goes at once: started by hand, the person reads why where they typed.
        std::fprintf(stderr, "callhop: %s\n", qPrintable(last));
        QApplication::beep();
        return 1;
    case ForwardBatch::RunOutcome::Failed:
        return 1;
    }
    return 1;
}
