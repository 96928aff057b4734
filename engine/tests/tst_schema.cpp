// The database design: the tables and fields of a fresh database, the saved queries'
// answers, the updatable area view, and the demo data set loading into a fresh database.

#include "Database.h"
#include "Schema.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Takes a text such as "2024-05-06 09:00" for UTC, so the tests do not depend on the time zone of
// the machine or on its change to summer time.
QDateTime at(const char *text)
{
    QDateTime value = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    // Changes the zone alone: 09:00 stays 09:00. A conversion would shift the hour by the local
    // offset instead.
    value.setTimeSpec(Qt::UTC);
    return value;
}

// One entry per row in the order of the rows, so a comparison also tests the order the query
// gives.
QStringList column(const DbRows &rows, const QString &field)
{
    QStringList values;
    for (const DbRow &row : rows)
        values << row.text(field);
    return values;
}

// Sorted by number, so tests can compare which rows came without asking for an order. Duplicates
// stay in the list, so a row given twice makes a comparison fail.
QList<qint64> ids(const DbRows &rows, const QString &field = QStringLiteral("ID"))
{
    QList<qint64> values;
    for (const DbRow &row : rows)
        values << row.integer(field);
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

// A fresh site with an open main database stands behind each test. Rows go in through the site
// builder's functions or plain SQL; what is tested is the database's own part: its tables,
// defaults, keys, triggers and the statements kept in SavedQueries. Some tests look at the rows a
// saved query gives, others at the plan SQLite makes for it, since a query may answer correctly
// and still walk the whole table.
class tst_Schema : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mainDatabaseHasEveryTable();
    void fieldsOfEachTable_data();
    void fieldsOfEachTable();
    void otherDatabases();
    void baseIsTheMainDesign();
    void createRefusesAnExistingFile();
    void textComparesWithoutCase();
    void booleansAndNumbersDefaultToZero();

    void checkConflictWindow();
    void checkConflictLeavesOutCurrent();
    void checkConflictLeavesOutOccupantsOfOneReservation();
    void checkConflictUsesTheAssetIndex();
    void searchesSkipBlockedAssets_data();
    void searchesSkipBlockedAssets();
    void searchesUseIndexes();
    void searchesMatchTheUnboundedProbe();
    void savedQueryPlans_data();
    void savedQueryPlans();
    void selectAutoNotes();
    void copyNotesAndAttendees();
    void copyRequestNotesAndAttendees();
    void removeNamedNote();
    void areaRenameThroughView();
    void demoDataLoads();
    void demoDatesCountFromTheLoadTime();
    void testDataDirIsASiteOfItsOwn();

private:
    // A link of 0 is the default and means a reservation of its own. It is a QVariant so that a
    // test can store Null as well.
    qint64 addReservation(int asset, const char *start, const char *end,
                          const QString &eventType = QStringLiteral("Meeting"), const QVariant &link = 0,
                          const QString &name = QStringLiteral("Event"));
    void exec(const QString &sql, const QVariantMap &params = {});
    DbRows open(const QString &query, const QVariantMap &params);
    DbRows queryPlan(const QString &query, const QVariantMap &params);

    // Declared before m_db, so it is destroyed after it: the database must close before the site
    // that holds its file goes.
    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<Database> m_db;
};

// Runs before every test and every data row, so each finds tables without the rows of another.
void tst_Schema::init()
{
    m_site = std::make_unique<TestDataDir>();
    QVERIFY(m_site->isValid());
    m_db = m_site->openMain();
    QVERIFY(m_db);
}

// Closes the database first, then lets the site go. Resetting an empty pointer does nothing, so a
// test may call this itself and Qt Test may call it again afterwards.
void tst_Schema::cleanup()
{
    m_db.reset();
    m_site.reset();
}

// Turns the texts into UTC dates and hands over to the free function of the same name; the leading
// :: picks that one and not this method.
qint64 tst_Schema::addReservation(int asset, const char *start, const char *end, const QString &eventType,
                                  const QVariant &link, const QString &name)
{
    // The link goes in as given: some tests store a Null one.
    return ::addReservation(*m_db, {.asset = asset, .start = at(start), .end = at(end), .name = name, .eventType = eventType, .more = {{"Link", link}}});
}

// For statements that must work. QFAIL marks the test as failed but leaves just this method, so
// the test itself runs on. Where a refusal is expected, the tests call m_db->execute() directly.
void tst_Schema::exec(const QString &sql, const QVariantMap &params)
{
    if (const Result<DbChange> done = m_db->execute(sql, params); !done)
        QFAIL(qPrintable(done.reason()));
}

// Looks the query up by name, sets its parameters and returns its rows. Trouble at any step gives
// a warning and in the end an empty list, so the caller's comparison of rows is what fails the
// test.
DbRows tst_Schema::open(const QString &query, const QVariantMap &params)
{
    Result<std::unique_ptr<SavedQuery>> saved = m_db->savedQuery(query);
    if (!saved) {
        qWarning("no saved query %s: %s", qPrintable(query), qPrintable(saved.reason()));
        return {};
    }
    // The map's keys are names of parameters, and their letter case does not matter: tests pass
    // both "nAsset" and "NAsset".
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (const Outcome set = (*saved)->setParameter(it.key(), it.value()); !set)
            qWarning("%s: %s", qPrintable(it.key()), qPrintable(set.reason()));
    }
    const Result<DbRows> rows = (*saved)->open();
    if (!rows)
        qWarning("%s: %s", qPrintable(query), qPrintable(rows.reason()));
    return rows.valueOr({});
}

// Takes the statement's text from the SavedQueries table and lets SQLite explain it. The
// parameters go straight to the database here, so they must be those the text names.
DbRows tst_Schema::queryPlan(const QString &query, const QVariantMap &params)
{
    const DbRows found = m_db->query(QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = :Name"),
                                     {{"Name", query}})
                             .valueOr({});
    // Without exactly one statement of that name the plan stays empty, and a check for an expected
    // step then fails.
    if (found.size() != 1)
        return {};
    // EXPLAIN QUERY PLAN does not run the statement. It returns one row per step, with the wording
    // in the field "detail".
    return m_db->query(QStringLiteral("EXPLAIN QUERY PLAN ") + found.first().text("SQL"), params).valueOr({});
}

// Checks that the core's tables, views and queries are there; the fields of the tables are
// compared in fieldsOfEachTable().
void tst_Schema::mainDatabaseHasEveryTable()
{
    const QStringList tables{
        "Reservation", "Note", "NoteCategory", "Attendees", "ExWaitList", "SearchProfile",
        "MemorizedRepeat", "PCode", "Person", "Phones", "ProfileNote", "Asset", "Area", "EventType",
        "Organization", "Storage", "Asset/Area", "Asset/Event", "Asset/Organization", "Asset/Person",
        "Asset/StandardNote", "EventType/StandardNote", "AssetLink", "AutoNotes", "StandardNotes",
        "RequestNote", "RequestAttendees", "WorkOrder", "PrintAttributes", "GraphProperties",
        "PbxGateway", "TNPool", "Resource", "ResourceChart", "ResourceSupply", "ResourceUse",
        "SavedQueries"};
    const QStringList views{"AssetArea", "AssetEvent", "AssetOrganization", "AssetPerson", "AssetStdNoteSelect", "EventStdNoteSelect"};
    const QStringList queries{"CheckConflict", "Available", "EquipAvailable", "AllAvailable",
                              "AreaAllAvailable", "EventAllAvailable", "SelectAutoNotes", "RemoveNamedNote",
                              "CopyNotes", "CopyAttendees", "CopyRequestNotes", "CopyRequestAttendees"};

    // Reads the names from SQLite's own list of tables and views. Names that begin with "sqlite"
    // are its internal tables and are left out.
    const auto names = [this](const char *type) {
        QStringList found = column(*m_db->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = :type "
                                                               "AND name NOT LIKE 'sqlite%'"),
                                                {{"type", QString::fromLatin1(type)}}),
                                   QStringLiteral("name"));
        found.sort(Qt::CaseInsensitive);
        return found;
    };
    // Other programs may add tables and queries of their own; these are the core's.
    const QStringList foundTables = names("table");
    // This comparison of names is exact, unlike SQLite's own, so a table created in another letter
    // case would be reported.
    for (const QString &table : tables)
        QVERIFY2(foundTables.contains(table), qPrintable(table));
    const QStringList foundViews = names("view");
    for (const QString &view : views)
        QVERIFY2(foundViews.contains(view), qPrintable(view));

    for (const QString &query : queries)
        QVERIFY2(m_db->hasSavedQuery(query), qPrintable(query));
    // Callers spell names in other cases.
    QVERIFY(m_db->hasSavedQuery(QStringLiteral("checkconflict")));
    // The counterpart of the checks above: an unknown name must be denied, or they would prove
    // nothing.
    QVERIFY(!m_db->hasSavedQuery(QStringLiteral("NoSuchQuery")));

    // A fresh database already carries the number of the current design.
    QCOMPARE(m_db->query(QStringLiteral("PRAGMA user_version"))->first().value(0).toInt(), Schema::Version);
    // ExWaitList is also spelled ExWaitlist.
    const Result<DbRows> misspelt = m_db->query(QStringLiteral("SELECT * FROM ExWaitlist"));
    // SQLite finds tables without regard to letter case, so one table serves both spellings.
    QVERIFY2(misspelt, qPrintable(misspelt.reason()));
}

