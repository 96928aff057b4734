/*
 * Turns the dialog's values into one stored row. commit picks a path from the model's ActionType
 * and TargetType; the path fills the model's current Reservation or WaitList and ends in its Add
 * or Save. Each path checks the period before it looks up or searches for a location, so a bad
 * period is refused first. The change paths set new times on the model's own object and check them
 * there, because one end may come from the loaded row. On success the stored number goes into the
 * model's Result before Stored is returned.
 */
#include "ReservationCommit.h"

#include "Language.h"
#include "Prompt.h"
#include "ReferenceLists.h"
#include "Reservation.h"
#include "ReservationAction.h"
#include "ReservationDialogModel.h"
#include "SearchProfileList.h"
#include "WaitList.h"

using namespace ReservationAction;

ReservationCommit::Answer ReservationCommit::refused(const QString &reason)
{
    // Callers pass the untranslated text, since the translation is made here. Returning KeepOpen
    // lets a failed check end its path in a single statement.
    Prompt::instance().message(Translate(reason), Prompt::Ok, Prompt::Exclamation);
    return KeepOpen;
}

int ReservationCommit::chosenAsset(const DialogValues &values)
{
    // A blank name is a valid choice meaning "no particular location", so it must not reach the
    // lookup, which would report it as unknown.
    if (values.assetName.trimmed().isEmpty())
        return 0;
    QString name = values.assetName.trimmed();
    return m_lists.AssetIdFromName(name);
}

ReservationCommit::Answer ReservationCommit::commit(const DialogValues &values, const QDateTime &now)
{
    const int action = m_model.ActionType;
    const bool waitList = m_model.TargetType == TargetWaitList;
    // FromWaitList also stores a new reservation, so it is taken here before the target type is
    // considered.
    if (action == NewReservation || action == FromWaitList)
        return addReservation(values, now);
    if (action == NewWaitList)
        return addWaitList(values, now);
    // The target type matters only for these three actions. A target other than the wait list is
    // handled as a reservation.
    if (action == ChangeStart || action == ChangeEnd || action == Move)
        return waitList ? changeWaitList(values, now) : changeReservation(values, now);
    return NotHere;
}

ReservationCommit::Answer ReservationCommit::addReservation(const DialogValues &values, const QDateTime &now)
{
    const QDateTime start = values.start(now), end = values.end(now);
    // Written as "not less than" so that an empty period is refused too: 9:00 to 9:00 fails just
    // as 9:00 to 8:00 does.
    if (!(start < end))
        return refused(Reservation::kInvalidPeriod);
    int asset = chosenAsset(values);
    if (asset < 0)
        return KeepOpen; // the lookup said so
    SearchProfileList &list = m_model.currentSearchList();
    if (asset == 0) {
        list.setSearchStart(start);
        list.setSearchEnd(end);
        const ::Result<int> found = list.exSearch();
        if (!found)
            return refused(found.reason());
        // A search can succeed and still find nothing. That is the value 0, not a failed Result,
        // so it needs its own message.
        if (*found == 0)
            return refused(QStringLiteral("No free location was found for this period."));
        asset = *found;
    }
    Reservation &r = m_model.currentReservation();
    r.SetCurrent(-3);
    r.SetFromPerson(m_model.strLast, m_model.strFirst);
    r.setStrName(values.name);
    r.setStrEvent(values.eventType);
    r.setStrOrganization(values.organization);
    r.setDtmStart(start);
    r.setDtmEnd(end);
    r.setNAsset(asset);
    r.setNAttendees(values.attendees);
    r.setNPermanent(values.permanent);
    const ::Result<int> added = r.Add();
    if (!added)
        return refused(added.reason());
    m_model.Result = *added;
    return Stored;
}

