#pragma once

#include "CallForwardSettings.h"
#include "Outcome.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>

class CallHopLog;
class Clock;
class DataFolder;
class Database;
class DbRow;
class ForwardDialler;
class McaAdaptor;

// callhop's one run: it cancels the forwarding of every reservation that has ended and
// forwards the person's extension to the desk of every reservation that has started,
// through the adaptor, marking each reservation whose dialling succeeded (TLockEnd,
// TLockStart) and logging every step to CALLHOP.LOG.
//
// Only desks and offices (assets above 256) are handled. A reservation is marked only after
// a successful dial: one that was skipped or failed stays unmarked and is tried, and logged,
// again by every later run. A run killed between a dial and its mark dials that
// reservation again next time, which leaves the switch as it was.
class ForwardBatch
{
public:
    enum class RunOutcome {
        Completed,
        ShutDown,      // the database is missing, a hold is placed, or it is log-off time
        AdaptorFailed, // the port or the adaptor: logged; the program beeps and ends
        Failed,        // the database or a setting: logged, the run ends where it stood
    };

    // `readSetting` reads application DKR's settings (Actions/Logoff).
    ForwardBatch(const CallForwardSettings &settings, CallHopLog &log, Clock &clock,
                 CallForwardSettings::Reader readSetting);

    // The whole run on DKR.MDB of `folder`, the data folder judged for the run (DataFolder):
    // shutdown check, "Started:", the adaptor's start-up, "Port Initialized", the database
    // opened through the folder, both passes, "Completed:".
    RunOutcome run(const DataFolder &folder, McaAdaptor &adaptor);

    // callhop's own shutdown check, which shows and logs nothing: when DKR.MDB is missing,
    // or HOLD.TXT or the update marker lies in the data directory, it waits 10 seconds and
    // the run ends; in the five minutes before Actions/Logoff it beeps, and at that minute
    // it ends. Failed when Actions/Logoff is not a number.
    Result<bool> mayRun(const QString &dataDirectory);
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

    // The passes over an open database. Failed (already logged) when a statement failed.
    Outcome cancelPass(Database &db, ForwardDialler &dialler);
    Outcome forwardPass(Database &db, ForwardDialler &dialler);

    // What the run has done so far: the forwardings it cancelled and those it made, each
    // marked in DKR.MDB and named in the log. Read under the log's hold (CallHopLog::hold), it
    // is what both say, from any thread.
    struct Done
    {
        int cancelled = 0;
        int forwarded = 0;
    };
    Done done() const { return {m_cancelled, m_forwarded}; }

private:
    struct Person;
    Outcome findPerson(Database &db, const DbRow &reservation, bool forward, Person *person);
    Outcome checkLocation(Database &db, const DbRow &reservation, bool *go, QString *destination);
    // Marks the reservation dialled and posts `line`, as one step of the log's (see done()).
    Outcome markAndPost(Database &db, const DbRow &reservation, bool forward, const QString &line);
    void logResult(int result, bool forward, const QString &who);
    Outcome failure(const Outcome &outcome);

    CallForwardSettings m_settings;
    CallHopLog &m_log;
    Clock &m_clock;
    CallForwardSettings::Reader m_readSetting;
    std::function<void()> m_beep;
    QString m_task;
    std::atomic<int> m_cancelled = 0;
    std::atomic<int> m_forwarded = 0;
};
