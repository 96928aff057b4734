#include "NoteLists.h"

#include "Database.h"
#include "Reservation.h"

NoteLists::NoteLists(Database &db)
    : m_db(db)
{
}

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

Result<QList<NoteLists::StandardNote>> NoteLists::standardNotesFor(Kind kind, int reservation)
{
    // The saved selections filtered by the reservation's own location or space type.
    QString sql;
    if (kind == AssetStandards)
        sql = QStringLiteral("SELECT Name, NoteCategory, \"Note\", Cost FROM AssetStdNoteSelect "
                             "WHERE AssetID = (SELECT Asset FROM Reservation WHERE ID = :id) ORDER BY NoteCategory, Name");
    else if (kind == EventStandards)
        sql = QStringLiteral("SELECT Name, NoteCategory, \"Note\", Cost FROM EventStdNoteSelect "
                             "WHERE EventType = (SELECT EventType FROM Reservation WHERE ID = :id) "
                             "ORDER BY NoteCategory, Name");
    else
        return QList<StandardNote>();
    const Result<DbRows> rows = m_db.query(sql, {{QStringLiteral("id"), reservation}});
    if (!rows)
        return rows.outcome();
    QList<StandardNote> notes;
    for (const DbRow &row : *rows)
        notes.append({row.text(QStringLiteral("Name")), row.text(QStringLiteral("NoteCategory")),
                      row.text(QStringLiteral("Note")), row.integer(QStringLiteral("Cost"))});
    return notes;
}

Outcome NoteLists::addToReservation(int reservation, const QList<StandardNote> &notes)
{
    if (notes.isEmpty())
        return Outcome::done();
    Reservation record(m_db);
    const Outcome loaded = record.SetCurrent(reservation);
    if (!loaded)
        return loaded;
    for (const StandardNote &note : notes) {
        const Outcome added = record.SetSingleNote(note.category, note.name, note.note, note.cost);
        if (!added)
            return added;
    }
    return Outcome::done();
}