// One row per table or view, with its fields in their exact order. A change to the design has to
// be repeated here.
void tst_Schema::fieldsOfEachTable_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");

    // The table's name also serves as the name of the data row. Fields are split at commas alone,
    // so names with a blank inside, such as "English Text", stay whole.
    const auto row = [](const char *db, const char *table, const char *fields) {
        QTest::newRow(table) << QString::fromLatin1(db) << QString::fromLatin1(table)
                             << QString::fromLatin1(fields).split(QLatin1Char(','));
    };
    row("DKR.MDB", "Reservation",
        "ID,Asset,Start,End,Name,Organization,LastName,FirstName,EventType,Area,Code1,Code2,Code3,Password,URL,"
        "Link,Attendees,Locked,Private,Permanent,TextStart,TextEnd,BillHours,BillDays,SLockStart,SLockEnd,"
        "TLockStart,TLockEnd");
    row("DKR.MDB", "Note", "Key,Reservation,Name,NoteCategory,Note,Cost,Confirm,Completed,CompletedTime,CompletedBy");
    row("DKR.MDB", "NoteCategory", "Name");
    row("DKR.MDB", "Attendees", "AttendeeID,ReservationID,LastName,FirstName,e-mail");
    row("DKR.MDB", "MemorizedRepeat", "ReservationID,Pattern,RepeatEvery,RepeatUntil");
    row("DKR.MDB", "PCode", "ReservationID,Code,Description");
    row("DKR.MDB", "ExWaitList",
        "RequestID,AssetID,Start,End,Name,Organization,LastName,FirstName,EventType,SearchProfile,Code1,Code2,"
        "Code3,Attendees,Priority,MoveID");
    row("DKR.MDB", "SearchProfile", "SearchProfile,Priority,AssetID,EventType,Area");
    row("DKR.MDB", "Person",
        "LastName,FirstName,SecretaryLast,SecretaryFirst,Phone,Extension,Extension2,Len,Key,Organization,"
        "EventType,Code1,Code2,Code3,Asset,SearchProfile,Storage,StorageLvl,StorageX,StorageY,Area,Area2,Area3,"
        "Address1,Address2,Address3,e-Mail,ID,SiteID");
    row("DKR.MDB", "Phones", "LastName,FirstName,Type,Number");
    row("DKR.MDB", "ProfileNote", "LastName,FirstName,NoteCategory,Note,Cost");
    row("DKR.MDB", "Asset",
        "AssetID,Name,Description,MaxOccupancy,Location,Jack,Port,DefaultExtension,DefaultExtension2,"
        "StationType,PbxGateway,CostBase,CostHour,CostDay,CostUnit,LocationLvl,LocationX,LocationY,LimitArea,"
        "LimitEventType,LimitOrganization,LimitPerson,LimitHours,SundayOpen,SundayClose,MondayOpen,MondayClose,"
        "TuesdayOpen,TuesdayClose,WednesdayOpen,WednesdayClose,ThursdayOpen,ThursdayClose,FridayOpen,"
        "FridayClose,SaturdayOpen,SaturdayClose,sSundayOpen,sSundayClose,sMondayOpen,sMondayClose,sTuesdayOpen,"
        "sTuesdayClose,sWednesdayOpen,sWednesdayClose,sThursdayOpen,sThursdayClose,sFridayOpen,sFridayClose,"
        "sSaturdayOpen,sSaturdayClose,LimitSeasonal,SeasonStart,SeasonEnd,SortOrder,SwitchFieldA,SwitchFieldB,"
        "SwitchFieldC,SwitchFieldD,SwitchFieldE,SwitchFieldF");
    row("DKR.MDB", "Area", "Name");
    row("DKR.MDB", "EventType", "Name");
    row("DKR.MDB", "Organization",
        "Name,Billable,BillingCode,Code1,Code2,Code3,LastName,FirstName,Phone,Extension,Address1,Address2,Address3");
    row("DKR.MDB", "Storage", "StorageID");
    row("DKR.MDB", "Asset/Area", "AssetID,AreaName");
    row("DKR.MDB", "Asset/Event", "AssetID,EventType");
    // The field is spelled "Orgainzation" in the design, and statements have to use that spelling.
    // The view AssetOrganization shows it under the same name.
    row("DKR.MDB", "Asset/Organization", "AssetID,Orgainzation");
    row("DKR.MDB", "Asset/Person", "AssetID,LastName,FirstName");
    row("DKR.MDB", "Asset/StandardNote", "AssetID,StandardNote");
    row("DKR.MDB", "EventType/StandardNote", "EventType,StandardNote");
    row("DKR.MDB", "AssetLink", "AssetID,LinkID");
    row("DKR.MDB", "AutoNotes", "AssetID,EventType,StandardNote");
    row("DKR.MDB", "StandardNotes", "Name,NoteCategory,Note,Cost");
    row("DKR.MDB", "RequestNote", "RequestID,Name,Cost,Note,NoteCategory");
    row("DKR.MDB", "WorkOrder", "Key,LastName,FirstName,Requested,Organization,NoteCategory,Cost,Note,Completed,CompletedTime");
    row("DKR.MDB", "PrintAttributes", "Caption,PrintAttributes");
    row("DKR.MDB", "GraphProperties", "GraphName,TextValue,Attribute,BooleanValue");
    row("DKR.MDB", "PbxGateway", "InterfaceID,InterfaceDirectory,InterfaceType,BuildingArea,UserNumber,InClass,OutClass,SiteID");
    row("DKR.MDB", "TNPool", "TN,Reservation,SiteID");
    // From here on four views: SQLite lists their fields in the same way as those of a table.
    row("DKR.MDB", "AssetArea", "AssetID,AreaName");
    row("DKR.MDB", "AssetEvent", "AssetID,EventType");
    row("DKR.MDB", "AssetOrganization", "AssetID,Orgainzation");
    row("DKR.MDB", "AssetPerson", "AssetID,LastName,FirstName");
    row("DKRLOG.MDB", "Log",
        "ChangeID,Date,User,Change,Comment,ID,Start,End,Name,Asset,EventType,LastName,FirstName,Organization,"
        "Area,Code1,Link,Attendees,Permanent");
    row("language.mdb", "Language", "Language,English Text,Translated Text");
}

void tst_Schema::fieldsOfEachTable()
{
    QFETCH(QString, database);
    QFETCH(QString, table);
    QFETCH(QStringList, fields);

    // Opened by path for each row, as the tables are spread over three files. For the main
    // database this is a second connection beside m_db.
    Result<std::unique_ptr<Database>> opened = Database::open(QDir(m_site->dataDir()).filePath(database));
    QVERIFY2(opened, qPrintable(opened.reason()));
    std::unique_ptr<Database> db = opened.take();
    // Each field named as the readers name it, in the order of the design.
    const DbRows info = *db->query(QStringLiteral("SELECT name FROM pragma_table_info(:t)"), {{"t", table}});
    // Compares names, letter case and order at once. For an unknown table SQLite returns no rows,
    // so the list would be empty and the comparison fail.
    QCOMPARE(column(info, QStringLiteral("name")), fields);
}

// Writes to the log and to the language database as their users do, and checks keys, defaults and
// letter case there.
void tst_Schema::otherDatabases()
{
    Result<std::unique_ptr<Database>> openedLog = Database::open(QDir(m_site->dataDir()).filePath("DKRLOG.MDB"));
    QVERIFY2(openedLog, qPrintable(openedLog.reason()));
    std::unique_ptr<Database> log = openedLog.take();
    // End is a keyword of SQL and has to be quoted; SQLite accepts square brackets for that as
    // well as double quotes.
    const Result<DbChange> first =
        log->execute(QStringLiteral("INSERT INTO Log ([Date], [User], Comment, ID, Start, [End], Asset, Link, "
                                    "Attendees) VALUES (:d, :u, '<none>', 7, :s, :e, 3, 0, 2)"),
                     {{"d", at("2024-05-06 09:00")}, {"u", "ann"}, {"s", at("2024-05-06 10:00")}, {"e", at("2024-05-06 11:00")}});
    QVERIFY(first);
    // The same ID 7 as in the first entry. That is allowed, since ID names the reservation and one
    // reservation may have many entries; ChangeID is the key and counts up by itself.
    const Result<DbChange> second = log->execute(QStringLiteral("INSERT INTO Log (ID) VALUES (7)"));
    QVERIFY(second);
    QVERIFY(second->lastId > first->lastId);
    // Fields the writer leaves unset keep their defaults.
    const DbRow row = log->query(QStringLiteral("SELECT * FROM Log WHERE ChangeID = :c"), {{"c", second->lastId}})->first();
    QCOMPARE(row.value("Permanent").toInt(), 0);
    // Not every field has a default: Change stays Null, while Permanent is 0.
    QVERIFY(row.isNull("Change"));

    Result<std::unique_ptr<Database>> openedLanguage = Database::open(QDir(m_site->dataDir()).filePath("language.mdb"));
    QVERIFY2(openedLanguage, qPrintable(openedLanguage.reason()));
    std::unique_ptr<Database> language = openedLanguage.take();
    // The text holds a letter outside ASCII, so reading it back below also shows that such letters
    // survive.
    QVERIFY(language->execute(QStringLiteral("INSERT INTO Language (Language, [English Text], [Translated Text]) "
                                             "VALUES ('DEU', 'Close', 'Schließen')")));
    // Looked up as "deu" and "CLOSE" although stored as "DEU" and "Close": both fields compare
    // without letter case.
    const DbRows found = *language->query(QStringLiteral("SELECT [Translated Text] AS t FROM Language "
                                                         "WHERE Language = :l AND [English Text] = :e"),
                                          {{"l", "deu"}, {"e", "CLOSE"}});
    QCOMPARE(column(found, "t"), QStringList{QStringLiteral("Schließen")});
}

