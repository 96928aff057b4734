/*
 * Builds the lists behind the notes windows and hands picked standard notes over to a reservation.
 * The plain name lists go through column(), while standardNotesFor() only describes a source that
 * a GridModel loads later. standardNote() turns a loaded row of that source back into a value, and
 * addToReservation() takes such values. A query that fails comes back as its outcome, so callers
 * can tell it from an empty list. The object keeps just a reference to the database, which must
 * outlive it.
 */
#include "NoteLists.h"

#include "Database.h"
#include "GridModel.h"
#include "Reservation.h"

NoteLists::NoteLists(Database &db)
    : m_db(db)
{
}

// The field is looked up by name in each row, so it must be a column the SQL selects. No rows give
// an empty list, not a refusal.
Result<QStringList> NoteLists::column(const QString &sql, const QVariantMap &params, const QString &field)
{
    const Result<DbRows> rows = m_db.query(sql, params);
    if (!rows)
        return rows.outcome();
    QStringList names;
    names.reserve(rows->size());
    for (const DbRow &row : *rows)
        names.append(row.text(field));
    return names;
}

Result<QStringList> NoteLists::categories()
{
    return column(QStringLiteral("SELECT Name FROM NoteCategory ORDER BY rowid"), {}, QStringLiteral("Name"));
}

Result<QStringList> NoteLists::standardNoteNames()
{
    return column(QStringLiteral("SELECT Name FROM StandardNotes ORDER BY rowid"), {}, QStringLiteral("Name"));
}

Result<QStringList> NoteLists::allowedEventTypes(int asset)
{
    return column(QStringLiteral("SELECT EventType FROM \"Asset/Event\" WHERE AssetID = :asset ORDER BY rowid"),
                  {{QStringLiteral("asset"), asset}}, QStringLiteral("EventType"));
}

Result<GridSource> NoteLists::standardNotesFor(Kind kind, int reservation)
{
    // The saved selections filtered by the reservation's own location or space type.
    QString view;
    QString field;
    QString reservationField;
    if (kind == AssetStandards) {
        view = QStringLiteral("AssetStdNoteSelect");
        field = QStringLiteral("AssetID");
        reservationField = QStringLiteral("Asset");
    } else if (kind == EventStandards) {
        view = QStringLiteral("EventStdNoteSelect");
        field = QStringLiteral("EventType");
        reservationField = QStringLiteral("EventType");
    } else {
        // A Kind cast from a number can lie outside the enumerators, such as Kind(3); it is
        // refused before the database is asked.
        return Outcome::refused(QStringLiteral("There is no list of standard notes of kind %1.").arg(int(kind)));
    }
    const Result<DbRows> rows = m_db.query(QStringLiteral("SELECT Asset, EventType FROM Reservation WHERE ID = :id"),
                                           {{QStringLiteral("id"), reservation}});
    if (!rows)
        return rows.outcome();
    if (rows->isEmpty())
        return Outcome::refused(QStringLiteral("Record not found, possibly deleted by another user"));
    GridSource source(view,
                      {GridColumn::text(QStringLiteral("Name"), QStringLiteral("Name"), 1800),
                       GridColumn::text(QStringLiteral("NoteCategory"), QStringLiteral("NoteCategory"), 1800),
                       GridColumn::text(QStringLiteral("Note"), QStringLiteral("Note"), 8000),
                       GridColumn::currency(QStringLiteral("Cost"), QStringLiteral("Cost"), 1200)},
                      QStringLiteral("Name"));
    source.setView(true);
    // For a reservation of asset 1 with event type Training, kind 1 filters AssetID by 1 and kind
    // 2 filters EventType by Training.
    source.addFilter(field, rows->first().value(reservationField));
    source.setOrderBy({QStringLiteral("NoteCategory"), QStringLiteral("Name")});
    return source;
}

NoteLists::StandardNote NoteLists::standardNote(const GridModel &list, int row)
{
    // The values follow the field order of StandardNote. The first three are strings, so a swapped
    // pair would still compile. Cost stays an integer: 250000 means 25.0000.
    return {list.value(row, QStringLiteral("Name")).toString(), list.value(row, QStringLiteral("NoteCategory")).toString(),
            list.value(row, QStringLiteral("Note")).toString(), list.value(row, QStringLiteral("Cost")).toLongLong()};
}

Result<QList<NoteLists::Refusal>> NoteLists::addToReservation(int reservation, const QList<StandardNote> &notes)
{
    QList<Refusal> refused;
    // With nothing picked, the reservation is not even read.
    if (notes.isEmpty())
        return refused;
    Reservation record(m_db);
    const Outcome loaded = record.SetCurrent(reservation);
    if (!loaded)
        return loaded;
    for (const StandardNote &note : notes) {
        // AddPickedNote takes the category before the name, the reverse of StandardNote.
        const Outcome added = record.AddPickedNote(note.category, note.name, note.note, note.cost);
        // A failure ends the loop and replaces the list of refusals gathered so far; a refusal
        // only adds to that list.
        if (added.isFailed())
            return added;
        if (added.isRefused())
            refused.append({note, added.reason()});
    }
    return refused;
}
