// Removing and copying reservations.

#include "Reservation.h"

#include "ErrorBox.h"
#include "ScopedText.h"

Outcome Reservation::Delete()
{
    // A number of 0 or below is no stored reservation; rows whose Link is 0 belong to none.
    if (m_data.id <= 0)
        return Outcome::refused(kNotStored);
    prepareLog(tr(QStringLiteral("Delete")), QStringLiteral("Delete"));
    if (Aborting())
        return endingFailure();
    m_failure = {};
    bool removed = false;
    {
        const ScopedText scope(m_procedure, QStringLiteral("Delete"));
        Transaction tx(*m_db);
        if (!tx.isActive())
            fail(tx.begun());
        else
            removed = removeReservation(m_data.id) && logAction(tr(QStringLiteral("Delete"))) && committed(tx);
    }
    // No handler of its own: the caller reports.
    if (!removed)
        return failed();
    finishLog();
    return Outcome::done();
}

bool Reservation::removeReservation(int id)
{
    if (id <= 0)
        return true;
    DbRows rows;
    if (!select(QStringLiteral("SELECT ID FROM Reservation WHERE Link = :id ORDER BY ID"), {{QStringLiteral("id"), id}},
                &rows)) {
        return false;
    }
    // One level only: rows linked to a linked row stay.
    if (!rows.isEmpty() && !exec(QStringLiteral("DELETE FROM Reservation WHERE Link = :id"), {{QStringLiteral("id"), id}}))
        return false;
    for (const DbRow &row : std::as_const(rows))
        clearDisplay(int(row.integer(QStringLiteral("ID"))));
    if (!exec(QStringLiteral("DELETE FROM Reservation WHERE ID = :id"), {{QStringLiteral("id"), id}}))
        return false;
    clearDisplay(id);
    return true;
}

Outcome Reservation::RemoveAutoNotes()
{
    if (m_data.id <= 0)
        return Outcome::refused(kNotStored);
    return runReported(QStringLiteral("Remove Auto Notes"), [&]() -> Outcome {
        Transaction tx(*m_db);
        if (!tx.isActive())
            return dbFailed(tx.begun());
        DbRows rows;
        if (!openSaved(QStringLiteral("SelectAutoNotes"), {{QStringLiteral("nReservation"), m_data.id}}, &rows))
            return failed();
        for (const DbRow &row : std::as_const(rows)) {
            if (!execSaved(QStringLiteral("RemoveNamedNote"),
                           {{QStringLiteral("nReservation"), m_data.id},
                            {QStringLiteral("strNoteName"), row.text(QStringLiteral("StandardNote"))}})) {
                return failed();
            }
        }
        if (!committed(tx))
            return failed();
        return Outcome::done();
    });
}

Result<int> Reservation::Copy()
{
    const ReservationData before = m_data;
    const QString assetName = m_assetName;
    int newId = 0;
    // One comment for every row the copy adds.
    prepareLog(tr(QStringLiteral("Add")), QStringLiteral("Add"));
    const Outcome copied = runReported(QStringLiteral("Copy"), [&]() -> Outcome {
        // Each attempt starts from the record as the caller left it.
        m_data = before;
        m_assetName = assetName;
        m_logStaged.clear();
        m_operationRows.clear();
        Transaction tx(*m_db);
        if (!tx.isActive())
            return dbFailed(tx.begun());
        const Result<int> id = copyInTransaction(before.id);
        m_operationRows.clear();
        if (!id)
            return id.outcome();
        setTask(QStringLiteral("Ending"));
        if (!committed(tx))
            return failed();
        newId = *id;
        return Outcome::done();
    });
    if (!copied) {
        // Nothing was stored: the record goes back to what the caller had, and above all
        // keeps no number of a row that was rolled back.
        m_data = before;
        m_assetName = assetName;
        return copied;
    }
    m_data.link = 0;
    // Where the copy was stored, should it not load again below.
    m_placement = placement(before.start, before.end, before.asset, before.link);
    m_written.clear();
    SetCurrent(newId);
    m_data.id = newId;
    finishLog();
    return newId;
}

Result<int> Reservation::copyInTransaction(int sourceId)
{
    setTask(QStringLiteral("Adding Reservation"));
    const Result<int> added = addInTransaction();
    if (!added)
        return added;
    const int newId = *added;
    if (!logAction(tr(QStringLiteral("Add"))))
        return failed();

    // A blank record has no stored rows to copy from (and Link 0 is no reservation).
    if (sourceId <= 0)
        return newId;

    setTask(QStringLiteral("Selecting Linked Reservations"));
    DbRows rows;
    if (!select(QStringLiteral("SELECT ID, Asset, Name, Organization, LastName, FirstName, EventType, Area, Code1, "
                               "Code2, Code3, Password, URL, Attendees, Locked, Private, Permanent "
                               "FROM Reservation WHERE Link = :id ORDER BY ID"),
                {{QStringLiteral("id"), sourceId}}, &rows)) {
        return failed();
    }
    for (const DbRow &row : std::as_const(rows)) {
        // The blocks of linked assets are not copied: the new reservation has its own.
        if (row.text(QStringLiteral("EventType")) == BlockEventType)
            continue;
        setTask(QStringLiteral("Copying Linked Reservation"));
        loadAttributes(row);
        m_data.link = newId;
        const Result<int> copyId = addInTransaction();
        if (!copyId)
            return copyId; // the rollback takes the new reservation and its copies back
        if (!logAction(tr(QStringLiteral("Add"))))
            return failed();
        if (!copyReservationNotes(int(row.integer(QStringLiteral("ID"))), *copyId))
            return failed();
        updateDisplay(*copyId);
    }

    setTask(QStringLiteral("Copying Notes"));
    if (!copyReservationNotes(sourceId, newId))
        return failed();
    setTask(QStringLiteral("Copying Attendees"));
    if (!copyReservationAttendees(sourceId, newId))
        return failed();
    return newId;
}

bool Reservation::copyReservationNotes(int fromId, int toId)
{
    const ScopedText scope(m_procedure, QStringLiteral("Copy Notes"));
    return execSaved(QStringLiteral("CopyNotes"),
                     {{QStringLiteral("nPrevRes"), fromId}, {QStringLiteral("nReservation"), toId}});
}

bool Reservation::copyReservationAttendees(int fromId, int toId)
{
    return execSaved(QStringLiteral("CopyAttendees"),
                     {{QStringLiteral("nPrevRes"), fromId}, {QStringLiteral("nReservation"), toId}});
}
