// Changing a stored reservation: attributes, linked rows, moves of period and asset.

#include "Reservation.h"
#include "ReservationSite.h"

#include <QTest>

class TstReservationSave : public QObject, protected ReservationFixture
{
    Q_OBJECT

private:
    QDateTime startOf(int id) { return site->row(id).dateTime("Start"); }
    QDateTime endOf(int id) { return site->row(id).dateTime("End"); }

private slots:
    void init()
    {
        QVERIFY(startSite({QStringLiteral("Room 1"), QStringLiteral("Projector"), QStringLiteral("Room 3"),
                           QStringLiteral("Screen")}));
    }
    void cleanup()
    {
        const QString problems = finishSite();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void attributesWithoutMove()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        QStringList tasks;
        r.setTaskHook([&](const QString &t) { tasks.append(t); });
        r.setStrName(QString());          // empty: the stored name stays
        r.setStrOrganization(QString());  // empty: the stored organization stays
        r.setStrCode1(QStringLiteral("K"));
        r.setStrArea(QString());
        r.setNAttendees(3);
        QCOMPARE(r.Save(), id);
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

    void linkedRowsTakeTheAttributes()
    {
        site->link(1, 2);
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        const int occupant = site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Meeting"),
                                               id, QStringLiteral("Attend old name"));
        const int guest = site->reservation(3, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0),
                                            QStringLiteral("Guest Extension"), id, QStringLiteral("Guest"));
        const int lower = site->reservation(4, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0),
                                            QStringLiteral("unavailable"), id, QStringLiteral("Other"));
        r.setStrName(QString());
        r.setStrEvent(QStringLiteral("Training"));
        r.setStrLast(QStringLiteral("Brown"));
        r.setStrFirst(QStringLiteral("Al"));
        QCOMPARE(r.Save(), id);
        const DbRow block = site->rows(QStringLiteral("SELECT * FROM Reservation WHERE Asset = 2")).first();
        QCOMPARE(block.text("EventType"), QStringLiteral("UNAVAILABLE"));
        QCOMPARE(block.text("Name"), QString()); // an empty name is written into linked rows
        QCOMPARE(block.text("LastName"), QStringLiteral("Brown"));
        QCOMPARE(site->row(occupant).text("Name"), QStringLiteral("Attend Brown, Al"));
        QCOMPARE(site->row(occupant).text("EventType"), QStringLiteral("Training"));
        QCOMPARE(site->row(guest).text("EventType"), QStringLiteral("Guest Extension"));
        QCOMPARE(site->row(lower).text("EventType"), QStringLiteral("Training"));
        QCOMPARE(site->row(id).text("Name"), QStringLiteral("Review"));
    }

    void kioskWritesPlainLinkedRows()
    {
        Reservation desk(*site->db);
        const int id = site->addMeeting(desk);
        const int occupant = site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Meeting"),
                                               id, QStringLiteral("Attend old name"));
        const int guest = site->reservation(3, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0),
                                            QStringLiteral("Guest Extension"), id, QStringLiteral("Guest"));
        Reservation r(*site->db, Reservation::Build::Locator);
        QCOMPARE(r.SetCurrent(id), id);
        r.setStrEvent(QStringLiteral("Training"));
        QCOMPARE(r.Save(), id);
        QCOMPARE(site->row(occupant).text("Name"), QStringLiteral("Review"));
        QCOMPARE(site->row(guest).text("EventType"), QStringLiteral("Training"));
    }

    void moveTakesBlocksAndLinkedRowsAlong()
    {
        site->link(1, 2);
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        // Linked rows starting and ending within 3 minutes of the old period move; others stay.
        const int near = site->reservation(3, At(2026, 3, 3, 9, 2), At(2026, 3, 3, 10, 58),
                                           QStringLiteral("Guest Extension"), id);
        const int late = site->reservation(4, At(2026, 3, 3, 9, 3), At(2026, 3, 3, 11, 0),
                                           QStringLiteral("Guest Extension"), id);
        r.setDtmStart(At(2026, 3, 4, 14, 0));
        r.setDtmEnd(At(2026, 3, 4, 16, 30));
        QCOMPARE(r.Save(), id);
        QCOMPARE(startOf(id), At(2026, 3, 4, 14, 0));
        QCOMPARE(site->row(id).integer("BillHours"), 2);
        const DbRow block = site->rows(QStringLiteral("SELECT * FROM Reservation WHERE Asset = 2")).first();
        QCOMPARE(block.dateTime("Start"), At(2026, 3, 4, 14, 0));
        QCOMPARE(block.dateTime("End"), At(2026, 3, 4, 16, 30));
        QCOMPARE(block.text("TextStart"), QStringLiteral("3/4/2026 2:00:00 PM"));
        QCOMPARE(startOf(near), At(2026, 3, 4, 14, 0));
        QCOMPARE(endOf(near), At(2026, 3, 4, 16, 30));
        QCOMPARE(startOf(late), At(2026, 3, 3, 9, 3));
        QCOMPARE(endOf(late), At(2026, 3, 3, 11, 0));
        // The own row's text dates are left for the report refresh.
        QCOMPARE(site->row(id).text("TextStart"), QStringLiteral("3/3/2026 9:00:00 AM"));
    }

    void moveRefusedByALinkedRowKeepsEverything()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        const int guest = site->reservation(3, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0),
                                            QStringLiteral("Guest Extension"), id);
        site->reservation(3, At(2026, 3, 4, 15, 0), At(2026, 3, 4, 16, 0), QStringLiteral("Meeting"));
        r.setStrCode3(QStringLiteral("changed"));
        r.setDtmStart(At(2026, 3, 4, 14, 0));
        r.setDtmEnd(At(2026, 3, 4, 16, 0));
        QCOMPARE(r.Save(), -1);
        QCOMPARE(startOf(id), At(2026, 3, 3, 9, 0));
        QCOMPARE(startOf(guest), At(2026, 3, 3, 9, 0));
        // The attributes were stored before the move was tried.
        QCOMPARE(site->row(id).text("Code3"), QStringLiteral("changed"));
    }

    void moveOverAConflictIsRefused()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        site->reservation(1, At(2026, 3, 3, 12, 0), At(2026, 3, 3, 13, 0), QStringLiteral("Meeting"));
        r.setDtmEnd(At(2026, 3, 3, 12, 1));
        QCOMPARE(r.Save(), -1);
        r.setDtmEnd(At(2026, 3, 3, 12, 0));
        QCOMPARE(r.Save(), id);
        QCOMPARE(endOf(id), At(2026, 3, 3, 12, 0));
    }

    void changeOfAssetRebuildsBlocks()
    {
        site->link(1, 2);
        site->link(3, 4);
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        const int guest = site->reservation(2, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0),
                                            QStringLiteral("Guest Extension"), id);
        r.setNAsset(3);
        QCOMPARE(r.Save(), id);
        QCOMPARE(site->row(id).integer("Asset"), 3);
        const DbRows blocks = site->rows(QStringLiteral("SELECT * FROM Reservation WHERE EventType = 'UNAVAILABLE'"));
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.first().integer("Asset"), 4);
        QCOMPARE(blocks.first().integer("Link"), id);
        QCOMPARE(site->row(guest).integer("Asset"), 2); // other linked rows stay on their asset

        // An asset without links: the blocks go, none come.
        site->asset(5, QStringLiteral("Booth"));
        r.setNAsset(5);
        QCOMPARE(r.Save(), id);
        QCOMPARE(site->count(QStringLiteral("EventType = 'UNAVAILABLE'")), 0);
    }

    void changeToAnAssetWhoseLinkIsTakenIsRefused()
    {
        site->link(3, 4);
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        site->reservation(4, At(2026, 3, 3, 10, 0), At(2026, 3, 3, 12, 0), QStringLiteral("Meeting"));
        r.setNAsset(3);
        r.setStrEvent(QStringLiteral("Training"));
        QCOMPARE(r.Save(), -1);
        QCOMPARE(site->row(id).integer("Asset"), 1);
        QCOMPARE(site->row(id).text("EventType"), QStringLiteral("Training"));
        QCOMPARE(r.strEvent(), QStringLiteral("Training"));
        QCOMPARE(site->count(QStringLiteral("EventType = 'UNAVAILABLE'")), 0);
    }

    void eventTypeChangeAddsItsNotes()
    {
        site->run(QStringLiteral("INSERT INTO StandardNotes (Name, NoteCategory, \"Note\", Cost) VALUES "
                                 "('Coffee', 'Catering', 'Coffee', 0), ('Trainer', 'Staff', 'Book a trainer', 0)"));
        site->run(QStringLiteral("INSERT INTO AutoNotes (AssetID, EventType, StandardNote) VALUES "
                                 "(1, 'Meeting', 'Coffee'), (1, 'Training', 'Trainer')"));
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        r.setStrEvent(QStringLiteral("Training"));
        QCOMPARE(r.Save(), id);
        const DbRows notes = site->rows(QStringLiteral("SELECT Name FROM \"Note\" WHERE Reservation = :id ORDER BY \"Key\""),
                                        {{QStringLiteral("id"), id}});
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes[1].text("Name"), QStringLiteral("Trainer"));
    }

    void endBeforeStartIsRefused()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        r.setStrCode1(QStringLiteral("never"));
        r.setDtmEnd(At(2026, 3, 3, 8, 59));
        QCOMPARE(r.Save(), -1);
        QCOMPARE(site->row(id).text("Code1"), QString());
        // Shortened to no time at all is allowed.
        r.setDtmEnd(At(2026, 3, 3, 9, 0));
        QCOMPARE(r.Save(), id);
        QCOMPARE(endOf(id), At(2026, 3, 3, 9, 0));
    }

    void missingRowIsReported()
    {
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        site->run(QStringLiteral("DELETE FROM Reservation"));
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Record not found, possibly deleted by another user"));
        QCOMPARE(r.Save(), -1);
        QCOMPARE(site->count(), 0);
        QCOMPARE(prompt->records().last().icon, Prompt::Exclamation);
        // The telephone build says nothing.
        Reservation quiet(*site->db, Reservation::Build::Telephone);
        quiet.SetCurrent(-3);
        QCOMPARE(quiet.Save(), -1);
        Q_UNUSED(id);
    }
};

QTEST_GUILESS_MAIN(TstReservationSave)
#include "tst_reservation_save.moc"
