/*
 * Drives a real main window over a temporary site, with a hand-set clock and a scripted prompt in
 * place of real time and message boxes. A test usually calls load, then triggers a menu action or
 * calls Timer1_Timer directly, and checks the database, the visible windows and the quit flag. The
 * databases, the quit flag, the translations and the list hook are shared by the whole process.
 * init therefore resets state before each test, and cleanup closes the databases afterwards.
 */
#include "frmMain.h"

#include "AppControl.h"
#include "Clock.h"
#include "Database.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "Help.h"
#include "Language.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "Shutdown.h"
#include "TestDataDir.h"
#include "WindowUnloader.h"
#include "frmAbout.h"
#include "frmProgress.h"

#include <QAction>
#include <QScreen>
#include <QTest>
#include <QTimer>

using Desk::frmMain;

// dkmain's main window: its load, its timer and its File and Help commands.
class tst_frmMain : public QObject
{
    Q_OBJECT

private:
    // Time stands still at 5 January 2026, 09:00, until a test moves it. The timer test leaves it
    // at 6 January, so later tests use entries that ended on 2 January, which are expired on
    // either day.
    ManualClock m_clock{QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC)};

    static bool addWaitListEntry(Database &db, const QString &name, const QDateTime &end)
    {
        // END is an SQL keyword, so the column name is quoted. The start is set one day before the
        // end to give every entry a valid period.
        return db.exec(QStringLiteral("INSERT INTO ExWaitList (Name, Start, \"End\") VALUES (:Name, :Start, :End)"),
                       {{QStringLiteral("Name"), name},
                        {QStringLiteral("Start"), Database::toSql(end.addDays(-1))},
                        {QStringLiteral("End"), Database::toSql(end)}});
    }

    static QStringList waitListNames(Database &db)
    {
        QStringList names;
        for (const DbRow &row : db.select(QStringLiteral("SELECT Name FROM ExWaitList ORDER BY Name")))
            names.append(row.text(QStringLiteral("Name")));
        return names;
    }

    static QDateTime at(int month, int day, int hour, int minute = 0)
    {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
    }

