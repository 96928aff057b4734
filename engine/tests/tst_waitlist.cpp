// Wait-list entries: what is stored, loaded, changed, copied and removed.

#include "ReservationSite.h"
#include "ExInits.h"
#include "Settings.h"
#include "WaitList.h"

#include <QTest>

// QtTest runs init and cleanup around each test function, and around each row of a data-driven
// one, so site and prompt from the fixture are set up anew every time. Several tests rely on
// ExWaitList being empty at the start: deleteRemovesTheRow counts the whole table, and
// setCurrentOfMissingEntryChangesNothing expects number 99 to be absent.
class tst_WaitList : public QObject, protected ReservationFixture
{
    Q_OBJECT

private:
    // An entry with every stored value set.
    void fill(WaitList &w)
    {
        // The three codes differ from one another so that a mix-up between their columns shows.
        // The period from 9:30 to 11:15 gives the 105 minutes that addLoadSaveRoundTrip expects
        // from nDuration.
        w.setStrName(QStringLiteral("Planning"));
        w.setDtmStart(At(2026, 3, 3, 9, 30));
        w.setDtmEnd(At(2026, 3, 3, 11, 15));
        w.setNAsset(7);
        w.setStrEvent(QStringLiteral("Meeting"));
        w.setSearchProfile(QStringLiteral("North first"));
        w.setStrCode1(QStringLiteral("C1"));
        w.setStrCode2(QStringLiteral("C2"));
        w.setStrCode3(QStringLiteral("C3"));
        w.setStrOrganization(QStringLiteral("Sales"));
        w.setStrLast(QStringLiteral("Smith"));
        w.setStrFirst(QStringLiteral("Jo"));
        w.setNAttendees(4);
    }
    // Reads the row by its number through the site, past the WaitList under test, so a check sees
    // what the table holds and not what the entry remembers. With no such row, as for the -1 of a
    // failed Add, the result is an empty DbRow.
    DbRow stored(int id)
    {
        const DbRows rows = site->rows(QStringLiteral("SELECT * FROM ExWaitList WHERE RequestID = :id"),
                                       {{QStringLiteral("id"), id}});
        return rows.isEmpty() ? DbRow() : rows.first();
    }

private slots:
    // When the check in init fails, QtTest does not run the test function, so no test body works
    // with a site that did not start.
    void init() { QVERIFY(startSite()); }
    void cleanup()
    {
        // An empty text means finishSite has nothing to report; any other text fails the test that
        // just ran and becomes its message.
        const QString problems = finishSite();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // An entry with nothing set stores only the period, the attendees and the new number.
    void addEmptyEntry()
    {
        WaitList w(*site->db);
        // valueOr turns a failed or refused Add into -1, which the check for a positive number
        // then catches.
        const int id = w.Add().valueOr(-1);
        QVERIFY(id > 0);
        QCOMPARE(w.nReservation(), 0); // Add does not load the new entry
        const DbRow row = stored(id);
        QCOMPARE(row.integer(QStringLiteral("AssetID")), 0);
        QCOMPARE(row.integer(QStringLiteral("Attendees")), 0);
        // Unset texts must arrive as null, not as empty strings. The column name doubles as the
        // failure message, since the line number alone would not tell which pass of the loop
        // failed.
        for (const char *field : {"Name", "Organization", "LastName", "FirstName", "EventType", "SearchProfile", "Code1",
                                  "Code2", "Code3"})
            QVERIFY2(row.isNull(QLatin1String(field)), field);
    }

    // What is added comes back through SetCurrent, and a Save without changes writes the
    // same values back; each code keeps its own value.
    void addLoadSaveRoundTrip()
    {
        WaitList w(*site->db);
        fill(w);
        const int id = w.Add().valueOr(-1);
        QVERIFY(id > 0);

        // A second entry does the loading, so the values compared below can only have come from
        // the table and not from fill.
        WaitList loaded(*site->db);
        // Area and the permanent flag are set before the load, to show further down that
        // SetCurrent leaves them alone.
        loaded.setStrArea(QStringLiteral("North"));
        loaded.setNPermanent(true);
        QVERIFY(loaded.SetCurrent(id));
        QCOMPARE(loaded.nReservation(), id);
        QCOMPARE(loaded.strName(), QStringLiteral("Planning"));
        QCOMPARE(loaded.dtmStart(), At(2026, 3, 3, 9, 30));
        QCOMPARE(loaded.dtmEnd(), At(2026, 3, 3, 11, 15));
        QCOMPARE(loaded.nAsset(), 7);
        QCOMPARE(loaded.strEvent(), QStringLiteral("Meeting"));
        QCOMPARE(loaded.SearchProfile(), QStringLiteral("North first"));
        QCOMPARE(loaded.strCode1(), QStringLiteral("C1"));
        QCOMPARE(loaded.strCode2(), QStringLiteral("C2"));
        QCOMPARE(loaded.strCode3(), QStringLiteral("C3"));
        QCOMPARE(loaded.strOrganization(), QStringLiteral("Sales"));
        QCOMPARE(loaded.FullName(), QStringLiteral("Smith, Jo"));
        QCOMPARE(loaded.nAttendees(), 4);
        // 9:30 to 11:15 is one hour and 45 minutes, counted in minutes.
        QCOMPARE(loaded.nDuration(), 105);
        // Not stored: kept from before.
        QCOMPARE(loaded.strArea(), QStringLiteral("North"));
        QVERIFY(loaded.nPermanent());

        // Nothing was changed since the load, so a value that differs afterwards was altered on
        // its way through SetCurrent or Save.
        QVERIFY(loaded.Save());
        const DbRow row = stored(id);
        QCOMPARE(row.text(QStringLiteral("Code1")), QStringLiteral("C1"));
        QCOMPARE(row.text(QStringLiteral("Code2")), QStringLiteral("C2"));
        QCOMPARE(row.text(QStringLiteral("Code3")), QStringLiteral("C3"));
        QCOMPARE(row.dateTime(QStringLiteral("Start")), At(2026, 3, 3, 9, 30));
        QCOMPARE(row.text(QStringLiteral("Name")), QStringLiteral("Planning"));
        QCOMPARE(row.integer(QStringLiteral("AssetID")), 7);
    }

    // Save keeps the stored event name and organization when the entry's are empty, but
    // writes an empty last name, and asset 0.
    void saveKeepsNameWhenEmpty()
    {
        WaitList w(*site->db);
        fill(w);
        const int id = w.Add().valueOr(-1);
        QVERIFY(w.SetCurrent(id));
        w.setStrName(QString());
        // Three blanks count as empty here: the row must still say Sales after the Save.
        w.setStrOrganization(QStringLiteral("   "));
        w.setStrLast(QString());
        w.setNAsset(0);
        w.setSearchProfile(QStringLiteral("Changed"));
        QVERIFY(w.Save());
        const DbRow row = stored(id);
        QCOMPARE(row.text(QStringLiteral("Name")), QStringLiteral("Planning"));
        QCOMPARE(row.text(QStringLiteral("Organization")), QStringLiteral("Sales"));
        QCOMPARE(row.text(QStringLiteral("LastName")), QString());
        // QCOMPARE treats a null QString and an empty one as equal, so the line above would also
        // pass for a null column. This check shows that an empty text was really written.
        QVERIFY(!row.isNull(QStringLiteral("LastName")));
        QCOMPARE(row.integer(QStringLiteral("AssetID")), 0);
        // Save does not write the search profile: the entry holds "Changed", but the row keeps
        // what Add stored.
        QCOMPARE(row.text(QStringLiteral("SearchProfile")), QStringLiteral("North first"));
    }

    // The row vanishes between SetCurrent and Save. Save must then refuse and tell the user, and
    // must not bring the entry back by inserting it, hence the count of 0 at the end.
    void saveOfDeletedEntry()
    {
        WaitList w(*site->db);
        fill(w);
        const int id = w.Add().valueOr(-1);
        w.SetCurrent(id);
        site->run(QStringLiteral("DELETE FROM ExWaitList"));
        // The expected message is registered before the call, because the box is answered while
        // Save is still running.
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Record not found, possibly deleted by another user"));
        QVERIFY(w.Save().isRefused());
        QCOMPARE(site->count(QString(), {}, QStringLiteral("ExWaitList")), 0);
        QCOMPARE(prompt->records().last().icon, Prompt::Exclamation);
    }

    // A refused load must leave the entry as it was: the name from fill stays, and the number
    // stays 0 because no row was ever loaded.
    void setCurrentOfMissingEntryChangesNothing()
    {
        WaitList w(*site->db);
        fill(w);
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Wait List record not found, possibly deleted by another user"));
        QVERIFY(w.SetCurrent(99).isRefused());
        QCOMPARE(w.strName(), QStringLiteral("Planning"));
        QCOMPARE(w.nReservation(), 0);
    }

    // Start and end written with a value that is not a date keep the stored date and time.
    void datesTakeOnlyDates_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << QVariant(QStringLiteral("not a date"));
        QTest::newRow("empty text") << QVariant(QString());
        QTest::newRow("nothing") << QVariant();
        // A number is not converted to a date either.
        QTest::newRow("number") << QVariant(45000);
        QTest::newRow("invalid date-time") << QVariant(QDateTime());
        // The text has the right form, but February has no day 30, so it must be turned down like
        // the others.
        QTest::newRow("impossible day") << QVariant(QStringLiteral("2/30/2026"));
    }
    // Start and end first get different valid times, then the row's value is written over both.
    // The different times would also reveal a setter that touches the wrong one.
    void datesTakeOnlyDates()
    {
        QFETCH(QVariant, value);
        WaitList w(*site->db);
        w.setDtmStart(At(2026, 3, 3, 9, 30));
        w.setDtmEnd(At(2026, 3, 3, 17, 45));
        w.setDtmStart(value);
        w.setDtmEnd(value);
        QCOMPARE(w.dtmStart(), At(2026, 3, 3, 9, 30));
        QCOMPARE(w.dtmEnd(), At(2026, 3, 3, 17, 45));
    }

