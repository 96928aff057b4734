/*
 * Runs frmIntro::load() against data directories made for each test and checks what it returns,
 * what was on screen and how often the main window was loaded. A counting loader stands for the
 * program's own: it makes plain widgets and can fail on chosen attempts. ScriptedPrompt answers
 * the boxes, and the clock tells how long a stopped start waited. The quit request, the shutdown
 * state and the progress window are shared by the whole process, so init() resets them before each
 * test.
 */
#include "frmIntro.h"

#include "AdministrativeHold.h"
#include "AppControl.h"
#include "Clock.h"
#include "ErrorBox.h"
#include "Translate.h"
#include "ProgramInfo.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "TestFixture.h"
#include "Settings.h"
#include "Shutdown.h"
#include "TestDataDir.h"
#include "WatchedClock.h"
#include "WindowUnloader.h"
#include "frmProgress.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

namespace {
// What the splash checks first: the desk programs' own settings files.
constexpr SettingsFiles DeskSettings = SettingsFile::DkrIni | SettingsFile::DkrStore;

// Notes whether a widget was ever shown, however briefly.
class ShowSpy : public QObject
{
public:
    bool shown = false;
    // load() hides the splash before it returns, so isVisible() afterwards cannot tell whether it
    // was up; this filter can. Returning false lets the event go on to the widget.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            shown = true;
        return false;
    }
};
} // namespace

// The start-up of the desk programs: the shutdown check first, then the splash, then the
// program's own main window.
class tst_Intro : public QObject
{
    Q_OBJECT

private:
    TestFixture m_fixture;
    // Refers into m_fixture, which is declared first because members are initialised in the order
    // of their declaration.
    ManualClock &m_clock = m_fixture.clock;
    // Calls of the loader in the current test; 0 proves that the start stopped before the main
    // window.
    int m_loads = 0;
    // The windows made by countingLoader(). Some are deleted by frmIntro, and their QPointer then
    // turns null, so cleanup() does not delete them twice.
    QList<QPointer<QWidget>> m_made;

    // `fail` gets the number of the attempt, counted from 1, and gives its outcome; without it
    // every load succeeds. A failed attempt hands back its window too, as MainWindowLoad asks, so
    // the tests can see whether Retry deletes it and Ignore keeps it. The lambda uses this
    // object's members and must not outlive it.
    MainWindowLoader countingLoader(std::function<Outcome(int)> fail = {})
    {
        return [this, fail]() -> MainWindowLoad {
            ++m_loads;
            auto *w = new QWidget;
            w->setObjectName(QStringLiteral("mainWindow%1").arg(m_loads));
            m_made.append(w);
            return {w, fail ? fail(m_loads) : Outcome::done()};
        };
    }

    static QLabel *label(QWidget *form, const char *name)
    {
        return form->findChild<QLabel *>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase()
    {
        // Makes the progress window the target of ShowProgress(), so the tests can read the
        // message from its Label1.
        InstallProgressWindow();
        InstallWindowUnloader();
    }

    void init()
    {
        // A quit request left by an earlier test would make load() return nullptr here.
        AppControl::reset();
        ResetShutdownState();
        ClearTranslations();
        m_loads = 0;
        ShowProgress(QString());
    }

    void cleanup()
    {
        // Deleting a null pointer does nothing, so windows that are already gone need no test.
        for (const QPointer<QWidget> &w : std::as_const(m_made))
            delete w.data();
        m_made.clear();
    }

    void holdStopsBeforeAnythingIsShown()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        // The hold is in place before load() runs, so the first shutdown check finds it.
        QVERIFY(site.writeDataFile(QStringLiteral("HOLD.TXT"), "Server move"));
        ScriptedPrompt prompt;

        frmIntro intro(QStringLiteral("Deskora Extended"), DeskSettings, countingLoader());
        ShowSpy spy;
        intro.installEventFilter(&spy);
        // The clock belongs to the fixture and goes on counting from test to test, so the wait is
        // measured as a difference.
        const qint64 pausedBefore = m_clock.pausedMs();

        QCOMPARE(intro.load(), nullptr);
        QCOMPARE(m_loads, 0);
        QVERIFY(AppControl::quitRequested());
        QVERIFY(!spy.shown);
        // The message stayed up through the wait of a little over ten seconds.
        QVERIFY(m_clock.pausedMs() - pausedBefore > 10000);
        const QString shown = ProgressWindow()->findChild<QLabel *>(QStringLiteral("Label1"))->text();
        QVERIFY2(shown.startsWith(QStringLiteral("Administrative Hold Placed For:\r\nServer move")), qPrintable(shown));
        // load() has to release the prompt on this early return too.
        QVERIFY(!prompt.busy());
        QVERIFY(prompt.problems().isEmpty());
    }

