#include "CallhopcProgram.h"

#include "CallHopLog.h"
#include "Clock.h"
#include "GuiMiscUi.h"
#include "McaAdaptor.h"
#include "RequestHandler.h"
#include "Settings.h"
#include "Shutdown.h"
#include "UserDatabase.h"
#include "WholeTitle.h"
#include "WriterLock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>

#include <cstdio>

namespace {
// The files callhopc reads its settings from: DKR.INI first, then DKR's per-user store.
constexpr SettingsFiles CallhopcSettingsFiles = SettingsFile::DkrIni | SettingsFile::DkrStore;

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

CallhopcProgram::CallhopcProgram()
{
    auto window = std::make_unique<ClientWindow>();
    window->setObjectName(QStringLiteral("frmMain"));
    window->setWindowTitle(QStringLiteral("CALLHOP Client"));
    window->setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window->resize(338, 42);
    window->onClose = [this] {
        // "Closed" answers "Started:": a start refused wrote none. Nothing goes into a gateway
        // folder that may no longer be used, the last line either; the program ends on it.
        if (m_handler && judgeGateway(SiteFolder::OnRefusal::Ends))
            m_log->PostMessage(QStringLiteral("Closed"));
        m_timer.stop();
        QCoreApplication::exit(m_exitCode);
    };
    m_window = std::move(window);
    m_timer.setObjectName(QStringLiteral("Timer1"));
    QObject::connect(&m_timer, &QTimer::timeout, m_window.get(), [this] { pass(); });
}

CallhopcProgram::~CallhopcProgram()
{
    SetSettingsLog({});
}

std::optional<int> CallhopcProgram::start(const QStringList &arguments)
{
    QCoreApplication::setApplicationName(QStringLiteral("callhopc"));
    QCoreApplication::setOrganizationName(QStringLiteral("Deskora"));
    InstallWholeTitles();

    QString directory = QCoreApplication::applicationDirPath();
    for (const QString &arg : arguments) {
        if (arg == QLatin1String("--once"))
            m_once = true;
        else
            directory = QDir(arg).absolutePath();
    }

    Clock &clock = Clock::instance();
    m_directory = directory;
    m_log = std::make_unique<CallHopLog>(LogFolder::gateway(directory), clock);
    const auto show = ShowOnLabel(AddMessageLabel(m_window.get()));
    m_show = show;
    m_log->setShow(show);

    if (!judgeGateway(SiteFolder::OnRefusal::Ends))
        return refusedAtStart();

    // A setting held to its range is said in the program's own log.
    SetSettingsLog([this](const QString &line) { m_log->PostMessage(line); });
    const auto failure = [](const Outcome &failed) {
        return CallHopLog::failureLine(failed.reason(), failed.number(), QStringLiteral("Reading Settings"));
    };
    // A settings file that cannot be read would read as empty: nothing is dialled on the
    // built-in pauses and codes instead.
    if (const Outcome readable = CheckSettingsFiles(CallhopcSettingsFiles); !readable)
        return refusedAtStart(failure(readable));
    const Result<CallForwardSettings> settings = CallForwardSettings::read(
        [](const QString &section, const QString &key, const QString &def) {
            return ReadSetting(QStringLiteral("DKR"), section, key, def);
        });
    if (!settings)
        return refusedAtStart(failure(settings.outcome()));
    m_settings = *settings;
    // One answerer per directory: a second would take the first one's claims for
    // interrupted ones. A lock left by a killed callhopc is taken over.
    // Only a lock that another program holds is another callhopc's; a lock file that cannot
    // be made (a full disk, a folder this user may not write) is told as what it is.
    m_lock = std::make_unique<WriterLock>(QDir(directory).filePath(QStringLiteral(".callhopc.lock")), directory,
                                          WriterLock::DefaultStaleMs);
    if (const Outcome locked = m_lock->take(0); locked.isRefused())
        return refusedAtStart(QStringLiteral("Another callhopc answers the requests of %1: %2").arg(directory, locked.reason()));
    else if (!locked)
        return refusedAtStart(QStringLiteral("Cannot answer the requests of %1: %2").arg(directory, locked.reason()));

    m_window->show();
    m_log->PostMessage(QStringLiteral("Started:"));
    m_adaptor = std::make_unique<McaAdaptor>(*m_settings, clock);
    m_handler = std::make_unique<RequestHandler>(*m_settings, directory, *m_log, clock);
    m_handler->setShow(show);

    if (m_once) {
        pass();
        if (m_exitCode == 0)
            m_window->close();
        return m_exitCode;
    }
    m_timer.start(60000);
    return std::nullopt;
}

int CallhopcProgram::refusedAtStart(const QString &logged)
{
    if (!logged.isNull())
        tell(logged, true);
    // Started from a desktop, the window is the one place a person looks: it stays a while
    // with the refusal, as pbxlink's does. A scheduler's start (--once) reads the exit code
    // and standard error.
    if (!m_once)
        HoldOnScreen(m_window.get());
    return 1;
}

void CallhopcProgram::tell(const QString &line, bool logged)
{
    if (logged)
        m_log->PostMessage(line);
    else
        m_show(line);
    std::fprintf(stderr, "callhopc: %s\n", qPrintable(line));
    std::fflush(stderr);
}

Result<DataFolder> CallhopcProgram::judgeGateway(SiteFolder::OnRefusal onRefusal)
{
    // Judged before anything is taken from the folder or written into it, at the start and at
    // every pass: a folder opened to others since the last pass could hold anyone's request.
    // Its log lies in the gateway folder, below every folder the check may refuse, where nobody
    // looks for why. A refusal is said in the window and, started by hand, where the person
    // looks; once while it stays the same, as the passes that find it refused do nothing else.
    Result<DataFolder> judged = JudgeGatewayFolder(m_directory, onRefusal);
    if (judged) {
        m_folderRefused.clear();
        return judged;
    }
    if (judged.reason() != m_folderRefused) {
        m_folderRefused = judged.reason();
        tell(m_folderRefused, false);
    }
    return judged;
}

void CallhopcProgram::pass()
{
    // Each pass judges the gateway folder on answers of the user database renewed here. The
    // resident program goes on past a refusal to its next pass; the one pass of --once ends it.
    UserDatabase::instance().renew();
    const Result<DataFolder> gateway = judgeGateway(m_once ? SiteFolder::OnRefusal::Ends : SiteFolder::OnRefusal::GoesOn);
    if (!gateway)
        return;
    // The pass works in the folder as judged here, whatever is put in its place meanwhile.
    if (m_handler->runPass(*m_adaptor, *gateway) == RequestHandler::PassOutcome::AdaptorFailed) {
        QApplication::beep();
        m_exitCode = 1;
        m_window->close();
    }
}
