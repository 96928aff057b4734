// The service center window with its reports put in place, on the demo site with the sample
// report files: each report button produces its report, a failing report leaves the window
// idle, and "Run Report" of the "CR Reports" page shows the chosen file in the preview or
// says why it could not.

#include "../../../reports/tests/ReportTestSupport.h"
#include "Clock.h"
#include "CrystalReportsPage.h"
#include "Database.h"
#include "ExInits.h"
#include "Help.h"
#include "Schema.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "ServiceReports.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "frmScmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace ServiceCenter;

// Drives the service center window through its reports, its help key and its task list, judging
// each run by a saved text file, kept preview documents, expected message boxes or database rows.
// QtTest calls init() and cleanup() around every test function and every data row, so a row
// deleted or a file removed by one test is back for the next. The reports are installed once,
// before the first window is made. A test queues its file names and expected messages before it
// presses a button, since the answers are taken while click() runs.
class tst_ServiceReports : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

    // Both are null outside a test: init() makes them and cleanup() drops them, so savedPath() and
    // savedText() may be called only in between.
    std::unique_ptr<TestDataDir> site;
    std::unique_ptr<ScriptedPrompt> prompt;

    // The caller owns the window, and as a local of the test it is gone before cleanup() closes
    // the databases. The host is Dkmain, so the tests of caretrack's F1 build their own window.
    std::unique_ptr<frmScmain> openWindow()
    {
        auto window = std::make_unique<frmScmain>(frmScmain::Host::Dkmain, QString());
        window->load();
        window->show();
        // Only a warning, because QVERIFY returns without a value and cannot stand in a function
        // that returns one.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not exposed");
        return window;
    }
    QString savedPath() const { return QDir(site->dataDir()).filePath(QStringLiteral("report.txt")); }
    QString savedText() const
    {
        QFile file(savedPath());
        // A file that cannot be opened reads as empty text, so a report that was not written fails
        // at the caller's search for the title.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The window is idle again: no report running, "Close", no status.
    static void verifyIdle(frmScmain &window)
    {
        // A failed check here returns from this helper alone. The test is marked failed, but the
        // caller's next lines still run.
        QVERIFY(!window.ReportRunning());
        QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("cmdClose"))->text(), QStringLiteral("Close"));
        // isVisible() is also false for a label in a hidden window, so this tells something only
        // while the window is shown, as openWindow() leaves it.
        QVERIFY(!window.findChild<QLabel *>(QStringLiteral("lblStatus"))->isVisible());
    }