// The base database has the same script as the main one. Comparing the scripts shows that they are
// equal, and creating the file shows that the script also works under this kind.
void tst_Schema::baseIsTheMainDesign()
{
    QCOMPARE(Schema::script(Schema::Kind::Base), Schema::script(Schema::Kind::Main));
    // The site does not bring this file along, which matters because createDatabase() refuses to
    // write over an existing one.
    const QString path = QDir(m_site->dataDir()).filePath(Schema::fileName(Schema::Kind::Base));
    const Outcome made = Schema::createDatabase(path, Schema::Kind::Base);
    QVERIFY2(made, qPrintable(made.reason()));
    Result<std::unique_ptr<Database>> opened = Database::open(path);
    QVERIFY2(opened, qPrintable(opened.reason()));
    std::unique_ptr<Database> base = opened.take();
    QVERIFY(base->hasSavedQuery(QStringLiteral("CheckConflict")));
    QCOMPARE(base->query(QStringLiteral("SELECT count(*) AS n FROM Reservation"))->first().integer("n"), qint64(0));
}

// Creating over an existing database must fail and leave its contents alone.
void tst_Schema::createRefusesAnExistingFile()
{
    // A mark that would vanish if the file were replaced or emptied.
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO Area (Name) VALUES ('Kept')")));
    const Outcome made = Schema::createDatabase(m_site->databasePath(), Schema::Kind::Main);
    QVERIFY(made.isRefused());
    QVERIFY(!made.reason().isEmpty());
    // Read through the connection opened before the attempt: the one row is still there.
    QCOMPARE(m_db->query(QStringLiteral("SELECT Name FROM Area"))->size(), 1);
}

// Names that differ only in letter case are the same value, both for unique keys and in a search.
// The programs can therefore look up a name as typed.
void tst_Schema::textComparesWithoutCase()
{
    exec(QStringLiteral("INSERT INTO Area (Name) VALUES ('North')"));
    // A name that differs only in case is the same key.
    QVERIFY(!m_db->execute(QStringLiteral("INSERT INTO Area (Name) VALUES ('NORTH')")));
    exec(QStringLiteral("INSERT INTO Person (LastName, FirstName) VALUES ('Smith', 'Ann')"));
    // Both parts of the key differ in letter case alone, so this is the same person again and is
    // refused.
    QVERIFY(!m_db->execute(QStringLiteral("INSERT INTO Person (LastName, FirstName) VALUES ('SMITH', 'ann')")));
    // The same last name with another first name is a new key: the two fields count together.
    exec(QStringLiteral("INSERT INTO Person (LastName, FirstName) VALUES ('Smith', 'Bob')"));
    QCOMPARE(m_db->query(QStringLiteral("SELECT * FROM Person WHERE LastName = :l AND FirstName = :f"),
                         {{"l", "smith"}, {"f", "ANN"}})
                 ->size(),
             1);
}

// Stores rows with as few fields as possible and looks at what the design fills in.
void tst_Schema::booleansAndNumbersDefaultToZero()
{
    exec(QStringLiteral("INSERT INTO ExWaitList (Name) VALUES ('wait')"));
    exec(QStringLiteral("INSERT INTO SearchProfile (SearchProfile, Priority) VALUES ('Quiet', 1)"));
    exec(QStringLiteral("INSERT INTO Asset (AssetID, Name) VALUES (1, 'Room')"));
    const DbRow wait = m_db->query(QStringLiteral("SELECT * FROM ExWaitList"))->first();
    QCOMPARE(wait.value("AssetID").toInt(), 0);
    // A Null would also turn into 0 in toInt(), so the check above alone could not tell the
    // default from an unset field.
    QVERIFY(!wait.isNull("AssetID"));
    QCOMPARE(m_db->query(QStringLiteral("SELECT AssetID FROM SearchProfile"))->first().value("AssetID").toInt(), 0);
    const DbRow asset = m_db->query(QStringLiteral("SELECT * FROM Asset"))->first();
    QVERIFY(!asset.isNull("Location"));
    // An asset without a stated kind is therefore no place: the free-place searches take Location
    // <> 0 for places and 0 for equipment.
    QVERIFY(!asset.flag("Location"));
    QVERIFY(!asset.isNull("LimitArea"));
    // The database update fills a missing sort position, so a new asset has none.
    QVERIFY(asset.isNull("SortOrder"));
    // Counters never hand out a number twice.
    const qint64 first = addReservation(1, "2024-05-06 09:00", "2024-05-06 10:00");
    // With the table emptied, a plain SQLite row number would start again at 1. The next number
    // must still be higher, or a link or note left from a deleted reservation could fall to a new
    // one.
    exec(QStringLiteral("DELETE FROM Reservation"));
    QVERIFY(addReservation(1, "2024-05-06 09:00", "2024-05-06 10:00") > first);
}

// CheckConflict counts a reservation that merely touches the window. Callers therefore pass a
// window shrunk by a minute at each end, and neighbours that meet at 10:00 do not collide.
void tst_Schema::checkConflictWindow()
{
    // Ends at 10:00. With a window from 10:01 it is left out; with one from 10:00 it is found.
    const qint64 nine = addReservation(1, "2024-05-06 09:00", "2024-05-06 10:00");
    const qint64 ten = addReservation(1, "2024-05-06 10:00", "2024-05-06 11:00");
    addReservation(2, "2024-05-06 10:00", "2024-05-06 11:00"); // another asset

    // 10:00-11:00 shrunk: the reservation ending at 10:00 does not count.
    DbRows rows = open("CheckConflict", {{"RStart", at("2024-05-06 10:01")}, {"REnd", at("2024-05-06 10:59")}, {"nAsset", 1}, {"NCurrent", ten}});
    // The second reservation lies in the window too, but it is the current one and leaves itself
    // out.
    QVERIFY(rows.isEmpty());
    // 9:59-11:00 shrunk: overlaps the first by a minute.
    rows = open("CheckConflict", {{"RStart", at("2024-05-06 10:00")}, {"REnd", at("2024-05-06 10:59")}, {"NAsset", 1}, {"NCurrent", ten}});
    QCOMPARE(ids(rows), QList<qint64>{nine});
    // The whole row comes back.
    QCOMPARE(rows.first().text("EventType"), QStringLiteral("Meeting"));
    QCOMPARE(rows.first().dateTime("Start"), at("2024-05-06 09:00"));
    QCOMPARE(rows.first().integer("Asset"), qint64(1));
}

// The reservation being changed must not be in its own way. Its number goes in as NCurrent, and
// that row alone is left out.
void tst_Schema::checkConflictLeavesOutCurrent()
{
    const qint64 nine = addReservation(1, "2024-05-06 09:00", "2024-05-06 10:00");
    // A block counts like any other reservation: its event type does not exempt it.
    const qint64 other = addReservation(1, "2024-05-06 09:30", "2024-05-06 12:00", QStringLiteral("UNAVAILABLE"));
    const QVariantMap window{{"RStart", at("2024-05-06 09:01")}, {"REnd", at("2024-05-06 09:59")}, {"NAsset", 1}};

    // A copy, so the window stays free of NCurrent and the map can be used for both questions.
    QVariantMap params = window;
    params["NCurrent"] = nine;
    QCOMPARE(ids(open("CheckConflict", params)), QList<qint64>{other});
    // No row has this number, so nothing is left out and both rows come back.
    params["NCurrent"] = -1;
    QCOMPARE(ids(open("CheckConflict", params)), (QList<qint64>{nine, other}));
}

