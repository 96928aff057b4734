// Changing a stored reservation, in one transaction: its attributes and those of its linked
// rows first, then a change of asset or period with the blocks of linked assets and the
// moved linked rows.

#include "Reservation.h"

#include "Billing.h"
#include "Formats.h"
#include "Prompt.h"
#include "RowValues.h"
#include "ScopedText.h"

// Checks the period, settles the log comment, then runs saveInTransaction() under runReported(). A
// refusal or failure returns before finishLog(), so that call follows only a committed save. An
// end equal to the start is accepted; an earlier one is refused before the database is touched.
Outcome Reservation::Save()
{
    m_refusalToShow.clear();
    if (!m_data.start.isValid() || !m_data.end.isValid() || m_data.end < m_data.start)
        return Outcome::refused(kInvalidPeriod);

    // The comment is asked before the transaction, under the word the entry will most likely
    // carry: the row moves unless another desk moved it meanwhile (the save is then refused).
    const bool moving =
        m_placement.known
        && placement(m_data.start, m_data.end, m_data.asset, m_placement.link) != m_placement;
    // The comparison borrows the link from m_placement, so only period and asset can make it a
    // move: a record read at asset 7 and now holding asset 8 gives "Moved", a changed name alone
    // gives "Changed". An unknown placement also gives "Changed", but saveInTransaction() then
    // refuses the save.
    prepareLog(tr(moving ? QStringLiteral("Moved") : QStringLiteral("Changed")), QStringLiteral("Save"));
    bool moved = false;
    const Outcome saved = runReported(QStringLiteral("Save"), [&]() -> Outcome {
        // The body may run again when a failure is retried, so whatever an earlier attempt left is
        // emptied first. Otherwise an old refusal text, row numbers or a staged log entry would
        // carry over into the new attempt.
        m_refusalToShow.clear();
        m_operationRows.clear();
        m_logStaged.clear();
        const Outcome result = saveInTransaction(&moved);
        m_operationRows.clear();
        return result;
    });
    if (!saved) {
        // The message waits until the transaction object inside the body is gone, because a prompt
        // may be shown only while no transaction is open. A refused period leaves m_refusalToShow
        // empty and returned earlier, so it never gets here.
        if (saved.isRefused() && !m_refusalToShow.isEmpty() && m_rules.explainRefusedSave && interactive())
            Prompt::instance().message(m_refusalToShow, Prompt::Ok, Prompt::Exclamation);
        return saved;
    }

    finishLog();
    setTask(QStringLiteral("Display List"));
    updateDisplay(0);
    return saved;
}

// Reads the stored row, compares it with what this record last saw, writes the attributes, then
// moves the rows if needed. A return without committed() gives up all that was written.
// m_placement and m_written change only after a commit, so a failed attempt can be repeated
// against the same expectations.
Outcome Reservation::saveInTransaction(bool *moved)
{
    *moved = false;
    // One write lock from the first read to the last write: what the row is found to be
    // below stays so until the commit.
    Transaction tx(*m_db);
    if (!tx.isActive())
        return dbFailed(tx.begun());
    setTask(QStringLiteral("Opening Record"));
    DbRows rows;
    if (!select(QStringLiteral("SELECT Start, \"End\", Asset, Link, ") + kWrittenColumns
                    + QStringLiteral(" FROM Reservation WHERE ID = :id"),
                {{QStringLiteral("id"), m_data.id}}, &rows)) {
        return failed();
    }
    // An UPDATE by ID that matches no row is no SQL error, so a row deleted meanwhile has to be
    // noticed here.
    if (rows.isEmpty()) {
        m_refusalToShow = tr(kGoneRow);
        return Outcome::refused(m_refusalToShow);
    }
    const DbRow stored = rows.first();
    const QDateTime oldStart = stored.dateTime(QStringLiteral("Start"));
    const QDateTime oldEnd = stored.dateTime(QStringLiteral("End"));
    const int oldAsset = int(stored.integer(QStringLiteral("Asset")));
    // The link comes from the row, not from m_data. Save never writes that column, so the same
    // value serves for the new m_placement after the commit.
    const int link = int(stored.integer(QStringLiteral("Link")));
    // Another desk moved the row since this record read it: saving these values would move
    // it back, and the rows linked to it would no longer follow. Another desk changed what
    // a save writes (the name, the attendees, ...): saving would overwrite it unseen.
    if (!m_placement.known || placement(oldStart, oldEnd, oldAsset, link) != m_placement
        || (!m_written.isEmpty() && writtenValues(stored) != m_written)) {
        // An unknown placement is refused outright, while an empty m_written, as Copy() leaves it
        // before loading the new row, only skips the comparison of the attributes.
        m_refusalToShow = tr(kStaleRow);
        return Outcome::refused(m_refusalToShow);
    }

    // The stored event type is handed over because the UPDATE inside overwrites it, and the change
    // must still be recognisable afterwards.
    if (const Outcome written = saveAttributes(stored.text(QStringLiteral("EventType"))); !written)
        return written;

    setTask(QStringLiteral("Checking if Asset or Time has changed"));
    // Measured against the stored row just read, exactly and without the tolerance findFollowers()
    // allows: a shift of one minute is already a move.
    const bool timeChanged = oldStart != m_data.start || oldEnd != m_data.end;
    const bool assetChanged = oldAsset != m_data.asset;
    *moved = timeChanged || assetChanged;
    if (*moved) {
        const Outcome move = saveMove(timeChanged, assetChanged, oldStart, oldEnd);
        // A failure always abandons the whole transaction. A refusal does so only under
        // wholeSaveOnly; otherwise it goes on to the branch below, which keeps the attributes.
        if (move.isFailed())
            return move;
        if (move.isRefused() && m_rules.wholeSaveOnly)
            return move;
        // The attributes are committed although the caller still receives the refusal. m_placement
        // stays as it was because the row did not move, while m_data keeps the wanted period and
        // asset, so the next Save() tries the move again.
        if (move.isRefused()) {
            *moved = false;
            QVariantList written;
            if (const Outcome read = readWrittenValues(&written); !read)
                return read;
            if (!committed(tx))
                return failed();
            m_written = written;
            return move;
        }
    }
    // What this save wrote is what the next save of this record expects to find.
    QVariantList written;
    // Read back before the commit, while the write lock still holds; after it another desk's
    // change could slip in and be taken for this record's own.
    if (const Outcome read = readWrittenValues(&written); !read)
        return read;
    // The entry's word follows what really happened to the row, not the guess made in Save()
    // before the transaction.
    if (!logAction(tr(*moved ? QStringLiteral("Moved") : QStringLiteral("Changed"))))
        return failed();
    setTask(QStringLiteral("Closing Transaction"));
    if (!committed(tx))
        return failed();
    m_written = written;
    m_placement = placement(m_data.start, m_data.end, m_data.asset, link);
    return Outcome::done();
}

