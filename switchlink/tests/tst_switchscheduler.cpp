// pbxlink's one-second tick with a settable clock: operating hours, the period counted in
// ticks, the operator's commands, the error count, the settings and the rotating log.

#include "ProgramLog.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "SwitchTestSite.h"
#include "TestFixture.h"

#include <QTest>

using TickOutcome = SwitchLink::TickOutcome;

namespace {
// Shown while the clock is outside the operating hours; the tests compare the whole text.
const QString HourText = QStringLiteral("Processing Stopped Due to Hour of Day");

// Ticks until a pass is attempted; returns the number of ticks, or -1 after `limit`.
int ticksToPass(SwitchLink &link, int limit = 10000)
{
    // Counting starts at 1, so the result includes the tick that made the pass.
    for (int tick = 1; tick <= limit; ++tick) {
        // A failed pass counts as an attempt too. Waiting, stopped, out-of-hours and period-error
        // ticks just go on to the next.
        const TickOutcome outcome = link.Tick();
        if (outcome == TickOutcome::PassDone || outcome == TickOutcome::PassFailed)
            return tick;
    }
    // No expected tick count is -1, so a pass that never comes fails the comparison instead of
    // looping for ever.
    return -1;
}

// A gateway with a reservation due for its request, and an answer to a check-in waiting.
bool addAnsweredCheckIn(SwitchTestSite &site)
{
    using namespace SwitchTestData;
    // The chain stops at the first step that fails, and the caller's QVERIFY reports it. The
    // answer file is numbered 10 and the reservation 5078, so the request written later cannot be
    // mistaken for the answer by its name.
    return site.addGateway(QStringLiteral("SW1"), site.gatewayDir) && site.addAsset(301, QStringLiteral("SW1"))
           && site.addPerson(Last, First) && site.addReservation(5078, 301, Name, Last, First, Start, End)
           && writeWhole(QDir(site.gatewayDir).filePath(QStringLiteral("S0000010.ANS")),
                         "[CHECKIN]\r\nUser Extension=201\r\nDesk Extension=305\r\nResult=OK\r\nMESSAGE=\r\n");
}
} // namespace

// Each test makes its own site or folder, so tick counts, error counts and log files do not carry
// over from one test to the next.
class tst_SwitchScheduler : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    void defaultsRunEverySixtyTicks();
    void operatingHours_data();
    void operatingHours();
    void noWrapPastMidnight();
    void backInsideTheHours();
    void periodChangedWhileCounting();
    void stopAndStart();
    void badPeriod_data();
    void badPeriod();
    void unreachableDatabase();
    void errorCountShownAtEveryTick();
    void badHourSetting();
    void saveSettings_data();
    void saveSettings();
    void logRotation_data();
    void logRotation();
    void rotationErrorStillRunsThePass();
    void logDirectory();
    void oneLinePerMessage();
    void passReadsAnswersThenWritesRequests();
    void updateMarkerHoldsThePass();
};

// No setting is written beforehand, so this pins the defaults. The period is kept as text, which
// is why it is compared with a string.
void tst_SwitchScheduler::defaultsRunEverySixtyTicks()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    site.link->loadSettings();
    QCOMPARE(site.link->startHour(), 0);
    QCOMPARE(site.link->endHour(), 24);
    QCOMPARE(site.link->seconds(), QStringLiteral("60"));
    // The last minute of the day lies inside the default hours. The clock stands still during the
    // 60 ticks, so the period can only come from counting ticks, not from the time of day.
    site.clock.set(At(2026, 1, 5, 23, 59));
    QCOMPARE(ticksToPass(*site.link), 60);
    // The count goes back to 0 with the pass, so the next one is again a full period away.
    QCOMPARE(site.link->nTickCount(), 0);
    site.clock.set(At(2026, 1, 5, 0, 0));
    QCOMPARE(ticksToPass(*site.link), 60);
    QCOMPARE(site.link->nErrorCount(), 0);
}

void tst_SwitchScheduler::operatingHours_data()
{
    QTest::addColumn<int>("startHour");
    QTest::addColumn<int>("endHour");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("inside");
    // The end hour belongs to the operating hours as a whole: with 20 as the end, passes run until
    // 20:59 and cease at 21:00.
    QTest::newRow("last minute of the last hour") << 6 << 20 << At(2026, 1, 5, 20, 59) << true;
    QTest::newRow("after the last hour") << 6 << 20 << At(2026, 1, 5, 21, 0) << false;
    QTest::newRow("first hour") << 6 << 20 << At(2026, 1, 5, 6, 0) << true;
    QTest::newRow("before the first hour") << 6 << 20 << At(2026, 1, 5, 5, 59) << false;
}

