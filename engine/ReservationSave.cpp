// Changing a stored reservation: its attributes and those of its linked rows first, then a
// change of asset or period with the blocks of linked assets and the moved linked rows.

#include "Reservation.h"

#include "Billing.h"
#include "Formats.h"
#include "Prompt.h"
#include "RowValues.h"
#include "ScopedText.h"

namespace {

const QString kUnavailable = QStringLiteral("UNAVAILABLE");

} // namespace

int Reservation::Save()
{
    if (!m_data.start.isValid() || !m_data.end.isValid() || m_data.end < m_data.start)
        return -1;

    bool missing = false;
    bool timeChanged = false;
    bool assetChanged = false;
    QDateTime oldStart, oldEnd;
    const auto tellMissing = [&]() {
        // Only the desk says that the row has gone; the kiosk and telephone return quietly.
        if (missing && m_build == Build::Desk && interactive()) {
            Prompt::instance().message(tr(QStringLiteral("Record not found, possibly deleted by another user")),
                                       Prompt::Ok, Prompt::Exclamation);
        }
    };

    // The attributes first, whole: they stay stored even when the move below is refused.
    int result = runReported(QStringLiteral("Save"), [&]() -> int {
        missing = false;
        Transaction tx(*m_db);
        if (!tx.isActive()) {
            fail(m_db->lastError());
            return kFailed;
        }
        const int r = saveAttributes(&missing, &timeChanged, &assetChanged, &oldStart, &oldEnd);
        if (r < 0)
            return r;
        return tx.commit() || fail(m_db->lastError()) ? r : kFailed;
    }, -1);
    if (result < 0) {
        tellMissing();
        return -1;
    }

    const bool moved = timeChanged || assetChanged;
    if (moved) {
        result = runReported(QStringLiteral("Save"), [&]() -> int {
            missing = false;
            Transaction tx(*m_db);
            if (!tx.isActive()) {
                fail(m_db->lastError());
                return kFailed;
            }
            const int r = saveMove(&missing, timeChanged, assetChanged, oldStart, oldEnd);
            if (r < 0)
                return r;
            setTask(QStringLiteral("Closing Transaction"));
            return tx.commit() || fail(m_db->lastError()) ? r : kFailed;
        }, -1);
        if (result < 0) {
            tellMissing();
            return -1;
        }
    }

    setTask(QStringLiteral("Log File"));
    logAction(tr(moved ? QStringLiteral("Moved") : QStringLiteral("Changed")), QStringLiteral("Save"));
    setTask(QStringLiteral("Display List"));
    updateDisplay(0);
    return m_data.id;
}

void Reservation::putSharedAttributes(RowValues &v) const
{
    // The attributes a save writes alike into the reservation's row and its linked rows;
    // an empty organization or password leaves the stored one.
    v.putText(QStringLiteral("Organization"), m_data.organization);
    v.put(QStringLiteral("LastName"), m_data.lastName);
    v.put(QStringLiteral("FirstName"), m_data.firstName);
    v.put(QStringLiteral("Area"), m_data.area);
    v.put(QStringLiteral("Code1"), m_data.code1);
    v.put(QStringLiteral("Code2"), m_data.code2);
    v.put(QStringLiteral("Code3"), m_data.code3);
    v.putText(QStringLiteral("Password"), m_data.password);
    v.put(QStringLiteral("Attendees"), m_data.attendees);
    v.putFlag(QStringLiteral("Locked"), m_data.locked);
    v.putFlag(QStringLiteral("Private"), m_data.isPrivate);
    v.putFlag(QStringLiteral("Permanent"), m_data.permanent);
    v.put(QStringLiteral("URL"), m_data.url);
}