// Name and EventType are missing here on purpose: saveAttributes() decides them for each row,
// since blocks, occupants and guest extensions may keep their own.
void Reservation::putSharedAttributes(RowValues &v) const
{
    // The attributes a save writes alike into the reservation's row and its linked rows;
    // an empty organization or password leaves the stored one, other empty texts are
    // stored as empty texts.
    v.putText(QStringLiteral("Organization"), m_data.organization);
    v.putAnyText(QStringLiteral("LastName"), m_data.lastName);
    v.putAnyText(QStringLiteral("FirstName"), m_data.firstName);
    v.putAnyText(QStringLiteral("Area"), m_data.area);
    v.putAnyText(QStringLiteral("Code1"), m_data.code1);
    v.putAnyText(QStringLiteral("Code2"), m_data.code2);
    v.putAnyText(QStringLiteral("Code3"), m_data.code3);
    v.putText(QStringLiteral("Password"), m_data.password);
    v.put(QStringLiteral("Attendees"), m_data.attendees);
    v.putFlag(QStringLiteral("Locked"), m_data.locked);
    v.putFlag(QStringLiteral("Private"), m_data.isPrivate);
    v.putFlag(QStringLiteral("Permanent"), m_data.permanent);
    v.putAnyText(QStringLiteral("URL"), m_data.url);
}

