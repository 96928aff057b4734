// dbmigrate as the README runs it, on a demo site of its own: the old database is kept as
// DKR.BAK, everything the site holds comes across into the fresh copy of the template (the
// reservations with what names them, the wait list with its requests' notes and attendees,
// the automatic notes, the site's saved queries), and then the programs start on the result
// without a single question or error box.

#include "BoxWatch.h"
#include "BuildTree.h"
#include "CaretrackStart.h"
#include "Database.h"
#include "DbMigrateStart.h"
#include "DemoSite.h"
#include "ExInits.h"
#include "LocatorStart.h"
#include "LocatorLog.h"
#include "Prompt.h"
#include "ScriptedPrompt.h"
#include "frmScmain.h"
#include "DeskStart.h"
#include "PbxlinkStart.h"
// The programs' own windows, not dbmigrate's of the same file name.
#include "../../../desk/ui/frmMain.h"
#include "../../../locator/ui/frmMain.h"
#include "../../../switchlink/ui/frmMain.h"
#include "TestFixture.h"

#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// A reservation by what it is, not by its number: the update renumbers them.
const char Identity[] = "%1.Asset || '|' || %1.Start || '|' || %1.\"End\" || '|' || %1.Name || '|' || %1.LastName";

QString identity(const char *alias)
{
    return QString::fromLatin1(Identity).arg(QLatin1String(alias));
}

// What the update must carry over, each row told by content and by what it refers to.
QMap<QString, QStringList> contents(Database &db)
{
    const QMap<QString, QString> queries{
        {QStringLiteral("reservations"),
         QStringLiteral("SELECT %1 || '|' || R.EventType || '|' || R.Attendees || '|' || R.Permanent || '|' || "
                        "R.SLockStart || '|' || R.SLockEnd FROM Reservation R")
             .arg(identity("R"))},
        {QStringLiteral("links"),
         QStringLiteral("SELECT %1 || ' -> ' || %2 FROM Reservation R JOIN Reservation P ON P.ID = R.Link WHERE R.Link <> 0")
             .arg(identity("R"), identity("P"))},
        {QStringLiteral("notes"),
         QStringLiteral("SELECT %1 || ': ' || N.Name || '|' || N.NoteCategory || '|' || N.\"Note\" || '|' || N.Cost || '|' || "
                        "N.Completed FROM \"Note\" N JOIN Reservation R ON R.ID = N.Reservation")
             .arg(identity("R"))},
        {QStringLiteral("attendees"),
         QStringLiteral("SELECT %1 || ': ' || A.LastName || '|' || A.FirstName || '|' || A.\"e-mail\" "
                        "FROM Attendees A JOIN Reservation R ON R.ID = A.ReservationID")
             .arg(identity("R"))},
        {QStringLiteral("wait list"),
         QStringLiteral("SELECT W.AssetID || '|' || W.Start || '|' || W.Name || '|' || W.LastName || '|' || W.Priority || "
                        "' moves ' || COALESCE(%1, 'nothing') FROM ExWaitList W LEFT JOIN Reservation R ON R.ID = W.MoveID")
             .arg(identity("R"))},
        {QStringLiteral("request notes"),
         QStringLiteral("SELECT W.Name || '|' || W.LastName || ': ' || N.Name || '|' || N.\"Note\" || '|' || N.Cost "
                        "FROM RequestNote N JOIN ExWaitList W ON W.RequestID = N.RequestID")},
        {QStringLiteral("request attendees"),
         QStringLiteral("SELECT W.Name || '|' || W.LastName || ': ' || A.LastName || '|' || A.FirstName "
                        "FROM RequestAttendees A JOIN ExWaitList W ON W.RequestID = A.RequestID")},
        {QStringLiteral("automatic notes"),
         QStringLiteral("SELECT AssetID || '|' || EventType || '|' || StandardNote FROM AutoNotes")},
        {QStringLiteral("own query"),
         QStringLiteral("SELECT Name || '|' || SQL FROM SavedQueries WHERE Name = 'ServiceReservations'")},
    };
    QMap<QString, QStringList> found;
    for (auto it = queries.cbegin(); it != queries.cend(); ++it) {
        QStringList rows;
        const Result<DbRows> read = db.query(it.value());
        for (const DbRow &row : read.valueOr({}))
            rows << row.value(0).toString();
        if (!read)
            rows << QStringLiteral("unreadable: ") + read.reason();
        rows.sort();
        found.insert(it.key(), rows);
    }
    return found;
}

} // namespace

