// The immediate line's reservation: until when the room is wanted, who holds it then, and
// whether the caller books, extends, ends others' bookings or is refused.

#include "Database.h"
#include "Formats.h"
#include "ImmediateFlow.h"
#include "Reservation.h"
#include "TeleValue.h"
#include "TelephonySettings.h"

namespace Telephony {

namespace {

// Written to the bookings addNew makes and compared in makeReservation, so that a later call knows
// them as telephone bookings it may offer to end.
const QString kTelephoneEvent = QStringLiteral("TSH");

// Minutes from `start` to `now` as minute boundaries crossed, seconds ignored.
qint64 minutesCrossed(const QDateTime &start, const QDateTime &now)
{
    // Seconds are dropped before the subtraction: 10:00:59 to 10:01:00 counts as 1, 10:00:00 to
    // 10:00:59 as 0. A start in a later minute gives a negative count, an invalid one gives 0.
    const auto minute = [](const QDateTime &t) {
        return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()), Qt::UTC);
    };
    return minute(start).secsTo(minute(now)) / 60;
}

} // namespace

// Catches a CallError from any step of makeReservation. The release is needed here because a throw
// can come between newReservation and the step's own release, as when bump cannot write its note.
void ImmediateFlow::MakeReservation()
{
    try {
        makeReservation();
    } catch (const CallError &error) {
        play(QStringLiteral("Error"));
        log(errorLine(error, QStringLiteral(" in Sub MakeReservation")), 3);
        forgetCaller();
        releaseReservation();
    }
}

// Settles the end, asks CheckConflict for the bookings in the way and walks them in three passes:
// an administrator's booking refuses the caller, their own running one is extended, and only then
// are others offered for ending. The passes stay separate so that nothing is ended before the
// whole list has been searched for an administrator's type.
void ImmediateFlow::makeReservation()
{
    const QDateTime startMoment = now();
    QDateTime end;
    if (settingNumber(TelephonySettings::Immediate::Hours) == 1) {
        end = QDateTime(startMoment.date().addDays(1), QTime(0, 0), Qt::UTC);
    } else {
        log(QStringLiteral("Asking for Hours"), 5);
        play(QStringLiteral("NumHours"));
        const int hours = keyedNumber(1);
        // Counted from the moment the hours were keyed: 2 keyed at 10:01 ends at 12:01.
        end = now().addSecs(qint64(hours) * 3600);
        // A new booking of no hours would end before it starts.
        if (hours < 1 || end <= startMoment) {
            log(QStringLiteral("No Hours Given"), 5);
            play(QStringLiteral("NotValid"));
            return;
        }
    }
    log(QStringLiteral("End Time ") + GeneralDate(end), 5);
    queue(QStringLiteral("Wait"));

    Result<std::unique_ptr<SavedQuery>> saved = db().savedQuery(QStringLiteral("CheckConflict"));
    if (!saved)
        throw CallError::from(saved.outcome(), QStringLiteral("Database"));
    SavedQuery *query = saved->get();
    query->bind(QStringLiteral("RStart"), startMoment)
        .bind(QStringLiteral("REnd"), end)
        .bind(QStringLiteral("NAsset"), nRoom())
        .bind(QStringLiteral("NCurrent"), 0);
    log(QStringLiteral("Checking Conflict"), 5);
    const Result<DbRows> found = query->open();
    if (!found)
        throw CallError::from(found.outcome(), QStringLiteral("Database"));
    const DbRows &rows = *found;

    if (!rows.isEmpty()) {
        log(QStringLiteral("Conflict Found"), 5);
        // Letter case counts: "tsh" is an administrator's type. A row without a type is
        // a telephone booking.
        for (const DbRow &row : std::as_const(rows)) {
            const QString type = row.text(QStringLiteral("EventType"));
            if (!type.isEmpty() && type != kTelephoneEvent) {
                log(QStringLiteral("Admin Reserved"), 5);
                speakRoomName(strRoomName());
                play(QStringLiteral("AdminReserved"));
                return;
            }
        }
        for (const DbRow &row : std::as_const(rows)) {
            // Logged for each row looked at, before the names are compared, so this text does not
            // mean a match.
            log(QStringLiteral("Own Reservaton "), 5);
            // Only a booking that has already begun is extended; the caller's own later booking
            // goes on to bump like anyone else's.
            if (row.text(QStringLiteral("LastName")) == caller().LastName()
                && row.text(QStringLiteral("FirstName")) == caller().FirstName()
                && row.dateTime(QStringLiteral("Start")) < now()) {
                extendOwn(row);
                return;
            }
        }
        for (const DbRow &row : std::as_const(rows)) {
            // False means that the booking is protected or the caller keyed 0; no new booking is
            // made then.
            if (!bump(row))
                return;
        }
    }
    addNew(end);
}