// Writes the reservation's own row first, then the rows linked directly to it. Needs the caller's
// open transaction, because a failure halfway leaves some rows already updated.
Outcome Reservation::saveAttributes(const QString &storedEvent)
{
    setTask(QStringLiteral("Change Other Attributes"));
    // Letter case counts, so a change of case alone also runs the auto notes step.
    const bool eventChanged = storedEvent != m_data.eventType;
    RowValues own;
    // An empty name leaves the stored one.
    own.putText(QStringLiteral("Name"), m_data.name);
    own.putAnyText(QStringLiteral("EventType"), m_data.eventType);
    putSharedAttributes(own);
    if (!exec(own.updateSql(QStringLiteral("Reservation"), QStringLiteral("ID"), m_data.id), own))
        return failed();

    if (eventChanged) {
        // Notes written for the former event type stay.
        setTask(QStringLiteral("Changing Auto Notes"));
        if (!addAutoNotes())
            return failed();
    }

    DbRows rows;
    if (!select(QStringLiteral("SELECT ID, Name, EventType FROM Reservation WHERE Link = :id ORDER BY ID"),
                {{QStringLiteral("id"), m_data.id}}, &rows)) {
        return failed();
    }
    const bool keepKind = m_rules.linkedRowsKeepKind;
    for (const DbRow &row : std::as_const(rows)) {
        const QString storedName = row.text(QStringLiteral("Name"));
        const QString storedEvent = row.text(QStringLiteral("EventType"));
        RowValues linked;
        // With last name "Smith" and first name "Ann" an occupant row becomes "Attend Smith, Ann".
        // Other linked rows take the reservation's name, even an empty one, whereas the own row
        // keeps its stored name in that case.
        if (keepKind && storedName.startsWith(OccupantPrefix))
            linked.put(QStringLiteral("Name"), OccupantRowName(m_data.lastName + QStringLiteral(", ") + m_data.firstName));
        else
            linked.putAnyText(QStringLiteral("Name"), m_data.name);
        // Blocks keep their event type under every rule set, because replaceBlocks() finds them by
        // it. Blocks are matched exactly, guest extensions in any letter case and only under
        // linkedRowsKeepKind.
        const bool keepsEvent = storedEvent == BlockEventType
                                || (keepKind && storedEvent.compare(GuestExtensionEventType, Qt::CaseInsensitive) == 0);
        if (!keepsEvent)
            linked.putAnyText(QStringLiteral("EventType"), m_data.eventType);
        putSharedAttributes(linked);
        if (!exec(linked.updateSql(QStringLiteral("Reservation"), QStringLiteral("ID"), row.integer(QStringLiteral("ID"))),
                  linked)) {
            return failed();
        }
    }
    return Outcome::done();
}

// Moves the reservation to the period and asset already in m_data; the old period serves only to
// find the rows that go along.
Outcome Reservation::saveMove(bool timeChanged, bool assetChanged, const QDateTime &oldStart,
                              const QDateTime &oldEnd)
{
    // Every check runs before the first row moves, so a refusal leaves only the attributes
    // written. The checks run under the transaction's write lock: what they find still
    // holds when the rows are written.
    QList<Follower> followers;
    m_operationRows.insert(m_data.id);
    // With only the asset changed the follower list stays empty, so linked rows other than blocks
    // keep their place and time.
    if (timeChanged) {
        if (const Outcome found = findFollowers(oldStart, oldEnd, assetChanged, &followers); !found)
            return found;
    }
    DbRows links;
    if (const Outcome checked = checkMove(assetChanged, followers, &links); !checked)
        return checked;
    if (const Outcome moved = moveOwnRow(); !moved)
        return moved;
    if (assetChanged) {
        if (const Outcome replaced = replaceBlocks(links); !replaced)
            return replaced;
    }
    return moveFollowers(followers);
}

Outcome Reservation::findFollowers(const QDateTime &oldStart, const QDateTime &oldEnd, bool assetChanged,
                                   QList<Follower> *followers)
{
    // The linked rows that began and ended with the reservation (within 3 minutes) move
    // with it; on a change of asset the blocks are replaced instead.
    DbRows rows;
    if (!select(QStringLiteral("SELECT ID, Asset, Start, \"End\", EventType FROM Reservation "
                               "WHERE Link = :id ORDER BY ID"),
                {{QStringLiteral("id"), m_data.id}}, &rows)) {
        return failed();
    }
    for (const DbRow &row : std::as_const(rows)) {
        const QDateTime rowStart = row.dateTime(QStringLiteral("Start"));
        const QDateTime rowEnd = row.dateTime(QStringLiteral("End"));
        // Both ends must match: a difference of 2 minute boundaries either way still follows, 3
        // does not. A row with a missing date cannot be compared and stays where it is.
        if (!rowStart.isValid() || !rowEnd.isValid() || qAbs(MinuteBoundaries(oldStart, rowStart)) >= 3
            || qAbs(MinuteBoundaries(oldEnd, rowEnd)) >= 3) {
            continue;
        }
        const QString eventType = row.text(QStringLiteral("EventType"));
        if (assetChanged && eventType.compare(BlockEventType, Qt::CaseInsensitive) == 0)
            continue;
        // The asset and event type are kept for the conflict check, the number for the update in
        // moveFollowers().
        followers->append({int(row.integer(QStringLiteral("ID"))), int(row.integer(QStringLiteral("Asset"))), eventType});
        m_operationRows.insert(followers->last().id);
    }
    return Outcome::done();
}

