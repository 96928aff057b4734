#include "ReservationCommit.h"

#include "AppControl.h"
#include "Database.h"
#include "DialogText.h"
#include "ErrorBox.h"
#include "Formats.h"
#include "Translate.h"
#include "Prompt.h"
#include "ReferenceLists.h"
#include "Reservation.h"
#include "ReservationAction.h"
#include "ReservationDialogModel.h"
#include "SearchProfileList.h"
#include "WaitList.h"

#include <utility>

using namespace ReservationAction;

namespace {

const QString kGuestExtension = GuestExtensionEventType;
const QString kOtherChanged =
    QStringLiteral("The other reservation was changed by another user. The reservations were not merged.");

void inform(const QString &text)
{
    Prompt::instance().message(text, Prompt::Ok, Prompt::Information);
}

// "<first> <number> <second>", the two word groups translated apart.
QString numbered(const char *first, int number, const char *second)
{
    return Translate(QString::fromLatin1(first)) + QLatin1Char(' ') + QString::number(number) + QLatin1Char(' ')
           + Translate(QString::fromLatin1(second));
}

// The dialog's period taken into a reservation or wait-list entry as far as `action` changes
// it; false when its start no longer lies before its end.
template<typename Booking>
bool takePeriod(Booking &booking, int action, const DialogValues &values, const QDateTime &now)
{
    ReservationData period = booking.values();
    if (action == ChangeStart || action == Move)
        period.start = values.start(now);
    if (action == ChangeEnd || action == Move)
        period.end = values.end(now);
    booking.setValues(period);
    return booking.dtmStart() < booking.dtmEnd();
}

// The dialog's event name and type and its organization over `data`.
ReservationData named(ReservationData data, const DialogValues &values)
{
    data.name = values.name;
    data.eventType = values.eventType;
    data.organization = values.organization;
    return data;
}

// The dialog's request over `data`: the names above, the period and the number of attendees.
ReservationData requested(ReservationData data, const DialogValues &values, const QDateTime &now)
{
    data = named(std::move(data), values);
    data.start = values.start(now);
    data.end = values.end(now);
    data.attendees = values.attendees;
    return data;
}

} // namespace

ReservationCommit::Answer ReservationCommit::refused(const QString &reason, Answer answer)
{
    if (!reason.isEmpty())
        Prompt::instance().message(Translate(reason), Prompt::Ok, Prompt::Exclamation);
    return answer;
}

ReservationCommit::Answer ReservationCommit::stop(const char *reason)
{
    m_model.Result = 0;
    return refused(QString::fromLatin1(reason), Hide);
}

int ReservationCommit::chosenAsset(const DialogValues &values)
{
    if (values.assetName.trimmed().isEmpty())
        return 0;
    QString name = values.assetName.trimmed();
    return m_lists.AssetIdFromName(name);
}

ReservationCommit::Answer ReservationCommit::commit(const DialogValues &values, const QDateTime &now)
{
    const int action = m_model.ActionType;
    const int target = m_model.TargetType;
    const bool reservation = target == TargetReservation;
    const bool waitList = target == TargetWaitList;
    switch (action) {
    case NewReservation:
    case FromWaitList:
        if (!reservation && !waitList)
            return stop("Invalid Target Type");
        return addReservation(values, now);
    case NewWaitList:
        if (!waitList)
            return stop("Invalid Target Type");
        return addWaitList(values, now);
    case ChangeStart:
    case ChangeEnd:
    case Move:
    case Gap:
    case GuestExtension:
        if (m_model.Key == 0)
            return stop("Invalid Key");
        if (!reservation && !(waitList && action != GuestExtension))
            return stop("Invalid Target Type");
        if (action == Gap)
            return reservation ? gapReservation(values, now) : gapWaitList(values, now);
        if (action == GuestExtension)
            return guestExtension(values, now);
        return reservation ? changeReservation(values, now) : changeWaitList(values, now);
    default:
        Prompt::instance().message(Translate(QStringLiteral("Invalid Action Type")), Prompt::Ok);
        return Hide;
    }
}