void tst_SwitchScheduler::operatingHours()
{
    QFETCH(int, startHour);
    QFETCH(int, endHour);
    QFETCH(QDateTime, now);
    QFETCH(bool, inside);
    SwitchTestSite site(now);
    QVERIFY(site.ok);
    site.setSetting(QStringLiteral("PbxGateway/StopBefore"), QString::number(startHour));
    site.setSetting(QStringLiteral("PbxGateway/StopAfter"), QString::number(endHour));
    // With a period of 1 every counted tick is due for a pass, so a single Tick() shows whether
    // the hour was let through.
    site.setSetting(QStringLiteral("PbxGateway/Seconds"), QStringLiteral("1"));
    site.link->loadSettings();
    QCOMPARE(site.link->Tick(), inside ? TickOutcome::PassDone : TickOutcome::OutsideHours);
    // Checks both directions: the hour text must be there outside the hours and must not be there
    // inside them.
    QCOMPARE(site.link->message() == HourText, !inside);
}

void tst_SwitchScheduler::noWrapPastMidnight()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    site.setSetting(QStringLiteral("PbxGateway/StopBefore"), QStringLiteral("22"));
    site.setSetting(QStringLiteral("PbxGateway/StopAfter"), QStringLiteral("5"));
    site.setSetting(QStringLiteral("PbxGateway/Seconds"), QStringLiteral("1"));
    site.link->loadSettings();
    // An hour must be at least 22 and at most 5 to be let through, which no hour is. A start later
    // than the end therefore means no processing at all, not a night shift.
    for (int hour = 0; hour < 24; ++hour) {
        site.clock.set(At(2026, 1, 5, hour, 30));
        QCOMPARE(site.link->Tick(), TickOutcome::OutsideHours);
    }
    // All 24 ticks fell outside the hours and none was counted.
    QCOMPARE(site.link->nTickCount(), 0);
}

void tst_SwitchScheduler::backInsideTheHours()
{
    SwitchTestSite site(At(2026, 1, 5, 5, 59));
    QVERIFY(site.ok);
    site.setSetting(QStringLiteral("PbxGateway/StopBefore"), QStringLiteral("6"));
    site.link->loadSettings();
    QCOMPARE(site.link->Tick(), TickOutcome::OutsideHours);
    QCOMPARE(site.link->message(), HourText);
    QCOMPARE(site.link->nTickCount(), 0); // ticks outside the hours do not count
    // One minute later the start hour is reached. This is the first tick that counts, hence
    // Waiting and not a pass under the default period of 60.
    site.clock.set(At(2026, 1, 5, 6, 0));
    QCOMPARE(site.link->Tick(), TickOutcome::Waiting);
    // The hour text has to give way once processing resumes, or the window would go on saying it
    // is stopped.
    QCOMPARE(site.link->message(), QStringLiteral("Running"));
    site.link->PostMessage(QStringLiteral("Something"));
    site.link->Tick();
    // An ordinary message survives the next tick; only the out-of-hours text is replaced by
    // Running.
    QCOMPARE(site.link->message(), QStringLiteral("Something"));
}

void tst_SwitchScheduler::periodChangedWhileCounting()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    site.link->loadSettings();
    for (int tick = 0; tick < 50; ++tick)
        QCOMPARE(site.link->Tick(), TickOutcome::Waiting);
    // Changing the period does not reset the count, which stands at 50. A pass is due when the
    // count divides evenly by the period: 50 leaves 5 over from 45, and the next multiple is 90,
    // 40 ticks on.
    site.link->setSeconds(QStringLiteral("45"));
    // The remainder test: the next pass comes at tick 90, not at 45.
    QCOMPARE(ticksToPass(*site.link), 40);
}

void tst_SwitchScheduler::stopAndStart()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    site.link->loadSettings();
    for (int tick = 0; tick < 30; ++tick)
        site.link->Tick();
    site.link->toggleProcessing();
    QVERIFY(site.link->isStopped());
    // Far more ticks than a period, so a count that ran on while stopped would show up below.
    for (int tick = 0; tick < 100; ++tick)
        QCOMPARE(site.link->Tick(), TickOutcome::Stopped);
    QCOMPARE(site.link->message(), QStringLiteral("Processing Manually Stoped"));
    site.link->toggleProcessing();
    QVERIFY(!site.link->isStopped());
    QCOMPARE(site.link->nTickCount(), 30); // the count goes on from where it stood
    // 30 ticks before the stop and 30 after it make up the period of 60.
    QCOMPARE(ticksToPass(*site.link), 30);
    // The log holds just the two switches: the hundred stopped ticks wrote nothing. Both lines
    // bear the same time because the test's clock was not moved.
    QCOMPARE(readWhole(site.link->log().logPath()),
             QByteArray("Processing Stopped  1/5/2026 9:00:00 AM\r\nProcessing Started  1/5/2026 9:00:00 AM\r\n"));
}

