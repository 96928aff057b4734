/*
 * Checks what the main window's load does, and in which order, by recording it. A progress display
 * and a hook in place of the list loading write into one shared list of strings, so their relative
 * order can be compared as a whole. Display, prompt and hook must be in place before load is
 * called.
 */
#include "frmMain.h"

#include "AppControl.h"
#include "Clock.h"
#include "Database.h"
#include "ExInits.h"
#include "Translate.h"
#include "Progress.h"
#include "ScriptedPrompt.h"
#include "Shutdown.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "frmProgress.h"

#include <QDir>
#include <QTest>

#include <memory>

using Desk::frmMain;

namespace {

// Writes down every ShowProgress call in place of the progress window.
class RecordingProgress : public Progress
{
public:
    // Borrowed: the test owns the list and lets the list hook write into it as well.
    QStringList *steps;
    explicit RecordingProgress(QStringList *into) : steps(into) {}
    void showProgress(const QString &text, int done, int total) override
    {
        // One string per call, such as "Opening Database 10". The call that hides the window has
        // no text and a percentage of -1, which gives " -1".
        steps->append(QStringLiteral("%1 %2").arg(text).arg(percentOf(done, total)));
    }
};

} // namespace

// The steps of the main window's load as the start-up shows them.
class tst_MainWindowLoad : public QObject
{
    Q_OBJECT

private:
    TestFixture m_fixture{QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC)};
    ManualClock &m_clock = m_fixture.clock;

private slots:

    void cleanupTestCase()
    {
        SetProgressDisplay(nullptr);
    }

    // Clears process-wide state, so a quit request or a translation from one test cannot decide
    // the next.
    void init()
    {
        AppControl::reset();
        ResetShutdownState();
        ClearTranslations();
    }

    void cleanup()
    {
        // Removes the hook, which captures local variables of the test that has just ended.
        frmMain::setLoadAllListsHook({});
        CloseAllDatabases();
        ClearTranslations();
    }

    // Database, then translations, the window hidden before the lists load, then the two
    // form steps, which pass through the translations loaded a step before.
    void loadShowsItsStepsInOrder()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        {
            // Translations have a database file of their own in the data folder. It is filled and
            // closed in this block, before load reads it.
            Result<std::unique_ptr<Database>> opened = Database::open(QDir(site.dataDir()).filePath(QStringLiteral("language.mdb")));
            QVERIFY2(opened, qPrintable(opened.reason()));
            const std::unique_ptr<Database> language = opened.take();
            // Translates one of the two form captions. The other has no row and must come out in
            // English.
            QVERIFY(language->execute(QStringLiteral("INSERT INTO Language (Language, \"English Text\", \"Translated Text\") "
                                                     "VALUES (:Language, :English, :Translated)"),
                                      {{QStringLiteral("Language"), QStringLiteral("ENU")},
                                       {QStringLiteral("English"), QStringLiteral("Loading Selection Form")},
                                       {QStringLiteral("Translated"), QStringLiteral("Auswahl laden")}}));
        }
        QStringList steps;
        RecordingProgress recorder(&steps);
        SetProgressDisplay(&recorder);
        ScriptedPrompt prompt;
        // Stands in for reading the lists and notes the percentage range it was given, 20 to 60.
        frmMain::setLoadAllListsHook([&steps](int from, int to) {
            steps.append(QStringLiteral("lists %1 %2").arg(from).arg(to));
            return Outcome::done();
        });

        frmMain window;
        QVERIFY(window.load());
        // "Auswahl laden" shows that the translations read at 15 percent are already in use at 60.
        // The window is hidden once before the lists and once at the end.
        QCOMPARE(steps, (QStringList{QStringLiteral("Opening Database 10"), QStringLiteral("Loading Languages 15"),
                                     QStringLiteral(" -1"), QStringLiteral("lists 20 60"),
                                     QStringLiteral("Auswahl laden 60"), QStringLiteral("Loading Reservation Form 80"),
                                     QStringLiteral(" -1")}));
        QVERIFY(dbMain());
        QVERIFY(!prompt.busy());
        QVERIFY(prompt.problems().isEmpty());
    }

    // A database that cannot be opened stops the load before the translations: Ignore in
    // the error box ends the program, and nothing further is shown.
    void missingDatabaseStopsTheLoad()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        // The folder stays valid; just the main database file is gone, so opening it fails.
        QVERIFY(QFile::remove(site.databasePath()));
        QStringList steps;
        RecordingProgress recorder(&steps);
        SetProgressDisplay(&recorder);
        ScriptedPrompt prompt;
        // Given without a text, since the wording is examined from the record further down.
        prompt.expectMessage(Prompt::AnswerIgnore);
        bool listsLoaded = false;
        frmMain::setLoadAllListsHook([&listsLoaded](int, int) {
            listsLoaded = true;
            return Outcome::done();
        });

        frmMain window;
        QVERIFY(!window.load());
        QVERIFY(AppControl::quitRequested());
        QVERIFY(!listsLoaded);
        QVERIFY(!steps.contains(QStringLiteral("Loading Languages 15")));
        // value gives an empty string if nothing was recorded, so the comparison fails cleanly
        // without reading past the end.
        QCOMPARE(steps.value(0), QStringLiteral("Opening Database 10"));
        QVERIFY(!prompt.busy());
        QVERIFY(prompt.problems().isEmpty());
        // The error number stands in the module's place; no procedure, no task.
        QCOMPARE(prompt.records().size(), 1);
        const QString box = prompt.records().first().text;
        QVERIFY2(box.contains(QStringLiteral("\r\nModule = ")), qPrintable(box));
        QVERIFY(!box.contains(QStringLiteral("Procedure = ")));
        QVERIFY(!box.contains(QStringLiteral("Task = ")));
        QCOMPARE(prompt.records().first().buttons, Prompt::AbortRetryIgnore);
    }
};

QTEST_MAIN(tst_MainWindowLoad)
#include "tst_mainwindow_load.moc"
