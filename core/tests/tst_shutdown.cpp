#include "AppControl.h"
#include "ChildProcess.h"
#include "Clock.h"
#include "ErrorBox.h"
#include "HeldNote.h"
#include "IniFile.h"
#include "Progress.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "Shutdown.h"
#include "SiteBuilder.h"
#include "StderrCapture.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "WatchedClock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>
#include <QTest>

#include <cstdio>
#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

class RecordingDisplay : public Progress
{
public:
    void showProgress(const QString &text, int, int) override { texts.append(text); }
    QStringList texts;
};

// The check's answer at `moment`; a failed check (a bad log-off setting) fails the test.
ShutdownCheck checked(ShutdownMoment moment = ShutdownMoment::Start)
{
    const Result<ShutdownCheck> check = CheckShutdown(moment);
    if (!check)
        QTest::qFail(qPrintable(QStringLiteral("CheckShutdown failed: ") + check.reason()), __FILE__, __LINE__);
    return check.valueOr(ShutdownCheck::Continue);
}

} // namespace

class tst_Shutdown : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_site = std::make_unique<TestDataDir>(TestDataDir::Empty);
        QVERIFY(m_site->isValid());
        QVERIFY(m_site->writeDataFile(QStringLiteral("DKR.MDB"), "placeholder"));
        AppControl::reset();
        ResetShutdownState();
        m_unloads = 0;
        SetWindowUnloader([this] { ++m_unloads; });
        m_display.texts.clear();
        SetProgressDisplay(&m_display);
        m_fixture = std::make_unique<TestFixture>(At(2026, 3, 2, 9, 0));
        m_clock = &m_fixture->clock;
        m_prompt = &m_fixture->prompt;
    }
    void cleanup()
    {
        QVERIFY(m_prompt->problems().isEmpty());
        m_fixture.reset();
        SetProgressDisplay(nullptr);
        SetWindowUnloader({});
        m_site.reset();
    }

    void runsOnWhenNothingStops()
    {
        QCOMPARE(checked(), ShutdownCheck::Continue);
        QVERIFY(!AppControl::quitRequested());
        QVERIFY(m_display.texts.isEmpty());
        QCOMPARE(m_clock->pausedMs(), 0);
    }

    // A missing database ends the program with the error's exit code, and standard error says
    // what to do. A program with windows that finds it missing as it starts says so in a box
    // with OK, the hint included; while it runs (a check before found the database), and in a
    // program without windows, the message stands in the progress window for eleven seconds.
    void missingDatabaseEndsTheProgram_data()
    {
        QTest::addColumn<bool>("display"); // a progress window installed
        QTest::addColumn<bool>("running"); // a check before found the database
        QTest::addColumn<bool>("box");
        QTest::newRow("at the start") << true << false << true;
        QTest::newRow("while the program runs") << true << true << false;
        QTest::newRow("without windows") << false << false << false;
    }
    void missingDatabaseEndsTheProgram()
    {
        QFETCH(bool, display);
        QFETCH(bool, running);
        QFETCH(bool, box);
        if (!display)
            SetProgressDisplay(nullptr);
        if (running)
            QCOMPARE(checked(), ShutdownCheck::Continue);
        QVERIFY(QFile::remove(QDir(m_site->dataDir()).filePath(QStringLiteral("DKR.MDB"))));
        const QString message =
            QStringLiteral("Database ") + DatabasePath() + QStringLiteral(" cannot be found. DKR will shut down.");
        if (box)
            m_prompt->expectMessage(Prompt::AnswerOk, message + QStringLiteral("\r\n\r\n") + MissingDatabaseHint());
        QElapsedTimer real;
        real.start();
        StderrCapture err;
        QCOMPARE(checked(running ? ShutdownMoment::Running : ShutdownMoment::Start), ShutdownCheck::Ending);
        QVERIFY(real.elapsed() < 2000); // the wait went through the clock
        QVERIFY(m_prompt->allAnswered());
        if (box) {
            const ScriptedPrompt::Record &shown = m_prompt->records().constLast();
            QCOMPARE(shown.buttons, Prompt::Ok);
            QCOMPARE(shown.icon, Prompt::Critical);
            QVERIFY(m_display.texts.isEmpty());
            QCOMPARE(m_clock->now(), At(2026, 3, 2, 9, 0, 0));
        } else {
            QVERIFY(m_prompt->records().isEmpty());
            QCOMPARE(m_display.texts, display ? QStringList{message} : QStringList());
            // Whole seconds must exceed 10: the message stays up eleven seconds.
            QCOMPARE(m_clock->now(), At(2026, 3, 2, 9, 0, 11));
        }
        QVERIFY(AppControl::quitRequested());
        // At the start the orderly end unloads the windows; while the program runs the end at
        // once closes none.
        QCOMPARE(m_unloads, running ? 0 : 1);
        // A script or a first run learns that the program failed, and what to do.
        QCOMPARE(AppControl::exitCode(), ErrorExitCode);
        QVERIFY(ErrorExitCode != 0);
        const QStringList lines = err.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), message);
        QVERIFY2(lines.at(1).contains(QStringLiteral("scripts/make-demo.sh")), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(1).contains(QStringLiteral("DKR_WINDIR")), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(1).contains(IniFile::windowsDirectory()), qPrintable(lines.at(1)));
    }

    void databaseThatIsAFolderCountsAsMissing()
    {
        const QDir data(m_site->dataDir());
        QVERIFY(QFile::remove(data.filePath(QStringLiteral("DKR.MDB"))));
        QVERIFY(data.mkdir(QStringLiteral("DKR.MDB")));
        m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral(" cannot be found. DKR will shut down."));
        QCOMPARE(checked(), ShutdownCheck::Ending);
        QVERIFY(AppControl::quitRequested());
    }

    void holdFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("reason") << "HOLD.TXT" << QByteArray("Upgrade until 18:00") << "Upgrade until 18:00";
        QTest::newRow("empty file") << "HOLD.TXT" << QByteArray() << "";
        QTest::newRow("lower-case name") << "hold.txt" << QByteArray("Backup") << "Backup";
        QTest::newRow("two lines") << "Hold.Txt" << QByteArray("Move\r\nto new server") << "Move\r\nto new server";
        QTest::newRow("ends with a line break") << "HOLD.TXT" << QByteArray("Backup\n") << "Backup";
        QTest::newRow("ends with blank lines") << "HOLD.TXT" << QByteArray("Move\r\nto new server \r\n\r\n\t")
                                               << "Move\r\nto new server";
        QTest::newRow("only line breaks") << "HOLD.TXT" << QByteArray("\r\n\r\n") << "";
    }
    void holdFile()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QVERIFY(m_site->writeDataFile(fileName, content));
        QCOMPARE(checked(), ShutdownCheck::Ending);
        QCOMPARE(m_display.texts, QStringList{QStringLiteral("Administrative Hold Placed For:\r\n") + reason
                                              + QStringLiteral(" DKR will shut down.")});
        QCOMPARE(m_clock->now(), At(2026, 3, 2, 9, 0, 11));
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(m_unloads, 1);
    }

    void updateMarkerHoldsLikeHoldFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("databaseThere");
        QTest::newRow("update running") << "DBMIGRATE.RUN" << true;
        // Killed between its two renames: no DKR.MDB, and the reason is the update's.
        QTest::newRow("database taken away") << "DBMIGRATE.RUN" << false;
        QTest::newRow("lower-case name") << "dbmigrate.run" << true;
    }
    void updateMarkerHoldsLikeHoldFile()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, databaseThere);
        QVERIFY(m_site->writeDataFile(fileName, "whatever it holds"));
        QVERIFY(m_site->writeDataFile(QStringLiteral("HOLD.TXT"), "Backup"));
        if (!databaseThere)
            QVERIFY(QFile::remove(QDir(m_site->dataDir()).filePath(QStringLiteral("DKR.MDB"))));
        QCOMPARE(checked(), ShutdownCheck::Ending);
        QCOMPARE(m_display.texts,
                 QStringList{QStringLiteral("Database Update In Progress or Interrupted:\r\nIf dbmigrate is not running, "
                                            "the update was interrupted: run dbmigrate again, it puts the old database "
                                            "back. DKR will shut down.")});
        QCOMPARE(m_clock->now(), At(2026, 3, 2, 9, 0, 11));
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(m_unloads, 1);
    }

    // A check runs at every tick of every program: it reads the names of the data folder once
    // for the update marker and the hold, not once for each.
    void readsTheDataFolderOnce()
    {
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        QVERIFY(watch >= 0);
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(m_site->dataDir()).constData(), IN_OPEN | IN_CLOSE_NOWRITE) >= 0);
        QCOMPARE(checked(), ShutdownCheck::Continue);
        int listings = 0;
        alignas(struct inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
                // The folder itself, opened to be read. Its close is watched too: the system folds
                // an event into the same one just before it.
                if ((event->mask & IN_OPEN) && (event->mask & IN_ISDIR) && event->len == 0)
                    ++listings;
                at += ssize_t(sizeof(struct inotify_event)) + event->len;
            }
        }
        QCOMPARE(listings, 1);
    }

    void hiddenHoldFileIsNotAHold()
    {
        QVERIFY(m_site->writeDataFile(QStringLiteral(".HOLD.TXT"), "ignored"));
        QCOMPARE(checked(), ShutdownCheck::Continue);
        QVERIFY(!AppControl::quitRequested());
    }

    void unreadableHoldFileStillHolds()
    {
        QVERIFY(m_site->writeDataFile(QStringLiteral("HOLD.TXT"), "secret"));
        const QString path = QDir(m_site->dataDir()).filePath(QStringLiteral("HOLD.TXT"));
        QFile::setPermissions(path, QFileDevice::Permissions());
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            RERUN_WITHOUT_OVERRIDES(); // root reads it
        QCOMPARE(checked(), ShutdownCheck::Ending);
        QCOMPARE(m_display.texts, QStringList{QStringLiteral("Administrative Hold Placed For:\r\n DKR will shut down.")});
    }

    void logoffWarnings_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("shown"); // empty: nothing shown, no beep
        QTest::addColumn<bool>("ends");

        QTest::newRow("9:55 five minutes before") << "600" << At(2026, 3, 2, 9, 55) << "" << false;
        QTest::newRow("9:56") << "600" << At(2026, 3, 2, 9, 56, 40) << "DKR is scheduled to shut down in 4 minutes" << false;
        QTest::newRow("9:57") << "600" << At(2026, 3, 2, 9, 57) << "DKR is scheduled to shut down in 3 minutes" << false;
        QTest::newRow("9:58") << "600" << At(2026, 3, 2, 9, 58) << "DKR is scheduled to shut down in 2 minutes" << false;
        QTest::newRow("9:59") << "600" << At(2026, 3, 2, 9, 59, 59) << "DKR is scheduled to shut down in 1 minutes" << false;
        QTest::newRow("10:00") << "600" << At(2026, 3, 2, 10, 0, 30) << "DKR is scheduled to shut down in 0 minutes" << true;
        QTest::newRow("10:01 too late") << "600" << At(2026, 3, 2, 10, 1) << "" << false;
        QTest::newRow("midnight") << "0" << At(2026, 3, 2, 0, 0, 10) << "DKR is scheduled to shut down in 0 minutes" << true;
        QTest::newRow("midnight, evening before") << "0" << At(2026, 3, 2, 23, 58) << "" << false;
        QTest::newRow("1440 means the end of the day") << "1440" << At(2026, 3, 2, 23, 57) << "DKR is scheduled to shut down in 3 minutes" << false;
        QTest::newRow("above 1440 never") << "1441" << At(2026, 3, 2, 23, 58) << "" << false;
        QTest::newRow("default 16000") << "" << At(2026, 3, 2, 23, 59) << "" << false;
        QTest::newRow("blanks and decimals") << " 599.6 " << At(2026, 3, 2, 9, 58) << "DKR is scheduled to shut down in 2 minutes" << false;
    }
    void logoffWarnings()
    {
        QFETCH(QString, setting);
        QFETCH(QDateTime, now);
        QFETCH(QString, shown);
        QFETCH(bool, ends);
        if (!setting.isEmpty())
            QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), setting));
        m_clock->set(now);
        QCOMPARE(checked(), ends ? ShutdownCheck::Ending : ShutdownCheck::Continue);
        QCOMPARE(m_display.texts, shown.isEmpty() ? QStringList() : QStringList{shown});
        QCOMPARE(m_prompt->beeps(), shown.isEmpty() ? 0 : 1);
        QCOMPARE(AppControl::quitRequested(), ends);
        QCOMPARE(m_unloads, ends ? 1 : 0);
        QCOMPARE(m_clock->pausedMs(), 0); // the log-off ends at once, without the wait
    }

    // A log-off minute that came between two checks (a tick held back by a report or a window,
    // a machine asleep) ends the program at the next check, and once: the check after it counts
    // from there. A program started after the day's minute is not ended by it; the next day's
    // minute ends it.
    void logoffMinuteBetweenChecks_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QList<QDateTime>>("checks");
        QTest::addColumn<QList<bool>>("ends"); // the answer of each check

        const QDate day(2026, 3, 2);
        const auto at = [day](int days, int h, int m, int s = 0) { return QDateTime(day.addDays(days), QTime(h, m, s), Qt::UTC); };
        QTest::newRow("a tick held back across the minute")
            << "600" << QList<QDateTime>{at(0, 9, 59, 40), at(0, 10, 1, 10)} << QList<bool>{false, true};
        QTest::newRow("a machine asleep for hours")
            << "600" << QList<QDateTime>{at(0, 9, 0), at(0, 13, 0)} << QList<bool>{false, true};
        QTest::newRow("once") << "600" << QList<QDateTime>{at(0, 9, 59), at(0, 10, 1), at(0, 10, 1, 30), at(0, 10, 2)}
                              << QList<bool>{false, true, false, false};
        QTest::newRow("started after the minute")
            << "600" << QList<QDateTime>{at(0, 10, 2), at(0, 10, 2, 30), at(0, 10, 3), at(0, 15, 0)}
            << QList<bool>{false, false, false, false};
        QTest::newRow("started after the minute, the next day's")
            << "600" << QList<QDateTime>{at(0, 10, 2), at(1, 9, 59, 30), at(1, 10, 0, 10)} << QList<bool>{false, false, true};
        QTest::newRow("started after the minute, asleep over the next day's")
            << "600" << QList<QDateTime>{at(0, 10, 2), at(1, 11, 0)} << QList<bool>{false, true};
        QTest::newRow("started in the minute") << "600" << QList<QDateTime>{at(0, 10, 0, 50)} << QList<bool>{true};
        QTest::newRow("a clock set back") << "600" << QList<QDateTime>{at(0, 10, 5), at(0, 9, 50), at(0, 9, 51)}
                                          << QList<bool>{false, false, false};
        QTest::newRow("midnight passed") << "0" << QList<QDateTime>{at(0, 23, 59, 30), at(1, 0, 1)} << QList<bool>{false, true};
        QTest::newRow("1440 names no minute of a day")
            << "1440" << QList<QDateTime>{at(0, 23, 59), at(1, 0, 1), at(1, 23, 0)} << QList<bool>{false, false, false};
        QTest::newRow("above 1440 never") << "16000" << QList<QDateTime>{at(0, 9, 0), at(2, 9, 0)} << QList<bool>{false, false};
    }
    void logoffMinuteBetweenChecks()
    {
        QFETCH(QString, setting);
        QFETCH(QList<QDateTime>, checks);
        QFETCH(QList<bool>, ends);
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), setting));
        QList<bool> answers;
        int ended = 0;
        for (const QDateTime &check : checks) {
            m_clock->set(check);
            m_display.texts.clear();
            const bool ending = checked() == ShutdownCheck::Ending;
            answers.append(ending);
            if (!ending)
                continue;
            ++ended;
            // Ended at once, as in the minute itself, saying so.
            QCOMPARE(m_display.texts, QStringList{QStringLiteral("DKR is scheduled to shut down in 0 minutes")});
            QCOMPARE(m_unloads, ended);
        }
        QCOMPARE(answers, ends);
        QCOMPARE(AppControl::quitRequested(), ended > 0);
        QCOMPARE(m_clock->pausedMs(), 0);
    }

    void logoffMinuteIsReadOnce()
    {
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), QStringLiteral("600")));
        QCOMPARE(checked(), ShutdownCheck::Continue);
        // A change while the program runs takes effect at the next start.
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), QStringLiteral("550")));
        m_clock->set(At(2026, 3, 2, 9, 8));
        QCOMPARE(checked(), ShutdownCheck::Continue);
        QVERIFY(m_display.texts.isEmpty());
        m_clock->set(At(2026, 3, 2, 9, 57));
        QCOMPARE(checked(), ShutdownCheck::Continue);
        QCOMPARE(m_display.texts, QStringList{QStringLiteral("DKR is scheduled to shut down in 3 minutes")});
    }

    void midnightIsReadAgainAtEveryCheck()
    {
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), QStringLiteral("0")));
        m_clock->set(At(2026, 3, 2, 23, 58));
        QCOMPARE(checked(), ShutdownCheck::Continue);
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), QStringLiteral("1439")));
        QCOMPARE(checked(), ShutdownCheck::Continue);
        QCOMPARE(m_display.texts, QStringList{QStringLiteral("DKR is scheduled to shut down in 1 minutes")});
    }

    void badLogoffSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("number");
        QTest::newRow("text") << "abc" << 13;
        QTest::newRow("number and text") << "600x" << 13;
        QTest::newRow("beyond 16 bits") << "70000" << 6;
    }
    void badLogoffSetting()
    {
        QFETCH(QString, setting);
        QFETCH(int, number);
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), setting));
        const Result<ShutdownCheck> check = CheckShutdown(ShutdownMoment::Start);
        QVERIFY(check.isFailed());
        QCOMPARE(check.outcome().number(), number);
        QVERIFY(!check.reason().isEmpty());
        QVERIFY(!AppControl::quitRequested());
        // Asked again, the setting is read again and fails again.
        QVERIFY(CheckShutdown(ShutdownMoment::Running).isFailed());
    }

    void withoutDisplayTheProgramStillEnds()
    {
        // The gateways install no display: nothing is shown, yet the program still ends.
        SetProgressDisplay(nullptr);
        QVERIFY(m_site->writeDataFile(QStringLiteral("HOLD.TXT"), "x"));
        QCOMPARE(checked(), ShutdownCheck::Ending);
        QVERIFY(m_display.texts.isEmpty());
        QVERIFY(AppControl::quitRequested());
    }

    // While the program runs, the check ends it from under whatever waits, and nobody need be
    // at the desk: from the moment it decides to end, before the reason's wait, no box comes.
    // The wait lets events through (the reason is painted), so a timer's box may be asked for
    // during it: it is passed over, said on standard error, and the wait and the end go on.
    // Then the end closes no window: a value a person left is stored by its own store, or,
    // under the update's marker, named on standard error.
    void noBoxComesDuringTheReasonsWait_data()
    {
        QTest::addColumn<QString>("file"); // placed in the data folder; none: DKR.MDB removed
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("stores");
        QTest::newRow("the hold") << "HOLD.TXT"
                                  << "Administrative Hold Placed For:" << true;
        QTest::newRow("the update's marker") << "DBMIGRATE.RUN"
                                             << "Database Update In Progress" << false;
        QTest::newRow("a missing database") << ""
                                            << "cannot be found" << true;
    }
    void noBoxComesDuringTheReasonsWait()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        QFETCH(bool, stores);
        QCOMPARE(checked(), ShutdownCheck::Continue); // the start
        if (file.isEmpty())
            QVERIFY(QFile::remove(QDir(m_site->dataDir()).filePath(QStringLiteral("DKR.MDB"))));
        else
            QVERIFY(m_site->writeDataFile(file, "Backup"));

        // The wait hears the window system as the progress window's does; a timer of the
        // test's own asks for a box once the reason is up.
        WatchedClock waiting(m_clock->now());
        Clock::setInstance(&waiting);
        const auto back = qScopeGuard([this] { Clock::setInstance(m_clock); });
        waiting.setWatch([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        QStringList order;
        QTimer box;
        box.setSingleShot(true);
        box.setInterval(0);
        connect(&box, &QTimer::timeout, this, [&] {
            order.append(QStringLiteral("box asked"));
            const Prompt::Answer answer =
                Prompt::instance().message(QStringLiteral("Task = Check Wait List"), Prompt::AbortRetryIgnore, Prompt::Critical);
            order.append(QStringLiteral("box answered %1").arg(int(answer)));
        });
        const HeldNote held([&] { order.append(QStringLiteral("stored")); });
        box.start();
        // Said where a box nobody sees goes (standard error, through Qt's message handler).
        QTest::ignoreMessage(QtWarningMsg, "Not asked, as the program is ending; taken as Ignore: Task = Check Wait List");
        StderrCapture err; // the missing database's own words
        QCOMPARE(checked(ShutdownMoment::Running), ShutdownCheck::Ending);

        QVERIFY2(m_display.texts.size() == 1 && m_display.texts.first().contains(reason), qPrintable(m_display.texts.join('/')));
        // Asked during the wait, before the end, and answered at once as nobody is asked.
        QStringList expected{QStringLiteral("box asked"), QStringLiteral("box answered %1").arg(int(Prompt::AnswerIgnore))};
        if (stores)
            expected.append(QStringLiteral("stored"));
        QCOMPARE(order, expected);
        QCOMPARE(m_unloads, 0);
        QCOMPARE(err.text().contains(QStringLiteral("Not stored, as the program ended while the database was being updated: ")
                                     + HeldNote::named()),
                 !stores);
        QVERIFY(m_prompt->records().isEmpty());
        QVERIFY(waiting.pausedMs() > 10000); // the whole wait went on
        QVERIFY(AppControl::quitRequested());
    }

    void currentDateFollowsTheClock()
    {
        m_clock->set(At(2026, 3, 2, 23, 59, 59));
        QCOMPARE(CurrentDate(), QDate(2026, 3, 2));
        m_clock->advance(1);
        QCOMPARE(CurrentDate(), QDate(2026, 3, 3));
    }

private:
    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<TestFixture> m_fixture;
    ManualClock *m_clock = nullptr;
    ScriptedPrompt *m_prompt = nullptr;
    RecordingDisplay m_display;
    int m_unloads = 0;
};

QTEST_GUILESS_MAIN(tst_Shutdown)
#include "tst_shutdown.moc"