ReservationCommit::Answer ReservationCommit::addReservation(const DialogValues &values, const QDateTime &now)
{
    const QDateTime start = values.start(now), end = values.end(now);
    if (!(start < end))
        return refused(Reservation::kInvalidPeriod);
    // An unknown name is refused here, never handed to the engine.
    const int picked = chosenAsset(values);
    if (picked < 0)
        return KeepOpen;
    const bool fromWaitList = m_model.ActionType == FromWaitList;
    // A new reservation starts from a fresh record: nothing of an earlier one carries over.
    Reservation &r = m_model.freshReservation();
    r.SetCurrent(-3);
    if (fromWaitList)
        r.SetFromPerson(m_model.currentWaitList().strLast(), m_model.currentWaitList().strFirst());
    else
        r.SetFromPerson(m_model.strLast, m_model.strFirst);
    ReservationData wanted = requested(r.values(), values, now);
    wanted.permanent = values.permanent;
    r.setValues(wanted);

    QString reason;
    int asset = picked;
    if (asset == 0) {
        SearchProfileList &list = m_model.currentSearchList();
        list.setSearchStart(start);
        list.setSearchEnd(end);
        const ::Result<int> found = list.exSearch();
        if (!found)
            return refused(InUsersWords(found.outcome()));
        asset = *found;
        if (asset == 0)
            reason = QStringLiteral("No free location was found for this period.");
    }
    if (asset != 0) {
        r.setNAsset(asset);
        if (fromWaitList)
            return addFromWaitList(r);
        const ::Result<int> added = r.Add();
        if (added) {
            m_model.Result = *added;
            m_confirm = *added;
            return Stored;
        }
        // A failed add was told in its own error box (Ignore brings it here): nothing repeats
        // it, and the offer of a wait-list entry follows as for any add that was not made.
        // After Abort there, nothing more is asked.
        if (added.isFailed() && AppControl::quitRequested())
            return Hide;
        if (!added.isFailed())
            reason = added.reason();
    }
    m_model.Result = 0;
    // A reservation from a wait-list entry that cannot be made leaves the entry waiting.
    if (fromWaitList)
        return refused(reason);
    return offerWaitList(values, now, picked, reason);
}

ReservationCommit::Answer ReservationCommit::addFromWaitList(Reservation &r)
{
    // The entry must still wait, and it goes with the reservation's add, in one
    // transaction: two desks reserving one entry at once make one reservation, not two.
    Database &db = m_model.database();
    WaitList &entry = m_model.currentWaitList();
    ::Result<int> added = Outcome::refused(QStringLiteral("This wait-list entry was reserved or removed by another user."));
    {
        Transaction tx(db);
        const ::Result<DbRows> waiting =
            tx.isActive() ? db.query(QStringLiteral("SELECT RequestID FROM ExWaitList WHERE RequestID = :id"),
                                     {{QStringLiteral("id"), entry.nReservation()}})
                          : ::Result<DbRows>(tx.begun());
        if (!waiting)
            added = waiting.outcome();
        else if (!waiting->isEmpty())
            added = r.Add();
        if (added) {
            const Outcome removed = entry.Delete();
            if (!removed)
                added = removed;
            else if (const Outcome committed = tx.commit(); !committed)
                added = committed;
        }
    }
    m_model.Result = added ? *added : 0;
    if (added)
        r.moveWaitingLog();
    if (!added) {
        // A reservation from a wait-list entry that cannot be made leaves the entry waiting.
        return refused(InUsersWords(added.outcome()));
    }
    m_confirm = *added;
    return Stored;
}

