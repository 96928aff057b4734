#pragma once

#include "DialogSetUp.h"
#include "Outcome.h"
#include "SetUpInput.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <optional>

class Database;
class ReferenceLists;
class Reservation;
class SearchProfileList;
class WaitList;

// The reservation dialog without its window: the opener's variables, the working objects
// that live as long as the dialog, and what each activation does (a set-up for the window
// to apply, an action carried out at once, or a refusal). Messages go through the prompt
// interface; the window shows and hides itself as the activation says.
class ReservationDialogModel
{
public:
    ReservationDialogModel(Database &db, ReferenceLists &lists);
    ~ReservationDialogModel();

    // The opener's variables.
    int ActionType = 0;
    int TargetType = 0;
    int Key = 0;
    // What the dialog hands back: the ID of the last save or add, 0 when nothing was stored.
    int Result = 0;
    // The person of a new reservation (written by its set-up).
    QString strLast;
    QString strFirst;
    // The person fields of the opening detail window; none when the wait list opened it.
    std::optional<SetUpInput::Opener> opener;
    // Set when the floor map opens: the next activation only empties the location list.
    bool SkipNextActivate = false;

    struct Activation
    {
        bool show = false;                // the dialog shows (else it hides)
        std::optional<DialogSetUp> setUp; // to apply before showing
        bool refreshCaptions = false;     // the common end: hour captions, "Now" boxes, first tab
        bool commitNow = false;           // the guest extension: committed without the user
    };
    // One activation at `now` with the desk's hour settings in `settings` (partDays,
    // defaultStart, defaultEnd; the rest is filled here).
    Activation activate(const QDateTime &now, SetUpInput settings);

    // The "Search Profile" box changed: its criteria's lines.
    QStringList loadProfile(const QString &name);
    // The criterion search; an existing reservation does not block its own location.
    ::Result<QStringList> searchCriterion(int criterion, const QDateTime &start, const QDateTime &end);
    // The quick search; only a move of a reservation leaves its own location free.
    ::Result<QStringList> quickSearch(const QString &area, const QString &eventType, const QDateTime &start,
                                      const QDateTime &end);
    // The map level the listed locations share (0: "Show Map" disabled).
    int mapLevel(const QStringList &names) const;

    Reservation &currentReservation() { return *m_reservation; }
    WaitList &currentWaitList() { return *m_waitList; }
    // A new item starts from a fresh record: no password, code, link or number of an
    // earlier one carries over.
    Reservation &freshReservation();
    WaitList &freshWaitList();
    SearchProfileList &currentSearchList() { return *m_searchList; }
    Database &database() const { return m_db; }

private:
    Database &m_db;
    ReferenceLists &m_lists;
    std::unique_ptr<Reservation> m_reservation;
    std::unique_ptr<WaitList> m_waitList;
    std::unique_ptr<SearchProfileList> m_searchList;
};
