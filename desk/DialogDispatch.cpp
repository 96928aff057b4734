/*
 * Chooses what the dialog should do for an action code, a target type and a key, and returns that
 * choice as a value without carrying anything out. decide() picks the action first, then for some
 * actions checks the key, then the target. The small helpers build the answer, each filling in the
 * kind together with the one field that belongs to it.
 */
#include "DialogDispatch.h"

#include "ReservationAction.h"

using namespace ReservationAction;

namespace {

// The other fields keep their defaults, so a set-up carries NoImmediate and an empty refusal.
DialogDispatch setUpFor(DialogDispatch::SetUpKind kind)
{
    DialogDispatch d;
    d.kind = DialogDispatch::SetUp;
    d.setUp = kind;
    return d;
}

DialogDispatch immediateFor(DialogDispatch::ImmediateKind kind)
{
    DialogDispatch d;
    d.kind = DialogDispatch::Immediate;
    d.immediate = kind;
    return d;
}

DialogDispatch refuse(const char *text)
{
    DialogDispatch d;
    d.kind = DialogDispatch::Refuse;
    d.refusal = QString::fromLatin1(text);
    return d;
}

DialogDispatch invalidTarget()
{
    return refuse("Invalid Target Type");
}

// A set-up for a reservation (target 1) or a wait-list entry (target 2); any other target
// is refused.
DialogDispatch byTarget(int targetType, DialogDispatch::SetUpKind reservation, DialogDispatch::SetUpKind waitList)
{
    if (targetType == TargetReservation)
        return setUpFor(reservation);
    if (targetType == TargetWaitList)
        return setUpFor(waitList);
    return invalidTarget();
}

} // namespace

// Where a key is required it is checked before the target, so ChangeStart with key 0 and an
// unsuitable target reports the missing item, not the target. Only 0 counts as missing; a negative
// key passes.
DialogDispatch DialogDispatch::decide(int actionType, int targetType, int key)
{
    switch (actionType) {
    // The action codes are qualified because some share their names with DialogDispatch's own
    // enumerators, which are found first inside this member function.
    case ReservationAction::NewReservation:
        return setUpFor(DialogDispatch::NewReservation);
    case ReservationAction::NewWaitList:
        // The set-up refuses any target but a wait-list entry itself, after its caption.
        return setUpFor(DialogDispatch::NewWaitList);
    // The only action that accepts a work order. The key plays no part in this choice, nor in
    // those for GuestExtension and Cancel.
    case ReservationAction::Delete:
        if (targetType == TargetReservation)
            return immediateFor(DeleteReservation);
        if (targetType == TargetWaitList)
            return immediateFor(DeleteWaitList);
        if (targetType == TargetWorkOrder)
            return immediateFor(DeleteWorkOrder);
        return invalidTarget();
    case ReservationAction::ChangeStart:
        if (key == 0)
            return refuse("No Existing Item Referenced");
        return byTarget(targetType, ChangeReservationStart, ChangeWaitListStart);
    case ReservationAction::Move:
        if (key == 0)
            return refuse("No Existing Item Referenced");
        return byTarget(targetType, MoveReservation, MoveWaitList);
    case ReservationAction::ChangeEnd:
        if (key == 0)
            return refuse("No Existing Item Referenced");
        return byTarget(targetType, ChangeReservationEnd, ChangeWaitListEnd);
    case ReservationAction::Gap:
        // A missing key is worded differently here and for FromWaitList than for the change and
        // move actions.
        if (key == 0)
            return refuse("Invalid Key");
        return byTarget(targetType, GapReservation, GapWaitList);
    case ReservationAction::GuestExtension:
        return targetType == TargetReservation ? setUpFor(DialogDispatch::GuestExtension) : invalidTarget();
    case ReservationAction::Cancel:
        return targetType == TargetReservation ? immediateFor(CancelReservation) : invalidTarget();
    case ReservationAction::FromWaitList:
        if (key == 0)
            return refuse("Invalid Key");
        return targetType == TargetWaitList ? setUpFor(DialogDispatch::FromWaitList) : invalidTarget();
    default:
        // A default-constructed answer has the kind NoSetUp.
        return {};
    }
}
