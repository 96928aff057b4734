/*
 * Carries what the telephone dialogues share: bringing a line up, framing each call, and wrapping
 * the voice and reservation calls. start() makes the voice control and, except on a call-back
 * line, connects ringing to runRing(), which runs the derived class's ringDialogue(). A dialogue
 * opens with beginCall(), which checks settings, data folder and service hours before opening the
 * database, and closes with endCall(). The wrappers turn a failed outcome into a CallError that
 * unwinds to the nearest handler, in the end start() or ringFailed(). Folder, database and working
 * reservation are members renewed from call to call, and the reservation must go before the
 * database it uses.
 */
#include "CallFlow.h"

#include "AdministrativeHold.h"
#include "Clock.h"
#include "DataFolder.h"
#include "Database.h"
#include "Reservation.h"
#include "Settings.h"
#include "TeleValue.h"
#include "TelephonySettings.h"
#include "VoiceKit.h"
#include "VoiceLine.h"
#include "VoiceManager.h"

#include <QDir>
#include <QFileInfo>

namespace Telephony {

namespace {

// Source names put into a CallError; errorLine() prints them after "Error returned by", so they
// show in the trace which side failed.
const QString kVoice = QStringLiteral("Voice");
const QString kDatabase = QStringLiteral("Database");
const QString kLogName = QStringLiteral("Tele-Reservation");

} // namespace

// No voice control exists yet: m_voice is filled by startLine(), which is why queryTerminate() and
// ringFailed() test it first. The manager is kept by reference and logged through, so it must
// outlive the flow.
CallFlow::CallFlow(VoiceManager &manager, Kind kind, const QString &programDir)
    : m_manager(manager), m_kind(kind), m_programDir(programDir)
{
    // The object is made by the service; the current directory stays the process's own
    // (several objects share it), so every path below is built from the program folder.
    m_manager.Register(this);
    m_vapFile = QDir(m_programDir).filePath(QStringLiteral("DKRtele.vap"));
}

CallFlow::~CallFlow()
{
    // Neither hangs up nor touches the database: every call closed its own.
    logPlain(QStringLiteral("Exiting ringdesk"));
}

// The switch has no default, so a compiler can warn when a new Kind is not handled; a value
// outside the enumeration gives a null string.
QString CallFlow::className(Kind kind)
{
    switch (kind) {
    case Kind::Immediate:
        return QStringLiteral("Immediate");
    case Kind::Advance:
        return QStringLiteral("Advance");
    case Kind::Checkin:
        return QStringLiteral("Checkin");
    case Kind::Callback:
        return QStringLiteral("Callback");
    }
    return QString();
}

int CallFlow::userParam() const
{
    switch (m_kind) {
    case Kind::Immediate:
        return 200;
    case Kind::Advance:
        return 100;
    case Kind::Checkin:
        return 400;
    case Kind::Callback:
        return 300;
    }
    return 0;
}

// A line that cannot be brought up is not left half made: the error is written and the manager is
// told to terminate.
void CallFlow::start(const QString &startParam)
{
    try {
        startLine(startParam);
    } catch (const CallError &error) {
        const QString line = errorLine(error, QStringLiteral(" in Sub VoiceManager1_Start"));
        if (m_kind == Kind::Advance)
            log(line, 100, 1);
        else
            logPlain(line);
        m_manager.Terminate();
    }
}

// The order matters: every later step uses m_voice, the description reads back the line number set
// before it, and the ring handler is connected last, so that no ring starts a dialogue on a line
// still being set up.
void CallFlow::startLine(const QString &startParam)
{
    m_voice = m_manager.createVoice();
    if (!m_voice)
        throw CallError{VoiceKit::vvpLineNotReady, QStringLiteral("No voice line can be made"), kVoice};
    const bool traced = m_kind != Kind::Checkin;
    if (LeadingNumber(startParam) == 0) {
        m_voice->setPhoneLine(1);
        if (traced)
            log(QStringLiteral("Allocating Default Line 1"), 3);
    } else {
        m_voice->setPhoneLine(ToInt16(startParam, QStringLiteral("line ") + startParam));
        if (traced)
            log(QStringLiteral("Allocating Line ") + startParam, 3);
    }
    m_voice->setSystemVoiceFile(QDir(m_programDir).filePath(QStringLiteral("dkrsystem.vap")));
    m_voice->initialize(); // its answer is not examined
    // As the answer of initialize() is ignored, this is the first voice call whose failure stops
    // the start: hangUp() throws, and start() then terminates the manager.
    hangUp();
    if (m_kind != Kind::Callback)
        m_voice->setAutoClearDigits(false);

    // Indexed by the numeric value of m_kind, so the texts must stay in the order of the Kind
    // values, and a new kind needs its own entry or the read goes past the end.
    static const char *const descriptions[] = {"Immediate ", "Advance ", "Check In ", "Phone Change Callback - Line "};
    m_manager.setDescription(QLatin1String(descriptions[int(m_kind)]) + QString::number(m_voice->phoneLine()));
    switch (m_kind) {
    case Kind::Immediate:
        log(QStringLiteral("Waiting for 1st call"), 3);
        break;
    case Kind::Callback:
        log(QStringLiteral("Waiting for 1st call"), 2);
        break;
    case Kind::Checkin:
        logPlain(QStringLiteral("Waiting for 1st call"));
        break;
    case Kind::Advance:
        logPlain(QStringLiteral("Process Started"));
        break;
    }
    m_manager.RegisterControl(m_voice);

    // Rings on a call-back line are never answered.
    if (m_kind != Kind::Callback)
        m_voice->setRingHandler([this] { runRing(); });
    // The caller hung up: the voice call the dialogue waits in ends with that error.
    m_voice->setLineDroppedHandler([this] { m_voice->setError(VoiceKit::vvpLineDropped); });
}

// Ends a running dialogue the way a hang-up does: whatever the voice control is doing is stopped,
// then the line-dropped error is set, so the dialogue unwinds through its ordinary failure
// handling. Before the line is made there is nothing to stop.
void CallFlow::queryTerminate(int)
{
    if (m_kind == Kind::Immediate)
        log(QStringLiteral("Stopping Voice Control"), 5);
    if (!m_voice)
        return;
    if (m_voice->status() != VoiceKit::vvpIdle)
        m_voice->stop();
    m_voice->setError(VoiceKit::vvpLineDropped);
}

// Last catch for a dialogue's CallError, which would otherwise pass into the voice control that
// called the ring handler.
void CallFlow::runRing()
{
    try {
        ringDialogue();
    } catch (const CallError &error) {
        ringFailed(error);
    }
}

// Calls m_voice directly instead of the wrappers hangUp(), stopVoice() and play(): those throw on
// failure, and a throw from here would skip the remaining steps and leave runRing() uncaught.
void CallFlow::ringFailed(const CallError &error)
{
    // Every step is tried, so that a failure here still leaves the line on-hook and the
    // call's database closed for the next call.
    if (m_voice)
        m_voice->stop();
    log(errorLine(error, m_kind == Kind::Immediate ? QStringLiteral(" in Sub Voice1.RingDetected")
                                                   : QStringLiteral(" in Sub Voce1.RingDetected")),
        100, 1);
    if (m_voice)
        m_voice->playIndexedFile(m_vapFile, QStringLiteral("Error"));
    releaseReservation();
    CloseCallDatabase();
    if (m_voice)
        m_voice->hangUp();
    logPlain(QStringLiteral("Waiting for Call"));
}

// True means the database is open and the dialogue may go on. On false the caller has already
// heard a message and the line is hung up, so the dialogue has only to return. Settings come first
// because both the folder and the hours are read from them. The line is not picked up here.
bool CallFlow::beginCall(const TelephonySettings::ServiceHours &hours)
{
    if (!settingsRead()) {
        play(QStringLiteral("Error"));
        hangUp();
        log(QStringLiteral("Waiting for Call"), 5);
        return false;
    }
    // The folder before anything is read from it: a hold file in a folder others may write
    // could be anyone's.
    if (const Result<DataFolder> folder = judgedDataFolder(); !folder) {
        callDatabaseRefused(folder.reason());
        return false;
    }
    if (const QString because = notAvailableBecause(hours); !because.isEmpty()) {
        // Shown at linewatch's usual detail: a line closed by its settings is the site's to
        // set right, and the message the caller hears names nothing.
        log(QStringLiteral("Not Available: ") + because, 3);
        log(QStringLiteral("Playing Not Available Message"), 5);
        play(QStringLiteral("NotAvailable"));
        hangUp();
        log(QStringLiteral("Waiting for Call"), 5);
        return false;
    }
    return OpenCallDatabase();
}

// A failing hangUp() throws before the database is closed; if that error reaches runRing(),
// ringFailed() does the closing.
void CallFlow::endCall(const QString &waitingText, std::optional<int> user, std::optional<int> level)
{
    hangUp();
    CloseCallDatabase();
    log(waitingText, user, level);
}

// An empty result means the line may serve; otherwise the text is the reason for the trace. The
// first reason found wins: hold file, update marker, day, then hour.
QString CallFlow::notAvailableBecause(const TelephonySettings::ServiceHours &hours)
{
    // Looked for in the folder judged for this call.
    const QString data = m_folder ? m_folder->folderPath() : DataDirectory();
    if (const QString hold = AdministrativeHold::file(data); !hold.isEmpty())
        return QStringLiteral("the hold file %1 lies in the data folder").arg(m_folder ? m_folder->shown(hold) : hold);
    if (AdministrativeHold::updating(data))
        return QStringLiteral("the update marker %1 lies in %2 (a database update runs or was interrupted)")
            .arg(QLatin1String(UpdateMarkerName), DataDirectory());
    // Sunday and Saturday take the weekend keys.
    const int weekday = now().date().dayOfWeek(); // Monday 1 ... Sunday 7
    const bool weekend = weekday == 6 || weekday == 7;
    // The keys by name, with what an unset key gives, and where a site sets them.
    const auto named = [](const TelephonySettings::Setting &setting, double value) {
        return QStringLiteral("%1 %2 (%3 where it is not set)")
            .arg(TelephonySettings::Name(setting), QString::number(value), TelephonySettings::Default(setting));
    };
    // The section name is taken from the weekday key alone, so the message is right only while the
    // day and hour keys share that section.
    const QString where =
        QStringLiteral("; DKR.INI's section [%1] sets its days and hours").arg(QLatin1String(hours.weekday.key.section));
    const TelephonySettings::Setting &day = weekend ? hours.weekend : hours.weekday;
    // Only 0 closes the day; 1 and -1 both open it.
    if (const int on = settingInt16(day); on == 0)
        return named(day, on) + QStringLiteral(": the line serves on no ")
               + (weekend ? QStringLiteral("weekend day") : QStringLiteral("weekday")) + where;
    const TelephonySettings::Setting &from = weekend ? hours.weekendStart : hours.weekdayStart;
    const TelephonySettings::Setting &to = weekend ? hours.weekendEnd : hours.weekdayEnd;
    const int hour = now().time().hour();
    const double start = settingNumber(from);
    const double end = settingNumber(to);
    // The start is included, the end is not, and minutes are dropped. With 8 to 17, a call at
    // 16:59 has hour 16 and is served, one at 17:00 is not. A start of 8.5 opens at 9:00, since 8
    // is below it, and an end of 17.5 serves until 17:59. A start not below the end leaves no hour
    // served.
    if (start <= hour && hour < end)
        return QString();
    return QStringLiteral("the hour %1 lies outside the line's hours, from %2 to %3")
               .arg(QString::number(hour), named(from, start), named(to, end))
           + where;
}

// Relies on judgedDataFolder() having run for this call. Where it left no folder, the refusal it
// remembered becomes the failed result, so both cases take the same way out.
bool CallFlow::OpenCallDatabase()
{
    Result<std::unique_ptr<Database>> opened =
        m_folder ? m_folder->openDatabase(QStringLiteral("DKR.MDB"))
                 : Result<std::unique_ptr<Database>>(Outcome::refused(m_folderRefused));
    if (!opened) {
        callDatabaseRefused(opened.reason());
        return false;
    }
    m_db = opened.take();
    return true;
}

// Used for a refused folder as well as for a database that does not open; the caller hears the
// same "Error", and only the reason in the trace tells them apart.
void CallFlow::callDatabaseRefused(const QString &reason)
{
    log(QStringLiteral("Error Opening Database: ") + reason, 1);
    play(QStringLiteral("Error"));
    hangUp();
    log(QStringLiteral("Waiting for Call"), 5);
}

// Does nothing when nothing is open, which ringFailed() needs, since a dialogue can fail before or
// after the opening. References obtained from db() or newReservation() are dead afterwards.
void CallFlow::CloseCallDatabase()
{
    // The working reservation holds the connection: it goes first.
    m_reservation.reset();
    m_db.reset();
}

// The folder as the settings named it at the last accepted judgement; empty after a refusal.
QString CallFlow::DataDirectory() const
{
    return m_dataDirectory;
}

Result<DataFolder> CallFlow::judgedDataFolder()
{
    // Judged again at every call and every check, whether or not DKR.INI names another: a
    // folder the site used may since have been opened to others, and whatever is in it then
    // could be anyone's. The trace tells a refusal once, and again only when it changes or
    // after the folder served again.
    const QString folder = setting(SettingKeys::FilesDatabase, m_programDir);
    // Dropped before the new judgement, so that a refusal cannot leave the folder of an earlier
    // call in use.
    m_folder.reset();
    Result<DataFolder> judged = DataFolder::judge(folder, SiteFolder::OnRefusal::GoesOn);
    if (!judged) {
        m_dataDirectory.clear();
        if (judged.reason() != m_folderRefused) {
            m_folderRefused = judged.reason();
            log(QStringLiteral("Data Folder Refused: ") + m_folderRefused, 1);
        }
        return Outcome::refused(judged.reason());
    }
    m_folderRefused.clear();
    m_dataDirectory = folder;
    m_folder = std::make_unique<DataFolder>(*judged);
    return judged;
}

// Throws in place of dereferencing null, so a step run without an open database ends in the flow's
// own failure handling.
Database &CallFlow::db()
{
    if (!m_db)
        throw CallError{3420, QStringLiteral("Object invalid or no longer set (no database is open)"), kDatabase};
    return *m_db;
}

// A repeated reason is logged once until a good read clears it: the same refusal at calls 1, 2 and
// 3 writes one line, and after a good call 4 it is written again at call 5.
bool CallFlow::settingsRead()
{
    const Outcome readable = CheckSettingsFiles(TelephonySettings::Files);
    if (readable) {
        m_settingsRefused.clear();
        return true;
    }
    if (readable.reason() != m_settingsRefused) {
        m_settingsRefused = readable.reason();
        log(QStringLiteral("Settings Refused: ") + readable.reason(), 1);
    }
    return false;
}

QString CallFlow::setting(const SettingKey &key, const QString &def) const
{
    return ReadSetting(key, def);
}

int CallFlow::settingInt16(const TelephonySettings::Setting &setting) const
{
    return ToInt16(ReadSetting(setting.key), TelephonySettings::Name(setting));
}

double CallFlow::settingNumber(const TelephonySettings::Setting &setting) const
{
    return ToDouble(ReadSetting(setting.key), TelephonySettings::Name(setting));
}

// In the voice wrappers a failure leaves as a CallError with source "Voice", so a dialogue reads
// as a plain sequence and a caller hanging up ends it at whatever voice call comes next.
void CallFlow::pickUp()
{
    check(m_voice->pickUp(), kVoice);
}

void CallFlow::hangUp()
{
    check(m_voice->hangUp(), kVoice);
}

void CallFlow::stopVoice()
{
    check(m_voice->stop(), kVoice);
}

void CallFlow::play(const QString &phrase)
{
    check(m_voice->playIndexedFile(m_vapFile, phrase), kVoice);
}

// Builds the control's string form, for example "DKRtele.vap|I|'Error'" with the folder in front.
// The phrase goes between the quotes unescaped.
void CallFlow::queue(const QString &phrase)
{
    check(m_voice->playStringQ(m_vapFile + QStringLiteral("|I|'") + phrase + QLatin1Char('\'')), kVoice);
}

QString CallFlow::getDigits(int maxDigits, const QString &termDigits)
{
    const Result<QString> keys = m_voice->getDigits(maxDigits, termDigits);
    if (!keys)
        throw CallError::from(keys.outcome(), kVoice);
    return *keys;
}

// An int cannot keep leading zeros; where the keys themselves matter, getDigits() is the one to
// use.
int CallFlow::keyedNumber(int maxDigits, const QString &termDigits)
{
    return ToInt32(getDigits(maxDigits, termDigits), QStringLiteral("keyed entry"));
}

void CallFlow::playFile(const QString &path)
{
    check(m_voice->playFile(path), kVoice);
}

void CallFlow::spell(const QString &text)
{
    check(m_voice->playCharacters(text), kVoice);
}

void CallFlow::playDate(const QDateTime &when, const QString &format)
{
    check(m_voice->playDate(KitDateValue(when), format), kVoice);
}

void CallFlow::playNumber(int value)
{
    check(m_voice->playNumber(QString::number(value)), kVoice);
}

// Items are spoken in list order, and the first failure throws, leaving the rest unspoken.
void CallFlow::speak(const Speech &speech)
{
    for (const SpeechItem &item : speech) {
        if (item.isDate())
            playDate(item.when, item.format);
        else
            play(item.phrase);
    }
}

QString CallFlow::safeFileName(const QString &name)
{
    // Path separators, control characters and characters no desktop system allows in a
    // name go; leading dots too, so that no name is hidden, ".." or outside the folder.
    QString safe;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c))
            continue;
        safe += c;
    }
    // Comes after the separators are gone, because removing them can bring dots to the front:
    // "../../Room 5" first becomes "....Room 5" and then "Room 5".
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    // The 200 characters do not count the extension that soundPath() adds. A name made up of
    // removed characters ends up empty.
    return safe.trimmed().left(200);
}