class tst_MigrateJourney : public QObject
{
    Q_OBJECT
    TestFixture m_fixture{TestFixture::SystemTime};

    std::unique_ptr<DemoSite> demo;
    std::unique_ptr<ScriptedPrompt> prompt;

    std::unique_ptr<Database> openDemo(const QString &name = QStringLiteral("DKR.MDB")) const
    {
        Result<std::unique_ptr<Database>> db = Database::open(QDir(demo->dataDir()).filePath(name));
        return db ? db.take() : nullptr;
    }
    // A program ended: its windows gone, its connections closed, the quit it asked for
    // forgotten and the test's prompt answering again in place of the boxes the program may
    // have installed, ready for the next start.
    void ended()
    {
        CloseAllDatabases();
        TestFixture::forgetProgramQuit();
        Prompt::setInstance(prompt.get());
    }

private slots:
    void initTestCase()
    {
        demo = std::make_unique<DemoSite>();
        QVERIFY2(demo->isValid(), qPrintable(demo->error()));
        demo->use();
        prompt = std::make_unique<ScriptedPrompt>();
    }
    void cleanup() { QVERIFY2(prompt->problems().isEmpty(), qPrintable(prompt->problems().join('\n'))); }

    void updateKeepsTheSite()
    {
        QMap<QString, QStringList> before;
        {
            std::unique_ptr<Database> old = openDemo();
            QVERIFY(old);
            before = contents(*old);
        }
        // The demo holds every kind of row the update must carry.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
        QVERIFY(before.value(QStringLiteral("wait list")).filter(QStringLiteral("moves nothing")).size() < before.value(QStringLiteral("wait list")).size());

        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete"));
        const int code = DbMigrate::RunDbMigrate({QStringLiteral("dbmigrate"), demo->dataDir()},
                                                 BuildTree::programFolder());
        QCOMPARE(code, 0);
        QVERIFY(prompt->allAnswered());

        // The old database is kept as it was.
        {
            std::unique_ptr<Database> backup = openDemo(QStringLiteral("DKR.BAK"));
            QVERIFY(backup);
            QCOMPARE(contents(*backup), before);
        }

        std::unique_ptr<Database> updated = openDemo();
        QVERIFY(updated);
        const QMap<QString, QStringList> after = contents(*updated);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(after.value(it.key()), it.value());
    }

    // Every program that opens the database starts on the updated one without a box.
    void caretrackStarts()
    {
        QPointer<ServiceCenter::frmScmain> window = ServiceCenter::StartCaretrack({QStringLiteral("caretrack")});
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->selectTab(2); // View Tasks
        QVERIFY(window->findChild<QGroupBox *>(QStringLiteral("frEvent"))->isVisible());
        delete window;
        ended();
    }
    void dkmainStarts()
    {
        QPointer<Desk::frmMain> window = Desk::StartDesk();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        delete window;
        ended();
    }
    void wheraboutStarts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("kiosk") << QStringList{"wherabout", "K"};
        QTest::newRow("desk") << QStringList{"wherabout"};
    }
    void wheraboutStarts()
    {
        QFETCH(QStringList, arguments);
        QPointer<Locator::frmMain> window = Locator::StartLocator(arguments, [this](Locator::frmMain &main) {
            main.setLog(LocatorLog(QDir(demo->root()).filePath(QStringLiteral("w.Log")),
                                   QDir(demo->root()).filePath(QStringLiteral("w2.Log"))));
        });
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->selectTab(1);
        QVERIFY(!window->findChild<QListWidget *>(QStringLiteral("ListView1"))->findItems(QStringLiteral("Adams, Grace"), Qt::MatchExactly).isEmpty());
        delete window;
        ended();
    }
    // pbxlink asks its questions in Qt's boxes from its start on: they are watched here.
    void pbxlinkStarts()
    {
        BoxWatch boxes;
        QPointer<Pbxlink::frmMain> window = Pbxlink::StartPbxlink();
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        delete window;
        ended();
    }
};

QTEST_MAIN(tst_MigrateJourney)
#include "tst_migratejourney.moc"