    // Texts are read as month/day/year with a 12-hour clock: "3/4/2026 2:30:00 PM" is 4 March,
    // 14:30. A plain QDate is accepted as well and stands for the day without a time.
    void datesReadDateTexts()
    {
        WaitList w(*site->db);
        w.setDtmStart(QStringLiteral("3/4/2026 2:30:00 PM"));
        QCOMPARE(w.dtmStart(), At(2026, 3, 4, 14, 30));
        w.setDtmEnd(QDate(2026, 3, 5));
        QCOMPARE(w.dtmEnd(), At(2026, 3, 5));
    }

    // A negative number is ignored and the 3 stays, while 0 is a valid count and replaces it.
    void attendees()
    {
        WaitList w(*site->db);
        w.setNAttendees(3);
        w.setNAttendees(-5);
        QCOMPARE(w.nAttendees(), 3);
        w.setNAttendees(0);
        QCOMPARE(w.nAttendees(), 0);
    }

    // The values in one call: each changed one through its setter's rule, the rest as held.
    void valuesInOneCall()
    {
        WaitList w(*site->db);
        fill(w);
        // No such person is stored, so only the names are taken over, with their blanks. The
        // event, codes and profile from fill stay.
        QVERIFY(w.SetFromPerson(QStringLiteral(" Nobody "), QStringLiteral("Here")));
        ReservationData wanted = w.values();
        QCOMPARE(wanted.name, QStringLiteral("Planning"));
        QCOMPARE(wanted.asset, 7);
        // The name is cut to 50 characters before its blanks go: one blank and 49 letters remain,
        // and trimming leaves 49.
        wanted.name = QStringLiteral(" ") + QString(60, u'n');
        wanted.organization = QString(25, u'o');
        // An invalid start and a negative attendee count are turned down by their setters' rules,
        // so 9:30 and 4 remain, while the valid changes in the same call still take effect.
        wanted.start = QDateTime();
        wanted.end = At(2026, 3, 4);
        wanted.attendees = -1;
        wanted.asset = 8;
        w.setValues(wanted);
        QCOMPARE(w.strName(), QString(49, u'n'));
        QCOMPARE(w.strOrganization(), QString(20, u'o'));
        QCOMPARE(w.dtmStart(), At(2026, 3, 3, 9, 30));
        QCOMPARE(w.dtmEnd(), At(2026, 3, 4));
        QCOMPARE(w.nAttendees(), 4);
        QCOMPARE(w.nAsset(), 8);
        QCOMPARE(w.strCode2(), QStringLiteral("C2"));
        QCOMPARE(w.SearchProfile(), QStringLiteral("North first"));
        // The last name came back from values() unchanged, so its setter's trimming did not run
        // and the blanks survive.
        QCOMPARE(w.strLast(), QStringLiteral(" Nobody "));

        wanted = w.values();
        // Changing the first name alone also trims the last name and rebuilds the full name, so "
        // Nobody " becomes "Nobody".
        wanted.firstName = QStringLiteral(" Jo ");
        w.setValues(wanted);
        QCOMPARE(w.strLast(), QStringLiteral("Nobody"));
        QCOMPARE(w.FullName(), QStringLiteral("Nobody, Jo"));
    }