ReservationCommit::Answer ReservationCommit::offerWaitList(const DialogValues &values, const QDateTime &now,
                                                           int pickedAsset, const QString &reason)
{
    QString question = Translate(QStringLiteral("Reservation could not be made, Create Wait List Item?"));
    if (!reason.isEmpty())
        question = Translate(reason) + QStringLiteral("\r\n\r\n") + question;
    // No is the button Enter and Space press: only a chosen Yes writes an entry, not a key
    // the user typed on while the box came up.
    if (Prompt::instance().messageWithDefault(question, Prompt::YesNo, Prompt::NoIcon, QString(), Prompt::AnswerNo)
        != Prompt::AnswerYes)
        return KeepOpen;
    // The entry asks for what the reservation asked for, as the engine took it.
    const ReservationData &r = m_model.currentReservation().values();
    WaitList &w = m_model.freshWaitList();
    ReservationData wanted = w.values();
    wanted.start = values.start(now);
    wanted.end = values.end(now);
    wanted.eventType = r.eventType;
    wanted.organization = r.organization;
    wanted.name = r.name;
    wanted.lastName = r.lastName;
    wanted.firstName = r.firstName;
    wanted.attendees = r.attendees;
    w.setValues(wanted);
    return storeWaitList(w, pickedAsset);
}

ReservationCommit::Answer ReservationCommit::addWaitList(const DialogValues &values, const QDateTime &now)
{
    const QDateTime start = values.start(now), end = values.end(now);
    if (!(start < end))
        return refused(Reservation::kInvalidPeriod);
    const int picked = chosenAsset(values);
    if (picked < 0)
        return KeepOpen;
    WaitList &w = m_model.freshWaitList();
    const SetUpInput::Opener opener = m_model.opener.value_or(SetUpInput::Opener{});
    ReservationData wanted = requested(w.values(), values, now);
    wanted.lastName = opener.last;
    wanted.firstName = opener.first;
    w.setValues(wanted);
    return storeWaitList(w, picked);
}

ReservationCommit::Answer ReservationCommit::storeWaitList(WaitList &w, int pickedAsset)
{
    // The entry waits for the picked location, or for any of the search profile's.
    if (pickedAsset > 0)
        w.setNAsset(pickedAsset);
    else
        w.setSearchProfile(m_model.currentSearchList().Name());
    const ::Result<int> added = w.Add();
    m_model.Result = added ? *added : 0;
    if (m_model.Result == 0)
        return refused(QStringLiteral("Problem Creating Wait List Entry"));
    inform(numbered("New Wait List Entry", m_model.Result, "Added"));
    return Stored;
}

ReservationCommit::Answer ReservationCommit::changeReservation(const DialogValues &values, const QDateTime &now)
{
    Reservation &r = m_model.currentReservation();
    const int action = m_model.ActionType;
    if (!takePeriod(r, action, values, now))
        return refused(Reservation::kInvalidPeriod);
    ReservationData wanted = r.values();
    wanted.permanent = values.permanent;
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
                return refused(InUsersWords(found.outcome()));
            if (*found == 0)
                return refused(QStringLiteral("No free location was found for this period."));
            asset = *found;
        }
        wanted = named(wanted, values);
        wanted.asset = asset;
        wanted.attendees = values.attendees;
    }
    r.setValues(wanted);
    // Save says why it refused; a row another desk changed or removed is shown again as
    // it now stands, and nothing of it is overwritten.
    const Outcome saved = r.Save();
    if (!saved) {
        m_model.Result = 0;
        if (saved.reason() == Translate(Reservation::kStaleRow) || saved.reason() == Translate(Reservation::kGoneRow))
            return Reload;
        return action == Move ? KeepOpen : refused(QStringLiteral("Problem Saving New Values"));
    }
    m_model.Result = r.nReservation();
    m_confirm = r.nReservation();
    if (action == ChangeEnd)
        return offerMerge(r);
    return Stored;
}

