/*
 * Checks the lists of persons, assets, organizations, storage places and the like that are read
 * from the main database into memory, and the display lists made from them. Each test starts with
 * its own data folder, database and empty ReferenceLists, adds rows, calls a loader and then looks
 * names up or fills a main list or pick list. A loader reads what is in the tables when it is
 * called, so rows have to be added before it. Message boxes are answered by a ScriptedPrompt,
 * which must be in place before the call that shows them.
 */
#include "Database.h"
#include "Progress.h"
#include "ReferenceLists.h"
#include "ScriptedPrompt.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QTest>

#include <memory>

namespace {

// Keeps what a user would have seen, in order: each text with its percentage, worked out when it
// is shown. Tests can then compare the whole course of a load at once.
class RecordingDisplay : public Progress
{
public:
    void showProgress(const QString &text, int done, int total) override { shown.append({text, percentOf(done, total)}); }
    QList<QPair<QString, int>> shown;
};

} // namespace

class tst_RefLists : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private:
    // The three depend on each other in this order: the database lies in the folder, and the lists
    // work on the database through a plain pointer. Members are destroyed in reverse, so the order
    // of declaration matters.
    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<ReferenceLists> m_lists;

    // Runs a statement and, on failure, shows the database's reason in the test log. The failed
    // check returns from run() only, not from the test that called it.
    void run(const QString &sql, const QVariantMap &params = {})
    {
        const Result<DbChange> done = m_db->execute(sql, params);
        QVERIFY2(done, qPrintable(done.reason()));
    }
    // Keeps the order of the items, so comparing the result checks sorting as well as content.
    QStringList texts(const QList<MainListItem> &items)
    {
        QStringList out;
        for (const MainListItem &item : items)
            out.append(item.text);
        return out;
    }

