/*
 * Carries out deletions and cancellations that need no dialog window, on the records the caller
 * hands in. Reservations and wait-list entries are loaded by key first, and a failed load ends the
 * action with 0; work orders are removed directly by SQL. A reservation that was shortened and
 * saved gives its number back, while removals give 0. Removals share one retry loop, whereas a
 * save is tried once.
 */
#include "ReservationImmediate.h"

#include "Database.h"
#include "DialogText.h"
#include "ErrorBox.h"
#include "Formats.h"
#include "Translate.h"
#include "Prompt.h"
#include "Reservation.h"
#include "WaitList.h"

#include <functional>

namespace {

// Runs a removal until it is done or the user leaves the error box with anything but Retry:
// a removal that another desk's lock (or the disk) stopped is never passed over in silence.
void removeReported(const std::function<Outcome()> &remove, const QString &task)
{
    // The removal runs once before the first check and again after each Retry, so it must be
    // repeatable. Two failures followed by a success mean three runs and two error boxes.
    for (Outcome removed = remove(); removed.isFailed(); removed = remove()) {
        if (HandleError(FromOutcome(removed), QStringLiteral("Reservation Form"), QStringLiteral("Activate"), task)
            != Prompt::AnswerRetry)
            return;
    }
}

} // namespace

// Acts on the record SetCurrent loaded, so callers must have loaded it first.
void ReservationImmediate::removeReservation()
{
    removeReported([this] { return m_reservation.Delete(); }, QStringLiteral("Deleting Reservation"));
}

int ReservationImmediate::deleteReservation(int key, const QDateTime &now)
{
    if (!m_reservation.SetCurrent(key))
        return 0;
    // A start equal to now counts as started: at 10:00 a reservation from 10:01 is deleted without
    // a question, one from 10:00 asks first.
    if (m_reservation.dtmStart() > now) {
        removeReservation();
        return 0;
    }
    const Prompt::Answer answer = Prompt::instance().message(
        sentences({"Reservation has already started.",
                   "Deleting a started reservation will result in no move-out or disconnect messages being sent.",
                   "It is recommended to shorten the reservation to end immediately instead.",
                   "Enter Yes to shorten the reservation or No to Delete it"}),
        Prompt::YesNoCancel, Prompt::Question);
    if (answer == Prompt::AnswerYes) {
        m_reservation.setDtmEnd(now);
        return m_reservation.Save() ? m_reservation.nReservation() : 0;
    }
    if (answer == Prompt::AnswerNo)
        removeReservation();
    // Reached after No and after Cancel; Cancel leaves the reservation untouched.
    return 0;
}

int ReservationImmediate::cancelReservation(int key, const QDateTime &now)
{
    if (!m_reservation.SetCurrent(key))
        return 0;
    const QDate today = now.date();
    const QDateTime start = m_reservation.dtmStart();
    // Only the dates are compared, so at 09:00 a reservation starting at 15:00 the same day can
    // still be cancelled.
    if (start.date() > today) {
        Prompt::instance().message(Translate(QStringLiteral("Reservation has not begun yet and cannot be cancelled. "
                                                            "Delete it or change its end instead.")),
                                   Prompt::Ok, Prompt::Exclamation);
        return 0;
    }
    const bool beganToday = start.date() == today;
    const QString question = beganToday
                                 ? QStringLiteral("Reservation began today and will be shortened to zero time.")
                                 : QStringLiteral("Reservation began prior to today and will be shortened to end "
                                                  "at the start of today.");
    if (Prompt::instance().message(Translate(question), Prompt::YesNo, Prompt::Question) != Prompt::AnswerYes)
        return 0;
    // An empty reason, or Cancel, still cancels.
    const QString reason = Prompt::instance().input(
        Translate(QStringLiteral("Enter the reason for canceling the reservation")), QStringLiteral("Note Contents"));
    const QString endedAt = beganToday ? GeneralDate(start) : GeneralDate(today);
    const QString note = QStringLiteral("Ended at ") + endedAt + QStringLiteral(" due to: ") + reason;
    // The end must not fall before the start. Cancelled on 4 May, a reservation begun on 3 May
    // ends on 4 May at 00:00, but one begun on 4 May at 08:00 ends at 08:00, since midnight would
    // precede it.
    m_reservation.setDtmEnd(beganToday ? start : QDateTime(today, QTime(0, 0), Qt::UTC));
    if (!m_reservation.Save())
        return 0;
    const int result = m_reservation.nReservation();
    // The note is written only after the save succeeded, so it never reports an end that was not
    // stored.
    if (result > 0)
        m_reservation.SetSingleNote(QStringLiteral("Cancellation"), GeneralDate(now), note, 0);
    return result;
}

int ReservationImmediate::deleteWaitList(int key)
{
    if (!m_waitList.SetCurrent(key))
        return 0;
    removeReported([this] { return m_waitList.Delete(); }, QStringLiteral("Deleting Wait List Entry"));
    return 0;
}

int ReservationImmediate::deleteWorkOrder(int key)
{
    // No record is loaded first, so a key that matches no row also counts as done.
    removeReported(
        [this, key] {
            // Done when the statement ran, whatever it removed; otherwise why it did not.
            return m_db.execute(QStringLiteral("DELETE FROM WorkOrder WHERE \"Key\" = :Key"), {{QStringLiteral("Key"), key}})
                .outcome();
        },
        QStringLiteral("Deleting Work Order"));
    return 0;
}
