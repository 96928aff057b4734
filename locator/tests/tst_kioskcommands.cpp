// The kiosk's three flows on a site's database with a fixed clock: a reservation from the
// person's profile, a room chosen from the free rooms of the level, and vacating with a
// return reservation, also when the kiosk program is killed halfway (the test program
// starts a copy of itself as that kiosk, see vacateMain).

#include "AppControl.h"
#include "ChildProcess.h"
#include "Database.h"
#include "KioskCommands.h"
#include "LocatorLog.h"
#include "LocatorModel.h"
#include "LocatorSettings.h"
#include "Progress.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "WatchedClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <cstring>

namespace {

const char ChildVacate[] = "--child-vacate"; // Ann Adams vacates until 5 March; stops when the return is being made

// A kiosk on its own: Ann Adams vacates her room until 5 March, and the program stops for
// good once the engine begins the return reservation; the test kills it there.
int vacateMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestFixture fixture(At(2026, 3, 4, 10, 0));
    Result<std::unique_ptr<Database>> opened = Database::open(DatabasePath());
    if (!opened)
        return 3;
    std::unique_ptr<Database> db = opened.take();
    LocatorModel model;
    model.setProgress([](const QString &, int) {});
    model.rebuild(*db);
    LocatorModel::Item *adams = model.colPersons.find("Adams, Ann");
    if (!adams)
        return 4;
    LocatorLog log(QString::fromLocal8Bit(argv[2]) + "/child.Log", QString::fromLocal8Bit(argv[2]) + "/child2.Log");
    KioskCommands kiosk(model, log);
    kiosk.setTaskHook([](const QString &task) {
        if (task == QLatin1String("Adding Reservation"))
            ChildProcess::stopUntilKilled("inside");
    });
    if (!kiosk.beginVacate(**adams))
        return 5;
    kiosk.finishVacate(**adams, "42", At(2026, 3, 5));
    return 6;
}

// Records what the progress window shows, so the timed messages can be read.
class ShownTexts : public Progress
{
public:
    void showProgress(const QString &text, int, int) override
    {
        if (!text.isEmpty())
            texts << text;
    }
    QStringList texts;
};

} // namespace