    // The order of cutting and trimming differs between fields, and the inputs are chosen to show
    // it. The name is cut to 50 first, so its leading blank costs a letter and 49 remain.
    void textCuts()
    {
        WaitList w(*site->db);
        w.setStrName(QStringLiteral(" ") + QString(60, u'n'));
        QCOMPARE(w.strName(), QString(49, u'n'));
        // Here the leading blanks go before the cut: all 20 places hold letters, where cutting
        // first would have left 17.
        w.setStrCode1(QStringLiteral("   ") + QString(25, u'c'));
        QCOMPARE(w.strCode1(), QString(20, u'c'));
        // The cut at 20 falls right after the blank, which must go as well, leaving 19 letters.
        w.setStrEvent(QString(19, u'e') + QStringLiteral(" x"));
        QCOMPARE(w.strEvent(), QString(19, u'e'));
        w.setSearchProfile(QString(25, u'p'));
        QCOMPARE(w.SearchProfile(), QString(20, u'p'));
        w.setStrLast(QString(30, u'l'));
        w.setStrFirst(QStringLiteral(" Jo "));
        QCOMPARE(w.strLast(), QString(24, u'l'));
        QCOMPARE(w.FullName(), QString(24, u'l') + QStringLiteral(", Jo"));
    }

    // The full text loses only its outer blanks, so those around the comma stay, while last and
    // first are trimmed one by one. A comma at the very start does not split the text: the first
    // name keeps it, as in ", Jo".
    void strPerson_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("full");
        QTest::newRow("last, first") << QStringLiteral(" Smith ,  Jo ") << QStringLiteral("Smith") << QStringLiteral("Jo")
                                     << QStringLiteral("Smith ,  Jo");
        QTest::newRow("no comma") << QStringLiteral("Reception") << QStringLiteral("Reception") << QString()
                                  << QStringLiteral("Reception");
        QTest::newRow("leading comma") << QStringLiteral(", Jo") << QString() << QStringLiteral(", Jo")
                                       << QStringLiteral(", Jo");
        QTest::newRow("lone comma") << QStringLiteral(",") << QString() << QString() << QStringLiteral(",");
        // Through strPerson the two names are not cut at 30 letters, though setStrLast would cut
        // the last one to 24. Only the full text is limited, to 48 characters: 30 letters, the
        // comma and blank, and 16 more.
        QTest::newRow("long") << QString(30, u'a') + QStringLiteral(", ") + QString(30, u'b') << QString(30, u'a')
                              << QString(30, u'b') << QString(30, u'a') + QStringLiteral(", ") + QString(16, u'b');
    }
    void strPerson()
    {
        QFETCH(QString, text);
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, full);
        WaitList w(*site->db);
        w.setStrPerson(text);
        QCOMPARE(w.strLast(), last);
        QCOMPARE(w.strFirst(), first);
        QCOMPARE(w.strPerson(), full);
    }

    // The asset's name is looked up on request and not kept in the entry, so a rename shows at
    // once. A number without an asset gives a text with that number instead of an empty name.
    void strAssetName()
    {
        site->asset(7, QStringLiteral("Room 7"));
        WaitList w(*site->db);
        w.setNAsset(7);
        QCOMPARE(w.strAssetName(), QStringLiteral("Room 7"));
        site->run(QStringLiteral("UPDATE Asset SET Name = 'Renamed' WHERE AssetID = 7"));
        QCOMPARE(w.strAssetName(), QStringLiteral("Renamed"));
        w.setNAsset(8);
        QCOMPARE(w.strAssetName(), QStringLiteral("Not Found 8"));
    }

    // A copy stores the entry's current values as a new row, which the entry then holds.
    void copyHoldsTheNewEntry()
    {
        WaitList w(*site->db);
        fill(w);
        const int id = w.Add().valueOr(-1);
        w.SetCurrent(id);
        // The entry is changed but not saved before Copy. The new row must get 10 March, and the
        // old row must still hold 3 March, since Copy does not write back to it.
        w.setDtmStart(At(2026, 3, 10, 9, 30));
        w.setDtmEnd(At(2026, 3, 10, 11, 15));
        const int copy = w.Copy().valueOr(-1);
        QVERIFY(copy > id);
        QCOMPARE(w.nReservation(), copy);
        QCOMPARE(stored(copy).dateTime(QStringLiteral("Start")), At(2026, 3, 10, 9, 30));
        QCOMPARE(stored(copy).text(QStringLiteral("Name")), QStringLiteral("Planning"));
        QCOMPARE(stored(id).dateTime(QStringLiteral("Start")), At(2026, 3, 3, 9, 30));
    }

    void deleteRemovesTheRow()
    {
        WaitList w(*site->db);
        // This row is added but never loaded, so it must outlive both Delete calls on the other
        // one.
        const int keep = w.Add().valueOr(-1);
        const int id = w.Add().valueOr(-1);
        w.SetCurrent(id);
        QVERIFY(w.Delete());
        QVERIFY(w.Delete()); // gone already: nothing happens
        QCOMPARE(site->count(QString(), {}, QStringLiteral("ExWaitList")), 1);
        QVERIFY(stored(keep).integer(QStringLiteral("RequestID")) == keep);
    }

    // The person is found whatever the case of the letters, and organization, event type and
    // search profile come from the stored person. An unknown person still counts as success and
    // leaves the organization empty.
    void setFromPerson()
    {
        addPerson(*site->db, {.last = "Smith", .first = "Jo", .organization = "Sales", .eventType = "Office", .searchProfile = "North first"});
        WaitList w(*site->db);
        QVERIFY(w.SetFromPerson(QStringLiteral("smith"), QStringLiteral("jo")));
        QCOMPARE(w.strLast(), QStringLiteral("smith")); // as given
        QCOMPARE(w.strOrganization(), QStringLiteral("Sales"));
        QCOMPARE(w.strEvent(), QStringLiteral("Office"));
        QCOMPARE(w.SearchProfile(), QStringLiteral("North first"));
        QCOMPARE(w.FullName(), QString()); // not rebuilt

        WaitList nobody(*site->db);
        QVERIFY(nobody.SetFromPerson(QStringLiteral("No"), QStringLiteral("One")));
        QCOMPARE(nobody.strOrganization(), QString());
    }

    // An entry may open a connection of its own to the data directory's DKR.MDB.
    void ownConnection()
    {
        ResetSettingsCaches();
        WaitList own;
        QVERIFY2(own.isOpen(), qPrintable(own.opened().reason()));
        // The entry must not share the site's connection. Reading its row back through the site
        // below shows that both connections reach the same data.
        QVERIFY(own.database() != site->db.get());
        own.setStrName(QStringLiteral("Own"));
        const int id = own.Add().valueOr(-1);
        QVERIFY(id > 0);
        QCOMPARE(stored(id).text(QStringLiteral("Name")), QStringLiteral("Own"));
    }

    // A failing write goes to the error box; Ignore gives up with the failure result.
    void failedAddGoesToTheErrorBox()
    {
        // SQLite shows a temporary trigger only to the connection that made it, so this works
        // because the entry uses the site's own. ABORT undoes the insert and hands the text back
        // as the error.
        site->run(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.ExWaitList "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        WaitList w(*site->db);
        // Retry makes Add insert again, the trigger refuses again, and the second box is answered
        // with Ignore, which ends the loop. The two expectations must therefore stand in this
        // order.
        prompt->expectMessage(Prompt::AnswerRetry, QStringLiteral("Procedure = Add"));
        prompt->expectMessage(Prompt::AnswerIgnore, QStringLiteral("Module = Reservation Class"));
        const Result<int> added = w.Add();
        QVERIFY(added.isFailed());
        QVERIFY(!added.reason().isEmpty());

        // Copy is refused by the same trigger, but the box must name Copy as the procedure, not
        // Add.
        prompt->expectMessage(Prompt::AnswerIgnore, QStringLiteral("Procedure = Copy"));
        QVERIFY(w.Copy().isFailed());
    }

    // The program's "close all databases" reaches an entry's own connection as well.
    void ownConnectionIsClosedWithTheOthers()
    {
        ResetSettingsCaches();
        WaitList own;
        QVERIFY(own.isOpen());
        // The entry is still alive here, so its database pointer can be asked afterwards whether
        // the connection is open.
        CloseAllDatabases();
        QVERIFY(!own.database()->isOpen());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_WaitList)
#include "tst_waitlist.moc"
