/*
 * Fills a new database in its constructor so that each test starts from the same known rows. The
 * insert helpers work through db, which is therefore opened first, and the tests reach the result
 * through db, first, second and notesOf(). The rows are chosen so that table order, sorted order
 * and the automatic notes give different answers, which lets a test notice when one is mistaken
 * for another.
 */
#pragma once

// A small site for the notes tests: the test fixture, fresh databases, two rooms with the
// space types they allow, note categories, standard notes, the ones offered for each room
// and each space type, the automatic notes (other ones) that tie them to the rooms, and two
// reservations.

#include "Database.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <memory>

class NotesSite
{
public:
    NotesSite()
    {
        db = dir.openMain();
        Database &d = *db;
        for (const char *type : {"Meeting", "Training"})
            addEventType(d, QString::fromLatin1(type));
        addAsset(d, {.id = 1, .name = QStringLiteral("Harbor")});
        addAsset(d, {.id = 2, .name = QStringLiteral("Summit")});
        // Harbor allows both types and Summit only Meeting, so a query that ignored the asset
        // would give a wrong list for Summit.
        addAssetEventType(d, 1, QStringLiteral("Meeting"));
        addAssetEventType(d, 1, QStringLiteral("Training"));
        addAssetEventType(d, 2, QStringLiteral("Meeting"));
        // Facilities goes in before Catering, against the alphabet, so a list in table order
        // differs from a sorted one.
        for (const char *category : {"Facilities", "Catering"})
            (void)d.execute(QStringLiteral("INSERT INTO NoteCategory (Name) VALUES (:n)"), {{"n", QString::fromLatin1(category)}});
        // Costs are in ten-thousandths: 250000 is 25.0000.
        standardNote("Projector", "Facilities", "Set up the projector", 250000);
        standardNote("Coffee", "Catering", "Coffee for all", 120000);
        standardNote("Lunch", "Catering", "Sandwiches", 900000);
        standardNote("Chairs", "Facilities", "Extra chairs", 0);
        // Chairs goes in before Coffee, yet the picker must list Coffee first, because Catering
        // sorts before Facilities.
        offeredForLocation(1, "Chairs");
        offeredForLocation(1, "Coffee");
        offeredForLocation(2, "Projector");
        offeredForSpaceType("Training", "Projector");
        offeredForSpaceType("Training", "Lunch");
        offeredForSpaceType("Meeting", "Projector");
        offeredForSpaceType("Meeting", "Lunch");
        offeredForSpaceType("Meeting", "Chairs");
        // Projector is automatic for Harbor but not offered there, so it would show up in Harbor's
        // list if that were read from AutoNotes.
        autoNote(1, "Meeting", "Projector");
        autoNote(1, "Meeting", "Coffee");
        autoNote(2, "Training", "Lunch");
        autoNote(2, "Meeting", "Chairs");
        // Both reservations take the same hour but in different rooms. Their ids are kept as
        // returned, so tests need not assume numbers.
        first = int(addReservation(d, {.asset = 1, .start = QDateTime(QDate(2026, 3, 3), QTime(9, 0)), .end = QDateTime(QDate(2026, 3, 3), QTime(10, 0)), .eventType = "Training"}));
        second = int(addReservation(d, {.asset = 2, .start = QDateTime(QDate(2026, 3, 3), QTime(9, 0)), .end = QDateTime(QDate(2026, 3, 3), QTime(10, 0)), .eventType = "Meeting"}));
    }
    void standardNote(const char *name, const char *category, const char *note, qint64 cost)
    {
        (void)db->execute(QStringLiteral("INSERT INTO StandardNotes (Name, NoteCategory, \"Note\", Cost) VALUES (:n, :c, :t, :k)"),
                          {{"n", QString::fromLatin1(name)}, {"c", QString::fromLatin1(category)}, {"t", QString::fromLatin1(note)}, {"k", cost}});
    }
    void offeredForLocation(int asset, const char *note)
    {
        (void)db->execute(QStringLiteral("INSERT INTO \"Asset/StandardNote\" (AssetID, StandardNote) VALUES (:a, :s)"),
                          {{"a", asset}, {"s", QString::fromLatin1(note)}});
    }
    void offeredForSpaceType(const char *eventType, const char *note)
    {
        (void)db->execute(QStringLiteral("INSERT INTO \"EventType/StandardNote\" (EventType, StandardNote) VALUES (:e, :s)"),
                          {{"e", QString::fromLatin1(eventType)}, {"s", QString::fromLatin1(note)}});
    }
    void autoNote(int asset, const char *eventType, const char *note)
    {
        (void)db->execute(QStringLiteral("INSERT INTO AutoNotes (AssetID, EventType, StandardNote) VALUES (:a, :e, :s)"),
                          {{"a", asset}, {"e", QString::fromLatin1(eventType)}, {"s", QString::fromLatin1(note)}});
    }
    // Tests pick rows by index, so the order by Key matters: they expect the note handed over
    // first at index 0.
    DbRows notesOf(int reservation)
    {
        return *db->query(QStringLiteral("SELECT * FROM \"Note\" WHERE Reservation = :r ORDER BY \"Key\""), {{"r", reservation}});
    }

    // Members are built in this order and destroyed in reverse. The fixture must come before the
    // reference to its prompt, and db after dir, so that the database object goes before the
    // directory object.
    TestFixture fixture;
    ScriptedPrompt &prompt = fixture.prompt;
    TestDataDir dir;
    std::unique_ptr<Database> db;
    int first = 0;  // Harbor, Training
    int second = 0; // Summit, Meeting
};