class tst_KioskCommands : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> site;
    std::unique_ptr<Database> db;
    std::unique_ptr<TestFixture> fixture;
    ScriptedPrompt *prompt = nullptr;
    std::unique_ptr<LocatorLog> log;
    ShownTexts shown;
    WatchedClock clock{At(2026, 3, 4, 10, 0)};
    LocatorModel model;

    LocatorModel::Item person(const QString &key) { return *model.colPersons.find(key); }
    QString logText()
    {
        QFile file(log->path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    DbRows reservations() { return *db->query("SELECT * FROM Reservation ORDER BY ID"); }

private slots:
    void levelCountIsHeldToItsRange()
    {
        // A count of floors that would have the kiosk load pictures for ever.
        QVERIFY(SaveSetting(LocatorKeys::NumLevels, QStringLiteral("2000000000")));
        QStringList lines;
        SetSettingsLog([&](const QString &line) { lines << line; });
        QCOMPARE(LocatorSettings::number(LocatorKeys::NumLevels), 99);
        QCOMPARE(LocatorSettings::number(LocatorKeys::NumLevels), 99);
        SetSettingsLog(nullptr);
        QCOMPARE(lines, QStringList{"Setting Levels/NumLevels=2000000000 is outside 0 to 99; 99 is used"});
    }
    void init()
    {
        site = std::make_unique<TestDataDir>();
        fixture = std::make_unique<TestFixture>(clock);
        db = site->openMain();
        prompt = &fixture->prompt;
        clock.set(At(2026, 3, 4, 10, 0));
        SetProgressDisplay(&shown);
        shown.texts.clear();
        log = std::make_unique<LocatorLog>(site->root() + "/wherabout.Log", site->root() + "/wherabout2.Log");
        // Level 1: rooms 257, 258 (258 holds one) and 259 not for hoteling; level 2: 260.
        for (int id : {257, 258, 259, 260}) {
            addAsset(*db, {.id = id, .name = QStringLiteral("Desk %1").arg(id), .maxOccupancy = 1, .more = {{"LocationLvl", id == 260 ? 2 : 1}, {"LocationX", 100 * (id - 256)}, {"LocationY", 500}}});
            if (id != 259)
                addAssetEventType(*db, id, "Hoteling");
        }
        addPerson(*db, {.last = "Adams", .first = "Ann", .eventType = "Hoteling", .asset = 257, .more = {{"ID", 42}}});
        addPerson(*db, {.last = "Berg", .first = "Bo", .more = {{"ID", 7}}});
        addReservation(*db, {.asset = 258, .start = At(2026, 3, 4, 8), .end = At(2026, 3, 4, 18), .name = "Other"});
        model.setProgress([](const QString &, int) {});
        model.rebuild(*site->openMain());
    }
    void cleanup()
    {
        SetProgressDisplay(nullptr);
        // Everything is let go before the check, so a failed case leaves nothing to the next.
        const QStringList problems = prompt->problems();
        fixture.reset();
        db.reset();
        site.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    void reserveFromProfile()
    {
        KioskCommands kiosk(model, *log);
        LocatorModel::Item adams = person("Adams, Ann");
        const QDateTime end = At(2026, 3, 4, 17);
        QCOMPARE(kiosk.ReserveFromProfile(*adams, "042", end), 257);
        const DbRow row = reservations().last();
        QCOMPARE(row.integer("Asset"), qint64(257));
        QCOMPARE(row.dateTime("Start"), At(2026, 3, 4, 10));
        QCOMPARE(row.dateTime("End"), end);
        QCOMPARE(row.text("Name"), QStringLiteral("Adams, Ann"));
        QCOMPARE(adams->Asset, qint16(257));
        QCOMPARE(adams->ListImage, qint16(LocatorItem::PersonIn));
        QVERIFY(shown.texts.contains("Reserved for room Desk 257"));
        // The confirmation stood for five seconds on the clock.
        QCOMPARE(clock.now(), At(2026, 3, 4, 10, 0, 5));
        QVERIFY(logText().contains("Reservation ID"));
    }

    // Reserving as the kiosk decides it around its dialog: the code and the end are checked
    // before any room is sought, then the room comes from the profiles or the free rooms of
    // the level are listed. Each refusal tells the person for its time, or ends silently.
    void reserveDecisions_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("fromProfile");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("asset");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("seconds");
        const QDateTime five = At(2026, 3, 4, 17);
        using R = KioskCommands::Reserved;
        QTest::newRow("no code") << "Adams, Ann"
                                 << "" << five << true << int(R::Ended) << 0 << "" << 0;
        QTest::newRow("a letter") << "Adams, Ann"
                                  << "4a" << five << true << int(R::Ended) << 0 << "" << 0;
        QTest::newRow("another ID") << "Adams, Ann"
                                    << "41" << five << true << int(R::Ended) << 0 << "ID Does not Match" << 5;
        QTest::newRow("end before now") << "Adams, Ann"
                                        << "42" << At(2026, 3, 4, 9) << false << int(R::Ended) << 0
                                        << "Selected date is prior to now" << 5;
        QTest::newRow("end now") << "Adams, Ann"
                                 << "042" << At(2026, 3, 4, 10) << true << int(R::NotBooked) << 0
                                 << "Reservation cannot end before it begins" << 5;
        QTest::newRow("from the profiles") << "Adams, Ann"
                                           << "042" << five << true << int(R::Booked) << 257
                                           << "Reserved for room Desk 257" << 5;
        QTest::newRow("no room from the profiles")
            << "Berg, Bo"
            << "7" << five << true << int(R::NotBooked) << 0 << "No Available Rooms Found" << 5;
        QTest::newRow("free rooms") << "Adams, Ann"
                                    << "42" << five << false << int(R::Listed) << 0 << "" << 0;
    }
    void reserveDecisions()
    {
        QFETCH(QString, who);
        QFETCH(QString, code);
        QFETCH(QDateTime, end);
        QFETCH(bool, fromProfile);
        QFETCH(int, step);
        QFETCH(int, asset);
        QFETCH(QString, message);
        QFETCH(int, seconds);
        KioskCommands kiosk(model, *log);
        QVERIFY(kiosk.beginReserve());
        const int before = int(reservations().size());
        const FloorGeometry::Area picture{.left = 0, .top = 600, .width = 9000, .height = 6000};
        const KioskCommands::Reserved reserved =
            kiosk.finishReserve(person(who), {.code = code, .end = end, .fromProfile = fromProfile}, 1, picture);
        QCOMPARE(int(reserved.step), step);
        QCOMPARE(reserved.asset, asset);
        QCOMPARE(int(reservations().size()), before + (asset ? 1 : 0));
        QCOMPARE(shown.texts, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(clock.now(), At(2026, 3, 4, 10).addSecs(seconds));
        const bool listed = step == KioskCommands::Reserved::Listed;
        QCOMPARE(reserved.listing.status, listed ? KioskCommands::Listing::Found : KioskCommands::Listing::Failed);
        if (listed)
            QCOMPARE(reserved.listing.rooms.first().name, QStringLiteral("Desk 257"));
        const QString logged = logText();
        QVERIFY(logged.contains("Starting Self-Reservation") && logged.contains("Showing SelfRes Form"));
        const bool codePassed = message != "ID Does not Match" && !code.isEmpty() && code != "4a";
        QCOMPARE(logged.contains("Passed ID Check"), codePassed);
        QCOMPARE(logged.contains("End Date "), codePassed);
        QCOMPARE(logged.contains("Reserving From Profile"), step == KioskCommands::Reserved::Booked || step == KioskCommands::Reserved::NotBooked);
        QCOMPARE(logged.contains("Showing Current Available"), step == KioskCommands::Reserved::Listed);
    }

    // Under an administrative hold neither command begins: reserving shows the hold for 64
    // seconds, vacating says so in a plain box; nothing is asked or written. The update
    // marker holds the kiosk the same way.
    void commandsUnderAHold_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("the hold file") << "HOLD.TXT";
        QTest::newRow("the update marker") << "DBMIGRATE.RUN";
    }
    void commandsUnderAHold()
    {
        QFETCH(QString, file);
        QVERIFY(site->writeDataFile(file, "Backup"));
        KioskCommands kiosk(model, *log);
        QVERIFY(!kiosk.beginReserve());
        QCOMPARE(shown.texts, QStringList{"A temporary administrative hold has been placed on the reservation database"});
        QCOMPARE(clock.now(), At(2026, 3, 4, 10, 1, 4));
        QVERIFY(logText().contains("Starting Self-Reservation"));
        QVERIFY(!logText().contains("Showing SelfRes Form"));

        addReservation(*db, {.asset = 257, .start = At(2026, 3, 4, 8), .end = At(2026, 3, 7, 17), .name = "Adams, Ann", .last = "Adams", .first = "Ann"});
        model.rebuild(*site->openMain());
        prompt->expectMessage(Prompt::AnswerOk, "A Temporary Administrative Hold has been placed on reservations");
        QVERIFY(!kiosk.beginVacate(*person("Adams, Ann")));
        QCOMPARE(prompt->records().last().icon, Prompt::NoIcon);
        QVERIFY(!kiosk.vacateEnd().isValid());
    }

    // A reservation begun before an update started writes nothing while its marker stands.
    void reservationBegunBeforeAnUpdateWritesNothing()
    {
        KioskCommands kiosk(model, *log);
        QVERIFY(kiosk.beginReserve());
        const int before = int(reservations().size());
        QVERIFY(site->writeDataFile(QStringLiteral("DBMIGRATE.RUN"), QByteArray()));
        QCOMPARE(kiosk.ReserveFromProfile(*person("Adams, Ann"), "042", At(2026, 3, 4, 17)), 0);
        QCOMPARE(int(reservations().size()), before);
        QVERIFY2(shown.texts.contains("Error Opening Database"), qPrintable(shown.texts.join('\n')));
    }

    void reserveWithAWrongCode()
    {
        KioskCommands kiosk(model, *log);
        const int before = int(reservations().size());
        QCOMPARE(kiosk.ReserveFromProfile(*person("Adams, Ann"), "4242", At(2026, 3, 4, 17)), 0);
        QCOMPARE(int(reservations().size()), before);
        QVERIFY(shown.texts.contains("ID Code does not match."));
        QCOMPARE(clock.now(), At(2026, 3, 4, 10, 0, 48));
        // The typed code is never written down.
        QVERIFY(!logText().contains("4242"));
        QVERIFY(logText().contains("No Record Found"));
    }

    void roomChoiceBooksForTheListedPersonAndEnd()
    {
        KioskCommands kiosk(model, *log);
        const FloorGeometry::Area picture{.left = 0, .top = 600, .width = 9000, .height = 6000};
        const KioskCommands::Listing listing =
            kiosk.ShowCurrentAvailable(person("Adams, Ann"), "42", At(2026, 3, 4, 16), 1, picture);
        QCOMPARE(listing.status, KioskCommands::Listing::Found);
        QCOMPARE(listing.count, 1); // 258 is held, 259 is not for hoteling, 260 on level 2
        QCOMPARE(listing.rooms.first().name, QStringLiteral("Desk 257"));
        QCOMPARE(listing.rooms.first().button, QPointF(750, 3450));
        QVERIFY(logText().contains(" Placing (3450-750)Desk 257"));
        QVERIFY(!logText().contains(" 42"));

        // Whatever happens in between, the touch books what was listed.
        clock.advance(60);
        QCOMPARE(kiosk.bookRoom(listing, 0, "Desk 257"), 257);
        const DbRow row = reservations().last();
        QCOMPARE(row.text("Name"), QStringLiteral("Adams, Ann"));
        QCOMPARE(row.dateTime("Start"), At(2026, 3, 4, 10, 1));
        QCOMPARE(row.dateTime("End"), At(2026, 3, 4, 16));
        QCOMPARE(listing.person->Asset, qint16(257));
        QVERIFY(logText().contains("Completed Command Check"));

        // A room the list of locations does not know.
        QCOMPARE(kiosk.bookRoom(listing, 0, "Gone"), 0);
        QVERIFY(shown.texts.contains("Problem finding room"));
        // The same room again: taken now.
        QCOMPARE(kiosk.bookRoom(listing, 0, "Desk 257"), 0);
        QVERIFY(shown.texts.contains("Problem in creating reservation: The asset is reserved for part of the period"));
    }

    // With the site's log on, a booking the engine refuses says why, and the person is not
    // asked a name for the log first; one it can make asks it, then books.
    void refusedBookingSaysWhyBeforeTheLogName_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("reason");
        QTest::newRow("taken") << "Desk 258"
                               << "The asset is reserved for part of the period";
        QTest::newRow("closed at that hour") << "Desk 257"
                                             << "The asset is not open for the period";
    }
    void refusedBookingSaysWhyBeforeTheLogName()
    {
        QFETCH(QString, room);
        QFETCH(QString, reason);
        QVERIFY(SaveSetting(SettingKeys::DatabaseLogging, QStringLiteral("1")));
        // Desk 257 opens on Wednesdays from 8:00 to 10:00 only.
        QVERIFY(db->execute("UPDATE Asset SET LimitHours = 1, WednesdayOpen = 480, WednesdayClose = 600 WHERE AssetID = 257"));
        KioskCommands kiosk(model, *log);
        const KioskCommands::Listing listing =
            kiosk.ShowCurrentAvailable(person("Adams, Ann"), "42", At(2026, 3, 4, 16), 1, {});
        const int before = reservations().size();
        QCOMPARE(kiosk.bookRoom(listing, 0, room), 0);
        QVERIFY2(shown.texts.contains("Problem in creating reservation: " + reason), qPrintable(shown.texts.join('\n')));
        QVERIFY2(prompt->records().isEmpty(), qPrintable(prompt->problems().join('\n')));
        QCOMPARE(reservations().size(), before);

        QVERIFY(db->execute("UPDATE Asset SET LimitHours = 0 WHERE AssetID = 257"));
        prompt->expectInput(QStringLiteral("Ann"), false, QStringLiteral("Enter your name for the log file"));
        QCOMPARE(kiosk.bookRoom(listing, 0, "Desk 257"), 257);
        QCOMPARE(reservations().size(), before + 1);
    }

    // With the site's log on, every change the kiosk stores is logged under the name the person
    // types, asked once the change can be made and before its write: the vacate too, whose
    // shortening and return booking are one transaction in which nobody can be asked. No entry
    // is stored without a user.
    void everyKioskChangeIsLoggedUnderTheNameTyped_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("vacate for the rest") << "vacate" << QStringList{"Moved"};
        QTest::newRow("vacate with its return booking") << "return" << QStringList{"Moved", "Add"};
        QTest::newRow("reserve from the profile") << "profile" << QStringList{"Add"};
        QTest::newRow("a touched room") << "room" << QStringList{"Add"};
    }
    void everyKioskChangeIsLoggedUnderTheNameTyped()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, changes);
        QVERIFY(SaveSetting(SettingKeys::DatabaseLogging, QStringLiteral("1")));
        KioskCommands kiosk(model, *log);
        const auto nameAsked = [this] {
            prompt->expectInput(QStringLiteral("Ann Adams"), false, QStringLiteral("Enter your name for the log file"));
        };
        if (command == QLatin1String("vacate") || command == QLatin1String("return")) {
            const bool withReturn = command == QLatin1String("return");
            addReservation(*db, {.asset = 257, .start = At(2026, 3, 4, 8), .end = withReturn ? At(2026, 3, 7, 17) : At(2026, 3, 4, 18), .name = "Adams, Ann", .last = "Adams", .first = "Ann"});
            model.rebuild(*site->openMain());
            LocatorModel::Item adams = person("Adams, Ann");
            QVERIFY(kiosk.beginVacate(*adams));
            nameAsked();
            prompt->expectMessage(Prompt::AnswerOk, withReturn ? "Room Vacated, Return Reservation Confirmed" : "Room Vacated");
            QVERIFY(kiosk.finishVacate(*adams, "42", withReturn ? At(2026, 3, 5) : kiosk.vacateEnd()));
        } else if (command == QLatin1String("profile")) {
            nameAsked();
            QCOMPARE(kiosk.ReserveFromProfile(*person("Adams, Ann"), "42", At(2026, 3, 4, 17)), 257);
        } else {
            const KioskCommands::Listing listing =
                kiosk.ShowCurrentAvailable(person("Adams, Ann"), "42", At(2026, 3, 4, 16), 1, {});
            nameAsked();
            QCOMPARE(kiosk.bookRoom(listing, 0, "Desk 257"), 257);
        }
        QVERIFY2(prompt->allAnswered(), "the name was not asked");

        Result<std::unique_ptr<Database>> logged = Database::open(site->dataDir() + "/DKRLOG.MDB");
        QVERIFY2(logged, qPrintable(logged.reason()));
        const DbRows entries = *(*logged)->query("SELECT quote(\"User\") AS Who, Change FROM Log ORDER BY ChangeID");
        QStringList stored, users;
        for (const DbRow &entry : entries) {
            stored << entry.text("Change");
            users << entry.text("Who");
        }
        QCOMPARE(stored, changes);
        QCOMPARE(users, QStringList(changes.size(), QStringLiteral("'Ann Adams'")));
    }

    // A vacate whose person gives no name for the log writes nothing: the room stays held.
    void vacateWithoutALogNameWritesNothing()
    {
        QVERIFY(SaveSetting(SettingKeys::DatabaseLogging, QStringLiteral("1")));
        const qint64 id = addReservation(*db, {.asset = 257, .start = At(2026, 3, 4, 8), .end = At(2026, 3, 4, 18), .name = "Adams, Ann", .last = "Adams", .first = "Ann"});
        model.rebuild(*site->openMain());
        LocatorModel::Item adams = person("Adams, Ann");
        KioskCommands kiosk(model, *log);
        QVERIFY(kiosk.beginVacate(*adams));
        // The program is ending as the name is asked: Cancel, and nothing more is asked.
        AppControl::requestQuit();
        prompt->expectInput(QString(), true, QStringLiteral("Enter your name for the log file"));
        QVERIFY(!kiosk.finishVacate(*adams, "42", kiosk.vacateEnd()));
        TestFixture::forgetProgramQuit();
        QCOMPARE(db->query("SELECT \"End\" FROM Reservation WHERE ID = :id", {{"id", id}})->first().dateTime("End"), At(2026, 3, 4, 18));
        QCOMPARE(db->query("SELECT * FROM \"Note\"")->size(), 0);
    }

    void roomChoiceWithoutSpaceType()
    {
        KioskCommands kiosk(model, *log);
        const auto listing = kiosk.ShowCurrentAvailable(person("Berg, Bo"), "7", At(2026, 3, 4, 16), 1, {});
        QCOMPARE(listing.status, KioskCommands::Listing::NoSpaceType);
        QVERIFY(shown.texts.contains("No Space Type Defined for You"));
        QVERIFY(logText().contains("Ended ShowCurrentAvailable"));
    }

    void vacateWithReturnReservation()
    {
        const qint64 id = addReservation(*db, {.asset = 257, .start = At(2026, 3, 4, 8), .end = At(2026, 3, 7, 17), .name = "Adams, Ann", .last = "Adams", .first = "Ann"});
        model.rebuild(*site->openMain());
        LocatorModel::Item adams = person("Adams, Ann");
        QCOMPARE(adams->Reservation, qint32(id));
        KioskCommands kiosk(model, *log);
        QVERIFY(kiosk.beginVacate(*adams));
        QCOMPARE(kiosk.vacateEnd(), At(2026, 3, 7, 17));
        prompt->expectMessage(Prompt::AnswerOk, "Room Vacated, Return Reservation Confirmed");
        QVERIFY(kiosk.finishVacate(*adams, "42", At(2026, 3, 5)));
        const DbRows rows = *db->query("SELECT * FROM Reservation WHERE Asset = 257 ORDER BY Start");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).dateTime("End"), At(2026, 3, 4, 10));
        QCOMPARE(rows.at(1).dateTime("Start"), At(2026, 3, 5));
        QCOMPARE(rows.at(1).dateTime("End"), At(2026, 3, 7, 17));
        const DbRows notes = *db->query("SELECT * FROM \"Note\" WHERE Reservation = :id", {{"id", id}});
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().text("NoteCategory"), QStringLiteral("Cancellation"));
        QCOMPARE(notes.first().text("Note"), QStringLiteral("Locator Self-Ended until 3/5/2026"));
        QCOMPARE(adams->Reservation, 0);
        QCOMPARE(adams->Asset, qint16(0));
        QCOMPARE(adams->ListImage, qint16(LocatorItem::PersonOut));
    }

    // The kiosk killed while it makes the return reservation: the reservation is as it
    // was, with no note and no return, and the room can be vacated again at once.
    void vacateKilledHalfwayChangesNothing()
    {
        const qint64 id = addReservation(*db, {.asset = 257, .start = At(2026, 3, 4, 8), .end = At(2026, 3, 7, 17), .name = "Adams, Ann", .last = "Adams", .first = "Ann"});
        std::unique_ptr<QProcess> child = ChildProcess::startSelf({QLatin1String(ChildVacate), site->root()});
        QVERIFY(ChildProcess::waitForLine(*child, "inside"));
        child->kill();
        QVERIFY(child->waitForFinished(20000));
        const DbRows rows = *db->query("SELECT * FROM Reservation WHERE Asset = 257");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().dateTime("End"), At(2026, 3, 7, 17));
        QCOMPARE(db->query("SELECT * FROM \"Note\"")->size(), 0);

        model.rebuild(*site->openMain());
        LocatorModel::Item adams = person("Adams, Ann");
        QCOMPARE(adams->Reservation, qint32(id));
        KioskCommands kiosk(model, *log);
        QVERIFY(kiosk.beginVacate(*adams));
        prompt->expectMessage(Prompt::AnswerOk, "Room Vacated, Return Reservation Confirmed");
        QVERIFY(kiosk.finishVacate(*adams, "42", At(2026, 3, 5)));
        QCOMPARE(db->query("SELECT * FROM Reservation WHERE Asset = 257")->size(), 2);
    }

    // A return reservation that the checks refuse (another person holds the room on
    // 6 March) is not made; the room stays vacated, with its note.
    void vacateWithARefusedReturn()
    {
        const qint64 id = addReservation(*db, {.asset = 257, .start = At(2026, 3, 4, 8), .end = At(2026, 3, 7, 17), .name = "Adams, Ann", .last = "Adams", .first = "Ann"});
        model.rebuild(*site->openMain());
        LocatorModel::Item adams = person("Adams, Ann");
        KioskCommands kiosk(model, *log);
        QVERIFY(kiosk.beginVacate(*adams));
        // Another desk books the room for the 6th while the dialog is open.
        addReservation(*site->openMain(), {.asset = 257, .start = At(2026, 3, 6, 9), .end = At(2026, 3, 6, 12), .name = "Berg, Bo", .last = "Berg", .first = "Bo"});
        prompt->expectMessage(Prompt::AnswerOk, "Room Vacated, Problem Making Return Reservation");
        QVERIFY(kiosk.finishVacate(*adams, "42", At(2026, 3, 5)));
        const DbRows rows = *db->query("SELECT * FROM Reservation WHERE Asset = 257 ORDER BY Start");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).integer("ID"), id);
        QCOMPARE(rows.at(0).dateTime("End"), At(2026, 3, 4, 10));
        QCOMPARE(rows.at(1).text("LastName"), QStringLiteral("Berg"));
        const DbRows notes = *db->query("SELECT * FROM \"Note\" WHERE Reservation = :id", {{"id", id}});
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().text("Note"), QStringLiteral("Locator Self-Ended until 3/5/2026"));
        QCOMPARE(adams->Reservation, 0);
        // Nothing of the refused return is left: no row, no copied note; the person is told
        // with the information icon.
        QCOMPARE(db->query("SELECT * FROM Reservation WHERE LastName = 'Adams'")->size(), 1);
        QCOMPARE(db->query("SELECT * FROM \"Note\"")->size(), 1);
        QCOMPARE(prompt->records().last().icon, Prompt::Information);
    }

    // Vacating a reservation that has not begun ends it at its start, never before.
    void vacateBeforeTheStart()
    {
        const qint64 id = addReservation(*db, {.asset = 257, .start = At(2026, 3, 4, 14), .end = At(2026, 3, 4, 18), .name = "Adams, Ann", .last = "Adams", .first = "Ann"});
        model.rebuild(*site->openMain());
        KioskCommands kiosk(model, *log);
        LocatorModel::Item adams = person("Adams, Ann");
        QVERIFY(kiosk.beginVacate(*adams));
        prompt->expectMessage(Prompt::AnswerOk, "Room Vacated");
        QVERIFY(kiosk.finishVacate(*adams, "42", kiosk.vacateEnd()));
        const DbRow row = db->query("SELECT * FROM Reservation WHERE ID = :id", {{"id", id}})->first();
        QCOMPARE(row.dateTime("Start"), At(2026, 3, 4, 14));
        QCOMPARE(row.dateTime("End"), At(2026, 3, 4, 14));
    }

    // A return day before this moment is refused before anything is written: the room
    // stays held, with no note. A return at this very moment is not before it.
    void vacateReturnBeforeNowIsRefused_data()
    {
        QTest::addColumn<QDateTime>("returnAt");
        QTest::addColumn<bool>("refused");
        QTest::newRow("yesterday") << At(2026, 3, 3) << true;
        QTest::newRow("today at midnight") << At(2026, 3, 4) << true;
        QTest::newRow("a second ago") << At(2026, 3, 4, 9, 59, 59) << true;
        QTest::newRow("this moment") << At(2026, 3, 4, 10, 0) << false;
        QTest::newRow("tomorrow") << At(2026, 3, 5) << false;
    }
    void vacateReturnBeforeNowIsRefused()
    {
        QFETCH(QDateTime, returnAt);
        QFETCH(bool, refused);
        const qint64 id = addReservation(*db, {.asset = 257, .start = At(2026, 3, 4, 8), .end = At(2026, 3, 7, 17), .name = "Adams, Ann", .last = "Adams", .first = "Ann"});
        model.rebuild(*site->openMain());
        LocatorModel::Item adams = person("Adams, Ann");
        KioskCommands kiosk(model, *log);
        QVERIFY(kiosk.beginVacate(*adams));
        if (!refused)
            prompt->expectMessage(Prompt::AnswerOk, "Room Vacated, Return Reservation Confirmed");
        QCOMPARE(kiosk.finishVacate(*adams, "42", returnAt), !refused);
        QCOMPARE(shown.texts.contains("Selected date is prior to now"), refused);
        const DbRow row = db->query("SELECT * FROM Reservation WHERE ID = :id", {{"id", id}})->first();
        QCOMPARE(row.dateTime("End"), refused ? At(2026, 3, 7, 17) : At(2026, 3, 4, 10));
        QCOMPARE(db->query("SELECT * FROM \"Note\"")->isEmpty(), refused);
        QCOMPARE(adams->Reservation, refused ? qint32(id) : 0);
    }

    // A return more than seven days away is asked about, for either option: seven days are
    // not asked, eight are, and No leaves the reservation as it was.
    void vacateAsksAboutALongDepartureFromTheEighthDay_data()
    {
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDateTime>("returnAt"); // none: given up for the rest
        QTest::addColumn<int>("askedDays");      // 0: not asked
        QTest::newRow("the rest, ending in 7 days") << At(2026, 3, 11, 17) << QDateTime() << 0;
        QTest::newRow("the rest, ending in 8 days") << At(2026, 3, 12, 17) << QDateTime() << 8;
        QTest::newRow("back in 7 days") << At(2026, 3, 20, 17) << At(2026, 3, 11) << 0;
        QTest::newRow("back in 8 days") << At(2026, 3, 20, 17) << At(2026, 3, 12) << 8;
    }
    void vacateAsksAboutALongDepartureFromTheEighthDay()
    {
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, returnAt);
        QFETCH(int, askedDays);
        const qint64 id = addReservation(*db, {.asset = 257, .start = At(2026, 3, 4, 8), .end = end, .name = "Adams, Ann", .last = "Adams", .first = "Ann"});
        model.rebuild(*site->openMain());
        LocatorModel::Item adams = person("Adams, Ann");
        KioskCommands kiosk(model, *log);
        QVERIFY(kiosk.beginVacate(*adams));
        if (askedDays)
            prompt->expectMessage(Prompt::AnswerNo, QStringLiteral("Will you be gone %1 Days").arg(askedDays));
        else
            prompt->expectMessage(Prompt::AnswerOk, "Room Vacated");
        QCOMPARE(kiosk.finishVacate(*adams, "42", returnAt.isValid() ? returnAt : kiosk.vacateEnd()), !askedDays);
        if (askedDays)
            QCOMPARE(prompt->records().last().title, QStringLiteral("Long Departure Verification"));
        const DbRow row = db->query("SELECT * FROM Reservation WHERE ID = :id", {{"id", id}})->first();
        QCOMPARE(row.dateTime("End"), askedDays ? end : At(2026, 3, 4, 10));
        QCOMPARE(db->query("SELECT * FROM Reservation WHERE Asset = 257")->size(), returnAt.isValid() && !askedDays ? 2 : 1);
        QCOMPARE(adams->Reservation, askedDays ? qint32(id) : 0);
    }

    // Given up for the rest of the reservation: the plain note, and no return.
    void vacateForTheRestLeavesThePlainNote()
    {
        const qint64 id = addReservation(*db, {.asset = 257, .start = At(2026, 3, 4, 8), .end = At(2026, 3, 6, 17), .name = "Adams, Ann", .last = "Adams", .first = "Ann"});
        model.rebuild(*site->openMain());
        LocatorModel::Item adams = person("Adams, Ann");
        KioskCommands kiosk(model, *log);
        QVERIFY(kiosk.beginVacate(*adams));
        prompt->expectMessage(Prompt::AnswerOk, "Room Vacated");
        QVERIFY(kiosk.finishVacate(*adams, "42", kiosk.vacateEnd()));
        QCOMPARE(prompt->records().last().text, QStringLiteral("Room Vacated"));
        QCOMPARE(prompt->records().last().icon, Prompt::Information);
        const DbRows rows = *db->query("SELECT * FROM Reservation WHERE Asset = 257");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().dateTime("End"), At(2026, 3, 4, 10));
        const DbRows notes = *db->query("SELECT * FROM \"Note\"");
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().integer("Reservation"), id);
        QCOMPARE(notes.first().text("NoteCategory"), QStringLiteral("Cancellation"));
        QCOMPARE(notes.first().text("Note"), QStringLiteral("Locator Self-Ended"));
        QVERIFY(notes.first().text("Name").startsWith(QStringLiteral("3/4/2026 ")));
    }

    // The free rooms of a level show at most 256 buttons; the count says how many were found.
    void roomChoiceShowsAtMost256Buttons()
    {
        for (int id = 400; id < 700; ++id) {
            addAsset(*db, {.id = id, .name = QStringLiteral("Desk %1").arg(id), .maxOccupancy = 1, .more = {{"LocationLvl", 1}, {"LocationX", id - 400}, {"LocationY", 500}}});
            addAssetEventType(*db, id, "Hoteling");
        }
        model.rebuild(*site->openMain());
        KioskCommands kiosk(model, *log);
        const KioskCommands::Listing listing =
            kiosk.ShowCurrentAvailable(person("Adams, Ann"), "42", At(2026, 3, 4, 16), 1, {});
        QCOMPARE(listing.status, KioskCommands::Listing::Found);
        QCOMPARE(listing.count, 301); // 257 and the 300 added
        QCOMPARE(listing.rooms.size(), 256);
        QVERIFY(logText().contains("301 found"));
        // The rooms listed are the first the search returned, each once.
        QSet<QString> names;
        for (const KioskCommands::Room &room : listing.rooms)
            names.insert(room.name);
        QCOMPARE(names.size(), 256);
    }

    // The log is moved to its second name once it is above 30000 bytes, not at 30000.
    void logRotatesAboveItsBound_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("rotated");
        QTest::newRow("29999 bytes") << 29999 << false;
        QTest::newRow("30000 bytes") << 30000 << false;
        QTest::newRow("30001 bytes") << 30001 << true;
    }
    void logRotatesAboveItsBound()
    {
        QFETCH(int, size);
        QFETCH(bool, rotated);
        const QByteArray old(size, 'x');
        const auto fill = [](const QString &path, const QByteArray &content) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
        };
        QVERIFY(fill(site->root() + "/wherabout2.Log", "older"));
        QVERIFY(fill(log->path(), old));
        log->write("Next");
        const QByteArray line = "Next 3/4/2026 10:00:00 AM\r\n";
        QFile current(log->path());
        QVERIFY(current.open(QIODevice::ReadOnly));
        QFile second(site->root() + "/wherabout2.Log");
        QVERIFY(second.open(QIODevice::ReadOnly));
        if (rotated) {
            QCOMPARE(current.readAll(), line);
            QCOMPARE(second.readAll(), old);
        } else {
            QCOMPARE(current.readAll(), old + line);
            QCOMPARE(second.readAll(), QByteArray("older"));
        }
    }

    void vacateRefusals()
    {
        const qint64 id = addReservation(*db, {.asset = 257, .start = At(2026, 3, 4, 8), .end = At(2026, 3, 20, 17), .name = "Adams, Ann", .last = "Adams", .first = "Ann"});
        model.rebuild(*site->openMain());
        KioskCommands kiosk(model, *log);
        LocatorModel::Item adams = person("Adams, Ann");
        QVERIFY(kiosk.beginVacate(*adams));
        QVERIFY(!kiosk.finishVacate(*adams, "41", kiosk.vacateEnd()));
        QVERIFY(shown.texts.contains("ID Does not Match"));
        // Gone for sixteen days: asked, No leaves everything.
        QVERIFY(kiosk.beginVacate(*adams));
        prompt->expectMessage(Prompt::AnswerNo, "Will you be gone 16 Days");
        QVERIFY(!kiosk.finishVacate(*adams, "42", kiosk.vacateEnd()));
        QCOMPARE(db->query("SELECT * FROM Reservation WHERE ID = :id", {{"id", id}})->first().dateTime("End"),
                 At(2026, 3, 20, 17));
        QCOMPARE(adams->Reservation, qint32(id));
        // A reservation that has ended: told before any code is asked.
        clock.set(At(2026, 3, 21, 9));
        prompt->expectMessage(Prompt::AnswerOk, "Your reservation in this space has already ended.");
        QVERIFY(!kiosk.beginVacate(*adams));
    }
};

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], ChildVacate) == 0)
        return vacateMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_KioskCommands test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kioskcommands.moc"