int Reservation::saveAttributes(bool *missing, bool *timeChanged, bool *assetChanged, QDateTime *oldStart,
                                QDateTime *oldEnd)
{
    setTask(QStringLiteral("Opening Record"));
    DbRows rows;
    if (!select(QStringLiteral("SELECT Start, \"End\", Asset, EventType FROM Reservation WHERE ID = :id"),
                {{QStringLiteral("id"), m_data.id}}, &rows)) {
        return kFailed;
    }
    if (rows.isEmpty()) {
        *missing = true;
        return -1;
    }
    const DbRow stored = rows.first();

    setTask(QStringLiteral("Change Other Attributes"));
    const bool eventChanged = stored.text(QStringLiteral("EventType")) != m_data.eventType;
    RowValues own;
    // An empty name leaves the stored one.
    own.putText(QStringLiteral("Name"), m_data.name);
    own.put(QStringLiteral("EventType"), m_data.eventType);
    putSharedAttributes(own);
    if (!exec(own.updateSql(QStringLiteral("Reservation"), QStringLiteral("ID"), m_data.id), own.params()))
        return kFailed;

    if (eventChanged) {
        // Notes written for the former event type stay.
        setTask(QStringLiteral("Changing Auto Notes"));
        if (!addAutoNotes())
            return kFailed;
    }

    setTask(QStringLiteral("Checking if Asset or Time has changed"));
    *oldStart = stored.dateTime(QStringLiteral("Start"));
    *oldEnd = stored.dateTime(QStringLiteral("End"));
    *timeChanged = *oldStart != m_data.start || *oldEnd != m_data.end;
    *assetChanged = stored.integer(QStringLiteral("Asset")) != m_data.asset;

    if (!select(QStringLiteral("SELECT ID, Name, EventType FROM Reservation WHERE Link = :id ORDER BY ID"),
                {{QStringLiteral("id"), m_data.id}}, &rows)) {
        return kFailed;
    }
    // The desk keeps occupant rows named after the person and guest extensions of their
    // own type; the other programs write the plain values into every linked row.
    const bool deskRules = m_build == Build::Desk;
    for (const DbRow &row : std::as_const(rows)) {
        const QString storedName = row.text(QStringLiteral("Name"));
        const QString storedEvent = row.text(QStringLiteral("EventType"));
        RowValues linked;
        if (deskRules && storedName.left(6) == QLatin1String("Attend"))
            linked.put(QStringLiteral("Name"), QStringLiteral("Attend ") + m_data.lastName + QStringLiteral(", ") + m_data.firstName);
        else
            linked.put(QStringLiteral("Name"), m_data.name);
        const bool keepsEvent = storedEvent == kUnavailable
            || (deskRules && storedEvent.toUpper() == QLatin1String("GUEST EXTENSION"));
        if (!keepsEvent)
            linked.put(QStringLiteral("EventType"), m_data.eventType);
        putSharedAttributes(linked);
        if (!exec(linked.updateSql(QStringLiteral("Reservation"), QStringLiteral("ID"), row.integer(QStringLiteral("ID"))),
                  linked.params())) {
            return kFailed;
        }
    }
    return m_data.id;
}

