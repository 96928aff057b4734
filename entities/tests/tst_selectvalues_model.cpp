// The link editor's ticks and what its save writes: the marks of clicks and of the
// select-all buttons, the occupant rows of a reservation, a save that is whole even when
// the program is killed halfway, and a second desk's changes to other links left alone.

#include "ChildProcess.h"
#include "EntitySite.h"
#include "Progress.h"
#include "Reservation.h"
#include "ScriptedPrompt.h"
#include "SelectValuesModel.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <cstring>

namespace {

const char ChildDesk[] = "--child-save"; // <db>: ticks every area of location 300, stops halfway through the save

// Stops the save at its third item: says so, then waits to be killed.
class StopHalfway : public Progress
{
public:
    void showProgress(const QString &, int, int) override
    {
        if (++m_calls == 3) {
            std::fputs("halfway\n", stdout);
            std::fflush(stdout);
            char line[16];
            std::fgets(line, sizeof line, stdin);
        }
    }

private:
    int m_calls = 0;
};

int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    Result<std::unique_ptr<Database>> opened = Database::open(QString::fromLocal8Bit(argv[2]));
    if (!opened)
        return 3;
    const std::unique_ptr<Database> db = opened.take();
    ReferenceLists lists;
    lists.setDatabase(db.get());
    lists.LoadAllLists();
    SelectValuesModel model(lists, *db);
    if (!model.load(1, QString(), 300))
        return 4;
    model.selectAll();
    StopHalfway stop;
    SetProgressDisplay(&stop);
    return model.save() ? 0 : 5;
}

QStringList rows(Database &db, const QString &sql)
{
    QStringList out;
    for (const DbRow &row : db.query(sql).valueOr({}))
        out.append(row.value(0).toString());
    return out;
}

} // namespace

class tst_SelectValuesModel : public QObject
{
    Q_OBJECT

private slots:
    void marksFollowTheStoredState()
    {
        EntitySite site;
        for (const char *area : {"North", "South", "East"})
            addArea(*site.db, QLatin1String(area));
        addAssetArea(*site.db, 300, "North");
        site.asset(300, "Desk 300");
        QVERIFY(site.lists.LoadAllLists());
        SelectValuesModel model(site.lists, *site.db);
        QVERIFY(model.load(1, QString(), 300));

        // A tick and its undo leave nothing to write.
        model.toggle("South");
        QCOMPARE(model.mark("South"), SelectValuesModel::Checked);
        model.toggle("South");
        QCOMPARE(model.mark("South"), SelectValuesModel::Unchanged);
        model.toggle("North");
        QCOMPARE(model.mark("North"), SelectValuesModel::Unchecked);
        model.toggle("North");
        QCOMPARE(model.mark("North"), SelectValuesModel::Unchanged);

        // Select All marks only what was not linked; Unselect All right after returns those
        // to their stored state and marks the linked one.
        model.selectAll();
        QCOMPARE(model.mark("North"), SelectValuesModel::Unchanged);
        QCOMPARE(model.mark("South"), SelectValuesModel::Checked);
        model.unselectAll();
        QCOMPARE(model.mark("North"), SelectValuesModel::Unchecked);
        QCOMPARE(model.mark("South"), SelectValuesModel::Unchanged);
        QCOMPARE(model.mark("East"), SelectValuesModel::Unchanged);
    }

