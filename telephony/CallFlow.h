#pragma once

#include "CallError.h"
#include "CallerInfo.h"
#include "DateSpeech.h"
#include "Outcome.h"
#include "VoiceApplication.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class DataFolder;
class Database;
class Reservation;
struct SettingKey;
class VoiceLine;
class VoiceManager;

namespace TelephonySettings {
struct ServiceHours;
struct Setting;
} // namespace TelephonySettings

namespace Telephony {

// What the four call-flow classes share: the life of an object on its voice line (start,
// waiting for rings, stop, end), the frame of a call's dialogue and its failure path, the
// services every dialogue uses (hours of service, the call's database, the data directory,
// caller identification, prompts, name recordings, the trace) and the working reservation.
//
// One object serves one line and one call at a time; its events arrive one at a time on the
// thread that drives it. The object keeps no connection between calls: each call opens its
// own, so objects on several lines at once share nothing but the database file and the
// settings files.
//
// The voice and database steps throw CallError; every operation catches it in its own
// failure handling, as its rules say, and the entry points (start, ring, command, stop)
// let nothing out.
class CallFlow : public VoiceApplication
{
public:
    enum class Kind {
        Immediate,
        Advance,
        Checkin,
        Callback,
    };

    // `programDir` holds the prompt files (DKRtele.vap, dkrsystem.vap) and the recorded
    // names; it is the default data directory too.
    CallFlow(VoiceManager &manager, Kind kind, const QString &programDir);
    ~CallFlow() override;
    CallFlow(const CallFlow &) = delete;
    CallFlow &operator=(const CallFlow &) = delete;

    void start(const QString &startParam) override;
    void queryTerminate(int terminateType) override;

    Kind kind() const { return m_kind; }
    // The program identifier's class name: Immediate, Advance, Checkin, Callback.
    static QString className(Kind kind);
    QString vapFile() const { return m_vapFile; }
    QString programDir() const { return m_programDir; }
    VoiceLine *voice() const { return m_voice; }
    const CallerInfo &caller() const { return m_caller; }
    bool callDatabaseOpen() const { return bool(m_db); }

protected:
    // The dialogue of one call, run inside the ring event; errors it lets out take the
    // ring failure path.
    virtual void ringDialogue() {}
    // After a caller was identified: the immediate line records the name, the advance line
    // recalls the search criteria.
    virtual void afterIdentified() {}
    // The identification's own failure handling; false is the answer of InitPerson.
    virtual void identificationFailed(const CallError &error);

    // --- The frame
    // Greeting done: the hours of service and the call's database. False when the call has
    // ended (not available: "NotAvailable" and hang-up; no database: OpenCallDatabase said so).
    bool beginCall(const TelephonySettings::ServiceHours &hours);
    // The end of a call that went its normal way.
    void endCall(const QString &waitingText, std::optional<int> user, std::optional<int> level);

    // --- Common services
    // Whether the line may serve calls now (IsAvailable: the hold, the days and hours of
    // service): empty when it may, else why not for the log (which hold, which day or hour
    // settings with their values).
    QString notAvailableBecause(const TelephonySettings::ServiceHours &hours);
    // Opens the call's database in the folder beginCall judged; when it cannot, says so, plays
    // the error, hangs up and gives false.
    bool OpenCallDatabase();
    void CloseCallDatabase();
    // The data folder of the call or check in progress as DKR.INI names it: the one
    // judgedDataFolder last let the line use; empty while it is refused.
    QString DataDirectory() const;
    // The data folder DKR.INI's [Files] Database names now, judged as a site's folder
    // (DataFolder) at every call and every check: a line works only in a folder the programs
    // may use now, whatever it was when the line last worked in it, and works in the very
    // folder judged (its hold file, DKR.MDB, DKRLOG.MDB, the answer files), held until the next
    // judgement. Refused where it may not be used, the trace naming why once while the
    // refusal stays the same.
    Result<DataFolder> judgedDataFolder();
    bool InitPerson();
    Database &db();

    // --- Settings, read at each use; a value that is no number throws. The telephony
    // settings take their defaults from the one table that the options dialog shows.
    // Whether the settings files read: when one is refused, the trace names it (once while
    // it stays so) and false is the answer; the line does no work on such settings.
    bool settingsRead();
    QString setting(const SettingKey &key, const QString &def) const;
    int settingInt16(const TelephonySettings::Setting &setting) const;
    double settingNumber(const TelephonySettings::Setting &setting) const;

    // --- The line; each throws CallError when the voice call fails.
    void pickUp();
    void hangUp();
    void stopVoice();
    void play(const QString &phrase);
    void queue(const QString &phrase);
    QString getDigits(int maxDigits, const QString &termDigits = QString());
    // A keyed entry as a whole number; no number throws.
    int keyedNumber(int maxDigits, const QString &termDigits = QString());
    void playFile(const QString &path);
    void spell(const QString &text);
    void playDate(const QDateTime &when, const QString &format);
    void playNumber(int value);
    void speak(const Speech &speech);
    // A room's name: its .vox recording, else its .wav recording, else spelled.
    void speakRoomName(const QString &name);
    // The recording of a name in the program folder: the .vox file, else the .wav file;
    // empty when there is neither.
    QString recording(const QString &name) const;
    // The recording `name` + `extension` in the program folder, the name reduced to a safe
    // file name; empty when nothing of the name is left.
    QString soundPath(const QString &name, const QString &extension) const;
    static QString safeFileName(const QString &name);

    // --- The trace
    int userParam() const;
    void log(const QString &text, int level) { log(text, userParam(), level); }
    void log(const QString &text, std::optional<int> user, std::optional<int> level);
    void logPlain(const QString &text) { log(text, std::nullopt, std::nullopt); }
    static QString errorLine(const CallError &error, const QString &label);

    // --- The working reservation of a dialogue (objReservation)
    Reservation &newReservation();
    Reservation *reservation() const { return m_reservation.get(); }
    void releaseReservation();
    // The engine's answers as the call flows count them: -1 for "not found" or a refusal;
    // a failure throws.
    int setCurrent(int id);
    int addReservation();
    int saveReservation();

    QDateTime now() const;
    VoiceManager &manager() { return m_manager; }
    CallerInfo &callerInfo() { return m_caller; }
    void forgetCaller() { m_caller = CallerInfo(); }

private:
    void runRing();
    void ringFailed(const CallError &error);
    void startLine(const QString &startParam);
    // The call ends without its database: why in the trace, the error played, the line hung up.
    void callDatabaseRefused(const QString &reason);

    VoiceManager &m_manager;
    Kind m_kind;
    QString m_programDir;
    QString m_vapFile;
    VoiceLine *m_voice = nullptr;
    QString m_dataDirectory;
    // The folder of the call or check in progress, as it was judged; none while it is refused.
    std::unique_ptr<DataFolder> m_folder;
    QString m_settingsRefused;
    // The data folder's refusal last told in the trace (empty: it was last found usable).
    QString m_folderRefused;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Reservation> m_reservation;
    CallerInfo m_caller;
};

} // namespace Telephony
