#include "CallhopProgram.h"

#include "AppControl.h"
#include "AtomicFile.h"
#include "CallForwardSettings.h"
#include "CallHopLog.h"
#include "Clock.h"
#include "DataFolder.h"
#include "ForwardBatch.h"
#include "GuiMiscUi.h"
#include "McaAdaptor.h"
#include "OutsideEnds.h"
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

#include <unistd.h>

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
    SetMessageText(m_message, message);
    // The run keeps the event loop from running: the window system is let to take a new size
    // before the text is painted into it. Heard, it ends the program at once where the display
    // went away (Qt's exit(), OutsideEnds): that end is told in words made beforehand.
    if (m_log)
        m_displayEnd = endWords(DisplayWentAway);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_message->repaint();
}

CallhopProgram::EndWords CallhopProgram::endWords(const char *cause) const
{
    const ForwardBatch::Done done = m_batch ? m_batch->done() : ForwardBatch::Done{};
    const auto count = [](int n, const char *none, const char *one, const char *many) {
        return n == 0 ? QString::fromLatin1(none) : n == 1 ? QString::fromLatin1(one)
                                                           : QString::number(n) + QLatin1String(many);
    };
    QString said = QStringLiteral("callhop: before the end, the run cancelled %1 and made %2")
                       .arg(count(done.cancelled, "no forwarding", "1 forwarding", " forwardings"),
                            count(done.forwarded, "none", "1", ""));
    if (done.cancelled + done.forwarded > 0)
        said += QStringLiteral(", each marked in DKR.MDB and named in CALLHOP.LOG");
    said += QStringLiteral("; what is left is dialled at the next run.\n");
    return {m_log->lineOf(QStringLiteral("Ended: ") + QLatin1String(cause)), said.toLocal8Bit()};
}

void CallhopProgram::sayEnd(const EndWords &words) const
{
    m_log->end(words.line);
    AtomicFile::writeAll(STDERR_FILENO, words.said);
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
    // A start refused is said in the window, which stays a while for a person who started
    // callhop from a desktop, and on standard error for one who typed it.
    const auto refused = [this](const QString &said) {
        std::fprintf(stderr, "callhop: %s\n", qPrintable(said));
        std::fflush(stderr);
        HoldOnScreen(&m_window);
        return 1;
    };
    const auto settingsRefused = [&log, &refused](const Outcome &failed) {
        const QString line = CallHopLog::failureLine(failed.reason(), failed.number(), QStringLiteral("Reading Settings"));
        log.PostMessage(line);
        return refused(line);
    };
    // A store that cannot be read would read as empty: nothing is dialled on defaults.
    if (const Outcome readable = CheckSettingsFiles(CallhopSettingsFiles); !readable)
        return settingsRefused(readable);
    const Result<CallForwardSettings> settings = CallForwardSettings::read(reader);
    if (!settings)
        return settingsRefused(settings.outcome());
    // The run works in the folder judged here, through its descriptor.
    const Result<DataFolder> folder = DataFolder::judge(dataDirectory);
    if (!folder) {
        // In its log only where that lies elsewhere than the data folder refused.
        if (ProgramLog::liesIn(log.directory(), dataDirectory))
            showMessage(folder.reason());
        else
            log.PostFailure(folder.reason(), ErrorNumber::Generic, QStringLiteral("Checking the Data Folder"));
        return refused(folder.reason());
    }

    McaAdaptor adaptor(*settings, clock);
    ForwardBatch batch(*settings, log, clock, reader);
    batch.setBeep([] { QApplication::beep(); });
    // An end at once (a signal, the display gone) names its cause as the log's last line and
    // says what the run did; the step the run is making (a mark and its line) is finished or
    // not begun by then, so what it says is what DKR.MDB and the log hold.
    m_log = &log;
    m_batch = &batch;
    m_displayEnd = endWords(DisplayWentAway);
    const auto runGone = qScopeGuard([this] {
        m_log = nullptr;
        m_batch = nullptr;
    });
    const EndHook endAtOnce([this, &log] {
        const char *cause = OutsideEndCause();
        if (!cause)
            return;
        const CallHopLog::Hold step = log.holdForEnd();
        // The display's end runs in an atexit handler, where nothing but plain system calls
        // may run: its words were made as the window system was last heard.
        if (cause == DisplayWentAway)
            sayEnd(m_displayEnd);
        else
            sayEnd(endWords(cause));
    });
    bringOnScreen(m_window);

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
