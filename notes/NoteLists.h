#pragma once

#include "GridSource.h"
#include "Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;
class GridModel;

// What the notes windows read besides their grids: the note categories and the standard
// notes' names (the drop-downs), the event types allowed for a location, and the standard
// notes a reservation may take, by its location or by its space (event) type: those assigned
// to the location (AssetStdNoteSelect) or to the space type (EventStdNoteSelect). Picked
// standard notes become notes of the reservation through Reservation::AddPickedNote.
class NoteLists
{
public:
    // The picker's lists: "1" the standard notes of the reservation's location, "2" those of
    // its space type.
    enum Kind {
        AssetStandards = 1,
        EventStandards = 2
    };
    struct StandardNote
    {
        QString name;
        QString category;
        QString note;
        qint64 cost = 0; // ten-thousandths
    };

    explicit NoteLists(Database &db);

    // Names of table NoteCategory in the table's order.
    Result<QStringList> categories();
    // Names of table StandardNotes in the table's order.
    Result<QStringList> standardNoteNames();
    // Event types of link table Asset/Event for the location.
    Result<QStringList> allowedEventTypes(int asset);
    // The picker's list of the standard notes reservation `reservation` may take, by
    // category, then name: the columns Name, NoteCategory, Note and Cost of the view of the
    // kind, keyed by the note's name, for the reservation's location or space type. Refused
    // when the reservation is gone or the kind is unknown.
    Result<GridSource> standardNotesFor(Kind kind, int reservation);
    // A row of that list, as a grid read it, as a note to hand over.
    static StandardNote standardNote(const GridModel &list, int row);
    // A picked note the reservation did not take, and why.
    struct Refusal
    {
        StandardNote note;
        QString reason;
    };
    // Adds the notes to the reservation, in order, a note without text too. Where the
    // reservation has a note of the same name and category, a picked note with a text
    // replaces its text and cost; one without a text leaves it as it is. A note refused is
    // listed and the others go on; the answer is the list of those refused. Refused when the
    // reservation cannot be read, Failed at the first failed write (the notes before it stay
    // added).
    Result<QList<Refusal>> addToReservation(int reservation, const QList<StandardNote> &notes);

private:
    Result<QStringList> column(const QString &sql, const QVariantMap &params, const QString &field);

    Database &m_db;
};