// The period is used as a divisor, so zero gives a division error, while text that is no number
// fails earlier, on conversion.
void tst_SwitchScheduler::badPeriod_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("line");
    QTest::newRow("zero") << "0"
                          << "11: Division by zero";
    QTest::newRow("not a number") << "abc"
                                  << "13: Type mismatch";
    QTest::newRow("empty") << ""
                           << "13: Type mismatch";
}

void tst_SwitchScheduler::badPeriod()
{
    QFETCH(QString, seconds);
    QFETCH(QString, line);
    SwitchTestSite site;
    QVERIFY(site.ok);
    site.setSetting(QStringLiteral("PbxGateway/Seconds"), seconds);
    site.link->loadSettings();
    // A bad period is not found at loading but at every tick, and each tick adds one to the error
    // count.
    for (int tick = 1; tick <= 5; ++tick) {
        QCOMPARE(site.link->Tick(), TickOutcome::PeriodError);
        QCOMPARE(site.link->nErrorCount(), tick);
    }
    // The message is shown again on each of the five ticks; repeats are not held back.
    QCOMPARE(site.sink.shown.count(line), 5);
    // Mended by the operator: passes run again.
    site.link->setSeconds(QStringLiteral("15"));
    // The five failed ticks were counted as well: 5 and 10 more reach the new period of 15.
    QCOMPARE(ticksToPass(*site.link), 10);
}

void tst_SwitchScheduler::unreachableDatabase()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    SwitchEnvironment env;
    env.clock = &site.clock;
    // Every setting gets its default, so the hours are 0 to 24 and the period 60, whatever is
    // stored elsewhere.
    env.readSetting = [](const QString &, const QString &, const QString &def) { return def; };
    // A folder that does not exist, while the log directory stays a real one: only the database is
    // out of reach.
    env.dataDirectory = site.dir.dataDir() + QStringLiteral("/gone");
    env.logDirectory = site.logDir;
    RecordingSink sink;
    SwitchLink link(env, &sink);
    link.loadSettings();
    // The database is opened for a pass and not before, so the fault appears at tick 60 as a
    // failed pass.
    QCOMPARE(ticksToPass(link), 60);
    QCOMPARE(link.nErrorCount(), 1);
    QCOMPARE(sink.shown.size(), 1);
    QVERIFY(sink.shown.first().startsWith(QStringLiteral("2: "))); // the database layer's "not found"
    QCOMPARE(ticksToPass(link), 60);                               // the next attempt, one period later
    // A failed pass uses up its period like a good one. There is no quick retry, and each attempt
    // adds one error.
    QCOMPARE(link.nErrorCount(), 2);
}

void tst_SwitchScheduler::errorCountShownAtEveryTick()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    site.link->loadSettings();
    site.link->Tick();
    QCOMPARE(site.sink.errorCountShown, 0);
    // Raised directly, without a failing pass, so the count shown can only have come from here.
    site.link->countError();
    site.link->toggleProcessing();
    site.link->Tick(); // also while stopped
    QCOMPARE(site.sink.errorCountShown, 1);
    site.link->resetErrorCount();
    // Processing is still stopped here, so the reset count reaches the display without a restart.
    site.link->Tick();
    QCOMPARE(site.sink.errorCountShown, 0);
}

void tst_SwitchScheduler::badHourSetting()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    site.setSetting(QStringLiteral("PbxGateway/StopBefore"), QStringLiteral("six"));
    // A readable number, but beyond the last allowed hour of 24, so it is refused as an overflow.
    site.setSetting(QStringLiteral("PbxGateway/StopAfter"), QStringLiteral("30"));
    site.link->loadSettings();
    // A refused value leaves the default standing, and the other setting is still read: two bad
    // settings give two errors, in reading order.
    QCOMPARE(site.link->startHour(), 0);
    QCOMPARE(site.link->endHour(), 24);
    QCOMPARE(site.link->nErrorCount(), 2);
    QCOMPARE(site.sink.shown,
             (QStringList{QStringLiteral("13: Type mismatch While Reading Setting PbxGateway/StopBefore"),
                          QStringLiteral("6: Overflow While Reading Setting PbxGateway/StopAfter")}));
}

