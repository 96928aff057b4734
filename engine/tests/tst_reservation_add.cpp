// Adding reservations: the stored row, billing, blocks of linked assets, notes, refusals.

#include "Reservation.h"
#include "ReservationPassword.h"
#include "ReservationSite.h"

#include <QTest>

// Adds reservations through Reservation::Add() to a fixture database and judges them mainly by the
// rows, notes and blocks then found in the tables. A test plants what it needs with the site's
// helpers (links, assets, earlier reservations, notes), fills in a record, calls Add() and looks
// at the Result: a value is the new row's number, a refusal means a rule said no, a failure means
// the store broke. Planting has to come before Add(), because the conflict checks, blocks and
// notes are worked out inside that call. The site is set up and finished around each test, so row
// counts start at zero and the assets can be addressed by fixed numbers.
class tst_ReservationAdd : public QObject, protected ReservationFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no test sees
    // another's reservations. A failed check here keeps the test function from running.
    void init()
    {
        // The tests speak of these assets as 1, 2 and 3, so a new one belongs at the end of the
        // list; tests that need special assets add them as 10 and 11.
        QVERIFY(startSite({QStringLiteral("Room 1"), QStringLiteral("Projector"), QStringLiteral("Room 3")}));
    }
    // Runs after a failed test as well. The site is finished before anything is checked, so a
    // complaint cannot leave it standing for the next test.
    void cleanup()
    {
        const QString problems = finishSite();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Fills in most of the text and flag fields, adds the record and compares the row column by
    // column. The quote marks in O'Brien and Ann "Nan" would break a statement that pasted the
    // texts in unescaped.
    void addWritesTheRow()
    {
        auto r = site->record(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 30));
        r->setStrName(QStringLiteral("Board meeting"));
        r->setStrEvent(QStringLiteral("Meeting"));
        r->setStrOrganization(QStringLiteral("Sales"));
        r->setStrLast(QStringLiteral("O'Brien"));
        r->setStrFirst(QStringLiteral("Ann \"Nan\""));
        // The blanks around the code are there to be trimmed: the row must hold "C1".
        r->setStrCode1(QStringLiteral("  C1 "));
        r->setNAttendees(6);
        r->setNLocked(true);
        r->setIsPrivate(true);
        r->setURL(QStringLiteral("http://x"));
        const int id = r->Add().valueOr(-1);
        QVERIFY(id > 0);
        // After a successful add the record itself carries the new row's number, the same one that
        // Add() returned.
        QCOMPARE(r->nReservation(), id);
        const DbRow row = site->row(id);
        QCOMPARE(row.integer("Asset"), 1);
        QCOMPARE(row.dateTime("Start"), At(2026, 3, 3, 9, 0));
        QCOMPARE(row.dateTime("End"), At(2026, 3, 3, 10, 30));
        QCOMPARE(row.text("Name"), QStringLiteral("Board meeting"));
        QCOMPARE(row.text("LastName"), QStringLiteral("O'Brien"));
        QCOMPARE(row.text("FirstName"), QStringLiteral("Ann \"Nan\""));
        QCOMPARE(row.text("Code1"), QStringLiteral("C1"));
        QCOMPARE(row.integer("Attendees"), 6);
        QVERIFY(row.flag("Locked"));
        QVERIFY(row.flag("Private"));
        QCOMPARE(row.text("URL"), QStringLiteral("http://x"));
        // 9:00 to 10:30 passes one full hour, 10:00, so one hour is billed and the remaining half
        // hour adds nothing.
        QCOMPARE(row.integer("BillHours"), 1);
        QCOMPARE(row.integer("BillDays"), 1);
        QCOMPARE(row.text("TextStart"), QStringLiteral("3/3/2026 9:00:00 AM"));
        // Both ends lie after the fixture's present, 2 March 12:00, so neither completion flag is
        // set.
        QVERIFY(!row.flag("SLockStart"));
        QVERIFY(!row.flag("SLockEnd"));
        // Empty texts and Link 0 are left unwritten.
        QVERIFY(row.isNull("Area"));
        QVERIFY(row.isNull("Password"));
        QCOMPARE(row.integer("Link"), 0);
    }

    // The expected hours are the clock hours crossed, at least 1: 10:50 to 11:10 crosses 11:00 and
    // gives 1, while 9:00 to 9:30 crosses none and still gives 1. The expected days fit hours / 24
    // + 1, rounded half to even, so 12 hours give 1.5 and so 2, 36 give 2.5 and so 2, 60 give 3.5
    // and so 4. Whole multiples of 24 are the exception and give hours / 24: 24 is 1 day and 48 is
    // 2.
    void billing_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("days");
        QTest::newRow("half an hour") << At(2026, 3, 3, 9, 0) << At(2026, 3, 3, 9, 30) << 1 << 1;
        QTest::newRow("10:50 to 11:10 crosses one boundary") << At(2026, 3, 3, 10, 50) << At(2026, 3, 3, 11, 10) << 1 << 1;
        QTest::newRow("12 hours, 1.5 to 2") << At(2026, 3, 3, 8, 0) << At(2026, 3, 3, 20, 0) << 12 << 2;
        QTest::newRow("23 hours") << At(2026, 3, 3, 0, 0) << At(2026, 3, 3, 23, 0) << 23 << 2;
        QTest::newRow("24 hours") << At(2026, 3, 3, 8, 0) << At(2026, 3, 4, 8, 0) << 24 << 1;
        QTest::newRow("25 hours") << At(2026, 3, 3, 8, 0) << At(2026, 3, 4, 9, 0) << 25 << 2;
        QTest::newRow("36 hours, 2.5 to 2") << At(2026, 3, 3, 0, 0) << At(2026, 3, 4, 12, 0) << 36 << 2;
        QTest::newRow("47 hours") << At(2026, 3, 3, 0, 0) << At(2026, 3, 4, 23, 0) << 47 << 3;
        QTest::newRow("48 hours") << At(2026, 3, 2, 8, 0) << At(2026, 3, 4, 8, 0) << 48 << 2;
        QTest::newRow("60 hours, 3.5 to 4") << At(2026, 3, 3, 0, 0) << At(2026, 3, 5, 12, 0) << 60 << 4;
        QTest::newRow("zero length") << At(2026, 3, 3, 9, 0) << At(2026, 3, 3, 9, 0) << 1 << 1;
    }
    // Asset 1 is free in each row because the site is new, so a failure here points to the billing
    // figures or the period and not to a conflict.
    void billing()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(int, hours);
        QFETCH(int, days);
        auto r = site->record(1, start, end);
        const int id = r->Add().valueOr(-1);
        QVERIFY(id > 0);
        QCOMPARE(site->row(id).integer("BillHours"), hours);
        QCOMPARE(site->row(id).integer("BillDays"), days);
    }

    // A start in the past is no ground for refusal. The two flags are set separately, each from
    // its own end of the period: the start of 1 March has passed, the end at 23:00 today has not.
    void periodAlreadyBegun()
    {
        // Now is 2 March 12:00: started yesterday, ends tonight.
        auto r = site->record(1, At(2026, 3, 1, 9, 0), At(2026, 3, 2, 23, 0));
        const int id = r->Add().valueOr(-1);
        QVERIFY(id > 0);
        QVERIFY(site->row(id).flag("SLockStart"));
        QVERIFY(!site->row(id).flag("SLockEnd"));
    }

    void periodAlreadyEndedLocksOnlyTheOwnRow()
    {
        // Now is 2 March 12:00: the whole period lies in the past; the block of the linked
        // asset carries no completion flags.
        site->link(1, 2);
        auto r = site->record(1, At(2026, 3, 2, 8, 0), At(2026, 3, 2, 9, 0));
        const int id = r->Add().valueOr(-1);
        QVERIFY(id > 0);
        QVERIFY(site->row(id).flag("SLockStart"));
        QVERIFY(site->row(id).flag("SLockEnd"));
        // Blocks are found by their Link column, which holds the number of the reservation they
        // belong to.
        const DbRows blocks = site->rows(QStringLiteral("SELECT * FROM Reservation WHERE Link = :id"),
                                         {{QStringLiteral("id"), id}});
        QCOMPARE(blocks.size(), 1);
        QVERIFY(!blocks[0].flag("SLockStart"));
        QVERIFY(!blocks[0].flag("SLockEnd"));
    }

    // One add on asset 1 stores three rows: its own and a block for each linked asset. A block
    // copies the period, name, code and billing of the reservation, but its event type is
    // UNAVAILABLE and the URL stays out.
    void linkedAssetsAreBlocked()
    {
        site->link(1, 2);
        site->link(1, 3);
        auto r = site->record(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0));
        r->setStrName(QStringLiteral("Launch"));
        r->setStrEvent(QStringLiteral("Meeting"));
        r->setStrCode2(QStringLiteral("X"));
        r->setURL(QStringLiteral("http://y"));
        const int id = r->Add().valueOr(-1);
        QVERIFY(id > 0);
        QCOMPARE(site->count(), 3);
        const DbRows blocks = site->rows(QStringLiteral("SELECT * FROM Reservation WHERE Link = :id ORDER BY Asset"),
                                         {{QStringLiteral("id"), id}});
        QCOMPARE(blocks.size(), 2);
        QCOMPARE(blocks[0].integer("Asset"), 2);
        QCOMPARE(blocks[1].integer("Asset"), 3);
        for (const DbRow &b : blocks) {
            QCOMPARE(b.text("EventType"), QStringLiteral("UNAVAILABLE"));
            QCOMPARE(b.dateTime("Start"), At(2026, 3, 3, 9, 0));
            QCOMPARE(b.dateTime("End"), At(2026, 3, 3, 11, 0));
            QCOMPARE(b.text("Name"), QStringLiteral("Launch"));
            QCOMPARE(b.text("Code2"), QStringLiteral("X"));
            QVERIFY(b.isNull("URL"));
            // 9:00 to 11:00 crosses 10:00 and 11:00, hence 2 hours, billed on the block as on the
            // reservation.
            QCOMPARE(b.integer("BillHours"), 2);
        }
        // The blocks go in under another event type, yet the caller's record must still show its
        // own afterwards.
        QCOMPARE(r->strEvent(), QStringLiteral("Meeting"));
    }

    // Asset 2 already holds a block from 8:00 to 12:00, which covers the new period. Blocks do not
    // conflict with one another, so the add succeeds and three rows remain: the old block, the new
    // reservation and its new block.
    void blockedLinkedAssetMayBeBlockedAgain()
    {
        site->link(1, 2);
        site->reservation(2, At(2026, 3, 3, 8, 0), At(2026, 3, 3, 12, 0), QStringLiteral("UNAVAILABLE"), 999);
        auto r = site->record(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0));
        QVERIFY(r->Add().hasValue());
        QCOMPARE(site->count(), 3);
    }

    // Asset 2 is free, but asset 3 is taken by a real meeting from 10:00, inside the wanted 9:00
    // to 11:00. One refused linked asset refuses the whole add, so neither the reservation's own
    // row nor a block on asset 2 may remain.
    void conflictOnLinkedAssetLeavesNoRow()
    {
        site->link(1, 2);
        site->link(1, 3);
        site->reservation(3, At(2026, 3, 3, 10, 0), At(2026, 3, 3, 12, 0), QStringLiteral("Meeting"));
        auto r = site->record(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0));
        r->setStrEvent(QStringLiteral("Meeting"));
        QVERIFY(r->Add().isRefused());
        QCOMPARE(site->count(), 1); // only the row that was there
        QCOMPARE(r->strEvent(), QStringLiteral("Meeting"));
        // The record keeps no number of a row that never stayed.
        QCOMPARE(r->nReservation(), -3);
    }

    // Rows of one reservation are reservations of their own assets: two guest extensions
    // of it may not take the same equipment at the same time.
    void guestExtensionsOfOneReservationDoNotShareEquipment()
    {
        Reservation main(*site->db);
        const int id = site->addMeeting(main);
        QVERIFY(id > 0);
        // Starts from the stored main reservation and then overrides link, asset, event and
        // period; the setters come after SetCurrent() because that call loads the record. Add()
        // then stores a further row tied to the main one by Link, and its Result is handed back so
        // that the caller can tell a refusal from a success.
        const auto addGuest = [&](int asset, const QDateTime &start, const QDateTime &end) {
            Reservation guest(*site->db);
            guest.SetCurrent(id);
            guest.setLink(id);
            guest.setNAsset(asset);
            guest.setStrEvent(QStringLiteral("Guest Extension"));
            guest.setDtmStart(start);
            guest.setDtmEnd(end);
            return guest.Add();
        };
        const int first = addGuest(2, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0)).valueOr(-1);
        QVERIFY(first > 0);
        QCOMPARE(site->row(first).integer("Link"), id);
        // 10:00 to 11:00 lies within the first extension's 9:00 to 11:00. Having the same Link
        // does not excuse the overlap.
        QVERIFY(addGuest(2, At(2026, 3, 3, 10, 0), At(2026, 3, 3, 11, 0)).isRefused());
        QCOMPARE(site->count(QStringLiteral("Asset = 2")), 1);
        // Other equipment, or the same once the first has ended, is free.
        QVERIFY(addGuest(3, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0)).hasValue());
        // Starts at the very minute the first extension ends, which does not count as an overlap.
        QVERIFY(addGuest(2, At(2026, 3, 3, 11, 0), At(2026, 3, 3, 12, 0)).hasValue());
    }

    // A period includes its start but not its end: a reservation from 10:00 may follow one that
    // ends at 10:00, while a start at 9:59 overlaps by one minute. By then the touching row is
    // stored too, so the last attempt collides with both, and two rows remain.
    void conflictOnAssetRefuses()
    {
        site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0), QStringLiteral("Meeting"));
        auto touching = site->record(1, At(2026, 3, 3, 10, 0), At(2026, 3, 3, 11, 0));
        QVERIFY(touching->Add().hasValue());
        auto overlapping = site->record(1, At(2026, 3, 3, 9, 59), At(2026, 3, 3, 11, 0));
        QVERIFY(overlapping->Add().isRefused());
        QCOMPARE(site->count(), 2);
    }

    // Three sources feed the notes: AutoNotes picks by asset and event type, StandardNotes
    // supplies the text, category and cost, and ProfileNote is matched by the person's name. Of
    // the automatic notes only Coffee comes through, as Keys has no category and the third entry
    // is for a Party. The person's three notes fall into two categories and leave two rows.
    void notesOfANewReservation()
    {
        site->run(QStringLiteral("INSERT INTO StandardNotes (Name, NoteCategory, \"Note\", Cost) VALUES "
                                 "('Coffee', 'Catering', 'Coffee for all', 25000), ('Keys', '', 'Fetch keys', 0)"));
        site->run(QStringLiteral("INSERT INTO AutoNotes (AssetID, EventType, StandardNote) VALUES "
                                 "(1, 'Meeting', 'Coffee'), (1, 'Meeting', 'Keys'), (1, 'Party', 'Coffee')"));
        site->run(QStringLiteral("INSERT INTO ProfileNote (LastName, FirstName, NoteCategory, \"Note\", Cost) VALUES "
                                 "('Smith', 'Jo', 'Access', 'Badge A', 0), ('Smith', 'Jo', 'Access', 'Badge B', 10000), "
                                 "('Smith', 'Jo', 'Parking', 'Slot 4', NULL)"));
        auto r = site->record(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0));
        r->setStrEvent(QStringLiteral("Meeting"));
        r->setStrLast(QStringLiteral("Smith"));
        r->setStrFirst(QStringLiteral("Jo"));
        const int id = r->Add().valueOr(-1);
        QVERIFY(id > 0);
        // Ordering by key gives the order of insertion, which the indexes below rely on: the
        // automatic note first, then the profile notes.
        const DbRows notes = site->rows(QStringLiteral("SELECT * FROM \"Note\" WHERE Reservation = :id ORDER BY \"Key\""),
                                        {{QStringLiteral("id"), id}});
        // The automatic note without a category adds nothing; two profile notes of one
        // category leave one, holding the second.
        QCOMPARE(notes.size(), 3);
        QCOMPARE(notes[0].text("Name"), QStringLiteral("Coffee"));
        QCOMPARE(notes[0].text("NoteCategory"), QStringLiteral("Catering"));
        QCOMPARE(notes[0].integer("Cost"), 25000);
        QCOMPARE(notes[1].text("Name"), QStringLiteral("Profile Note"));
        QCOMPARE(notes[1].text("Note"), QStringLiteral("Badge B"));
        QCOMPARE(notes[1].integer("Cost"), 10000);
        QCOMPARE(notes[2].text("NoteCategory"), QStringLiteral("Parking"));
        // The third argument makes count() look in another table. The category of the automatic
        // note must stand once in NoteCategory.
        QCOMPARE(site->count(QStringLiteral("Name = 'Catering'"), {}, QStringLiteral("NoteCategory")), 1);
    }

    // Measures the database work of an add with few and then with many foreign notes in the same
    // category. If the add searched notes by category across reservations, its step count would
    // grow with them.
    void autoNotesReadOnlyTheReservationsOwnNotes()
    {
        site->run(QStringLiteral("INSERT INTO StandardNotes (Name, NoteCategory, \"Note\") VALUES ('Coffee', 'Catering', 'Coffee')"));
        site->run(QStringLiteral("INSERT INTO AutoNotes (AssetID, EventType, StandardNote) VALUES (1, 'Meeting', 'Coffee')"));
        // The notes are hung on an old reservation of asset 3, so it cannot conflict with the adds
        // measured on asset 1.
        const int other = site->reservation(3, At(2020, 1, 6, 9, 0), At(2020, 1, 6, 10, 0));
        const auto addNotes = [&](int count) {
            for (int i = 0; i < count; ++i)
                site->note(other, QStringLiteral("Coffee"), QStringLiteral("Catering"), QStringLiteral("Coffee"));
        };
        // The day is a parameter because two adds at the same time on asset 1 would conflict. A
        // failed add yields -1 instead of its step count.
        const auto workOfAdd = [&](int day) {
            auto r = site->record(1, At(2026, 3, day, 9, 0), At(2026, 3, day, 10, 0), QStringLiteral("Meeting"));
            int id = -1;
            const qint64 work = site->sqliteWork([&] { id = r->Add().valueOr(-1); });
            return id > 0 ? work : -1;
        };
        // Years of notes of the same category elsewhere cost an add nothing.
        addNotes(50);
        const qint64 few = workOfAdd(3);
        addNotes(2000);
        const qint64 many = workOfAdd(4);
        QVERIFY(few > 0);
        // The allowance of 100 steps absorbs small differences but is far below the 2000 notes
        // added in between, so even one step per note would break it.
        QVERIFY2(many < few + 100, qPrintable(QStringLiteral("%1 steps, %2 with fewer notes").arg(many).arg(few)));
        // 50 + 2000 planted notes plus one automatic note from each of the two adds make 2052.
        // This also proves that the second add took place, since its -1 would pass the comparison
        // above.
        QCOMPARE(site->count(QStringLiteral("NoteCategory = 'Catering'"), {}, QStringLiteral("Note")), 2052);
    }

    // The person has a matching profile note, which an ordinary record would copy to the
    // reservation; under KioskRules the add succeeds and leaves it out.
    void kioskAddsNoProfileNotes()
    {
        site->run(QStringLiteral("INSERT INTO ProfileNote (LastName, FirstName, NoteCategory, \"Note\") "
                                 "VALUES ('Smith', 'Jo', 'Access', 'Badge')"));
        Reservation r(*site->db, KioskRules);
        r.SetFromPerson(QStringLiteral("Smith"), QStringLiteral("Jo"));
        r.setNAsset(1);
        r.setDtmStart(At(2026, 3, 3, 9, 0));
        r.setDtmEnd(At(2026, 3, 3, 10, 0));
        const int id = r.Add().valueOr(-1);
        QVERIFY(id > 0);
        QCOMPARE(site->count(QStringLiteral("Reservation = :id"), {{QStringLiteral("id"), id}}, QStringLiteral("Note")), 0);
    }

    // Three inputs that no reservation can be made from: an unknown asset, an end one minute
    // before the start, and null dates. A period of zero length is not among them; the billing
    // test shows that it is accepted.
    void badInputIsRefused_data()
    {
        QTest::addColumn<int>("asset");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::newRow("asset that does not exist") << 77 << At(2026, 3, 3, 9, 0) << At(2026, 3, 3, 10, 0);
        QTest::newRow("end before start") << 1 << At(2026, 3, 3, 10, 0) << At(2026, 3, 3, 9, 59);
        QTest::newRow("no period") << 1 << QDateTime() << QDateTime();
    }
    void badInputIsRefused()
    {
        QFETCH(int, asset);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        Reservation r(*site->db);
        r.setNAsset(asset);
        r.setDtmStart(start);
        r.setDtmEnd(end);
        QVERIFY(r.Add().isRefused());
        QCOMPARE(site->count(), 0);
    }

    // Overlong texts are shortened, not refused. The event type keeps 20 characters, the last name
    // 24 and the URL 50.
    void textsAreCut()
    {
        auto r = site->record(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0));
        // 46 letters, 4 blanks and 10 more letters. The row holds just the 46: the blanks left at
        // the end after the cut must go as well.
        r->setStrName(QString(46, u'n') + QStringLiteral("    xxxxxxxxxx"));
        r->setStrEvent(QStringLiteral("An event type that is far too long"));
        // Leading blanks go before the cut is made. Cutting to 20 first would leave only 17
        // letters after the three blanks.
        r->setStrCode1(QStringLiteral("   ") + QString(30, u'c'));
        r->setStrLast(QString(30, u'L'));
        r->setURL(QString(60, u'u'));
        const int id = r->Add().valueOr(-1);
        QVERIFY(id > 0);
        const DbRow row = site->row(id);
        QCOMPARE(row.text("Name"), QString(46, u'n'));
        QCOMPARE(row.text("EventType"), QStringLiteral("An event type that i"));
        QCOMPARE(row.text("Code1"), QString(20, u'c'));
        QCOMPARE(row.text("LastName"), QString(24, u'L'));
        QCOMPARE(row.text("URL"), QString(50, u'u'));
    }

    // The plain password must not be readable from the record even before the add, so the setter
    // itself has to hide it. The linked asset brings in a block, because blocks carry the password
    // too and must hold it only as a hash.
    void passwordIsStoredHashed()
    {
        site->link(1, 2);
        auto r = site->record(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0));
        r->setStrPassword(QStringLiteral("secret"));
        QVERIFY(r->nIsPassworded());
        QVERIFY(!r->strPassword().contains(QStringLiteral("secret")));
        const int id = r->Add().valueOr(-1);
        QVERIFY(id > 0);
        const DbRows rows = site->rows(QStringLiteral("SELECT Password FROM Reservation"));
        QCOMPARE(rows.size(), 2);
        for (const DbRow &row : rows) {
            QVERIFY(IsReservationPasswordHash(row.text("Password")));
            QVERIFY(!row.text("Password").contains(QStringLiteral("secret")));
        }
        // Two hashes of one password differ (salted).
        QVERIFY(HashReservationPassword(QStringLiteral("secret")) != HashReservationPassword(QStringLiteral("secret")));
        // A fresh record loaded from the row must still know that it has a password, although only
        // the hash was stored.
        Reservation loaded(*site->db);
        QVERIFY(loaded.SetCurrent(id));
        QVERIFY(loaded.nIsPassworded());
    }

    // The limit is inclusive: with MaxOccupancy 4, five attendees are refused and four accepted.
    // The same record is used twice, so a refusal must leave it fit for another attempt.
    void restrictedAssetRefusesBeforeWriting()
    {
        site->asset(10, QStringLiteral("Small room"), {{QStringLiteral("MaxOccupancy"), 4}});
        auto r = site->record(10, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0));
        r->setNAttendees(5);
        QVERIFY(r->Add().isRefused());
        r->setNAttendees(4);
        QVERIFY(r->Add().hasValue());
    }

    void closedAssetRefuses()
    {
        // Tuesday 08:00 to 17:00 only.
        site->asset(11, QStringLiteral("Hall"), {{QStringLiteral("LimitHours"), 1}, {QStringLiteral("TuesdayOpen"), 480}, {QStringLiteral("TuesdayClose"), 1020}});
        // The opening times are minutes after midnight: 480 is 8:00 and 1020 is 17:00. 3 March
        // 2026 is a Tuesday, so 7:59 is one minute too early and 8:00 just right.
        auto r = site->record(11, At(2026, 3, 3, 7, 59), At(2026, 3, 3, 10, 0));
        QVERIFY(r->Add().isRefused());
        r->setDtmStart(At(2026, 3, 3, 8, 0));
        QVERIFY(r->Add().hasValue());
    }

    void failedStoreIsRolledBackThenReported()
    {
        // The automatic note cannot be written: the whole add goes back, then the box asks.
        site->run(QStringLiteral("INSERT INTO StandardNotes (Name, NoteCategory, \"Note\") VALUES ('Coffee', 'Catering', 'Coffee')"));
        site->run(QStringLiteral("INSERT INTO AutoNotes (AssetID, EventType, StandardNote) VALUES (1, 'Meeting', 'Coffee')"));
        // Storing an automatic note needs this table, so the add breaks at a late step, when there
        // are earlier writes to undo.
        site->run(QStringLiteral("DROP TABLE NoteCategory"));
        site->link(1, 2);
        // Two answers for two boxes: Retry makes the store run and fail a second time, and Ignore
        // then ends the add as failed. Without the Ignore the repeated failure would have no
        // scripted answer.
        prompt->expectMessage(Prompt::AnswerRetry, QStringLiteral("Procedure = Add AutoNotes"));
        prompt->expectMessage(Prompt::AnswerIgnore, QStringLiteral("Module = Reservation Class"));
        auto r = site->record(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0), QStringLiteral("Meeting"));
        const Result<int> added = r->Add();
        QVERIFY(added.isFailed());
        QVERIFY(!added.reason().isEmpty());
        // The linked asset would have had a block, so zero rows means that both the reservation
        // and its block were undone.
        QCOMPARE(site->count(), 0);
        QCOMPARE(r->nReservation(), -3);
        QVERIFY(prompt->records().last().text.contains(QStringLiteral("Procedure = Add AutoNotes")));
        QVERIFY(prompt->records().first().text.contains(QStringLiteral("Task = ")));
        // No transaction may stay open after a failure, or later writes on this connection would
        // land inside it.
        QCOMPARE(site->db->transactionDepth(), 0);

        // An unattended program hands the failure to its sink and shows nothing.
        Reservation quiet(*site->db, UnattendedReservationRules);
        QList<Reservation::Failure> failures;
        // The sink captures the list by reference, so the list is declared before it and has to
        // outlive the Add() call.
        quiet.setErrorSink([&](const Reservation::Failure &f) { failures.append(f); });
        quiet.SetCurrent(-3);
        quiet.setNAsset(1);
        quiet.setDtmStart(At(2026, 3, 3, 9, 0));
        quiet.setDtmEnd(At(2026, 3, 3, 10, 0));
        quiet.setStrEvent(QStringLiteral("Meeting"));
        QVERIFY(quiet.Add().isFailed());
        // One failure is reported once: with nobody to answer Retry, there is no second round.
        QCOMPARE(failures.size(), 1);
        QCOMPARE(site->count(), 0);
    }

    // The hook receives the name of each step as Add() reports it. The link from asset 1 to 2 is
    // needed, since the linked asset steps would otherwise have nothing to work on. The loop
    // checks that the texts occur, whatever their order, and a missing one is printed as the
    // failure message.
    void taskTextsFollowTheSteps()
    {
        site->link(1, 2);
        QStringList tasks;
        auto r = site->record(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0));
        r->setTaskHook([&](const QString &t) { tasks.append(t); });
        QVERIFY(r->Add().hasValue());
        for (const char *t : {"First Conflict Check", "Check Asset", "Check Asset Open", "Saving Record",
                              "Second Conflict Check", "Searching for Linked Assets",
                              "First Check Conflict, Linked Asset", "Saving Linked Asset Reservation",
                              "Adding Auto Notes", "Log File"}) {
            QVERIFY2(tasks.contains(QLatin1String(t)), t);
        }
    }
};

// Builds a main() without a GUI application. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ReservationAdd)
#include "tst_reservation_add.moc"
