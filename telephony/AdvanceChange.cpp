// The advance line's change: a running reservation gets a new end; one that has not
// started gets a new period and the first location the caller's profiles find free then.

#include "AdvanceFlow.h"

#include "Formats.h"
#include "Reservation.h"
#include "SearchProfileList.h"

namespace Telephony {

// Runs the change and releases the loaded reservation however runChange ends, be it saved, refused
// or stopped by a CallError.
void AdvanceFlow::ChangeReservation()
{
    try {
        runChange();
    } catch (const CallError &error) {
        stepFailed(error, QStringLiteral(" in Sub ChangeReservation"));
    }
    releaseReservation();
}

// The keyed number is the position PlayList spoke, counted from 1, so item 1 is m_list.at(0). The
// start of that entry then decides which of the two changes runs.
void AdvanceFlow::runChange()
{
    log(QStringLiteral("Changing Reservation, asking for reservation"), 5);
    play(QStringLiteral("EnterChange"));
    const int n = keyedNumber(1);
    log(QStringLiteral("Recalling Reservation, for change No. ") + QString::number(n), 5);
    // The range tests must stand before at(), which needs a valid index; the permanent test is
    // reached only for a number inside the list.
    if (n < 1 || n > m_list.size() || m_list.at(n - 1).Permanent) {
        play(QStringLiteral("NotValid"));
        return;
    }
    const DisplayEntry entry = m_list.at(n - 1);
    // An entry listed without a start is taken as running: only its end is changed.
    if (!entry.Start.isValid() || entry.Start < now())
        changeRunning(entry);
    else
        changeFuture(entry);
}

// Only the end is replaced: the location and the start stay as loaded, and no search is made.
void AdvanceFlow::changeRunning(const DisplayEntry &entry)
{
    log(QStringLiteral("Recalling Reservation, Reservation ") + QString::number(entry.ReservationID), 5);
    bool missing = false;
    // loadOwn has already played the reason for a refusal, so nothing more is said here.
    if (!loadOwn(entry, &missing))
        return;
    Reservation &running = *reservation();
    log(QStringLiteral("Changing Reservation, existing, asking for end date"), 5);
    play(QStringLiteral("DaysFromToday"));
    // Zero is a valid answer here, unlike in changeFuture, where it gives the change up.
    const int days = keyedNumber(1);
    // The midnight that closes the day `days` from today (0: today).
    QDateTime end = QDateTime(now().date(), QTime(0, 0), Qt::UTC).addDays(qint64(days) + 1);
    // On the 10th, 0 days gives the 11th 00:00 as the end; end hour 18 then takes off 6 hours and
    // gives the 10th 18:00.
    if (hoursAsked()) {
        const int hour = keyedHour(QStringLiteral("EndHour"));
        if (hour != 0)
            end = end.addSecs(qint64(hour - 24) * 3600);
    }
    // The start compared is the one just loaded, so this also works for an entry that was listed
    // without a start.
    if (end <= running.dtmStart()) {
        play(QStringLiteral("NotValid"));
        return;
    }
    running.setDtmEnd(end);
    queue(QStringLiteral("Wait"));
    if (saveReservation() < 1) {
        play(QStringLiteral("CannotExtend"));
        log(QStringLiteral("Changing Reservation, existing, unable to change"), 5);
        return;
    }
    log(QStringLiteral("Changing Reservation, existing, reading confirmation"), 5);
    confirmPeriod();
}

// Period and location are both replaced on the loaded reservation, but saveReservation is called
// only once a location is found, so an earlier return leaves the change unsaved.
void AdvanceFlow::changeFuture(const DisplayEntry &entry)
{
    log(QStringLiteral("Changing Reservation, future"), 5);
    log(QStringLiteral("Recalling Reservation, Reservation ") + QString::number(entry.ReservationID), 5);
    bool missing = false;
    if (!loadOwn(entry, &missing)) {
        // Tells a record that could not be loaded from one refused as permanent or not the
        // caller's; only the first is logged here.
        if (missing)
            logPlain(QStringLiteral("Changing Reservation, future, could not find record"));
        return;
    }
    Reservation &future = *reservation();
    log(QStringLiteral("Changing Reservation, future, asking for start"), 5);
    play(QStringLiteral("StartDays"));
    QDateTime start = QDateTime(now().date(), QTime(0, 0), Qt::UTC).addDays(keyedNumber(1));
    if (hoursAsked())
        start = start.addSecs(qint64(keyedHour(QStringLiteral("StartHour"))) * 3600);

    log(QStringLiteral("Changing Reservation, future, asking for End"), 5);
    play(QStringLiteral("Days"));
    const int days = keyedNumber(1);
    if (days == 0)
        return;
    // Three days from the 5th end on the 8th at 00:00, whatever the start hour; end hour 12 below
    // moves that to the 7th 12:00.
    QDateTime end = QDateTime(start.date(), QTime(0, 0), Qt::UTC).addDays(days);
    log(QStringLiteral("Changing Reservation, future,  End Date = ") + GeneralDate(end), 5);
    if (hoursAsked()) {
        const int hour = keyedHour(QStringLiteral("EndHour"));
        if (hour != 0)
            end = end.addSecs(qint64(hour - 24) * 3600);
        log(QStringLiteral("Changing Reservation, future,  End = ") + GeneralDate(end), 5);
    }
    if (end <= start) {
        play(QStringLiteral("NotValid"));
        return;
    }
    future.setDtmStart(start);
    future.setDtmEnd(end);

    log(QStringLiteral("Changing Reservation, future, Searching for room"), 5);
    queue(QStringLiteral("Wait"));
    SearchProfileList &list = profiles();
    // The search runs on the same profile list as an add, so alternate types accepted earlier in
    // the call count here too.
    list.setSearchEnd(end);
    list.setSearchStart(start);
    const Result<int> found = list.exSearch();
    if (!found)
        throw CallError::from(found.outcome(), QStringLiteral("Database"));
    future.setNAsset(*found);
    // No location below number 1 is accepted; the return drops the new period along with the
    // loaded reservation, which ChangeReservation releases.
    if (future.nAsset() < 1) {
        logPlain(QStringLiteral("Changing Reservation, future, no room found"));
        play(QStringLiteral("NoVacant"));
        return;
    }
    // A result below 1 counts as not saved, and the caller hears a refusal instead of the
    // confirmation.
    if (saveReservation() < 1) {
        logPlain(QStringLiteral("Changing Reservation, future, error"));
        play(QStringLiteral("CannotExtend"));
        return;
    }
    logPlain(QStringLiteral("Changing Reservation, future, reading confirmation"));
    confirmPeriod();
}

} // namespace Telephony
