#pragma once

// The numbers an opener of the reservation dialog hands it: what to do (the command numbers
// of the detail window) and on what kind of item.
namespace ReservationAction {

enum Code : int {
    NewReservation = 3,
    NewWaitList = 4,
    Delete = 7,
    ChangeStart = 8,
    Move = 9,
    ChangeEnd = 10,
    Gap = 11,
    GuestExtension = 14,
    Cancel = 16,
    FromWaitList = 20,
};

enum Target : int {
    TargetReservation = 1,
    TargetWaitList = 2,
    TargetWorkOrder = 3,
};

} // namespace ReservationAction
