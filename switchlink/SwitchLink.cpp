#include "SwitchLink.h"

#include "AdministrativeHold.h"
#include "AnswerPass.h"
#include "Clock.h"
#include "DataFolder.h"
#include "Database.h"
#include "Formats.h"
#include "RequestPass.h"
#include "SwitchErrors.h"
#include "UserDatabase.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <cstdio>
#include <optional>
#include <utility>

namespace {
const QString HourText = QStringLiteral("Processing Stopped Due to Hour of Day");
} // namespace

SwitchLink::SwitchLink(SwitchEnvironment environment, MessageSink *sink)
    : m_env(std::move(environment)), m_sink(sink)
{
    if (!m_env.readSetting) {
        m_env.readSetting = [](const QString &section, const QString &key, const QString &def) {
            return ReadSetting(QStringLiteral("DKR"), section, key, def);
        };
    }
    if (m_env.dataDirectory.isEmpty())
        m_env.dataDirectory = DataDirectory();
    if (m_env.logDirectory.isEmpty()) {
        const QString programDirectory = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                                      : QString();
        m_log.setFolder(LogFolder::choose(programDirectory, m_env.dataDirectory));
    } else {
        m_log.setFolder(LogFolder(m_env.logDirectory));
    }
    m_context = std::make_unique<QObject>();
}

SwitchLink::~SwitchLink()
{
    if (m_passThread)
        m_passThread->wait();
    // The pass's last messages are still queued: they go to the log before the program ends.
    QCoreApplication::sendPostedEvents(m_context.get());
}

QDateTime SwitchLink::now() const
{
    return (m_env.clock ? *m_env.clock : Clock::instance()).now();
}

QDateTime SwitchLink::instant() const
{
    return (m_env.clock ? *m_env.clock : Clock::instance()).instant();
}

QString SwitchLink::readSetting(const QString &section, const QString &key, const QString &def)
{
    return m_env.readSetting(section, key, def);
}

void SwitchLink::showMessage(const QString &text)
{
    m_message = text;
    if (m_sink)
        m_sink->showMessage(text);
}

void SwitchLink::PostMessage(const QString &message)
{
    const QDateTime when = now();
    if (QThread::currentThread() != m_context->thread()) {
        QMetaObject::invokeMethod(
            m_context.get(),
            [this, message, when] {
                showMessage(message);
                m_log.append(message, when);
            },
            Qt::QueuedConnection);
        return;
    }
    showMessage(message);
    m_log.append(message, when);
}

void SwitchLink::countError()
{
    ++m_errorCount;
}

void SwitchLink::tickError(const Outcome &error)
{
    countError();
    PostMessage(SwitchErrors::errorLine(error));
}

int SwitchLink::readHour(const SettingKey &key)
{
    const QString def = QString::fromLatin1(key.def);
    const QString text = setting(key, def);
    double value = 0;
    Outcome error;
    if (!ReadsAsNumber(text, &value))
        error = SwitchErrors::typeMismatch();
    else if (RoundHalfEven(value) < 0 || RoundHalfEven(value) > 24)
        error = SwitchErrors::overflow();
    else
        return int(RoundHalfEven(value));
    // An hour the window cannot show: the default serves until the operator saves another.
    countError();
    PostMessage(SwitchErrors::errorLine(error) + QStringLiteral(" While Reading Setting ")
                + QString::fromLatin1(key.section) + QLatin1Char('/') + QString::fromLatin1(key.key));
    return def.toInt();
}

void SwitchLink::loadSettings()
{
    m_startHour = readHour(SwitchSettings::StopBefore);
    m_endHour = readHour(SwitchSettings::StopAfter);
    m_seconds = setting(SwitchSettings::Seconds, QString::fromLatin1(SwitchSettings::Seconds.def));
}

Outcome SwitchLink::saveSettings(bool toIni)
{
    // The three values as one write: a file another program keeps locked costs one wait, and
    // its refusal leaves all three as they were.
    SettingsWrite write = toIni ? SettingsWrite::dkrIni()
                                : SettingsWrite::userStore(QLatin1String(SwitchSettings::StopBefore.app));
    return write.set(SwitchSettings::StopBefore, QString::number(m_startHour))
        .set(SwitchSettings::StopAfter, QString::number(m_endHour))
        .set(SwitchSettings::Seconds, m_seconds)
        .write();
}

namespace {
// The period in ticks as the window's text gives it, or the error a tick logs for it.
struct PeriodTicks
{
    qint64 ticks = 0;
    std::optional<Outcome> error;
};

PeriodTicks periodTicks(const QString &seconds)
{
    double period = 0;
    if (!ReadsAsNumber(seconds, &period))
        return {0, SwitchErrors::typeMismatch()};
    if (period >= 2147483647.5 || period <= -2147483648.5)
        return {0, SwitchErrors::overflow()};
    const qint64 ticks = RoundHalfEven(period);
    if (ticks == 0)
        return {0, SwitchErrors::divisionByZero()};
    return {ticks, std::nullopt};
}
} // namespace

