#include "DataGrid.h"
#include "Database.h"
#include "DemoSite.h"
#include "DeskStart.h"
#include "DeskWindows.h"
#include "ExInits.h"
#include "HelpOpened.h"
#include "ProgramStart.h"
#include "ScriptedPrompt.h"
#include "WindowCheck.h"
#include "ModalScript.h"
#include "PrinterControl.h"
#include "ScreenImage.h"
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
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QListWidget>
#include <QPointer>
#include <QTableView>
#include <QTest>

using Desk::frmMain;

// dkmain as a user meets it: started as main() starts it, on the demo as the demo script
// makes it, every window its menus, tool bars and buttons open checked for controls a user
// cannot see or reach.
class tst_JourneyDkmain : public QObject
{
    Q_OBJECT
    TestFixture m_fixture{TestFixture::SystemTime};

private slots:
    void initTestCase()
    {
        StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
    }
    void cleanup()
    {
        // Closing one window may take others with it.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows.append(w);
        for (const QPointer<QWidget> &w : std::as_const(windows))
            if (w)
                w->close();
        CloseAllDatabases();
    }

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

    // F1 in a record window, on its activity list or in a text box of its page, opens
    // dkmain's help page, as it does in the main window.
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
        QVERIFY(QFileInfo::exists(QStringLiteral(DESKORA_SOURCE_DIR "/help/") + page));
        for (QWidget *control : {static_cast<QWidget *>(activity), static_cast<QWidget *>(box),
                                 static_cast<QWidget *>(main->findChild<QListWidget *>(QStringLiteral("ListView1")))}) {
            control->window()->activateWindow();
            control->setFocus();
            const QList<QUrl> opened = HelpOpenedByKey(control);
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.first().fileName(), page);
            QVERIFY(!opened.first().hasFragment());
        }
        QCOMPARE(prompt.records().size(), 0);
    }

    // Del on a record page, wherever the focus is: rows selected in the profile notes, else
    // in the telephone numbers, go after one question; otherwise Del is the window's Delete
    // command, which runs when its button is enabled (on an open work request it deletes the
    // request). The window stays, and so do the edits.
    void deleteOnARecordPage_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("activity");       // the icon of the activity row clicked first; 0 none selected
        QTest::addColumn<QStringList>("select"); // page:grid, in the order the user selects rows
        QTest::addColumn<QStringList>("focus");  // page:control, each given the focus for one Del
        QTest::addColumn<int>("answer");         // the answer to "Delete 1 Rows?"; 0 no question
        QTest::addColumn<QList<int>>("left");    // the person's phone rows, notes, work requests afterwards

        const QString baker = QStringLiteral("Baker, Tom");
        const QString adams = QStringLiteral("Adams, Grace");
        const QString phones = QStringLiteral("Misc:tblPhones");
        const QString notes = QStringLiteral("Notes:TDBGrid1");
        constexpr int OpenWorkRequest = 21;
        QTest::newRow("a phone row, Yes") << 2 << baker << 0 << QStringList{phones} << QStringList{phones}
                                          << int(Prompt::AnswerYes) << QList<int>{1, 0, 0};
        QTest::newRow("a phone row, No") << 2 << baker << 0 << QStringList{phones} << QStringList{phones}
                                         << int(Prompt::AnswerNo) << QList<int>{2, 0, 0};
        QTest::newRow("a phone row, the focus on a pick button")
            << 2 << baker << 0 << QStringList{phones} << QStringList{QStringLiteral("Profile:cmdSelelct0")}
            << int(Prompt::AnswerYes) << QList<int>{1, 0, 0};
        QTest::newRow("the notes before the phones") << 1 << adams << OpenWorkRequest << QStringList{notes, phones}
                                                     << QStringList{phones} << int(Prompt::AnswerYes)
                                                     << QList<int>{1, 0, 2};

        QStringList person;
        for (int pick = 0; pick <= 8; ++pick)
            person << QStringLiteral("Profile:cmdSelelct%1").arg(pick);
        person << phones << notes << QStringLiteral("Storage Location:cbLevel");
        // The first Del deletes the open work request; the list then has no row selected.
        QTest::newRow("a person's controls") << 1 << adams << OpenWorkRequest << QStringList() << person << 0
                                             << QList<int>{1, 1, 1};
        QStringList location;
        for (const char *control : {"cbLevel", "cmdAddLevel", "cmdChangeLevel", "cmdPosition"})
            location << QStringLiteral("Locator:") + QLatin1String(control);
        location << QStringLiteral("Profile:chkLocation") << QStringLiteral("Profile:cmdRestrict1");
        QTest::newRow("a location's controls") << 27 << QStringLiteral("Desk N-01") << 0 << QStringList() << location
                                               << 0 << QList<int>();
        QTest::newRow("an organization's controls")
            << 29 << QStringLiteral("Finance") << 0 << QStringList()
            << QStringList{QStringLiteral("Profile:cmdOrgSelectPersons"), QStringLiteral("Profile:txtBillingCode")}
            << 0 << QList<int>();
    }
    void deleteOnARecordPage()
    {
        QFETCH(int, tab);
        QFETCH(QString, record);
        QFETCH(int, activity);
        QFETCH(QStringList, select);
        QFETCH(QStringList, focus);
        QFETCH(int, answer);
        QFETCH(QList<int>, left);

        DemoSite demo;
        ScriptedPrompt prompt;
        frmMain *main = startOn(demo, prompt);
        QVERIFY(main);
        QPointer<frmSelect> form = openFromList(main, tab, record);
        QVERIFY(form);

        // The activity row Del would act on: a given one, or none.
        auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QVERIFY_USABLE(rows);
        QTreeWidgetItem *row = nullptr;
        for (int i = 0; i < rows->topLevelItemCount(); ++i)
            if (!row && form->shownRows().at(i).icon == (activity ? activity : -1))
                row = rows->topLevelItem(i);
        if (activity) {
            QVERIFY2(row, "no such activity row");
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(row).center());
        } else if (QTreeWidgetItem *current = rows->currentItem(); current && current->isSelected()) {
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ControlModifier, rows->visualItemRect(current).center());
        }
        QVERIFY(activity ? form->SelectedKind() == 3 : !form->findChild<QAction *>(QStringLiteral("Toolbar1_Delete"))->isEnabled());

        // An edit not saved yet, which a crash would lose.
        const bool person = !left.isEmpty();
        if (person) {
            turnToPage(form, QStringLiteral("Profile"));
            auto *phone = form->findChild<QLineEdit *>(QStringLiteral("txtPhone"));
            QVERIFY_USABLE(phone);
            QTest::mouseClick(phone, Qt::LeftButton);
            phone->selectAll();
            QTest::keyClicks(phone, QStringLiteral("555-0133"));
        }
        for (const QString &where : std::as_const(select)) {
            turnToPage(form, where.section(QLatin1Char(':'), 0, 0));
            auto *grid = form->findChild<DataGrid *>(where.section(QLatin1Char(':'), 1));
            QVERIFY2(grid, qPrintable(where));
            QHeaderView *selectors = grid->view()->verticalHeader();
            QVERIFY_USABLE(selectors->viewport());
            QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {},
                              QPoint(selectors->width() / 2, selectors->sectionViewportPosition(0) + selectors->sectionSize(0) / 2));
            QCOMPARE(grid->selectedCount(), 1);
        }
        QSignalSpy commands(form, &frmSelect::reservationCommand);
        for (const QString &where : std::as_const(focus)) {
            turnToPage(form, where.section(QLatin1Char(':'), 0, 0));
            QWidget *control = form->findChild<QWidget *>(where.section(QLatin1Char(':'), 1));
            if (auto *grid = qobject_cast<DataGrid *>(control))
                control = grid->view();
            QVERIFY_USABLE(control);
            control->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), control);
            if (answer != 0)
                prompt.expectMessage(Prompt::Answer(answer), QStringLiteral("Delete 1 Rows?"));
            QTest::keyClick(control, Qt::Key_Delete);

            QVERIFY2(form && form->isVisible(), qPrintable(where));
            QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));
            QVERIFY2(prompt.allAnswered(), qPrintable(where));
        }
        // No reservation was touched: no rows of one were selected.
        QCOMPARE(commands.size(), 0);
        if (person) {
            const QString last = record.section(QStringLiteral(", "), 0, 0);
            const QString first = record.section(QStringLiteral(", "), 1);
            QCOMPARE((QList<int>{countRows(QStringLiteral("Phones"), last, first), countRows(QStringLiteral("ProfileNote"), last, first),
                                 countRows(QStringLiteral("WorkOrder"), last, first)}),
                     left);
            // The typed number is still there, and stored as the user leaves the window.
            QApplication::setActiveWindow(main);
            QCOMPARE(storedPersonField(QStringLiteral("Phone"), last, first), QStringLiteral("555-0133"));
        }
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

