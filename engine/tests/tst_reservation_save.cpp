// Changing a stored reservation: attributes, linked rows, moves of period and asset.

#include "Reservation.h"
#include "ReservationSite.h"

#include <QTest>

// Each test stores a meeting in a fresh site, changes it through the setters of a Reservation,
// calls Save() and reads the rows back from the database. The setters alter the record in memory;
// Save() decides what is stored, refused or carried on to the rows linked to the reservation.
// Every test starts from init() and ends in cleanup(), so none sees the rows of another. Where the
// desk, the kiosk and the telephone program differ, the rules handed to the constructor make the
// difference, and several records then stand on the same row at once.
class tst_ReservationSave : public QObject, protected ReservationFixture
{
    Q_OBJECT

private:
    // Read from the database at each call, not from the record under test. A comparison with it
    // shows what Save() stored, not what a setter left in memory.
    QDateTime startOf(int id) { return site->row(id).dateTime("Start"); }
    QDateTime endOf(int id) { return site->row(id).dateTime("End"); }
    // A meeting added through `desk`, with an occupant row and a guest extension linked to it.
    struct LinkedMeeting
    {
        int id;
        int occupant;
        int guest;
    };
    // The occupant row stands on the meeting's own asset 1, the guest extension on asset 3, both
    // over the meeting's period of 9:00 to 11:00. They are written straight into the table, so the
    // record behind `desk` knows nothing of them until it saves.
    LinkedMeeting meetingWithLinkedRows(Reservation &desk)
    {
        // Added first, because both linked rows carry this number in their Link field.
        const int id = site->addMeeting(desk);
        return {id,
                site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Meeting"), id,
                                  QStringLiteral("Attend old name")),
                site->reservation(3, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Guest Extension"), id,
                                  QStringLiteral("Guest"))};
    }