private slots:
    void init()
    {
        // Everything is made anew for each test, so asset numbers and names may repeat between
        // tests without clashing.
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        m_db = m_site->openMain();
        QVERIFY(m_db);
        m_lists = std::make_unique<ReferenceLists>();
        // The lists get a pointer without ownership; m_db has to stay alive as long as they are
        // used.
        m_lists->setDatabase(m_db.get());
    }
    void cleanup()
    {
        // Taken down in the reverse order of init(): first the user of the database, then the
        // database, then the folder with its file.
        m_lists.reset();
        m_db.reset();
        m_site.reset();
    }

    // An asset's position in the list is its number, which lookups by number rely on. Rows 1, 2
    // and 5 therefore give a count of 5, with placeholders at 3 and 4 that carry their own number.
    // Number 6 lies past the end and gives a "Not Found" text instead of a placeholder.
    void assetPositionsHoldPlaceholders()
    {
        ScriptedPrompt prompt;
        addAsset(*m_db, {.id = 1, .name = "Desk One"});
        addAsset(*m_db, {.id = 2, .name = "Desk Two"});
        addAsset(*m_db, {.id = 5, .name = "Desk Five"});
        QVERIFY(m_lists->LoadAssets());
        const AssetCache &assets = m_lists->assets();
        QCOMPARE(assets.count(), 5);
        QCOMPARE(assets.at(3)->Name(), QStringLiteral("Missing 3"));
        QCOMPARE(assets.at(4)->Description(), QStringLiteral("Missing Asset 4"));
        QCOMPARE(assets.at(4)->nAsset(), 4);
        QCOMPARE(m_lists->AssetNameFromId(5), QStringLiteral("Desk Five"));
        QCOMPARE(m_lists->AssetNameFromId(4), QStringLiteral("Missing 4"));
        QCOMPARE(m_lists->AssetNameFromId(6), QStringLiteral("Not Found: 6"));
        // A text is looked up as a key, whatever its letter case, where a number is taken as a
        // position.
        QCOMPARE(m_lists->AssetNameFromId(QStringLiteral("desk two")), QStringLiteral("Desk Two"));
        QVERIFY(prompt.records().isEmpty());
    }

    void duplicateAssetNamesBecomeErrorNames_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Names are cut to 15 characters before they become keys. "Conference Room" is exactly 15
        // long, so the letters A and B that tell the two apart are lost and the names clash.
        QTest::newRow("same first 15 characters") << "Conference Room A"
                                                  << "Conference Room B";
        QTest::newRow("letter case only") << "Desk 7"
                                          << "DESK 7";
    }
    void duplicateAssetNamesBecomeErrorNames()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        addAsset(*m_db, {.id = 3, .name = first});
        addAsset(*m_db, {.id = 9, .name = second});
        ScriptedPrompt prompt;
        // The asset with the higher number is the one renamed, here 9, since 3 already holds the
        // name. It keeps its place and number, so lookups by number still work.
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Duplicate Asset Name, Asset Temporarily renamed to ERROR 9"));
        QVERIFY(m_lists->LoadAssets());
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(m_lists->assets().at(9)->Name(), QStringLiteral("ERROR 9"));
        QCOMPARE(m_lists->assets().at(9)->nAsset(), 9);
        QCOMPARE(m_lists->assets().at(3)->Name(), first.left(15).trimmed());
        // The database is not changed: the next load meets the duplicate again.
        const DbRows rows = *m_db->query(QStringLiteral("SELECT Name FROM Asset WHERE AssetID = 9"));
        QCOMPARE(rows.first().text("Name"), second);
    }

    void errorNameTakenGetsAnotherName()
    {
        // Asset 3 clashes with "Desk" and would become "ERROR 3", but asset 1 really bears that
        // name. The new name is therefore tried with a further number, giving "ERROR 3 2", and the
        // existing asset stays as it is.
        addAsset(*m_db, {.id = 1, .name = "ERROR 3"});
        addAsset(*m_db, {.id = 2, .name = "Desk"});
        addAsset(*m_db, {.id = 3, .name = "desk"});
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("renamed to ERROR 3 2"));
        m_lists->LoadAssets();
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(m_lists->assets().count(), 3);
        QCOMPARE(m_lists->assets().at(3)->Name(), QStringLiteral("ERROR 3 2"));
        QCOMPARE(m_lists->assets().at(1)->Name(), QStringLiteral("ERROR 3"));
    }

    // A name made of digits could be mistaken for a position, so its key is put in brackets while
    // the asset's own name stays "101".
    void numericAssetNameIsKeyedInBrackets()
    {
        ScriptedPrompt prompt;
        addAsset(*m_db, {.id = 1, .name = "Lobby"});
        addAsset(*m_db, {.id = 2, .name = "101"});
        m_lists->LoadAssets();
        QString name = QStringLiteral("101");
        // The argument is changed too: it goes in as the name and comes back as the key. That is
        // why a variable is passed and checked afterwards.
        QCOMPARE(m_lists->AssetIdFromName(name), 2);
        QCOMPARE(name, QStringLiteral("<101>"));
        QVERIFY(m_lists->assets().contains(QStringLiteral("<101>")));
        // Position 101 does not exist; the key finds the asset.
        QCOMPARE(m_lists->AssetNameFromId(QStringLiteral("<101>")), QStringLiteral("101"));

        QString missing = QStringLiteral("Nowhere");
        // An unknown name is reported in a box and gives -1, which is no position in the list.
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Could not find asset with nameNowhere"));
        QCOMPARE(m_lists->AssetIdFromName(missing), -1);
        QVERIFY(prompt.problems().isEmpty());
    }

    void emptyAssetTableGivesEmptyListSilently()
    {
        ScriptedPrompt prompt;
        QVERIFY(m_lists->LoadAssets());
        QCOMPARE(m_lists->assets().count(), 0);
        QVERIFY(prompt.records().isEmpty());
    }

    void assetNumbersOutsidePositionsAreLeftOut()
    {
        ScriptedPrompt prompt;
        // Positions start at 1, so 0 and -4 have no place. 1000000 is left out as well, or the
        // list would have to be padded with placeholders up to it. What remains is asset 2 and the
        // placeholder before it, a count of 2.
        addAsset(*m_db, {.id = 0, .name = "Zero"});
        addAsset(*m_db, {.id = -4, .name = "Negative"});
        addAsset(*m_db, {.id = 2, .name = "Two"});
        addAsset(*m_db, {.id = 1000000, .name = "Far away"});
        QVERIFY(m_lists->LoadAssets());
        QCOMPARE(m_lists->assets().count(), 2);
        QCOMPARE(m_lists->AssetNameFromId(2), QStringLiteral("Two"));
        QCOMPARE(m_lists->AssetNameFromId(1), QStringLiteral("Missing 1"));
    }

    void assetMembersAndLookups()
    {
        ScriptedPrompt prompt;
        // The X coordinate is stored as -40 and comes back as 40: the lookup drops the sign.
        addAsset(*m_db, {.id = 1, .name = "Map Desk", .more = {{"LocationLvl", 3}, {"LocationX", -40}, {"LocationY", 50}}});
        addAsset(*m_db, {.id = 2, .name = "Projector", .location = false});
        m_lists->LoadAssets();
        QVariant name = QStringLiteral("Map Desk");
        QCOMPARE(m_lists->AssetLocationLevel(name), 3);
        // The lookup takes a variable and must leave an ordinary name in it unchanged, as the next
        // calls use it again.
        QCOMPARE(name.toString(), QStringLiteral("Map Desk"));
        QCOMPARE(m_lists->AssetLocationX(name), 40);
        QCOMPARE(m_lists->AssetLocationY(name), 50);
        QVERIFY(m_lists->AssetLocationFlag(1));
        // A false flag alone does not tell an asset without a location from an unknown one; ok
        // does. Asset 2 exists, so ok stays true, while number 7 is past the end of the list and
        // clears it.
        bool ok = true;
        QVERIFY(!m_lists->AssetLocationFlag(2, &ok));
        QVERIFY(ok);
        m_lists->AssetLocationFlag(7, &ok);
        QVERIFY(!ok);
    }

    // The key is "Last, First", or the last name alone when there is no first name. Six rows are
    // added and the two without a last name are dropped, which leaves 4. Tabs count letters from A
    // as 1, so V is 22 and S is 19 whatever the letter case, and a leading digit goes to the tab
    // of other names.
    void personKeysAndTabs()
    {
        addPerson(*m_db, {.last = "Smith", .first = "Anna"});
        addPerson(*m_db, {.last = "Cher", .first = ""});
        addPerson(*m_db, {.last = "van Dyke", .first = "Dick"});
        addPerson(*m_db, {.last = "", .first = "Nobody"}); // no last name: left out, no error
        // neither: a NULL last name, a row no program of ours writes
        addPerson(*m_db, {.last = QString(), .first = "Null"});
        addPerson(*m_db, {.last = "9Lives", .first = "Cat"});
        QVERIFY(m_lists->LoadPersons());
        const PersonCache &persons = m_lists->persons();
        QCOMPARE(persons.count(), 4);
        QVERIFY(persons.contains(QStringLiteral("Smith, Anna")));
        QVERIFY(persons.contains(QStringLiteral("Cher")));
        QCOMPARE(persons.find(QStringLiteral("Cher"))->ProperName(), QStringLiteral("Cher"));
        QCOMPARE(persons.find(QStringLiteral("van Dyke, Dick"))->ListID(), 22);
        QCOMPARE(persons.find(QStringLiteral("smith, anna"))->ListID(), 19);
        QCOMPARE(persons.find(QStringLiteral("9Lives, Cat"))->ListID(), PersonInfo::OtherNamesTab);
    }

    // Every person is under one letter tab: the first letter's base letter, else the tab
    // of other names (Z).
    void everyPersonHasALetterTab_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("tab");
        QTest::newRow("plain") << "Smith"
                               << "S";
        QTest::newRow("lower case") << "van Dyke"
                                    << "V";
        QTest::newRow("leading blank") << " Smith"
                                       << "S";
        // In these an accent can be split off the letter by Unicode decomposition, leaving the
        // base letter that decides the tab.
        QTest::newRow("umlaut") << QStringLiteral("\u00C4ngstr\u00F6m") << "A";
        QTest::newRow("acute, lower case") << QStringLiteral("\u00E9mile") << "E";
        QTest::newRow("tilde") << QStringLiteral("\u00D1\u00FA\u00F1ez") << "N";
        QTest::newRow("caron") << QStringLiteral("\u010Capek") << "C";
        QTest::newRow("dotted capital I") << QStringLiteral("\u0130nan") << "I";
        // The letters with a stroke, the ae ligature and the thorn have no Unicode decomposition
        // to a base letter. Taking off accents does nothing for them, so they need their own
        // mapping to avoid landing under Z.
        QTest::newRow("stroke O") << QStringLiteral("\u00D8rsted") << "O";
        QTest::newRow("stroke o") << QStringLiteral("\u00F8rsted") << "O";
        QTest::newRow("stroke L") << QStringLiteral("\u0141ukasz") << "L";
        QTest::newRow("stroke d") << QStringLiteral("\u0111or\u0111evi\u0107") << "D";
        QTest::newRow("ae ligature") << QStringLiteral("\u00C6rø") << "A";
        QTest::newRow("thorn") << QStringLiteral("\u00DEorsteinsson") << "T";
        QTest::newRow("full-width letter") << QStringLiteral("\uFF26ull") << "F";
        // Letters of other scripts have no Latin base letter and share Z with digits and signs.
        QTest::newRow("CJK") << QStringLiteral("\u674E") << "Z";
        QTest::newRow("Cyrillic") << QStringLiteral("\u0418\u0432\u0430\u043D\u043E\u0432") << "Z";
        QTest::newRow("digit") << "9Lives"
                               << "Z";
        QTest::newRow("apostrophe") << "'t Hooft"
                                    << "Z";
        // This bold A takes two UTF-16 units in a QString. Looking at the first unit alone would
        // find half a character and no letter.
        QTest::newRow("outside the basic plane") << QStringLiteral("\U0001D400bc") << "A";
    }
    void everyPersonHasALetterTab()
    {
        QFETCH(QString, last);
        QFETCH(QString, tab);
        addPerson(*m_db, {.last = last, .first = QStringLiteral("Ann")});
        QVERIFY(m_lists->LoadPersons());
        // Turns the tab's letter into the list kind: S is 83 and A is 65, so S gives 83 - 65 + 1 =
        // 19.
        const int kind = tab.at(0).unicode() - u'A' + 1;
        const QList<MainListItem> items = m_lists->FillMainList(kind);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().text, last.trimmed() + QStringLiteral(", Ann"));
        // Under that tab alone.
        int listed = 0;
        // The person was found under the expected tab above. A total of 1 over all letters then
        // shows that no other tab lists the person too.
        for (int letter = ListKind::FirstLetter; letter <= ListKind::LastLetter; ++letter)
            listed += int(m_lists->FillMainList(letter).size());
        QCOMPARE(listed, 1);
    }

    void personNamesAreCutTo24()
    {
        // The alphabet has 26 letters; cut to 24 it ends with x. The first name loses the blanks
        // around it before the key is made.
        addPerson(*m_db, {.last = QStringLiteral("Abcdefghijklmnopqrstuvwxyz"), .first = QStringLiteral("  Bo  ")});
        QVERIFY(m_lists->LoadPersons());
        QVERIFY(m_lists->persons().contains(QStringLiteral("Abcdefghijklmnopqrstuvwx, Bo")));
    }

    void namedListsLoad()
    {
        // A blank and a NULL name, as no program of ours stores them: neither is listed.
        addOrganization(*m_db, "Acme");
        addOrganization(*m_db, "");
        addOrganization(*m_db, QString());
        // Profiles are stored as one row per step. The three rows of "Quiet", one in another
        // letter case, make a single profile, so with "Near" the count is 2.
        addProfileStep(*m_db, {.profile = "Quiet", .priority = 1});
        addProfileStep(*m_db, {.profile = "Quiet", .priority = 2});
        addProfileStep(*m_db, {.profile = "quiet", .priority = 3});
        addProfileStep(*m_db, {.profile = "Near", .priority = 1});
        addStorage(*m_db, "Basement");
        addStorage(*m_db, "Attic");
        // Storage counts ignore letter case, so "Basement" gets 3. Person D names a place that has
        // no row of its own and person E names none; neither disturbs the load. The test does not
        // call LoadPersons(), so the counts cannot depend on it having run.
        addPerson(*m_db, {.last = "A", .first = "One", .storage = "Basement"});
        addPerson(*m_db, {.last = "B", .first = "Two", .storage = "basement"});
        addPerson(*m_db, {.last = "C", .first = "Three", .storage = "Basement"});
        addPerson(*m_db, {.last = "D", .first = "Four", .storage = "Cellar"});
        addPerson(*m_db, {.last = "E", .first = "Five"});
        QVERIFY(m_lists->LoadOrganizations());
        QCOMPARE(m_lists->organizations().count(), 1);
        QVERIFY(m_lists->LoadSearchProfiles());
        QCOMPARE(m_lists->searchProfiles().count(), 2);
        QVERIFY(m_lists->LoadStorage());
        QCOMPARE(m_lists->storage().find(QStringLiteral("Basement"))->Count, 3);
        QCOMPARE(m_lists->storage().find(QStringLiteral("Attic"))->Count, 0);
    }

    void loadAllShowsItsSteps()
    {
        ScriptedPrompt prompt;
        RecordingDisplay display;
        // The display is a local object behind a pointer that outlives this test. It is taken out
        // again before the result is checked, because a failing QVERIFY returns at once and would
        // leave the pointer to a destroyed object.
        SetProgressDisplay(&display);
        const bool ok = m_lists->LoadAllLists(20, 60).isDone();
        SetProgressDisplay(nullptr);
        QVERIFY(ok);
        // The steps are not equally wide: they begin 0, 6, 12, 18, 22, 28 and 34 above the start
        // of 20, which is 0, 15, 30, 45, 55, 70 and 85 percent of the 40 up to the end of 60.
        const QList<QPair<QString, int>> expected{
            {"Loading Persons", 20},
            {"Loading Event/Space Types", 26},
            {"Loading Organizations", 32},
            {"Loading Areas", 38},
            {"Loading Locations", 42},
            {"Loading Storage Names", 48},
            {"Loading Search Profiles", 54}};
        QCOMPARE(display.shown, expected);
    }

    void loadAllStopsAtFailedLoader()
    {
        // Areas load after organizations, as loadAllShowsItsSteps() shows. With the organization
        // table gone, the area "North" must not be loaded although its row is there, and the
        // outcome has to carry an error number and name the table.
        run(QStringLiteral("DROP TABLE Organization"));
        addArea(*m_db, "North");
        ScriptedPrompt prompt;
        const Outcome loaded = m_lists->LoadAllLists();
        QVERIFY(loaded.isFailed());
        QVERIFY(loaded.number() != 0);
        QVERIFY(loaded.reason().contains(QLatin1String("Organization")));
        QCOMPARE(m_lists->areas().count(), 0);
    }

    void mainListFilters_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        // Sorting ignores letter case: "cole" stands between "Carter" and "Smith", where a plain
        // comparison of characters would put it last. The order of adding does not matter, as
        // "1st" is added last and comes first.
        QTest::newRow("all persons") << 0 << QStringList{"1st, Floor", "Carter, Ann", "cole, Bo", "Smith"};
        QTest::newRow("C") << 3 << QStringList{"Carter, Ann", "cole, Bo"};
        QTest::newRow("S") << 19 << QStringList{"Smith"};
        QTest::newRow("Z, with the names of no letter") << 26 << QStringList{"1st, Floor"};
        // "Missing Desk" is hidden along with the placeholders, as its name begins like theirs,
        // but "missing link" in lower case is shown. "Unused 255" is hidden and "Unused 256" is
        // not. The rest follow in order of asset number.
        QTest::newRow("locations") << 27 << QStringList{"missing link", "Desk 12", "Unused 256", "Guest Line", "Printer"};
        QTest::newRow("areas") << 28 << QStringList{"North"};
        // A kind without a list gives an empty result, not an error.
        QTest::newRow("unknown kind") << 33 << QStringList{};
        QTest::newRow("negative kind") << -1 << QStringList{};
    }
    void mainListFilters()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        ScriptedPrompt prompt;
        addPerson(*m_db, {.last = "Carter", .first = "Ann"});
        addPerson(*m_db, {.last = "cole", .first = "Bo"});
        addPerson(*m_db, {.last = "Smith", .first = ""});
        addPerson(*m_db, {.last = "1st", .first = "Floor"});
        // The gaps between these numbers are filled with placeholders up to 301, so the list of
        // locations is also tested for leaving those out.
        addAsset(*m_db, {.id = 1, .name = "Missing Desk"});
        addAsset(*m_db, {.id = 2, .name = "missing link"});
        addAsset(*m_db, {.id = 12, .name = "Desk 12"});
        addAsset(*m_db, {.id = 255, .name = "Unused 255"});
        addAsset(*m_db, {.id = 256, .name = "Unused 256"});
        addAsset(*m_db, {.id = 300, .name = "Guest Line", .location = false, .description = "Guest Extension 2"});
        addAsset(*m_db, {.id = 301, .name = "Printer", .location = false, .description = "a guest extension"});
        addArea(*m_db, "North");
        QVERIFY(m_lists->LoadAllLists());
        QCOMPARE(texts(m_lists->FillMainList(kind)), expected);
    }

    void mainListKeysAndIcons()
    {
        ScriptedPrompt prompt;
        addAsset(*m_db, {.id = 12, .name = "Desk 12"});
        addAsset(*m_db, {.id = 256, .name = "101"});
        addAsset(*m_db, {.id = 300, .name = "Guest Line", .location = false, .description = "Guest Extension 2"});
        addAsset(*m_db, {.id = 301, .name = "Printer", .location = false, .description = "a guest extension"});
        addAsset(*m_db, {.id = 302, .name = ""});
        addAsset(*m_db, {.id = 303, .name = ""});
        // Each storage place is named after the number of persons put into it below: 0, 1, 2 and
        // 5.
        for (const char *storage : {"S0", "S1", "S2", "S5"})
            addStorage(*m_db, storage);
        addPerson(*m_db, {.last = "A", .first = "1", .storage = "S1"});
        for (int i = 0; i < 2; ++i)
            addPerson(*m_db, {.last = "B", .first = QString::number(i), .storage = "S2"});
        for (int i = 0; i < 5; ++i)
            addPerson(*m_db, {.last = "C", .first = QString::number(i), .storage = "S5"});
        QVERIFY(m_lists->LoadAllLists());

        const QList<MainListItem> locations = m_lists->FillMainList(ListKind::Locations);
        QCOMPARE(locations.size(), 5); // the second nameless asset is refused under "<none>"
        QCOMPARE(locations[0].icon, 2);
        QCOMPARE(locations[1].key, QStringLiteral("<101>"));
        QCOMPARE(locations[1].icon, 1);
        // Neither asset 300 nor 301 has a location. The description "Guest Extension 2" goes with
        // icon 4, while "a guest extension", which has the words in lower case and not at its
        // start, goes with icon 3.
        QCOMPARE(locations[2].icon, 4);
        QCOMPARE(locations[3].icon, 3);
        QCOMPARE(locations[4].key, QStringLiteral("<none>"));

        const QList<MainListItem> storage = m_lists->FillMainList(ListKind::StorageLocations);
        QList<int> icons;
        for (const MainListItem &item : storage)
            icons.append(item.icon);
        // The icon shows how full a place is: 9 for nobody, 10 for one person and 11 for two or
        // more, so S2 and S5 look alike.
        QCOMPARE(icons, (QList<int>{9, 10, 11, 11}));
        // With the second argument set, the number of persons no longer matters and every place
        // gets icon 1.
        for (const MainListItem &item : m_lists->FillMainList(ListKind::StorageLocations, true))
            QCOMPARE(item.icon, 1);
        QCOMPARE(m_lists->FillMainList(ListKind::AllPersons).first().icon, 12);
    }

    void pickLists()
    {
        ScriptedPrompt prompt;
        addAsset(*m_db, {.id = 2, .name = "Desk"});
        addPerson(*m_db, {.last = "Lee", .first = "Kim"});
        QVERIFY(m_lists->LoadAllLists());
        // Unlike the main list, the pick list keeps placeholders, so asset 2 stays the second
        // entry even though asset 1 does not exist.
        QCOMPARE(m_lists->FillComboBox(PickListType::Assets), (QStringList{"Missing 1", "Desk"}));
        // The second argument puts an empty entry in front, for choosing nobody.
        QCOMPARE(m_lists->FillComboBox(PickListType::Persons, true), (QStringList{"", "Lee, Kim"}));
        QCOMPARE(m_lists->FillComboBox(9), QStringList{});
    }

    void assetUpkeepKeepsPositions()
    {
        ScriptedPrompt prompt;
        addAsset(*m_db, {.id = 1, .name = "A"});
        addAsset(*m_db, {.id = 2, .name = "B"});
        addAsset(*m_db, {.id = 3, .name = "C"});
        m_lists->LoadAssets();
        // Dropping an asset leaves a placeholder in its place. Taking the entry out would move "C"
        // to position 2, and number 3 would find nothing.
        m_lists->dropAsset(2);
        QCOMPARE(m_lists->AssetNameFromId(3), QStringLiteral("C"));
        QCOMPARE(m_lists->AssetNameFromId(2), QStringLiteral("Missing 2"));
        AssetInfo added;
        // The list ends at 3, so putting in asset 6 has to add placeholders for 4 and 5 first; the
        // count goes to 6 and not to 4.
        added.setNAsset(6);
        added.setName(QStringLiteral("F"));
        QVERIFY(m_lists->putAsset(added));
        QCOMPARE(m_lists->assets().count(), 6);
        QCOMPARE(m_lists->AssetNameFromId(6), QStringLiteral("F"));
        QCOMPARE(m_lists->AssetNameFromId(5), QStringLiteral("Missing 5"));
        AssetInfo clash;
        // Position 4 holds only a placeholder and would be free, but the name "c" is already the
        // key of asset 3 but for letter case. The call is refused because of the name, not the
        // number.
        clash.setNAsset(4);
        clash.setName(QStringLiteral("c"));
        QVERIFY(!m_lists->putAsset(clash));
    }
};

QTEST_GUILESS_MAIN(tst_RefLists)
#include "tst_reflists.moc"