int Reservation::saveMove(bool *missing, bool timeChanged, bool assetChanged, const QDateTime &oldStart,
                          const QDateTime &oldEnd)
{
    // The checks run under the transaction's write lock, so what they find still holds
    // when the rows are written.
    setTask(QStringLiteral("Check Asset"));
    if (const int refused = verdict(assetAllowed()))
        return refused;
    setTask(QStringLiteral("Check Open"));
    if (const int refused = verdict(assetOpen()))
        return refused;
    setTask(QStringLiteral("First Check Conflict"));
    if (const int refused = verdict(conflictFree({}, {}, {}, {})))
        return refused;

    setTask(QStringLiteral("Changing Time and Location"));
    DbRows rows;
    if (!select(QStringLiteral("SELECT ID FROM Reservation WHERE ID = :id"), {{QStringLiteral("id"), m_data.id}}, &rows))
        return kFailed;
    if (rows.isEmpty()) {
        *missing = true;
        return -1;
    }
    const qint64 hours = BillHours(m_data.start, m_data.end);
    if (!exec(QStringLiteral("UPDATE Reservation SET Asset = :asset, Start = :start, \"End\" = :end, "
                             "BillHours = :hours, BillDays = :days WHERE ID = :id"),
              {{QStringLiteral("asset"), m_data.asset},
               {QStringLiteral("start"), m_data.start},
               {QStringLiteral("end"), m_data.end},
               {QStringLiteral("hours"), hours},
               {QStringLiteral("days"), BillDays(hours)},
               {QStringLiteral("id"), m_data.id}})) {
        return kFailed;
    }
    setTask(QStringLiteral("Saving Record"));

    if (assetChanged) {
        setTask(QStringLiteral("Checking for New Linked Assets"));
        DbRows links;
        if (!select(QStringLiteral("SELECT LinkID FROM AssetLink WHERE AssetID = :asset ORDER BY rowid"),
                    {{QStringLiteral("asset"), m_data.asset}}, &links)) {
            return kFailed;
        }
        if (!links.isEmpty()) {
            setTask(QStringLiteral("Adding New Linked Asset Reservation"));
            const ScopedText event(m_data.eventType, kUnavailable);
            for (const DbRow &link : std::as_const(links)) {
                setTask(QStringLiteral("Checking Conflict New Linked Asset"));
                if (const int refused = verdict(conflictFree(-1, int(link.integer(QStringLiteral("LinkID"))), {}, {})))
                    return refused;
            }
            setTask(QStringLiteral("Removing old Linked Asset Reservations"));
        }
        if (!select(QStringLiteral("SELECT ID FROM Reservation WHERE EventType = :event AND Link = :id ORDER BY ID"),
                    {{QStringLiteral("event"), kUnavailable}, {QStringLiteral("id"), m_data.id}}, &rows)) {
            return kFailed;
        }
        for (const DbRow &row : std::as_const(rows)) {
            if (!removeReservation(int(row.integer(QStringLiteral("ID")))))
                return kFailed;
        }
        if (!links.isEmpty()) {
            setTask(QStringLiteral("Adding New Linked Asset Reservations"));
            const ScopedText event(m_data.eventType, kUnavailable);
            for (const DbRow &link : std::as_const(links)) {
                const int blockId = insertRow(true, int(link.integer(QStringLiteral("LinkID"))));
                if (blockId == kFailed)
                    return kFailed;
                updateDisplay(blockId);
            }
        }
    }

    if (timeChanged) {
        setTask(QStringLiteral("Moving Linked Asset Reservation"));
        if (!select(QStringLiteral("SELECT ID, Asset, Start, \"End\", EventType FROM Reservation "
                                   "WHERE Link = :id ORDER BY ID"),
                    {{QStringLiteral("id"), m_data.id}}, &rows)) {
            return kFailed;
        }
        for (const DbRow &row : std::as_const(rows)) {
            const QDateTime rowStart = row.dateTime(QStringLiteral("Start"));
            const QDateTime rowEnd = row.dateTime(QStringLiteral("End"));
            // Only rows that began and ended with the reservation (within 3 minutes) move.
            if (!rowStart.isValid() || !rowEnd.isValid() || qAbs(MinuteBoundaries(oldStart, rowStart)) >= 3
                || qAbs(MinuteBoundaries(oldEnd, rowEnd)) >= 3) {
                continue;
            }
            const int rowId = int(row.integer(QStringLiteral("ID")));
            {
                const ScopedText event(m_data.eventType, row.text(QStringLiteral("EventType")));
                if (const int refused = verdict(conflictFree(rowId, int(row.integer(QStringLiteral("Asset"))), {}, {})))
                    return refused;
            }
            RowValues moved;
            moved.put(QStringLiteral("Start"), m_data.start);
            moved.put(QStringLiteral("End"), m_data.end);
            moved.put(QStringLiteral("BillHours"), hours);
            moved.put(QStringLiteral("BillDays"), BillDays(hours));
            moved.put(QStringLiteral("TextStart"), GeneralDate(m_data.start));
            moved.put(QStringLiteral("TextEnd"), GeneralDate(m_data.end));
            if (!exec(moved.updateSql(QStringLiteral("Reservation"), QStringLiteral("ID"), rowId), moved.params()))
                return kFailed;
            updateDisplay(rowId);
        }
    }
    return m_data.id;
}
