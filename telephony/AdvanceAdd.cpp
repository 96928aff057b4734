// The advance line's add: the caller keys the start day and the number of days (and the
// hours, by setting), the caller's search profiles find a free location, the reservation
// is added and confirmed, and file tubs may be noted for it.

#include "AdvanceFlow.h"

#include "Reservation.h"
#include "SearchProfileList.h"
#include "TelephonySettings.h"

namespace Telephony {

// A CallError from any step of runAdd is caught here and turned into a log line and the error
// prompt by stepFailed. The release stands after the try block, so it covers success, a caught
// error and each early return in runAdd alike.
void AdvanceFlow::NewReservation()
{
    try {
        runAdd();
    } catch (const CallError &error) {
        stepFailed(error, QStringLiteral(" in Sub NewReservation"));
    }
    releaseReservation();
}

void AdvanceFlow::runAdd()
{
    Reservation &booking = newReservation();
    // Midnight in UTC, which has no daylight saving change, so the day and hour sums below work in
    // exact 24-hour days.
    const QDateTime today(now().date(), QTime(0, 0), Qt::UTC);

    log(QStringLiteral("Adding Reservation, Asking for Start"), 5);
    play(QStringLiteral("StartDays"));
    QDateTime start = today.addDays(keyedNumber(1));
    if (hoursAsked())
        start = start.addSecs(qint64(keyedHour(QStringLiteral("StartHour"))) * 3600);

    log(QStringLiteral("Adding Reservation, Asking for End"), 5);
    play(QStringLiteral("Days"));
    const int days = keyedNumber(1);
    // Zero days gives the add up without a prompt, before anything is searched or added.
    if (days == 0)
        return;
    // The end counts from midnight of the start date, not from the start hour: a start on the 10th
    // at 15:00 with 2 days ends on the 12th at 00:00.
    QDateTime end = QDateTime(start.date(), QTime(0, 0), Qt::UTC).addDays(days);
    if (hoursAsked()) {
        const int hour = keyedHour(QStringLiteral("EndHour"));
        // The keyed hour falls on the last day, so it is taken back from the closing midnight:
        // hour 10 with an end of the 12th 00:00 subtracts 14 hours and gives the 11th 10:00. Hour
        // 0 keeps the midnight.
        if (hour != 0)
            end = end.addSecs(qint64(hour - 24) * 3600);
    }
    // A period that ends before it starts is refused before anything is searched.
    if (end <= start) {
        // Reached, for example, by one day with start hour 15 and end hour 10.
        play(QStringLiteral("NotValid"));
        return;
    }
    booking.setDtmStart(start);
    booking.setDtmEnd(end);

    logPlain(QStringLiteral("Adding Reservation, Setting First Name to ") + caller().FirstName());
    booking.setStrFirst(caller().FirstName());
    logPlain(QStringLiteral("Adding Reservation, Setting Last Name to ") + caller().LastName());
    booking.setStrLast(caller().LastName());
    logPlain(QStringLiteral("Adding Reservation, Setting Event Name to ") + caller().FullName());
    booking.setStrName(caller().FullName());
    logPlain(QStringLiteral("Adding Reservation, Setting Event Type to ") + caller().EventType());
    booking.setStrEvent(caller().EventType());
    logPlain(QStringLiteral("Adding Reservation, Setting Permanent to False"));
    booking.setNPermanent(false);
    logPlain(QStringLiteral("Adding Reservation, Setting Org to ") + caller().Organization());
    booking.setStrOrganization(caller().Organization());

    log(QStringLiteral("Adding Reservation, Searching for Location"), 5);
    SearchProfileList &list = profiles();
    if (settingInt16(TelephonySettings::Advance::Alternate) > 0) {
        log(QStringLiteral("Adding Reservation, Asking for Tubs"), 5);
        play(QStringLiteral("Alternate"));
        // The alternate types stay for the rest of the call.
        if (keyedNumber(1) > 0)
            list.SetEventAppend(QStringLiteral("A"));
    }
    queue(QStringLiteral("Wait"));
    // The profile list is kept between searches, so both dates must be set before each exSearch or
    // it would still hold those of the last one.
    list.setSearchEnd(end);
    list.setSearchStart(start);
    // A failed result is a database error and throws; a result that succeeds with a number below 1
    // means no free location and only plays a prompt.
    const Result<int> found = list.exSearch();
    if (!found)
        throw CallError::from(found.outcome(), QStringLiteral("Database"));
    booking.setNAsset(*found);
    log(QStringLiteral("Adding Reservation, Asset found number ") + QString::number(booking.nAsset()), 5);
    if (booking.nAsset() < 1) {
        log(QStringLiteral("Adding Reservation, Location not found"), 5);
        play(QStringLiteral("NoVacant"));
        return;
    }
    log(QStringLiteral("Adding Reservation, Location found"), 5);
    if (addReservation() < 1) {
        play(QStringLiteral("ErrorAdd"));
        return;
    }
    log(QStringLiteral("Adding Reservation, Reading Confirmation"), 5);
    confirmPeriod();

    if (settingInt16(TelephonySettings::Advance::Tubs) <= 0)
        return;
    log(QStringLiteral("Adding Reservation, Asking for Tubs"), 5);
    play(QStringLiteral("Tubs"));
    log(QStringLiteral("Adding Reservation, Getting Tubs"), 5);
    const QString keys = getDigits(0, QStringLiteral("#-"));
    bool number = false;
    // The conversion only tests the keys: an empty entry, one too long for 64 bits or a value
    // below 1 leaves without a note. The note itself takes each digit as one tub, so "135" becomes
    // "1, 3, 5".
    const qlonglong tubs = keys.toLongLong(&number);
    if (!number || tubs < 1)
        return;
    log(QStringLiteral("Adding Reservation, Processing Tubs ") + keys, 5);
    QStringList each;
    for (const QChar digit : keys)
        each << QString(digit);
    log(QStringLiteral("Adding Reservation, Setting Tub Note"), 5);
    // Set only after addReservation has succeeded and the period was read back; a failure here
    // still ends in the error prompt.
    const Outcome noted = booking.SetSingleNote(QStringLiteral("Setup"), QStringLiteral("Tubs"),
                                                QStringLiteral("Deliver Tub(s) Number ") + each.join(QStringLiteral(", ")),
                                                0);
    if (noted.isFailed())
        throw CallError::from(noted, QStringLiteral("Database"));
}

} // namespace Telephony