// An occupant row is one linked to a reservation whose event type is not a special one and whose
// name begins with "Attend" in exactly that spelling. The reservation and its occupants share an
// asset and a time by design, so they leave each other out of the check; every other row on the
// asset still counts.
void tst_Schema::checkConflictLeavesOutOccupantsOfOneReservation()
{
    // One reservation on asset 1 with two occupant rows on its own asset, a guest extension
    // on its own asset and a block on a linked asset; beside it rows of their own that
    // overlap it, Link 0 and Link Null, and a row named like an occupant but linked to none.
    const qint64 main = addReservation(1, "2024-05-06 09:00", "2024-05-06 10:00");
    const qint64 occupant = addReservation(1, "2024-05-06 09:00", "2024-05-06 10:00", "Meeting", main, "Attend Lee, Al");
    // The bare word is enough, and so is an empty event type: the row is an occupant like the one
    // before.
    const qint64 occupant2 = addReservation(1, "2024-05-06 09:00", "2024-05-06 10:00", QString(), main, "Attend");
    const qint64 guest = addReservation(1, "2024-05-06 09:10", "2024-05-06 10:00", "Guest Extension", main, "Guest");
    // Small letters at the start make it an ordinary linked row, although the database otherwise
    // compares text without letter case.
    const qint64 lower = addReservation(1, "2024-05-06 09:20", "2024-05-06 10:00", "Meeting", main, "attend Kim, Bo");
    const qint64 block = addReservation(2, "2024-05-06 09:00", "2024-05-06 10:00", "UNAVAILABLE", main);
    // Named like an occupant, but its link is 0, so it belongs to no reservation and conflicts
    // with all of them.
    const qint64 own = addReservation(1, "2024-05-06 09:30", "2024-05-06 11:00", "Meeting", 0, "Attend");
    // A Null link has to act like 0. In SQL a comparison with Null is neither true nor false, so a
    // careless condition would drop this row unnoticed.
    const qint64 nullLink = addReservation(1, "2024-05-06 09:45", "2024-05-06 11:00", "Meeting", QVariant(), QString());
    // Belongs to another reservation but stands on the same linked asset, so the block of the
    // first one must still meet it.
    const qint64 otherBlock = addReservation(2, "2024-05-06 09:30", "2024-05-06 09:40", "UNAVAILABLE", own);

    // Every row of the set overlaps the window of 9:01 to 9:59, so a row absent from an answer was
    // left out by the rules and not by its time. The expected lists follow the order of adding,
    // which is the order of the numbers.
    const auto conflicts = [&](int asset, qint64 current) {
        return ids(open("CheckConflict", {{"RStart", at("2024-05-06 09:01")}, {"REnd", at("2024-05-06 09:59")}, {"NAsset", asset}, {"NCurrent", current}}));
    };
    // The reservation itself: its occupant rows are not conflicts, its other rows are.
    QCOMPARE(conflicts(1, main), (QList<qint64>{guest, lower, own, nullLink}));
    // An occupant row: its reservation and the other occupant row are left out.
    QCOMPARE(conflicts(1, occupant), (QList<qint64>{guest, lower, own, nullLink}));
    // The second occupant gets the same answer as the first: reservation and fellow occupant are
    // left out, whichever of them asks.
    QCOMPARE(conflicts(1, occupant2), (QList<qint64>{guest, lower, own, nullLink}));
    // A linked row that is no occupant (another event type, "attend" in other letters)
    // conflicts with its whole reservation.
    QCOMPARE(conflicts(1, guest), (QList<qint64>{main, occupant, occupant2, lower, own, nullLink}));
    // This row leaves out nothing but itself. Its spelling denies it the exemption in both
    // directions.
    QCOMPARE(conflicts(1, lower), (QList<qint64>{main, occupant, occupant2, guest, own, nullLink}));
    // The block, checked on its own asset: only the other reservation's block is left.
    QCOMPARE(conflicts(2, block), QList<qint64>{otherBlock});
    // A reservation of its own (Link 0) leaves out nothing but itself, whatever its name.
    QCOMPARE(conflicts(1, own), (QList<qint64>{main, occupant, occupant2, guest, lower, nullLink}));
    // Same answer as for a link of 0: everything but the row itself.
    QCOMPARE(conflicts(1, nullLink), (QList<qint64>{main, occupant, occupant2, guest, lower, own}));
    // -1 leaves out nothing; nor does 0, the number of a record not stored yet.
    const QList<qint64> all{main, occupant, occupant2, guest, lower, own, nullLink};
    QCOMPARE(conflicts(1, -1), all);
    QCOMPARE(conflicts(1, 0), all);
    // Without a current row both blocks on asset 2 are found, which shows that the answer for
    // `block` above lacked just the row itself.
    QCOMPARE(conflicts(2, -1), (QList<qint64>{block, otherBlock}));
}

// The right rows could also come from a walk through the whole table. This test reads the plan to
// make sure that the check stays fast as bookings pile up.
void tst_Schema::checkConflictUsesTheAssetIndex()
{
    const DbRows plan = queryPlan("CheckConflict", {{"RStart", at("2024-05-06 09:01")},
                                                    {"REnd", at("2024-05-06 09:59")},
                                                    {"NAsset", 1},
                                                    {"NCurrent", 5}});
    // All steps in one text, since the query is made of several parts and each must show its own
    // index.
    const QString text = column(plan, "detail").join(QLatin1Char('\n'));
    // One walk per group of lengths, each by end; only the long one has no upper bound.
    for (const char *probe : {"SEARCH R USING INDEX ReservationAssetEnd (Asset=? AND End>? AND End<?)",
                              "SEARCH R USING INDEX ReservationAssetDays (Asset=? AND End>? AND End<?)",
                              "SEARCH R USING INDEX ReservationAssetLong (Asset=? AND End>?)"})
        QVERIFY2(text.contains(QLatin1String(probe)), qPrintable(text));
    // A single full walk anywhere in the statement fails the test, and the message shows the whole
    // plan.
    QVERIFY2(!text.contains(QStringLiteral("SCAN")), qPrintable(text));
}

// Five searches over the same eight assets. Each row gives the search, its parameters and the free
// assets in ascending order.
void tst_Schema::searchesSkipBlockedAssets_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QList<qint64>>("expected");

    // The hour from 9:00 to 10:00, a minute shorter at each end, as the searches expect it.
    const QVariantMap window{{"RStart", at("2024-05-06 09:01")}, {"REnd", at("2024-05-06 09:59")}};
    // Adds the window to the parameters of one row, so that each row states just what sets its
    // search apart.
    const auto with = [&](QVariantMap more) {
        for (auto it = window.begin(); it != window.end(); ++it)
            more.insert(it.key(), it.value());
        return more;
    };
    // Places 1-5 (2 blocked, 3 busy, 4 in another area, 5 not for meetings), 6 holding only 2
    // people; equipment 7 (blocked) and 8 (free).
    QTest::newRow("Available") << "Available" << with({{"Aname", "north"}, {"Etype", "MEETING"}, {"Attend", 1}})
                               << QList<qint64>{1, 6};
    // Asset 6 holds 2 people and drops out for 3. Asset 1 stays, because a capacity of 0 means
    // that no limit is set.
    QTest::newRow("Available for 3") << "Available" << with({{"Aname", "North"}, {"Etype", "Meeting"}, {"Attend", 3}})
                                     << QList<qint64>{1};
    // Asks for neither area nor event type, so assets 4 and 5 come in as well. The equipment stays
    // out even when it is free.
    QTest::newRow("AllAvailable") << "AllAvailable" << with({{"Attend", 1}}) << QList<qint64>{1, 4, 5, 6};
    // Goes by area alone: asset 5 is in although it takes no meetings, and asset 4 is out because
    // it lies in the south.
    QTest::newRow("AreaAllAvailable") << "AreaAllAvailable" << with({{"Aname", "North"}, {"Attend", 1}})
                                      << QList<qint64>{1, 5, 6};
    // Goes by event type alone, so it is the other way round: asset 4 is in and asset 5 is out.
    QTest::newRow("EventAllAvailable") << "EventAllAvailable" << with({{"Etype", "Meeting"}, {"Attend", 1}})
                                       << QList<qint64>{1, 4, 6};
    // Takes no number of people: the capacity plays no part for equipment.
    QTest::newRow("EquipAvailable") << "EquipAvailable" << with({{"Aname", "North"}, {"Etype", "Meeting"}})
                                    << QList<qint64>{8};
}

// Builds the eight assets and their reservations anew for each search, then compares the asset
// numbers found with the expected ones.
void tst_Schema::searchesSkipBlockedAssets()
{
    QFETCH(QString, query);
    QFETCH(QVariantMap, params);
    QFETCH(QList<qint64>, expected);

    for (int asset = 1; asset <= 8; ++asset) {
        // Assets 1 to 6 are places, 7 and 8 equipment. Asset 6 alone has a limit, of 2 people.
        addAsset(*m_db, {.id = asset, .name = QStringLiteral("Asset %1").arg(asset), .location = asset <= 6, .maxOccupancy = asset == 6 ? 2 : 0});
        addAssetArea(*m_db, asset, asset == 4 ? QStringLiteral("South") : QStringLiteral("North"));
        // Asset 5 gets no event type at all, so a search by event type cannot find it.
        if (asset != 5)
            addAssetEventType(*m_db, asset, QStringLiteral("Meeting"));
    }
    // Its end at 9:00 lies before the window's start at 9:01, so asset 1 counts as free.
    const qint64 main = addReservation(1, "2024-05-06 08:00", "2024-05-06 09:00"); // ends as the window starts
    addReservation(2, "2024-05-06 09:00", "2024-05-06 10:00", QStringLiteral("UNAVAILABLE"), main);
    // Starts on the last minute of the window, and touching is enough: asset 3 is busy. The Null
    // link shows that the searches do not depend on that field.
    addReservation(3, "2024-05-06 09:59", "2024-05-06 12:00", QStringLiteral("Meeting"), QVariant());
    addReservation(7, "2024-05-06 08:00", "2024-05-06 18:00", QStringLiteral("UNAVAILABLE"), main);
    addReservation(8, "2024-05-06 10:00", "2024-05-06 18:00"); // starts as the window ends

    QCOMPARE(ids(open(query, params), QStringLiteral("AssetID")), expected);
}

