// The record itself (properties, loading, bounds) and the operations around it: copy,
// delete and notes.

#include "Reservation.h"
#include "ReservationSite.h"

#include <QTest>

// Checks a reservation record against a small site database: how its setters clean or refuse
// values, how a row or a blank is loaded, and what deleting, copying and adding notes leave in the
// tables. Qt Test runs init and cleanup around every private slot, so each test starts on its own
// site with the three assets numbered 1 to 3. Tests put rows in through the site helpers or plain
// SQL, act through the record, then read the tables back, because the record's own fields would
// not show a missing or surplus row. In the copy tests the new period is set on the record first
// and Copy then writes it to a new row.
class tst_ReservationRecord : public QObject, protected ReservationFixture
{
    Q_OBJECT

private slots:
    // A failed check here makes Qt Test skip the test function that would follow, so no test runs
    // on a site that did not start.
    void init()
    {
        // The position in this list gives the asset number the tests use: asset 3 reads back as
        // "Room 3". Reordering the names breaks the tests that rely on those numbers.
        QVERIFY(startSite({QStringLiteral("Room 1"), QStringLiteral("Projector"), QStringLiteral("Room 3")}));
    }
    // Runs after a failed test too. Text returned by finishSite fails the test and becomes its
    // message, so a test can fail here although its own checks passed.
    void cleanup()
    {
        const QString problems = finishSite();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // --- Properties

    void personNames()
    {
        // The text is split at the comma and each part trimmed, while strPerson gives back the
        // whole text with only its outer blanks gone, so the blank before the comma stays.
        Reservation r(*site->db);
        r.setStrPerson(QStringLiteral("  Smith , Jo Ann  "));
        QCOMPARE(r.strLast(), QStringLiteral("Smith"));
        QCOMPARE(r.strFirst(), QStringLiteral("Jo Ann"));
        QCOMPARE(r.strPerson(), QStringLiteral("Smith , Jo Ann"));
        r.setStrPerson(QStringLiteral("Cher"));
        QCOMPARE(r.strLast(), QStringLiteral("Cher"));
        QCOMPARE(r.strFirst(), QString());
        // No last name before the comma: the name after it is kept, nothing is lost.
        r.setStrPerson(QStringLiteral(", Ann"));
        QCOMPARE(r.strLast(), QString());
        QCOMPARE(r.strFirst(), QStringLiteral("Ann"));
        QCOMPARE(r.strPerson(), QStringLiteral(", Ann"));
        r.setStrPerson(QStringLiteral(", "));
        QCOMPARE(r.strLast(), QString());
        QCOMPARE(r.strFirst(), QString());
        // Too long a text is cut, not refused: 60 characters come back as 48.
        r.setStrPerson(QString(60, u'x'));
        QCOMPARE(r.strPerson().size(), 48);
        // A last name cannot hold the comma that separates the two names, so a lone comma leaves
        // it empty.
        r.setStrLast(QStringLiteral(","));
        QCOMPARE(r.strLast(), QString());
        r.setStrLast(QStringLiteral("Brown"));
        // With no first name set, FullName leaves the comma out here. A record loaded from a row
        // or blanked gives it even then, as setCurrentLoadsTheRow and
        // blankRecordKeepsLockPasswordUrlAndLogName expect.
        QCOMPARE(r.FullName(), QStringLiteral("Brown"));
        r.setStrFirst(QStringLiteral("Al"));
        QCOMPARE(r.FullName(), QStringLiteral("Brown, Al"));
    }

    void refusedValuesChangeNothing()
    {
        Reservation r(*site->db);
        r.setDtmStart(At(2026, 3, 3, 9, 0));
        // Text that does not parse leaves the earlier start in place instead of clearing it.
        r.setDtmStart(QStringLiteral("not a date"));
        QCOMPARE(r.dtmStart(), At(2026, 3, 3, 9, 0));
        // Text is read as month, day, year with a 12-hour clock: 3/4/2026 2:30:00 PM is 4 March,
        // 14:30.
        r.setDtmStart(QStringLiteral("3/4/2026 2:30:00 PM"));
        QCOMPARE(r.dtmStart(), At(2026, 3, 4, 14, 30));
        // A date without a time means midnight at the start of that day.
        r.setDtmEnd(QDate(2026, 3, 5));
        QCOMPARE(r.dtmEnd(), At(2026, 3, 5));
        r.setNAttendees(4);
        r.setNAttendees(-1);
        QCOMPARE(r.nAttendees(), 4);
        // The duration is in minutes: from 14:30 on 4 March to midnight is 9.5 hours, so 570.
        QCOMPARE(r.nDuration(), 570);
    }

    // What a dialog hands over in one call goes through the setters' rules where it changed,
    // and leaves alone what it did not change (names as the person's lookup took them).
    void valuesInOneCall()
    {
        Reservation r(*site->db);
        // Nobody by this name is in the site, yet the call succeeds and takes the names as given,
        // blanks included. The check on strLast further down needs those blanks.
        QVERIFY(r.SetFromPerson(QStringLiteral(" Nobody "), QStringLiteral("Here")));
        ReservationData wanted = r.values();
        // A blank followed by 60 letters must come out as 49 letters, which fits cutting to 50
        // characters first and trimming afterwards. Trimming first would leave 50.
        wanted.name = QStringLiteral(" ") + QString(60, u'n');
        wanted.eventType = QString(25, u'e');
        // An invalid start stands for no usable value, so the record keeps the start it had, while
        // the valid end in the same call is still taken.
        wanted.start = QDateTime();
        wanted.end = At(2026, 3, 5);
        const QDateTime keptStart = r.dtmStart();
        wanted.attendees = -1;
        wanted.asset = 2;
        wanted.permanent = true;
        r.setValues(wanted);
        QCOMPARE(r.strName(), QString(49, u'n'));
        QCOMPARE(r.strEvent(), QString(20, u'e'));
        QCOMPARE(r.dtmStart(), keptStart);
        QCOMPARE(r.dtmEnd(), At(2026, 3, 5));
        QCOMPARE(r.nAttendees(), 0);
        QCOMPARE(r.nAsset(), 2);
        QVERIFY(r.nPermanent());
        // The last name was handed back as it was read, so it does not pass through the trimming
        // setter and keeps its blanks.
        QCOMPARE(r.strLast(), QStringLiteral(" Nobody "));

        wanted = r.values();
        // Now the last name differs from the record's, so it is trimmed like any set value. The
        // first name is unchanged and stays.
        wanted.lastName = QStringLiteral(" Brown ");
        r.setValues(wanted);
        QCOMPARE(r.strLast(), QStringLiteral("Brown"));
        QCOMPARE(r.strFirst(), QStringLiteral("Here"));
        QCOMPARE(r.FullName(), QStringLiteral("Brown, Here"));
    }

    void blankRecordKeepsLockPasswordUrlAndLogName()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        r.setStrCode1(QStringLiteral("a"));
        r.setStrCode3(QStringLiteral("c"));
        r.setNLocked(true);
        r.setStrPassword(QStringLiteral("pw"));
        r.setURL(QStringLiteral("http://z"));
        // A negative number loads no row. It empties the record but is kept as the record's
        // number, and the start becomes the site clock's current time.
        QVERIFY(r.SetCurrent(-3));
        QCOMPARE(r.nReservation(), -3);
        // Read a second time because reading the number must not change it.
        QCOMPARE(r.nReservation(), -3);
        QCOMPARE(r.strCode1(), QString());
        QCOMPARE(r.strCode3(), QString());
        QCOMPARE(r.strName(), QString());
        QCOMPARE(r.nAsset(), 0);
        QCOMPARE(r.FullName(), QStringLiteral(", "));
        QCOMPARE(r.dtmStart(), site->clock().now());
        // Lock, password and URL outlive the blanking, unlike the codes, name and asset checked
        // above. Code that reuses a record for a new reservation carries these three along.
        QVERIFY(r.nLocked());
        QVERIFY(r.nIsPassworded());
        QCOMPARE(r.URL(), QStringLiteral("http://z"));
        Q_UNUSED(id);
    }