    // The reason a program will not start is on screen, painted, for the whole wait before
    // it goes: the wait lets the window system map, expose and paint the progress window.
    void reasonIsOnScreenThroughTheWait_data()
    {
        // Each row names the file that stops the start and the beginning of the message it has to
        // bring up.
        QTest::addColumn<QString>("file"); // what stops the program, in the data directory
        QTest::addColumn<QString>("reason");
        QTest::newRow("hold") << "HOLD.TXT"
                              << "Administrative Hold Placed For:\r\nServer move";
        // (A database missing at the start is said in a box instead: missingDatabaseStopsBeforeTheMainWindow.)
        QTest::newRow("update interrupted") << UpdateMarkerName << "Database Update In Progress or Interrupted:";
    }
    void reasonIsOnScreenThroughTheWait()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        TestDataDir site;
        QVERIFY(site.isValid());
        QVERIFY(site.writeDataFile(file, "Server move"));
        ScriptedPrompt prompt;
        WatchedClock clock(m_clock.now());
        QStringList faults;
        // Runs during the pauses of the wait. It first handles the pending events, so the label
        // can be painted, and then asks for a fault in what is shown. Faults are collected and
        // tested later, because a failed QVERIFY in a lambda would leave only the lambda.
        clock.setWatch([&clock, &faults] {
            KeepProgressWindowPainted();
            const QString fault = ShownTextFault(ProgressWindow()->findChild<QLabel *>(QStringLiteral("Label1")));
            if (!fault.isEmpty())
                faults.append(QStringLiteral("pause %1: %2").arg(clock.pauses()).arg(fault));
        });
        Clock::setInstance(&clock);
        frmIntro intro(QStringLiteral("Deskora Extended"), DeskSettings, countingLoader());
        QWidget *main = intro.load();
        // Put back before the first check: a failed check returns from the test at once, and the
        // process would keep a pointer to the local clock.
        Clock::setInstance(&m_clock);