// Looks at the plans of the five searches, as checkConflictUsesTheAssetIndex() does for the
// conflict check. A covering index holds all the fields the step needs, so SQLite does not have to
// fetch the reservation itself.
void tst_Schema::searchesUseIndexes()
{
    // The parameters of all five searches together; each query takes from them what it uses.
    const QVariantMap params{{"RStart", at("2024-05-06 09:01")}, {"REnd", at("2024-05-06 09:59")}, {"Attend", 1}, {"Aname", "North"}, {"Etype", "Meeting"}};
    for (const char *query : {"Available", "EquipAvailable", "AllAvailable", "AreaAllAvailable", "EventAllAvailable"}) {
        QVariantMap own;
        const DbRows sql = *m_db->query(QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = :n"), {{"n", query}});
        QCOMPARE(sql.size(), 1);
        for (auto it = params.begin(); it != params.end(); ++it) {
            // A parameter counts as used when the text holds its name behind a colon.
            // AllAvailable, for one, gets no area and no event type.
            if (sql.first().text("SQL").contains(QLatin1Char(':') + it.key()))
                own.insert(it.key(), it.value());
        }
        const QString plan = column(queryPlan(query, own), "detail").join(QLatin1Char('\n'));
        // The asset list is walked once; reservations and link rows only through indexes.
        QVERIFY2(plan.contains(QStringLiteral("SEARCH R USING COVERING INDEX")), qPrintable(plan));
        // R stands for Reservation, AA and AE for the tables that give an asset its areas and
        // event types. The list of assets itself may be walked, as each asset has to be judged
        // once.
        QVERIFY2(!plan.contains(QStringLiteral("SCAN R")) && !plan.contains(QStringLiteral("SCAN AA"))
                     && !plan.contains(QStringLiteral("SCAN AE")),
                 qPrintable(plan));
    }
}

// Each free-place search as the plain overlap rule states it: no reservation of the asset
// ends at or after the window's start and starts at or before its end. The saved queries
// must give the same rows whatever the length of the reservations.
const std::pair<const char *, const char *> kPlainSearches[] = {
    {"Available", R"(SELECT A.AssetID FROM Asset AS A WHERE A.Location <> 0
  AND (IFNULL(A.MaxOccupancy, 0) = 0 OR A.MaxOccupancy >= :Attend)
  AND EXISTS (SELECT 1 FROM "Asset/Area" AS AA WHERE AA.AssetID = A.AssetID AND AA.AreaName = :Aname)
  AND EXISTS (SELECT 1 FROM "Asset/Event" AS AE WHERE AE.AssetID = A.AssetID AND AE.EventType = :Etype)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID AND R."End" >= :RStart AND R.Start <= :REnd)
ORDER BY A.AssetID)"},
    {"EquipAvailable", R"(SELECT A.AssetID FROM Asset AS A WHERE A.Location = 0
  AND EXISTS (SELECT 1 FROM "Asset/Area" AS AA WHERE AA.AssetID = A.AssetID AND AA.AreaName = :Aname)
  AND EXISTS (SELECT 1 FROM "Asset/Event" AS AE WHERE AE.AssetID = A.AssetID AND AE.EventType = :Etype)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID AND R."End" >= :RStart AND R.Start <= :REnd)
ORDER BY A.AssetID)"},
    {"AllAvailable", R"(SELECT A.AssetID FROM Asset AS A WHERE A.Location <> 0
  AND (IFNULL(A.MaxOccupancy, 0) = 0 OR A.MaxOccupancy >= :Attend)
  AND A.AssetID NOT IN (SELECT R.Asset FROM Reservation AS R
                        WHERE R."End" >= :RStart AND R.Start <= :REnd AND R.Asset IS NOT NULL)
ORDER BY A.AssetID)"},
    {"AreaAllAvailable", R"(SELECT A.AssetID FROM Asset AS A WHERE A.Location <> 0
  AND (IFNULL(A.MaxOccupancy, 0) = 0 OR A.MaxOccupancy >= :Attend)
  AND EXISTS (SELECT 1 FROM "Asset/Area" AS AA WHERE AA.AssetID = A.AssetID AND AA.AreaName = :Aname)
  AND NOT EXISTS (SELECT 1 FROM Reservation AS R WHERE R.Asset = A.AssetID AND R."End" >= :RStart AND R.Start <= :REnd)
ORDER BY A.AssetID)"},
    {"EventAllAvailable", R"(SELECT A.AssetID FROM Asset AS A WHERE A.Location <> 0
  AND (IFNULL(A.MaxOccupancy, 0) = 0 OR A.MaxOccupancy >= :Attend)
  AND EXISTS (SELECT 1 FROM "Asset/Event" AS AE WHERE AE.AssetID = A.AssetID AND AE.EventType = :Etype)
  AND A.AssetID NOT IN (SELECT R.Asset FROM Reservation AS R
                        WHERE R."End" >= :RStart AND R.Start <= :REnd AND R.Asset IS NOT NULL)
ORDER BY A.AssetID)"},
};

// The saved queries split the reservations into groups by length to stay fast, and a mistake at a
// group's bound would lose rows. This test builds reservations around those bounds and compares
// each answer with that of the plain rule, which knows no groups.
void tst_Schema::searchesMatchTheUnboundedProbe()
{
    // Windows as the searches pass them (a minute inside the period): an hour, a day, a
    // week, a day a year and three years ahead.
    const QDateTime day = at("2025-03-10 00:00");
    // The last two windows lie far ahead, so that many bookings end before them and others reach
    // into them from long before.
    const QList<std::pair<QDateTime, QDateTime>> windows{
        {day.addSecs(9 * 3600), day.addSecs(10 * 3600)},
        {day, day.addDays(1)},
        {day, day.addDays(7)},
        {day.addDays(365), day.addDays(366)},
        {day.addDays(3 * 365), day.addDays(3 * 365 + 1)}};
    // Lengths around the bounds of the probes (a day, 31 days), with none, a minute and years.
    const QList<qint64> lengths{0, 60, 3600, 86400 - 1, 86400,
                                86400 + 1, 86400 * 2, 86400 * 31 - 1, 86400 * 31, 86400 * 31 + 1,
                                86400 * 32, 86400 * 400, 86400 * 365 * 20};
    // Starts relative to a bound of a window (the shrunk one the queries see): before it by
    // a length above, or a second around it.
    const QList<qint64> shifts{-86400 * 400, -86400 * 32, -86400 * 31, -86400 - 1, -86400, -3600, -1, 0, 1};

    // 40 places and 10 pieces of equipment in two areas and two space types, some holding
    // 2 people; each gets up to three reservations (some none), drawn from the windows,
    // lengths and shifts; the equipment of a linked place carries its blocks.
    QRandomGenerator rng(5);
    // The generator starts from a fixed number, so every run draws the same reservations and a
    // failure can be repeated.
    for (int asset = 1; asset <= 50; ++asset) {
        // Every seventh asset holds 2 people and the others have no limit, so the search for 3
        // people has something to leave out.
        addAsset(*m_db, {.id = asset, .name = QStringLiteral("Asset %1").arg(asset), .location = asset <= 40, .maxOccupancy = asset % 7 == 0 ? 2 : 0});
        addAssetArea(*m_db, asset, asset % 3 ? QStringLiteral("North") : QStringLiteral("South"));
        addAssetEventType(*m_db, asset, asset % 4 ? QStringLiteral("Meeting") : QStringLiteral("Desk"));
    }
    for (int asset = 1; asset <= 40; ++asset) {
        // The remainder by 4 gives the number of reservations: asset 7 gets three, asset 8 none.
        // The assets divisible by 4 thus stay free for the special rows added below.
        for (int k = asset % 4; k > 0; --k) {
            const auto &window = windows.at(rng.bounded(int(windows.size())));
            // The edges as the queries see them, a minute inside the window, so that a shift of 0
            // or of one second falls right on the point where the answer changes.
            const QDateTime bound = rng.bounded(2) ? window.first.addSecs(60) : window.second.addSecs(-60);
            // Half the time a length is taken off as well, so that not just starts but also ends
            // come to lie at an edge. With shift 0 and 3600 taken off, a reservation of 3600
            // seconds ends exactly on it.
            const QDateTime start = bound.addSecs(shifts.at(rng.bounded(int(shifts.size())))
                                                  - (rng.bounded(2) ? lengths.at(rng.bounded(int(lengths.size()))) : 0));
            const QDateTime end = start.addSecs(lengths.at(rng.bounded(int(lengths.size()))));
            // Counted from end to start, the seconds are negative, so this is true for lengths
            // over 365 days: of the list above, the 400 days and the 20 years.
            const qint64 id = ::addReservation(*m_db, {.asset = asset, .start = start, .end = end, .more = {{"Permanent", end.secsTo(start) < -86400 * 365}}});
            if (asset <= 10)
                ::addReservation(*m_db, {.asset = 40 + asset, .start = start, .end = end, .eventType = "UNAVAILABLE", .link = id});
        }
    }
    // A permanent booking from years back to years ahead, rows whose dates are not dates
    // (counted by text, as the plain rule does), and rows without a start or an end.
    ::addReservation(*m_db, {.asset = 4, .start = at("2020-01-01 08:00"), .end = at("2040-01-01 00:00"), .more = {{"Permanent", 1}}});
    // Compared as text, the empty start comes before every date and '9999' after every date, so
    // asset 8 is busy in every window. The word 'soon' sorts after the digits, so asset 12 stays
    // free; a comparison with Null is not true, so 16 and 20 stay free too.
    exec(QStringLiteral("INSERT INTO Reservation (Asset, Start, \"End\") VALUES (8, '', '9999'), (12, 'soon', 'later'), "
                        "(16, NULL, '2030-01-01 00:00:00'), (20, '2020-01-01 00:00:00', NULL)"));

    // Totals over all windows, used at the end to show that the comparisons had something to
    // compare.
    int free = 0, busy = 0, conflicts = 0;
    for (const auto &window : windows) {
        // Three people are asked for, so places limited to 2 are left out in both answers.
        const QVariantMap params{{"RStart", window.first.addSecs(60)}, {"REnd", window.second.addSecs(-60)}, {"Attend", 3}, {"Aname", "North"}, {"Etype", "Meeting"}};
        for (const auto &[name, plain] : kPlainSearches) {
            QVariantMap own;
            for (auto it = params.begin(); it != params.end(); ++it) {
                // Each plain statement gets just the parameters it names; the saved query of the
                // same name is given the same ones.
                if (QString::fromLatin1(plain).contains(QLatin1Char(':') + it.key()))
                    own.insert(it.key(), it.value());
            }
            const DbRows expected = *m_db->query(QString::fromUtf8(plain), own);
            // Both lists are sorted first. What counts is that the same assets come the same
            // number of times, not their order.
            QCOMPARE(ids(open(name, own), "AssetID"), ids(expected, "AssetID"));
            free += int(expected.size());
            // Counted for AllAvailable alone, because that search looks at all 40 places without
            // regard to area or event type.
            busy += QString::fromLatin1(name) == QLatin1String("AllAvailable") ? 40 - int(expected.size()) : 0;
        }
        // The conflict check finds the same rows as the plain overlap rule, each once.
        for (int asset = 1; asset <= 50; ++asset) {
            // No reservation is left out, so the exemption for occupants plays no part and the
            // plain overlap rule is the full answer.
            const QVariantMap check{{"RStart", params["RStart"]}, {"REnd", params["REnd"]}, {"NAsset", asset}, {"NCurrent", -1}};
            const DbRows expected = *m_db->query(QStringLiteral("SELECT ID FROM Reservation WHERE Asset = :NAsset AND \"End\" >= :RStart "
                                                                "AND Start <= :REnd AND ID <> :NCurrent ORDER BY Start, ID"),
                                                 check);
            QCOMPARE(ids(open("CheckConflict", check)), ids(expected));
            conflicts += int(expected.size());
        }
    }
    // The fixture puts both answers to the test.
    QVERIFY(free > 20);
    // If all places were free, or none, two wrong statements could agree by chance. These limits
    // keep later changes to the drawing from emptying the test.
    QVERIFY(busy > 20);
    QVERIFY(conflicts > 20);
    // The booking from 2020 to 2040 covers this day in 2031 with both ends years away. Asset 4 has
    // no limit on people, so nothing else could keep it off the list.
    const DbRows allDay = open("AllAvailable", {{"RStart", at("2031-06-01 00:01")}, {"REnd", at("2031-06-01 23:59")}, {"Attend", 1}});
    QVERIFY(!ids(allDay, "AssetID").contains(4));
}

