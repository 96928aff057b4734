/*
 * Runs the check-in call from greeting to hang-up: it identifies the caller, finds the
 * reservations running now under that name, marks them and speaks the end and room of each. The
 * caller's names, filled by the identification, are the only link between the two halves. Rows are
 * read first, marked by one update and then spoken from the rows already held. An error in the
 * check-in half is told to the caller and logged, and the call still ends in the normal way.
 */
#include "CheckinFlow.h"

#include "Database.h"
#include "Formats.h"
#include "TelephonySettings.h"

namespace Telephony {

namespace {

// The person's running reservations, and the mark that they moved in. The names are bound,
// so no name can widen the update beyond the caller's own rows.
const QString kRunning = QStringLiteral(
    "SELECT R.\"End\" AS \"End\", A.Name AS Name FROM Asset AS A JOIN Reservation AS R ON A.AssetID = R.Asset "
    "WHERE R.Start < :now AND R.\"End\" > :now AND R.LastName = :last AND R.FirstName = :first");
// Uses the same conditions as the query above, and the two must stay alike or the caller would
// hear of other reservations than those marked. Both bounds are strict: one that starts or ends
// exactly now is not running.
const QString kMark = QStringLiteral("UPDATE Reservation SET SLockStart = 1 "
                                     "WHERE \"End\" > :now AND Start < :now AND LastName = :last AND FirstName = :first");

} // namespace

CheckinFlow::CheckinFlow(VoiceManager &manager, const QString &programDir)
    : CallFlow(manager, Kind::Checkin, programDir)
{
}

void CheckinFlow::ringDialogue()
{
    log(QStringLiteral("Ring Detected"), 5);
    pickUp();
    log(QStringLiteral("Playing Greeting"), 5);
    queue(QStringLiteral("CheckInGreet"));
    // On false the call has already been ended, so endCall must not run a second time.
    if (!beginCall(TelephonySettings::Checkin::Service))
        return;
    // False covers an empty entry, three misses and a failed lookup alike; each still goes on to
    // endCall.
    if (!InitPerson()) {
        log(QStringLiteral("No Person Found"), 5);
    } else {
        log(QStringLiteral("Ready to Checkin"), 5);
        CheckInPerson();
    }
    endCall(QStringLiteral("Waiting for Call"), userParam(), 5);
}

// Keeps a failed check-in from taking the ring failure path. If the error phrase itself cannot be
// played, that new error does leave here and takes it.
void CheckinFlow::CheckInPerson()
{
    try {
        checkIn();
    } catch (const CallError &error) {
        play(QStringLiteral("Error"));
        log(errorLine(error, QStringLiteral(" in Sub CheckInPerson")), 1);
        forgetCaller();
    }
}

void CheckinFlow::checkIn()
{
    queue(QStringLiteral("Wait"));
    const QString last = caller().LastName();
    const QString first = caller().FirstName();
    log(QStringLiteral("Executing SELECT Reservation.End, Asset.Name FROM Asset INNER JOIN Reservation ON "
                       "Asset.AssetID = Reservation.Asset WHERE (((Reservation.Start)<Now()) AND "
                       "((Reservation.End)>Now()) AND ((Reservation.LastName)=\"")
            + last + QStringLiteral("\") AND ((Reservation.FirstName)=\"") + first + QStringLiteral("\"))"),
        5);
    const Result<DbRows> running =
        db().query(kRunning, {{QStringLiteral("now"), now()}, {QStringLiteral("last"), last}, {QStringLiteral("first"), first}});
    if (!running)
        throw CallError::from(running.outcome(), QStringLiteral("Database"));
    const DbRows &rows = *running;
    // Nothing running is a normal answer, spoken as three phrases in a row; the update is not run.
    if (rows.isEmpty()) {
        log(QStringLiteral("Playing No Reservations"), 5);
        play(QStringLiteral("YouHave"));
        play(QStringLiteral("Noo"));
        play(QStringLiteral("Roomres"));
        return;
    }

    log(QStringLiteral("Executing UPDATE Reservation SET Reservation.SLockStart = True WHERE "
                       "(((Reservation.End)>Now()) AND ((Reservation.Start)<Now()) AND ((Reservation.LastName)=\"")
            + last + QStringLiteral("\") AND ((Reservation.FirstName)=\"") + first + QStringLiteral("\"))"),
        5);
    // One statement marks them all, before anything is spoken; "now" is taken again.
    if (const Result<DbChange> marked = db().execute(
            kMark, {{QStringLiteral("now"), now()}, {QStringLiteral("last"), last}, {QStringLiteral("first"), first}});
        !marked)
        throw CallError::from(marked.outcome(), QStringLiteral("Database"));

    for (const DbRow &row : std::as_const(rows)) {
        const double hours = settingNumber(TelephonySettings::Checkin::Hours);
        const QDateTime end = row.dateTime(QStringLiteral("End"));
        const QDateTime today = now();
        QDateTime spoken = end;
        // Unless the hours setting is 1, an end on a later day is cut to the coming midnight. At
        // noon on the 10th, an end on the 14th at 15:00 becomes the 11th at 0:00, which EndSpeech
        // gives as "Through", "Today". With the setting at 1 the 14th and its time are spoken. An
        // end later today is left as it is.
        if (hours != 1 && today.date().daysTo(end.date()) > 0)
            spoken = QDateTime(today.date().addDays(1), QTime(0, 0), Qt::UTC);
        log(QStringLiteral("End: ") + GeneralDate(spoken), 5);
        play(QStringLiteral("Confirm"));
        // The format is logged before the date of an "Until" and after that of a "Through".
        const Speech speech = EndSpeech(spoken, today);
        // EndSpeech puts "Until" or "Through" first, so the first item exists and tells which form
        // follows.
        const bool until = speech.first().phrase == QLatin1String("Until");
        QString format;
        for (const SpeechItem &item : speech) {
            if (item.isDate()) {
                format = item.format;
                if (until)
                    log(QStringLiteral("DateFormat: ") + format, 5);
                // Date items go to the date player with their own format; the others are recorded
                // phrases, "Today" among them.
                playDate(item.when, item.format);
            } else {
                play(item.phrase);
            }
        }
        // After "Through", "Today" the logged format is empty, since no date item was spoken.
        if (!until)
            log(QStringLiteral("DateFormat: ") + format, 5);
        const QString room = row.text(QStringLiteral("Name"));
        log(QStringLiteral("In: ") + room, 5);
        play(QStringLiteral("In"));
        speakRoomName(room);
    }
}

} // namespace Telephony
