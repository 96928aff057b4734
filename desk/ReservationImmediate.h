#pragma once

#include <QDateTime>

class Database;
class Reservation;
class WaitList;

// The actions the reservation dialog carries out at once, without showing its pages:
// delete a reservation (asking first when it has started), cancel a started reservation
// with a "Cancellation" note, delete a wait-list entry or a work order. Questions go
// through the prompt interface. Each answers the dialog's Result: the ID the save returned,
// or 0 when nothing was saved. An item that cannot be loaded stops the action: the working
// object's earlier item is never acted on. A removal that fails (another desk holding the
// database) goes to the error box, whose Retry removes again.
class ReservationImmediate
{
public:
    ReservationImmediate(Reservation &reservation, WaitList &waitList, Database &db)
        : m_reservation(reservation), m_waitList(waitList), m_db(db) {}

    int deleteReservation(int key, const QDateTime &now);
    // A reservation that has not begun yet (its start on a later day than today) is
    // refused with a message: shortening it to today would put its end before its start.
    int cancelReservation(int key, const QDateTime &now);
    int deleteWaitList(int key);
    int deleteWorkOrder(int key);

private:
    // Removes the loaded reservation; a failure goes to the error box, whose Retry tries again.
    void removeReservation();

    Reservation &m_reservation;
    WaitList &m_waitList;
    Database &m_db;
};