// Every saved query reads Reservation through an index, never the whole table, and never
// walks an index by end from a moment on without an upper bound: that walk grows with the
// bookings ahead. (The indexes named ...Long are walked so, by design: they hold only the
// rows of more than 31 days.)
void tst_Schema::savedQueryPlans_data()
{
    QTest::addColumn<QString>("sql");
    // Qt Test calls a data function before init(), so m_db is not open yet. This site of its own
    // supplies the statements.
    TestDataDir site;
    std::unique_ptr<Database> db = site.openMain();
    QVERIFY(db);
    const DbRows rows = *db->query(QStringLiteral("SELECT Name, SQL FROM SavedQueries ORDER BY Name"));
    // With no rows the test would have nothing to run and nothing to find wrong.
    QVERIFY(rows.size() > 10);
    for (const DbRow &row : rows)
        QTest::newRow(qPrintable(row.text("Name"))) << row.text("SQL");
}

// Finds the names under which a statement reads Reservation, asks SQLite for the plan and judges
// the steps on those names. Steps on other tables are not judged.
void tst_Schema::savedQueryPlans()
{
    QFETCH(QString, sql);
    // The names under which the statement reads Reservation (its aliases).
    QStringList names{QStringLiteral("Reservation")};
    // Catches "Reservation AS R" as well as "Reservation R". Where no alias follows, the next word
    // is caught, such as WHERE; that does no harm, since no step of a plan bears such a name.
    const QRegularExpression alias(QStringLiteral(R"(\bReservation\s+(?:AS\s+)?(\w+))"),
                                   QRegularExpression::CaseInsensitiveOption);
    for (auto it = alias.globalMatch(sql); it.hasNext();)
        names << it.next().captured(1);
    // The views a statement reads through count with their own text.
    for (const DbRow &view : *m_db->query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view'"))) {
        // A view counts as used when its name appears anywhere in the statement. Its own text is
        // then searched for aliases in the same way, since the plan shows the tables behind the
        // view.
        if (!sql.contains(view.text("name")))
            continue;
        for (auto it = alias.globalMatch(view.text("sql")); it.hasNext();)
            names << it.next().captured(1);
    }
    // The plan does not depend on the values: each parameter gets an empty text.
    QVariantMap values;
    // A colon followed by a name. A parameter used several times gets one entry in the map.
    const QRegularExpression parameter(QStringLiteral(R"(:(\w+))"));
    for (auto it = parameter.globalMatch(sql); it.hasNext();)
        values.insert(it.next().captured(1), QString(""));
    const Result<DbRows> planned = m_db->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
    // A statement that cannot be prepared, or has no plan, fails here and is not passed over as
    // one without faults.
    QVERIFY2(planned && !planned->isEmpty(), qPrintable(planned.reason()));
    const DbRows &plan = *planned;
    // Splits "SEARCH R USING INDEX ReservationAssetEnd (Asset=? AND End>? AND End<?)" into SEARCH,
    // R, the index and the conditions in brackets. A search by row number has no such index part;
    // its last two groups stay empty and it passes.
    const QRegularExpression step(QStringLiteral(R"(^(SCAN|SEARCH) (\w+)(?: USING (?:COVERING )?INDEX (\w+) \((.*)\))?)"));
    QStringList faults;
    for (const DbRow &row : plan) {
        const QString detail = row.text("detail");
        const QRegularExpressionMatch m = step.match(detail);
        // Sorting, subqueries and steps on other tables are left aside here.
        if (!m.hasMatch() || !names.contains(m.captured(2)))
            continue;
        const QString range = m.captured(4);
        if (m.captured(1) == QLatin1String("SCAN"))
            faults << detail;
        else if (range.contains(QLatin1String("End>?")) && !range.contains(QLatin1String("End<?"))
                 && !m.captured(3).endsWith(QLatin1String("Long")))
            faults << detail;
    }
    // All faulty steps are collected first, so the message shows them together.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The query joins a reservation's asset and event type with the notes assigned to both, and gives
// the texts of those notes.
void tst_Schema::selectAutoNotes()
{
    // The second note has no text and no cost, to test how Null comes back.
    exec(QStringLiteral("INSERT INTO StandardNotes (Name, NoteCategory, [Note], Cost) VALUES "
                        "('Coffee', 'Catering', 'Coffee for all', 25000), ('Projector', 'AV', NULL, NULL), "
                        "('Flowers', 'Decor', 'Roses', 100000)"));
    // 'meeting' in small letters must match the event type "Meeting". The notes for another event
    // type and for another asset must stay out.
    exec(QStringLiteral("INSERT INTO AutoNotes (AssetID, EventType, StandardNote) VALUES "
                        "(1, 'Meeting', 'Coffee'), (1, 'meeting', 'Projector'), (1, 'Training', 'Flowers'), "
                        "(2, 'Meeting', 'Flowers')"));
    const qint64 meeting = addReservation(1, "2024-05-06 09:00", "2024-05-06 10:00");
    // The same asset with an event type that has no notes: the asset alone is not enough.
    const qint64 party = addReservation(1, "2024-05-07 09:00", "2024-05-07 10:00", QStringLiteral("Party"));

    // The parameter is written in capitals here and in mixed case below; both spellings reach the
    // same one.
    DbRows rows = open("SelectAutoNotes", {{"NRESERVATION", meeting}});
    QCOMPARE(column(rows, "StandardNote"), (QStringList{"Coffee", "Projector"}));
    QCOMPARE(column(rows, "NoteCategory"), (QStringList{"Catering", "AV"}));
    QCOMPARE(rows.at(0).text("Note"), QStringLiteral("Coffee for all"));
    QCOMPARE(rows.at(0).integer("Cost"), qint64(25000));
    // Never Null: callers convert without a test.
    QVERIFY(!rows.at(1).isNull("Note"));
    QVERIFY(!rows.at(1).isNull("Cost"));
    QCOMPARE(rows.at(1).text("Note"), QString());
    QCOMPARE(rows.at(1).integer("Cost"), qint64(0));

    QVERIFY(open("SelectAutoNotes", {{"nReservation", party}}).isEmpty());
    // An unknown reservation gives no rows, and that is not an error.
    QVERIFY(open("SelectAutoNotes", {{"nReservation", 999}}).isEmpty());
}

// Copies the notes and attendees of one reservation to another and checks what goes along, what is
// reset and that the source keeps its own.
void tst_Schema::copyNotesAndAttendees()
{
    const qint64 from = addReservation(1, "2024-05-06 09:00", "2024-05-06 10:00");
    const qint64 to = addReservation(1, "2024-05-07 09:00", "2024-05-07 10:00");
    const qint64 empty = addReservation(2, "2024-05-07 09:00", "2024-05-07 10:00");
    // Confirmed and completed on purpose: the copy stands for a service on another day, so these
    // marks must not go along with it.
    addNote(*m_db, {.reservation = from, .name = "Coffee", .category = "Catering", .text = "For 10", .cost = 25000, .more = {{"Confirm", 1}, {"Completed", 1}, {"CompletedTime", "2024-05-06 08:00:00"}, {"CompletedBy", "Joe"}}});
    addNote(*m_db, {.reservation = from, .name = "Profile Note", .category = "General", .text = "Window seat", .cost = 0});
    addAttendee(*m_db, {.reservation = from, .last = "Smith", .first = "Ann", .email = "ann@example.com"});
    addAttendee(*m_db, {.reservation = from, .last = "Jones", .first = "Bob"});

    Result<std::unique_ptr<SavedQuery>> copy = m_db->savedQuery(QStringLiteral("CopyNotes"));
    QVERIFY(copy);
    QVERIFY((*copy)->setParameter(QStringLiteral("nPrevRes"), from));
    // setParameter() reports a wrong name at once, while bind(), used for the attendees below,
    // returns the query so that calls can be chained.
    QVERIFY((*copy)->setParameter(QStringLiteral("nReservation"), to));
    Result<int> affected = (*copy)->execute();
    QVERIFY2(affected, qPrintable(affected.reason()));
    // For a query that changes data, execute() gives the number of rows, here the two notes added.
    QCOMPARE(*affected, 2);
    copy = m_db->savedQuery(QStringLiteral("CopyAttendees"));
    QVERIFY(copy);
    (*copy)->bind(QStringLiteral("nPrevRes"), from).bind(QStringLiteral("nReservation"), to);
    affected = (*copy)->execute();
    QVERIFY2(affected, qPrintable(affected.reason()));

    // Ordered by Key, which rises as notes are added, so the copies should appear in the order of
    // the originals.
    const auto notes = [this](qint64 reservation) {
        return *m_db->query(QStringLiteral("SELECT * FROM [Note] WHERE Reservation = :r ORDER BY [Key]"),
                            {{"r", reservation}});
    };
    const DbRows copied = notes(to);
    QCOMPARE(column(copied, "Name"), (QStringList{"Coffee", "Profile Note"}));
    QCOMPARE(column(copied, "NoteCategory"), (QStringList{"Catering", "General"}));
    QCOMPARE(column(copied, "Note"), (QStringList{"For 10", "Window seat"}));
    QCOMPARE(copied.first().integer("Cost"), qint64(25000));
    // The copy's services are still to be done.
    QVERIFY(!copied.first().flag("Completed"));
    QVERIFY(copied.first().isNull("CompletedTime"));
    // The first copy has a higher key than the last original: the notes were added as new rows,
    // not moved from one reservation to the other.
    QVERIFY(copied.first().integer("Key") > notes(from).last().integer("Key"));
    QCOMPARE(notes(from).size(), 2);

    const DbRows attendees = *m_db->query(
        QStringLiteral("SELECT * FROM Attendees WHERE ReservationID = :r ORDER BY LastName, FirstName"), {{"r", to}});
    QCOMPARE(column(attendees, "LastName"), (QStringList{"Jones", "Smith"}));
    // In the order of last names. The attendee stored without an address reads as an empty text.
    QCOMPARE(column(attendees, "e-mail"), (QStringList{"", "ann@example.com"}));

    // From a reservation without notes: nothing added, nothing failed.
    copy = m_db->savedQuery(QStringLiteral("copynotes"));
    QVERIFY(copy);
    (*copy)->bind(QStringLiteral("NPREVRES"), empty).bind(QStringLiteral("NRESERVATION"), to);
    affected = (*copy)->execute();
    QVERIFY(affected);
    // Zero rows are a success with nothing to do, so callers need not look for notes before they
    // copy.
    QCOMPARE(*affected, 0);
    QCOMPARE(notes(to).size(), 2);
}

// Turns a request into a reservation's data: the source number is that of a request, the
// destination that of a reservation, and the two are counted apart.
void tst_Schema::copyRequestNotesAndAttendees()
{
    const qint64 reservation = addReservation(1, "2024-05-06 09:00", "2024-05-06 10:00");
    // Request 6 is there to show that the copy takes the rows of request 5 and no others.
    exec(QStringLiteral("INSERT INTO RequestNote (RequestID, Name, Cost, [Note], NoteCategory) VALUES "
                        "(5, 'Coffee', 10000, 'Decaf', 'Catering'), (6, 'Other', 0, 'Not this', 'X')"));
    exec(QStringLiteral("INSERT INTO RequestAttendees (RequestID, LastName, FirstName, [e-mail]) VALUES "
                        "(5, 'Smith', 'Ann', 'ann@example.com'), (6, 'Other', 'One', NULL)"));
    // Both queries name their parameters alike, so one loop serves them.
    for (const char *query : {"CopyRequestNotes", "CopyRequestAttendees"}) {
        Result<std::unique_ptr<SavedQuery>> copy = m_db->savedQuery(QString::fromLatin1(query));
        QVERIFY(copy);
        QVERIFY((*copy)->setParameter(QStringLiteral("nSource"), 5));
        QVERIFY((*copy)->setParameter(QStringLiteral("nDestination"), reservation));
        const Result<int> done = (*copy)->execute();
        QVERIFY2(done, qPrintable(done.reason()));
    }
    const DbRows notes = *m_db->query(QStringLiteral("SELECT * FROM [Note] WHERE Reservation = :r"),
                                      {{"r", reservation}});
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first().text("Name"), QStringLiteral("Coffee"));
    QCOMPARE(notes.first().text("Note"), QStringLiteral("Decaf"));
    QCOMPARE(notes.first().text("NoteCategory"), QStringLiteral("Catering"));
    QCOMPARE(notes.first().integer("Cost"), qint64(10000));
    const DbRows attendees = *m_db->query(QStringLiteral("SELECT * FROM Attendees WHERE ReservationID = :r"),
                                          {{"r", reservation}});
    QCOMPARE(column(attendees, "LastName"), QStringList{"Smith"});
}