ReservationCommit::Answer ReservationCommit::offerMerge(Reservation &r)
{
    // The person's booking of the same location that begins where this one now ends, to
    // the second.
    Database &db = m_model.database();
    const QString laterBooking = QStringLiteral("FROM Reservation WHERE Asset = :asset AND LastName = :last "
                                                "AND FirstName = :first AND Start = :end ");
    QVariantMap params{{QStringLiteral("asset"), r.nAsset()},
                       {QStringLiteral("last"), r.strLast()},
                       {QStringLiteral("first"), r.strFirst()},
                       {QStringLiteral("end"), Database::toSql(r.dtmEnd())},
                       {QStringLiteral("id"), r.nReservation()}};
    const DbRows later = db.query(QStringLiteral("SELECT ID, Start, \"End\" ") + laterBooking
                                      + QStringLiteral("AND ID <> :id ORDER BY ID"),
                                  params)
                             .valueOr({});
    if (later.isEmpty())
        return Stored;
    const DbRow &next = later.first();
    const QString question =
        Translate(QStringLiteral("This person also has this room reserved from")) + QStringLiteral("\r\n\r\n")
        + GeneralDate(next.dateTime(QStringLiteral("Start"))) + QLatin1Char(' ') + Translate(QStringLiteral("Until"))
        + QLatin1Char(' ') + GeneralDate(next.dateTime(QStringLiteral("End"))) + QStringLiteral("\r\n\r\n")
        + Translate(QStringLiteral("Merge the two reservations?"));
    // Yes deletes the later booking: No is the button Enter and Space press, so a key the
    // user typed on after OK keeps both bookings.
    if (Prompt::instance().messageWithDefault(question, Prompt::YesNo, Prompt::NoIcon, QString(), Prompt::AnswerNo)
        != Prompt::AnswerYes)
        return Stored;

    // Remove the later booking and extend this one in one transaction; the engine shows no
    // message while it is open.
    const int id = r.nReservation();
    Reservation other(db);
    Outcome merged = Outcome::done();
    bool otherChanged = false;
    {
        Transaction tx(db);
        merged = tx.begun();
        // Another desk may have moved, shortened or removed the later booking while the
        // question was open: only the booking the question named is merged.
        if (merged) {
            params.insert(QStringLiteral("id"), next.integer(QStringLiteral("ID")));
            const ::Result<DbRows> still =
                db.query(QStringLiteral("SELECT ID ") + laterBooking + QStringLiteral("AND ID = :id"), params);
            if (!still)
                merged = still.outcome();
            else
                otherChanged = still->isEmpty();
        }
        if (otherChanged)
            merged = Outcome::refused(kOtherChanged);
        if (merged)
            merged = other.SetCurrent(int(next.integer(QStringLiteral("ID"))));
        if (merged)
            merged = other.Delete();
        if (merged) {
            ReservationData extended = r.values();
            extended.end = other.dtmEnd();
            extended.permanent = other.nPermanent();
            r.setValues(extended);
            merged = r.Save();
        }
        if (merged)
            merged = tx.commit();
    }
    if (merged) {
        r.moveWaitingLog();
        m_model.Result = id;
        return Stored;
    }
    // Both bookings are as they were; the record takes the stored row again.
    r.SetCurrent(id);
    if (otherChanged) {
        // This booking keeps the end it was saved with before the question, as after No.
        Prompt::instance().message(Translate(kOtherChanged), Prompt::Ok, Prompt::Exclamation);
        m_model.Result = id;
        return Stored;
    }
    m_model.Result = 0;
    m_confirm = 0;
    Prompt::instance().message(QStringLiteral("Problem extending earlier reservation") + QStringLiteral("\r\n\r\n")
                                   + merged.reason(),
                               Prompt::Ok);
    return Hide;
}

ReservationCommit::Answer ReservationCommit::changeWaitList(const DialogValues &values, const QDateTime &now)
{
    WaitList &w = m_model.currentWaitList();
    const int action = m_model.ActionType;
    if (!takePeriod(w, action, values, now))
        return refused(Reservation::kInvalidPeriod);
    if (action == Move) {
        const int asset = chosenAsset(values);
        if (asset < 0)
            return KeepOpen;
        ReservationData wanted = named(w.values(), values);
        wanted.asset = asset;
        wanted.permanent = values.permanent;
        w.setValues(wanted);
    }
    if (!w.Save()) {
        m_model.Result = 0;
        return refused(QStringLiteral("Problem Creating Wait List Entry"));
    }
    m_model.Result = w.nReservation();
    inform(numbered("Wait List Entry", m_model.Result, "Updated"));
    return Stored;
}

