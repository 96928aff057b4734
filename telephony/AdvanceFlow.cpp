/*
 * Runs a call on the advance line: it greets and identifies the caller, then reads out the
 * reservations and offers a menu until the caller keys 0 or no action is allowed. Each round
 * rebuilds m_list from the database and speaks it; the positions spoken are the numbers keyed
 * later to pick an entry. The same two steps set the flags that decide which menu keys are offered
 * and accepted. Change and delete load the chosen row again through loadOwn before touching it,
 * and steps report failure by throwing CallError. The search profiles are created once and shared
 * by add and change.
 */
#include "AdvanceFlow.h"

#include "Database.h"
#include "Reservation.h"
#include "SearchProfileList.h"
#include "TeleValue.h"
#include "TelephonySettings.h"
#include "VoiceLine.h"

namespace Telephony {

AdvanceFlow::AdvanceFlow(VoiceManager &manager, const QString &programDir)
    : CallFlow(manager, Kind::Advance, programDir)
{
}

AdvanceFlow::~AdvanceFlow() = default;

// The list is read again on each round, so an add, change or delete shows up in the next reading.
// The flags are cleared first because BuildReservationList and PlayList only set them according to
// the entries they meet.
void AdvanceFlow::ringDialogue()
{
    log(QStringLiteral("Ring Detected"), 4);
    pickUp();
    log(QStringLiteral("System Sound file ") + voice()->systemVoiceFile(), 5);
    log(QStringLiteral("Application Sound file ") + vapFile(), 5);
    log(QStringLiteral("Playing Greeting"), 5);
    play(QStringLiteral("AdvanceGreet"));
    if (!beginCall(TelephonySettings::Advance::Service))
        return;
    if (!InitPerson()) {
        endCall(QStringLiteral("Waiting for Call"), userParam(), 5);
        return;
    }
    for (;;) {
        m_allowAdd = m_allowChange = m_allowDelete = false;
        BuildReservationList();
        logPlain(QStringLiteral("Playing Reservation List"));
        PlayList();
        if (!m_allowAdd && !m_allowChange && !m_allowDelete)
            break;
        logPlain(QStringLiteral("Asking for Choice"));
        if (m_allowAdd)
            play(QStringLiteral("Press1"));
        if (m_allowChange)
            play(QStringLiteral("Press2"));
        if (m_allowDelete)
            play(QStringLiteral("Press3"));
        play(QStringLiteral("Press4"));
        play(QStringLiteral("Press0"));
        // Key 4 matches no branch below and so just starts the next round, which repeats the list.
        // A key whose action is not allowed gets the same prompt as an unknown one.
        const int key = keyedNumber(1);
        if (key == 0)
            break;
        if (key == 1 && m_allowAdd)
            NewReservation();
        else if (key == 2 && m_allowChange)
            ChangeReservation();
        else if (key == 3 && m_allowDelete)
            deleteReservation();
        else if (key != 4)
            play(QStringLiteral("NotValid"));
    }
    // Reached when the caller keys 0 or no action is allowed.
    releaseReservation();
    CloseCallDatabase();
    stopVoice();
    hangUp();
    logPlain(QStringLiteral("Waiting For Call"));
}

// Loads the caller's search criteria, which the later searches rely on. The database is set
// explicitly because profiles() passes it only when it creates the list, not when one already
// exists.
void AdvanceFlow::afterIdentified()
{
    log(QStringLiteral("Recalling Search Criteria"), 5);
    SearchProfileList &list = profiles();
    list.setDbMainX(db());
    const Outcome read = list.ReadFromPerson(caller().LastName(), caller().FirstName());
    if (!read)
        throw CallError::from(read, QStringLiteral("Database"));
}

// Drops the caller and the profile list together, so the next call to profiles() builds a new list
// without criteria from the failed identification.
void AdvanceFlow::identificationFailed(const CallError &error)
{
    log(QStringLiteral("Error Initializing Person: ") + error.description, 1);
    forgetCaller();
    m_profiles.reset();
}

// Creates the list on first use and returns the same one afterwards, so criteria read in
// afterIdentified and types appended during an add are still there for the next search.
SearchProfileList &AdvanceFlow::profiles()
{
    if (!m_profiles) {
        m_profiles = std::make_unique<SearchProfileList>(db());
        m_profiles->setTelephoneBuild(true);
    }
    return *m_profiles;
}

// Fills m_list with the rows the saved query returns for the caller's name and the current time.
// The old list is cleared before the query runs, so after a failure no entry of an earlier round
// can be picked.
void AdvanceFlow::BuildReservationList()
{
    queue(QStringLiteral("Wait"));
    log(QStringLiteral("Removing Old Reservation List"), 5);
    m_list.clear();
    logPlain(QStringLiteral("Building Querry"));
    Result<std::unique_ptr<SavedQuery>> saved = db().savedQuery(QStringLiteral("FuturePerson"));
    if (!saved)
        throw CallError::from(saved.outcome(), QStringLiteral("Database"));
    SavedQuery *query = saved->get();
    query->bind(QStringLiteral("LName"), caller().LastName())
        .bind(QStringLiteral("FName"), caller().FirstName())
        .bind(QStringLiteral("RStart"), now());
    // Adding is allowed until a row proves permanent; one such row is enough to withdraw it.
    m_allowAdd = true;
    log(QStringLiteral("Reading Returned Records"), 5);
    const Result<DbRows> found = query->open();
    if (!found)
        throw CallError::from(found.outcome(), QStringLiteral("Database"));
    const DbRows &rows = *found;
    for (const DbRow &row : std::as_const(rows)) {
        DisplayEntry entry;
        log(QStringLiteral("Reading ID"), 5);
        entry.ReservationID = ToInt32(row.text(QStringLiteral("ID")), QStringLiteral("ID"));
        log(QStringLiteral("Reading Name"), 5);
        entry.Name = row.text(QStringLiteral("Name"));
        log(QStringLiteral("Reading Asset"), 5);
        entry.Asset = ToInt16(row.text(QStringLiteral("Asset")), QStringLiteral("Asset"));
        log(QStringLiteral("Reading Start"), 5);
        entry.Start = row.dateTime(QStringLiteral("Start"));
        log(QStringLiteral("Reading End"), 5);
        entry.Finish = row.dateTime(QStringLiteral("End"));
        log(QStringLiteral("Permanent"), 5);
        entry.Permanent = row.flag(QStringLiteral("Permanent"));
        // A start or end that is empty or no date leaves that member empty: the entry is
        // still listed, and its period is spoken as far as it is known.
        if (entry.Permanent)
            m_allowAdd = false;
        log(QStringLiteral("Adding to Collection"), 5);
        m_list.append(entry);
    }
}

void AdvanceFlow::PlayList()
{
    try {
        playList();
    } catch (const CallError &error) {
        stepFailed(error, QStringLiteral(" in Sub PlayList"));
        releaseReservation();
        CloseCallDatabase();
        hangUp();
        logPlain(QStringLiteral("Waiting for Call"));
    }
}

// Speaks the count and then each entry with its position, and sets the change and delete flags on
// the way, so it must run after BuildReservationList. An empty list offers adding only.
void AdvanceFlow::playList()
{
    const int count = int(m_list.size());
    log(QStringLiteral("Playing List, ") + QString::number(count) + QStringLiteral(" Items"), 4);
    play(QStringLiteral("YouHave"));
    if (count > 0) {
        playNumber(count);
    } else {
        play(QStringLiteral("Noo"));
        m_allowAdd = true;
    }
    play(QStringLiteral("Roomres"));
    // An entry that is not permanent and has an asset of 256 or less leaves the flags alone. With
    // a permanent entry first and one with asset 300 second, change and delete end up allowed
    // while adding stays off.
    for (int i = 1; i <= count; ++i) {
        const DisplayEntry &entry = m_list.at(i - 1);
        log(QStringLiteral("Playing List Item, ") + QString::number(i), 4);
        play(QStringLiteral("Reservation"));
        playNumber(i);
        speak(DateRangeSpeech(entry.Start, entry.Finish, entry.Permanent, now()));
        // The room name is spoken only when this setting is 0; confirmPeriod follows the same
        // rule.
        if (settingNumber(TelephonySettings::Advance::RoomID) == 0) {
            play(QStringLiteral("In"));
            speakRoomName(entry.Name);
        }
        // Decided entry by entry: a permanent entry spoken later undoes what earlier set.
        if (entry.Permanent)
            m_allowAdd = m_allowChange = m_allowDelete = false;
        else if (entry.Asset > 256)
            m_allowChange = m_allowDelete = true;
    }
}

// Loads the entry's row into a new current reservation and checks that the caller may alter it. On
// true, reservation() is ready for the change or delete; on false the prompt has been played, and
// missing tells a row not found from one refused.
bool AdvanceFlow::loadOwn(const DisplayEntry &entry, bool *missing)
{
    Reservation &loaded = newReservation();
    *missing = setCurrent(entry.ReservationID) < 1;
    if (*missing) {
        play(QStringLiteral("CouldNotFind"));
        return false;
    }
    // The list was read before: the row may since have been given to someone else or made
    // permanent at the desk.
    const bool own = loaded.strLast().compare(caller().LastName(), Qt::CaseInsensitive) == 0
                     && loaded.strFirst().compare(caller().FirstName(), Qt::CaseInsensitive) == 0;
    // Names match without regard to case, so "SMITH" and "Smith" are the same, but both last and
    // first name must agree.
    if (!own || loaded.nPermanent()) {
        play(QStringLiteral("NotValid"));
        return false;
    }
    return true;
}

// Takes the number under the same limits as a change. Delete acts on the reservation that loadOwn
// made current, so it may run only after loadOwn returned true.
void AdvanceFlow::deleteReservation()
{
    play(QStringLiteral("EnterDelete"));
    const int n = keyedNumber(1);
    if (n < 1 || n > m_list.size() || m_list.at(n - 1).Permanent) {
        play(QStringLiteral("NotValid"));
        return;
    }
    bool missing = false;
    if (loadOwn(m_list.at(n - 1), &missing)) {
        const Outcome deleted = reservation()->Delete();
        if (deleted.isFailed())
            throw CallError::from(deleted, QStringLiteral("Database"));
        play(QStringLiteral("Deleted"));
    }
    releaseReservation();
}

// Shared ending for a failed step: the voice is stopped before the error prompt is played, and the
// label names the step in the log.
void AdvanceFlow::stepFailed(const CallError &error, const QString &label)
{
    stopVoice();
    log(errorLine(error, label), 1);
    play(QStringLiteral("Error"));
}

// Plays the question and returns the hour; anything above 23 becomes 0, so 24 reads as midnight.
// For an end hour, callers take 0 as the midnight that closes the last day.
int AdvanceFlow::keyedHour(const QString &question)
{
    play(question);
    const int hour = keyedNumber(5, QStringLiteral("#-"));
    return hour > 23 ? 0 : hour;
}

// Hours are asked when the setting is zero or negative; a positive value turns the questions off,
// and keyed periods then run from midnight to midnight.
bool AdvanceFlow::hoursAsked()
{
    return settingInt16(TelephonySettings::Advance::Hours) <= 0;
}

// Reads back the values held by the current reservation, not the keys pressed, so it must be
// called after the add or save succeeded and before the reservation is released.
void AdvanceFlow::confirmPeriod()
{
    Reservation &booked = *reservation();
    play(QStringLiteral("Confirm"));
    speak(DateRangeSpeech(booked.dtmStart(), booked.dtmEnd(), booked.nPermanent(), now()));
    if (settingNumber(TelephonySettings::Advance::RoomID) == 0) {
        play(QStringLiteral("In"));
        speakRoomName(booked.strAssetName());
    }
}

} // namespace Telephony