// Removes every note of one name from one reservation. The four notes cover a match, a match in
// other letters, another name and another reservation.
void tst_Schema::removeNamedNote()
{
    addNote(*m_db, {.reservation = 1, .name = "Profile Note", .text = "a"});
    // Goes too, since names compare without letter case.
    addNote(*m_db, {.reservation = 1, .name = "profile note", .text = "b"});
    addNote(*m_db, {.reservation = 1, .name = "Coffee", .text = "c"});
    addNote(*m_db, {.reservation = 2, .name = "Profile Note", .text = "d"});
    Result<std::unique_ptr<SavedQuery>> remove = m_db->savedQuery(QStringLiteral("RemoveNamedNote"));
    QVERIFY(remove);
    (*remove)->bind(QStringLiteral("nReservation"), 1).bind(QStringLiteral("strNoteName"), QStringLiteral("Profile Note"));
    const Result<int> done = (*remove)->execute();
    QVERIFY2(done, qPrintable(done.reason()));
    const DbRows left = *m_db->query(QStringLiteral("SELECT [Note] FROM [Note] ORDER BY [Key]"));
    // The text of each note tells which ones are left: the other name and the other reservation.
    QCOMPARE(column(left, "Note"), (QStringList{"c", "d"}));
}

// Programs write to the view AssetArea, and triggers pass each change on to the table Asset/Area
// behind it. The test changes the view and reads the table.
void tst_Schema::areaRenameThroughView()
{
    // "NORTH" is the same name as "North" here and must be renamed too; "Northern" merely begins
    // like it and must stay.
    const QList<QPair<int, QString>> areas{{1, "North"}, {2, "North"}, {2, "South"}, {3, "NORTH"}, {3, "Northern"}};
    for (const auto &[asset, area] : areas)
        addAssetArea(*m_db, asset, area);
    // (SQLite counts no changed rows for a statement on a view: its triggers do the work.)
    QVERIFY(m_db->execute(QStringLiteral("UPDATE AssetArea SET AreaName = :new WHERE AreaName = :old"),
                          {{"new", "Nord"}, {"old", "North"}}));
    // Read from the table itself and not through the view, so the result shows what the triggers
    // stored.
    const DbRows rows = *m_db->query(QStringLiteral("SELECT AssetID, AreaName FROM [Asset/Area] ORDER BY AssetID, AreaName"));
    QStringList pairs;
    for (const DbRow &row : rows)
        pairs << QStringLiteral("%1 %2").arg(row.integer("AssetID")).arg(row.text("AreaName"));
    QCOMPARE(pairs, (QStringList{"1 Nord", "2 Nord", "2 South", "3 Nord", "3 Northern"}));

    // Only the row the view shows changes, not others that differ in letter case.
    QVERIFY(m_db->execute(QStringLiteral("UPDATE AssetArea SET AreaName = 'Central' WHERE AssetID = 2 AND AreaName = 'Nord'")));
    // Asset 2 has been given another area by now, so assets 1 and 3 are the two left with "Nord".
    QCOMPARE(m_db->query(QStringLiteral("SELECT * FROM AssetArea WHERE AreaName = 'Nord'"))->size(), 2);

    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO AssetArea (AssetID, AreaName) VALUES (9, 'West')")));
    // Takes both areas of asset 3, since the condition names the asset alone.
    QVERIFY(m_db->execute(QStringLiteral("DELETE FROM AssetArea WHERE AssetID = 3")));
    // What remains after all three kinds of change: one area for asset 1, two for asset 2 and the
    // new one for asset 9.
    QCOMPARE(ids(*m_db->query(QStringLiteral("SELECT AssetID FROM [Asset/Area]")), "AssetID"),
             (QList<qint64>{1, 2, 2, 9}));
}