    // Each mode reads and writes its own table and field: the value stored for the record
    // ticks its item, and a save writes the ticked item and takes the unticked one away.
    void eachModeKeepsItsField_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<int>("assetKey");
        QTest::addColumn<QString>("stored"); // the item linked before
        QTest::addColumn<QString>("added");  // the item ticked
        QTest::addColumn<QString>("linked"); // what is linked to the record, by :key
        QTest::addColumn<QString>("after");
        const QString areasOf = "SELECT AreaName FROM \"Asset/Area\" WHERE AssetID = :key";
        const QString typesOf = "SELECT EventType FROM \"Asset/Event\" WHERE AssetID = :key";
        const QString inArea = "SELECT AssetID FROM \"Asset/Area\" WHERE AreaName = :key";
        const QString ofType = "SELECT AssetID FROM \"Asset/Event\" WHERE EventType = :key";
        const auto personsBy = [](const char *field) {
            return QStringLiteral("SELECT FirstName FROM Person WHERE \"%1\" = :key").arg(QLatin1String(field));
        };
        QTest::newRow("1 areas of a location") << 1 << "" << 300 << "South"
                                               << "North" << areasOf << "North";
        QTest::newRow("3 space types of a location") << 3 << "" << 300 << "Meeting"
                                                     << "Hoteling" << typesOf << "Hoteling";
        QTest::newRow("9 persons of an organization")
            << 9 << "Finance" << 0 << "Lee, Kim"
            << "Lee, Sam" << personsBy("Organization") << "Sam";
        QTest::newRow("10 persons of a space type")
            << 10 << "Hoteling" << 0 << "Lee, Kim"
            << "Lee, Sam" << personsBy("EventType") << "Sam";
        QTest::newRow("11 locations of an area") << 11 << "North" << 0 << "Desk 301"
                                                 << "Desk 300" << inArea << "300";
        QTest::newRow("13 locations of a space type")
            << 13 << "Hoteling" << 0 << "Desk 301"
            << "Desk 300" << ofType << "300";
        QTest::newRow("15 persons of a search profile")
            << 15 << "Quiet Desk" << 0 << "Lee, Kim"
            << "Lee, Sam" << personsBy("SearchProfile") << "Sam";
        QTest::newRow("16 persons of a storage location")
            << 16 << "Cabinet 3" << 0 << "Lee, Kim"
            << "Lee, Sam" << personsBy("Storage") << "Sam";
    }
    void eachModeKeepsItsField()
    {
        QFETCH(int, mode);
        QFETCH(QString, keyName);
        QFETCH(int, assetKey);
        QFETCH(QString, stored);
        QFETCH(QString, added);
        QFETCH(QString, linked);
        QFETCH(QString, after);
        EntitySite site;
        ScriptedPrompt prompt;
        for (const char *area : {"North", "South"})
            addArea(*site.db, QLatin1String(area));
        for (const char *type : {"Hoteling", "Meeting"})
            addEventType(*site.db, QLatin1String(type));
        site.asset(300, "Desk 300");
        site.asset(301, "Desk 301");
        // Kim holds every person value; Sam none. Location 300 has South and Meeting, 301
        // North and Hoteling.
        site.person("Lee", "Kim", {{"Organization", "Finance"}, {"EventType", "Hoteling"}, {"SearchProfile", "Quiet Desk"}, {"Storage", "Cabinet 3"}});
        site.person("Lee", "Sam");
        addAssetArea(*site.db, 300, "South");
        addAssetArea(*site.db, 301, "North");
        addAssetEventType(*site.db, 300, "Meeting");
        addAssetEventType(*site.db, 301, "Hoteling");
        QVERIFY(site.lists.LoadAllLists());

        SelectValuesModel model(site.lists, *site.db);
        QVERIFY(model.load(mode, keyName, assetKey));
        QVERIFY(model.isTicked(stored));
        QVERIFY(!model.isTicked(added));
        model.toggle(added);
        model.toggle(stored);
        QVERIFY(model.save());
        const QVariant key = assetKey ? QVariant(assetKey) : QVariant(keyName);
        QStringList values;
        for (const DbRow &row : *site.db->query(linked, {{"key", key}}))
            values.append(row.value(0).toString());
        QCOMPARE(values, QStringList{after});
        QVERIFY(prompt.problems().isEmpty());

        // Opened again, the editor shows what was stored.
        QVERIFY(model.load(mode, keyName, assetKey));
        QVERIFY(model.isTicked(added));
        QVERIFY(!model.isTicked(stored));
    }

    void standardNotesOfALocation()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        site.asset(300, "Desk 300");
        for (const char *note : {"Water", "12", "Flowers"})
            site.run("INSERT INTO StandardNotes (Name) VALUES (:name)", {{"name", QLatin1String(note)}});
        site.run("INSERT INTO \"Asset/StandardNote\" (AssetID, StandardNote) VALUES (300, '12')");
        site.run("INSERT INTO \"Asset/StandardNote\" (AssetID, StandardNote) VALUES (301, 'Water')");
        QVERIFY(site.lists.LoadAllLists());
        SelectValuesModel model(site.lists, *site.db);
        QVERIFY(model.load(5, QString(), 300));
        QCOMPARE(model.caption(), QStringLiteral("Select Asset Standard Notes"));
        // A note named by a number is keyed in angle brackets and ticked through that key.
        QVERIFY(model.isTicked("<12>"));
        QVERIFY(!model.isTicked("Water"));
        model.toggle("<12>");
        model.toggle("Water");
        QVERIFY(model.save());
        QCOMPARE(rows(*site.db, "SELECT AssetID || ':' || StandardNote FROM \"Asset/StandardNote\" ORDER BY 1"),
                 (QStringList{"300:Water", "301:Water"}));
        QVERIFY(prompt.problems().isEmpty());
    }

    void occupantsOfAReservation()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        site.asset(300, "Desk 300");
        site.asset(301, "Desk 301");
        site.person("Lee", "Kim");
        site.person("Lee", "Sam");
        site.person("Solo", "");
        const int base = site.reservation(300, "2026-03-06 09:00:00", "2026-03-06 11:30:00",
                                          {{"Name", "Review"}, {"Organization", "Finance"}, {"LastName", "Lee"}, {"FirstName", "Kim"}});
        // Kim occupies it, and the reservation blocks linked location 301 under Kim's name.
        site.reservation(300, "2026-03-06 09:00:00", "2026-03-06 11:30:00",
                         {{"Name", "Attend Review"}, {"LastName", "Lee"}, {"FirstName", "Kim"}, {"Link", base}});
        site.reservation(301, "2026-03-06 09:00:00", "2026-03-06 11:30:00",
                         {{"Name", "Review"}, {"LastName", "Lee"}, {"FirstName", "Kim"}, {"Link", base}});
        // A linked row named in another case is no occupant.
        site.reservation(301, "2026-03-06 09:00:00", "2026-03-06 11:30:00",
                         {{"Name", "ATTEND x"}, {"LastName", "Lee"}, {"FirstName", "Sam"}, {"Link", base}});
        QVERIFY(site.lists.LoadAllLists());

        SelectValuesModel model(site.lists, *site.db);
        QVERIFY(model.load(14, QString(), 0, base));
        QVERIFY(model.isTicked("Lee, Kim"));
        QVERIFY(!model.isTicked("Lee, Sam"));
        model.toggle("Lee, Kim");
        model.toggle("Lee, Sam");
        model.toggle("Solo");
        QVERIFY(model.save());
        QCOMPARE(model.AssetKey(), 300);

        const DbRows linked = *site.db->query(
            "SELECT Asset, Start, \"End\", LastName, FirstName, Organization, EventType, Name, TextStart, TextEnd "
            "FROM Reservation WHERE Link = :id ORDER BY ID",
            {{"id", base}});
        QStringList now;
        for (const DbRow &row : linked) {
            QStringList cells;
            for (int i = 0; i < row.record().count(); ++i)
                cells.append(row.isNull(row.record().fieldName(i)) ? "<null>" : row.value(i).toString());
            now.append(cells.join('|'));
        }
        QCOMPARE(now, (QStringList{
                          "301|2026-03-06 09:00:00|2026-03-06 11:30:00|Lee|Kim|<null>|<null>|Review|<null>|<null>",
                          "301|2026-03-06 09:00:00|2026-03-06 11:30:00|Lee|Sam|<null>|<null>|ATTEND x|<null>|<null>",
                          "300|2026-03-06 09:00:00|2026-03-06 11:30:00|Lee|Sam|Finance|<null>|Attend Review|3/6/2026 9:00:00 AM|3/6/2026 11:30:00 AM",
                          "300|2026-03-06 09:00:00|2026-03-06 11:30:00|Solo||Finance|<null>|Attend Review|3/6/2026 9:00:00 AM|3/6/2026 11:30:00 AM",
                      }));
        QVERIFY(model.load(14, QString(), 0, base));
        QVERIFY(model.isTicked("Solo"));
        QVERIFY(!model.isTicked("Lee, Kim"));

        // Reservation deleted by another desk meanwhile: nothing is written.
        model.toggle("Lee, Kim");
        model.toggle("Solo");
        site.run("DELETE FROM Reservation WHERE ID = :id", {{"id", base}});
        const Outcome gone = model.save();
        QVERIFY(gone.isRefused());
        QCOMPARE(gone.reason(), QStringLiteral("Unable to open reservation, possibly deleted by another user"));
        QCOMPARE(site.count("Reservation", "Link = :id", {{"id", base}}), 4);
        QVERIFY(prompt.problems().isEmpty());
    }

    // Another desk books "Attendance review" on location 300, which the engine blocks on
    // linked location 301 under the same name and person. Those blocks begin with "Attend"
    // but are no occupants: the owner is not ticked, and ticking and unticking the owner
    // adds and removes the occupant row only. A linked row whose event type differs from
    // the block's in letter case alone is an occupant like any other.
    void linkedBlocksAreNoOccupants()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        site.asset(300, "Desk 300");
        site.asset(301, "Desk 301");
        addLink(*site.db, 300, 301);
        site.person("Lee", "Kim");
        site.person("Lee", "Sam");
        const QDateTime start = Database::fromSql("2026-03-06 09:00:00"), end = Database::fromSql("2026-03-06 11:30:00");
        std::unique_ptr<Database> other = Database::open(site.db->path()).take();
        QVERIFY(other);
        Reservation theirs(*other, UnattendedReservationRules);
        theirs.SetCurrent(-3);
        theirs.setNAsset(300);
        theirs.setDtmStart(start);
        theirs.setDtmEnd(end);
        QVERIFY(theirs.SetFromPerson("Lee", "Kim"));
        theirs.setStrName("Attendance review");
        theirs.setStrEvent("Meeting");
        const int base = theirs.Add().valueOr(-1);
        QVERIFY(base > 0);
        const QString block = "Link = :id AND Asset = 301 AND EventType = 'UNAVAILABLE' AND Name = 'Attendance review'";
        QCOMPARE(site.count("Reservation", block, {{"id", base}}), 1);
        site.reservation(301, "2026-03-06 09:00:00", "2026-03-06 11:30:00",
                         {{"Name", "Attend Review"}, {"LastName", "Lee"}, {"FirstName", "Sam"}, {"EventType", "Unavailable"}, {"Link", base}});
        QVERIFY(site.lists.LoadAllLists());

        SelectValuesModel model(site.lists, *site.db);
        QVERIFY(model.load(14, QString(), 0, base));
        QVERIFY(!model.isTicked("Lee, Kim"));
        QVERIFY(model.isTicked("Lee, Sam"));
        model.toggle("Lee, Kim");
        QVERIFY(model.save());
        QCOMPARE(site.count("Reservation", "Link = :id AND Name = 'Attend Attendance review'", {{"id", base}}), 1);
        QVERIFY(model.load(14, QString(), 0, base));
        QVERIFY(model.isTicked("Lee, Kim"));
        model.unselectAll();
        QVERIFY(model.save());
        QCOMPARE(site.count("Reservation", "Link = :id AND Name LIKE 'Attend %'", {{"id", base}}), 0);
        QCOMPARE(site.count("Reservation", block, {{"id", base}}), 1);

        // The block still holds location 301 for the period.
        Reservation mine(*other, UnattendedReservationRules);
        mine.SetCurrent(-3);
        mine.setNAsset(301);
        mine.setDtmStart(start);
        mine.setDtmEnd(end);
        mine.setStrEvent("Meeting");
        QVERIFY(mine.Add().isRefused());
        QVERIFY(prompt.problems().isEmpty());
    }

    void aSecondDesksChangesToOtherLinksStay()
    {
        EntitySite site;
        ScriptedPrompt prompt;
        site.asset(300, "Desk 300");
        for (const char *area : {"North", "South", "East", "West"})
            addArea(*site.db, QLatin1String(area));
        addAssetArea(*site.db, 300, "North");
        addAssetArea(*site.db, 300, "West");
        site.person("Lee", "Kim", {{"Organization", "Acme"}});
        site.person("Lee", "Sam", {{"Organization", "Acme"}});
        QVERIFY(site.lists.LoadAllLists());
        SelectValuesModel areas(site.lists, *site.db);
        QVERIFY(areas.load(1, QString(), 300));
        SelectValuesModel persons(site.lists, *site.db);
        QVERIFY(persons.load(9, "Acme", 0));

        // Another desk, on its own connection, links East, unlinks West, links South as this
        // desk is about to, and moves Sam to another organization.
        std::unique_ptr<Database> other = Database::open(site.db->path()).take();
        QVERIFY(other);
        QVERIFY(other->execute("INSERT INTO \"Asset/Area\" (AssetID, AreaName) VALUES (300, 'East'), (300, 'South')"));
        QVERIFY(other->execute("DELETE FROM \"Asset/Area\" WHERE AreaName = 'West'"));
        QVERIFY(other->execute("UPDATE Person SET Organization = 'Beta' WHERE FirstName = 'Sam'"));

        areas.toggle("South");
        areas.toggle("North");
        QVERIFY(areas.save());
        QCOMPARE(rows(*site.db, "SELECT AreaName FROM \"Asset/Area\" WHERE AssetID = 300 ORDER BY 1"),
                 (QStringList{"East", "South"}));
        persons.unselectAll();
        QVERIFY(persons.save());
        QCOMPARE(rows(*site.db, "SELECT FirstName || ':' || Organization FROM Person ORDER BY 1"),
                 (QStringList{"Kim:", "Sam:Beta"}));
        QVERIFY(prompt.problems().isEmpty());
    }

    void aSaveKilledHalfwayWritesNothing()
    {
        EntitySite site;
        site.asset(300, "Desk 300");
        for (const char *area : {"A1", "A2", "A3", "A4", "A5"})
            addArea(*site.db, QLatin1String(area));
        addAssetArea(*site.db, 300, "A3");
        std::unique_ptr<QProcess> child = ChildProcess::startSelf({QLatin1String(ChildDesk), site.db->path()});
        QVERIFY(ChildProcess::waitForLine(*child, "halfway"));
        child->kill();
        QVERIFY(child->waitForFinished(20000));
        QCOMPARE(rows(*site.db, "SELECT AreaName FROM \"Asset/Area\""), QStringList{"A3"});
        // The next desk writes freely: nothing is left locked.
        SelectValuesModel model(site.lists, *site.db);
        QVERIFY(site.lists.LoadAllLists());
        QVERIFY(model.load(1, QString(), 300));
        model.toggle("A1");
        QVERIFY(model.save());
        QCOMPARE(site.count("Asset/Area"), 2);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], ChildDesk) == 0)
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_SelectValuesModel test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_selectvalues_model.moc"