ReservationCommit::Answer ReservationCommit::addWaitList(const DialogValues &values, const QDateTime &now)
{
    const QDateTime start = values.start(now), end = values.end(now);
    if (!(start < end))
        return refused(Reservation::kInvalidPeriod);
    const int asset = chosenAsset(values);
    if (asset < 0)
        return KeepOpen;
    WaitList &w = m_model.currentWaitList();
    // The opener is optional. Without one, a default Opener supplies the names, so the empty
    // optional is not read.
    const SetUpInput::Opener opener = m_model.opener.value_or(SetUpInput::Opener{});
    w.SetFromPerson(opener.last, opener.first);
    w.setStrName(values.name);
    w.setStrEvent(values.eventType);
    w.setStrOrganization(values.organization);
    w.setSearchProfile(values.search);
    w.setDtmStart(start);
    w.setDtmEnd(end);
    // A 0 is kept as it is: unlike a new reservation, a wait-list entry runs no search and can be
    // stored without a location.
    w.setNAsset(asset);
    w.setNAttendees(values.attendees);
    w.setNPermanent(values.permanent);
    const ::Result<int> added = w.Add();
    if (!added)
        return refused(added.reason());
    m_model.Result = *added;
    return Stored;
}

ReservationCommit::Answer ReservationCommit::changeReservation(const DialogValues &values, const QDateTime &now)
{
    Reservation &r = m_model.currentReservation();
    const int action = m_model.ActionType;
    // Only the ends the action names are replaced. For a loaded 9:00 to 11:00 and a request of
    // 8:00 to 15:00, ChangeStart gives 8:00 to 11:00, ChangeEnd 9:00 to 15:00 and Move 8:00 to
    // 15:00.
    if (action == ChangeStart || action == Move)
        r.setDtmStart(values.start(now));
    if (action == ChangeEnd || action == Move)
        r.setDtmEnd(values.end(now));
    if (!(r.dtmStart() < r.dtmEnd()))
        return refused(Reservation::kInvalidPeriod);
    if (action == Move) {
        int asset = chosenAsset(values);
        if (asset < 0)
            return KeepOpen;
        if (asset == 0) {
            SearchProfileList &list = m_model.currentSearchList();
            list.setSearchStart(r.dtmStart());
            list.setSearchEnd(r.dtmEnd());
            const ::Result<int> found = list.exSearch(r.nReservation());
            if (!found)
                return refused(found.reason());
            // When the search finds nothing, the reservation keeps its present location, and Save
            // decides whether the new period fits there.
            asset = *found != 0 ? *found : r.nAsset();
        }
        r.setNAsset(asset);
        r.setStrName(values.name);
        r.setStrEvent(values.eventType);
        r.setStrOrganization(values.organization);
        r.setNPermanent(values.permanent);
    }
    // Save says why it refused; a row another desk changed or removed is shown again as
    // it now stands, and nothing of it is overwritten.
    const Outcome saved = r.Save();
    if (saved) {
        m_model.Result = r.nReservation();
        return Stored;
    }
    // These two reasons mean the loaded copy no longer matches the table. Other refusals, such as
    // a busy location, leave the dialog open for another choice.
    if (saved.reason() == Reservation::kStaleRow || saved.reason() == Reservation::kGoneRow)
        return Reload;
    return KeepOpen;
}

ReservationCommit::Answer ReservationCommit::changeWaitList(const DialogValues &values, const QDateTime &now)
{
    WaitList &w = m_model.currentWaitList();
    const int action = m_model.ActionType;
    if (action == ChangeStart || action == Move)
        w.setDtmStart(values.start(now));
    if (action == ChangeEnd || action == Move)
        w.setDtmEnd(values.end(now));
    if (!(w.dtmStart() < w.dtmEnd()))
        return refused(Reservation::kInvalidPeriod);
    if (action == Move) {
        const int asset = chosenAsset(values);
        if (asset < 0)
            return KeepOpen;
        // Without a chosen location this stores 0. There is neither a search nor a fallback to the
        // earlier location, as there is for a reservation.
        w.setNAsset(asset);
        w.setStrName(values.name);
        w.setStrEvent(values.eventType);
        w.setStrOrganization(values.organization);
        w.setNPermanent(values.permanent);
    }
    if (!w.Save())
        return KeepOpen;
    m_model.Result = w.nReservation();
    return Stored;
}
