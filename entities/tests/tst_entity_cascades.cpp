/*
 * The test functions here each build an own EntitySite, fill its tables, queue the answers a user
 * would give in ScriptedPrompt or FakeWindows, call an entity or a list command, and read the
 * tables back. Answers have to be queued before the call, because the code under test asks while
 * it runs. Afterwards the prompt's problems and records show whether the questions came as
 * scripted, and count and column show what the database holds. Failure cases use breakWritesTo to
 * make one table refuse a write, then check that the tables written in the same operation are back
 * in their old state. Cases that differ just in data are fed from a matching _data function.
 */
#include "AssetEntity.h"
#include "EntitySite.h"
#include "ListCommands.h"
#include "NameEntity.h"
#include "PersonEntity.h"
#include "ScriptedPrompt.h"

#include <QTest>

// Rename and delete of persons, locations and the records known by name: which tables
// each rewrites or clears, the questions asked first, the refusals, and that a failure
// part-way leaves everything as it was.
class tst_EntityCascades : public QObject
{
    Q_OBJECT

private:
    // The rows that may still name a deleted location's number.
    enum Reference {
        HomeLocation,
        ProfileStep,
        WaitListRequest,
        TwoNumbers
    };
    // Rows naming Smith, Anna in every table that names a person.
    void personEverywhere(EntitySite &site)
    {
        // Organization is filled so that the rename test can see a column outside the name
        // survive.
        site.person("Smith", "Anna", {{"Organization", "Acme"}});
        // This reservation is over the day before the tests' clock, so the delete question does
        // not count it. Tests that need a present or future one add it themselves.
        site.reservation(300, "2026-03-01 09:00:00", "2026-03-01 10:00:00", {{"LastName", "Smith"}, {"FirstName", "Anna"}});
        InsertRow(*site.db, "ProfileNote", {{"LastName", "Smith"}, {"FirstName", "Anna"}, {"Note", "tea"}});
        // The lower-case spelling is deliberate: rename and delete have to find this row for
        // Smith, Anna as well, so the tests also cover matching without regard to case.
        InsertRow(*site.db, "Phones", {{"LastName", "smith"}, {"FirstName", "anna"}, {"Number", "555"}});
        addWaitListEntry(*site.db, {.last = "Smith", .first = "Anna"});
        // A rename rewrites this row, but deleting the person leaves it in place.
        InsertRow(*site.db, "Asset/Person", {{"AssetID", 300}, {"LastName", "Smith"}, {"FirstName", "Anna"}});
        addAttendee(*site.db, {.reservation = 1, .last = "Smith", .first = "Anna"});
        InsertRow(*site.db, "WorkOrder", {{"LastName", "Smith"}, {"FirstName", "Anna"}});
    }
    // Just the two name parts are set, so this stands for a person picked by name. It inserts
    // nothing: a test that needs the row must add it, and the vanished-person test relies on it
    // being absent.
    PersonInfo smith()
    {
        PersonInfo p;
        p.setLastName("Smith");
        p.setFirstName("Anna");
        return p;
    }
    // Nothing is read from the database here. Tests that rename or delete pass the same number and
    // name as the row they inserted with site.asset.
    AssetInfo assetInfo(int number, const QString &name)
    {
        AssetInfo a;
        a.setNAsset(number);
        a.setName(name);
        a.setNLocation(true);
        return a;
    }

private slots:
    void personRenameRewritesEveryNamingTable()
    {
        EntitySite site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        FakeWindows windows;
        personEverywhere(site);
        // Called without new names, Rename asks for them in the rename window, and this pair is
        // what the fake window returns. renameDefaults records the values the window was opened
        // with, last and first name joined by a bar.
        windows.renames.append(qMakePair(QString("Jones"), QString("Anne")));
        PersonInfo person = smith();
        QVERIFY(PersonEntity(*site.db).Rename(person));
        QCOMPARE(windows.renameDefaults, QStringList{"Smith|Anna"});
        QCOMPARE(person.FullName(), QStringLiteral("Jones, Anne"));
        // S is the 19th letter and J the 10th, so 19 shows that Rename updates the name in the
        // caller's object but leaves its list position alone.
        QCOMPARE(person.ListID(), 19); // still under S until the next reload
        const QString renamed = "LastName = 'Jones' AND FirstName = 'Anne'";
        // Exactly one row per table must carry the new name. Phones is the telling one, since its
        // row was stored as smith, anna and is still rewritten to the exact new spelling.
        for (const char *table : {"Person", "Reservation", "ProfileNote", "Phones", "ExWaitList", "Asset/Person"})
            QVERIFY2(site.count(table, renamed) == 1, table);
        // The rest of the person row must come through the rename untouched.
        QCOMPARE(site.column("Person", "Organization"), QStringList{"Acme"});
        // History keeps the old name.
        QCOMPARE(site.count("Attendees", "LastName = 'Smith'"), 1);
        QCOMPARE(site.count("WorkOrder", "LastName = 'Smith'"), 1);
        QVERIFY(prompt.records().isEmpty());
    }

