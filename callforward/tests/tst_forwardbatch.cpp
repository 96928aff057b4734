// callhop's run over a site's database, with a recorder in the adaptor's place for the
// passes and a fake adaptor on a pseudo-terminal for the whole run: what is dialled for
// which reservation, which flags are set, what is logged, and what stops a run.

#include "AdaptorResult.h"
#include "CallHopLog.h"
#include "DataFolder.h"
#include "Database.h"
#include "FakeAdaptor.h"
#include "ForwardBatch.h"
#include "McaAdaptor.h"
#include "RecordingDialler.h"
#include "RequestFiles.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "WatchedClock.h"

#include <QFile>
#include <QTest>

namespace {
const QDateTime Now = At(2026, 3, 2, 12, 0);

QString noSetting(const QString &, const QString &, const QString &def)
{
    return def;
}
} // namespace

class tst_ForwardBatch : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<WatchedClock> m_clock;
    std::unique_ptr<CallHopLog> m_log;
    CallForwardSettings m_settings;

    ForwardBatch batch(CallForwardSettings::Reader reader = noSetting)
    {
        return ForwardBatch(m_settings, *m_log, *m_clock, std::move(reader));
    }
    QStringList logLines() const
    {
        QStringList lines;
        const QString suffix = QStringLiteral(" 3/2/2026 12:00:00 PM");
        for (QString line : QString::fromUtf8(ReadFile(m_log->path())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            // The date and time of each line are cut off where they are the clock's start.
            if (line.endsWith(suffix))
                line.chop(suffix.size());
            lines << line;
        }
        return lines;
    }
    bool flag(qint64 id, const char *column)
    {
        const DbRows rows = m_db->query(QStringLiteral("SELECT * FROM Reservation WHERE ID = :ID"), {{"ID", id}}).valueOr({});
        return !rows.isEmpty() && rows.first().flag(QString::fromLatin1(column));
    }
    void desk(int id, const QString &extension, const QString &gateway = QStringLiteral("GW1"))
    {
        addAsset(*m_db, {.id = id, .name = QStringLiteral("Desk %1").arg(id), .more = {{"DefaultExtension", extension}, {"PbxGateway", gateway}}});
    }
    void person(const QString &last, const QString &extension, const QString &code3 = {}, const QString &area = {})
    {
        addPerson(*m_db, {.last = last, .first = QStringLiteral("Ann"), .area = area, .more = {{"Extension", extension}, {"Code3", code3}}});
    }
    qint64 booking(int asset, const QString &last, const QDateTime &start, const QDateTime &end)
    {
        return addReservation(*m_db, {.asset = asset, .start = start, .end = end, .name = last + QStringLiteral(" desk"), .last = last, .first = QStringLiteral("Ann"), .eventType = QStringLiteral("Hoteling")});
    }

private slots:
    void init()
    {
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        m_db = m_site->openMain();
        QVERIFY(m_db);
        m_clock = std::make_unique<WatchedClock>(Now);
        m_log = std::make_unique<CallHopLog>(m_site->root(), *m_clock);
        m_settings = CallForwardSettings();
        qunsetenv(CallForwardSettings::DeviceVariable);
    }

    void cancelsEndedAndForwardsStarted()
    {
        desk(300, "4101");
        desk(301, "4102");
        person("Adams", "4111");
        person("Baker", "4112", "5150");
        const qint64 ended = booking(300, "Adams", Now.addDays(-1), Now.addSecs(-3600));
        const qint64 started = booking(301, "Baker", Now.addSecs(-3600), Now.addSecs(3600));
        const qint64 future = booking(300, "Adams", Now.addSecs(3600), Now.addSecs(7200));
        RecordingDialler dialler;
        ForwardBatch run = batch();
        QVERIFY(run.cancelPass(*m_db, dialler));
        QVERIFY(run.forwardPass(*m_db, dialler));
        // No password of one's own: the default one. The cancel pass comes first.
        QCOMPARE(dialler.calls, (QStringList{"cancel 8062 4111", "forward 5150 4112 4102"}));
        QVERIFY(flag(ended, "TLockEnd"));
        QVERIFY(!flag(ended, "TLockStart")); // it had ended when first seen: never forwarded
        QVERIFY(flag(started, "TLockStart"));
        QVERIFY(!flag(started, "TLockEnd"));
        QVERIFY(!flag(future, "TLockStart") && !flag(future, "TLockEnd"));
        QCOMPARE(logLines(), (QStringList{"Deactivates Started", "Deactivate: 4111 for Adams, Ann", "Deactivates Finished:",
                                          "Activates Started:", "Activate: Reservation has already Ended for Adams desk",
                                          "Activate: 4112 to 4102 for Baker, Ann", "Activates Finished:"}));
    }

    void sharedRoomsAreNeverTouched()
    {
        desk(256, "4001");
        person("Adams", "4111");
        const qint64 room = booking(256, "Adams", Now.addDays(-1), Now.addSecs(-60));
        RecordingDialler dialler;
        ForwardBatch run = batch();
        QVERIFY(run.cancelPass(*m_db, dialler) && run.forwardPass(*m_db, dialler));
        QVERIFY(dialler.calls.isEmpty());
        QVERIFY(!flag(room, "TLockEnd") && !flag(room, "TLockStart"));
    }

    void guestExtensionIsDialledInstead()
    {
        desk(300, "4101");
        desk(90, "4999");
        person("Adams", "4111");
        const qint64 id = booking(300, "Adams", Now.addSecs(-60), Now.addSecs(3600));
        addReservation(*m_db, {.asset = 90, .start = Now.addSecs(-60), .end = Now.addSecs(3600), .last = "Adams", .first = "Ann", .eventType = "Guest Extension", .link = id});
        RecordingDialler dialler;
        QVERIFY(batch().forwardPass(*m_db, dialler));
        QCOMPARE(dialler.calls, (QStringList{"forward 8062 4999 4101"}));
        QVERIFY(logLines().contains("Activates: Using Guest Extension4999"));
    }

    void personChecks()
    {
        m_settings.area = QStringLiteral("North");
        desk(300, "4101");
        person("Adams", "", "", "South");
        const qint64 outside = booking(300, "Adams", Now.addSecs(-60), Now.addSecs(3600));
        const qint64 nobody = booking(300, "Nobody", Now.addSecs(-60), Now.addSecs(3600));
        RecordingDialler dialler;
        QVERIFY(batch().forwardPass(*m_db, dialler));
        QVERIFY(dialler.calls.isEmpty());
        // Both checks of one row log, each its own line.
        QCOMPARE(logLines(), (QStringList{"Activates Started:", "Activate: Person not part of Area North for Adams, Ann",
                                          "Activate: No Phone Number for Adams, Ann",
                                          "Activate: Person Record Not Found for Nobody, Ann", "Activates Finished:"}));
        QVERIFY(!flag(outside, "TLockStart") && !flag(nobody, "TLockStart"));
    }

    void locationChecks()
    {
        m_settings.interfaceName = QStringLiteral("GW1");
        desk(300, "");
        desk(301, "4102", "GW2");
        person("Adams", "4111");
        booking(300, "Adams", Now.addSecs(-60), Now.addSecs(3600));
        booking(301, "Adams", Now.addSecs(-60), Now.addSecs(3600));
        booking(399, "Adams", Now.addSecs(-60), Now.addSecs(3600));
        // The interface limits forwards only.
        booking(301, "Adams", Now.addDays(-1), Now.addSecs(-60));
        RecordingDialler dialler;
        ForwardBatch run = batch();
        QVERIFY(run.cancelPass(*m_db, dialler) && run.forwardPass(*m_db, dialler));
        QCOMPARE(dialler.calls, (QStringList{"cancel 8062 4111"}));
        const QStringList lines = logLines();
        QVERIFY(lines.contains("No Asset Extension for Adams, Ann Location Desk 300"));
        QVERIFY(lines.contains("Activate: Location Desk 301 is not part of interface GW1"));
        QVERIFY(lines.contains("Activate: Asset Record Not Found for Adams, Ann"));
    }

    void failedDialsStayUnmarked_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("cancelLine");
        QTest::addColumn<QString>("forwardLine");
        QTest::newRow("contact lost") << int(AdaptorResult::ContactLost)
                                      << "Deactivate:  Contact lost with the MCA adaptor. Adams, Ann"
                                      << "Activate:  Contact lost with the MCA adaptor. Adams, Ann";
        QTest::newRow("missing") << int(AdaptorResult::MissingInformation) << "Deactivate: Missing information Adams, Ann"
                                 << "Activate: Missing information Adams, Ann";
        QTest::newRow("unknown") << int(AdaptorResult::Unknown) << "Deactivate: Unknown error for Adams, Ann"
                                 << "Activate: Unknown error for Adams, Ann";
        QTest::newRow("serial error") << int(AdaptorResult::WriteFailed) << "Deactivate: Error writing comm device for Adams, Ann"
                                      << "Activate: Error writing comm device for Adams, Ann";
    }

    void failedDialsStayUnmarked()
    {
        QFETCH(int, result);
        QFETCH(QString, cancelLine);
        QFETCH(QString, forwardLine);
        desk(300, "4101");
        person("Adams", "4111");
        const qint64 ended = booking(300, "Adams", Now.addDays(-1), Now.addSecs(-60));
        const qint64 started = booking(300, "Adams", Now.addSecs(-60), Now.addSecs(3600));
        RecordingDialler dialler;
        dialler.result = result;
        ForwardBatch run = batch();
        QVERIFY(run.cancelPass(*m_db, dialler) && run.forwardPass(*m_db, dialler));
        QVERIFY(!flag(ended, "TLockEnd") && !flag(started, "TLockStart"));
        QVERIFY(logLines().contains(cancelLine));
        QVERIFY(logLines().contains(forwardLine));
        // Tried again by the next run.
        dialler.calls.clear();
        QVERIFY(run.cancelPass(*m_db, dialler) && run.forwardPass(*m_db, dialler));
        QCOMPARE(dialler.calls.size(), 2);
    }

    void passwordsAreNeverLogged()
    {
        m_settings.defaultPassword = QStringLiteral("97531");
        desk(300, "4101");
        person("Adams", "4111", "24680");
        person("Baker", "4112");
        booking(300, "Adams", Now.addSecs(-60), Now.addSecs(3600));
        booking(300, "Baker", Now.addSecs(-60), Now.addSecs(3600));
        RecordingDialler dialler;
        QVERIFY(batch().forwardPass(*m_db, dialler));
        QCOMPARE(dialler.calls, (QStringList{"forward 24680 4111 4101", "forward 97531 4112 4101"}));
        dialler.result = 12345;
        QVERIFY(batch().forwardPass(*m_db, dialler)); // nothing due any more
        const QString all = logLines().join('\n');
        QVERIFY(!all.contains("24680"));
        QVERIFY(!all.contains("97531"));
    }

    void namesWithQuotesAreBound()
    {
        desk(300, "4101");
        person("O'Brien \"Jr\"", "4111");
        booking(300, "O'Brien \"Jr\"", Now.addSecs(-60), Now.addSecs(3600));
        RecordingDialler dialler;
        QVERIFY(batch().forwardPass(*m_db, dialler));
        QCOMPARE(dialler.calls, (QStringList{"forward 8062 4111 4101"}));
    }

    void missingPasswordFieldEndsTheRun()
    {
        m_settings.passwordField = QStringLiteral("Pin; DROP TABLE Person");
        desk(300, "4101");
        person("Adams", "4111");
        const qint64 id = booking(300, "Adams", Now.addSecs(-60), Now.addSecs(3600));
        RecordingDialler dialler;
        const Outcome passed = batch().forwardPass(*m_db, dialler);
        QVERIFY(passed.isFailed());
        QVERIFY(dialler.calls.isEmpty());
        QVERIFY(!flag(id, "TLockStart"));
        QVERIFY(logLines().last().startsWith("Person has no field Pin; DROP TABLE Person (3265) while "));
    }

    void aDeskChangesTheReservationWhileItIsDialled()
    {
        desk(300, "4101");
        person("Adams", "4111");
        const qint64 id = booking(300, "Adams", Now.addSecs(-60), Now.addSecs(3600));
        RecordingDialler dialler;
        std::unique_ptr<Database> desk = m_site->openMain();
        // Another desk moves the end while the adaptor keys: the mark keeps the desk's change.
        dialler.during = [&] {
            QVERIFY(desk->execute("UPDATE Reservation SET \"End\" = :End WHERE ID = :ID",
                                  {{"End", Database::toSql(Now.addSecs(7200))}, {"ID", id}}));
        };
        QVERIFY(batch().forwardPass(*m_db, dialler));
        const DbRows rows = *m_db->query("SELECT * FROM Reservation WHERE ID = :ID", {{"ID", id}});
        QCOMPARE(rows.first().dateTime("End"), Now.addSecs(7200));
        QVERIFY(rows.first().flag("TLockStart"));
    }

    void shutdownConditions_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("logoff");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<bool>("beeps");
        QTest::addColumn<bool>("waits");
        QTest::newRow("nothing holds it") << ""
                                          << "16000" << true << false << false;
        QTest::newRow("hold file") << "hold.txt"
                                   << "16000" << false << false << true;
        QTest::newRow("update marker") << "DBMIGRATE.RUN"
                                       << "16000" << false << false << true;
        QTest::newRow("no database") << "-DKR.MDB"
                                     << "16000" << false << false << true;
        QTest::newRow("log-off in three minutes") << ""
                                                  << "723" << true << true << false;
        QTest::newRow("log-off now") << ""
                                     << "720" << false << true << false;
        QTest::newRow("log-off past") << ""
                                      << "719" << true << false << false;
    }

    void shutdownConditions()
    {
        QFETCH(QString, file);
        QFETCH(QString, logoff);
        QFETCH(bool, runs);
        QFETCH(bool, beeps);
        QFETCH(bool, waits);
        m_db.reset();
        if (file.startsWith('-'))
            QVERIFY(QFile::remove(m_site->dataDir() + '/' + file.mid(1)));
        else if (!file.isEmpty())
            QVERIFY(m_site->writeDataFile(file, "maintenance"));
        bool beeped = false;
        ForwardBatch run = batch([&](const QString &section, const QString &key, const QString &def) {
            return section == "Actions" && key == "Logoff" ? logoff : def;
        });
        run.setBeep([&] { beeped = true; });
        const Result<bool> allowed = run.mayRun(m_site->dataDir());
        QVERIFY(allowed);
        QCOMPARE(*allowed, runs);
        QCOMPARE(beeped, beeps);
        QCOMPARE(m_clock->now().secsTo(Now) < -10, waits);
        // It shows and logs nothing.
        QVERIFY(!QFile::exists(m_log->path()));
    }

    void wholeRunOnTheAdaptor()
    {
        desk(300, "4101");
        person("Adams", "4111");
        const qint64 ended = booking(300, "Adams", Now.addDays(-1), Now.addSecs(-60));
        const qint64 started = booking(300, "Adams", Now.addSecs(-60), Now.addSecs(3600));
        FakeAdaptor fake(SimulatedAdaptor::Probe::AfterSetup, Now);
        m_settings.device = fake.device();
        McaAdaptor adaptor(m_settings, *m_clock);
        m_clock->setWatch([&] { fake.service(adaptor.bytesSent(), m_clock->now()); });
        ForwardBatch run = batch();
        QCOMPARE(run.run(*DataFolder::judge(m_site->dataDir()), adaptor), ForwardBatch::RunOutcome::Completed);
        fake.service(adaptor.bytesSent(), m_clock->now());
        QCOMPARE(fake.sequences(), (QStringList{"#7380624111", "#72806241114101#"}));
        QCOMPARE(fake.faults(), 0);
        QVERIFY(!adaptor.isOpen());
        QVERIFY(flag(ended, "TLockEnd") && flag(started, "TLockStart"));
        QStringList lines = logLines();
        for (QString &line : lines)
            line = line.section(" 3/2/2026", 0, 0);
        QCOMPARE(lines, (QStringList{"Started:", "Port Initialized", "Database Opened", "Deactivates Started",
                                     "Deactivate: 4111 for Adams, Ann", "Deactivates Finished:", "Activates Started:",
                                     "Activate: Reservation has already Ended for Adams desk", "Activate: 4111 to 4101 for Adams, Ann", "Activates Finished:", "Completed:"}));
    }

    void silentAdaptorEndsTheRunBeforeTheDatabase()
    {
        desk(300, "4101");
        person("Adams", "4111");
        const qint64 started = booking(300, "Adams", Now.addSecs(-60), Now.addSecs(3600));
        FakeAdaptor fake(SimulatedAdaptor::Probe::Silent, Now);
        m_settings.device = fake.device();
        McaAdaptor adaptor(m_settings, *m_clock);
        m_clock->setWatch([&] { fake.service(adaptor.bytesSent(), m_clock->now()); });
        QCOMPARE(batch().run(*DataFolder::judge(m_site->dataDir()), adaptor), ForwardBatch::RunOutcome::AdaptorFailed);
        QStringList lines = logLines();
        for (QString &line : lines)
            line = line.section(" 3/2/2026", 0, 0);
        const QString unknown = "Initialize MCA: Unknown problem. Check telephone, cables, MCA settings and MCA power supply.";
        QCOMPARE(lines, (QStringList{"Started:", unknown, unknown, unknown, unknown, unknown, "Could not Initialize MCA after 5 tries"}));
        QVERIFY(!flag(started, "TLockStart"));
        QVERIFY(!adaptor.isOpen());
    }
};

QTEST_GUILESS_MAIN(tst_ForwardBatch)
#include "tst_forwardbatch.moc"