private slots:
    void initTestCase() { InstallServiceReports(); }

    void init()
    {
        site = std::make_unique<TestDataDir>();
        QVERIFY(site->isValid());
        const QDir source(QStringLiteral(DESKORA_SOURCE_DIR));
        // The script is loaded by path first; the connection that dbMain() hands to the tests and
        // windows is opened on the filled database below.
        const Outcome loaded = Schema::loadScript(site->databasePath(), source.filePath(QStringLiteral("data/demo.sql")));
        QVERIFY2(loaded, qPrintable(loaded.reason()));
        const QDir reports(source.filePath(QStringLiteral("data/reports")));
        // QFile::copy() does not overwrite: it returns false when the target exists, so a site
        // that already held a file of that name would fail here.
        for (const QString &name : reports.entryList(QDir::Files))
            QVERIFY(QFile::copy(reports.filePath(name), QDir(site->dataDir()).filePath(name)));
        SetMainDatabase(site->openMain());
        prompt = std::make_unique<ScriptedPrompt>();
    }
    void cleanup()
    {
        // Catches what a test did not ask about itself, such as a box that nobody expected. It has
        // to be read before the prompt is dropped.
        QVERIFY2(prompt->problems().isEmpty(), qPrintable(prompt->problems().join(QLatin1Char('\n'))));
        // The connections close while the site that holds the database file still exists.
        CloseAllDatabases();
        prompt.reset();
        site.reset();
    }

    void buttonsRunTheirReports_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        // The number goes to selectTab(), not to the tab bar's setCurrentIndex() used further
        // down, and the two count differently: 1 goes with the daily report buttons here, while
        // index 1 of the bar is View Tasks.
        QTest::newRow("daily combined") << 1 << "Command2"
                                        << "Reservation Starts and Ends";
        QTest::newRow("occupant") << 1 << "Command1"
                                  << "Occupant Report";
        QTest::newRow("directory") << 1 << "Command4"
                                   << "Directory Report";
        QTest::newRow("exception") << 5 << "cmdRunExceptions"
                                   << "Exception Report";
        QTest::newRow("usage") << 6 << "Command7"
                               << "Location Usage Report";
    }
    void buttonsRunTheirReports()
    {
        QFETCH(int, tab);
        QFETCH(QString, button);
        QFETCH(QString, title);
        auto window = openWindow();
        window->findChild<QComboBox *>(QStringLiteral("cboDestination"))->setCurrentIndex(3); // a text file
        window->findChild<QRadioButton *>(QStringLiteral("optDay1"))->click();                // today
        window->selectTab(tab);
        ScriptedChooser chooser;
        // The chooser has to exist with its answer queued before the click, as the report asks for
        // its file name inside click().
        chooser.answers << savedPath();
        auto *run = window->findChild<QPushButton *>(button);
        QVERIFY(run);
        // click() returns after the report has ended, so the file can be read at once. On a
        // disabled button it does nothing, and the empty text then fails the title check.
        run->click();
        QVERIFY2(savedText().contains(title), qPrintable(savedText()));
        verifyIdle(*window);
    }

    // A report whose rows cannot be read: the error box, then what went wrong; the window is
    // ready for the next report.
    void failingReportLeavesTheWindowIdle()
    {
        // Takes away the stored query that the report of Command2 needs. The two messages expected
        // below come in that order: the first names the query and is answered with Ignore, the
        // second says the rows could not be read.
        QVERIFY(dbMain()->execute(QStringLiteral("DELETE FROM SavedQueries WHERE Name = 'QReport5'")));
        auto window = openWindow();
        window->findChild<QComboBox *>(QStringLiteral("cboDestination"))->setCurrentIndex(3);
        ScriptedChooser chooser;
        chooser.answers << savedPath();
        prompt->expectMessage(Prompt::AnswerIgnore, QStringLiteral("QReport5"));
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("could not be read"));
        window->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
        QVERIFY(prompt->allAnswered());
        verifyIdle(*window);
    }

    // "Cancel Report" pressed while the occupant report gathers its rows: nothing is
    // printed and the window is idle again, not closed.
    void cancelStopsTheReport()
    {
        auto window = openWindow();
        window->findChild<QComboBox *>(QStringLiteral("cboDestination"))->setCurrentIndex(3);
        ScriptedChooser chooser;
        chooser.answers << savedPath();
        // Queued before the report starts, the shot fires when the report lets events through
        // inside click(). The caption check proves that moment: with no report running the button
        // reads "Close" and pressing it would close the window instead.
        QTimer::singleShot(0, window.get(), [&window] {
            auto *close = window->findChild<QPushButton *>(QStringLiteral("cmdClose"));
            QCOMPARE(close->text(), QStringLiteral("Cancel Report"));
            close->click();
        });
        window->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        // A path was on offer to the report, so the absent file shows that the cancel came before
        // the writing.
        QVERIFY(!QFile::exists(savedPath()));
        verifyIdle(*window);
        QVERIFY(window->isVisible());
    }

    void reportFilesShowInThePreview_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        // The position is the number in the option button's name: 7 gives "Reminder" and clicks
        // optReport7. Positions 0 and 8 are blank fillers, and the loop below leaves them out. The
        // text is compared exactly with the document's title, so its spelling has to be the
        // report's own.
        const QStringList titles{"", "Work Requests", "Setup", "Takedown", "Phone Conect",
                                 "Phone Disconnect", "Occupant", "Reminder", "", "Directory"};
        for (int index : {1, 2, 3, 4, 5, 6, 7, 9})
            QTest::newRow(qPrintable(titles[index])) << index << titles[index];
    }
    // Every report file of the demo site runs over a fortnight with both boxes ticked; the
    // reservations' stale text dates are put right first.
    void reportFilesShowInThePreview()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        auto window = openWindow();
        window->selectTab(3);
        CrystalReportsPage *page = window->crystalPage();
        auto *option = page->findChild<QRadioButton *>(QStringLiteral("optReport%1").arg(index));
        QVERIFY(option);
        option->click();
        page->findChild<QDateEdit *>(QStringLiteral("ReportStart"))->setDate(QDate::currentDate().addDays(-7));
        page->findChild<QDateEdit *>(QStringLiteral("ReportEnd"))->setDate(QDate::currentDate().addDays(7));
        page->findChild<QCheckBox *>(QStringLiteral("chkConference"))->setChecked(true);
        page->findChild<QCheckBox *>(QStringLiteral("chkReportCompleted"))->setChecked(true);
        // Marks every reservation, so that any date text found different after the run was written
        // by the run.
        QVERIFY(dbMain()->execute(QStringLiteral("UPDATE Reservation SET TextStart = 'stale'")));
        KeptPreview preview;
        page->findChild<QPushButton *>(QStringLiteral("Command3"))->click();
        QCOMPARE(preview.documents.size(), 1);
        QCOMPARE(preview.documents.first().title, title);
        QVERIFY(!preview.documents.first().pages.isEmpty());
        // Looks for marks left on reservations that touch the period. The end day counts in full:
        // with the period ending on the 17th the limit is the 18th, so a start at 15:00 on the
        // 17th is still included. Reservations outside the period may keep their mark.
        const DbRows stale = *dbMain()->query(QStringLiteral(
            "SELECT ID FROM Reservation WHERE TextStart = 'stale' AND \"End\" >= date('now', '-7 days') "
            "AND Start < date('now', '+8 days')"));
        QVERIFY(stale.isEmpty());
    }

    void missingReportFileIsTold()
    {
        // Removes the site's copy, not the source file; init() copies it again for the next test.
        QVERIFY(QFile::remove(QDir(site->dataDir()).filePath(QStringLiteral("Reminder.rpx"))));
        auto window = openWindow();
        window->selectTab(3);
        window->findChild<QRadioButton *>(QStringLiteral("optReport7"))->click();
        KeptPreview preview;
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Reminder.rpx"));
        window->findChild<QPushButton *>(QStringLiteral("Command3"))->click();
        QVERIFY(prompt->allAnswered());
        QVERIFY(preview.documents.isEmpty());
    }

    // Started with "öffice" on its command line, the View Tasks page lists the locations whose
    // names begin with it in any letter case, "Ö" and "ö" alike.
    void caretrackF1OpensDkmainsHelpPage_data()
    {
        // These are positions in caretrack's tab bar, set with setCurrentIndex().
        QTest::addColumn<int>("tab");
        QTest::newRow("Daily Reports") << 0;
        QTest::newRow("View Tasks") << 1;
        QTest::newRow("Printer") << 6;
    }
    // caretrack sets dkmain's help file at start: F1 opens that page at its section on the
    // service center, whatever page shows; the page has that section.
    void caretrackF1OpensDkmainsHelpPage()
    {
        QFETCH(int, tab);
        QList<QUrl> opened;
        // Records the address in place of starting a browser, and returns true to report the page
        // as shown. It holds a reference to the local list, so the guard below must put the opener
        // back before the list goes; being declared later, it is destroyed first.
        SetHelpOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        auto restore = qScopeGuard([] {
            SetHelpOpener({});
            SetHelpFile(QString());
        });
        frmScmain window(frmScmain::Host::Caretrack, QString());
        QVERIFY(window.load());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        auto *tabs = window.findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        tabs->setCurrentIndex(tab);
        // The key is sent to a child control, so F1 has to work from where the focus is, not just
        // on the window itself.
        QWidget *focus = tabs;
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_F1);
        QUrl section = QUrl::fromLocalFile(JoinPath(HelpDirectory(), QStringLiteral("dkmain.html")));
        section.setFragment(QStringLiteral("service-center"));
        // Comparing whole lists also proves that one key press opened the page once, and the
        // address includes the section.
        QCOMPARE(opened, QList<QUrl>{section});
        QFile page(QStringLiteral(DESKORA_SOURCE_DIR "/help/dkmain.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        // A browser given an unknown section just shows the top of the page, so the heading's id
        // is checked in the page itself.
        QVERIFY(page.readAll().contains("<h2 id=\"service-center\">"));
    }

    // With no browser to show the page, caretrack's F1 names the page with its section.
    void caretrackF1WithoutABrowserNamesTheSection()
    {
        // An opener that returns false stands for a system that could not show the page.
        SetHelpOpener([](const QUrl &) { return false; });
        auto restore = qScopeGuard([] {
            SetHelpOpener({});
            SetHelpFile(QString());
        });
        frmScmain window(frmScmain::Host::Caretrack, QString());
        QVERIFY(window.load());
        const QString page = QStringLiteral(DESKORA_SOURCE_DIR "/help/dkmain.html");
        // Set after load(), because caretrack sets a help file of its own while starting; the
        // message must name this path.
        SetHelpFile(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        prompt->expectMessage(Prompt::AnswerOk, QDir::toNativeSeparators(page) + QStringLiteral("#service-center"));
        auto *tabs = window.findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        tabs->setFocus();
        QTest::keyClick(tabs, Qt::Key_F1);
        QVERIFY(prompt->allAnswered());
    }

    void taskBoardPrefixIgnoresTheCaseOfEveryLetter()
    {
        Database &db = *dbMain();
        const QDate today = Clock::instance().today();
        int id = 900;
        // Two names begin with the prefix, in different case; the third has a plain O and the
        // fourth has the word only in its middle. SQLite's own LIKE folds the case of ASCII
        // letters only by default, so "Ö" against "ö" is the case that needs more than that.
        for (const char *name : {"\u00d6ffice 1", "\u00d6FFICE 2", "Office 3", "B\u00fcro \u00f6ffice"}) {
            addAsset(db, {.id = id, .name = QString::fromUtf8(name)});
            // The id sets the hour: 900 runs from 10:00 to 11:00 and 903 from 13:00 to 14:00. The
            // moves therefore have distinct starts in the order of the names.
            addReservation(db, {.asset = id, .start = QDateTime(today, QTime(id - 890, 0)), .end = QDateTime(today, QTime(id - 889, 0)), .name = QStringLiteral("Move %1").arg(id)});
            ++id;
        }
        frmScmain window(frmScmain::Host::Dkmain, QStringLiteral("\u00f6ffice"));
        window.load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
        auto *asset = window.findChild<QLabel *>(QStringLiteral("lblAssetName"));
        auto *next = window.findChild<QPushButton *>(QStringLiteral("cmdNext"));
        QVERIFY(asset && next);
        QStringList listed;
        // Reads the task before looking at Next, so the last one is recorded too: "Öffice 1", a
        // step, "ÖFFICE 2", then Next is disabled and the loop ends. The limit of 10 stops a Next
        // that stays enabled from looping for ever.
        for (int shown = 0; shown < 10; ++shown) {
            // Waits until the name is really painted, since the text is judged from the screen and
            // painting follows the click later.
            QTRY_COMPARE(ShownTextFault(asset), QString());
            listed << asset->text();
            if (!next->isEnabled())
                break;
            next->click();
        }
        QCOMPARE(listed, (QStringList{QStringLiteral("\u00d6ffice 1"), QStringLiteral("\u00d6FFICE 2")}));
    }
};

QTEST_MAIN(tst_ServiceReports)
#include "tst_servicereports.moc"