ReservationCommit::Answer ReservationCommit::gapReservation(const DialogValues &values, const QDateTime &now)
{
    Reservation &r = m_model.currentReservation();
    const int id = r.nReservation();
    const QDateTime keptEnd = r.dtmEnd();
    const bool keptPermanent = r.nPermanent();
    const QDateTime gapStart = values.start(now), gapEnd = values.end(now);
    if (!(r.dtmStart() < gapStart && gapStart < gapEnd && gapEnd < keptEnd))
        return refused(QStringLiteral("The gap must lie inside the reservation."));
    Database &db = m_model.database();
    const char *problem = "Problem shortenting reservation";
    Outcome cut = Outcome::done();
    ::Result<int> copied = 0;
    {
        Transaction tx(db);
        cut = tx.begun();
        if (cut) {
            ReservationData before = r.values();
            before.end = gapStart;
            before.permanent = false;
            r.setValues(before);
            cut = r.Save();
        }
        if (cut) {
            problem = "Problem Creating Reservation Following Gap";
            ReservationData after = r.values();
            after.start = gapEnd;
            after.end = keptEnd;
            after.permanent = keptPermanent;
            r.setValues(after);
            copied = r.Copy();
            cut = copied ? Outcome::done() : copied.outcome();
        }
        if (cut)
            cut = tx.commit();
    }
    if (!cut) {
        r.SetCurrent(id);
        m_model.Result = 0;
        const bool stale = cut.reason() == Translate(Reservation::kStaleRow) || cut.reason() == Translate(Reservation::kGoneRow);
        refused(Translate(QString::fromLatin1(problem)) + QStringLiteral("\r\n\r\n") + InUsersWords(cut));
        return stale ? Reload : KeepOpen;
    }
    r.moveWaitingLog();
    m_model.Result = *copied;
    return Stored;
}

ReservationCommit::Answer ReservationCommit::gapWaitList(const DialogValues &values, const QDateTime &now)
{
    WaitList &w = m_model.currentWaitList();
    const QDateTime keptEnd = w.dtmEnd();
    const QDateTime gapStart = values.start(now), gapEnd = values.end(now);
    if (!(w.dtmStart() < gapStart && gapStart < gapEnd && gapEnd < keptEnd))
        return refused(QStringLiteral("The gap must lie inside the wait-list entry."));
    Database &db = m_model.database();
    const char *problem = "Problem shortenting Wait List Entry";
    bool done = false;
    ::Result<int> copied = 0;
    {
        Transaction tx(db);
        if (tx.isActive()) {
            ReservationData before = w.values();
            before.end = gapStart;
            w.setValues(before);
            if (w.Save()) {
                problem = "Problem Creating Wait List Entry Following Gap";
                ReservationData after = w.values();
                after.start = gapEnd;
                after.end = keptEnd;
                w.setValues(after);
                copied = w.Copy();
                done = copied && *copied != 0 && tx.commit();
            }
        }
    }
    if (!done) {
        w.SetCurrent(m_model.Key);
        m_model.Result = 0;
        return refused(QString::fromLatin1(problem));
    }
    m_model.Result = *copied;
    return Stored;
}

ReservationCommit::Answer ReservationCommit::guestExtension(const DialogValues &values, const QDateTime &now)
{
    // Made from the loaded reservation: its period, names and the rest, on a free
    // guest-extension location, linked to it.
    Reservation &r = m_model.currentReservation();
    SearchProfileList &list = m_model.currentSearchList();
    list.setSearchStart(values.start(now));
    list.setSearchEnd(values.end(now));
    r.setStrEvent(kGuestExtension);
    const ::Result<int> found = list.EquipSearch();
    if (!found)
        return refused(InUsersWords(found.outcome()), Hide);
    m_model.Result = 0;
    if (*found == 0)
        return Hide;
    ReservationData extension = r.values();
    extension.asset = *found;
    extension.link = r.nReservation();
    r.setValues(extension);
    const ::Result<int> added = r.Add();
    // A failed add was told in its own error box; only a refusal is said here.
    if (!added)
        return refused(added.isFailed() ? QString() : added.reason(), Hide);
    m_model.Result = *added;
    return Stored;
}