// The hours count from now, not from the old end: 2 keyed at 11:30 sets 13:30, be that later or
// earlier than before. A booking that could not be loaded shows only after the questions, as
// CannotExtend.
void ImmediateFlow::extendOwn(const DbRow &row)
{
    Reservation &own = newReservation();
    const bool found = setCurrent(int(row.integer(QStringLiteral("ID")))) >= 1;
    speakRoomName(strRoomName());
    play(QStringLiteral("AlreadyReserved"));
    play(QStringLiteral("Yourself"));
    play(QStringLiteral("EndImmediate"));
    play(QStringLiteral("NumHours"));
    const int hours = keyedNumber(1);
    // 0 hours ends the reservation now; an end at or before its start is no period.
    const QDateTime end = now().addSecs(qint64(hours) * 3600);
    if (found && end > own.dtmStart()) {
        own.setDtmEnd(end);
        if (saveReservation() >= 1) {
            // confirm reads the current reservation, so it has to come before the release.
            confirm();
            releaseReservation();
            return;
        }
    }
    play(QStringLiteral("CannotExtend"));
    log(QStringLiteral("Changing Reservation, existing, unable to change"), 5);
    releaseReservation();
}

// Offers one booking to be ended; true lets the caller's loop go on to the next row.
bool ImmediateFlow::bump(const DbRow &row)
{
    const int protect = settingInt16(TelephonySettings::Immediate::ProtectMinutes);
    // With 60 minutes, a booking begun at 9:30 is refused at 10:29 (59) and offered at 10:30 (60).
    if (minutesCrossed(row.dateTime(QStringLiteral("Start")), now()) < protect) {
        play(QStringLiteral("AdminReserved"));
        speakHolder(row);
        return false;
    }
    play(QStringLiteral("AlreadyReserved"));
    speakHolder(row);
    speak(EndSpeech(row.dateTime(QStringLiteral("End")), now()));
    play(QStringLiteral("Enter0"));
    if (keyedNumber(1) == 0)
        return false;

    Reservation &bumped = newReservation();
    if (setCurrent(int(row.integer(QStringLiteral("ID")))) >= 1) {
        // One moment serves both as the new end and as the text of the note.
        const QDateTime at = now();
        bumped.setDtmEnd(at);
        const Outcome noted = bumped.SetSingleNote(QStringLiteral("Cancellation"), GeneralDate(at),
                                                   QStringLiteral("Canceled by") + caller().ProperName(), 0);
        // Throwing before saveReservation keeps the shortened end from being saved without its
        // note.
        if (noted.isFailed())
            throw CallError::from(noted, QStringLiteral("Database"));
        saveReservation(); // a refused bump leaves that booking; the next row is offered
    }
    releaseReservation();
    return true;
}

void ImmediateFlow::addNew(const QDateTime &end)
{
    // A fresh record: nothing of a bumped booking is carried into the new one.
    log(QStringLiteral("Initializing Reservation Object"), 5);
    Reservation &booking = newReservation();
    log(QStringLiteral("Setting Reservation Database"), 5);
    // Read afresh after the prompts, so it is later than the start used for the conflict check.
    booking.setDtmStart(now());
    booking.setDtmEnd(end);
    booking.setStrName(caller().FullName());
    booking.setNAsset(nRoom());
    booking.setNAttendees(1);
    booking.setStrEvent(kTelephoneEvent);
    booking.setStrLast(caller().LastName());
    booking.setStrFirst(caller().FirstName());
    booking.setStrOrganization(caller().Organization());
    log(QStringLiteral("Saving Reservation"), 5);
    // The prompts may have outlasted the period: with a midnight end and a start that has slipped
    // to 00:01, nothing is added and Error is played.
    if (booking.dtmEnd() > booking.dtmStart() && addReservation() >= 1)
        confirm();
    else
        play(QStringLiteral("Error"));
    releaseReservation();
}

// Speaks the end and the room from the reservation object, so it must still be current; both
// callers release it afterwards.
void ImmediateFlow::confirm()
{
    Reservation &booked = *reservation();
    play(QStringLiteral("Confirm"));
    speak(EndSpeech(booked.dtmEnd(), now()));
    play(QStringLiteral("In"));
    speakRoomName(booked.strAssetName());
}

// Plays the holder's recorded name if there is one, else the neutral AnotherPerson.
void ImmediateFlow::speakHolder(const DbRow &row)
{
    const QString path = recording(row.text(QStringLiteral("LastName")) + row.text(QStringLiteral("FirstName")));
    if (path.isEmpty())
        play(QStringLiteral("AnotherPerson"));
    else
        playFile(path);
}

} // namespace Telephony