    void personRenameRefusals_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("message");
        // The duplicate check does not exempt the person being renamed, so confirming the
        // unchanged name is refused like any other clash.
        QTest::newRow("own name") << "Smith"
                                  << "Anna"
                                  << "There is already a person with that name in the database.";
        // The clash is found without regard to case. A consequence is that a rename cannot be used
        // to change just the capitals of a name.
        QTest::newRow("own name in other case") << "SMITH"
                                                << "anna"
                                                << "There is already a person with that name in the database.";
        QTest::newRow("another person") << "Lee"
                                        << "Kim"
                                        << "There is already a person with that name in the database.";
        // An empty last name makes Rename give up without a message. The empty third column stands
        // for that silence.
        QTest::newRow("cleared box") << ""
                                     << "Anna"
                                     << "";
        // FullName joins the parts with a comma and a blank, so this last name would read as
        // "Smith, Jr, Anna". The expected text is taken from checkLastName itself, which keeps the
        // test valid if the wording changes.
        QTest::newRow("comma and blank in the last name") << "Smith, Jr"
                                                          << "Anna"
                                                          << PersonInfo::checkLastName("Smith, Jr").reason();
    }
    void personRenameRefusals()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, message);
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        site.person("Smith", "Anna");
        site.person("Lee", "Kim");
        windows.renames.append(qMakePair(last, first));
        // The message is scripted just for the rows that expect one. For the silent row the check
        // further down requires that nothing at all was recorded.
        if (!message.isEmpty())
            prompt.expectMessage(Prompt::AnswerOk, message);
        PersonInfo person = smith();
        QVERIFY(!PersonEntity(*site.db).Rename(person));
        QVERIFY(prompt.problems().isEmpty());
        // The old row must still be there exactly once, and the caller's object must keep the old
        // name too, otherwise a list would show a name the database does not have.
        QCOMPARE(site.count("Person", "LastName = 'Smith' AND FirstName = 'Anna'"), 1);
        QCOMPARE(person.FullName(), QStringLiteral("Smith, Anna"));
        if (message.isEmpty())
            QVERIFY(prompt.records().isEmpty());
        else
            QCOMPARE(prompt.records().first().icon, Prompt::Exclamation);
    }

    void personRenameOfVanishedPersonSaysSo()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        // No person was inserted, so the lookup by the old name finds nothing and Rename stops
        // with this message before it writes.
        prompt.expectMessage(Prompt::AnswerOk, "The person record could not be found, possibly renamed or deleted by another user.");
        PersonInfo person = smith();
        QVERIFY(!PersonEntity(*site.db).Rename(person, "Jones", "Anne"));
        QVERIFY(prompt.problems().isEmpty());
        QVERIFY(windows.calls.isEmpty()); // names given: no dialog
    }

    void personRenameFailureLeavesAllAsItWas()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        personEverywhere(site);
        // The write is broken after the rows are in, so the fixture itself is complete and the
        // failure hits the rename part-way through its tables.
        site.breakWritesTo("ExWaitList");
        prompt.expectMessage(Prompt::AnswerIgnore, "disk says no");
        PersonInfo person = smith();
        QVERIFY(!PersonEntity(*site.db).Rename(person, "Jones", "Anne"));
        QVERIFY(prompt.problems().isEmpty());
        // The error shown to the user names the operation as well as the cause reported by the
        // database.
        QVERIFY(prompt.records().first().text.contains("Rename Person"));
        // Depth 0 means the failed rename closed its transaction. Were it left open, later writes
        // on this connection would become part of it and could be lost with it.
        QCOMPARE(site.db->transactionDepth(), 0);
        // ExWaitList is left out because its write is the one that fails. The other renamed tables
        // must show no trace of Jones, whether they were reached before the failure or not.
        for (const char *table : {"Person", "Reservation", "ProfileNote", "Phones", "Asset/Person"})
            QVERIFY2(site.count(table, "LastName = 'Jones'") == 0, table);
        QCOMPARE(person.FullName(), QStringLiteral("Smith, Anna"));
    }

    void personDeleteAsksAndKeepsReservations()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        personEverywhere(site);
        // The clock says 2 March 2026, noon: one reservation ends today, one tomorrow.
        site.reservation(300, "2026-03-02 08:00:00", "2026-03-02 09:00:00", {{"LastName", "Smith"}, {"FirstName", "Anna"}});
        site.reservation(300, "2026-03-03 08:00:00", "2026-03-03 09:00:00", {{"LastName", "Smith"}, {"FirstName", "Anna"}});
        prompt.expectMessage(Prompt::AnswerYes, "Delete Smith, Anna");
        // Three reservations exist but the count is 2. The one of 1 March is past, while the one
        // of 2 March, 08:00 to 09:00, is counted although it is noon, so the limit is the start of
        // today and not the current time.
        prompt.expectMessage(Prompt::AnswerYes, "There are 2 present and future reservations for this person.\r\nDo you wish to continue?");
        QVERIFY(PersonEntity(*site.db).Delete(smith()));
        QVERIFY(prompt.problems().isEmpty());
        // These tables lose their rows for the person, including the Phones row stored in lower
        // case.
        for (const char *table : {"Person", "Phones", "ProfileNote", "ExWaitList"})
            QVERIFY2(site.count(table) == 0, table);
        // All three reservations stay and still carry the name, past and future alike. The
        // question warns about them but a yes does not remove them.
        QCOMPARE(site.count("Reservation", "LastName = 'Smith'"), 3);
        QCOMPARE(site.count("Asset/Person"), 1);
    }

    void personDeleteDeclined_data()
    {
        QTest::addColumn<int>("firstAnswer");
        QTest::addColumn<bool>("secondAsked");
        // A no to the first question ends the deletion at once, so the reservation count is never
        // asked about.
        QTest::newRow("no to the first question") << int(Prompt::AnswerNo) << false;
        QTest::newRow("no to the reservations") << int(Prompt::AnswerYes) << true;
    }
    void personDeleteDeclined()
    {
        QFETCH(int, firstAnswer);
        QFETCH(bool, secondAsked);
        EntitySite site;
        ScriptedPrompt prompt;
        personEverywhere(site);
        site.reservation(300, "2026-03-05 08:00:00", "2026-03-05 09:00:00", {{"LastName", "Smith"}, {"FirstName", "Anna"}});
        // No text is given here, since the wording is checked in
        // personDeleteAsksAndKeepsReservations. The answer comes from the data row as an int and
        // is cast back.
        prompt.expectMessage(Prompt::Answer(firstAnswer));
        if (secondAsked)
            prompt.expectMessage(Prompt::AnswerNo, "There are 1 present");
        QVERIFY(!PersonEntity(*site.db).Delete(smith()));
        QVERIFY(prompt.problems().isEmpty());
        // Both questions come before the first write, so a no at either one leaves the person and
        // the phone row in place.
        QCOMPARE(site.count("Person"), 1);
        QCOMPARE(site.count("Phones"), 1);
    }

    void personWithoutFutureReservationsOneQuestion()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        personEverywhere(site); // its reservation ended yesterday
        // With a count of 0 the reservations question is skipped, and the single record checked
        // below proves it.
        prompt.expectMessage(Prompt::AnswerYes, "Delete Smith, Anna");
        QVERIFY(PersonEntity(*site.db).Delete(smith()));
        QCOMPARE(prompt.records().size(), 1);
    }

    void assetRenameChangesNameOnly()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        site.asset(300, "Desk 300");
        // Reservations refer to the asset by number, so a rename has nothing to rewrite in them.
        // This row is there to show that it stays under 300.
        site.reservation(300, "2026-03-03 08:00:00", "2026-03-03 09:00:00");
        AssetInfo asset = assetInfo(300, "Desk 300");
        // The typed blanks are trimmed before the name is stored: "  Window Desk  " becomes
        // "Window Desk" in the table and in the caller's object.
        prompt.expectInput("  Window Desk  ", false, "Enter new location name");
        QVERIFY(AssetEntity(*site.db).Rename(asset));
        QCOMPARE(prompt.records().first().title, QStringLiteral("Rename Asset"));
        QCOMPARE(site.column("Asset", "Name"), QStringList{"Window Desk"});
        QCOMPARE(asset.Name(), QStringLiteral("Window Desk"));
        QCOMPARE(site.count("Reservation", "Asset = 300"), 1);
    }

    void assetRenameRefusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << "" << true << "";
        // Typing exactly the current name counts as no change and ends without a message, just
        // like cancel.
        QTest::newRow("unchanged") << "Desk 300" << false << "";
        // A name that differs in case alone is not taken as unchanged. It goes on to the
        // uniqueness check, which ignores case and finds the asset's own row, so the rename is
        // refused.
        QTest::newRow("other case finds itself") << "DESK 300" << false << "DESK 300 already exists. Each asset must have a unique name";
        // The message repeats the name as typed, lobby, and not as stored, Lobby.
        QTest::newRow("another asset's name") << "lobby" << false << "lobby already exists.";
    }
    void assetRenameRefusals()
    {
        QFETCH(QString, typed);
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        EntitySite site;
        ScriptedPrompt prompt;
        site.asset(300, "Desk 300");
        site.asset(301, "Lobby");
        AssetInfo asset = assetInfo(300, "Desk 300");
        prompt.expectInput(typed, cancel);
        if (!message.isEmpty())
            prompt.expectMessage(Prompt::AnswerOk, message);
        QVERIFY(!AssetEntity(*site.db).Rename(asset));
        QVERIFY(prompt.problems().isEmpty());
        // The input box is itself a record, so a silent refusal leaves one and a refusal with a
        // message leaves two.
        QCOMPARE(prompt.records().size(), message.isEmpty() ? 1 : 2);
        QCOMPARE(site.column("Asset", "Name"), (QStringList{"Desk 300", "Lobby"}));
    }

    void assetBelow256IsNeverDeleted_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("deleted");
        // 255 and 256 sit on either side of the limit: the test is "less than 256", so 256 is the
        // lowest number that can be deleted.
        QTest::newRow("255") << 255 << false;
        QTest::newRow("256") << 256 << true;
    }
    void assetBelow256IsNeverDeleted()
    {
        QFETCH(int, number);
        QFETCH(bool, deleted);
        EntitySite site;
        ScriptedPrompt prompt;
        site.asset(number, "Room");
        // A refused asset gets a single message to acknowledge and no delete question. An allowed
        // one without reservations gets the question alone.
        if (deleted)
            prompt.expectMessage(Prompt::AnswerYes, "Delete Room");
        else
            prompt.expectMessage(Prompt::AnswerOk, "Deleting this asset may cause problems with Deskora (the asset number is less than 256).  Rename instead.");
        const Outcome result = AssetEntity(*site.db).Delete(assetInfo(number, "Room"));
        // Refused is told apart from the other outcomes, so a deletion that broke down in the
        // database would not pass here as the intended refusal.
        QCOMPARE(result.kind(), deleted ? Outcome::Done : Outcome::Refused);
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(site.count("Asset"), deleted ? 0 : 1);
    }

    void assetDeleteRemovesReservationsWithTheirBlocks()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        site.asset(300, "Desk 300");
        site.asset(301, "Desk 301");
        // The link is stored in both directions. Both rows must go, also the one that belongs to
        // the remaining asset 301 and merely points at 300.
        addLink(*site.db, 300, 301);
        addLink(*site.db, 301, 300);
        const int own = site.reservation(300, "2026-03-03 08:00:00", "2026-03-03 09:00:00", {{"Name", "Meeting"}});
        // This block lies on asset 301 but its Link holds the ID of the meeting on 300. It has to
        // disappear with that meeting, or 301 would stay blocked by a reservation that no longer
        // exists.
        site.reservation(301, "2026-03-03 08:00:00", "2026-03-03 09:00:00", {{"Name", "UNAVAILABLE"}, {"Link", own}});
        site.reservation(300, "2026-03-04 08:00:00", "2026-03-04 09:00:00", {{"Name", "Other"}});
        const int other = site.reservation(301, "2026-03-05 08:00:00", "2026-03-05 09:00:00", {{"Name", "Kept"}});
        addAssetEventType(*site.db, 300, "Desk");
        // The column of this table is spelled Orgainzation, and the key has to follow that
        // spelling to match it.
        InsertRow(*site.db, "Asset/Organization", {{"AssetID", 300}, {"Orgainzation", "Acme"}});
        InsertRow(*site.db, "Asset/Person", {{"AssetID", 300}, {"LastName", "Lee"}});
        addAssetArea(*site.db, 300, "North");
        addAssetArea(*site.db, 301, "North");
        InsertRow(*site.db, "Asset/StandardNote", {{"AssetID", 300}, {"StandardNote", "Keys"}});
        InsertRow(*site.db, "AutoNotes", {{"AssetID", 300}, {"StandardNote", "Keys"}});
        prompt.expectMessage(Prompt::AnswerYes, "Delete Desk 300");
        // The question counts the two rows under asset 300. The block on 301 is removed as well
        // but is not part of the number.
        prompt.expectMessage(Prompt::AnswerYes, "2 reservations exist for this asset in the database and will be deleted too.  Do you wish to continue?");
        QVERIFY(AssetEntity(*site.db).Delete(assetInfo(300, "Desk 300")));
        QVERIFY(prompt.problems().isEmpty());
        // Of four reservations one is left: two went with asset 300, one was the block placed by
        // the meeting, and the unlinked one on 301 stays.
        QCOMPARE(site.column("Reservation", "ID"), QStringList{QString::number(other)});
        for (const char *table : {"Asset/Event", "Asset/Organization", "Asset/Person", "Asset/StandardNote", "AutoNotes", "AssetLink"})
            QVERIFY2(site.count(table) == 0, table);
        // Both assets were in North, and the remaining row is the one for 301. The area itself is
        // not affected by deleting an asset in it.
        QCOMPARE(site.count("Asset/Area"), 1);
        QCOMPARE(site.column("Asset", "AssetID"), QStringList{"301"});
    }

    void assetDeleteFailureLeavesReservations()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        site.asset(300, "Desk 300");
        site.reservation(300, "2026-03-03 08:00:00", "2026-03-03 09:00:00");
        addAssetArea(*site.db, 300, "North");
        // Breaking the asset table makes the deletion fail although the user has agreed to
        // everything. Reservations and area rows must then still be there, or the asset would
        // survive without them.
        site.breakWritesTo("Asset");
        prompt.expectMessage(Prompt::AnswerYes);
        // The sentence has no singular form, so one reservation also reads "1 reservations".
        prompt.expectMessage(Prompt::AnswerYes, "1 reservations exist");
        prompt.expectMessage(Prompt::AnswerIgnore, "disk says no");
        QVERIFY(!AssetEntity(*site.db).Delete(assetInfo(300, "Desk 300")));
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(site.count("Reservation"), 1);
        QCOMPARE(site.count("Asset/Area"), 1);
    }

    // With the action log on, each reservation the deletion removes has its "Delete" entry once
    // the deletion is stored, and none when it failed and was rolled back.
    void assetDeleteLogsOnlyWhatItStored_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("stored") << false;
        QTest::newRow("failed") << true;
    }
    void assetDeleteLogsOnlyWhatItStored()
    {
        QFETCH(bool, fails);
        EntitySite site;
        ScriptedPrompt prompt;
        // Logging=1 turns the action log on, and the Files entry points at this test's own data
        // directory, where the log database is opened further down. The settings must be written
        // before the deletion that reads them.
        site.dir().writeWindowsFile(QStringLiteral("DKR.INI"),
                                    "[Files]\r\nDatabase=" + site.dir().dataDir().toUtf8() + "\r\n[Database]\r\nLogging=1\r\n");
        site.asset(300, "Desk 300");
        // The two IDs are kept because the log entries are compared by reservation ID. Entries
        // hold just deletions in the end, so inserting these rows leaves nothing in the log.
        const int first = site.reservation(300, "2026-03-03 08:00:00", "2026-03-03 09:00:00");
        const int second = site.reservation(300, "2026-03-04 08:00:00", "2026-03-04 09:00:00");
        if (fails)
            site.breakWritesTo("Asset");
        prompt.expectMessage(Prompt::AnswerYes);
        prompt.expectMessage(Prompt::AnswerYes, "2 reservations exist");
        if (fails)
            prompt.expectMessage(Prompt::AnswerIgnore, "disk says no");
        QCOMPARE(AssetEntity(*site.db).Delete(assetInfo(300, "Desk 300")).isDone(), !fails);
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(site.count("Reservation"), fails ? 2 : 0);
        // Nothing may be left waiting in either case: after success the pending entries have been
        // moved on, and after a failure the rollback has taken them away.
        QCOMPARE(site.count("LogPending"), 0);
        // The log is a database file of its own, so rolling back the site's database could not
        // undo a row already written there. That is why the failed case has to look in this file
        // too.
        const Result<std::unique_ptr<Database>> log =
            Database::open(QDir(site.dir().dataDir()).filePath(QStringLiteral("DKRLOG.MDB")));
        QVERIFY(log);
        QStringList entries;
        // Sorting by ChangeID gives the entries in the order they were made. With reservation IDs
        // 1 and 2 the list would be "Delete 1", "Delete 2".
        for (const DbRow &row : (*log)->query(QStringLiteral("SELECT Change, ID FROM Log ORDER BY ChangeID")).valueOr({}))
            entries.append(row.text("Change") + QLatin1Char(' ') + row.text("ID"));
        QCOMPARE(entries, fails ? QStringList() : QStringList({QStringLiteral("Delete %1").arg(first), QStringLiteral("Delete %1").arg(second)}));
    }

    void assetDeleteWithoutReservationsOneQuestion()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        site.asset(300, "Desk 300");
        prompt.expectMessage(Prompt::AnswerYes, "Delete Desk 300");
        QVERIFY(AssetEntity(*site.db).Delete(assetInfo(300, "Desk 300")));
        QCOMPARE(prompt.records().size(), 1);
    }

    void assetDeleteRemovesReservationsTheEngineCannotRead_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        // An empty QVariant is bound as Null, so these rows test missing values and the last two
        // test text that cannot be read as a date.
        QTest::newRow("Null Start") << "Start" << QVariant();
        QTest::newRow("Null End") << "End" << QVariant();
        QTest::newRow("Null Attendees") << "Attendees" << QVariant();
        QTest::newRow("Null Permanent") << "Permanent" << QVariant();
        QTest::newRow("Null Locked") << "Locked" << QVariant();
        QTest::newRow("start that is no date") << "Start" << QVariant("next Tuesday");
        // Neither the day nor the hour exists, although the text has the usual shape of a stored
        // date.
        QTest::newRow("end that is no date") << "End" << QVariant("2026-02-30 25:00:00");
    }
    void assetDeleteRemovesReservationsTheEngineCannotRead()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        EntitySite site;
        ScriptedPrompt prompt;
        // A database written by older programs may hold a Null where the schema now forbids one.
        const QString sql = site.db->query("SELECT sql FROM sqlite_master WHERE name = 'Reservation'")->first().text("sql");
        // The table's own CREATE statement was read just before this, and the order matters: after
        // the rename sqlite_master lists the table as StrictReservation and the lookup by name
        // would find no row.
        site.run("ALTER TABLE Reservation RENAME TO StrictReservation");
        // Running the statement again without its NOT NULL parts gives an empty Reservation table
        // with the same columns that accepts Null. It has to happen before the reservations are
        // added, so that they land in the new table. The copy is needed because replace changes
        // the string in place.
        site.run(QString(sql).replace("NOT NULL ", ""));
        site.asset(300, "Desk 300");
        site.asset(301, "Desk 301");
        addLink(*site.db, 300, 301);
        const int readable = site.reservation(300, "2026-03-03 08:00:00", "2026-03-03 09:00:00");
        const int unreadable = site.reservation(300, "2026-03-04 08:00:00", "2026-03-04 09:00:00");
        // Each reservation on 300 has placed a block on 301, tied to it by Link. The block of the
        // unreadable one has to go as well, so finding blocks cannot depend on reading their
        // owner.
        site.reservation(301, "2026-03-03 08:00:00", "2026-03-03 09:00:00", {{"EventType", "UNAVAILABLE"}, {"Link", readable}});
        site.reservation(301, "2026-03-04 08:00:00", "2026-03-04 09:00:00", {{"EventType", "UNAVAILABLE"}, {"Link", unreadable}});
        const int kept = site.reservation(301, "2026-03-05 08:00:00", "2026-03-05 09:00:00");
        // A column name cannot be bound as a parameter, so it is put into the text, in quotes
        // because End is an SQL keyword. Value and ID are bound. The damage is done after the
        // insert so that the row starts out complete.
        site.run(QStringLiteral("UPDATE Reservation SET \"%1\" = :v WHERE ID = :id").arg(field),
                 {{"v", value}, {"id", unreadable}});
        prompt.expectMessage(Prompt::AnswerYes, "Delete Desk 300");
        // The unreadable reservation is counted too. A count that skipped it would say 1 and the
        // user would agree to less than what is deleted.
        prompt.expectMessage(Prompt::AnswerYes, "2 reservations exist");
        QVERIFY(AssetEntity(*site.db).Delete(assetInfo(300, "Desk 300")));
        QVERIFY(prompt.problems().isEmpty());
        // Nothing stays under the freed number, nor the blocks the reservations placed.
        QCOMPARE(site.column("Reservation", "ID"), QStringList{QString::number(kept)});
        QCOMPARE(site.column("Asset", "AssetID"), QStringList{"301"});
    }

    void assetDeleteReleasesEveryReferenceToItsNumber()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        site.asset(300, "Desk 300");
        site.asset(301, "Desk 301");
        // Locations 300 and 301 are both named in the tables below, so each check can show that
        // references to 301 go while those to 300 stay.
        site.person("Lee", "Kim", {{"Asset", 301}});
        site.person("Park", "Jo", {{"Asset", 300}});
        addProfileStep(*site.db, {.profile = "Quiet", .priority = 1, .asset = 301});
        addProfileStep(*site.db, {.profile = "Quiet", .priority = 2, .asset = 300});
        addProfileStep(*site.db, {.profile = "Only 301", .priority = 1, .asset = 301});
        // This step searches by event type and area and names no location, so the deletion must
        // not take it.
        addProfileStep(*site.db, {.profile = "Quiet", .priority = 3, .eventType = "Desk", .area = "North"});
        addWaitListEntry(*site.db, {.asset = 301, .end = At(2026, 4, 1), .last = "Lee"});
        addWaitListEntry(*site.db, {.asset = 300, .end = At(2026, 4, 1), .last = "Park"});
        // Asset 0 means that the request names no particular location, so it has to survive.
        addWaitListEntry(*site.db, {.asset = 0, .end = At(2026, 4, 1), .last = "Kim"});
        addLink(*site.db, 300, 301);
        // The lists are loaded once the rows exist, because DeleteListItems works on these loaded
        // lists and the test later checks that they were brought up to date.
        QVERIFY(site.lists.LoadAllLists());
        QVERIFY(site.lists.searchProfiles().contains("Only 301"));

        prompt.expectMessage(Prompt::AnswerYes, "Delete Desk 301");
        // The command takes the name shown in the list, not the asset number.
        QString key = "Desk 301";
        ListCommands(site.lists).DeleteListItems(ListKind::Locations, key);
        QVERIFY(prompt.problems().isEmpty());
        // A person is kept and the home location set to 0, whereas steps and wait-list requests
        // for the location are deleted as rows.
        QCOMPARE(site.column("Person", "Asset"), (QStringList{"0", "300"}));
        // Step 1 is gone and the others keep priorities 2 and 3. The gap is not closed by
        // renumbering.
        QCOMPARE(site.column("SearchProfile", "Priority", "SearchProfile = 'Quiet'"), (QStringList{"2", "3"}));
        // The profile's one step named 301, so the whole profile ceases to exist. It must vanish
        // from the loaded list too, while Quiet, which has steps left, stays there.
        QCOMPARE(site.count("SearchProfile", "SearchProfile = 'Only 301'"), 0);
        QCOMPARE(site.column("ExWaitList", "LastName"), (QStringList{"Park", "Kim"}));
        QCOMPARE(site.count("AssetLink"), 0);
        QVERIFY(!site.lists.searchProfiles().contains("Only 301"));
        QVERIFY(site.lists.searchProfiles().contains("Quiet"));

        // The highest number is free again; the location that takes it inherits nothing.
        windows.newAssets.append({"Broom Closet", QString(), false, false});
        ListCommands(site.lists).AddListItem(ListKind::Locations);
        // With 301 deleted the highest number in use is 300, so the new location gets 300 + 1 =
        // 301. This reuse is the reason why no row may still name the old 301.
        QCOMPARE(site.column("Asset", "AssetID", "Name = 'Broom Closet'"), QStringList{"301"});
        for (const char *column : {"Person.Asset", "SearchProfile.AssetID", "ExWaitList.AssetID", "Reservation.Asset",
                                   "AssetLink.AssetID", "AssetLink.LinkID"}) {
            // Each entry is split at the dot: "Person.Asset" gives table Person and column Asset.
            // AssetLink appears twice because a link can name the number on either side.
            const QString table = QString::fromLatin1(column).section('.', 0, 0);
            const QString field = QString::fromLatin1(column).section('.', 1);
            QVERIFY2(site.count(table, QStringLiteral("\"%1\" = 301").arg(field)) == 0, column);
        }
    }

    void newLocationPassesOverANumberStillNamed_data()
    {
        // The enum travels as a plain int, a type QTest columns accept without further
        // declaration.
        QTest::addColumn<int>("reference");
        QTest::addColumn<QString>("expected");
        QTest::newRow("home location") << int(HomeLocation) << "302";
        QTest::newRow("profile step") << int(ProfileStep) << "302";
        QTest::newRow("wait-list request") << int(WaitListRequest) << "302";
        // A single link row names 301 and 302, so both are passed over and the next number is 303.
        // This shows that the search goes on until a number is free and does not stop after one
        // step.
        QTest::newRow("two numbers") << int(TwoNumbers) << "303";
    }
    void newLocationPassesOverANumberStillNamed()
    {
        QFETCH(int, reference);
        QFETCH(QString, expected);
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        site.asset(300, "Desk 300");
        // The lists are loaded before the reference is written, so they know nothing of it. The
        // number can be passed over just if AddListItem looks into the database.
        QVERIFY(site.lists.LoadAllLists());
        // Written after a delete by a desk whose list still held the deleted location.
        switch (reference) {
        case HomeLocation: addPerson(*site.db, {.last = "Lee", .first = "Kim", .asset = 301}); break;
        case ProfileStep: addProfileStep(*site.db, {.profile = "Quiet", .priority = 1, .asset = 301}); break;
        case WaitListRequest: addWaitListEntry(*site.db, {.asset = 301}); break;
        case TwoNumbers: addLink(*site.db, 301, 302); break;
        }
        windows.newAssets.append({"Broom Closet", QString(), false, false});
        ListCommands(site.lists).AddListItem(ListKind::Locations);
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(site.column("Asset", "AssetID", "Name = 'Broom Closet'"), QStringList{expected});
        // The loaded list must hold the new location under the same number that was stored.
        QCOMPARE(site.lists.AssetNameFromId(expected.toInt()), QStringLiteral("Broom Closet"));
    }

    void eventTypeRenameLeavesTheEnginesBlocks()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        addEventType(*site.db, "Unavailable");
        // The three spellings differ in case alone. UNAVAILABLE in full capitals marks the blocks
        // on linked assets, while the other two are ordinary uses of the event type named
        // Unavailable.
        for (const char *type : {"UNAVAILABLE", "Unavailable", "unavailable"}) {
            site.reservation(300, "2026-03-03 08:00:00", "2026-03-03 09:00:00", {{"EventType", type}});
            addAssetEventType(*site.db, 300, type);
            InsertRow(*site.db, "AutoNotes", {{"AssetID", 300}, {"EventType", type}});
        }
        prompt.expectInput("Closed");
        QString name = "Unavailable";
        QVERIFY(NameEntity(NameEntity::EventType, *site.db).Rename(name));
        QVERIFY(prompt.problems().isEmpty());
        // Rows come back in the order they were inserted. The one in full capitals is unchanged
        // and the other two are now Closed, so the rename ignores case except for that one
        // spelling. Renaming the blocks would make them look like ordinary reservations.
        for (const char *table : {"Reservation", "Asset/Event", "AutoNotes"})
            QCOMPARE(site.column(table, "EventType"), (QStringList{"UNAVAILABLE", "Closed", "Closed"}));
        QCOMPARE(site.column("EventType", "Name"), QStringList{"Closed"});
    }

    void nameRenameCascades_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("renamed"); // "table.field" now holding the new name
        QTest::addColumn<QStringList>("kept");    // "table.field" still holding the old name
        // An area rename does not reach into reservations, unlike the renames of organizations and
        // event types below.
        QTest::newRow("area") << int(NameEntity::Area) << "South"
                              << QStringList{"Area.Name", "Asset/Area.AreaName", "Person.Area", "Person.Area2", "Person.Area3", "SearchProfile.Area"}
                              << QStringList{"Reservation.Area"};
        // Wait-list requests and work orders keep the old organization. The wait list also keeps
        // the old name in the event type and search profile rows.
        QTest::newRow("organization") << int(NameEntity::Organization) << "South"
                                      << QStringList{"Organization.Name", "Asset/Organization.Orgainzation", "Person.Organization", "Reservation.Organization"}
                                      << QStringList{"ExWaitList.Organization", "WorkOrder.Organization"};
        QTest::newRow("event type") << int(NameEntity::EventType) << "South"
                                    << QStringList{"EventType.Name", "Asset/Event.EventType", "Person.EventType", "Reservation.EventType",
                                                   "SearchProfile.EventType", "AutoNotes.EventType", "EventType/StandardNote.EventType"}
                                    << QStringList{"ExWaitList.EventType"};
        QTest::newRow("search profile") << int(NameEntity::SearchProfile) << "South"
                                        << QStringList{"SearchProfile.SearchProfile", "Person.SearchProfile"}
                                        << QStringList{"ExWaitList.SearchProfile"};
        QTest::newRow("storage") << int(NameEntity::Storage) << "South"
                                 << QStringList{"Storage.StorageID", "Person.Storage"} << QStringList{};
        QTest::newRow("typed name cut to 20") << int(NameEntity::Area) << "  Twenty-five letters long "
                                              << QStringList{"Area.Name"} << QStringList{};
    }
    void nameRenameCascades()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QStringList, renamed);
        QFETCH(QStringList, kept);
        EntitySite site;
        ScriptedPrompt prompt;
        QStringList all = renamed + kept;
        // Every column of both lists holds "North" in one row of its table.
        for (const QString &column : all) {
            const QString table = column.section('.', 0, 0);
            const QString field = column.section('.', 1);
            // Person rows need a name. Using the column as the last name keeps them distinct, so
            // Area, Area2 and Area3 give three persons with one filled column each.
            if (table == "Person")
                addPerson(*site.db, {.last = field, .first = "x", .more = {{field, "North"}}});
            else
                InsertRow(*site.db, table, {{field, "North"}});
        }
        if (!all.contains("Area.Name") && kind == NameEntity::Area)
            addArea(*site.db, "North");
        prompt.expectInput(typed);
        QString name = "North";
        QVERIFY(NameEntity(NameEntity::Kind(kind), *site.db).Rename(name));
        QVERIFY(prompt.problems().isEmpty());
        // The limit is applied after trimming, and a cut can leave a blank at the end, hence the
        // second trim. "Twenty-five letters long" is cut to "Twenty-five letters " with 20
        // characters and ends as the 19 characters "Twenty-five letters".
        const QString expected = typed.trimmed().left(20).trimmed();
        QCOMPARE(name, expected);
        for (const QString &column : renamed) {
            // COLLATE BINARY makes the comparison exact, so a row with the right letters in the
            // wrong case does not count as renamed.
            const QString where = QStringLiteral("\"%1\" = :n COLLATE BINARY").arg(column.section('.', 1));
            QVERIFY2(site.count(column.section('.', 0, 0), where, {{"n", expected}}) == 1, qPrintable(column));
        }
        for (const QString &column : kept) {
            const QString where = QStringLiteral("\"%1\" = 'North'").arg(column.section('.', 1));
            QVERIFY2(site.count(column.section('.', 0, 0), where) == 1, qPrintable(column));
        }
    }

    void areaRenameKeepsLinksOfOtherCase()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        addArea(*site.db, "North");
        addAssetArea(*site.db, 300, "North");
        addAssetArea(*site.db, 301, "NORTH");
        site.person("Lee", "Kim", {{"Area", "NORTH"}});
        QString name = "North";
        // With the new name passed in, Rename asks for no input, so none is scripted.
        QVERIFY(NameEntity(NameEntity::Area, *site.db).Rename(name, QString("South")));
        // Asset links are matched with exact case, so NORTH stays, while the person's NORTH is
        // matched without regard to case and becomes South. The two tables follow different rules,
        // and a common comparison for both would break one of these checks.
        QCOMPARE(site.column("Asset/Area", "AreaName"), (QStringList{"South", "NORTH"}));
        QCOMPARE(site.column("Person", "Area"), QStringList{"South"});
    }

    void nameRenameRefusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // As with persons and assets, the record clashes with itself when the name differs in case
        // alone.
        QTest::newRow("area own name other case") << int(NameEntity::Area) << "NORTH"
                                                  << "An area with that name already exists in the database.";
        QTest::newRow("organization") << int(NameEntity::Organization) << "north"
                                      << "An organization with that name already exists in the database.";
        QTest::newRow("event type") << int(NameEntity::EventType) << "North"
                                    << "An event type (space type) with that name already exists in the database.";
        QTest::newRow("search profile") << int(NameEntity::SearchProfile) << "North"
                                        << "A Search Profile with that name already exists in the database.";
        QTest::newRow("storage") << int(NameEntity::Storage) << "North"
                                 << "An Storage ID with that name already exists in the database.";
        // Blanks are trimmed to nothing, which ends the rename without a message.
        QTest::newRow("blank answer") << int(NameEntity::Storage) << "   "
                                      << "";
    }
    void nameRenameRefusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        EntitySite site;
        ScriptedPrompt prompt;
        // The name is stored for all five kinds, so whichever kind a row picks finds its record
        // and then clashes with it.
        addArea(*site.db, "North");
        addOrganization(*site.db, "North");
        addEventType(*site.db, "North");
        // A search profile has no separate name record. It exists through its steps, so one step
        // is enough to make the name taken.
        addProfileStep(*site.db, {.profile = "North"});
        addStorage(*site.db, "North");
        prompt.expectInput(typed);
        if (!message.isEmpty())
            prompt.expectMessage(Prompt::AnswerOk, message);
        QString name = "North";
        QVERIFY(!NameEntity(NameEntity::Kind(kind), *site.db).Rename(name));
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(name, QStringLiteral("North"));
    }

    void nameRenameOfVanishedRecord()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        // The organization was never inserted, so the rename stops at the lookup. The new name is
        // passed in, which makes this message the first record.
        prompt.expectMessage(Prompt::AnswerOk, "Organization record could not be found, possibly deleted or renamed by another user");
        QString name = "Gone";
        QVERIFY(!NameEntity(NameEntity::Organization, *site.db).Rename(name, QString("New")));
        QCOMPARE(prompt.records().first().icon, Prompt::Exclamation);
    }

    void eventTypeRenameFailureRollsBack()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        addEventType(*site.db, "Desk");
        addAssetEventType(*site.db, 300, "Desk");
        site.person("Lee", "Kim", {{"EventType", "Desk"}});
        InsertRow(*site.db, "AutoNotes", {{"AssetID", 300}, {"EventType", "Desk"}});
        // The failure is placed in one of the dependent tables, so the event type's own record and
        // the other users of the name must all be found as they were.
        site.breakWritesTo("EventType/StandardNote");
        InsertRow(*site.db, "EventType/StandardNote", {{"EventType", "Desk"}, {"StandardNote", "Keys"}});
        prompt.expectMessage(Prompt::AnswerIgnore, "disk says no");
        QString name = "Desk";
        QVERIFY(!NameEntity(NameEntity::EventType, *site.db).Rename(name, QString("Office")));
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(site.column("EventType", "Name"), QStringList{"Desk"});
        QCOMPARE(site.column("Asset/Event", "EventType"), QStringList{"Desk"});
        QCOMPARE(site.column("Person", "EventType"), QStringList{"Desk"});
        QCOMPARE(site.column("AutoNotes", "EventType"), QStringList{"Desk"});
    }

    void nameDeletes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("gone");    // "table.field" without rows naming North
        QTest::addColumn<QStringList>("emptied"); // person fields now empty
        QTest::addColumn<QStringList>("kept");    // "table.field" still naming North
        QTest::newRow("area") << int(NameEntity::Area) << QStringList{"Ok to delete area: North"}
                              << QStringList{"Area.Name", "Asset/Area.AreaName", "SearchProfile.Area"}
                              << QStringList{"Area", "Area2", "Area3"} << QStringList{"Reservation.Area"};
        // SearchProfile.Area holds North too, but there it is an area. Deleting the organization
        // of the same name must leave it alone.
        QTest::newRow("organization") << int(NameEntity::Organization) << QStringList{"Ok to delete organization: North"}
                                      << QStringList{"Organization.Name", "Asset/Organization.Orgainzation"}
                                      << QStringList{"Organization"} << QStringList{"Reservation.Organization", "SearchProfile.Area"};
        QTest::newRow("event type") << int(NameEntity::EventType) << QStringList{"Ok to delete event type: North"}
                                    << QStringList{"EventType.Name", "Asset/Event.EventType", "SearchProfile.EventType"}
                                    << QStringList{"EventType"} << QStringList{"Reservation.EventType"};
        // Search profiles and storages ask a second question with the number of persons concerned,
        // while the other kinds ask once and empty the person fields without giving a number.
        QTest::newRow("search profile") << int(NameEntity::SearchProfile)
                                        << QStringList{"Delete North", "1 persons with this search profile will have their search profiles set to nothing.  Continue?"}
                                        << QStringList{"SearchProfile.SearchProfile"} << QStringList{"SearchProfile"} << QStringList{};
        QTest::newRow("storage") << int(NameEntity::Storage)
                                 << QStringList{"Delete North", "1 persons with this storage will have their storage set to nothing.  Continue?"}
                                 << QStringList{"Storage.StorageID"} << QStringList{"Storage"} << QStringList{};
    }
    void nameDeletes()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, emptied);
        QFETCH(QStringList, kept);
        EntitySite site;
        ScriptedPrompt prompt;
        // Each listed column gets a row of its own holding North, which is why the checks at the
        // end expect 0 or exactly 1.
        for (const QString &column : gone + kept)
            InsertRow(*site.db, column.section('.', 0, 0), {{column.section('.', 1), "North"}});
        QVariantMap fields;
        for (const QString &field : emptied)
            fields.insert(field, "North");
        // One person carries North in all the fields to be emptied. For an area that means three
        // fields cleared in a single row, and for the second question it gives the count of 1.
        site.person("Lee", "Kim", fields);
        for (const QString &q : questions)
            prompt.expectMessage(Prompt::AnswerYes, q);
        QVERIFY(NameEntity(NameEntity::Kind(kind), *site.db).Delete("North"));
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(prompt.records().size(), questions.size());
        // Only the area's question comes without an icon; the persons' count never has one.
        QCOMPARE(prompt.records().first().icon, kind == NameEntity::Area ? Prompt::NoIcon : Prompt::Question);
        if (questions.size() > 1)
            QCOMPARE(prompt.records().at(1).icon, Prompt::NoIcon);
        for (const QString &column : gone)
            QVERIFY2(site.count(column.section('.', 0, 0), QStringLiteral("\"%1\" = 'North'").arg(column.section('.', 1))) == 0, qPrintable(column));
        // The list has exactly one empty entry: the person is still there and just the field was
        // cleared.
        for (const QString &field : emptied)
            QCOMPARE(site.column("Person", field), QStringList{""});
        for (const QString &column : kept)
            QVERIFY2(site.count(column.section('.', 0, 0), QStringLiteral("\"%1\" = 'North'").arg(column.section('.', 1))) == 1, qPrintable(column));
    }

    void storageDeleteDeclinedAtCount()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        addStorage(*site.db, "Attic");
        site.person("Lee", "Kim", {{"Storage", "Attic"}});
        // Stored as attic, this person is still counted, which makes the number in the question 2
        // and not 1.
        site.person("Lee", "Sam", {{"Storage", "attic"}});
        prompt.expectMessage(Prompt::AnswerYes, "Delete Attic");
        prompt.expectMessage(Prompt::AnswerNo, "2 persons with this storage");
        QVERIFY(!NameEntity(NameEntity::Storage, *site.db).Delete("Attic"));
        // The count is asked before anything is written, so a no here keeps the storage and both
        // persons' entries, even though the first question was answered with yes.
        QCOMPARE(site.count("Storage"), 1);
        QCOMPARE(site.count("Person", "Storage = 'Attic'"), 2);
    }

    void openForms()
    {
        EntitySite site;
        FakeWindows windows;
        NameEntity(NameEntity::Area, *site.db).OpenForm("North");
        NameEntity(NameEntity::Storage, *site.db).OpenForm("Attic");
        NameEntity(NameEntity::EventType, *site.db).OpenForm("Desk");
        NameEntity(NameEntity::Organization, *site.db).OpenForm("Acme");
        NameEntity(NameEntity::SearchProfile, *site.db).OpenForm("Quiet");
        PersonEntity(*site.db).OpenForm(smith());
        AssetEntity(*site.db).OpenForm(assetInfo(300, "Desk 300"));
        // No records were inserted, so OpenForm passes on what it was given without needing a row.
        // Areas and storages share the values window, event types and search profiles have their
        // own calls, and organizations, persons and assets go through select. The asset entry also
        // carries its number, 300, after the hash sign.
        QCOMPARE(windows.calls, (QStringList{"values:11|North|0", "values:16|Attic|0", "eventType:Desk", "select:Acme||29",
                                             "searchProfile:Quiet", "select:Smith|Anna|1", "select:Desk 300||27#300"}));
    }
};

// The guiless main creates a QCoreApplication, which is enough because windows and prompts are
// replaced by fakes. The .moc include after it is needed since the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_GUILESS_MAIN(tst_EntityCascades)
#include "tst_entity_cascades.moc"
