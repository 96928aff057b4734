#pragma once

#include "DialogDispatch.h"
#include "DialogSetUp.h"
#include "SetUpInput.h"

class Database;
class ReferenceLists;
class Reservation;
class SearchProfileList;
class WaitList;

// The set-ups of the reservation dialog: for one action, which caption, tabs, calendar
// ranges, hours, flags and field texts the dialog shows, and the refusals (a reservation
// already started or ended is not moved or changed). A set-up loads its item into the
// dialog's working objects, which the commit then reads; an item that cannot be loaded
// stops the set-up, so the dialog never offers an item loaded before for the change.
//
// Choices where the dialog's rules leave room:
// - A move of a reservation offers the search profiles of the reservation's own person, a
//   reservation from a wait-list entry those of the entry's person, whatever the dialog
//   set up before.
// - A reservation from a wait-list entry keeps the entry's own location as the choice (the
//   search profile's change would otherwise empty it).
// - Without a detail window (the wait list opened the dialog) the person fields read empty.
// - A search profile left empty keeps the criteria read for the person.
class ReservationSetUp
{
public:
    ReservationSetUp(Database &db, const ReferenceLists &lists, Reservation &reservation, WaitList &waitList,
                     SearchProfileList &searchList);

    // The set-up of `kind` for `input`.
    DialogSetUp build(DialogDispatch::SetUpKind kind, const SetUpInput &input);

    // What the change of the "Search Profile" box does: loads the profile `name` into the
    // search list and gives the criteria's lines; the location choice is emptied.
    QStringList loadProfile(const QString &name);

private:
    DialogSetUp newReservation(const SetUpInput &in);
    DialogSetUp newWaitList(const SetUpInput &in);
    DialogSetUp fromWaitList(const SetUpInput &in);
    DialogSetUp changeReservationStart(const SetUpInput &in);
    DialogSetUp changeReservationEnd(const SetUpInput &in);
    DialogSetUp changeWaitListStart(const SetUpInput &in);
    DialogSetUp changeWaitListEnd(const SetUpInput &in);
    DialogSetUp moveReservation(const SetUpInput &in);
    DialogSetUp moveWaitList(const SetUpInput &in);
    DialogSetUp gap(const SetUpInput &in, bool reservation);
    DialogSetUp guestExtension(const SetUpInput &in);

    // The caption and the tabs of the set-up, and the calendar range the dispatcher gives.
    DialogSetUp begin(const char *caption, const SetUpInput &in) const;
    bool loadReservation(const SetUpInput &in, DialogSetUp *setUp);
    // Refuses a reservation that has started or ended by `now`; true when refused.
    bool startedOrEnded(const QDateTime &now, DialogSetUp *setUp) const;
    bool loadWaitList(const SetUpInput &in, bool moveUp, DialogSetUp *setUp);
    // The quick-search lists and their texts.
    void quickSearch(DialogSetUp *setUp, const QString &area, const QString &eventType) const;
    void searchProfiles(DialogSetUp *setUp, const QString &profile);
    QString assetName(int asset) const;

    Database &m_db;
    const ReferenceLists &m_lists;
    Reservation &m_reservation;
    WaitList &m_waitList;
    SearchProfileList &m_searchList;
};
