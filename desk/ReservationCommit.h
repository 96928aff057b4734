#pragma once

#include "DialogValues.h"

class ReferenceLists;
class Reservation;
class ReservationDialogModel;
class WaitList;

// What OK stores, through the engine: a new reservation (also from a wait-list entry, which
// then goes), a new wait-list entry, the wait-list entry offered when a reservation cannot
// be made, a changed start or end with the offer to merge with the person's next booking
// on the same location, a move, a gap and a guest extension. Refusals and failures are said
// through the prompt interface (the engine's save says its own).
//
// The merge (remove the later booking, extend the earlier) and the gap (shorten, then copy
// the rest) each run in one transaction: a failure leaves both as they were. The merge
// reads the later booking again inside its transaction and merges only when it still
// belongs to the person, lies on the same location and begins where the changed one ends;
// otherwise the user is told that another user changed it, and nothing more is stored.
//
// A save refused because another desk changed or removed the reservation since the dialog
// loaded it stores nothing; the caller then sets the dialog up again from the row as it
// now stands (`Reload`).
class ReservationCommit
{
public:
    enum Answer {
        Stored,   // the dialog hides; the model's Result holds the ID
        KeepOpen, // refused: the user changes the request
        Reload,   // the stored row changed under the dialog: set it up again
        Hide,     // nothing stored, and nothing more to ask of the user: the dialog hides
    };

    ReservationCommit(ReservationDialogModel &model, ReferenceLists &lists) : m_model(model), m_lists(lists) {}

    Answer commit(const DialogValues &values, const QDateTime &now);
    // The reservation the confirmation window shows after the commit; 0: none (nothing
    // stored, a wait-list entry, a gap or a guest extension).
    int confirmation() const { return m_confirm; }

private:
    Answer addReservation(const DialogValues &values, const QDateTime &now);
    Answer addFromWaitList(Reservation &r);
    Answer offerWaitList(const DialogValues &values, const QDateTime &now, int pickedAsset, const QString &reason);
    Answer addWaitList(const DialogValues &values, const QDateTime &now);
    Answer storeWaitList(WaitList &w, int pickedAsset);
    Answer changeReservation(const DialogValues &values, const QDateTime &now);
    Answer offerMerge(Reservation &r);
    Answer changeWaitList(const DialogValues &values, const QDateTime &now);
    Answer gapReservation(const DialogValues &values, const QDateTime &now);
    Answer gapWaitList(const DialogValues &values, const QDateTime &now);
    Answer guestExtension(const DialogValues &values, const QDateTime &now);
    // The chosen location's number: 0 when none is chosen, -1 (after the lookup's message)
    // when the name is unknown.
    int chosenAsset(const DialogValues &values);
    Answer refused(const QString &reason, Answer answer = KeepOpen);
    Answer stop(const char *reason);

    ReservationDialogModel &m_model;
    ReferenceLists &m_lists;
    int m_confirm = 0;
};
