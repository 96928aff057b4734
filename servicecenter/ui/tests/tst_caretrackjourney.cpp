// caretrack as the README starts it, on a freshly made demo site: "View Tasks" lists the
// day's moves of the demo, a tick is stored in the reservation's row, and every daily
// report the window offers is written to a text file with the demo's rows in it.

#include "../../../reports/tests/ReportTestSupport.h"
#include "AppControl.h"
#include "CaretrackStart.h"
#include "Clock.h"
#include "DailyReportsPage.h"
#include "Database.h"
#include "DemoSite.h"
#include "ExInits.h"
#include "ScreenImage.h"
#include "QtPrompt.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "Shutdown.h"
#include "TestFixture.h"
#include "WindowCheck.h"
#include "WindowUnloader.h"
#include "frmScmain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using ServiceCenter::frmScmain;

class tst_CaretrackJourney : public QObject
{
    Q_OBJECT
    TestFixture m_fixture{TestFixture::SystemTime};

    std::unique_ptr<DemoSite> demo;
    ScriptedPrompt *prompt = &m_fixture.prompt; // nothing expected: any box fails the test
    QPointer<frmScmain> window;

    // The control of that name when a user can click or type into it; nullptr, and why not
    // in the log, when not.
    template<typename Control>
    Control *usable(const QString &name)
    {
        auto *control = window->findChild<Control *>(name);
        const QString fault = WindowCheck::ControlFault(control);
        if (!fault.isEmpty())
            qWarning("%s: %s", qPrintable(name), qPrintable(fault));
        return fault.isEmpty() ? control : nullptr;
    }
    void clickTab(const QString &caption)
    {
        QTabBar *tabs = usable<QTabBar>(QStringLiteral("TabStrip1"));
        QVERIFY(tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == caption) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                QCOMPARE(tabs->currentIndex(), i);
                return;
            }
        }
        QFAIL(qPrintable(caption));
    }
    void click(const QString &name)
    {
        auto *button = usable<QAbstractButton>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // The title of the task on display, with its location.
    QString shownTask() const
    {
        return window->findChild<QGroupBox *>(QStringLiteral("frEvent"))->title() + QLatin1Char('|')
               + window->findChild<QLabel *>(QStringLiteral("lblAssetName"))->text();
    }
    std::unique_ptr<Database> openDemo() const
    {
        Result<std::unique_ptr<Database>> opened = Database::open(demo->databasePath());
        return opened ? opened.take() : nullptr;
    }
    static QString readText(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The program's end at once, as a test sees it: no process ends, so `leave` closes what
    // the test waits in, and caretrack's timer stops as the process's end would stop it. The
    // handler goes with the guard answered.
    [[nodiscard]] auto standInForTheEnd(std::function<void()> leave)
    {
        AppControl::setEndHandler([this, leave = std::move(leave)](int) {
            window->findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
            leave();
        });
        return qScopeGuard([] { AppControl::setEndHandler({}); });
    }

private slots:
    void initTestCase()
    {
        demo = std::make_unique<DemoSite>();
        QVERIFY2(demo->isValid(), qPrintable(demo->error()));
        demo->use();
        window = ServiceCenter::StartCaretrack({QStringLiteral("caretrack")});
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY2(prompt->problems().isEmpty(), qPrintable(prompt->problems().join('\n')));
    }
    void cleanup() { QVERIFY2(prompt->problems().isEmpty(), qPrintable(prompt->problems().join('\n'))); }
    // The window and every window its buttons open hold their controls where a user can
    // reach them, at the window's size and at its least. The report buttons write nowhere:
    // the printer page sends them to the preview.
    void windowsHoldTheirControls()
    {
        clickTab(QStringLiteral("Printer"));
        window->findChild<QComboBox *>(QStringLiteral("cboDestination"))->setCurrentIndex(1);
        KeptPreview preview;
        // Close and its key, Esc, would end the program the later tests go on with.
        const WindowCheck::WalkReport report =
            WindowCheck::WalkWindow(window, {.skip = {QStringLiteral("cmdClose"), QStringLiteral("Esc")}});
        QVERIFY2(report.faults.isEmpty(), qPrintable(report.faults.join('\n')));
        QVERIFY(window->isVisible());
    }
    // Esc with the printer page's "Destination" list open closes the list alone: caretrack
    // goes on, with the destination chosen before. (Esc with no list open would end it.)
    void escapeClosesTheOpenDestinationListOnly()
    {
        clickTab(QStringLiteral("Printer"));
        auto *destination = usable<QComboBox>(QStringLiteral("cboDestination"));
        QVERIFY(destination);
        const int chosen = destination->currentIndex();
        // A click on the arrow drops the list down.
        QTest::mouseClick(destination, Qt::LeftButton, {}, QPoint(destination->width() - 6, destination->height() / 2));
        QTRY_VERIFY(QApplication::activePopupWidget());
        QVERIFY(destination->view()->isVisible());
        // The key as the window system brings it: to the window, and from there to the list.
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QVERIFY2(window && window->isVisible(), "Esc on the open list ended caretrack");
        QTRY_VERIFY(!destination->view()->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(destination->currentIndex(), chosen);
        QVERIFY(window->isVisible());
    }
    void cleanupTestCase()
    {
        if (window)
            window->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
        QVERIFY(!window || !window->isVisible());
    }

    // The day's move-ins, one after the other, are the demo's reservations that start today.
    void viewTasksListsTodaysMoves()
    {
        clickTab(QStringLiteral("View Tasks"));
        QVERIFY(usable<QRadioButton>(QStringLiteral("optViewType0"))->isChecked()); // Move In
        click(QStringLiteral("cmdShowTasks"));
        QVERIFY(usable<QGroupBox>(QStringLiteral("frEvent")));

        std::unique_ptr<Database> db = openDemo();
        QVERIFY(db);
        QStringList expected;
        for (const DbRow &row : *db->query(QStringLiteral("SELECT R.Name, A.Name AS AssetName FROM Reservation R "
                                                          "JOIN Asset A ON A.AssetID = R.Asset "
                                                          "WHERE date(R.Start) = date('now', 'localtime') ORDER BY R.Start, R.ID")))
            expected << row.text(QStringLiteral("Name")) + QLatin1Char('|') + row.text(QStringLiteral("AssetName"));
        // What the demo books for today, whatever the hour it was made.
        QVERIFY2(expected.contains(QStringLiteral("Quarterly Planning|Board Room")), qPrintable(expected.join(',')));
        QVERIFY2(expected.contains(QStringLiteral("Candidate Interview|Harbor")), qPrintable(expected.join(',')));

        QStringList shown{shownTask()};
        while (window->findChild<QPushButton *>(QStringLiteral("cmdNext"))->isEnabled()) {
            click(QStringLiteral("cmdNext"));
            shown << shownTask();
        }
        QCOMPARE(shown, expected);
        // The last task's fields are painted where the user reads them.
        window->repaint();
        QCOMPARE(ShownTextFault(window->findChild<QLabel *>(QStringLiteral("lblAssetName"))), QString());
        QCOMPARE(ShownTextFault(window->findChild<QLabel *>(QStringLiteral("lblLastName"))), QString());
    }

    // The numbers of the task shown beside Close stand with their captions while "View Tasks"
    // shows a task, and are gone from the pages where they would mean nothing.
    void taskNumbersShowWithTheirCaptions()
    {
        clickTab(QStringLiteral("View Tasks"));
        click(QStringLiteral("cmdShowTasks"));
        QVERIFY(usable<QGroupBox>(QStringLiteral("frEvent")));
        const QStringList names{QStringLiteral("lblAssetCaption"), QStringLiteral("lblAsset"), QStringLiteral("lblIDCaption"),
                                QStringLiteral("lblID")};
        window->repaint();
        for (const QString &name : names)
            QVERIFY2(usable<QWidget>(name), qPrintable(name));
        // A number of one digit darkens too few pixels to be told from none: the captions are
        // looked for on the screen, the numbers in their boxes.
        for (const char *caption : {"lblAssetCaption", "lblIDCaption"})
            QCOMPARE(ShownTextFault(window->findChild<QLabel *>(QLatin1String(caption))), QString());
        for (const char *number : {"lblAsset", "lblID"})
            QVERIFY(!window->findChild<QLineEdit *>(QLatin1String(number))->text().isEmpty());
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblAssetCaption"))->text(), QStringLiteral("Location"));
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblIDCaption"))->text(), QStringLiteral("Reservation"));
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblIDCaption"))->buddy(),
                 window->findChild<QWidget *>(QStringLiteral("lblID")));
        for (const QString &tab : {QStringLiteral("Daily Reports"), QStringLiteral("Quick Status"), QStringLiteral("Printer")}) {
            clickTab(tab);
            for (const QString &name : names)
                QVERIFY2(!window->findChild<QWidget *>(name)->isVisible(), qPrintable(tab + QLatin1Char(' ') + name));
        }
    }

    // Stepping through the tasks by keyboard keeps the focus on the steps: Space on Next
    // steps again (it once handed the focus to Close, and the next Space ended caretrack), and
    // at the last task the focus goes to Prev.
    void steppingKeepsTheFocusOnTheSteps()
    {
        clickTab(QStringLiteral("View Tasks"));
        click(QStringLiteral("cmdShowTasks"));
        auto *next = usable<QPushButton>(QStringLiteral("cmdNext"));
        QVERIFY(next);
        next->setFocus();
        // The window's focus is where the keys go while it is active.
        const auto focused = [this] { return window->focusWidget() ? window->focusWidget()->objectName() : QString(); };
        QCOMPARE(focused(), QStringLiteral("cmdNext"));
        const auto shownId = [this] { return window->findChild<QLineEdit *>(QStringLiteral("lblID"))->text(); };
        QString before = shownId();
        for (int steps = 0; next->isEnabled() && steps < 200; ++steps) {
            QTest::keyClick(window->focusWidget(), Qt::Key_Space);
            QVERIFY(window->isVisible());
            QVERIFY2(shownId() != before, qPrintable(before));
            before = shownId();
            QCOMPARE(focused(), QLatin1String(next->isEnabled() ? "cmdNext" : "cmdPrev"));
        }
        QVERIFY(!next->isEnabled());
    }

    // Quick Status sums up the place selected, by a click or by the arrow keys.
    void quickStatusFollowsTheArrowKeys()
    {
        clickTab(QStringLiteral("Quick Status"));
        auto *list = usable<QListWidget>(QStringLiteral("lstStatus"));
        QVERIFY(list);
        QVERIFY(list->count() >= 2);
        auto *summary = window->findChild<QPlainTextEdit *>(QStringLiteral("picStatus"));
        QVERIFY(summary);
        const auto summedUp = [summary] { return summary->toPlainText().section(QLatin1Char('\n'), 0, 0); };
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(summedUp(), QStringLiteral("Summary for ") + list->item(0)->text());
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(summedUp(), QStringLiteral("Summary for ") + list->item(1)->text());
    }

    // The interview's move-in ticked off: its row holds the mark, and nothing else changed.
    void tickIsStored()
    {
        clickTab(QStringLiteral("View Tasks"));
        click(QStringLiteral("cmdShowTasks"));
        while (!shownTask().startsWith(QStringLiteral("Candidate Interview|"))) {
            QVERIFY2(window->findChild<QPushButton *>(QStringLiteral("cmdNext"))->isEnabled(), qPrintable(shownTask()));
            click(QStringLiteral("cmdNext"));
        }
        const QString id = window->findChild<QLineEdit *>(QStringLiteral("lblID"))->text();
        std::unique_ptr<Database> db = openDemo();
        QVERIFY(db);
        const QString rowSql = QStringLiteral("SELECT SLockStart, SLockEnd, TLockStart, TLockEnd, \"End\" FROM Reservation WHERE ID = :ID");
        const DbRow before = db->query(rowSql, {{QStringLiteral("ID"), id}})->value(0);
        QCOMPARE(before.value(QStringLiteral("SLockStart")).toInt(), 0);
        auto *box = usable<QCheckBox>(QStringLiteral("chkSLockStart"));
        QVERIFY(box);
        QVERIFY(!box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(box->isChecked());
        const DbRow after = db->query(rowSql, {{QStringLiteral("ID"), id}})->value(0);
        QCOMPARE(after.value(QStringLiteral("SLockStart")).toInt(), 1);
        for (const char *same : {"SLockEnd", "TLockStart", "TLockEnd", "End"})
            QCOMPARE(after.value(QLatin1String(same)), before.value(QLatin1String(same)));
        // Made anew, the list shows the mark from the database.
        click(QStringLiteral("cmdShowTasks"));
        while (!shownTask().startsWith(QStringLiteral("Candidate Interview|")))
            click(QStringLiteral("cmdNext"));
        QVERIFY(window->findChild<QCheckBox *>(QStringLiteral("chkSLockStart"))->isChecked());
    }

    // A tick the database does not take (another program holds it) is taken back, and the
    // box words the failure as the error box does: no statement reaches the user.
    void aTickTheDatabaseDoesNotTakeIsToldInWords()
    {
        clickTab(QStringLiteral("View Tasks"));
        click(QStringLiteral("cmdShowTasks"));
        auto *box = usable<QCheckBox>(QStringLiteral("chkSLockStart"));
        QVERIFY(box);
        const bool was = box->isChecked();
        std::unique_ptr<Database> locker = openDemo();
        QVERIFY(locker);
        QVERIFY(locker->execute(QStringLiteral("BEGIN IMMEDIATE")));
        dbMain()->setBusyTimeout(300); // the program's own wait, shortened for the test
        const auto restore = qScopeGuard([&locker] {
            locker->execute(QStringLiteral("ROLLBACK"));
            dbMain()->setBusyTimeout(10000);
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Database Error .*Statement: UPDATE")));
        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("The task could not be marked: The database is in use by "
                                                               "another program. Try again in a moment."));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(prompt->allAnswered());
        QCOMPARE(box->isChecked(), was);
        const QString shown = prompt->records().constLast().text;
        QVERIFY2(!shown.contains(QLatin1String("UPDATE")) && !shown.contains(QLatin1String("Statement")), qPrintable(shown));
    }

    void reportsToTextFiles_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("lines");
        // Today's reports hold the demo's rows of today, whatever the hour: the planning
        // meeting from today through tomorrow, the interview from 2 to 3 PM. {today} and
        // {tomorrow} stand for the days as the reports write them.
        const QString planning = QStringLiteral("Quarterly Planning: From {today} Through {tomorrow}");
        const QString interview = QStringLiteral("Candidate Interview: From {today} 2:00:00 PM To {today} 3:00:00 PM");
        QTest::newRow("starts") << "Daily Reports"
                                << "Command5"
                                << QStringList{"Reservation Starts\t", "Printed at: ", planning + " In Board Room\r\n",
                                               "\tOrganization\tEngineering\tSpace Type\tMeeting\r\n\tPermanent\tFalse\tAttendees\t10\r\n\tReserved by\tTom Baker\r\n",
                                               interview + " In Harbor\r\n"};
        QTest::newRow("ends") << "Daily Reports"
                              << "Command6" << QStringList{"Reservation Ends\t", interview + " In Harbor\r\n"};
        QTest::newRow("combined") << "Daily Reports"
                                  << "Command2"
                                  << QStringList{"Reservation Starts and Ends\t", "\nBoard Room", "\n" + planning + "\r\n",
                                                 "\nHarbor", "\n" + interview + "\r\n"};
        QTest::newRow("occupant") << "Daily Reports"
                                  << "Command1"
                                  << QStringList{"Occupant Report\t",
                                                 "\tBoard Room\tBaker, Tom\t555-0102 ex. 4102\tEngineering\t{today} Through {tomorrow}\r\n",
                                                 "\tHarbor\tHughes, Emma\t555-0108 ex. 4108\tHuman Resources\t{today} 2:00:00 PM - 03:00 PM\r\n"};
        QTest::newRow("directory") << "Daily Reports"
                                   << "Command4"
                                   << QStringList{"Directory Report\t",
                                                  "\tBaker, Tom\tBoard Room\t555-0102 ex. 4102\tEngineering\t{today} Through {tomorrow}\r\n",
                                                  "\tChen, Li\tBoard Room\t"};
        QTest::newRow("exception") << "Exception"
                                   << "cmdRunExceptions"
                                   << QStringList{"Exception Report\tPersons outside of Space Type",
                                                  "\tBoard Room\tChen, Li\tMeeting\tHoteling\t{today} Through {tomorrow}\r\n"};
        QTest::newRow("usage") << "Usage"
                               << "Command7"
                               << QStringList{"Location Usage Report\t", "\r\nInterview\r\n", "\tLegal Permanent\t1\r\n"};
    }
    // The printer page sends the reports to a text file; each report button writes its
    // report for today into the file the user names.
    void reportsToTextFiles()
    {
        QFETCH(QString, tab);
        QFETCH(QString, button);
        QFETCH(QStringList, lines);
        clickTab(QStringLiteral("Printer"));
        auto *destination = usable<QComboBox>(QStringLiteral("cboDestination"));
        QVERIFY(destination);
        destination->setCurrentIndex(destination->findText(QStringLiteral("Text File"), Qt::MatchContains));
        QCOMPARE(destination->currentIndex(), 3);
        clickTab(QStringLiteral("Daily Reports"));
        click(QStringLiteral("optDay1")); // today
        clickTab(tab);

        const QString path = QDir(demo->root()).filePath(QTest::currentDataTag() + QStringLiteral(".txt"));
        ScriptedChooser chooser;
        chooser.answers << path;
        click(button);
        QVERIFY(chooser.answers.isEmpty());
        const QString text = readText(path);
        const QDate today = QDate::currentDate();
        for (QString line : lines) {
            line.replace(QStringLiteral("{today}"), today.toString(QStringLiteral("M/d/yyyy")))
                .replace(QStringLiteral("{tomorrow}"), today.addDays(1).toString(QStringLiteral("M/d/yyyy")));
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" in:\n") + text));
        }
        QVERIFY(!window->ReportRunning());
        QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("cmdClose"))->text(), QStringLiteral("Close"));
    }

    // caretrack's tick with its check failing at every turn (a log-off setting that is no
    // number), its box as caretrack shows it: the box comes by itself, over whatever the
    // person was typing into, so a Return typed after its quiet second (by a person who looked
    // away and pressed it for the window below) leaves the box, and caretrack runs on.
    void returnOnTheTicksOwnBoxLeavesIt()
    {
        ManualClock clock(Clock::instance().now());
        Clock::setInstance(&clock);
        QtPrompt boxes;
        Prompt::setInstance(&boxes);
        QVERIFY(WriteDkrIni(SettingKeys::ActionsLogoff, QStringLiteral("ten o'clock")));
        ResetShutdownState();
        const auto restore = qScopeGuard([this] {
            Prompt::setInstance(prompt);
            Clock::setInstance(nullptr);
            WriteDkrIni(SettingKeys::ActionsLogoff, QStringLiteral("16000"));
            ResetShutdownState();
        });
        QString text;
        QTimer look;
        look.setInterval(20);
        connect(&look, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            look.stop();
            text = box->text();
            clock.pause(1000);
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        look.start();
        auto *timer = window->findChild<QTimer *>(QStringLiteral("Timer1"));
        QSignalSpy due(timer, &QTimer::timeout);
        timer->start(0);
        QVERIFY(due.wait());
        timer->start(60000);
        QVERIFY2(text.contains(QStringLiteral("Type mismatch")) && text.contains(QStringLiteral("Procedure = Timer\r\nTask = Read Setting Actions/Logoff")),
                 qPrintable(text));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!AppControl::quitRequested());
        QVERIFY(window && window->isVisible());
        QVERIFY(dbMain());
    }

    // Last, as it ends caretrack. HOLD.TXT placed while the printer page's Options dialog
    // waits in its own loop (it is shown modal): the shutdown check runs at the tick all the
    // same and ends the program from under that loop, closing no window (the dialog is still
    // up as the program ends) and the database closed. No process ends here: the test's end
    // handler stands in for that end, and closes the dialog for the test to go on.
    void aHoldEndsCaretrackFromUnderAModalDialog()
    {
        ManualClock clock(Clock::instance().now()); // the reason's wait passes at once
        Clock::setInstance(&clock);
        InstallWindowUnloader(); // as caretrack's start does
        const auto systemClock = qScopeGuard([] { Clock::setInstance(nullptr); });
        clickTab(QStringLiteral("Printer"));
        QPointer<QWidget> options;
        bool up = false;
        bool upAtTheEnd = false;
        const auto handler = standInForTheEnd([&] {
            upAtTheEnd = options && options->isVisible();
            if (options)
                options->close();
        });
        QTimer::singleShot(0, this, [&] {
            options = QApplication::activeModalWidget();
            up = options && options->objectName() == QLatin1String("frmPrintOptions");
            QVERIFY(QFile(QDir(demo->dataDir()).filePath(QStringLiteral("HOLD.TXT"))).open(QIODevice::WriteOnly));
            window->findChild<QTimer *>(QStringLiteral("Timer1"))->start(0);
        });
        click(QStringLiteral("cmdOptions"));
        QVERIFY(up);
        QVERIFY(upAtTheEnd);
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(AppControl::exitCode(), 0);
        QVERIFY(dbMain() && !dbMain()->isOpen());
    }

    // caretrack started again, its check failing at every tick (a log-off setting that is no
    // number) and its box up, as the tick shows it: HOLD.TXT placed meanwhile ends caretrack
    // at the timer's period without an answer to the box, the box going with the windows.
    void aHoldEndsCaretrackFromUnderTheTicksOwnBox()
    {
        QVERIFY(QFile::remove(QDir(demo->dataDir()).filePath(QStringLiteral("HOLD.TXT"))));
        AppControl::reset();
        ResetShutdownState();
        window = ServiceCenter::StartCaretrack({QStringLiteral("caretrack")});
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        ManualClock clock(Clock::instance().now()); // the reason's wait passes at once
        Clock::setInstance(&clock);
        QtPrompt boxes;
        Prompt::setInstance(&boxes);
        QVERIFY(WriteDkrIni(SettingKeys::ActionsLogoff, QStringLiteral("ten o'clock")));
        ResetShutdownState();
        const auto restore = qScopeGuard([this] {
            Prompt::setInstance(prompt);
            Clock::setInstance(nullptr);
            WriteDkrIni(SettingKeys::ActionsLogoff, QStringLiteral("16000"));
        });
        QVERIFY(!CheckShutdown(ShutdownMoment::Start)); // the check at the start failed as well
        bool boxUp = false;
        bool upAtTheEnd = false;
        const auto handler = standInForTheEnd([&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            upAtTheEnd = box && box->isVisible();
            if (box)
                box->close();
        });
        QTimer look;
        look.setInterval(20);
        connect(&look, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            look.stop();
            boxUp = true;
            QVERIFY(QFile(QDir(demo->dataDir()).filePath(QStringLiteral("HOLD.TXT"))).open(QIODevice::WriteOnly));
            // Had the check not run meanwhile, the box answered after a while lets the tick end.
            QTimer::singleShot(30000, box, [box] { box->close(); });
        });
        look.start();
        auto *timer = window->findChild<QTimer *>(QStringLiteral("Timer1"));
        timer->setInterval(200);
        QSignalSpy due(timer, &QTimer::timeout);
        timer->start(0);
        QVERIFY(due.wait(60000));
        QVERIFY(boxUp);
        QVERIFY(upAtTheEnd);
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(due.size(), 1); // ended inside the one tick, its box up
        QVERIFY(dbMain() && !dbMain()->isOpen());
    }
};

QTEST_MAIN(tst_CaretrackJourney)
#include "tst_caretrackjourney.moc"