void tst_SwitchScheduler::saveSettings_data()
{
    QTest::addColumn<bool>("toIni");
    QTest::newRow("DKR.INI") << true;
    QTest::newRow("per-user store") << false;
}

void tst_SwitchScheduler::saveSettings()
{
    QFETCH(bool, toIni);
    TestDataDir dir(TestDataDir::Empty);
    QVERIFY(dir.isValid());
    SwitchEnvironment env;
    env.dataDirectory = dir.dataDir();
    env.logDirectory = dir.dataDir();
    // No sink is passed: a link can load and save its settings with nothing to show messages on.
    SwitchLink link(env);
    link.setStartHour(6);
    link.setEndHour(20);
    link.setSeconds(QStringLiteral("45"));
    const Outcome saved = link.saveSettings(toIni);
    QVERIFY2(saved, qPrintable(saved.reason()));

    const QString ini = QString::fromLatin1(readWhole(QDir(dir.windowsDir()).filePath(QStringLiteral("DKR.INI"))));
    // The values must go to the chosen place and not to the other, so the file is checked for both
    // rows and the per-user store just below.
    QCOMPARE(ini.contains(QStringLiteral("StopBefore=6")), toIni);
    QCOMPARE(GetSetting(QStringLiteral("DKR"), QStringLiteral("PbxGateway"), QStringLiteral("Seconds")),
             toIni ? QString() : QStringLiteral("45"));
    // A second link with the same environment must find the values wherever they were saved, which
    // shows that loading looks in both places.
    SwitchLink again(env);
    again.loadSettings();
    QCOMPARE(again.startHour(), 6);
    QCOMPARE(again.endHour(), 20);
    QCOMPARE(again.seconds(), QStringLiteral("45"));
}

void tst_SwitchScheduler::logRotation_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("rotated");
    // The size is tested before the new line is added. At exactly 30000 the log stays, and the
    // 30-byte line then takes it to 30030; one byte more at the start moves it aside.
    QTest::newRow("30000 bytes stay") << 30000 << false;
    QTest::newRow("30001 bytes move aside") << 30001 << true;
}

void tst_SwitchScheduler::logRotation()
{
    QFETCH(int, size);
    QFETCH(bool, rotated);
    SwitchTestSite site;
    QVERIFY(site.ok);
    SwitchLog &log = site.link->log();
    QVERIFY(writeWhole(log.logPath(), QByteArray(size, 'x')));
    // An earlier set-aside log, to show that rotation replaces it and that a log within the limit
    // leaves it alone.
    QVERIFY(writeWhole(log.previousLogPath(), "older"));
    site.link->PostMessage(QStringLiteral("Started:"));
    const QByteArray line("Started: 1/5/2026 9:00:00 AM\r\n");
    if (rotated) {
        // After rotation the new log begins with the message that caused it, so no line is lost.
        QCOMPARE(readWhole(log.logPath()), line);
        QCOMPARE(readWhole(log.previousLogPath()).size(), size);
    } else {
        QCOMPARE(readWhole(log.logPath()), QByteArray(size, 'x') + line);
        QCOMPARE(readWhole(log.previousLogPath()), QByteArray("older"));
    }
    // The two endings differ in case, which matters on a file system that tells upper from lower
    // case.
    QCOMPARE(QFileInfo(log.logPath()).fileName(), QStringLiteral("Switch.Log"));
    QCOMPARE(QFileInfo(log.previousLogPath()).fileName(), QStringLiteral("Switch2.log"));
}

void tst_SwitchScheduler::rotationErrorStillRunsThePass()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    site.link->loadSettings();
    // Makes the very first tick due for a pass, so rotation and pass fall in the same tick.
    site.link->setSeconds(QStringLiteral("1"));
    SwitchLog &log = site.link->log();
    QVERIFY(writeWhole(log.logPath(), QByteArray(30001, 'x')));
    // Something the log cannot be moved onto.
    QVERIFY(QDir().mkpath(log.previousLogPath() + QStringLiteral("/inside")));
    // Trouble with the log must not keep requests from the gateways: the error is counted and
    // shown, and the pass still runs to its end.
    QCOMPARE(site.link->Tick(), TickOutcome::PassDone);
    QCOMPARE(site.link->nErrorCount(), 1);
    QVERIFY(site.link->message().startsWith(QStringLiteral("75: ")));
}