private slots:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        InstallProgressWindow();
        InstallWindowUnloader();
    }

    // The clock is a member of this object, so the global pointer is cleared before the object
    // goes away.
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    void init()
    {
        // Tests that end the program leave the quit flag set. Without this reset, the next check
        // that no quit was requested would fail.
        AppControl::reset();
        ResetShutdownState();
        ClearTranslations();
        // The hook is static and may still refer to locals of the previous test. An empty one
        // makes the list step succeed without doing anything.
        frmMain::setLoadAllListsHook({});
    }

    // Qt Test calls this after a failed test too, so the next one does not begin with a database
    // still open.
    void cleanup() { CloseAllDatabases(); }

    void loadOpensTheDatabaseAndStartsTheTimer()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        QList<std::pair<int, int>> listLoads;
        frmMain::setLoadAllListsHook([&listLoads](int from, int to, AppError *) {
            listLoads.append({from, to});
            return true;
        });
        frmMain window;
        AppError error;
        QVERIFY(window.load(&error));
        QVERIFY(dbMain());
        QCOMPARE(HelpFile(), JoinPath(HelpDirectory(), QStringLiteral("dkmain.html")));
        // Exactly one call is expected, and it must be given the stretch of the progress bar from
        // 20 to 60 percent.
        QCOMPARE(listLoads, (QList<std::pair<int, int>>{{20, 60}}));
        // The interval is in milliseconds: 30000 is the 30 seconds between ticks. It is only read
        // here; the other tests call the slot themselves and do not wait.
        QCOMPARE(window.timer()->interval(), 30000);
        QVERIFY(window.timer()->isActive());
        QCOMPARE(window.pos(), window.screen()->geometry().topLeft());
        QVERIFY(!ProgressWindow()->isVisible());
        QVERIFY(!prompt.busy());
        QVERIFY(prompt.problems().isEmpty());
    }

    void failedListLoadComesBackToTheCaller()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        // The error is made up, so finding its number in the caller's AppError shows that load
        // passes a failed step's error on unchanged.
        frmMain::setLoadAllListsHook([](int, int, AppError *error) {
            *error = AppError{3078, QStringLiteral("Table Person not found"), QStringLiteral("DAO")};
            return false;
        });
        frmMain window;
        AppError error;
        QVERIFY(!window.load(&error));
        QCOMPARE(error.number, 3078);
        // A failed load must still end the busy state, and it leaves the decision to quit to its
        // caller.
        QVERIFY(!prompt.busy());
        QVERIFY(!AppControl::quitRequested());
    }

    void timerDeletesWaitListEntriesEndedByToday()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        frmMain window;
        AppError error;
        QVERIFY(window.load(&error));
        Database &db = *dbMain();
        // The clock reads 5 January, 09:00. Entry a ended the evening before and b at 00:00 today,
        // so both go; c ends at 17:30 today and d in February, so both stay. Entry e is expired as
        // well and has both kinds of quote in its name, which must not disturb the deletion.
        QVERIFY(addWaitListEntry(db, QStringLiteral("a ended yesterday"), at(1, 4, 18)));
        QVERIFY(addWaitListEntry(db, QStringLiteral("b ends at midnight"), at(1, 5, 0)));
        QVERIFY(addWaitListEntry(db, QStringLiteral("c ends this evening"), at(1, 5, 17, 30)));
        QVERIFY(addWaitListEntry(db, QStringLiteral("d ends next month"), at(2, 1, 9)));
        QVERIFY(addWaitListEntry(db, QStringLiteral("e quote's \" end"), at(1, 1, 9)));

        window.Timer1_Timer();
        QCOMPARE(waitListNames(db), (QStringList{QStringLiteral("c ends this evening"),
                                                 QStringLiteral("d ends next month")}));
        QVERIFY(!AppControl::quitRequested());

        // The next day the evening's entry goes too.
        m_clock.set(at(1, 6, 8));
        window.Timer1_Timer();
        QCOMPARE(waitListNames(db), (QStringList{QStringLiteral("d ends next month")}));
        QVERIFY(prompt.problems().isEmpty());
    }

    void timerEndsTheProgramOnAHold()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        frmMain window;
        AppError error;
        QVERIFY(window.load(&error));
        window.show();
        // This entry is a probe: a tidy-up would delete it, so finding it afterwards shows that
        // the tick stopped at the shutdown check.
        QVERIFY(addWaitListEntry(*dbMain(), QStringLiteral("expired"), at(1, 2, 9)));
        // The hold is written after load, so it is the timer tick that meets it and not the
        // start-up.
        QVERIFY(site.writeDataFile(QStringLiteral("hold.txt"), "Backup"));

        window.Timer1_Timer();
        QVERIFY(AppControl::quitRequested());
        QVERIFY(!dbMain());
        QVERIFY(!window.isVisible());
        // The program ended before its tidy-up.
        auto db = site.openMain();
        QVERIFY(db);
        // The program's own connection is closed by now, so the row is read through a second one
        // opened on the same site.
        QCOMPARE(waitListNames(*db), QStringList{QStringLiteral("expired")});
    }

    void timerReportsABadLogoffSettingThenTidiesUp()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        frmMain window;
        AppError error;
        QVERIFY(window.load(&error));
        QVERIFY(addWaitListEntry(*dbMain(), QStringLiteral("expired"), at(1, 2, 9)));
        // The text cannot be read as a time, so the shutdown check fails with an error instead of
        // deciding for or against a logoff.
        QVERIFY(WriteDkrIni(QStringLiteral("Actions"), QStringLiteral("Logoff"), QStringLiteral("ten o'clock")));

        // Answering Ignore lets the tick go on after the error, which is why the expired entry is
        // gone at the end and no quit is requested.
        prompt.expectMessage(Prompt::AnswerIgnore,
                             QStringLiteral("\r\nModule = Main Form\r\nProcedure = Timer\r\nTask = undefined"));
        window.Timer1_Timer();
        QVERIFY(prompt.problems().isEmpty());
        QVERIFY(!AppControl::quitRequested());
        QVERIFY(waitListNames(*dbMain()).isEmpty());
    }

    void exitUnloadsEverythingAndQuits()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        // The window lives on the heap because WA_DeleteOnClose deletes it when it closes; a
        // window on the stack would be destroyed twice.
        auto *window = new frmMain;
        window->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<frmMain> guard(window);
        AppError error;
        QVERIFY(window->load(&error));
        window->show();
        // A second, unrelated window shows that Exit closes the program's other windows as well.
        QWidget other;
        other.show();

        window->findChild<QAction *>(QStringLiteral("mnuFileExit"))->trigger();
        QVERIFY(AppControl::quitRequested());
        QVERIFY(!dbMain());
        QVERIFY(!other.isVisible());
        // Qt deletes such a window later, from the event loop. QTRY_VERIFY keeps processing events
        // until the guard turns null or the wait times out.
        QTRY_VERIFY(guard.isNull());
    }

    void reopenOpensTheDatabaseAgain()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        frmMain window;
        AppError error;
        QVERIFY(window.load(&error));
        window.findChild<QAction *>(QStringLiteral("mnuFileReopen"))->trigger();
        QVERIFY(dbMain());
        // COUNT(*) gives one row even for an empty table, so a size of 1 means the reopened
        // database answers queries, not that it holds one entry.
        QVERIFY(dbMain()->select(QStringLiteral("SELECT COUNT(*) FROM ExWaitList")).size() == 1);
        QVERIFY(!prompt.busy());
    }

    void aboutIsModeless()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        frmMain window;
        window.show();
        window.findChild<QAction *>(QStringLiteral("mnuHelpAbout"))->trigger();
        // The search covers the window's children, so the about box must have the main window as
        // its parent and keep this object name.
        auto *about = window.findChild<frmAbout *>(QStringLiteral("frmAbout"));
        QVERIFY(about && about->isVisible());
        QVERIFY(!about->isModal());
        // Hiding the box and asking for it again checks that the same one is shown once more: the
        // count must stay at one.
        about->hide();
        window.findChild<QAction *>(QStringLiteral("mnuHelpAbout"))->trigger();
        QCOMPARE(window.findChildren<frmAbout *>().size(), 1);
        QVERIFY(about->isVisible());
    }
};

QTEST_MAIN(tst_frmMain)
#include "tst_frmmain.moc"
