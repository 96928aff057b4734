/*
 * Turns one Reservation row into display texts and separately lists the note category names.
 * read() always returns an object, whose found flag stays false when there is nothing to show,
 * while noteCategories() hands a failed query's outcome to the caller. Both work through the
 * Database passed in and keep nothing between calls.
 */
#include "ConfirmationParticulars.h"

#include "Database.h"
#include "Formats.h"
#include "Translate.h"
#include "ReferenceLists.h"

ConfirmationParticulars ConfirmationParticulars::read(Database &db, const ReferenceLists &lists, int id)
{
    ConfirmationParticulars p;
    // "End" is quoted because END is an SQL keyword.
    const Result<DbRows> rows = db.query(QStringLiteral("SELECT Asset, Start, \"End\", LastName, FirstName, Name, EventType, "
                                                        "Organization, Attendees, Code1, Code2, Code3 FROM Reservation "
                                                        "WHERE ID = :id"),
                                         {{QStringLiteral("id"), id}});
    // The result is tested before isEmpty() looks inside it, since a failed query holds no rows.
    if (!rows || rows->isEmpty())
        return p;
    const DbRow &row = rows->first();
    p.found = true;
    p.location = lists.AssetNameFromId(row.value(QStringLiteral("Asset")));
    p.from = GeneralDate(row.dateTime(QStringLiteral("Start")));
    // An end in hour 0 belongs to the day before: "Through" that day.
    const QDateTime end = row.dateTime(QStringLiteral("End"));
    // Only the hour counts: an end on 5 March at 00:00 or 00:30 shows as "Through" 4 March.
    const bool through = end.isValid() && end.time().hour() == 0;
    p.untilTitle = Translate(through ? QStringLiteral("Through") : QStringLiteral("Until"));
    p.until = GeneralDate(through ? end.addDays(-1) : end);
    p.person = row.text(QStringLiteral("LastName")) + QStringLiteral(", ") + row.text(QStringLiteral("FirstName"));
    p.eventName = row.text(QStringLiteral("Name"));
    p.eventType = row.text(QStringLiteral("EventType"));
    p.organization = row.text(QStringLiteral("Organization"));
    bool numeric = false;
    const QString attendees = row.text(QStringLiteral("Attendees"));
    // The conversion is wanted only for its success flag. The text is shown as stored, and one
    // that is not a whole number, or is empty, leaves the field blank.
    attendees.toLongLong(&numeric);
    p.attendees = numeric ? attendees : QString();
    for (int i = 0; i < 3; ++i)
        p.codes[i] = row.text(QStringLiteral("Code%1").arg(i + 1));
    return p;
}

Result<QStringList> ConfirmationParticulars::noteCategories(Database &db)
{
    const Result<DbRows> rows = db.query(QStringLiteral("SELECT Name FROM NoteCategory ORDER BY rowid"));
    if (!rows)
        return rows.outcome();
    QStringList names;
    for (const DbRow &row : *rows)
        names.append(row.text(QStringLiteral("Name")));
    return names;
}
