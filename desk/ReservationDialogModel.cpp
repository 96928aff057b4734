/*
 * Turns the action, target and key set by the opener into one activation of the reservation
 * dialog: a set-up to apply, an action carried out at once, or a refusal told to the user. The
 * dispatch decision picks the branch, so those variables must be set before activate runs.
 * Set-ups, immediate actions and searches share the model's one reservation, wait-list entry and
 * search list.
 */
#include "ReservationDialogModel.h"

#include "DialogDispatch.h"
#include "Translate.h"
#include "LocationSearch.h"
#include "Prompt.h"
#include "ReferenceLists.h"
#include "Reservation.h"
#include "ReservationAction.h"
#include "ReservationImmediate.h"
#include "ReservationSetUp.h"
#include "SearchProfileList.h"
#include "WaitList.h"

using namespace ReservationAction;

ReservationDialogModel::ReservationDialogModel(Database &db, ReferenceLists &lists)
    : m_db(db),
      m_lists(lists),
      m_waitList(std::make_unique<WaitList>(db)),
      m_searchList(std::make_unique<SearchProfileList>(db))
{
    m_searchList->setReferenceLists(&lists);
    // Made here and not in the initializer list, so the first record gets its translator the same
    // way as later ones.
    freshReservation();
}

// Defined here because deleting through the unique_ptr members needs the complete types, which the
// header only declares.
ReservationDialogModel::~ReservationDialogModel() = default;

Reservation &ReservationDialogModel::freshReservation()
{
    // The dialog's reservation is one record for the user: the name its action log was
    // given goes on, so the user is asked for it once, not at every new reservation.
    const QString logName = m_reservation ? m_reservation->logName() : QString();
    // This destroys the previous record, so references taken earlier from currentReservation are
    // no longer valid.
    m_reservation = std::make_unique<Reservation>(m_db);
    m_reservation->setTranslator([](const QString &text) { return Translate(text); });
    if (!logName.isEmpty())
        m_reservation->setLogName(logName);
    return *m_reservation;
}

WaitList &ReservationDialogModel::freshWaitList()
{
    m_waitList = std::make_unique<WaitList>(m_db);
    return *m_waitList;
}

ReservationDialogModel::Activation ReservationDialogModel::activate(const QDateTime &now, SetUpInput settings)
{
    Activation activation;
    // Cleared first, so that a skipped or refused activation cannot hand back the ID of an earlier
    // save.
    Result = 0;
    if (SkipNextActivate) {
        SkipNextActivate = false;
        activation.show = true;
        return activation;
    }

    const DialogDispatch decision = DialogDispatch::decide(ActionType, TargetType, Key);
    switch (decision.kind) {
    case DialogDispatch::NoSetUp:
        activation.show = true;
        activation.refreshCaptions = true;
        return activation;
    case DialogDispatch::Refuse:
        Prompt::instance().message(Translate(decision.refusal), Prompt::Ok, Prompt::Exclamation);
        return activation;
    // show stays false on this path, so the dialog hides and the opener reads the outcome from
    // Result.
    case DialogDispatch::Immediate: {
        ReservationImmediate action(*m_reservation, *m_waitList, m_db);
        switch (decision.immediate) {
        case DialogDispatch::DeleteReservation:
            Result = action.deleteReservation(Key, now);
            break;
        case DialogDispatch::DeleteWaitList:
            Result = action.deleteWaitList(Key);
            break;
        case DialogDispatch::DeleteWorkOrder:
            Result = action.deleteWorkOrder(Key);
            break;
        case DialogDispatch::CancelReservation:
            Result = action.cancelReservation(Key, now);
            break;
        case DialogDispatch::NoImmediate:
            break;
        }
        return activation;
    }
    case DialogDispatch::SetUp:
        break;
    }

    // These four fields are overwritten whatever the caller put in them.
    settings.key = Key;
    settings.targetType = TargetType;
    settings.now = now;
    settings.opener = opener;
    ReservationSetUp setUps(m_db, m_lists, *m_reservation, *m_waitList, *m_searchList);
    DialogSetUp setUp = setUps.build(decision.setUp, settings);
    // Copied before the refusal check, so a refused set-up that names a person still changes
    // strLast and strFirst.
    if (setUp.person) {
        strLast = setUp.person->lastName;
        strFirst = setUp.person->firstName;
    }
    if (setUp.refused) {
        Result = 0;
        if (!setUp.message.isEmpty())
            Prompt::instance().message(setUp.message, Prompt::Ok, Prompt::Exclamation);
        return activation;
    }
    if (decision.setUp == DialogDispatch::NewReservation)
        TargetType = TargetReservation;
    activation.show = true;
    // setUp is moved from here, so everything read from it must come earlier.
    activation.setUp = std::move(setUp);
    activation.refreshCaptions = true;
    activation.commitNow = decision.setUp == DialogDispatch::GuestExtension;
    return activation;
}

QStringList ReservationDialogModel::loadProfile(const QString &name)
{
    ReservationSetUp setUps(m_db, m_lists, *m_reservation, *m_waitList, *m_searchList);
    return setUps.loadProfile(name);
}

::Result<QStringList> ReservationDialogModel::searchCriterion(int criterion, const QDateTime &start,
                                                              const QDateTime &end)
{
    // -1 stands for no reservation to leave out: a new item has none of its own, while changing
    // reservation 57 passes 57.
    const bool newItem = ActionType == NewReservation || ActionType == NewWaitList || ActionType == FromWaitList;
    return LocationSearch::byCriterion(*m_searchList, criterion, start, end,
                                       newItem ? -1 : m_reservation->nReservation());
}

::Result<QStringList> ReservationDialogModel::quickSearch(const QString &area, const QString &eventType,
                                                          const QDateTime &start, const QDateTime &end)
{
    // Both target and action must match: moving reservation 57 passes 57, while changing it in
    // another way passes -1.
    const bool moving = TargetType == TargetReservation && ActionType == Move;
    return LocationSearch::quick(m_db, &m_lists, area, eventType, start, end,
                                 moving ? m_reservation->nReservation() : -1);
}

int ReservationDialogModel::mapLevel(const QStringList &names) const
{
    return LocationSearch::commonMapLevel(names, m_lists);
}
