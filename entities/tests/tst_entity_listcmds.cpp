/*
 * Each test builds a fresh EntitySite, fills its database with rows, usually loads the lists, runs
 * one command and then checks three things: the stored rows, the in-memory lists and the windows
 * asked for. ScriptedPrompt and FakeWindows are never handed to ListCommands, yet they answer its
 * questions and dialogs, so they must be alive while a command runs and be given their answers
 * before it. Rows added through the site after LoadAllLists are in the database but not in the
 * lists, and several tests rely on that gap. Prompt problems() is checked after the command to
 * show that the expected messages and the ones given agree.
 */
#include "AssetItem.h"
#include "EntitySite.h"
#include "ListCommands.h"
#include "RecordCopy.h"
#include "ScriptedPrompt.h"
#include "SelectValuesModel.h"

#include <QTest>

// The main list's add, rename, delete and open commands with their lists, the
// find-or-create checks, record copies, the link editor's storage and the asset editor.
class tst_EntityListCommands : public QObject
{
    Q_OBJECT

private:
    // Keeps the order and the duplicates of the list, so a comparison with the result also checks
    // sorting and shows two items with the same text as two entries.
    QStringList texts(const QList<MainListItem> &items)
    {
        QStringList out;
        for (const MainListItem &item : items)
            out.append(item.text);
        return out;
    }

private slots:
    // The number of a new location is one above the highest in the Asset table, not in the loaded
    // list. The list ends at 14 and would give 15, which is taken by then; the table ends at 15
    // and gives 16. The gap from 11 to 13 is not filled.
    void newLocationTakesNumberFromDatabase()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        for (int i = 1; i <= 10; ++i)
            site.asset(i, QStringLiteral("Room %1").arg(i));
        site.asset(14, "Room 14");
        QVERIFY(site.lists.LoadAllLists());
        // Another desk adds number 15 after this list was loaded.
        site.asset(15, "Elsewhere");
        // The queued answer holds the new name, the name of a location to copy from (none here)
        // and two flags. With both flags set, as in the next test, the editors "values:1" and
        // "values:3" are opened for the new number.
        windows.newAssets.append({"Window Desk", QString(), false, false});
        ListCommands(site.lists).AddListItem(ListKind::Locations);
        QVERIFY(prompt.problems().isEmpty());
        const DbRows rows = *site.db->query("SELECT * FROM Asset WHERE Name = 'Window Desk'");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().integer("AssetID"), 16);
        QCOMPARE(rows.first().integer("Location"), 1);
        QCOMPARE(rows.first().integer("MaxOccupancy"), 1);
        QCOMPARE(rows.first().integer("CostBase"), 0);
        QVERIFY(rows.first().isNull("Description"));
        QCOMPARE(site.lists.AssetNameFromId(16), QStringLiteral("Window Desk"));
        // Adding a location puts just the new one into the list and does not reload it, so the row
        // from the other desk still shows as missing although it is in the table.
        QCOMPARE(site.lists.AssetNameFromId(15), QStringLiteral("Missing 15"));
        // The log keeps the order of the window calls. A selected location is written as its name,
        // an empty part, the list kind 27 and its number after the "#".
        QCOMPARE(windows.calls, (QStringList{"newAsset", "select:Window Desk||27#16"}));
        QCOMPARE(windows.refills, QList<int>{27});
    }

    // Deleting the last location and adding another gives the same number again: 300 is then the
    // highest in the table, so the new one becomes 301. The number must lead to the new name and
    // not to a leftover of the deleted entry.
    void newLocationAfterDeleteKeepsPositions()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        site.asset(300, "Desk 300");
        site.asset(301, "Desk 301");
        QVERIFY(site.lists.LoadAllLists());
        prompt.expectMessage(Prompt::AnswerYes, "Delete Desk 301");
        // The command takes a variable here and not a literal; RenameListItem shows that such a
        // name can be changed by the command it is passed to.
        QString name = "Desk 301";
        ListCommands(site.lists).DeleteListItems(ListKind::Locations, name);
        QCOMPARE(site.lists.AssetNameFromId(300), QStringLiteral("Desk 300"));
        QCOMPARE(site.lists.AssetNameFromId(301), QStringLiteral("Missing 301"));
        windows.newAssets.append({"Desk New", QString(), true, true});
        ListCommands(site.lists).AddListItem(ListKind::Locations);
        QCOMPARE(site.column("Asset", "AssetID"), (QStringList{"300", "301"}));
        QCOMPARE(site.lists.AssetNameFromId(301), QStringLiteral("Desk New"));
        // The two value editors open before the new location is selected, and both get its number,
        // 301, which means the row must have its number by then.
        QCOMPARE(windows.calls, (QStringList{"deleted:Desk 301||27#301", "newAsset", "values:1||301", "values:3||301",
                                             "select:Desk New||27#301"}));
    }

    // Names are compared without regard to case: typing "DESK 300" finds "Desk 300". No row is
    // added, the existing location is selected under its stored spelling, and the set flag opens
    // no value editor because nothing new was made.
    void existingLocationOpensIt()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        site.asset(300, "Desk 300");
        QVERIFY(site.lists.LoadAllLists());
        windows.newAssets.append({"DESK 300", QString(), true, false});
        prompt.expectMessage(Prompt::AnswerOk, "An Asset record already exists with that name");
        ListCommands(site.lists).AddListItem(ListKind::Locations);
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(site.count("Asset"), 1);
        QCOMPARE(windows.calls, (QStringList{"newAsset", "select:Desk 300||27#300"}));
        QCOMPARE(windows.refills, QList<int>{27});
    }

    // A new location with a copy source takes over its fields and its rows in the link tables, but
    // keeps its own name and number. The source is found although it is typed in lower case. With
    // 300 and 301 present, the copy becomes 302.
    void newLocationCopiesFieldsAndLinks()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        site.asset(300, "Model Desk", {{"MaxOccupancy", 4}, {"DefaultExtension", "4411"}, {"CostDay", 50000}, {"Description", QVariant()}});
        site.asset(301, "Old Desk");
        addAssetArea(*site.db, 300, "North");
        addAssetArea(*site.db, 300, "East");
        // A link row without an area, as no program of ours writes one: it is copied as it is.
        site.run("INSERT INTO \"Asset/Area\" (AssetID, AreaName) VALUES (300, NULL)");
        addAssetArea(*site.db, 301, "West");
        addAssetEventType(*site.db, 300, "Desk");
        // The column is spelled this way in the table, so the inserts and the checks have to use
        // the same spelling.
        InsertRow(*site.db, "Asset/Organization", {{"AssetID", 300}, {"Orgainzation", "Acme"}});
        InsertRow(*site.db, "Asset/Person", {{"AssetID", 300}, {"LastName", "Lee"}, {"FirstName", "Kim"}});
        InsertRow(*site.db, "Asset/StandardNote", {{"AssetID", 300}, {"StandardNote", "Keys"}});
        InsertRow(*site.db, "AutoNotes", {{"AssetID", 300}, {"StandardNote", "Keys"}, {"EventType", "Desk"}});
        addLink(*site.db, 300, 301);
        QVERIFY(site.lists.LoadAllLists());
        windows.newAssets.append({"Copy Desk", "model desk", false, false});
        ListCommands(site.lists).AddListItem(ListKind::Locations);
        QVERIFY(prompt.problems().isEmpty());
        const DbRow copy = site.db->query("SELECT * FROM Asset WHERE AssetID = 302")->first();
        QCOMPARE(copy.text("Name"), QStringLiteral("Copy Desk"));
        QCOMPARE(copy.integer("MaxOccupancy"), 4);
        QCOMPARE(copy.text("DefaultExtension"), QStringLiteral("4411"));
        QCOMPARE(copy.integer("CostDay"), 50000);
        QCOMPARE(copy.integer("Location"), 1);
        // The order matters in this comparison: the areas are expected as they were inserted, with
        // the Null area last and read back as an empty text.
        QCOMPARE(site.column("Asset/Area", "AreaName", "AssetID = 302"), (QStringList{"North", "East", ""}));
        QCOMPARE(site.column("Asset/Event", "EventType", "AssetID = 302"), QStringList{"Desk"});
        QCOMPARE(site.column("Asset/Organization", "Orgainzation", "AssetID = 302"), QStringList{"Acme"});
        QCOMPARE(site.column("Asset/Person", "FirstName", "AssetID = 302"), QStringList{"Kim"});
        QCOMPARE(site.column("Asset/StandardNote", "StandardNote", "AssetID = 302"), QStringList{"Keys"});
        QCOMPARE(site.column("AutoNotes", "EventType", "AssetID = 302"), QStringList{"Desk"});
        // Links between locations are left out of the copy: 300 is linked to 301, but 302 gets no
        // such row.
        QCOMPARE(site.count("AssetLink", "AssetID = 302"), 0);
        // The copy replaces what the destination had.
        QVERIFY(CopyAssetRecord(*site.db, 300, 301));
        // 301 had the area West before the copy. It must be gone, which shows that the old link
        // rows are removed and not just added to.
        QCOMPARE(site.column("Asset/Area", "AreaName", "AssetID = 301"), (QStringList{"North", "East", ""}));
        // The name is the one field that must not follow the source, or two locations would carry
        // the same name.
        QCOMPARE(site.column("Asset", "Name", "AssetID = 301"), QStringList{"Old Desk"});
    }

    // A link row's column without a value is copied as the empty text, never as Null: the
    // lists and tick boxes that read the copy find the row as they find any other.
    void copiedLinkRowsHoldEmptyTextForNull_data()
    {
        // Each data row names one table and the column left Null in it. Tables with two copied
        // columns come twice, once for each column being Null.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("other"); // the row's other copied column, given a value
        QTest::newRow("area") << "Asset/Area"
                              << "AreaName" << QString();
        QTest::newRow("space type") << "Asset/Event"
                                    << "EventType" << QString();
        QTest::newRow("organization") << "Asset/Organization"
                                      << "Orgainzation" << QString();
        QTest::newRow("person's last name") << "Asset/Person"
                                            << "LastName"
                                            << "FirstName";
        QTest::newRow("person's first name") << "Asset/Person"
                                             << "FirstName"
                                             << "LastName";
        QTest::newRow("standard note") << "Asset/StandardNote"
                                       << "StandardNote" << QString();
        QTest::newRow("automatic note") << "AutoNotes"
                                        << "StandardNote"
                                        << "EventType";
        QTest::newRow("automatic note's space type") << "AutoNotes"
                                                     << "EventType"
                                                     << "StandardNote";
    }
    void copiedLinkRowsHoldEmptyTextForNull()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, other);
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        site.asset(300, "Model Desk");
        // Only the columns named here are written, so for a table with a single copied column the
        // source row holds the number and a Null, nothing else.
        QVariantMap row{{QStringLiteral("AssetID"), 300}, {column, QVariant()}};
        // An empty name means the table has no second copied column; inserting it would give a
        // column without a name.
        if (!other.isEmpty())
            row.insert(other, QStringLiteral("Kept"));
        InsertRow(*site.db, table, row);
        QVERIFY(site.lists.LoadAllLists());
        windows.newAssets.append({"Copy Desk", "model desk", false, false});
        ListCommands(site.lists).AddListItem(ListKind::Locations);
        QVERIFY(prompt.problems().isEmpty());
        // SQLite's typeof is 'null' for Null and 'text' for an empty text. The value alone could
        // not tell them apart, because a null QString and an empty one compare as equal. Table and
        // column names cannot be bound as parameters, so they are put into the statement as quoted
        // names.
        const DbRows copied = *site.db->query(QStringLiteral("SELECT typeof(\"%1\") AS kind, \"%1\" AS value FROM \"%2\" "
                                                             "WHERE AssetID = 301")
                                                  .arg(column, table));
        QCOMPARE(copied.size(), 1);
        QCOMPARE(copied.first().text(QStringLiteral("kind")), QStringLiteral("text"));
        QCOMPARE(copied.first().text(QStringLiteral("value")), QString());
        // A Null in one column must not make the copy lose the value beside it.
        if (!other.isEmpty())
            QCOMPARE(site.column(table, other, QStringLiteral("AssetID = 301")), QStringList{"Kept"});
    }

    // An unknown copy source does not undo the new location. The row for 301 is stored first, then
    // the copy fails with two messages in this order: one for the name that was not found, one for
    // the missing source record.
    void copyFromUnknownLocation()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        site.asset(300, "Desk");
        QVERIFY(site.lists.LoadAllLists());
        windows.newAssets.append({"New", "Nowhere", false, false});
        prompt.expectMessage(Prompt::AnswerOk, "Could not find asset with nameNowhere");
        prompt.expectMessage(Prompt::AnswerOk, "Source asset record could not be found");
        ListCommands(site.lists).AddListItem(ListKind::Locations);
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(site.count("Asset", "AssetID = 301 AND Name = 'New'"), 1);
    }

    // Both parts of the name are trimmed before they are stored: "  Park " and " Jo " become Park
    // and Jo. The source is picked by its joined "Last, First" text, taken from the list of
    // persons offered to the dialog.
    void newPersonCopiesTheChosenPerson()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        site.person("Lee", "Kim", {{"Organization", "Acme"}, {"Phone", "555"}, {"Storage", QVariant()}});
        InsertRow(*site.db, "Phones", {{"LastName", "Lee"}, {"FirstName", "Kim"}, {"Number", "1"}});
        QVERIFY(site.lists.LoadAllLists());
        windows.newPersons.append({"  Park ", " Jo ", "Lee, Kim"});
        ListCommands(site.lists).AddListItem(16);
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(windows.lastPersonPickList, QStringList{"Lee, Kim"});
        const DbRow row = site.db->query("SELECT * FROM Person WHERE LastName = 'Park'")->first();
        QCOMPARE(row.text("FirstName"), QStringLiteral("Jo"));
        QCOMPARE(row.text("Organization"), QStringLiteral("Acme"));
        QCOMPARE(row.text("Phone"), QStringLiteral("555"));
        QCOMPARE(site.count("Phones"), 1); // link rows of persons are not copied
        QVERIFY(site.lists.persons().contains("Park, Jo"));
        // A person is logged by last name, first name and a 1, not by a list kind and number as
        // locations are.
        QCOMPARE(windows.calls, (QStringList{"newPerson", "select:Park|Jo|1"}));
        QCOMPARE(windows.refills, QList<int>{16});
    }

    // A column that is Null in the source leaves the destination's value in place. Lee has no
    // organization here, so Park keeps "Mine", while the phone number 555 is copied over.
    void copyPersonLeavesNullColumnsAlone()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        site.person("Lee", "Kim", {{"Phone", "555"}});
        site.person("Park", "Jo", {{"Organization", "Mine"}});
        // The destination comes first and the source second, and within each the first name
        // precedes the last name: this copies from Kim Lee to Jo Park. All four arguments are
        // texts, so a swapped pair would still compile.
        QVERIFY(CopyPersonRecord(*site.db, "Jo", "Park", "Kim", "Lee"));
        QCOMPARE(site.column("Person", "Organization", "LastName = 'Park'"), QStringList{"Mine"});
        QCOMPARE(site.column("Person", "Phone", "LastName = 'Park'"), QStringList{"555"});
        // The two failures have different messages, so a caller's user can tell which of the two
        // persons is gone. Both calls report failure through their result as well.
        prompt.expectMessage(Prompt::AnswerOk, "Source person record could not be found");
        QVERIFY(!CopyPersonRecord(*site.db, "Jo", "Park", "X", "Nobody"));
        prompt.expectMessage(Prompt::AnswerOk, "Destination person record could not be found");
        QVERIFY(!CopyPersonRecord(*site.db, "X", "Nobody", "Kim", "Lee"));
        QVERIFY(prompt.problems().isEmpty());
    }

    // The test adds the person straight to the database and never loads the lists itself. Typing
    // "lee" and "kim" must still find the row without regard to case, add nothing, and open it
    // under the stored spelling.
    void existingPersonIsOpened()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        site.person("Lee", "Kim");
        windows.newPersons.append({"lee", "kim", QString()});
        prompt.expectMessage(Prompt::AnswerOk, "A person record already exists for this person");
        ListCommands(site.lists).AddListItem(12);
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(site.count("Person"), 1);
        QCOMPARE(windows.calls.last(), QStringLiteral("select:Lee|Kim|1"));
    }

    // Persons are shown and picked as "Last, First", so a comma inside the last name would blur
    // where it ends. The name is refused before a row is stored, and no person is selected
    // afterwards.
    void newPersonWithCommaInLastNameIsRefused()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        windows.newPersons.append({"Smith, Jr", "John", QString()});
        // The expected text is taken from the check itself, so a change of its wording does not
        // break this test.
        prompt.expectMessage(Prompt::AnswerOk, PersonInfo::checkLastName("Smith, Jr").reason());
        ListCommands(site.lists).AddListItem(19);
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(prompt.records().first().icon, Prompt::Exclamation);
        QCOMPARE(site.count("Person"), 0);
        QCOMPARE(windows.calls, QStringList{"newPerson"});
    }

    // Stored by another program: two rows whose names join to the same "Last, First".
    void personsShowingOneNameEachActOnTheirOwnRow_data()
    {
        // The number is the place of the item after the sort by descending key in the test, and
        // the last name tells which stored row that item must stand for.
        QTest::addColumn<int>("picked");
        QTest::addColumn<QString>("deletedLast");
        QTest::newRow("comma in the last name") << 0 << "Smith, Jr";
        QTest::newRow("comma in the first name") << 1 << "Smith";
    }
    // Both persons show as "Smith, Jr, John", so the text cannot tell them apart and each command
    // has to go by the item's key. The test opens and deletes one of them and checks that the
    // other row stays.
    void personsShowingOneNameEachActOnTheirOwnRow()
    {
        QFETCH(int, picked);
        QFETCH(QString, deletedLast);
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        site.person("Smith, Jr", "John");
        site.person("Smith", "Jr, John");
        QVERIFY(site.lists.LoadAllLists());
        QList<MainListItem> items = site.lists.FillMainList(19);
        QCOMPARE(texts(items), (QStringList{"Smith, Jr, John", "Smith, Jr, John"}));
        QCOMPARE(texts(site.lists.FillMainList(ListKind::AllPersons)).size(), 2);
        // Items with equal text have no order of their own to rely on. Sorting by key fixes which
        // one is meant by 0 and 1.
        std::sort(items.begin(), items.end(), [](const MainListItem &a, const MainListItem &b) { return a.key > b.key; });
        const QString key = items.at(picked).key;

        // A copy is passed so that the key itself stays unchanged for the delete and for the last
        // comparison.
        QString name = key;
        ListCommands(site.lists).OpenListItem(19, name);
        // The first name follows from the last name: "Smith" goes with "Jr, John", and "Smith, Jr"
        // with "John".
        const QString first = deletedLast == "Smith" ? "Jr, John" : "John";
        QCOMPARE(windows.calls.last(), QStringLiteral("select:%1|%2|1").arg(deletedLast, first));

        prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Delete %1, %2").arg(deletedLast, first));
        name = key;
        ListCommands(site.lists).DeleteListItems(19, name);
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(site.count("Person"), 1);
        // One row left is not enough as proof, since the wrong one could have been deleted; this
        // checks that the picked one is gone.
        QCOMPARE(site.count("Person", "LastName = :l AND FirstName = :f", {{"l", deletedLast}, {"f", first}}), 0);
        // The other one is still listed, under its own key.
        QCOMPARE(texts(site.lists.FillMainList(19)), QStringList{"Smith, Jr, John"});
        QVERIFY(site.lists.FillMainList(19).first().key != key);
    }

    // In both rows the listed text differs from the stored name. "Conference Room North" has 21
    // characters and the list keeps the first 15, "Conference Room". The second location named
    // "Desk 300" is listed as "ERROR 2" after its number, 2.
    void locationOpensByItsNumber_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("listed");
        QTest::newRow("name longer than the list keeps") << "Conference Room North"
                                                         << "Conference Room";
        QTest::newRow("duplicate renamed at load") << "Desk 300"
                                                   << "ERROR 2";
    }
    void locationOpensByItsNumber()
    {
        QFETCH(QString, stored);
        QFETCH(QString, listed);
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        site.asset(1, "Desk 300");
        site.asset(2, stored);
        // The message about the duplicate comes up while the lists load, so it has to be expected
        // before that call, and only for this data row.
        if (listed.startsWith("ERROR"))
            prompt.expectMessage(Prompt::AnswerOk, "Duplicate Asset Name, Asset Temporarily renamed to ERROR 2");
        QVERIFY(site.lists.LoadAllLists());
        QString name = listed;
        ListCommands(site.lists).OpenListItem(ListKind::Locations, name);
        QVERIFY(prompt.problems().isEmpty());
        // The number 2 after the "#" shows that the right location was found, while the name
        // passed on is still the listed one. A search of the table for the listed text would find
        // no such row.
        QCOMPARE(windows.calls, QStringList{QStringLiteral("select:%1||27#2").arg(listed)});
    }

    // No answer is queued for the person dialog, which counts as cancelling it. Nothing is stored,
    // but the list is still refilled.
    void cancelledPersonDialogOnlyRefills()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        ListCommands(site.lists).AddListItem(3);
        QCOMPARE(site.count("Person"), 0);
        QCOMPARE(windows.refills, QList<int>{3});
    }

    void newNamedItems_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        // A question without an answer here, or an answer left over, would show up as a problem of
        // the prompt, so the count matters as well as the order.
        QTest::addColumn<QList<int>>("answers"); // to the Yes/No questions, in order
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("calls");
        // The typed text is trimmed and cut to 20 characters, "Courtyard Offices No". Answering
        // Yes opens the same editor a second time; the next row, with No, has it once.
        QTest::newRow("area, yes") << 28 << " Courtyard Offices North Wing " << QList<int>{Prompt::AnswerYes} << "Area.Name"
                                   << "Courtyard Offices No" << QStringList{"values:11|Courtyard Offices No|0", "values:11|Courtyard Offices No|0"};
        QTest::newRow("area, no") << 28 << "North" << QList<int>{Prompt::AnswerNo} << "Area.Name"
                                  << "North"
                                  << QStringList{"values:11|North|0"};
        // For an organization, Yes leads to selecting the new record and not to a second round of
        // the value editor.
        QTest::newRow("organization") << 29 << "Acme" << QList<int>{Prompt::AnswerYes} << "Organization.Name"
                                      << "Acme"
                                      << QStringList{"values:9|Acme|0", "select:Acme||29"};
        QTest::newRow("space type") << 30 << "Desk" << QList<int>{Prompt::AnswerNo, Prompt::AnswerYes} << "EventType.Name"
                                    << "Desk"
                                    << QStringList{"values:13|Desk|0"};
        // A new search profile stores nothing by itself. The empty table name marks this row, and
        // only the search profile window is opened with the name.
        QTest::newRow("search profile") << 31 << "Quiet" << QList<int>{} << ""
                                        << "Quiet" << QStringList{"searchProfile:Quiet"};
        // The first 15 characters of "Basement Shelf Twelve" are "Basement Shelf" and a space. The
        // stored name has 14, so the space left at the end by the cut is dropped too.
        QTest::newRow("storage cut to 15") << 32 << "Basement Shelf Twelve" << QList<int>{} << "Storage.StorageID"
                                           << "Basement Shelf"
                                           << QStringList{"values:16|Basement Shelf|0"};
    }
    // The steps are the same for every kind: type a name, answer its questions, then compare the
    // stored name, the window calls, the refilled list and what that list shows.
    void newNamedItems()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QList<int>, answers);
        QFETCH(QString, table);
        QFETCH(QString, stored);
        QFETCH(QStringList, calls);
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        prompt.expectInput(typed);
        for (int answer : answers)
            prompt.expectMessage(Prompt::Answer(answer));
        ListCommands(site.lists).AddListItem(kind);
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(prompt.records().first().title, QString());
        // The text is split at the dot: "Area.Name" gives the table Area and the column Name. With
        // no table given, the check is that no search profile was stored.
        if (!table.isEmpty())
            QCOMPARE(site.column(table.section('.', 0, 0), table.section('.', 1)), QStringList{stored});
        else
            QCOMPARE(site.count("SearchProfile"), 0);
        QCOMPARE(windows.calls, calls);
        QCOMPARE(windows.refills, QList<int>{kind});
        // A new search profile has no stored row yet, so its list stays empty even after the
        // refill.
        if (kind != 31)
            QCOMPARE(texts(site.lists.FillMainList(kind)), QStringList{stored});
        else
            QVERIFY(site.lists.FillMainList(kind).isEmpty());
    }

    // Three spaces are trimmed to nothing, and the command ends there without a question or a
    // window. Unlike the cancelled person dialog, it does not refill the list.
    void blankNameEndsWithoutRefill()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        prompt.expectInput("   ");
        ListCommands(site.lists).AddListItem(28);
        QVERIFY(windows.refills.isEmpty());
        QCOMPARE(site.count("Area"), 0);
    }

    // "NORTH" finds the stored "North", so no second area is made and the editor opens with the
    // stored spelling. The list holds just the one area afterwards.
    void existingNamedItem()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        addArea(*site.db, "North");
        prompt.expectInput("NORTH");
        prompt.expectMessage(Prompt::AnswerOk, "An Area record already exists with that name");
        ListCommands(site.lists).AddListItem(28);
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(windows.calls, QStringList{"values:11|North|0"});
        QCOMPARE(site.lists.areas().count(), 1);
    }

    // A rename must move the entry to its new name in the list without a reload, and hand the new
    // name back through the argument so that the caller can find the item again.
    void renameListItemRekeys()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        site.person("Carter", "Ann");
        site.asset(300, "Desk 300");
        site.asset(301, "Desk 301");
        addStorage(*site.db, "Attic");
        addStorage(*site.db, "Cellar");
        // The search profile carries the same name as the storage location on purpose: renaming
        // the storage must leave it alone.
        addProfileStep(*site.db, {.profile = "Attic"});
        QVERIFY(site.lists.LoadAllLists());
        ListCommands commands(site.lists);

        // A person's new name comes from a dialog with two fields, last name first, while
        // locations and storage take a single typed text.
        windows.renames.append(qMakePair(QString("Zane"), QString("Ann")));
        QString name = "Carter, Ann";
        commands.RenameListItem(3, name);
        QCOMPARE(name, QStringLiteral("Zane, Ann"));
        QCOMPARE(texts(site.lists.FillMainList(3)), QStringList{"Zane, Ann"});
        // The person lists match the place of the last name's initial in the alphabet, 3 for
        // Carter. After the rename to Zane the person is still in list 3 and does not show up in
        // list 26.
        QVERIFY(site.lists.FillMainList(26).isEmpty());

        prompt.expectInput("101");
        name = "Desk 300";
        commands.RenameListItem(27, name);
        // A name made of digits comes back in angle brackets, while the list itself holds it
        // plainly as "101". Code that uses the returned name must expect this form.
        QCOMPARE(name, QStringLiteral("<101>"));
        QCOMPARE(site.lists.AssetNameFromId(300), QStringLiteral("101"));
        // The neighbouring location must keep its own name after the list was rekeyed.
        QCOMPARE(site.lists.AssetNameFromId(301), QStringLiteral("Desk 301"));

        prompt.expectInput("Loft");
        name = "Attic";
        commands.RenameListItem(32, name);
        QCOMPARE(name, QStringLiteral("Loft"));
        QVERIFY(site.lists.storage().contains("Loft"));
        QVERIFY(!site.lists.storage().contains("Attic"));
        QVERIFY(site.lists.searchProfiles().contains("Attic"));
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(windows.refills, (QList<int>{3, 27, 32}));
    }

    // No keeps the organization and Yes removes it from the list. The list is refilled in both
    // cases, which is why 29 appears twice.
    void deleteListItemsDropsOnYes()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        addOrganization(*site.db, "Acme");
        addOrganization(*site.db, "Beta");
        QVERIFY(site.lists.LoadAllLists());
        ListCommands commands(site.lists);
        prompt.expectMessage(Prompt::AnswerNo, "Ok to delete organization: Acme");
        QString name = "Acme";
        commands.DeleteListItems(29, name);
        QCOMPARE(site.lists.organizations().count(), 2);
        prompt.expectMessage(Prompt::AnswerYes, "Ok to delete organization: Beta");
        name = "Beta";
        commands.DeleteListItems(29, name);
        QCOMPARE(texts(site.lists.FillMainList(29)), QStringList{"Acme"});
        QCOMPARE(windows.refills, (QList<int>{29, 29}));
    }

    // The count of persons kept with a storage location changes while its editor is open, so it
    // has to be read again afterwards. The icon follows it: 9 with no persons, 11 with two.
    void openStorageReloadsCounts()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        addStorage(*site.db, "Attic");
        site.person("Lee", "Kim");
        site.person("Lee", "Sam");
        QVERIFY(site.lists.LoadAllLists());
        QCOMPARE(site.lists.FillMainList(32).first().icon, 9);
        // This stands in for the user working in the editor and runs inside OpenListItem. A
        // QVERIFY that fails here leaves only the lambda; the test is marked as failed but goes on
        // after the command.
        windows.onEditValues = [&](int mode, const QString &key, int asset) {
            SelectValuesModel model(site.lists, *site.db);
            QVERIFY(model.load(mode, key, asset));
            QCOMPARE(model.caption(), QStringLiteral("Select Storage Persons"));
            model.setTicked("Lee, Kim", true);
            model.setTicked("Lee, Sam", true);
            QVERIFY(model.save());
        };
        QString name = "Attic";
        ListCommands(site.lists).OpenListItem(32, name);
        QCOMPARE(site.lists.storage().find("Attic")->Count, 2);
        QCOMPARE(site.lists.FillMainList(32).first().icon, 11);
        QCOMPARE(windows.refills, QList<int>{32});
    }

    // A value that exists is accepted without a question, regardless of case. Otherwise the user
    // is asked: Yes creates it, No gives a refused outcome and stores nothing.
    void findOrCreate()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        FakeWindows windows;
        addOrganization(*site.db, "Acme");
        QVERIFY(site.lists.LoadAllLists());
        ListCommands commands(site.lists);
        QVERIFY(commands.OrganizationFindOrCreate("ACME"));
        QCOMPARE(site.count("Organization"), 1);

        prompt.expectMessage(Prompt::AnswerYes, "Lounge is not an existing Event Type value.  Create?");
        QVERIFY(commands.EventTypeFindOrCreate("Lounge"));
        QCOMPARE(site.column("EventType", "Name"), QStringList{"Lounge"});
        // The new type is in the list at once, without a reload, and is found in lower case as
        // well.
        QVERIFY(site.lists.eventTypes().contains("lounge"));
        QCOMPARE(windows.calls, QStringList{"eventType:Lounge"});
        // No message is expected for this second call: the value exists now, so a repeated
        // question would show up as a problem.
        QVERIFY(commands.EventTypeFindOrCreate("Lounge"));

        prompt.expectMessage(Prompt::AnswerNo, "West is not an existing Area value.  Create?");
        QVERIFY(commands.AreaFindOrCreate("West").isRefused());
        QCOMPARE(site.count("Area"), 0);
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(prompt.records().first().icon, Prompt::Question);
    }

    // Modes 1 and 3 start from a location and use its number with an empty name; the others start
    // from a name and use 0 as the number. In each row one item is ticked at first and the other
    // is not, and the test swaps them.
    void selectValuesStoresEachMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<int>("assetKey");
        QTest::addColumn<QString>("tick");
        QTest::addColumn<QString>("untick");
        QTest::addColumn<QString>("check"); // SQL giving the stored state, one text per row
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("1 areas of a location") << 1 << "" << 300 << "East"
                                               << "North"
                                               << "SELECT AreaName FROM \"Asset/Area\" WHERE AssetID = 300 ORDER BY AreaName" << QStringList{"East"};
        QTest::newRow("3 event types of a location") << 3 << "" << 300 << "Office"
                                                     << "Desk"
                                                     << "SELECT EventType FROM \"Asset/Event\" WHERE AssetID = 300" << QStringList{"Office"};
        // In SQL, joining text with Null gives Null. The expected "Kim:" therefore also shows that
        // unticking stores an empty text in the column and not Null.
        QTest::newRow("9 persons of an organization") << 9 << "Acme" << 0 << "Lee, Sam"
                                                      << "Lee, Kim"
                                                      << "SELECT FirstName || ':' || Organization FROM Person ORDER BY FirstName" << QStringList{"Kim:", "Sam:Acme"};
        QTest::newRow("10 persons of a space type") << 10 << "Desk" << 0 << "Lee, Sam"
                                                    << "Lee, Kim"
                                                    << "SELECT FirstName || ':' || EventType FROM Person ORDER BY FirstName" << QStringList{"Kim:", "Sam:Desk"};
        // Here a tick is a row in the link table and not a column of the location, so unticking
        // must delete the row of 300 and ticking must add one for 301.
        QTest::newRow("11 locations of an area") << 11 << "North" << 0 << "Desk 301"
                                                 << "Desk 300"
                                                 << "SELECT AssetID FROM \"Asset/Area\" WHERE AreaName = 'North'" << QStringList{"301"};
        QTest::newRow("13 locations of a space type") << 13 << "Desk" << 0 << "Desk 301"
                                                      << "Desk 300"
                                                      << "SELECT AssetID FROM \"Asset/Event\" WHERE EventType = 'Desk'" << QStringList{"301"};
        QTest::newRow("15 persons of a search profile") << 15 << "Quiet" << 0 << "Lee, Sam"
                                                        << "Lee, Kim"
                                                        << "SELECT FirstName || ':' || SearchProfile FROM Person ORDER BY FirstName" << QStringList{"Kim:", "Sam:Quiet"};
        QTest::newRow("16 persons of a storage location") << 16 << "Attic" << 0 << "Lee, Sam"
                                                          << "Lee, Kim"
                                                          << "SELECT FirstName || ':' || Storage FROM Person ORDER BY FirstName" << QStringList{"Kim:", "Sam:Attic"};
    }
    // One set of records serves every mode: location 300 and Kim Lee have all the values, location
    // 301 and Sam Lee have none.
    void selectValuesStoresEachMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, keyName);
        QFETCH(int, assetKey);
        QFETCH(QString, tick);
        QFETCH(QString, untick);
        QFETCH(QString, check);
        QFETCH(QStringList, stored);
        EntitySite site;
        ScriptedPrompt prompt;
        site.asset(300, "Desk 300");
        site.asset(301, "Desk 301");
        addArea(*site.db, "North");
        addArea(*site.db, "East");
        addEventType(*site.db, "Desk");
        addEventType(*site.db, "Office");
        addAssetArea(*site.db, 300, "North");
        addAssetEventType(*site.db, 300, "Desk");
        site.person("Lee", "Kim", {{"Organization", "Acme"}, {"EventType", "Desk"}, {"Storage", "Attic"}, {"SearchProfile", "Quiet"}});
        site.person("Lee", "Sam");
        QVERIFY(site.lists.LoadAllLists());
        SelectValuesModel model(site.lists, *site.db);
        const Outcome loaded = model.load(mode, keyName, assetKey);
        QVERIFY2(loaded, qPrintable(loaded.reason()));
        // Both starting states are checked first; otherwise a save that does nothing could pass
        // for a row whose data already matched.
        QVERIFY(model.isTicked(untick));
        QVERIFY(!model.isTicked(tick));
        model.setTicked(tick, true);
        model.setTicked(untick, false);
        QVERIFY(model.save());
        QStringList now;
        for (const DbRow &row : *site.db->query(check))
            now.append(row.value(0).toString());
        QCOMPARE(now, stored);
        // Reloading shows what was stored.
        const Outcome reloaded = model.load(mode, keyName, assetKey);
        QVERIFY2(reloaded, qPrintable(reloaded.reason()));
        QVERIFY(model.isTicked(tick));
        QVERIFY(!model.isTicked(untick));
    }

    // Captions are compared as exact text, including the leading space of mode 3. The mode numbers
    // are not continuous, so a number between two known ones, such as 2, has to be rejected.
    void selectValuesCaptions()
    {
        QCOMPARE(SelectValuesModel::caption(3), QStringLiteral(" Select Asset Event Types"));
        QCOMPARE(SelectValuesModel::caption(16), QStringLiteral("Select Storage Persons"));
        QVERIFY(!SelectValuesModel::isKnownMode(2));
    }

    // Follows one location from Refresh through the setters to Save. The number must be set first,
    // because it decides which row is read and written.
    void assetItemRoundTrip()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        site.asset(300, "A very long location name here", {{"MaxOccupancy", 3}, {"CostHour", 12500}, {"SwitchFieldC", QVariant()}, {"Port", "P1"}});
        AssetItem item(*site.db);
        item.setNAsset(300);
        // Set before Refresh on purpose: the column is Null in the row, and a Null must leave the
        // member as it is. Save then writes the kept text into the row.
        item.SwitchFieldC = "kept";
        QVERIFY(item.Refresh());
        QCOMPARE(item.Name(), QStringLiteral("A very long location name here"));
        QCOMPARE(item.SwitchFieldC, QStringLiteral("kept"));
        QCOMPARE(item.CostHour, 12500);
        // The sign is dropped: -6 is held as 6 and stored as 6.
        item.setNMaxOccupancy(-6);
        QCOMPARE(item.nMaxOccupancy(), 6);
        // An empty QVariant is taken as 0, which is the value found in the row after Save.
        item.setNLocation(QVariant());
        item.setName("Something else entirely");
        // The setter cuts to 15 characters and drops the space left at the end, giving "Something
        // else" with 14. Refresh does not cut: the longer stored name was read in full above.
        QCOMPARE(item.Name(), QStringLiteral("Something else"));
        QVERIFY(item.Save());
        const DbRow row = site.db->query("SELECT * FROM Asset")->first();
        // Save does not write the name, so the change made by setName stays in the object and the
        // stored name remains.
        QCOMPARE(row.text("Name"), QStringLiteral("A very long location name here"));
        QCOMPARE(row.integer("MaxOccupancy"), 6);
        QCOMPARE(row.integer("Location"), 0);
        QCOMPARE(row.text("Port"), QStringLiteral("P1"));
        QCOMPARE(row.text("SwitchFieldC"), QStringLiteral("kept"));

        AssetItem missing(*site.db);
        missing.setNAsset(77);
        // The messages are expected in the order of the two calls below. Refresh adds that the
        // location may have been deleted by another user, Save does not.
        prompt.expectMessage(Prompt::AnswerOk, "Error, Asset 77 could not be found.  Possibly deleted by another user");
        prompt.expectMessage(Prompt::AnswerOk, "Error, Asset 77 could not be found.");
        QVERIFY(missing.Refresh().isRefused());
        QVERIFY(missing.Save().isRefused());
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(prompt.records().first().icon, Prompt::Critical);
    }
};

// The tests need no display, since prompts and windows are replaced, so this main creates an
// application object without a GUI. The class is declared in a source file, which is why the moc
// output is included after it.
QTEST_GUILESS_MAIN(tst_EntityListCommands)
#include "tst_entity_listcmds.moc"