        QCOMPARE(main, nullptr);
        QVERIFY(AppControl::quitRequested());
        QVERIFY(clock.pausedMs() > 10000);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const QString shown = ProgressWindow()->findChild<QLabel *>(QStringLiteral("Label1"))->text();
        QVERIFY2(shown.startsWith(reason), qPrintable(shown));
    }

    void missingDatabaseStopsBeforeTheMainWindow()
    {
        // A site without a database, so the start has to end before the loader is called.
        TestDataDir site(TestDataDir::Empty);
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        // Said in a box that waits for OK, with what to do: a first start shows nothing else.
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Make a demo site with scripts/make-demo.sh"));
        frmIntro intro(QStringLiteral("Deskora Extended"), DeskSettings, countingLoader());
        QCOMPARE(intro.load(), nullptr);
        QCOMPARE(m_loads, 0);
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(AppControl::exitCode(), ErrorExitCode);
        QVERIFY(prompt.problems().isEmpty());
        // One record means one box: an error box from the retry loop of load() on top of the
        // message would make it two.
        QCOMPARE(prompt.records().size(), 1);
        QCOMPARE(prompt.records().first().buttons, Prompt::Ok);
        QVERIFY(prompt.records().first().text.startsWith(QStringLiteral("Database ")));
    }

    void normalStartShowsTheMainWindow()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        // Made on the heap with WA_DeleteOnClose, as start() does it. The QPointer turns null when
        // the splash is gone.
        QPointer<frmIntro> intro = new frmIntro(QStringLiteral("Deskora Extended"), DeskSettings, countingLoader());
        intro->setAttribute(Qt::WA_DeleteOnClose);
        intro->setMainWindowProgress(QStringLiteral("Loading Main Form"), 5);
        ShowSpy spy;
        intro->installEventFilter(&spy);

        QWidget *main = intro->load();
        QVERIFY(main);
        QCOMPARE(m_loads, 1);
        QVERIFY(main->isVisible());
        QVERIFY(spy.shown);
        QVERIFY(!AppControl::quitRequested());
        QVERIFY(!prompt.busy());

        // The labels can still be read, since the closed splash is deleted only once events are
        // handled.
        QCOMPARE(label(intro, "lblTitle")->text(), QStringLiteral("Deskora Extended"));
        QCOMPARE(label(intro, "lblVersion")->text(),
                 QStringLiteral("Version ") + ProgramVersionNumber() + QStringLiteral(" - 32 Bit"));
        QCOMPARE(label(intro, "lblDatabase")->text(), QStringLiteral("Database ") + DatabasePath());
        QCOMPARE(label(intro, "lblCopyright")->text(), ProgramVersionInfo().legalCopyright);
        QVERIFY(!intro->isVisible());
        QVERIFY(intro->task().isEmpty());
        // The progress message of the main window's load came up before it.
        QCOMPARE(ProgressWindow()->findChild<QProgressBar *>(QStringLiteral("pnlProgress"))->value(), 5);

        // The splash unloads itself.
        QTRY_VERIFY(intro.isNull());
    }

    void loadErrorRetryLoadsAgain()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerRetry, QStringLiteral("Lists failed\r\nModule = Intro Form\r\n"
                                                                 "Procedure = Load\r\nTask = Loading Main Form"));
        // Attempt 1 fails with mainWindow1 made. Retry deletes that window, attempt 2 makes
        // mainWindow2 and succeeds, so there are two loads and the second window is the one shown.
        frmIntro intro(QStringLiteral("Deskora Extended"), DeskSettings, countingLoader([](int attempt) {
                           return attempt == 1 ? Outcome::failed(QStringLiteral("Lists failed"), 3078) : Outcome::done();
                       }));
        QWidget *main = intro.load();
        QCOMPARE(m_loads, 2);
        QVERIFY(main);
        QCOMPARE(main->objectName(), QStringLiteral("mainWindow2"));
        QVERIFY(m_made.first().isNull()); // the half-loaded window was thrown away
        QVERIFY(main->isVisible());
        // loadMainWindow() passes the failure on through FromDatabaseFailure(), and the box has to
        // carry the title for it.
        QCOMPARE(prompt.records().first().title, QStringLiteral("Database Error"));
        QVERIFY(prompt.problems().isEmpty());
    }

    void loadErrorIgnoreShowsTheWindow()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Task = Loading Main Form"));
        // This loader fails on every attempt, so a single load shows that Ignore kept the window
        // it had and did not try again.
        frmIntro intro(QStringLiteral("Deskora Locator"), DeskSettings, countingLoader([](int) {
                           return Outcome::failed(QStringLiteral("Invalid procedure call"), 5);
                       }));
        QWidget *main = intro.load();
        QCOMPARE(m_loads, 1);
        QVERIFY(main && main->isVisible());
        QVERIFY(!AppControl::quitRequested());
        QCOMPARE(label(&intro, "lblTitle")->text(), QStringLiteral("Deskora Locator"));
        QVERIFY(prompt.problems().isEmpty());
    }

    void loadThatEndsTheProgramShowsNothing()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        // Asks for the end and hands back no window. The splash is already up at that time, so
        // load() still has to hide it and release the prompt before it returns nullptr.
        frmIntro intro(QStringLiteral("Deskora Extended"), DeskSettings, [this]() -> MainWindowLoad {
            ++m_loads;
            AppControl::requestQuit();
            return {};
        });
        QCOMPARE(intro.load(), nullptr);
        QCOMPARE(m_loads, 1);
        QVERIFY(!intro.isVisible());
        QVERIFY(!prompt.busy());
    }

    // Leaves a picture of the filled splash beside the test program for a look by eye.
    void splashScreenshot()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        // On the stack and without WA_DeleteOnClose, so the splash can still be grabbed after
        // load() has closed it.
        frmIntro intro(QStringLiteral("Deskora Extended"), DeskSettings, countingLoader());
        QVERIFY(intro.load());
        const QImage shot = intro.grab().toImage();
        // The twips of frmIntro in pixels: 9450 / 15 = 630 and 5490 / 15 = 366.
        QCOMPARE(shot.size(), QSize(630, 366));
        // The picture is drawn: its middle is not the plain grey of the window.
        const QRect picture = intro.findChild<QLabel *>(QStringLiteral("Image1"))->geometry();
        QVERIFY(shot.pixelColor(picture.center()) != QColor(0xc0, 0xc0, 0xc0));
        QVERIFY(shot.save(QCoreApplication::applicationDirPath() + QStringLiteral("/splash.png")));
    }

    // The start's check that failed and is tried again (Retry) is still the start: nothing
    // waits on it, so a hold placed meanwhile stops the start through the event loop, not at
    // once as a check while the program runs would.
    void retryOfTheStartsCheckIsTheStart()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        // "soon" is no value the check can use for Logoff, so the first check fails with "Type
        // mismatch". The file is written whole, so it has to name the data directory as well.
        QVERIFY(site.writeWindowsFile(QStringLiteral("DKR.INI"),
                                      "[Files]\r\nDatabase=" + QFile::encodeName(site.dataDir())
                                          + "\r\n[Actions]\r\nLogoff=soon\r\n"));
        int endedAtOnce = 0;
        // Counts ends that do not wait for the event loop; the count has to stay 0.
        AppControl::setEndHandler([&endedAtOnce](int) { ++endedAtOnce; });
        // The handler holds a reference to a local variable, so it is taken away however the test
        // ends, also after a failed check.
        const auto noHandler = qScopeGuard([] { AppControl::setEndHandler({}); });
        ScriptedPrompt prompt;
        // The hold is placed while the box is up, before Retry is answered: the first check fails
        // on the setting, the second one finds the hold.
        prompt.expectMessage(Prompt::AnswerRetry, QStringLiteral("Type mismatch"), [&site] {
            QVERIFY(site.writeDataFile(QStringLiteral("HOLD.TXT"), "Backup"));
        });
        frmIntro intro(QStringLiteral("Deskora Extended"), DeskSettings, countingLoader());
        QCOMPARE(intro.load(), nullptr);
        QCOMPARE(m_loads, 0);
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(endedAtOnce, 0);
        QVERIFY(!AppControl::ending());
        QVERIFY(prompt.allAnswered());
        QVERIFY(prompt.problems().isEmpty());
    }

    void badLogoffSettingGoesToTheErrorBox()
    {
        TestDataDir site;
        QVERIFY(site.isValid());
        QVERIFY(site.writeWindowsFile(QStringLiteral("DKR.INI"),
                                      "[Files]\r\nDatabase=" + QFile::encodeName(site.dataDir())
                                          + "\r\n[Actions]\r\nLogoff=soon\r\n"));
        ScriptedPrompt prompt;
        // The check runs before the next task is set, so the box still names "Setting Labels".
        // Ignore then goes on to the main window, which is loaded once.
        prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Type mismatch\r\nModule = Intro Form\r\n"
                                                                  "Procedure = Load\r\nTask = Setting Labels"));
        frmIntro intro(QStringLiteral("Deskora Extended"), DeskSettings, countingLoader());
        QVERIFY(intro.load());
        QCOMPARE(m_loads, 1);
        QVERIFY(prompt.problems().isEmpty());
    }
};

// QTEST_MAIN makes the application object that the windows need and runs the private slots as
// tests. The .moc file is included because the class with Q_OBJECT stands in this .cpp file.
QTEST_MAIN(tst_Intro)
#include "tst_intro.moc"
