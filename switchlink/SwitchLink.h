#pragma once

#include "AnswerPass.h"
#include "Outcome.h"
#include "PassHost.h"
#include "Settings.h"
#include "SwitchLog.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class Clock;
class QObject;
class QThread;

// Where pbxlink shows what it does: the main window's message label and error count.
class MessageSink
{
public:
    virtual ~MessageSink() = default;
    // The message label; shown at once, also while a pass runs.
    virtual void showMessage(const QString &text) = 0;
    // The red error count: shown with Reset enabled while the count is not 0.
    virtual void showErrorCount(int count) = 0;
};

// pbxlink's settings, application DKR.
namespace SwitchSettings {
inline constexpr SettingKey StopBefore{"DKR", "PbxGateway", "StopBefore", "0"};
inline constexpr SettingKey StopAfter{"DKR", "PbxGateway", "StopAfter", "24"};
inline constexpr SettingKey Seconds{"DKR", "PbxGateway", "Seconds", "60"};
// The files pbxlink reads its settings from: DKR.INI first, then DKR's per-user store.
inline constexpr SettingsFiles Files = SettingsFile::DkrIni | SettingsFile::DkrStore;
} // namespace SwitchSettings

// What pbxlink takes from its surroundings; tests give their own clock, settings and
// directories. Every member left empty takes the program's own.
struct SwitchEnvironment
{
    Clock *clock = nullptr;
    // A setting of application DKR (section, key, default).
    std::function<QString(const QString &, const QString &, const QString &)> readSetting;
    QString dataDirectory;
    QString logDirectory;
    // How long a pass waits for a database another program keeps locked; below 0 the
    // database layer's own time-out.
    int busyTimeoutMs = -1;
};

// The switch interface without its window: the one-second tick with its operating hours
// and period, the pass (answer files, then request files) on DKR.MDB opened for the pass
// alone, the message poster with its rotating log, the error count and the operator's
// commands. The window is a view over it.
//
// A pass runs inside the tick, or, once passesInBackground is set, on a thread of its own
// so that the window stays responsive while the pass waits for files or for a locked
// database. Its messages and error counts then reach the window and the log in order
// through the thread that owns the SwitchLink; ticks that fall within the pass are not
// counted, and a second pass never starts before the first has ended.
class SwitchLink : public PassHost
{
public:
    // What one tick did.
    enum class TickOutcome {
        Stopped,      // processing stopped by the operator
        OutsideHours, // the hour lies outside the operating hours
        Waiting,      // counting towards the next pass
        PeriodError,  // the period is not a number, or 0: logged and counted
        PassDone,
        PassFailed,  // DKR.MDB could not be opened: logged and counted
        PassStarted, // a pass began on its own thread
        PassRunning, // a pass of an earlier tick is still running
    };

    explicit SwitchLink(SwitchEnvironment environment = {}, MessageSink *sink = nullptr);
    // Waits for a running pass to end, and writes what it posted.
    ~SwitchLink() override;

    void setPassesInBackground(bool background) { m_background = background; }
    bool isPassRunning() const { return m_passRunning; }
    void setSink(MessageSink *sink) { m_sink = sink; }

    // Reads the operating hours and the period. An hour that is not a whole number from 0
    // to 24 is logged, counted and replaced by its default.
    void loadSettings();
    // Stores the hours and the period (DKR.INI when `toIni`, else the per-user store) in one
    // write: all three, or, failed with why, none.
    Outcome saveSettings(bool toIni);

    TickOutcome Tick();
    // When the next pass falls due by the ticks counted so far and the period; null while
    // the period cannot run (not a number, 0, out of range).
    QDateTime nextPassAt() const;
    // Judges the data folder, opens DKR.MDB through it, runs the answer pass and the request
    // pass, closes it again. Nothing runs while a settings file or the data folder is refused
    // (logged once while it stays so, the folder's refusal on standard error too, and never
    // into a log that lies in the folder refused); false then, and when DKR.MDB cannot be
    // opened. The first pass after it is mended runs.
    bool runPass();

    // Operator commands.
    void toggleProcessing(); // Stop Processing / Start Processing
    void resetErrorCount();

    bool isStopped() const { return m_isStopped; }
    int nErrorCount() const { return m_errorCount; }
    int nTickCount() const { return m_tickCount; }
    int startHour() const { return m_startHour; }
    int endHour() const { return m_endHour; }
    void setStartHour(int hour) { m_startHour = hour; }
    void setEndHour(int hour) { m_endHour = hour; }
    // The period in ticks, as the window shows it (text, since a setting may hold anything).
    QString seconds() const { return m_seconds; }
    void setSeconds(const QString &seconds) { m_seconds = seconds; }
    void setMirrorAnswers(bool mirror) { m_mirror = mirror; }
    // The text of the message label.
    QString message() const { return m_message; }
    SwitchLog &log() { return m_log; }

    // PassHost. A pass on its own thread calls these there: messages are handed to the
    // owning thread; settings are read where the pass runs (the reader only reads files).
    void PostMessage(const QString &message) override;
    void countError() override;
    QString readSetting(const QString &section, const QString &key, const QString &def) override;
    QString dataDirectory() const override { return m_env.dataDirectory; }
    QDateTime now() const override;
    QDateTime instant() const override;
    bool mirrorAnswers() const override { return m_mirror; }

    static constexpr int MinSeconds = 15;
    static constexpr int MaxSeconds = 3600;
    static constexpr int SecondsStep = 15;

private:
    void showMessage(const QString &text);
    void startPassThread();
    int readHour(const SettingKey &key);
    // The logged error of the tick itself: number and description, no task.
    void tickError(const Outcome &error);

    SwitchEnvironment m_env;
    MessageSink *m_sink = nullptr;
    SwitchLog m_log;
    QString m_message;
    bool m_isStopped = false;
    std::atomic<bool> m_mirror = false;
    std::atomic<int> m_errorCount = 0;
    bool m_background = false;
    bool m_passRunning = false;
    // Lives in the owning thread: what a pass thread posts is run through it.
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<QThread> m_passThread;
    // Why the settings files were last refused; empty while they read.
    QString m_settingsRefused;
    // Why the data folder was last refused; empty while it serves.
    QString m_folderRefused;
    bool m_heldByUpdate = false; // the update marker held the last pass
    // What the answer pass keeps from one pass to the next: the stamps of answer files seen
    // ahead of this clock, the answers left for another name.
    AnswerPass::Memory m_answerMemory;
    int m_tickCount = 0;
    int m_startHour = 0;
    int m_endHour = 24;
    QString m_seconds = QStringLiteral("60");
};
