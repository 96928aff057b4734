#pragma once

#include "DialogValues.h"

class ReferenceLists;
class ReservationDialogModel;

// What OK stores: a new reservation or wait-list entry, or the changed start, end or
// location of one, through the engine's add and save. Refusals and failures are said
// through the prompt interface (the engine's save says its own).
//
// A save refused because another desk changed or removed the reservation since the dialog
// loaded it stores nothing; the caller then sets the dialog up again from the row as it
// now stands (`reload`).
class ReservationCommit
{
public:
    enum Answer {
        Stored,   // the dialog hides; the model's Result holds the ID
        KeepOpen, // refused: the user changes the request
        Reload,   // the stored row changed under the dialog: set it up again
        NotHere,  // an action whose commit this dialog does not make
    };

    ReservationCommit(ReservationDialogModel &model, ReferenceLists &lists) : m_model(model), m_lists(lists) {}

    Answer commit(const DialogValues &values, const QDateTime &now);

private:
    Answer addReservation(const DialogValues &values, const QDateTime &now);
    Answer addWaitList(const DialogValues &values, const QDateTime &now);
    Answer changeReservation(const DialogValues &values, const QDateTime &now);
    Answer changeWaitList(const DialogValues &values, const QDateTime &now);
    // The chosen location's number: 0 when none is chosen, -1 when the name is unknown.
    int chosenAsset(const DialogValues &values);
    Answer refused(const QString &reason);

    ReservationDialogModel &m_model;
    ReferenceLists &m_lists;
};