private slots:
    // Qt Test calls this before every test and every data row. The four names become the assets
    // the tests address as 1 to 4, so a test that needs one more starts at 5.
    void init()
    {
        QVERIFY(startSite({QStringLiteral("Room 1"), QStringLiteral("Projector"), QStringLiteral("Room 3"),
                           QStringLiteral("Screen")}));
    }
    void cleanup()
    {
        // A text that comes back here fails the test that has just run, even when its own checks
        // passed.
        const QString problems = finishSite();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Shows the two ways an empty text is treated: Name and Organization keep what is stored,
    // Code1 and Area take what the record holds. The period and the asset are left alone, so the
    // save has no reason to look for conflicts.
    void attributesWithoutMove()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        QStringList tasks;
        // Set after the meeting was added, so the list holds the tasks of the save and none of the
        // add.
        r.setTaskHook([&](const QString &t) { tasks.append(t); });
        r.setStrName(QString());         // empty: the stored name stays
        r.setStrOrganization(QString()); // empty: the stored organization stays
        r.setStrCode1(QStringLiteral("K"));
        r.setStrArea(QString());
        r.setNAttendees(3);
        QVERIFY(r.Save());
        const DbRow row = site->row(id);
        QCOMPARE(row.text("Name"), QStringLiteral("Review"));
        QCOMPARE(row.text("Organization"), QStringLiteral("Sales"));
        QCOMPARE(row.text("Code1"), QStringLiteral("K"));
        QCOMPARE(row.text("Area"), QString());
        QCOMPARE(row.integer("Attendees"), 3);
        // No check and no move ran.
        QVERIFY(!tasks.contains(QStringLiteral("First Check Conflict")));
        QVERIFY(!tasks.contains(QStringLiteral("Changing Time and Location")));
    }

    // One save, four kinds of linked row: the block on the linked asset, an occupant, a guest
    // extension and a row whose event type merely resembles a block's. Each takes the last name,
    // first name and codes alike, but the name and the event type go by the kind of row.
    void linkedRowsTakeTheAttributes()
    {
        // The link must stand before the meeting is added: it is the add that puts a block on
        // asset 2.
        site->link(1, 2);
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        const int occupant = site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Meeting"),
                                               id, QStringLiteral("Attend old name"));
        const int guest = site->reservation(3, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0),
                                            QStringLiteral("Guest Extension"), id, QStringLiteral("Guest"));
        // The event type is in small letters, so the row does not count as a block. It takes the
        // new event type "Training" further down, while the true block keeps "UNAVAILABLE".
        const int lower = site->reservation(4, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0),
                                            QStringLiteral("unavailable"), id, QStringLiteral("Other"));
        // An empty name has two effects in the same save: the reservation's own row keeps
        // "Review", and the block's name becomes empty.
        r.setStrName(QString());
        r.setStrEvent(QStringLiteral("Training"));
        r.setStrLast(QStringLiteral("Brown"));
        r.setStrFirst(QStringLiteral("Al"));
        QVERIFY(r.Save());
        // Nothing but the block stands on asset 2 here, so the first row is the right one.
        const DbRow block = site->rows(QStringLiteral("SELECT * FROM Reservation WHERE Asset = 2")).first();
        QCOMPARE(block.text("EventType"), QStringLiteral("UNAVAILABLE"));
        QCOMPARE(block.text("Name"), QString()); // an empty name is written into linked rows
        QCOMPARE(block.text("LastName"), QStringLiteral("Brown"));
        // The old name is replaced whole: "Attend", a blank, then last name, comma and first name
        // as the record now holds them.
        QCOMPARE(site->row(occupant).text("Name"), QStringLiteral("Attend Brown, Al"));
        QCOMPARE(site->row(occupant).text("EventType"), QStringLiteral("Training"));
        // A guest extension keeps its event type although the reservation's has changed; the
        // occupant row checked above did not.
        QCOMPARE(site->row(guest).text("EventType"), QStringLiteral("Guest Extension"));
        QCOMPARE(site->row(lower).text("EventType"), QStringLiteral("Training"));
        QCOMPARE(site->row(id).text("Name"), QStringLiteral("Review"));
    }

    // The desk renames a linked row after the person only when its stored name begins with
    // "Attend" in exactly that case; any other linked row takes the reservation's name.
    void onlyAnExactAttendNamesTheOccupant_data()
    {
        // `stored` is the linked row's name before the save, `written` the name expected after it.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        QTest::newRow("Attend") << "Attend old name"
                                << "Attend Brown, Al";
        // No blank need follow: the test is on the first six letters, so a longer word that begins
        // with them counts too.
        QTest::newRow("Attendance") << "Attendance"
                                    << "Attend Brown, Al";
        QTest::newRow("lower case") << "attend old name"
                                    << "Review";
        QTest::newRow("upper case") << "ATTEND old name"
                                    << "Review";
        // The comparison starts at the very first character, so one leading blank makes it an
        // ordinary linked row.
        QTest::newRow("blank before") << " Attend old name"
                                      << "Review";
    }
    // The reservation's name is not touched, so a row not taken for an occupant's gets the
    // "Review" of the stored meeting.
    void onlyAnExactAttendNamesTheOccupant()
    {
        QFETCH(QString, stored);
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        const int linked = site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Meeting"),
                                             id, stored);
        r.setStrLast(QStringLiteral("Brown"));
        r.setStrFirst(QStringLiteral("Al"));
        QVERIFY(r.Save());
        // QTEST compares with the `written` column of the current data row.
        QTEST(site->row(linked).text("Name"), "written");
    }

    // Under the kiosk's rules every linked row takes the reservation's own values. The occupant
    // loses its "Attend" name and the guest extension its event type, both of which the desk's
    // rules would have kept.
    void kioskWritesPlainLinkedRows()
    {
        Reservation desk(*site->db);
        const auto [id, occupant, guest] = meetingWithLinkedRows(desk);
        Reservation r(*site->db, KioskRules);
        // The kiosk's record has to load the row itself: a save compares the stored row with what
        // this very record last loaded or stored.
        QVERIFY(r.SetCurrent(id));
        r.setStrEvent(QStringLiteral("Training"));
        QVERIFY(r.Save());
        QCOMPARE(site->row(occupant).text("Name"), QStringLiteral("Review"));
        QCOMPARE(site->row(guest).text("EventType"), QStringLiteral("Training"));
    }

    // A move from 3 March 9:00-11:00 to 4 March 14:00-16:30. The block on asset 2 and the linked
    // row close to the old period go along; the one three minutes off stays.
    void moveTakesBlocksAndLinkedRowsAlong()
    {
        site->link(1, 2);
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        // Linked rows starting and ending within 3 minutes of the old period move; others stay.
        const int near = site->reservation(3, At(2026, 3, 3, 9, 2), At(2026, 3, 3, 10, 58),
                                           QStringLiteral("Guest Extension"), id);
        // Exactly three minutes after the old start is already too far, though the end agrees to
        // the minute. Both ends must be close for a row to move.
        const int late = site->reservation(4, At(2026, 3, 3, 9, 3), At(2026, 3, 3, 11, 0),
                                           QStringLiteral("Guest Extension"), id);
        // Between this call and the next the record's start lies after its end. That does no harm,
        // as the period is judged in Save().
        r.setDtmStart(At(2026, 3, 4, 14, 0));
        r.setDtmEnd(At(2026, 3, 4, 16, 30));
        QVERIFY(r.Save());
        QCOMPARE(startOf(id), At(2026, 3, 4, 14, 0));
        // Two and a half hours are billed as 2: the field holds whole hours and the half is
        // dropped.
        QCOMPARE(site->row(id).integer("BillHours"), 2);
        const DbRow block = site->rows(QStringLiteral("SELECT * FROM Reservation WHERE Asset = 2")).first();
        QCOMPARE(block.dateTime("Start"), At(2026, 3, 4, 14, 0));
        QCOMPARE(block.dateTime("End"), At(2026, 3, 4, 16, 30));
        // The text date has no leading zeros and a twelve-hour clock, so 14:00 on 4 March reads
        // "3/4/2026 2:00:00 PM".
        QCOMPARE(block.text("TextStart"), QStringLiteral("3/4/2026 2:00:00 PM"));
        // The row takes the new period exactly. Its old distance of two minutes is not carried
        // over, or it would start at 14:02.
        QCOMPARE(startOf(near), At(2026, 3, 4, 14, 0));
        QCOMPARE(endOf(near), At(2026, 3, 4, 16, 30));
        QCOMPARE(startOf(late), At(2026, 3, 3, 9, 3));
        QCOMPARE(endOf(late), At(2026, 3, 3, 11, 0));
        // The own row's text dates are left for the report refresh.
        QCOMPARE(site->row(id).text("TextStart"), QStringLiteral("3/3/2026 9:00:00 AM"));
    }

    // The reservation's own asset is free in the new period, but its guest extension would meet
    // another meeting on asset 3. One linked row that cannot move stops the move of all.
    void moveRefusedByALinkedRowKeepsEverything()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        const int guest = site->reservation(3, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0),
                                            QStringLiteral("Guest Extension"), id);
        // 15:00 to 16:00 lies inside the new period of 14:00 to 16:00, on the guest extension's
        // asset.
        site->reservation(3, At(2026, 3, 4, 15, 0), At(2026, 3, 4, 16, 0), QStringLiteral("Meeting"));
        r.setStrCode3(QStringLiteral("changed"));
        r.setDtmStart(At(2026, 3, 4, 14, 0));
        r.setDtmEnd(At(2026, 3, 4, 16, 0));
        QVERIFY(r.Save().isRefused());
        QCOMPARE(startOf(id), At(2026, 3, 3, 9, 0));
        // Neither row may be left moved on its own, or the guest extension would no longer lie
        // over its reservation.
        QCOMPARE(startOf(guest), At(2026, 3, 3, 9, 0));
        // The attributes were stored before the move was tried.
        QCOMPARE(site->row(id).text("Code3"), QStringLiteral("changed"));
    }

    // The neighbour starts at 12:00. An end at 12:01 overlaps it by a minute and is refused; an
    // end at 12:00 only touches it and is stored.
    void moveOverAConflictIsRefused()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        site->reservation(1, At(2026, 3, 3, 12, 0), At(2026, 3, 3, 13, 0), QStringLiteral("Meeting"));
        r.setDtmEnd(At(2026, 3, 3, 12, 1));
        QVERIFY(r.Save().isRefused());
        // The same record goes on after the refusal: it needs no new load, because the stored row
        // still stands where the record last knew it.
        r.setDtmEnd(At(2026, 3, 3, 12, 0));
        QVERIFY(r.Save());
        QCOMPARE(endOf(id), At(2026, 3, 3, 12, 0));
    }

    // Blocks belong to the asset, not to the reservation: on a change of asset the old ones are
    // removed and new ones made from the links of the new asset.
    void changeOfAssetRebuildsBlocks()
    {
        site->link(1, 2);
        site->link(3, 4);
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        // Put on asset 2, where the old block stands, to show that blocks are found by their event
        // type and not by their asset.
        const int guest = site->reservation(2, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0),
                                            QStringLiteral("Guest Extension"), id);
        r.setNAsset(3);
        QVERIFY(r.Save());
        QCOMPARE(site->row(id).integer("Asset"), 3);
        const DbRows blocks = site->rows(QStringLiteral("SELECT * FROM Reservation WHERE EventType = 'UNAVAILABLE'"));
        // One block in all: the one on asset 2 is gone and the one on asset 4 has come.
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.first().integer("Asset"), 4);
        QCOMPARE(blocks.first().integer("Link"), id);
        QCOMPARE(site->row(guest).integer("Asset"), 2); // other linked rows stay on their asset

        // An asset without links: the blocks go, none come.
        site->asset(5, QStringLiteral("Booth"));
        r.setNAsset(5);
        QVERIFY(r.Save());
        QCOMPARE(site->count(QStringLiteral("EventType = 'UNAVAILABLE'")), 0);
    }

    // Asset 3 itself is free, but its linked asset 4 is taken from 10:00 to 12:00, which overlaps
    // the meeting's 9:00 to 11:00. Without room for the block the change of asset is refused.
    void changeToAnAssetWhoseLinkIsTakenIsRefused()
    {
        site->link(3, 4);
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        site->reservation(4, At(2026, 3, 3, 10, 0), At(2026, 3, 3, 12, 0), QStringLiteral("Meeting"));
        r.setNAsset(3);
        r.setStrEvent(QStringLiteral("Training"));
        QVERIFY(r.Save().isRefused());
        QCOMPARE(site->row(id).integer("Asset"), 1);
        // As with a refused move, the attributes were stored before the asset was tried, and the
        // record in memory keeps them too.
        QCOMPARE(site->row(id).text("EventType"), QStringLiteral("Training"));
        QCOMPARE(r.strEvent(), QStringLiteral("Training"));
        // Asset 1 has no link, so there was no block before; a refused change must not leave one
        // behind on asset 4.
        QCOMPARE(site->count(QStringLiteral("EventType = 'UNAVAILABLE'")), 0);
    }

    // Standard notes are tied to an asset and an event type. The note that came with the add as a
    // "Meeting" stays, and the one for "Training" is added behind it, which gives two.
    void eventTypeChangeAddsItsNotes()
    {
        // The notes and their assignment must be stored before the meeting is added, since the add
        // already looks them up.
        site->run(QStringLiteral("INSERT INTO StandardNotes (Name, NoteCategory, \"Note\", Cost) VALUES "
                                 "('Coffee', 'Catering', 'Coffee', 0), ('Trainer', 'Staff', 'Book a trainer', 0)"));
        site->run(QStringLiteral("INSERT INTO AutoNotes (AssetID, EventType, StandardNote) VALUES "
                                 "(1, 'Meeting', 'Coffee'), (1, 'Training', 'Trainer')"));
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        r.setStrEvent(QStringLiteral("Training"));
        QVERIFY(r.Save());
        const DbRows notes = site->rows(QStringLiteral("SELECT Name FROM \"Note\" WHERE Reservation = :id ORDER BY \"Key\""),
                                        {{QStringLiteral("id"), id}});
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes[1].text("Name"), QStringLiteral("Trainer"));
    }

    // This refusal comes before anything is written, unlike a conflict, which is found after the
    // attributes are stored. That is why Code1 stays empty here.
    void endBeforeStartIsRefused()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        r.setStrCode1(QStringLiteral("never"));
        r.setDtmEnd(At(2026, 3, 3, 8, 59));
        QVERIFY(r.Save().isRefused());
        QCOMPARE(site->row(id).text("Code1"), QString());
        // Shortened to no time at all is allowed.
        r.setDtmEnd(At(2026, 3, 3, 9, 0));
        QVERIFY(r.Save());
        QCOMPARE(endOf(id), At(2026, 3, 3, 9, 0));
    }

    // Another desk changed where the row stands since this record loaded it: the save is
    // refused whole, and says so, rather than move the row back or leave its linked rows
    // behind.
    void staleRecordIsRefused_data()
    {
        QTest::addColumn<QString>("otherChange");
        QTest::newRow("moved") << QStringLiteral("UPDATE Reservation SET Start = '2026-03-03 10:00:00' WHERE ID = :id");
        QTest::newRow("another asset") << QStringLiteral("UPDATE Reservation SET Asset = 3 WHERE ID = :id");
        QTest::newRow("linked to a reservation")
            << QStringLiteral("UPDATE Reservation SET Link = 99 WHERE ID = :id");
        QTest::newRow("end moved by seconds")
            << QStringLiteral("UPDATE Reservation SET \"End\" = '2026-03-03 11:00:01' WHERE ID = :id");
    }
    // The first save changes an attribute alone and the second asks for a move as well; both must
    // be refused, because the check runs for any save.
    void staleRecordIsRefused()
    {
        QFETCH(QString, otherChange);
        site->link(1, 2);
        Reservation mine(*site->db);
        const int id = site->addMeeting(mine);
        QVERIFY(id > 0);
        // Written past the record `mine`, which still remembers the row as it was when added.
        site->run(otherChange, {{QStringLiteral("id"), id}});
        // Taken after the other user's change, so an unchanged row later means that this change
        // has survived.
        const DbRow before = site->row(id);

        // Only an attribute changed here; another time also a move.
        mine.setStrCode1(QStringLiteral("mine"));
        // Announced before the save that shows it, as the message is answered while Save() is
        // still running.
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("changed by another user since it was opened"));
        QVERIFY(mine.Save().isRefused());
        QCOMPARE(prompt->records().last().icon, Prompt::Exclamation);
        // A refusal does not bring the record up to date, so it is still stale and the next save
        // is refused for the same reason.
        mine.setDtmEnd(At(2026, 3, 3, 12, 0));
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("changed by another user since it was opened"));
        QVERIFY(mine.Save().isRefused());
        const DbRow after = site->row(id);
        // Code1 is in the list to show that the attribute was held back along with the move.
        for (const char *field : {"Start", "End", "Asset", "Link", "Code1"})
            QCOMPARE(after.text(QLatin1String(field)), before.text(QLatin1String(field)));
        const DbRow block = site->rows(QStringLiteral("SELECT * FROM Reservation WHERE Asset = 2")).first();
        // The block ends at 11:00 as before; 12:00 would mean that linked rows were moved although
        // their reservation was not.
        QCOMPARE(block.dateTime("End"), At(2026, 3, 3, 11, 0));

        // Loaded again, the record saves.
        QVERIFY(mine.SetCurrent(id));
        // Set once more, since loading has filled the record with the stored values.
        mine.setStrCode1(QStringLiteral("mine"));
        QVERIFY(mine.Save());
        QCOMPARE(site->row(id).text("Code1"), QStringLiteral("mine"));
    }

    // The telephone program and the kiosk refuse a stale record as the desk does, but put no
    // message on the screen. The caller finds the reason in the Outcome.
    void staleRecordOfTheOtherBuilds()
    {
        Reservation desk(*site->db);
        const int id = site->addMeeting(desk);
        Reservation phone(*site->db, UnattendedReservationRules);
        Reservation kiosk(*site->db, KioskRules);
        // Both records load the row while it starts at 9:00. The desk's move to 8:00 below makes
        // both of them stale at once.
        QVERIFY(phone.SetCurrent(id));
        QVERIFY(kiosk.SetCurrent(id));
        desk.setDtmStart(At(2026, 3, 3, 8, 0));
        QVERIFY(desk.Save());

        // The telephone program shows nothing; it reads why.
        phone.setStrCode2(QStringLiteral("phone"));
        const Outcome stale = phone.Save();
        QVERIFY(stale.isRefused());
        QVERIFY(stale.reason().contains(QStringLiteral("changed by another user")));
        // Nor does the kiosk: the vacate tells the person in its own words.
        kiosk.setStrCode2(QStringLiteral("kiosk"));
        const Outcome kioskStale = kiosk.Save();
        QVERIFY(kioskStale.isRefused());
        QVERIFY(kioskStale.reason().contains(QStringLiteral("changed by another user")));
        // One check for both programs: each had set its own text in Code2, and neither got
        // through.
        QCOMPARE(site->row(id).text("Code2"), QString());
        QCOMPARE(site->row(id).dateTime("Start"), At(2026, 3, 3, 8, 0));
    }

    // What the record itself stored is what it compares with: added, copied or saved, it
    // saves again.
    void ownChangesFollowOneAnother()
    {
        site->link(1, 2);
        Reservation r(*site->db);
        // The start carries 700 milliseconds, while stored dates end at the second. The record
        // must compare with the value as stored, or its own next save would look like a change by
        // somebody else.
        const int id = site->addMeeting(r, 1, At(2026, 3, 3, 9, 0, 0).addMSecs(700), At(2026, 3, 3, 11, 0));
        QVERIFY(id > 0);
        r.setStrCode1(QStringLiteral("a"));
        QVERIFY(r.Save());
        r.setDtmEnd(At(2026, 3, 3, 12, 0));
        QVERIFY(r.Save());
        r.setNAsset(3);
        // Kept in a variable to look at the reason as well: a save that went through brings none.
        const Outcome saved = r.Save();
        QVERIFY(saved);
        QVERIFY(saved.reason().isEmpty());

        r.setDtmStart(At(2026, 3, 5, 9, 0));
        r.setDtmEnd(At(2026, 3, 5, 10, 0));
        // Copy() stores a new reservation with the period just set, and the record stands on the
        // copy from then on. A refusal becomes -1, which the next check catches.
        const int copyId = r.Copy().valueOr(-1);
        QVERIFY(copyId > 0);
        r.setDtmEnd(At(2026, 3, 5, 10, 30));
        QVERIFY(r.Save());
        // The save after the copy went to the copy; the first reservation keeps its end of 12:00.
        QCOMPARE(endOf(copyId), At(2026, 3, 5, 10, 30));
        QCOMPARE(endOf(id), At(2026, 3, 3, 12, 0));
    }

    // The kiosk stores all or nothing: a refused move keeps the attributes out too.
    void kioskRefusedMoveStoresNothing()
    {
        Reservation desk(*site->db);
        const int id = site->addMeeting(desk);
        site->reservation(1, At(2026, 3, 3, 12, 0), At(2026, 3, 3, 13, 0), QStringLiteral("Meeting"));
        Reservation kiosk(*site->db, KioskRules);
        QVERIFY(kiosk.SetCurrent(id));
        kiosk.setStrCode3(QStringLiteral("kiosk"));
        kiosk.setDtmEnd(At(2026, 3, 3, 12, 30));
        QVERIFY(kiosk.Save().isRefused());
        QCOMPARE(site->row(id).text("Code3"), QString());
        QCOMPARE(endOf(id), At(2026, 3, 3, 11, 0));
        // Not moved, it still saves.
        kiosk.setDtmEnd(At(2026, 3, 3, 11, 0));
        QVERIFY(kiosk.Save());
        QCOMPARE(site->row(id).text("Code3"), QStringLiteral("kiosk"));
    }

    // Each save rule a program chooses works on its own: the full rules with one of them
    // changed differ from the full rules in that one way alone.
    void eachSaveRuleWorksAlone()
    {
        Reservation desk(*site->db);
        const auto [id, occupant, guest] = meetingWithLinkedRows(desk);

        // The plain values in every linked row; a refused move still keeps the attributes.
        Reservation plain(*site->db, ReservationRules{.linkedRowsKeepKind = false});
        QVERIFY(plain.SetCurrent(id));
        plain.setStrEvent(QStringLiteral("Training"));
        QVERIFY(plain.Save());
        QCOMPARE(site->row(occupant).text("Name"), QStringLiteral("Review"));
        QCOMPARE(site->row(guest).text("EventType"), QStringLiteral("Training"));
        // Stands in the way of both the `plain` and the `whole` record when they try to end at
        // 12:30.
        site->reservation(1, At(2026, 3, 3, 12, 0), At(2026, 3, 3, 13, 0), QStringLiteral("Meeting"));
        plain.setStrCode3(QStringLiteral("plain"));
        plain.setDtmEnd(At(2026, 3, 3, 12, 30));
        QVERIFY(plain.Save().isRefused());
        QCOMPARE(site->row(id).text("Code3"), QStringLiteral("plain"));

        // Nothing stored when a move is refused; the linked rows keep their kind.
        site->run(QStringLiteral("UPDATE Reservation SET Name = 'Attend old name' WHERE ID = :id"),
                  {{QStringLiteral("id"), occupant}});
        // The occupant's "Attend" name was put back just before, because the save by `plain` had
        // overwritten it and this record could not have told the row's kind.
        Reservation whole(*site->db, ReservationRules{.wholeSaveOnly = true});
        QVERIFY(whole.SetCurrent(id));
        whole.setStrCode3(QStringLiteral("whole"));
        whole.setStrLast(QStringLiteral("Brown"));
        whole.setStrFirst(QStringLiteral("Al"));
        whole.setDtmEnd(At(2026, 3, 3, 12, 30));
        QVERIFY(whole.Save().isRefused());
        // Still the text stored by `plain`: the refused save has written nothing.
        QCOMPARE(site->row(id).text("Code3"), QStringLiteral("plain"));
        // Back to the stored end, so the save has no move left that could be refused.
        whole.setDtmEnd(At(2026, 3, 3, 11, 0));
        QVERIFY(whole.Save());
        QCOMPARE(site->row(occupant).text("Name"), QStringLiteral("Attend Brown, Al"));
        QCOMPARE(site->row(id).text("Code3"), QStringLiteral("whole"));

        // No message for a stale record although someone sits at the program; the reason
        // comes back all the same.
        Reservation silent(*site->db, ReservationRules{.explainRefusedSave = false});
        QVERIFY(silent.SetCurrent(id));
        // Loaded anew, because other records have changed the row's texts since the desk added it.
        // The silent record is loaded too before the desk moves the row.
        QVERIFY(desk.SetCurrent(id));
        desk.setDtmStart(At(2026, 3, 3, 8, 0));
        QVERIFY(desk.Save());
        // Counted before the save, so that any message it shows would change the number.
        const qsizetype shown = prompt->records().size();
        silent.setStrCode2(QStringLiteral("silent"));
        const Outcome stale = silent.Save();
        QVERIFY(stale.isRefused());
        QVERIFY(stale.reason().contains(QStringLiteral("changed by another user")));
        QCOMPARE(prompt->records().size(), shown);
        QCOMPARE(site->row(id).text("Code2"), QString());
    }

    // Texts without a value are stored as empty texts, in the row and its linked rows.
    void emptyTextsAreStoredAsEmptyTexts_data()
    {
        QTest::addColumn<bool>("blankRecord");
        QTest::newRow("row with Null fields") << false;
        QTest::newRow("blank record added") << true;
    }
    void emptyTextsAreStoredAsEmptyTexts()
    {
        QFETCH(bool, blankRecord);
        site->link(1, 2);
        Reservation r(*site->db);
        int id = 0;
        // Two ways to a reservation whose texts have no value: a blank record that the program
        // adds, or a row put into the table with Null fields and then loaded.
        if (blankRecord) {
            r.SetCurrent(-3);
            r.setNAsset(1);
            r.setDtmStart(At(2026, 3, 3, 9, 0));
            r.setDtmEnd(At(2026, 3, 3, 10, 0));
            id = r.Add().valueOr(-1);
        } else {
            id = site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0), QString(), 0, QString());
            // A row written straight into the table gets no block from the asset's link, so this
            // one is added by hand.
            site->reservation(2, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0), QStringLiteral("UNAVAILABLE"), id);
            QVERIFY(r.SetCurrent(id));
        }
        QVERIFY(id > 0);
        QVERIFY(r.Save());
        // In SQLite each IS NULL gives 1 or 0, so the sum counts the Null fields and 0 means there
        // are none. Name is left out here, as the reservation's own row may keep a Null name.
        const QString nullFields = QStringLiteral(
            "(EventType IS NULL) + (LastName IS NULL) + (FirstName IS NULL) + (Area IS NULL) + (Code1 IS NULL) "
            "+ (Code2 IS NULL) + (Code3 IS NULL) + (URL IS NULL)");
        const DbRows own = site->rows(QStringLiteral("SELECT %1 AS n FROM Reservation WHERE ID = :id").arg(nullFields),
                                      {{QStringLiteral("id"), id}});
        QCOMPARE(own.first().integer("n"), 0);
        // For the linked row the name counts as well: an empty name is written there, not skipped.
        const DbRows block = site->rows(
            QStringLiteral("SELECT %1 + (Name IS NULL) AS n FROM Reservation WHERE Link = :id")
                .arg(nullFields),
            {{QStringLiteral("id"), id}});
        QCOMPARE(block.size(), 1);
        QCOMPARE(block.first().integer("n"), 0);
        // An empty name still leaves the stored one of the row itself.
        QVERIFY(site->row(id).isNull("Name"));
    }

    // A move of the reservation with all its linked rows, into a period that overlaps the
    // one its rows leave: nothing of its own stands in its way.
    void moveIntoOverlappingPeriodWithLinkedRows()
    {
        site->link(1, 2);
        site->link(4, 2);
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Meeting"), id,
                          QStringLiteral("Attend Smith, Jo"));
        site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Meeting"), id,
                          QStringLiteral("Attend Lee, Al"));
        site->reservation(3, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Guest Extension"), id,
                          QStringLiteral("Guest"));
        // Reads the rows again at each call. The reservation was added before its linked rows, so
        // ordering by ID puts it first.
        const auto all = [&]() {
            return site->rows(QStringLiteral("SELECT * FROM Reservation WHERE ID = :id OR Link = :id ORDER BY ID"),
                              {{QStringLiteral("id"), id}});
        };
        r.setDtmStart(At(2026, 3, 3, 10, 0));
        r.setDtmEnd(At(2026, 3, 3, 12, 0));
        QVERIFY(r.Save());
        QCOMPARE(all().size(), 5);
        for (const DbRow &row : all()) {
            QCOMPARE(row.dateTime("Start"), At(2026, 3, 3, 10, 0));
            QCOMPARE(row.dateTime("End"), At(2026, 3, 3, 12, 0));
        }
        // To another room that shares the projector, again over the old period: the new
        // block takes the old one's place.
        r.setNAsset(4);
        r.setDtmStart(At(2026, 3, 3, 11, 0));
        r.setDtmEnd(At(2026, 3, 3, 13, 0));
        QVERIFY(r.Save());
        const DbRows rows = all();
        // Still five after the change of asset: one block was removed and one was made.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.first().integer("Asset"), 4);
        for (const DbRow &row : rows)
            QCOMPARE(row.dateTime("Start"), At(2026, 3, 3, 11, 0));
        // Assets 1 and 4 share the linked asset 2, so old and new block want the same place;
        // exactly one may remain.
        QCOMPARE(site->count(QStringLiteral("Asset = 2 AND EventType = 'UNAVAILABLE'")), 1);
    }

    // Occupant rows that did not begin with the reservation stay where they are when it is
    // extended; they do not stand in its way.
    void extendPastOccupantsThatStay()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        const int occupant = site->reservation(1, At(2026, 3, 3, 10, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Meeting"),
                                               id, QStringLiteral("Attend Lee, Al"));
        r.setDtmEnd(At(2026, 3, 3, 13, 0));
        QVERIFY(r.Save());
        QCOMPARE(endOf(id), At(2026, 3, 3, 13, 0));
        QCOMPARE(startOf(occupant), At(2026, 3, 3, 10, 0));
        // A row of its own on that asset is still in the way.
        site->reservation(1, At(2026, 3, 3, 13, 0), At(2026, 3, 3, 14, 0), QStringLiteral("Meeting"));
        // 13:30 reaches half an hour into the meeting that starts at 13:00 and is not linked to
        // this reservation.
        r.setDtmEnd(At(2026, 3, 3, 13, 30));
        QVERIFY(r.Save().isRefused());
    }

    // A save of a row deleted in the meantime is refused with a message of its own, different from
    // the one for a changed row.
    void missingRowIsReported()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        site->run(QStringLiteral("DELETE FROM Reservation"));
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Record not found, possibly deleted by another user"));
        QVERIFY(r.Save().isRefused());
        // The save must not bring the deleted reservation back as a new row.
        QCOMPARE(site->count(), 0);
        QCOMPARE(prompt->records().last().icon, Prompt::Exclamation);
        // The telephone build says nothing.
        Reservation quiet(*site->db, UnattendedReservationRules);
        // A record without a stored row; no message is announced for it, and its save is refused
        // as well.
        quiet.SetCurrent(-3);
        QVERIFY(quiet.Save().isRefused());
        Q_UNUSED(id);
    }
};

// Makes a main() without a graphical application, so the tests run without a display. The moc file
// is included because the class with Q_OBJECT lives in this source file.
QTEST_GUILESS_MAIN(tst_ReservationSave)
#include "tst_reservation_save.moc"