QDateTime SwitchLink::nextPassAt() const
{
    const PeriodTicks period = periodTicks(m_seconds);
    if (period.error)
        return {};
    // A negative period runs as often as its size, as the tick's remainder test has it.
    const qint64 ticks = qAbs(period.ticks);
    return now().addSecs(ticks - m_tickCount % ticks);
}

SwitchLink::TickOutcome SwitchLink::Tick()
{
    if (m_sink)
        m_sink->showErrorCount(m_errorCount);
    // The pass's own messages stay in the label while it runs; its ticks are not made up.
    if (m_passRunning)
        return TickOutcome::PassRunning;
    if (m_isStopped) {
        showMessage(QStringLiteral("Processing Manually Stoped"));
        return TickOutcome::Stopped;
    }
    // Both hours count; no wrap past midnight, so a first hour after the last never runs.
    const int hour = now().time().hour();
    if (hour < m_startHour || hour > m_endHour) {
        showMessage(HourText);
        return TickOutcome::OutsideHours;
    }
    if (m_message == HourText)
        showMessage(QStringLiteral("Running"));

    // The period counts ticks inside the hours since the last pass; the remainder test
    // lets a changed period take effect at the next multiple of it.
    ++m_tickCount;
    const PeriodTicks period = periodTicks(m_seconds);
    if (period.error) {
        tickError(*period.error);
        return TickOutcome::PeriodError;
    }
    const qint64 ticks = period.ticks;
    if (m_tickCount % ticks != 0)
        return TickOutcome::Waiting;

    if (const Outcome rotated = m_log.RotateLog(); !rotated)
        tickError(rotated);

    if (m_background) {
        m_tickCount = 0;
        startPassThread();
        return TickOutcome::PassStarted;
    }
    const bool done = runPass();
    // Also after a failed attempt: the next one comes a period later either way, and the
    // count stays small however long the database stays out of reach.
    m_tickCount = 0;
    return done ? TickOutcome::PassDone : TickOutcome::PassFailed;
}

void SwitchLink::startPassThread()
{
    m_passRunning = true;
    m_passThread.reset(QThread::create([this] { runPass(); }));
    // Queued after everything the pass posted, so the pass counts as running until its
    // last message has been shown.
    QObject::connect(m_passThread.get(), &QThread::finished, m_context.get(), [this] { m_passRunning = false; });
    m_passThread->start();
}

bool SwitchLink::runPass()
{
    // Each pass judges its folders on answers of the user database renewed here.
    UserDatabase::instance().renew();
    // A settings file that cannot be read would read as empty: no pass runs on that. It is
    // logged and counted once while it stays so; the first pass after it reads again runs.
    if (const Outcome readable = CheckSettingsFiles(SwitchSettings::Files); !readable) {
        if (readable.reason() != m_settingsRefused) {
            m_settingsRefused = readable.reason();
            tickError(readable);
        }
        return false;
    }
    m_settingsRefused.clear();
    // The data folder is judged at every pass, before anything is read from it: one opened to
    // others since the last pass could hold anyone's DKR.MDB, whose rows would choose what is
    // dialled. The pass works in the very folder judged (DKR.MDB, the answers' copies, the
    // pool).
    const Result<DataFolder> folder = DataFolder::judge(m_env.dataDirectory, SiteFolder::OnRefusal::GoesOn);
    if (!folder) {
        if (folder.reason() != m_folderRefused) {
            m_folderRefused = folder.reason();
            std::fprintf(stderr, "pbxlink: %s\n", qPrintable(m_folderRefused));
            std::fflush(stderr);
            tickError(folder.outcome().asFailure());
        }
        return false;
    }
    m_folderRefused.clear();
    // While the update marker stands DKR.MDB may be half made or about to be put back: a pass
    // would write what the undo takes away, or keep the update from being undone. Told once
    // while it stands.
    if (AdministrativeHold::updating(folder->folderPath())) {
        if (!std::exchange(m_heldByUpdate, true))
            PostMessage(QStringLiteral("Pass Held: Database Update In Progress or Interrupted (%1 in %2)")
                            .arg(QString::fromLatin1(UpdateMarkerName), m_env.dataDirectory));
        return false;
    }
    m_heldByUpdate = false;
    Result<std::unique_ptr<Database>> opened = folder->openDatabase(QStringLiteral("DKR.MDB"));
    if (!opened) {
        tickError(opened.outcome());
        return false;
    }
    const std::unique_ptr<Database> db = opened.take();
    if (m_env.busyTimeoutMs >= 0)
        db->setBusyTimeout(m_env.busyTimeoutMs);
    AnswerPass(*db, *this, &m_answerMemory).ProcessAnswerFiles();
    RequestPass(*db, *this).BuildRequestFiles();
    return true; // the database closes here, until the next pass
}

void SwitchLink::toggleProcessing()
{
    m_isStopped = !m_isStopped;
    PostMessage(m_isStopped ? QStringLiteral("Processing Stopped ") : QStringLiteral("Processing Started "));
}

void SwitchLink::resetErrorCount()
{
    m_errorCount = 0;
}
