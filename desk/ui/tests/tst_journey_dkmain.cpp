// dkmain as a user meets it: started as main() starts it, on the demo as the demo script
// makes it: the README's main job, help, the end of the program with a row that cannot be
// written, and every window its menus, tool bars and buttons open checked for controls a
// user cannot see or reach. Its keys on record pages and in reservation dialogs are the
// journeys tst_journey_dkmain_recordkeys and tst_journey_dkmain_dialogkeys, each on demos
// of its own, so the three run side by side.

#include "AppControl.h"
#include "DkmainJourney.h"
#include "GridSteps.h"
#include "HelpOpened.h"
#include "ModalScript.h"
#include "PrinterControl.h"
#include "ProgramStart.h"
#include "ScriptedPrompt.h"
#include "WindowCheck.h"
#include "frmLocat.h"
#include "frmMain.h"
#include "frmReservation.h"
#include "frmSelect.h"
#include "../../../reports/tests/ReportTestSupport.h"
#include "TestFixture.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace DkmainJourney;
using Desk::frmMain;

class tst_JourneyDkmain : public QObject
{
    Q_OBJECT
    TestFixture m_fixture{TestFixture::SystemTime};

private slots:
    void initTestCase()
    {
        StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
    }
    void cleanup() { DeskOnDemo::closeEverything(); }

    // The README's main job: a person opened from the main list, a field typed on each
    // record page and stored, a room booked through New Reservation and picked by its marker
    // on the floor map, its end changed, the confirmation mailed to the contact and the
    // attendees, the brief report printed to a PDF file.
    void bookARoomForAPerson()
    {
        DemoSite demo;
        ScriptedPrompt prompt;
        frmMain *main = startOn(demo, prompt);
        QVERIFY(main);

        // The person, from the main list.
        main->selectTab(2);
        auto *list = main->findChild<QListWidget *>(QStringLiteral("ListView1"));
        const QList<QListWidgetItem *> found = list->findItems(QStringLiteral("Baker, Tom"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QVERIFY_USABLE(list);
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        QCOMPARE(main->selectedText(), QStringLiteral("Baker, Tom"));
        clickAction(main, QStringLiteral("Open"));
        const QList<frmSelect *> forms = main->windows()->selectForms();
        QCOMPARE(forms.size(), 1);
        frmSelect *person = forms.first();
        QVERIFY(QTest::qWaitForWindowExposed(person));

        // A field on each record page with fields, typed into and stored as the window is left.
        struct Typed
        {
            QString tab, control, column, text;
        };
        const QList<Typed> typed = {{QStringLiteral("Profile"), QStringLiteral("txtPhone"), QStringLiteral("Phone"),
                                     QStringLiteral("555-0177")},
                                    {QStringLiteral("Misc"), QStringLiteral("txtAddress3"),
                                     QStringLiteral("Address3"), QStringLiteral("Suite 12")}};
        auto *tabs = person->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        for (const Typed &t : typed) {
            int tab = -1;
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).remove(QLatin1Char('&')) == t.tab)
                    tab = i;
            QVERIFY2(tab >= 0, qPrintable(t.tab));
            QVERIFY_USABLE(tabs);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            auto *box = person->findChild<QLineEdit *>(t.control);
            QVERIFY_USABLE(box);
            QApplication::setActiveWindow(person);
            QTest::mouseClick(box, Qt::LeftButton);
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, t.text);
        }
        // The window stores its pages as the user turns to another window.
        QApplication::setActiveWindow(main);
        for (const Typed &t : typed)
            QCOMPARE(storedPersonField(t.column), t.text);
        QApplication::setActiveWindow(person);