void tst_SwitchScheduler::logDirectory()
{
    QTemporaryDir program;
    // A program folder that can be written to takes the log; the data folder is the fallback when
    // it is absent or write-protected.
    QCOMPARE(ProgramLog::chooseDirectory(program.path(), QStringLiteral("/data")), program.path());
    QCOMPARE(ProgramLog::chooseDirectory(program.path() + QStringLiteral("/missing"), QStringLiteral("/data")),
             QStringLiteral("/data"));
    // A program folder whose write permission was taken off (chmod a-w, as the README has a
    // shared build folder kept) keeps the log out, also when root runs the program, whom the
    // system lets write anywhere.
    QVERIFY(QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                      | QFile::ReadOther | QFile::ExeOther));
    QCOMPARE(ProgramLog::chooseDirectory(program.path(), QStringLiteral("/data")), QStringLiteral("/data"));
    // Gives the owner write permission back before QTemporaryDir removes the folder at the end of
    // the test.
    QVERIFY(QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// A break inside a message would make its rest look like a log entry of its own, here a false
// Processing Started. Each CR or LF becomes one space, and the time is added once, at the end.
void tst_SwitchScheduler::oneLinePerMessage()
{
    SwitchTestSite site;
    QVERIFY(site.ok);
    site.link->PostMessage(QStringLiteral("SW1: Interface Directory /x\r\nProcessing Started \n Not Available"));
    QCOMPARE(readWhole(site.link->log().logPath()),
             QByteArray("SW1: Interface Directory /x  Processing Started   Not Available 1/5/2026 9:00:00 AM\r\n"));
}

void tst_SwitchScheduler::passReadsAnswersThenWritesRequests()
{
    SwitchTestSite site(SwitchTestData::During);
    QVERIFY(site.ok);
    QVERIFY(addAnsweredCheckIn(site));
    site.db.reset(); // the test's own connection: the pass must open the file itself
    site.link->loadSettings();
    site.link->setSeconds(QStringLiteral("15"));
    QCOMPARE(ticksToPass(*site.link), 15);
    QCOMPARE(site.sink.shown.last(), QStringLiteral("SW1 Check-In at <undefined>201 to  305 OK "));
    // The list is compared as a whole: the answer file is gone once read, and the request for the
    // reservation stands in its place.
    QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("S0005078.REQ")});
    // Between passes DKR.MDB is closed.
    QVERIFY(!Database::isOpenElsewhere(site.dir.databasePath()));
    QCOMPARE(site.link->nErrorCount(), 0);
}

// While the update marker stands, a pass neither reads answers nor writes requests into a
// DKR.MDB that the update is making or will put back; it says so once, and the first pass
// after the marker has gone does the work.
void tst_SwitchScheduler::updateMarkerHoldsThePass()
{
    SwitchTestSite site(SwitchTestData::During);
    QVERIFY(site.ok);
    QVERIFY(addAnsweredCheckIn(site));
    site.db.reset();
    // The marker is an empty file: its presence alone holds the pass.
    QVERIFY(site.dir.writeDataFile(QStringLiteral("DBMIGRATE.RUN"), QByteArray()));
    site.link->loadSettings();
    site.link->setSeconds(QStringLiteral("15"));
    // A held pass still ends the period, so the marker is looked at again only after another 15
    // ticks.
    QCOMPARE(ticksToPass(*site.link), 15);
    const QStringList held = site.sink.shown.filter(QStringLiteral("Pass Held: Database Update In Progress or Interrupted"));
    QCOMPARE(held.size(), 1);
    QVERIFY2(held.first().contains(QStringLiteral("DBMIGRATE.RUN")), qPrintable(held.first()));
    // The answer is left unread in the gateway's folder and no request is written, so nothing is
    // lost by waiting.
    QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("S0000010.ANS")});
    QCOMPARE(ticksToPass(*site.link), 15);
    // Still one message after the second held pass; otherwise a long update would fill the log.
    QCOMPARE(site.sink.shown.filter(QStringLiteral("Pass Held")).size(), 1);
    QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("S0000010.ANS")});

    QVERIFY(QFile::remove(QDir(site.dir.dataDir()).filePath(QStringLiteral("DBMIGRATE.RUN"))));
    // No restart is needed: the next pass finds the marker gone and does both halves of the work.
    QCOMPARE(ticksToPass(*site.link), 15);
    QCOMPARE(site.gatewayFiles(), QStringList{QStringLiteral("S0005078.REQ")});
    // Being held is not an error, so the count stays at 0 throughout.
    QCOMPARE(site.link->nErrorCount(), 0);
}

QTEST_GUILESS_MAIN(tst_SwitchScheduler)
#include "tst_switchscheduler.moc"