QString CallFlow::soundPath(const QString &name, const QString &extension) const
{
    const QString safe = safeFileName(name);
    if (safe.isEmpty())
        return QString();
    return QDir(m_programDir).filePath(safe + extension);
}

QString CallFlow::recording(const QString &name) const
{
    // The order decides: when both recordings exist, the .vox is used. A directory of that name
    // does not count.
    for (const QString &extension : {QStringLiteral(".vox"), QStringLiteral(".wav")}) {
        const QString path = soundPath(name, extension);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

void CallFlow::speakRoomName(const QString &name)
{
    const QString path = recording(name);
    // The name is spelled as it was given, not in the cleaned form used to look for its recording.
    if (path.isEmpty())
        spell(name);
    else
        playFile(path);
}

void CallFlow::log(const QString &text, std::optional<int> user, std::optional<int> level)
{
    m_manager.LogString(text, user, level);
}

// The label must bring its own leading space. Number 13, source "ringdesk" and the label of
// start() give "Error 13 Type mismatch (...) Error returned by ringdesk in Sub
// VoiceManager1_Start".
QString CallFlow::errorLine(const CallError &error, const QString &label)
{
    return QStringLiteral("Error ") + QString::number(error.number) + QLatin1Char(' ') + error.description
           + QStringLiteral(" Error returned by ") + error.source + label;
}

// Replaces any earlier working reservation. The flow keeps ownership, so the reference lasts until
// the next newReservation(), releaseReservation() or CloseCallDatabase(). Without an open database
// db() throws, and the earlier one stays.
Reservation &CallFlow::newReservation()
{
    m_reservation = std::make_unique<Reservation>(db(), UnattendedReservationRules);
    m_reservation->setLogName(kLogName);
    // The sink only logs. Whether the dialogue unwinds is decided by the outcomes that
    // setCurrent(), addReservation() and saveReservation() examine.
    m_reservation->setErrorSink([this](const Reservation::Failure &failure) {
        log(QStringLiteral("Error ") + QString::number(failure.error.number()) + QLatin1Char(' ') + failure.error.reason()
                + QStringLiteral(" Error returned by Reservation in ") + failure.procedure,
            1);
    });
    return *m_reservation;
}

void CallFlow::releaseReservation()
{
    m_reservation.reset();
}

// Three results: the id when loaded, -1 when the reservation was not loaded without that being a
// failure, and a CallError on failure. For an id of 1 or more, newReservation() must have been
// called first.
int CallFlow::setCurrent(int id)
{
    // "Not found" is any number below 1: nothing is read for it.
    if (id < 1)
        return -1;
    const Outcome loaded = m_reservation->SetCurrent(id);
    if (loaded.isFailed())
        throw CallError::from(loaded, kDatabase);
    return loaded ? id : -1;
}

// A refusal is not a failure: it comes back as -1 for the dialogue to answer, while a failure
// throws.
int CallFlow::addReservation()
{
    const Result<int> added = m_reservation->Add();
    if (added.isFailed())
        throw CallError::from(added.outcome(), kDatabase);
    return added ? *added : -1;
}

// On success the number is read from the reservation after saving; -1 means the save was refused
// and did not fail.
int CallFlow::saveReservation()
{
    const Outcome saved = m_reservation->Save();
    if (saved.isFailed())
        throw CallError::from(saved, kDatabase);
    return saved ? m_reservation->nReservation() : -1;
}

QDateTime CallFlow::now() const
{
    return Clock::instance().now();
}

} // namespace Telephony