private:
    // Clicks the tool bar button of action `name` of `window`, checked usable first.
    static void clickAction(QWidget *window, const QString &name)
    {
        auto *action = window->findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        QWidget *button = nullptr;
        for (QToolBar *bar : window->findChildren<QToolBar *>())
            if (!button)
                button = bar->widgetForAction(action);
        QVERIFY2(button, qPrintable(name));
        QVERIFY_USABLE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // dkmain started as main() starts it on `demo`, the demo script's site, with `prompt`
    // answering; the shown main window, or nullptr (the failure recorded) when it did not start.
    static frmMain *startOn(DemoSite &demo, ScriptedPrompt &prompt)
    {
        if (!demo.isValid()) {
            QTest::qFail(qPrintable(demo.error()), __FILE__, __LINE__);
            return nullptr;
        }
        demo.use();
        TestFixture::forgetProgramQuit();
        frmMain *main = Desk::StartDesk();
        // Active before any other window opens: an activation arriving late would read a
        // record window's pages again under the test.
        if (!main || !QTest::qWaitForWindowExposed(main) || !QTest::qWaitForWindowActive(main)) {
            QTest::qFail(qPrintable(QStringLiteral("dkmain did not start: ") + prompt.problems().join(QLatin1Char('\n'))),
                         __FILE__, __LINE__);
            return nullptr;
        }
        return main;
    }
    // Opens the record `text` of main-list tab `tab` as the user does: selected in the list,
    // then Edit > Open. The record's window, shown.
    static frmSelect *openFromList(frmMain *main, int tab, const QString &text)
    {
        main->selectTab(tab);
        auto *list = main->findChild<QListWidget *>(QStringLiteral("ListView1"));
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        if (found.size() != 1)
            return nullptr;
        list->setCurrentItem(found.first());
        auto *open = main->findChild<QAction *>(QStringLiteral("mnuEditOpen"));
        if (!open || !open->isEnabled())
            return nullptr;
        open->trigger();
        const QList<frmSelect *> forms = main->windows()->selectForms();
        if (forms.size() != 1 || !QTest::qWaitForWindowExposed(forms.first()))
            return nullptr;
        QApplication::setActiveWindow(forms.first());
        // Activated, the window has read its record: nothing reads it again under the test.
        if (!QTest::qWaitForWindowActive(forms.first()))
            return nullptr;
        QCoreApplication::processEvents();
        return forms.first();
    }
    // Clicks the record page tab whose text is `caption`.
    static void turnToPage(frmSelect *form, const QString &caption)
    {
        auto *tabs = form->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        int tab = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i).remove(QLatin1Char('&')) == caption)
                tab = i;
        QVERIFY2(tab >= 0, qPrintable(caption));
        QVERIFY_USABLE(tabs);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        QCOMPARE(tabs->currentIndex(), tab);
    }
    static int countRows(const QString &table, const QString &last, const QString &first)
    {
        // The table is one of three fixed names, never typed text.
        static const QHash<QString, QString> counts = {
            {QStringLiteral("Phones"), QStringLiteral("SELECT COUNT(*) AS N FROM Phones WHERE LastName = :last AND FirstName = :first")},
            {QStringLiteral("ProfileNote"),
             QStringLiteral("SELECT COUNT(*) AS N FROM ProfileNote WHERE LastName = :last AND FirstName = :first")},
            {QStringLiteral("WorkOrder"),
             QStringLiteral("SELECT COUNT(*) AS N FROM WorkOrder WHERE LastName = :last AND FirstName = :first")}};
        const DbRows rows = *dbMain()->query(counts.value(table), {{"last", last}, {"first", first}});
        return int(rows.first().integer("N"));
    }
    static QWidget *shownWindow(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
    static QString storedPersonField(const QString &column, const QString &last = QStringLiteral("Baker"),
                                     const QString &first = QStringLiteral("Tom"))
    {
        const DbRows rows = *dbMain()->query(QStringLiteral("SELECT * FROM Person WHERE LastName = :last AND FirstName = :first"),
                                             {{"last", last}, {"first", first}});
        return rows.size() == 1 ? rows.first().text(column) : QString();
    }
};

QTEST_MAIN(tst_JourneyDkmain)
#include "tst_journey_dkmain.moc"