// Loads the demo script into the fresh database and checks that it is complete enough to show
// something and that its rows fit together.
void tst_Schema::demoDataLoads()
{
    // The directory of the sources is fixed when the test is built, so it can be started from
    // anywhere.
    const QString demo = QDir(QStringLiteral(DESKORA_SOURCE_DIR)).filePath(QStringLiteral("data/demo.sql"));
    QVERIFY(QFile::exists(demo));
    // Closed before the load, which opens the file by its path, and opened again afterwards to
    // read the result.
    m_db.reset();
    const Outcome loaded = Schema::loadScript(m_site->databasePath(), demo);
    QVERIFY2(loaded, qPrintable(loaded.reason()));
    m_db = m_site->openMain();
    QVERIFY(m_db);

    // For statements that give a single number: the first field of the first row.
    const auto count = [this](const char *sql) {
        return m_db->query(QString::fromLatin1(sql))->first().value(0).toInt();
    };
    // Lower limits, not exact numbers, so the demo can grow without a change here.
    QVERIFY(count("SELECT count(*) FROM Person") >= 15);
    QVERIFY(count("SELECT count(*) FROM Asset WHERE AssetID < 256") >= 5);
    QVERIFY(count("SELECT count(*) FROM Asset WHERE AssetID > 256") >= 10);
    // COLLATE BINARY asks for the exact capitals. Without it small letters would pass as well, and
    // a row spelled that way would not be treated as a block when its reservation is saved.
    QVERIFY(count("SELECT count(*) FROM Reservation WHERE EventType = 'UNAVAILABLE' COLLATE BINARY AND Link > 0") >= 1);
    QVERIFY(count("SELECT count(*) FROM ExWaitList") >= 1);
    QVERIFY(count("SELECT count(*) FROM AutoNotes") >= 1);
    // Every reference holds a name that exists.
    QCOMPARE(count("SELECT count(*) FROM Reservation WHERE Asset NOT IN (SELECT AssetID FROM Asset)"), 0);
    QCOMPARE(count("SELECT count(*) FROM [Asset/Area] WHERE AreaName NOT IN (SELECT Name FROM Area)"), 0);
    QCOMPARE(count("SELECT count(*) FROM [Asset/Event] WHERE EventType NOT IN (SELECT Name FROM EventType)"), 0);
    // Blocks are the exception: their event type is set by the programs and need not be in the
    // list people choose from.
    QCOMPARE(count("SELECT count(*) FROM Reservation WHERE EventType NOT IN (SELECT Name FROM EventType) "
                   "AND EventType <> 'UNAVAILABLE'"),
             0);
    QCOMPARE(count("SELECT count(*) FROM Reservation R WHERE NOT EXISTS (SELECT 1 FROM Person P "
                   "WHERE P.LastName = R.LastName AND P.FirstName = R.FirstName)"),
             0);
    QCOMPARE(count("SELECT count(*) FROM [Note] WHERE Reservation NOT IN (SELECT ID FROM Reservation)"), 0);
    // Links of 0 or Null mark a reservation of its own and refer to nothing, so they are left out.
    QCOMPARE(count("SELECT count(*) FROM Reservation WHERE Link > 0 AND Link NOT IN (SELECT ID FROM Reservation)"), 0);
    // Dates in the stored form.
    QCOMPARE(count("SELECT count(*) FROM Reservation WHERE Start NOT GLOB "
                   "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' OR Start >= [End]"),
             0);
    // Rooms below 256 as the programs expect: a room is reservable by many, a desk by one.
    QCOMPARE(count("SELECT count(*) FROM Asset WHERE AssetID < 1 OR AssetID = 256"), 0);
}

// The demo's dates follow the moment handed to the load, not the machine's clock: loaded as
// at 23:30, the desks taken since the last hour start at 22:00 and end at 07:00 the next
// morning, and the planning meeting takes that day and the next.
void tst_Schema::demoDatesCountFromTheLoadTime()
{
    // The same script as in demoDataLoads(), loaded here with a fixed moment.
    const QString demo = QDir(QStringLiteral(DESKORA_SOURCE_DIR)).filePath(QStringLiteral("data/demo.sql"));
    m_db.reset();
    // Half an hour before midnight, so that periods counted from it run into the next day and a
    // mistake in the date would show.
    const QDateTime loadTime(QDate(2026, 1, 7), QTime(23, 30), Qt::UTC);
    const Outcome loaded = Schema::loadScript(m_site->databasePath(), demo, loadTime);
    QVERIFY2(loaded, qPrintable(loaded.reason()));
    m_db = m_site->openMain();
    QVERIFY(m_db);
    // Start and end of the first reservation of that name in one text. If there is none the text
    // is empty, and the comparison fails with a clear message.
    const auto period = [this](const char *name) {
        const DbRows rows = *m_db->query(QStringLiteral("SELECT Start, \"End\" FROM Reservation WHERE Name = :name ORDER BY ID"),
                                         {{QStringLiteral("name"), QString::fromLatin1(name)}});
        return rows.isEmpty() ? QString() : rows.first().text(QStringLiteral("Start")) + QLatin1String(" - ") + rows.first().text(QStringLiteral("End"));
    };
    QCOMPARE(period("Kowalski, Piotr"), QStringLiteral("2026-01-07 22:00:00 - 2026-01-08 07:00:00"));
    // Whole days run from midnight to midnight, so the end is the first moment after the second
    // day.
    QCOMPARE(period("Quarterly Planning"), QStringLiteral("2026-01-07 00:00:00 - 2026-01-09 00:00:00"));
    // The moment's table lived on the load's connection alone.
    QVERIFY(m_db->query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'LoadTime'"))->isEmpty());
}

// TestDataDir points the programs to itself through environment variables. The test checks that
// they lead to the new site while it lives and are put back when it goes.
void tst_Schema::testDataDirIsASiteOfItsOwn()
{
    // The fixture's own site has set the same variables. It has to go first, or it would put its
    // old values back over those set below.
    cleanup();
    // One variable gets a value and the other is removed, so both ways of putting back are tested.
    qputenv("DKR_WINDIR", "/nonexistent/windows");
    qunsetenv("XDG_CONFIG_HOME");
    {
        // Lives in a block of its own, because the variables are put back when it is destroyed at
        // the closing brace.
        TestDataDir site;
        QVERIFY(site.isValid());
        QCOMPARE(qEnvironmentVariable("DKR_WINDIR"), site.windowsDir());
        QVERIFY(qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(site.root()));
        // The settings find the data directory through DKR.INI, not through a cached value.
        QCOMPARE(QDir(DataDirectory()).canonicalPath(), QDir(site.dataDir()).canonicalPath());
        for (const char *name : {"DKR.MDB", "DKRLOG.MDB", "language.mdb"})
            QVERIFY2(QFile::exists(QDir(site.dataDir()).filePath(QString::fromLatin1(name))), name);
        // The base database is not part of a site; a test that needs it creates it.
        QVERIFY(!QFile::exists(QDir(site.dataDir()).filePath("DKRBASE.MDB")));
        QVERIFY(site.openMain());

        // A second site while the first still lives. They are destroyed in reverse order, so each
        // puts back what it found and the outer values return last.
        TestDataDir bare(TestDataDir::Empty);
        QVERIFY(bare.isValid());
        // This kind of site has no databases, but still a DKR.INI, so the settings can find the
        // empty data directory.
        QVERIFY(QDir(bare.dataDir()).isEmpty());
        QVERIFY(QFile::exists(QDir(bare.windowsDir()).filePath("DKR.INI")));
    }
    // Put back as they were: set, and unset.
    QCOMPARE(qgetenv("DKR_WINDIR"), QByteArray("/nonexistent/windows"));
    // Removed again, not left as an empty value: the two are different to programs that ask
    // whether the variable is set.
    QVERIFY(!qEnvironmentVariableIsSet("XDG_CONFIG_HOME"));
    // Takes away the value this test set itself, so that it does not stay for anything that runs
    // later in the same process.
    qunsetenv("DKR_WINDIR");
}

// No graphical application is needed, as the tests deal with databases and files alone.
QTEST_GUILESS_MAIN(tst_Schema)
#include "tst_schema.moc"