// Tests the new place and time for the reservation, its coming blocks and its followers, and
// writes nothing. The links it reads are left to the caller so that replaceBlocks() inserts blocks
// for exactly the assets checked here.
Outcome Reservation::checkMove(bool assetChanged, const QList<Follower> &followers, DbRows *links)
{
    setTask(QStringLiteral("Check Asset"));
    if (const Outcome allowed = assetAllowed(); !allowed)
        return allowed;
    setTask(QStringLiteral("Check Open"));
    if (const Outcome open = assetOpen(); !open)
        return open;
    setTask(QStringLiteral("First Check Conflict"));
    if (const Outcome free = conflictFree({}, {}, {}, {}); !free)
        return free;

    if (assetChanged) {
        setTask(QStringLiteral("Checking for New Linked Assets"));
        if (!select(QStringLiteral("SELECT LinkID FROM AssetLink WHERE AssetID = :asset ORDER BY rowid"),
                    {{QStringLiteral("asset"), m_data.asset}}, links)) {
            return failed();
        }
        // The record poses as a block during these checks, as it will when replaceBlocks() inserts
        // the rows.
        const ScopedText event(m_data.eventType, BlockEventType);
        for (const DbRow &link : std::as_const(*links)) {
            setTask(QStringLiteral("Checking Conflict New Linked Asset"));
            // The block has no row yet, hence -1 in place of a number; the followers below pass
            // their real one.
            if (const Outcome free = conflictFree(-1, int(link.integer(QStringLiteral("LinkID"))), {}, {}); !free)
                return free;
        }
    }
    if (!followers.isEmpty()) {
        setTask(QStringLiteral("Moving Linked Asset Reservation"));
        for (const Follower &row : followers) {
            // Each follower is checked at its own asset and under its own event type, since moving
            // changes only its time.
            const ScopedText event(m_data.eventType, row.eventType);
            if (const Outcome free = conflictFree(row.id, row.asset, {}, {}); !free)
                return free;
        }
    }
    return Outcome::done();
}

Outcome Reservation::moveOwnRow()
{
    setTask(QStringLiteral("Changing Time and Location"));
    // Billing follows the period, so both figures are recomputed here, the days from the hours.
    const qint64 hours = BillHours(m_data.start, m_data.end);
    if (!exec(QStringLiteral("UPDATE Reservation SET Asset = :asset, Start = :start, \"End\" = :end, "
                             "BillHours = :hours, BillDays = :days WHERE ID = :id"),
              {{QStringLiteral("asset"), m_data.asset},
               {QStringLiteral("start"), m_data.start},
               {QStringLiteral("end"), m_data.end},
               {QStringLiteral("hours"), hours},
               {QStringLiteral("days"), BillDays(hours)},
               {QStringLiteral("id"), m_data.id}})) {
        return failed();
    }
    setTask(QStringLiteral("Saving Record"));
    return Outcome::done();
}

// Deletes the blocks of the former asset and inserts one for each linked asset of the new one. The
// order relies on checkMove() having passed, as nothing is checked again here.
Outcome Reservation::replaceBlocks(const DbRows &links)
{
    setTask(QStringLiteral("Removing old Linked Asset Reservations"));
    DbRows rows;
    if (!select(QStringLiteral("SELECT ID FROM Reservation WHERE EventType = :event AND Link = :id ORDER BY ID"),
                {{QStringLiteral("event"), BlockEventType}, {QStringLiteral("id"), m_data.id}}, &rows)) {
        return failed();
    }
    for (const DbRow &row : std::as_const(rows)) {
        // Goes through removeReservation() rather than one DELETE, so rows linked to a block go
        // too and the display of each removed row is cleared.
        if (!removeReservation(int(row.integer(QStringLiteral("ID")))))
            return failed();
    }
    // The new asset may have no linked assets; the old blocks are still gone by then.
    if (links.isEmpty())
        return Outcome::done();
    setTask(QStringLiteral("Adding New Linked Asset Reservations"));
    const ScopedText event(m_data.eventType, BlockEventType);
    for (const DbRow &link : links) {
        const Result<int> blockId = insertRow(true, int(link.integer(QStringLiteral("LinkID"))));
        if (!blockId)
            return blockId.outcome();
        updateDisplay(*blockId);
    }
    return Outcome::done();
}

// Gives every follower the reservation's exact period, so small offsets vanish: a row that began
// at 10:02 beside a reservation at 10:00 begins at 14:00 when that moves to 14:00. The asset is
// left alone.
Outcome Reservation::moveFollowers(const QList<Follower> &followers)
{
    // One figure serves all followers because they all receive the same period.
    const qint64 hours = BillHours(m_data.start, m_data.end);
    for (const Follower &row : followers) {
        setTask(QStringLiteral("Moving Linked Asset Reservation"));
        RowValues moved;
        moved.put(QStringLiteral("Start"), m_data.start);
        moved.put(QStringLiteral("End"), m_data.end);
        moved.put(QStringLiteral("BillHours"), hours);
        moved.put(QStringLiteral("BillDays"), BillDays(hours));
        moved.put(QStringLiteral("TextStart"), GeneralDate(m_data.start));
        moved.put(QStringLiteral("TextEnd"), GeneralDate(m_data.end));
        if (!exec(moved.updateSql(QStringLiteral("Reservation"), QStringLiteral("ID"), row.id), moved))
            return failed();
        updateDisplay(row.id);
    }
    return Outcome::done();
}
