#pragma once

#include <QString>

// What the reservation dialog does when it is opened with an action code, a target type and
// a key: set itself up for the user, carry the action out at once without showing its
// pages, refuse with a message, or (an unknown code) show itself as it was left.
class DialogDispatch
{
public:
    enum Kind {
        SetUp,     // a set-up, then the user works in the dialog
        Immediate, // carried out at once; the dialog stays hidden
        Refuse,    // `refusal` is shown; nothing changes and the dialog hides
        NoSetUp,   // an unknown action: the pages as they were, hour captions refreshed
    };
    enum SetUpKind {
        NoSetUpKind,
        NewReservation,
        NewWaitList,
        FromWaitList,
        ChangeReservationStart,
        ChangeWaitListStart,
        ChangeReservationEnd,
        ChangeWaitListEnd,
        MoveReservation,
        MoveWaitList,
        GapReservation,
        GapWaitList,
        GuestExtension, // set up, then committed without the user
    };
    enum ImmediateKind {
        NoImmediate,
        DeleteReservation,
        DeleteWaitList,
        DeleteWorkOrder,
        CancelReservation,
    };

    Kind kind = NoSetUp;
    SetUpKind setUp = NoSetUpKind;
    ImmediateKind immediate = NoImmediate;
    QString refusal; // untranslated

    static DialogDispatch decide(int actionType, int targetType, int key);
};