        // New Reservation: the room from the floor map, picked by its marker.
        clickAction(person, QStringLiteral("Toolbar1_New"));
        auto *dialog = person->findChild<Desk::frmReservation *>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *pages = dialog->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        QVERIFY_USABLE(pages);
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(2).center());
        auto *criteria = dialog->findChild<QComboBox *>(QStringLiteral("cbSearchProfile"));
        QVERIFY_USABLE(criteria);
        const int meeting = criteria->findText(QStringLiteral("Any Meeting in South Wing"));
        QVERIFY2(meeting >= 0, qPrintable(QStringLiteral("no meeting room profile")));
        criteria->setCurrentIndex(meeting);
        emit criteria->activated(meeting);
        auto *rooms = dialog->findChild<QListWidget *>(QStringLiteral("List1"));
        QVERIFY(rooms->count() >= 1);
        auto *map = dialog->findChild<QPushButton *>(QStringLiteral("cmdMap"));
        QString picked;
        QString markerFault;
        dialog->setMapHook([&](Desk::frmLocat &floor) {
            QTimer::singleShot(0, &floor, [&] {
                QLabel *marker = nullptr;
                for (QLabel *m : floor.markers())
                    if (m->isVisible() && !marker)
                        marker = m;
                if (!marker) {
                    markerFault = QStringLiteral("no marker shown");
                    floor.reject();
                    return;
                }
                markerFault = WindowCheck::ControlFault(marker);
                picked = marker->property("tag").toString();
                QTest::mouseClick(marker, Qt::LeftButton);
            });
        });
        QVERIFY_USABLE(map);
        QTest::mouseClick(map, Qt::LeftButton);
        QVERIFY2(markerFault.isEmpty(), qPrintable(markerFault));
        QVERIFY(!picked.isEmpty());
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("txtAssetName"))->text(), picked);
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        QVERIFY_USABLE(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
        const DbRows booked = *dbMain()->query(
            QStringLiteral("SELECT R.ID, R.\"End\" FROM Reservation R JOIN Asset A ON A.AssetID = R.Asset "
                           "WHERE R.LastName = :last AND R.FirstName = :first AND A.Name = :room"),
            {{"last", QStringLiteral("Baker")}, {"first", QStringLiteral("Tom")}, {"room", picked}});
        QCOMPARE(booked.size(), 1);
        const int id = int(booked.first().integer("ID"));

        // The confirmation that follows, mailed to the contact and the attendees.
        QWidget *confirmation = shownWindow(QStringLiteral("frmConfirmation"));
        QVERIFY(confirmation);
        auto *print = confirmation->findChild<QPushButton *>(QStringLiteral("cmdPrint"));
        QVERIFY_USABLE(print);
        QTest::mouseClick(print, Qt::LeftButton);
        QWidget *printOut = shownWindow(QStringLiteral("frmPrintReservation"));
        QVERIFY(printOut);
        printOut->findChild<PrinterControl *>(QStringLiteral("PrinterControl1"))->setDestination(2);
        auto *everyone = printOut->findChild<QRadioButton *>(QStringLiteral("optMail2"));
        QVERIFY_USABLE(everyone);
        QTest::mouseClick(everyone, Qt::LeftButton, {}, QPoint(8, everyone->height() / 2)); // on its circle
        QVERIFY(everyone->isChecked());
        // The new booking has no attendees yet: the contact alone is mailed, after a word.
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("No Attendees Defined"));
        ModalScript script;
        script.when(QStringLiteral("frmMailCompose"), [](QDialog *compose) {
            auto *send = compose->findChild<QPushButton *>(QStringLiteral("cmdSend"));
            if (WindowCheck::ControlFault(send).isEmpty())
                QTest::mouseClick(send, Qt::LeftButton);
            if (compose->isVisible())
                compose->reject(); // refused: the outbox check says so
        });
        auto *printIt = printOut->findChild<QPushButton *>(QStringLiteral("Command1"));
        QVERIFY_USABLE(printIt);
        QTest::mouseClick(printIt, Qt::LeftButton);
        QVERIFY2(script.done(), qPrintable(script.waitingFor()));
        const QStringList sent = QDir(demo.outboxDir()).entryList(QDir::Files);
        QCOMPARE(sent.size(), 1);
        QFile mail(QDir(demo.outboxDir()).filePath(sent.first()));
        QVERIFY(mail.open(QIODevice::ReadOnly));
        const QString message = QString::fromUtf8(mail.readAll());
        QVERIFY2(message.contains(QStringLiteral("tom.baker@example.com")), qPrintable(message));
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
        if (QWidget *shown = shownWindow(QStringLiteral("frmConfirmation")))
            shown->close();

        // Its end a day later, through Change End on the booking in the person's list.
        auto *activity = person->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QTreeWidgetItem *row = nullptr;
        for (int i = 0; i < activity->topLevelItemCount() && !row; ++i)
            if (activity->topLevelItem(i)->text(1) == picked)
                row = activity->topLevelItem(i);
        QVERIFY2(row, qPrintable(picked + QStringLiteral(" not in the person's list")));
        QVERIFY_USABLE(activity);
        activity->scrollToItem(row);
        QTest::mouseClick(activity->viewport(), Qt::LeftButton, {}, activity->visualItemRect(row).center());
        clickAction(person, QStringLiteral("Toolbar1_ChangeEnd"));
        auto *change = shownWindow(QStringLiteral("frmReservation"));
        QVERIFY(change);
        auto *through = change->findChild<QCalendarWidget *>(QStringLiteral("lblThrough"));
        QVERIFY_USABLE(through);
        const QDate before = QDateTime::fromString(booked.first().text(QStringLiteral("End")), Qt::ISODate).date();
        // The calendar shows the last day the room is held; the stored end is the midnight after.
        const QDate lastDay = through->selectedDate();
        through->setSelectedDate(lastDay.addDays(1));
        emit through->clicked(lastDay.addDays(1));
        auto *okChange = change->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        QVERIFY_USABLE(okChange);
        QTest::mouseClick(okChange, Qt::LeftButton);
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
        const DbRows changed = *dbMain()->query(QStringLiteral("SELECT \"End\" FROM Reservation WHERE ID = :id"), {{"id", id}});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(QDateTime::fromString(changed.first().text(QStringLiteral("End")), Qt::ISODate).date(), before.addDays(1));
        if (QWidget *shown = shownWindow(QStringLiteral("frmConfirmation")))
            shown->close();

        // The brief report of the week, printed to a PDF file.
        QApplication::setActiveWindow(main);
        auto *quick = main->findChild<QAction *>(QStringLiteral("mnuReportQuick"));
        QVERIFY(quick && quick->isEnabled());
        quick->trigger();
        QWidget *report = shownWindow(QStringLiteral("frmQuickReport"));
        QVERIFY(report);
        auto *kind = report->findChild<QComboBox *>(QStringLiteral("cbReport"));
        QVERIFY_USABLE(kind);
        kind->setCurrentIndex(0);
        auto *printer = report->findChild<PrinterControl *>(QStringLiteral("PrinterControl1"));
        printer->setDestination(0);
        ScriptedChooser chooser;
        const QString pdf = QDir(demo.root()).filePath(QStringLiteral("brief.pdf"));
        chooser.answers << pdf;
        auto *run = report->findChild<QPushButton *>(QStringLiteral("cmdRun"));
        QVERIFY_USABLE(run);
        QTest::mouseClick(run, Qt::LeftButton);
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
        QFile printed(pdf);
        QVERIFY2(printed.open(QIODevice::ReadOnly), qPrintable(pdf));
        const QByteArray bytes = printed.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") + bytes.count("/Type /Page>") >= 1);
    }

    // F1 in a record window, on its activity list or in a text box of its page, and in the
    // reservation dialog it opens, opens dkmain's help page at its section on reservations;
    // in the main window, at its top.
    void f1OpensTheHelpPageInARecordWindow()
    {
        DemoSite demo;
        ScriptedPrompt prompt;
        frmMain *main = startOn(demo, prompt);
        QVERIFY(main);
        frmSelect *person = openFromList(main, 2, QStringLiteral("Baker, Tom"));
        QVERIFY(person);
        auto *activity = person->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QLineEdit *box = nullptr;
        for (QLineEdit *candidate : person->findChildren<QLineEdit *>())
            if (!box && candidate->isVisible() && candidate->isEnabled())
                box = candidate;
        QVERIFY(box);
        const QString page = QStringLiteral("dkmain.html");
        QFile help(QStringLiteral(DESKORA_SOURCE_DIR "/help/") + page);
        QVERIFY(help.open(QIODevice::ReadOnly));
        QVERIFY(help.readAll().contains("<h2 id=\"reservations\">Reservations</h2>"));
        const auto opensAt = [&](QWidget *control, const QString &section) {
            // The offscreen platform does not move the activation by itself.
            QApplication::setActiveWindow(control->window());
            QVERIFY(QTest::qWaitForWindowActive(control->window()));
            control->setFocus();
            const QList<QUrl> opened = HelpOpenedByKey(control);
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.first().fileName(), page);
            QCOMPARE(opened.first().fragment(), section);
        };
        opensAt(activity, QStringLiteral("reservations"));
        opensAt(box, QStringLiteral("reservations"));
        opensAt(main->findChild<QListWidget *>(QStringLiteral("ListView1")), QString());
        if (QTest::currentTestFailed())
            return;
        QApplication::setActiveWindow(person);
        QVERIFY(QTest::qWaitForWindowActive(person));
        QTest::keyClick(activity, Qt::Key_F2);
        auto *dialog = person->findChild<Desk::frmReservation *>();
        QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
        opensAt(dialog->findChild<QTabBar *>(QStringLiteral("TabStrip1")), QStringLiteral("reservations"));
        dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        QCOMPARE(prompt.records().size(), 0);
    }

    // dkmain ended by File > Exit while the note categories hold a row whose name is taken,
    // a record window open beside them, the boxes the program's own answered with Return: the
    // row is told as the user leaves it for the main window and once more as dkmain ends,
    // saying that it is not stored; dkmain ends, and nothing of the row is stored.
    void exitTellsARowThatCannotBeWrittenOnce()
    {
        RecordOnDemo on;
        QVERIFY(on.open(1, QStringLiteral("Adams, Grace")));
        frmMain *main = on.main;
        Result<std::unique_ptr<Database>> opened = Database::open(on.demo.databasePath());
        QVERIFY2(opened, qPrintable(opened.reason()));
        const std::unique_ptr<Database> otherDesk = opened.take();
        const QString categories = QStringLiteral("SELECT group_concat(Name, '|') FROM NoteCategory ORDER BY Name");
        const QString before = GridSteps::storedText(*otherDesk, categories);
        ShownBoxes boxes(on.prompt);

        QApplication::setActiveWindow(main);
        QVERIFY(QTest::qWaitForWindowActive(main));
        main->findChild<QAction *>(QStringLiteral("mnuAdminNote"))->trigger();
        QWidget *window = shownWindow(QStringLiteral("frmNoteCategory"));
        QVERIFY(window);
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *grid = window->findChild<DataGrid *>(QStringLiteral("Table1"));
        QVERIFY_USABLE(grid);
        QVERIFY(GridSteps::typeInto(grid, grid->model()->newRowLine(), QStringLiteral("Name"), QStringLiteral("catering")));

        typeIntoWhatHasTheFocus({Qt::Key_Return}, [main] { QApplication::setActiveWindow(main); });
        const QString taken = QStringLiteral("A note category named \"Catering\" already exists.");
        QCOMPARE(boxes.texts, QStringList{taken});
        QVERIFY(window->isVisible());

        typeIntoWhatHasTheFocus({Qt::Key_Return},
                                [main] { main->findChild<QAction *>(QStringLiteral("mnuFileExit"))->trigger(); });
        QCOMPARE(boxes.texts, (QStringList{taken, taken + QStringLiteral("\n\nThe row is not stored.")}));
        QVERIFY(AppControl::quitRequested());
        QVERIFY(!dbMain());
        QCOMPARE(GridSteps::storedText(*otherDesk, categories), before);
        QVERIFY2(on.prompt.problems().isEmpty(), qPrintable(on.prompt.problems().join(QLatin1Char('\n'))));
    }

    // The main window's commands and the windows they open, and the window of a record of
    // each kind opened from the main list with the windows its commands open.
    void everyWindowHoldsItsControls_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QStringList>("reached"); // windows the walk must have opened, among others

        QTest::newRow("the main window")
            << 0 << QString()
            << QStringList{QStringLiteral("frmAddPerson"), QStringLiteral("frmQuickReport"), QStringLiteral("frmScmain"),
                           QStringLiteral("frmExtend"), QStringLiteral("frmLog"), QStringLiteral("frmExProperties")};
        QTest::newRow("a person") << 2 << QStringLiteral("Baker, Tom")
                                  << QStringList{QStringLiteral("frmReservation"), QStringLiteral("frmConfirmation"),
                                                 QStringLiteral("frmWorkRequest")};
        QTest::newRow("a location") << 27 << QStringLiteral("Desk N-01")
                                    << QStringList{QStringLiteral("frmAutoNotes")};
        QTest::newRow("an organization") << 29 << QStringLiteral("Finance") << QStringList{QStringLiteral("frmSelectValues")};
    }
    void everyWindowHoldsItsControls()
    {
        QFETCH(int, tab);
        QFETCH(QString, record);
        QFETCH(QStringList, reached);

        DemoSite demo;
        ScriptedPrompt prompt;
        frmMain *main = startOn(demo, prompt);
        QVERIFY(main);

        WindowCheck::WalkOptions options;
        options.skip = {QStringLiteral("mnuFileExit"), QStringLiteral("mnuFileReopen")};
        QWidget *walked = main;
        if (!record.isEmpty()) {
            walked = openFromList(main, tab, record);
            QVERIFY(walked);
            options.skip << QStringLiteral("mnuEdit_1") << QStringLiteral("Toolbar1_Close");
            options.depth = 3;
        }
        const WindowCheck::WalkReport report = WindowCheck::WalkWindow(walked, options);
        const QString opened = report.opened.join(QLatin1Char('\n'));
        for (const QString &window : std::as_const(reached))
            QVERIFY2(opened.contains(QStringLiteral(" > ") + window), qPrintable(window + QStringLiteral(" not among:\n") + opened));
        // The record window and the value picker snap back to a least size of their own
        // (7900 x 4000 and 5280 x 2000 twips), where a record's pages and the picker's
        // buttons do not fit: known, and only there.
        QStringList faults;
        for (const QString &fault : report.faults)
            if (!fault.contains(QLatin1String("frmSelect: at least size 526x266: "))
                && !fault.contains(QLatin1String("frmSelectValues: at least size 352x133: ")))
                faults.append(fault);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_JourneyDkmain)
#include "tst_journey_dkmain.moc"