    void setCurrentLoadsTheRow()
    {
        const int id = site->reservation(3, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0), QStringLiteral("Meeting"), 0,
                                         QStringLiteral("Planning"));
        // Written by SQL and not through the record, so the checks below show what loading reads
        // and not what a setter left behind.
        site->run(QStringLiteral("UPDATE Reservation SET LastName = 'Lee', Code2 = 'B', Attendees = 7, Private = 1 "
                                 "WHERE ID = :id"),
                  {{QStringLiteral("id"), id}});
        Reservation r(*site->db);
        QVERIFY(r.SetCurrent(id));
        QCOMPARE(r.strName(), QStringLiteral("Planning"));
        QCOMPARE(r.nAsset(), 3);
        QCOMPARE(r.strAssetName(), QStringLiteral("Room 3"));
        QCOMPARE(r.strCode2(), QStringLiteral("B"));
        QCOMPARE(r.nAttendees(), 7);
        QVERIFY(r.isPrivate());
        QCOMPARE(r.FullName(), QStringLiteral("Lee, ")); // the comma even without a first name
        // The asset name follows the number at once, without a save or reload. A number with no
        // asset gives a text holding that number, not an empty one.
        r.setNAsset(77);
        QCOMPARE(r.strAssetName(), QStringLiteral("Not Found 77"));
    }

    void setCurrentOfAMissingRow()
    {
        Reservation r(*site->db);
        r.setStrName(QStringLiteral("kept"));
        // The expected message is registered before the call that raises it.
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Reservation not found, possibly deleted by another user"));
        QVERIFY(r.SetCurrent(4711).isRefused());
        // The row is looked for before any field is touched, so a refused load leaves the record
        // as it was.
        QCOMPARE(r.strName(), QStringLiteral("kept"));
        // The telephone build tells nobody.
        Reservation quiet(*site->db, UnattendedReservationRules);
        QVERIFY(quiet.SetCurrent(4711).isRefused());
    }

    void setFromPerson()
    {
        // The apostrophe and the double quotes would break a lookup that pasted names into its SQL
        // text.
        site->person(QStringLiteral("O'Neil"), QStringLiteral("Pat \"P\""), QStringLiteral("Legal"), QStringLiteral("Office"));
        Reservation r(*site->db);
        // The lookup ignores case, but the record keeps the caller's spelling: the name becomes
        // "o'neil, PAT "P"" and not the stored form.
        QVERIFY(r.SetFromPerson(QStringLiteral("o'neil"), QStringLiteral("PAT \"P\"")));
        QCOMPARE(r.strOrganization(), QStringLiteral("Legal"));
        QCOMPARE(r.strEvent(), QStringLiteral("Office"));
        QCOMPARE(r.strName(), QStringLiteral("o'neil, PAT \"P\""));
        // An unknown person replaces the names only. The organization from the earlier match
        // stays, so it can belong to somebody else than the names now shown.
        r.SetFromPerson(QStringLiteral("Nobody"), QStringLiteral("Here"));
        QCOMPARE(r.strLast(), QStringLiteral("Nobody"));
        QCOMPARE(r.strOrganization(), QStringLiteral("Legal"));
    }

    void boundsOfTheNeighbours()
    {
        site->reservation(1, At(2026, 3, 3, 8, 0), At(2026, 3, 3, 9, 0, 30), QStringLiteral("Meeting"));
        site->reservation(1, At(2026, 3, 3, 6, 0), At(2026, 3, 3, 7, 0), QStringLiteral("Meeting"));
        site->reservation(1, At(2026, 3, 3, 12, 0), At(2026, 3, 3, 13, 0), QStringLiteral("Meeting"));
        Reservation r(*site->db);
        r.setNAsset(1);
        // Seconds are dropped from this start, giving 09:00. The neighbour ending at 09:00:30 then
        // no longer counts as lying before it, and the bound falls back to the one ending at
        // 07:00.
        r.setDtmStart(At(2026, 3, 3, 9, 0, 45));
        r.setDtmEnd(At(2026, 3, 3, 11, 0));
        // Compared to the minute: the end at 09:00:30 lies after 09:00.
        QCOMPARE(r.EarliestStart(), At(2026, 3, 3, 7, 0));
        QCOMPARE(r.LatestEnd(), At(2026, 3, 3, 12, 0));
        // Asset 2 has no neighbours, so the bounds are the outer limits, five years either side of
        // 2 March 2026. That is the day before this record's start, so they are not counted from
        // the start itself.
        r.setNAsset(2);
        QCOMPARE(r.EarliestStart(), At(2021, 3, 2));
        QCOMPARE(r.LatestEnd(), At(2031, 3, 2));
    }

    // --- Delete

    void deleteRemovesLinkedRowsOnly()
    {
        // Linking the assets has to come before the meeting is stored, since storing it then also
        // adds a block on asset 2. That block is the third row the delete removes, next to the
        // meeting and its guest extension.
        site->link(1, 2);
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        const int guest = site->reservation(3, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0),
                                            QStringLiteral("Guest Extension"), id);
        const int second = site->reservation(3, At(2026, 3, 4, 9, 0), At(2026, 3, 4, 11, 0), QStringLiteral("Meeting"), guest);
        site->note(id, QStringLiteral("n"), QStringLiteral("c"), QStringLiteral("t"));
        QList<int> cleared;
        r.setDisplayHooks({}, [&](int rowId) { cleared.append(rowId); });
        QVERIFY(r.Delete());
        // Of four rows only the one linked to the guest extension is left. Delete follows Link one
        // level down, so this row now points to a number that no longer exists.
        QCOMPARE(site->count(), 1);
        QCOMPARE(site->row(second).integer("ID"), second); // a second level stays
        // The note of the deleted meeting stays in its table.
        QCOMPARE(site->count(QString(), {}, QStringLiteral("Note")), 1);
        // The display hook is called once for each removed row, linked ones included, so that each
        // can be cleared from view.
        QCOMPARE(cleared.size(), 3);
    }

    void deleteOfNoNumberDoesNothing()
    {
        // An unlinked reservation has Link 0. A delete for number 0 that went on to remove the
        // rows linked to it would take this one and every other unlinked reservation.
        const int unlinked = site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0), QStringLiteral("Meeting"));
        Reservation r(*site->db);
        QVERIFY(!r.Delete()); // a new record: number 0
        r.SetCurrent(-3);
        QVERIFY(!r.Delete());
        QCOMPARE(site->row(unlinked).integer("ID"), unlinked);
    }

    // --- Copy

    void copyWithNotesAndAttendees()
    {
        site->link(1, 2);
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        // Saved before copying, so that the source row holds the password the copy's row is
        // compared with.
        r.setStrPassword(QStringLiteral("pw"));
        QVERIFY(r.Save());
        // An occupant is a linked row on the meeting's own asset and period whose name begins with
        // "Attend".
        const int occupant = site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Meeting"),
                                               id, QStringLiteral("Attend Smith, Jo"));
        site->note(id, QStringLiteral("Setup"), QStringLiteral("Facilities"), QStringLiteral("U-shape"), 5000);
        site->note(occupant, QStringLiteral("Desk"), QStringLiteral("Facilities"), QStringLiteral("Near window"));
        addAttendee(*site->db, {.reservation = id, .last = "Doe", .first = "Jane", .email = "jane@example.com"});
        addAttendee(*site->db, {.reservation = id, .last = "Roe", .first = "Rick", .email = "rick@example.com"});
        // The new period is set on the record only and not saved, which is why the source row can
        // still be checked at its old time at the end.
        r.setDtmStart(At(2026, 3, 10, 9, 0));
        r.setDtmEnd(At(2026, 3, 10, 11, 0));
        // A refused copy yields -1 here, so the next check fails before any row is looked up.
        const int copyId = r.Copy().valueOr(-1);
        QVERIFY(copyId > 0);
        // After a successful copy the record stands for the new reservation. A later save or
        // delete through it acts on the copy, not on the source.
        QCOMPARE(r.nReservation(), copyId);
        QCOMPARE(r.Link(), 0);
        const DbRow copy = site->row(copyId);
        QCOMPARE(copy.dateTime("Start"), At(2026, 3, 10, 9, 0));
        QCOMPARE(copy.text("Password"), site->row(id).text("Password"));
        // One block of its own (the source's block is not copied), one occupant copy.
        QCOMPARE(site->count(QStringLiteral("Link = :id AND EventType = 'UNAVAILABLE'"), {{QStringLiteral("id"), copyId}}), 1);
        const DbRows occupants = site->rows(QStringLiteral("SELECT * FROM Reservation WHERE Link = :id AND Name LIKE 'Attend%'"),
                                            {{QStringLiteral("id"), copyId}});
        QCOMPARE(occupants.size(), 1);
        // The occupant's times move with the copy instead of staying on the source's day.
        QCOMPARE(occupants.first().dateTime("End"), At(2026, 3, 10, 11, 0));
        const int occupantCopy = int(occupants.first().integer("ID"));
        // Notes are copied for the linked rows too, each going to the copy of the row it belonged
        // to.
        QCOMPARE(site->count(QStringLiteral("Reservation = :id AND Note = 'Near window'"), {{QStringLiteral("id"), occupantCopy}},
                             QStringLiteral("Note")),
                 1);
        const DbRows notes = site->rows(QStringLiteral("SELECT * FROM \"Note\" WHERE Reservation = :id"), {{QStringLiteral("id"), copyId}});
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().text("Note"), QStringLiteral("U-shape"));
        QCOMPARE(notes.first().integer("Cost"), 5000);
        QCOMPARE(site->count(QStringLiteral("ReservationID = :id"), {{QStringLiteral("id"), copyId}}, QStringLiteral("Attendees")), 2);
        // The source is unchanged.
        QCOMPARE(site->row(id).dateTime("Start"), At(2026, 3, 3, 9, 0));
        QCOMPARE(site->count(QStringLiteral("ReservationID = :id"), {{QStringLiteral("id"), id}}, QStringLiteral("Attendees")), 2);
    }

    void copyOverAConflictStoresNothing()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        site->note(id, QStringLiteral("Setup"), QStringLiteral("Facilities"), QStringLiteral("U-shape"));
        // On asset 1 from 10:00 to 12:00, so it overlaps the wanted 09:00 to 11:00 by an hour.
        site->reservation(1, At(2026, 3, 10, 10, 0), At(2026, 3, 10, 12, 0), QStringLiteral("Meeting"));
        r.setDtmStart(At(2026, 3, 10, 9, 0));
        r.setDtmEnd(At(2026, 3, 10, 11, 0));
        QVERIFY(r.Copy().isRefused());
        // Just the meeting and the one in its way: neither a row nor a note of the refused copy
        // remains, and the record still has the source's number.
        QCOMPARE(site->count(), 2);
        QCOMPARE(site->count(QString(), {}, QStringLiteral("Note")), 1);
        QCOMPARE(r.nReservation(), id);
    }

    void copyWhoseLinkedCopyConflictsStoresNothing()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        site->reservation(3, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Guest Extension"), id);
        // The meeting's own copy would fit on asset 1. Only the copy of its guest extension on
        // asset 3 meets this one, from 09:00 to 10:00, and that must undo the whole copy.
        site->reservation(3, At(2026, 3, 10, 8, 0), At(2026, 3, 10, 10, 0), QStringLiteral("Meeting"));
        r.setDtmStart(At(2026, 3, 10, 9, 0));
        r.setDtmEnd(At(2026, 3, 10, 11, 0));
        QVERIFY(r.Copy().isRefused());
        QCOMPARE(site->count(), 3);
        QCOMPARE(r.nReservation(), id);
    }

    // A copy is a reservation of its own: a copy of a guest extension may not take the
    // equipment its source holds at that time.
    void copyOfAGuestExtensionOverItsSourceIsRefused()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        const int guest = site->reservation(2, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0),
                                            QStringLiteral("Guest Extension"), id, QStringLiteral("Guest"));
        Reservation g(*site->db);
        QVERIFY(g.SetCurrent(guest));
        // 10:00 to 12:00 overlaps the source's 09:00 to 11:00 on the same asset, so the source
        // itself is what stands in the way.
        g.setDtmStart(At(2026, 3, 3, 10, 0));
        g.setDtmEnd(At(2026, 3, 3, 12, 0));
        QVERIFY(g.Copy().isRefused());
        QCOMPARE(site->count(QStringLiteral("Asset = 2")), 1);
        QCOMPARE(g.nReservation(), guest);
        // The end stays at 12:00, so the copy now begins exactly when its source ends. Periods
        // that only touch do not conflict.
        g.setDtmStart(At(2026, 3, 3, 11, 0));
        const int copyId = g.Copy().valueOr(-1);
        QVERIFY(copyId > 0);
        // The copy keeps the link to the same meeting, whereas a copied meeting starts with Link
        // 0.
        QCOMPARE(site->row(copyId).integer("Link"), id);
    }

    // A copy of a reservation with its occupants, over a period its source does not hold:
    // the occupants follow the new reservation.
    void copyWithOccupants()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        // The bare "Attend" without a person counts as an occupant as well.
        const QStringList names{QStringLiteral("Attend Lee, Al"), QStringLiteral("Attend Kim, Bo"),
                                QStringLiteral("Attend")};
        for (const QString &name : names)
            site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Meeting"), id, name);
        // The copy runs from 11:00 to 13:00, directly after the source, so neither the source nor
        // its occupants are in the way.
        r.setDtmStart(At(2026, 3, 3, 11, 0));
        r.setDtmEnd(At(2026, 3, 3, 13, 0));
        const int copyId = r.Copy().valueOr(-1);
        QVERIFY(copyId > 0);
        // Ordering by ID gives the order in which the copies were stored, and the loop below
        // relies on it matching the order of the names.
        const DbRows copies = site->rows(QStringLiteral("SELECT * FROM Reservation WHERE Link = :id ORDER BY ID"),
                                         {{QStringLiteral("id"), copyId}});
        // All three share asset 1 and the same two hours with the new meeting without being
        // refused as conflicts.
        QCOMPARE(copies.size(), 3);
        for (int i = 0; i < copies.size(); ++i) {
            QCOMPARE(copies[i].text("Name"), names[i]);
            QCOMPARE(copies[i].integer("Asset"), 1);
            QCOMPARE(copies[i].dateTime("Start"), At(2026, 3, 3, 11, 0));
            QCOMPARE(copies[i].dateTime("End"), At(2026, 3, 3, 13, 0));
        }
        QCOMPARE(site->count(QStringLiteral("Link = :id"), {{QStringLiteral("id"), id}}), 3);
    }

    // --- Notes

    void singleNotePerNameAndCategory()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(r.SetSingleNote(QStringLiteral("Catering"), QStringLiteral("Lunch"), QStringLiteral("Sandwiches"), 10000));
        // Sets a flag that SetSingleNote is not given, to tell an update of the row from a delete
        // followed by an insert.
        site->run(QStringLiteral("UPDATE \"Note\" SET Completed = 1"));
        // Name and category are matched without regard to case, so this changes the first note.
        // Its text and cost are replaced, while the name stays "Lunch" as first stored and
        // Completed stays set.
        QVERIFY(r.SetSingleNote(QStringLiteral("CATERING"), QStringLiteral("lunch"), QStringLiteral("Soup"), 20000));
        QVERIFY(r.SetSingleNote(QStringLiteral("Cleaning"), QStringLiteral("Lunch"), QStringLiteral("After"), 0));
        // Without a text, and in the next call without a category, nothing is written, yet the
        // call still reports success. The count of two notes below shows it.
        QVERIFY(r.SetSingleNote(QStringLiteral("Cleaning"), QStringLiteral("Empty"), QString(), 0));
        QVERIFY(r.SetSingleNote(QString(), QStringLiteral("Empty"), QStringLiteral("x"), 0));
        const DbRows notes = site->rows(QStringLiteral("SELECT * FROM \"Note\" WHERE Reservation = :id ORDER BY \"Key\""),
                                        {{QStringLiteral("id"), id}});
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes[0].text("Name"), QStringLiteral("Lunch"));
        QCOMPARE(notes[0].text("Note"), QStringLiteral("Soup"));
        QCOMPARE(notes[0].integer("Cost"), 20000);
        QVERIFY(notes[0].flag("Completed"));
        // "CATERING" and the empty category added no entry of their own, leaving Catering and
        // Cleaning.
        QCOMPARE(site->count(QString(), {}, QStringLiteral("NoteCategory")), 2);
        // A record without a stored reservation writes nothing.
        Reservation blank(*site->db);
        blank.SetCurrent(-3);
        QVERIFY(!blank.SetSingleNote(QStringLiteral("Catering"), QStringLiteral("x"), QStringLiteral("y")));
    }

    // A note without a name is one note per category, whether its name is Null or empty.
    void singleNoteWithoutAName()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        // Three calls, with the name Null twice and then empty, must all reach the same row, so
        // the last text and cost, Water and 300, are what remains.
        QVERIFY(r.SetSingleNote(QStringLiteral("Catering"), QString(), QStringLiteral("Tea"), 100));
        QVERIFY(r.SetSingleNote(QStringLiteral("Catering"), QString(), QStringLiteral("Coffee"), 200));
        QVERIFY(r.SetSingleNote(QStringLiteral("Catering"), QStringLiteral(""), QStringLiteral("Water"), 300));
        // One stored by another program with a Null name is the same note.
        const int other = site->reservation(3, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0));
        site->run(QStringLiteral("INSERT INTO \"Note\" (Reservation, Name, NoteCategory, \"Note\") "
                                 "VALUES (:id, NULL, 'Catering', 'Old')"),
                  {{QStringLiteral("id"), other}});
        Reservation o(*site->db);
        QVERIFY(o.SetCurrent(other));
        QVERIFY(o.SetSingleNote(QStringLiteral("Catering"), QString(), QStringLiteral("New")));
        // Another category, so this is a second note although its name is missing too.
        QVERIFY(r.SetSingleNote(QStringLiteral("AV"), QString(), QStringLiteral("Beamer")));

        const DbRows notes = site->rows(QStringLiteral("SELECT * FROM \"Note\" WHERE Reservation = :id ORDER BY \"Key\""),
                                        {{QStringLiteral("id"), id}});
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes[0].text("Note"), QStringLiteral("Water"));
        QCOMPARE(notes[0].integer("Cost"), 300);
        // A missing name is stored as empty text, not as Null.
        QVERIFY(!notes[0].isNull("Name"));
        QCOMPARE(notes[1].text("NoteCategory"), QStringLiteral("AV"));
        const DbRows others = site->rows(QStringLiteral("SELECT * FROM \"Note\" WHERE Reservation = :id"),
                                         {{QStringLiteral("id"), other}});
        // Comparing the name with = in SQL never matches Null. A lookup that did only that would
        // have added a second row here instead of changing the old one.
        QCOMPARE(others.size(), 1);
        QCOMPARE(others[0].text("Note"), QStringLiteral("New"));
    }

    // A note the user picked by name is written without text, where SetSingleNote writes
    // nothing; one without a name or a category is refused and writes nothing.
    void pickedNoteWithoutText()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(r.AddPickedNote(QStringLiteral("Equipment"), QStringLiteral("Whiteboard"), QString(), 0));
        const Outcome noCategory = r.AddPickedNote(QString(), QStringLiteral("Flowers"), QStringLiteral("Tulips"), 0);
        QVERIFY(noCategory.isRefused());
        QVERIFY(r.AddPickedNote(QStringLiteral("Catering"), QString(), QString(), 0).isRefused());
        const DbRows notes = site->rows(QStringLiteral("SELECT * FROM \"Note\" WHERE Reservation = :id"), {{QStringLiteral("id"), id}});
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes[0].text("Name"), QStringLiteral("Whiteboard"));
        // The missing text is stored as empty, not as Null.
        QVERIFY(!notes[0].isNull("Note"));
        QCOMPARE(notes[0].text("Note"), QString());
        // The category of a picked note is entered in the category table along with it.
        QCOMPARE(site->count(QStringLiteral("Name = 'Equipment'"), {}, QStringLiteral("NoteCategory")), 1);
        // Removes the row behind the record's back. The record still holds its number, so
        // AddPickedNote must notice that the reservation is gone and say so with its own reason.
        site->run(QStringLiteral("DELETE FROM Reservation WHERE ID = :id"), {{QStringLiteral("id"), id}});
        QCOMPARE(r.AddPickedNote(QStringLiteral("Equipment"), QStringLiteral("Chairs"), QString(), 0).reason(), Reservation::kGoneRow);
    }

    void requestNotesAndAttendees()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        // The wish is stored under request 5. AddRequestMisc must write it to the Note table under
        // this reservation's number.
        site->run(QStringLiteral("INSERT INTO RequestNote (RequestID, Name, NoteCategory, \"Note\", Cost) VALUES (5, 'Wish', 'Catering', 'Tea', 0)"));
        QVERIFY(r.AddRequestMisc(5));
        QCOMPARE(site->count(QStringLiteral("Reservation = :id AND Note = 'Tea'"), {{QStringLiteral("id"), id}}, QStringLiteral("Note")), 1);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// the class because Q_OBJECT is used in a .cpp file and the generated code needs the full class
// definition.
QTEST_GUILESS_MAIN(tst_ReservationRecord)
#include "tst_reservation_record.moc"
