// The locator's model as SetLists builds it from a site's database: locations, equipment,
// persons with the room they hold now, conferences, phones and other data.

#include "Clock.h"
#include "Database.h"
#include "LocatorList.h"
#include "LocatorModel.h"
#include "LocatorSettings.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <limits>
#include <sys/stat.h>

class tst_LocatorModel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> site;
    std::unique_ptr<Database> db;
    std::unique_ptr<TestFixture> fixture;
    ScriptedPrompt *prompt = nullptr;
    ManualClock clock{At(2026, 3, 4, 10, 0)}; // a Wednesday

    LocatorModel built()
    {
        LocatorModel model;
        model.setProgress([](const QString &, int) {});
        model.rebuild(*site->openMain());
        return model;
    }
    LocatorItem &person(LocatorModel &model, const QString &key)
    {
        LocatorModel::Item *found = model.colPersons.find(key);
        if (!found)
            qFatal("no person %s", qPrintable(key));
        return **found;
    }

private slots:
    void init()
    {
        site = std::make_unique<TestDataDir>();
        fixture = std::make_unique<TestFixture>(clock);
        db = site->openMain();
        prompt = &fixture->prompt;
    }
    void cleanup()
    {
        QVERIFY2(prompt->problems().isEmpty(), qPrintable(prompt->problems().join('\n')));
        fixture.reset();
        db.reset();
        site.reset();
    }

    void locationsAndEquipment()
    {
        addAsset(*db, {.id = 256, .name = "Board", .maxOccupancy = 12, .more = {{"LocationLvl", 2}, {"LocationX", 400}, {"LocationY", 300}, {"DefaultExtension", "4001"}}});
        addAsset(*db, {.id = 257, .name = "Alcove", .description = "By the window", .maxOccupancy = 0, .more = {{"LocationLvl", QVariant()}, {"LocationX", 10}}});
        addAsset(*db, {.id = 9, .name = "Cart", .location = false, .more = {{"LocationLvl", 1}, {"DefaultExtension", "77"}}});
        addAsset(*db, {.id = 10, .name = "Stored", .location = false, .more = {{"LocationLvl", 0}}});
        LocatorModel model = built();

        QCOMPARE(model.colpAssets.count(), 3);
        // Locations by name, then the equipment.
        QCOMPARE(model.colpAssets.at(1)->get()->Name, QStringLiteral("Alcove"));
        QCOMPARE(model.colpAssets.at(3)->get()->Name, QStringLiteral("Cart"));
        const LocatorItem &board = *model.location(256);
        QCOMPARE(board.ListImage, qint16(LocatorItem::Conference));
        QCOMPARE(board.ListNumber, qint16(28));
        QCOMPARE(board.position().Level, qint16(2));
        QCOMPARE(board.position().X, qint16(400));
        QCOMPARE(board.phones().at(1)->Name, QStringLiteral("Room Extension"));
        QCOMPARE(board.otherData().at(1)->Value.toString(), QStringLiteral("12"));
        const LocatorItem &alcove = *model.location(257);
        QCOMPARE(alcove.ListImage, qint16(LocatorItem::PersonIn));
        QCOMPARE(alcove.position().Level, qint16(0)); // missing
        QVERIFY(!alcove.position().isPlaced());
        // No occupancy of 0; the description stays.
        QCOMPARE(alcove.otherData().count(), 1);
        QCOMPARE(alcove.otherData().at(1)->Name, QStringLiteral("Description"));
        // Equipment on a level only, the same object in both lists.
        QCOMPARE(model.colEquipment.count(), 1);
        QCOMPARE(model.colEquipment.at(1)->get(), model.location(9).get());
        QCOMPARE(model.location(9)->ListImage, qint16(LocatorItem::Equipment));
        QCOMPARE(model.location(9)->phones().at(1)->Name, QStringLiteral("Equipment Extension"));
        QVERIFY(!model.location(10));

        QCOMPARE(model.AssetIdFromName("Board"), 256);
        QCOMPARE(model.AssetIdFromName("board"), 0); // exact
        QCOMPARE(model.AssetNameFromId(9), QStringLiteral("Cart"));
        QCOMPARE(model.AssetNameFromId(1), QString());
    }

    void personsAndWhereTheyAreNow()
    {
        addAsset(*db, {.id = 12, .name = "Room 12"});
        addAsset(*db, {.id = 256, .name = "Room 256"});
        addAsset(*db, {.id = 300, .name = "Desk 300"});
        addPerson(*db, {.last = "Adams", .first = "Ann", .storage = "Cab 1", .phone = "555", .more = {{"ID", 42}, {"StorageLvl", 1}, {"StorageX", 5}, {"SecretaryLast", "Berg"}}});
        addPerson(*db, {.last = "berg", .first = "Bo", .more = {{"Extension", "4100"}}});
        addPerson(*db, {.last = "7Up", .first = "Cy"});
        addPerson(*db, {.last = "Dahl", .first = "Di", .more = {{"ID", 7}}});
        addPerson(*db, {.last = "Eng", .first = "Ed"});
        addPerson(*db, {.last = "\u00d8lund", .first = "\u00c5sa"});
        // Adams in 300 under her own name; Bo only attends in 12; Dahl's starts later today;
        // Eng's ended an hour ago; two conferences of one name in 256 and 12.
        const qint64 own = addReservation(*db, {.asset = 300, .start = At(2026, 3, 4, 8), .end = At(2026, 3, 4, 17), .name = "Adams, Ann", .last = "Adams", .first = "Ann"});
        addReservation(*db, {.asset = 12, .start = At(2026, 3, 4, 9), .end = At(2026, 3, 4, 11), .name = "Attend Review", .last = "berg", .first = "Bo", .link = 99});
        addReservation(*db, {.asset = 256, .start = At(2026, 3, 4, 20), .end = At(2026, 3, 4, 22), .name = "Dahl, Di", .last = "Dahl", .first = "Di"});
        addReservation(*db, {.asset = 257, .start = At(2026, 3, 4, 8), .end = At(2026, 3, 4, 9), .name = "Eng, Ed", .last = "Eng", .first = "Ed"});
        addReservation(*db, {.asset = 12, .start = At(2026, 3, 4, 9), .end = At(2026, 3, 5, 9), .name = "Review"});
        addReservation(*db, {.asset = 256, .start = At(2026, 2, 1, 9), .end = At(2026, 6, 5, 9), .name = "Review"});
        // A long one that began weeks ago and ends within the month, and one starting tomorrow.
        addReservation(*db, {.asset = 300, .start = At(2026, 1, 1, 9), .end = At(2026, 3, 20, 9), .name = "7Up, Cy", .last = "7Up", .first = "Cy"});
        addReservation(*db, {.asset = 300, .start = At(2026, 3, 5, 0), .end = At(2026, 3, 5, 9), .name = "Tomorrow"});
        // Names beyond ASCII are keyed and matched as any other.
        addReservation(*db, {.asset = 301, .start = At(2026, 3, 4, 8), .end = At(2026, 3, 4, 17), .name = "\u00d8lund, \u00c5sa", .last = "\u00d8lund", .first = "\u00c5sa"});
        LocatorModel model = built();

        LocatorItem &adams = person(model, "Adams, Ann");
        QCOMPARE(adams.ListNumber, qint16(1));
        QCOMPARE(adams.ID, 42);
        QCOMPARE(adams.Secretary, QStringLiteral("Berg, "));
        QCOMPARE(adams.Asset, qint16(300));
        QCOMPARE(adams.Reservation, qint32(own));
        QCOMPARE(adams.ListImage, qint16(LocatorItem::PersonIn));
        QVERIFY(adams.HasStorage());
        QCOMPARE(adams.storage().Level, qint16(1));
        QCOMPARE(adams.LastName(), QStringLiteral("Adams"));
        QCOMPARE(adams.FirstName(), QStringLiteral("Ann"));

        LocatorItem &bo = person(model, "berg, Bo");
        QCOMPARE(bo.ListNumber, qint16(2));
        QCOMPARE(bo.Asset, qint16(12));
        QCOMPARE(bo.Reservation, 0);
        QCOMPARE(bo.ListImage, qint16(LocatorItem::Conference));
        QVERIFY(bo.Secretary.isEmpty());
        QCOMPARE(bo.phones().at(1)->Name, QStringLiteral("Extension"));

        QVERIFY(person(model, "7Up, Cy").ListNumber < 1);
        QCOMPARE(person(model, "7Up, Cy").Asset, qint16(300)); // a booking of weeks, found too
        QCOMPARE(person(model, "Dahl, Di").ListImage, qint16(LocatorItem::Conference));
        QCOMPARE(person(model, "Eng, Ed").ListImage, qint16(LocatorItem::PersonOut));
        QCOMPARE(person(model, "Eng, Ed").ID, 0);
        QCOMPARE(person(model, "\u00d8lund, \u00c5sa").Asset, qint16(301));
        QCOMPARE(person(model, "\u00d8lund, \u00c5sa").FirstName(), QStringLiteral("\u00c5sa"));

        // One conference per name, in shared rooms only.
        QStringList conferences;
        for (const auto &c : model.colConferences)
            conferences << c->Name;
        QCOMPARE(conferences, (QStringList{"Attend Review", "Dahl, Di", "Review"}));
        QCOMPARE(model.entries(27).size(), 3);
        QCOMPARE(model.entries(30).size(), 3); // Adams, Cy and Åsa
        QCOMPARE(model.entries(31).size(), 1); // Ed
        QCOMPARE(model.entries(2).size(), 1);  // berg, by the upper-case initial
    }

    // A current reservation stands for a conference only when it has a name and lies in a
    // shared room, numbered below 257.
    void conferencesAreNamedReservationsOfSharedRooms_data()
    {
        QTest::addColumn<int>("asset");
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<bool>("conference");
        QTest::newRow("named, room 12") << 12 << QVariant(QStringLiteral("Review")) << true;
        QTest::newRow("named, room 256") << 256 << QVariant(QStringLiteral("Review")) << true;
        QTest::newRow("named, room 257") << 257 << QVariant(QStringLiteral("Review")) << false;
        QTest::newRow("empty name, room 12") << 12 << QVariant(QString()) << false;
        QTest::newRow("no name, room 12") << 12 << QVariant() << false;
        QTest::newRow("empty name, room 256") << 256 << QVariant(QString()) << false;
    }
    void conferencesAreNamedReservationsOfSharedRooms()
    {
        QFETCH(int, asset);
        QFETCH(QVariant, name);
        QFETCH(bool, conference);
        addAsset(*db, {.id = asset, .name = QStringLiteral("Room %1").arg(asset)});
        const qint64 id = addReservation(*db, {.asset = asset, .start = At(2026, 3, 4, 9), .end = At(2026, 3, 4, 12)});
        QVERIFY(db->execute("UPDATE Reservation SET Name = :name WHERE ID = :id", {{"name", name}, {"id", id}}));
        LocatorModel model = built();
        QCOMPARE(model.colConferences.count(), conference ? 1 : 0);
        QCOMPARE(model.entries(27).size(), conference ? 1 : 0);
        if (conference) {
            const LocatorItem &item = **model.colConferences.begin();
            QCOMPARE(item.Name, name.toString());
            QCOMPARE(item.Asset, qint16(asset));
            QCOMPARE(item.Reservation, qint32(id));
        }
    }

    void phonesAndOtherData()
    {
        addPerson(*db, {.last = "Adams", .first = "Ann", .phone = "555-1"});
        addPerson(*db, {.last = "Berg", .first = "Bo"});
        for (const auto &[last, type, number] : {std::tuple{"Adams", "Phone", "999"}, std::tuple{"Adams", "Mobile", "111"},
                                                 std::tuple{"Adams", "Global Fax", "222"}, std::tuple{"Adams", "global x", "333"},
                                                 std::tuple{"Nobody", "Mobile", "444"}}) {
            InsertRow(*db, "Phones", {{"LastName", last}, {"FirstName", last == QLatin1String("Adams") ? "Ann" : "X"}, {"Type", type}, {"Number", number}});
        }
        QVERIFY(db->execute("CREATE TABLE Extra (Surname TEXT, firstname TEXT, Badge TEXT, Floor INTEGER, Gone TEXT)"));
        InsertRow(*db, "Extra", {{"Surname", "Berg"}, {"firstname", "Bo"}, {"Badge", "B-7"}, {"Floor", 3}, {"Gone", QVariant()}});
        QVERIFY(LocatorSettings::write(LocatorKeys::PersonFile, "extra"));
        QVERIFY(LocatorSettings::write(LocatorKeys::LastNameField, "Surname"));
        QVERIFY(LocatorSettings::write(LocatorKeys::FirstNameField, "FirstName"));
        LocatorModel model = built();

        const LocatorItem &adams = person(model, "Adams, Ann");
        QStringList phones;
        for (const NameData &p : adams.phones())
            phones << p.Name + "=" + p.Value.toString();
        // Person.Phone wins over a row of that type; "Global" rows are left out, letter case counting.
        QCOMPARE(phones, (QStringList{"Phone=555-1", "Mobile=111", "global x=333"}));

        const LocatorItem &bo = person(model, "Berg, Bo");
        QStringList other;
        for (const NameData &d : bo.otherData())
            other << d.Name + "=" + d.Value.toString();
        // The first-name column spelt otherwise than the setting is other data too; Null is left out.
        QCOMPARE(other, (QStringList{"firstname=Bo", "Badge=B-7", "Floor=3"}));
    }

    // A source named in the settings is read only when it names a table or view.
    void sourcesMustExist_data()
    {
        QTest::addColumn<QString>("phoneFile");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("the table") << "Phones" << true;
        QTest::newRow("other letter case") << "PHONES" << true;
        QTest::newRow("a view") << "PhoneView" << true;
        QTest::newRow("missing") << "Nothing" << false;
        QTest::newRow("statement") << "Phones; DROP TABLE Person" << false;
        QTest::newRow("quote") << "Phones\" WHERE 1; --" << false;
        QTest::newRow("empty") << "" << false;
    }
    void sourcesMustExist()
    {
        QFETCH(QString, phoneFile);
        QFETCH(bool, loaded);
        QVERIFY(db->execute("CREATE VIEW PhoneView AS SELECT * FROM Phones"));
        addPerson(*db, {.last = "Adams", .first = "Ann"});
        InsertRow(*db, "Phones", {{"LastName", "Adams"}, {"FirstName", "Ann"}, {"Type", "Mobile"}, {"Number", "1"}});
        QVERIFY(LocatorSettings::write(LocatorKeys::PhoneFile, phoneFile));
        LocatorModel model = built();
        QCOMPARE(person(model, "Adams, Ann").HasPhoneData(), loaded);
        QCOMPARE(db->query("SELECT * FROM Person")->size(), 1);
    }

    void assetKeys_data()
    {
        QTest::addColumn<int>("asset");
        QTest::addColumn<QString>("key");
        QTest::newRow("zero") << 0 << "<0>";
        QTest::newRow("room") << 256 << "<256>";
        QTest::newRow("negative") << -7 << "<-7>";
        QTest::newRow("largest") << std::numeric_limits<int>::max() << "<2147483647>";
        QTest::newRow("smallest") << std::numeric_limits<int>::min() << "<-2147483648>";
    }
    void assetKeys()
    {
        QFETCH(int, asset);
        QFETCH(QString, key);
        QCOMPARE(LocatorModel::assetKey(asset), key);
    }

    // An entry a window still holds keeps its data when the lists are read anew without it.
    void heldEntriesOutliveARebuild()
    {
        addAsset(*db, {.id = 7, .name = "Room 7", .more = {{"DefaultExtension", "4007"}}});
        addPerson(*db, {.last = "Adams", .first = "Ann", .storage = "Cab 1", .phone = "555"});
        // Enough persons to be made in more than one block of entries.
        for (int i = 0; i < 300; ++i)
            addPerson(*db, {.last = QStringLiteral("Zorn %1").arg(i, 3, 10, QLatin1Char('0')), .first = "Al"});
        LocatorModel model;
        model.setProgress([](const QString &, int) {});
        model.rebuild(*site->openMain());
        const LocatorModel::Item adams = *model.colPersons.find(QStringLiteral("Adams, Ann"));
        const LocatorModel::Item last = *model.colPersons.find(QStringLiteral("Zorn 299, Al"));
        const LocatorModel::Item room = model.location(7);
        QVERIFY(room);
        QVERIFY(db->execute(QStringLiteral("DELETE FROM Person")));
        QVERIFY(db->execute(QStringLiteral("DELETE FROM Asset")));
        model.rebuild(*site->openMain());
        QVERIFY(model.colPersons.isEmpty());
        QVERIFY(!model.location(7));
        QCOMPARE(adams->Name, QStringLiteral("Adams, Ann"));
        QCOMPARE(adams->StorageName(), QStringLiteral("Cab 1"));
        QCOMPARE(adams->phones().at(1)->Value.toString(), QStringLiteral("555"));
        QCOMPARE(last->Name, QStringLiteral("Zorn 299, Al"));
        QCOMPARE(room->Name, QStringLiteral("Room 7"));
        QCOMPARE(room->phones().at(1)->Value.toString(), QStringLiteral("4007"));
    }

    // A rebuild shares the names that did not change with the last one: persons added,
    // removed and renamed between two rebuilds (alone and side by side, at either end, in
    // letter case only) still give every entry its own name and key.
    void personsChangedBetweenRebuilds()
    {
        for (const char *last : {"Bell", "Cole", "Dunn", "Ernst", "Fox", "Gale", "Hart"})
            addPerson(*db, {.last = last, .first = "Al"});
        LocatorModel model;
        model.setProgress([](const QString &, int) {});
        const auto namesAfterRebuild = [&] {
            model.rebuild(*site->openMain());
            QStringList names;
            for (const LocatorModel::Item &person : model.colPersons) {
                names << person->Name;
                if (model.colPersons.find(person->Name) != &person)
                    names << QStringLiteral("(not found by its key)");
            }
            return names;
        };
        namesAfterRebuild();
        addPerson(*db, {.last = "Abel", .first = "Al"});
        addPerson(*db, {.last = "Ernst", .first = "Bo"});
        addPerson(*db, {.last = "Ernst", .first = "Cy"});
        addPerson(*db, {.last = "Zorn", .first = "Al"});
        QVERIFY(db->execute(QStringLiteral("DELETE FROM Person WHERE LastName IN ('Cole', 'Gale')")));
        QVERIFY(db->execute(QStringLiteral("UPDATE Person SET FirstName = 'al' WHERE LastName = 'Dunn'")));
        QCOMPARE(namesAfterRebuild(), (QStringList{"Abel, Al", "Bell, Al", "Dunn, al", "Ernst, Al", "Ernst, Bo", "Ernst, Cy",
                                                   "Fox, Al", "Hart, Al", "Zorn, Al"}));
        QVERIFY(db->execute(QStringLiteral("DELETE FROM Person WHERE LastName IN ('Abel', 'Bell', 'Zorn')")));
        QVERIFY(db->execute(QStringLiteral("UPDATE Person SET LastName = 'Fix' WHERE LastName = 'Fox'")));
        QCOMPARE(namesAfterRebuild(), (QStringList{"Dunn, al", "Ernst, Al", "Ernst, Bo", "Ernst, Cy", "Fix, Al", "Hart, Al"}));
    }

    // A refresh whose persons cannot be read lists nobody, in no list: the people of the
    // refresh before are not shown in the rooms they held then. The failure shows with its
    // step, and the rooms are read all the same.
    void unreadablePersonsListNobody()
    {
        addAsset(*db, {.id = 300, .name = "Desk 300"});
        addPerson(*db, {.last = "Adams", .first = "Ann"});
        addPerson(*db, {.last = "Berg", .first = "Bo"});
        addReservation(*db, {.asset = 300, .start = At(2026, 3, 4, 8), .end = At(2026, 3, 4, 17), .name = "Adams, Ann", .last = "Adams", .first = "Ann"});
        QStringList shown;
        LocatorModel model;
        model.setProgress([&](const QString &text, int percent) {
            if (percent < 0 && !text.isEmpty())
                shown << text;
        });
        model.rebuild(*site->openMain());
        QCOMPARE(model.entries(LocatorList::PersonsIn).size(), 1);
        QCOMPARE(model.entries(LocatorList::FirstLetter).size(), 1);
        shown.clear();

        QVERIFY(db->execute(QStringLiteral("ALTER TABLE Person RENAME TO PersonGone")));
        model.rebuild(*site->openMain());
        QVERIFY(model.colPersons.isEmpty());
        for (const int list : std::initializer_list<int>{LocatorList::FirstLetter, LocatorList::FirstLetter + 1, LocatorList::PersonsIn, LocatorList::PersonsOut})
            QVERIFY2(model.entries(list).isEmpty(), qPrintable(QString::number(list)));
        // The step's own line, then the failure with the step.
        QVERIFY2(shown.filter(QStringLiteral(" Refreshing Data - Persons")).size() == 1, qPrintable(shown.join('\n')));
        QVERIFY(model.location(300));
    }

    void holdFileKeepsTheModel_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("the hold file") << "HOLD.TXT";
        QTest::newRow("the update marker") << "DBMIGRATE.RUN";
    }
    void holdFileKeepsTheModel()
    {
        QFETCH(QString, file);
        addAsset(*db, {.id = 1, .name = "Room 1"});
        LocatorModel model;
        model.setProgress([](const QString &, int) {});
        QCOMPARE(model.SetLists(), LocatorModel::Refresh::Rebuilt);
        QCOMPARE(model.colpAssets.count(), 1);
        addAsset(*db, {.id = 2, .name = "Room 2"});
        QVERIFY(site->writeDataFile(file, "Backup"));
        QCOMPARE(model.SetLists(), LocatorModel::Refresh::Held);
        QCOMPARE(model.colpAssets.count(), 1);
    }

    // A data folder opened to others while the kiosk runs keeps the model as it was: the
    // refusal shows on the progress line, saying that the kiosk goes on by itself once the
    // folder is mended (not to start it again), and the first reload after the mending
    // rebuilds and takes it off.
    void refusedFolderKeepsTheModelUntilMended()
    {
        addAsset(*db, {.id = 1, .name = "Room 1"});
        QStringList shown;
        LocatorModel model;
        model.setProgress([&](const QString &text, int percent) {
            if (percent < 0)
                shown << text;
        });
        QCOMPARE(model.SetLists(), LocatorModel::Refresh::Rebuilt);
        addAsset(*db, {.id = 2, .name = "Room 2"});
        const QString data = QDir::cleanPath(site->dataDir());
        const QByteArray native = QFile::encodeName(data);
        struct stat before
        {};
        QCOMPARE(::stat(native.constData(), &before), 0);
        QCOMPARE(::chmod(native.constData(), (before.st_mode & 07777) | S_IWOTH), 0);
        const auto mend = qScopeGuard([&] { ::chmod(native.constData(), before.st_mode & 07777); });

        shown.clear();
        QCOMPARE(model.SetLists(), LocatorModel::Refresh::Refused);
        QCOMPARE(model.colpAssets.count(), 1);
        const QString refusal = QStringLiteral("The data folder %1 may not be used: users outside the site may write it. "
                                               "Mend it with \"chmod o-w %1\" (its owner or root): the program goes on by "
                                               "itself once it is mended.")
                                    .arg(data);
        QCOMPARE(model.folderRefused(), refusal);
        QCOMPARE(shown, QStringList{refusal});

        QCOMPARE(::chmod(native.constData(), before.st_mode & 07777), 0);
        QCOMPARE(model.SetLists(), LocatorModel::Refresh::Rebuilt);
        QCOMPARE(model.colpAssets.count(), 2);
        QCOMPARE(model.folderRefused(), QString());
        QVERIFY(shown.contains(QString()));
    }

    // A second person of one name is not added; the failure shows for two seconds on the
    // clock with the step, and the rebuild goes on.
    void failedRowShowsAndGoesOn()
    {
        // The table tells these two apart; the model's keys, without regard to case, do not.
        addPerson(*db, {.last = QStringLiteral("Äbel"), .first = "Ann"});
        addPerson(*db, {.last = QStringLiteral("äbel"), .first = "Ann"});
        addPerson(*db, {.last = "Berg", .first = "Bo"});
        QStringList shown;
        LocatorModel model;
        model.setProgress([&](const QString &text, int percent) {
            if (percent < 0)
                shown << text;
        });
        const QDateTime before = clock.now();
        model.rebuild(*site->openMain());
        QCOMPARE(model.colPersons.count(), 2);
        QVERIFY(shown.filter("Loading Persons").size() == 1);
        QVERIFY(clock.now() >= before.addSecs(2));
    }

    // Each row moves the bar, but the window hears of it only when the percent changes.
    void progressOnlyWhenThePercentChanges()
    {
        for (int i = 0; i < 1000; ++i)
            addPerson(*db, {.last = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), .first = "X"});
        QList<int> percents;
        LocatorModel model;
        model.setProgress([&](const QString &text, int percent) {
            if (text == QLatin1String("Loading Persons"))
                percents << percent;
        });
        model.rebuild(*site->openMain());
        QCOMPARE(percents.size(), 100);
        QCOMPARE(percents.first(), 0);
        QCOMPARE(percents.last(), 99);
    }
};

QTEST_GUILESS_MAIN(tst_LocatorModel)
#include "tst_locatormodel.moc"
