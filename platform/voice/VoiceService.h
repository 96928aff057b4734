#pragma once

#include "Outcome.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class VoiceApplication;
class VoiceLine;
class VoiceManager;

// Where the Voice objects of the hosted instances come from: the voice boards of a site,
// or the simulated lines of tests and of the demonstration.
class VoiceLineSource
{
public:
    virtual ~VoiceLineSource() = default;
    // A new Voice object; it stays owned by the source and lives as long as the source.
    virtual VoiceLine *newVoice() = 0;
};

// What the voice service tells a window that shows it, from whichever thread the change
// happened on: connect with queued connections (the default across threads).
class VoiceServiceEvents : public QObject
{
    Q_OBJECT

signals:
    // A line was added to the service log.
    void logWritten();
    // An instance was started, stopped, or began or ended handling an event.
    void instancesChanged();
};

// The voice service (the kit's Voice Service): it creates call-flow objects by their
// program identifier on lines, links each to a VoiceManager of its own, raises start,
// passes monitor commands, stops and releases them, reports each instance's description,
// line and status, and keeps the service log that the objects write.
//
// Hosting::OwnThread runs each instance on a thread of its own, as the telephony server
// does: the object is made, started, given its commands and rings, and destroyed on that
// thread, one event at a time, so that a dialogue blocked in a voice call holds up nothing
// else; a stop request acts on the blocked call from the caller's thread (queryTerminate
// through the line's stop and setError), then waits for the thread to end. Commands are
// queued and SendCommand returns at once. Hosting::CallerThread delivers every event on the
// thread that asks for it and waits for it: a program that runs one scripted call, and the
// tests of the call flows. Either way the log and the list of instances are guarded.
class VoiceService
{
public:
    enum class Hosting {
        CallerThread,
        OwnThread,
    };

    // Makes the object of one class; the object registers itself with `manager`.
    using Factory = std::function<std::unique_ptr<VoiceApplication>(VoiceManager &manager)>;

    struct LogEntry
    {
        int instance = 0;
        QString text;
        std::optional<int> userParam;
        std::optional<int> detailLevel;
    };

    struct InstanceInfo
    {
        int id = 0;
        QString progId;
        QString description;
        int line = 0;          // the registered line's number, 0 before one is registered
        int status = 0;        // the registered line's status, 0 before one is registered
        bool handling = false; // a command is queued for the instance or being handled
    };

    explicit VoiceService(VoiceLineSource &lines, Hosting hosting = Hosting::CallerThread);
    ~VoiceService();
    VoiceService(const VoiceService &) = delete;
    VoiceService &operator=(const VoiceService &) = delete;

    // Program identifiers compare without regard to case.
    void registerClass(const QString &progId, Factory factory);
    bool hasClass(const QString &progId) const;

    // Creates an object of `progId` and raises its start with `line` as text; the new
    // instance's number. `description` is what the monitor shows until the object sets its
    // own. Refused for an unknown class.
    Result<int> StartInstance(const QString &progId, int line, const QString &description = QString());
    // Raises QueryTerminate, then releases the object. Also for an instance that asked to
    // end itself. Refused for an unknown number (an instance already stopped).
    Outcome StopInstance(int instance);
    // Raises MonitorCommandReceived on the instance. Refused for an unknown number.
    Outcome SendCommand(int instance, const QString &command);
    // Stops every instance (in the order of their numbers) and, with their own threads,
    // waits for those threads to end: before what the instances report to goes away.
    void stopAll();

    QList<InstanceInfo> instances() const;
    std::optional<InstanceInfo> instance(int id) const;
    // Whether the instance asked to be ended (Terminate) and waits for StopInstance.
    bool terminateRequested(int instance) const;
    VoiceApplication *object(int instance) const;

    QList<LogEntry> log() const;
    // Also hands every new log line to `sink` (the demonstration prints them).
    void setLogSink(std::function<void(const LogEntry &)> sink);
    VoiceServiceEvents *events() { return &m_events; }

private:
    friend class VoiceManager;
    struct Instance;
    void writeLog(int instance, const QString &text, std::optional<int> user, std::optional<int> level);
    void requestTerminate(int instance);
    void setDescription(int instance, const QString &text);
    QString description(int instance) const;
    VoiceLine *newVoice(int instance);
    // Runs `work` where the instance's events run: on its own thread (waiting for it when
    // `wait`), or at once on the caller's.
    void deliver(Instance &instance, std::function<void()> work, bool wait);
    // Ends the instance's own thread, if it has one, and waits for it.
    void endThread(Instance &instance);

    VoiceLineSource &m_lines;
    Hosting m_hosting;
    VoiceServiceEvents m_events;
    mutable QMutex m_mutex;
    QMap<QString, Factory> m_factories; // by case-folded program identifier
    QMap<int, std::shared_ptr<Instance>> m_instances;
    int m_nextId = 1;
    QList<LogEntry> m_log;
    std::function<void(const LogEntry &)> m_sink;
};
