#include "AppControl.h"
#include "DataGrid.h"
#include "Database.h"
#include "DeskOnDemo.h"
#include "DeskStart.h"
#include "DeskWindows.h"
#include "ExInits.h"
#include "GridModel.h"
#include "GridSteps.h"
#include "HelpOpened.h"
#include "ProgramStart.h"
#include "Reservation.h"
#include "QtPrompt.h"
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
#include <QTimer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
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

#include <optional>

using Desk::frmMain;
using DeskOnDemo::openFromList;
using DeskOnDemo::startOn;
using DeskOnDemo::turnToPage;

// The answer a user gives to a question a step asks; none when the step asks none.
using ExpectedAnswer = std::optional<Prompt::Answer>;
Q_DECLARE_METATYPE(ExpectedAnswer)

namespace {

// The program's own message boxes, each text written down as it is shown.
// Installed for its lifetime, `after` answering again once it goes.
class ShownBoxes : public QtPrompt
{
public:
    explicit ShownBoxes(Prompt &after) : m_after(after) { Prompt::setInstance(this); }
    ~ShownBoxes() override { Prompt::setInstance(&m_after); }

    QStringList texts;
    QStringList overADialog; // the texts shown while a reservation dialog was in sight

    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title) override
    {
        note(text);
        return QtPrompt::message(text, buttons, icon, title);
    }
    Answer messageWithDefault(const QString &text, Buttons buttons, Icon icon, const QString &title,
                              Answer defaultAnswer) override
    {
        note(text);
        return QtPrompt::messageWithDefault(text, buttons, icon, title, defaultAnswer);
    }

private:
    Prompt &m_after;

    void note(const QString &text)
    {
        texts << text;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<Desk::frmReservation *>(w) && w->isVisible())
                overADialog << text;
    }
};

} // namespace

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

    // Del on a record page, wherever the focus is: rows selected in the profile notes, else
    // in the telephone numbers, go after one question; otherwise Del deletes nothing from a
    // control of the pages, not even the activity row selected (an open work request). The
    // window stays, and so do the edits.
    void deleteOnARecordPage_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("activity");          // the icon of the activity row clicked first; 0 none selected
        QTest::addColumn<QStringList>("select");    // page:grid, in the order the user selects rows
        QTest::addColumn<QStringList>("focus");     // page:control, each given the focus for one Del
        QTest::addColumn<ExpectedAnswer>("answer"); // the answer to "Delete 1 Rows?"; none: no question
        QTest::addColumn<QList<int>>("left");       // the person's phone rows, notes, work requests afterwards

        const QString baker = QStringLiteral("Baker, Tom");
        const QString adams = QStringLiteral("Adams, Grace");
        const QString phones = QStringLiteral("Misc:tblPhones");
        const QString notes = QStringLiteral("Notes:TDBGrid1");
        constexpr int OpenWorkRequest = 21;
        const ExpectedAnswer yes = Prompt::AnswerYes, no = Prompt::AnswerNo, noQuestion;
        QTest::newRow("a phone row, Yes") << 2 << baker << 0 << QStringList{phones} << QStringList{phones}
                                          << yes << QList<int>{1, 0, 0};
        QTest::newRow("a phone row, No") << 2 << baker << 0 << QStringList{phones} << QStringList{phones}
                                         << no << QList<int>{2, 0, 0};
        QTest::newRow("a phone row, the focus on a pick button")
            << 2 << baker << 0 << QStringList{phones} << QStringList{QStringLiteral("Profile:cmdSelelct0")}
            << yes << QList<int>{1, 0, 0};
        QTest::newRow("the notes before the phones") << 1 << adams << OpenWorkRequest << QStringList{notes, phones}
                                                     << QStringList{phones} << yes
                                                     << QList<int>{1, 0, 2};

        QStringList person;
        for (int pick = 0; pick <= 8; ++pick)
            person << QStringLiteral("Profile:cmdSelelct%1").arg(pick);
        person << phones << notes << QStringLiteral("Storage Location:cbLevel");
        // The first Del deletes the open work request; Del elsewhere on the pages deletes nothing.
        QTest::newRow("a person's controls") << 1 << adams << OpenWorkRequest << QStringList() << person << noQuestion
                                             << QList<int>{1, 1, 2};
        QStringList location;
        for (const char *control : {"cbLevel", "cmdAddLevel", "cmdChangeLevel", "cmdPosition"})
            location << QStringLiteral("Locator:") + QLatin1String(control);
        location << QStringLiteral("Profile:chkLocation") << QStringLiteral("Profile:cmdRestrict1");
        QTest::newRow("a location's controls") << 27 << QStringLiteral("Desk N-01") << 0 << QStringList() << location
                                               << noQuestion << QList<int>();
        QTest::newRow("an organization's controls")
            << 29 << QStringLiteral("Finance") << 0 << QStringList()
            << QStringList{QStringLiteral("Profile:cmdOrgSelectPersons"), QStringLiteral("Profile:txtBillingCode")}
            << noQuestion << QList<int>();
    }
    void deleteOnARecordPage()
    {
        QFETCH(int, tab);
        QFETCH(QString, record);
        QFETCH(int, activity);
        QFETCH(QStringList, select);
        QFETCH(QStringList, focus);
        QFETCH(ExpectedAnswer, answer);
        QFETCH(QList<int>, left);

        RecordOnDemo on;
        QVERIFY(on.open(tab, record));
        frmMain *main = on.main;
        ScriptedPrompt &prompt = on.prompt;
        QPointer<frmSelect> form = on.form;

        // The activity row Del would act on: a given one, or none.
        auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QVERIFY_USABLE(rows);
        QTreeWidgetItem *row = activityRow(form, {activity ? activity : -1});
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
            auto *grid = onPage<DataGrid>(form, where);
            QVERIFY2(grid, qPrintable(where));
            QHeaderView *selectors = grid->view()->verticalHeader();
            QVERIFY_USABLE(selectors->viewport());
            QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {},
                              QPoint(selectors->width() / 2, selectors->sectionViewportPosition(0) + selectors->sectionSize(0) / 2));
            QCOMPARE(grid->selectedCount(), 1);
        }
        QSignalSpy commands(form, &frmSelect::reservationCommand);
        for (const QString &where : std::as_const(focus)) {
            QWidget *control = onPage<QWidget>(form, where);
            if (auto *grid = qobject_cast<DataGrid *>(control))
                control = grid->view();
            QVERIFY_USABLE(control);
            control->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), control);
            if (answer)
                prompt.expectMessage(*answer, QStringLiteral("Delete 1 Rows?"));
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

    // Del deletes what has the focus: in the activity list its selected reservation (one not
    // yet started goes without a question); on a check box, a button, a list or a grid cell
    // whose row is not selected, nothing, though a reservation is selected in the list.
    void deleteGoesToWhatHasTheFocus_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("focus"); // page:control; empty: the activity list
        QTest::addColumn<bool>("deleted");

        const QString harbor = QStringLiteral("Harbor");
        const QString adams = QStringLiteral("Adams, Grace");
        QTest::newRow("Harbor's Location check box") << 27 << harbor << QStringLiteral("Profile:chkLocation") << false;
        QTest::newRow("Harbor's Standard Notes button") << 27 << harbor << QStringLiteral("Profile:cmdRestrict0") << false;
        QTest::newRow("Harbor's switch interface") << 27 << harbor << QStringLiteral("Phones:cbSwitch") << false;
        QTest::newRow("a cell of Adams's phone grid") << 1 << adams << QStringLiteral("Misc:tblPhones") << false;
        QTest::newRow("a cell of Adams's note grid") << 1 << adams << QStringLiteral("Notes:TDBGrid1") << false;
        QTest::newRow("Adams's storage level") << 1 << adams << QStringLiteral("Storage Location:cbLevel") << false;
        QTest::newRow("Harbor's activity list") << 27 << harbor << QString() << true;
        QTest::newRow("Adams's activity list") << 1 << adams << QString() << true;
    }
    void deleteGoesToWhatHasTheFocus()
    {
        QFETCH(int, tab);
        QFETCH(QString, record);
        QFETCH(QString, focus);
        QFETCH(bool, deleted);

        RecordOnDemo on;
        QVERIFY(on.open(tab, record));
        QPointer<frmSelect> form = on.form;

        // A reservation not yet started, clicked in the activity list.
        auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QVERIFY_USABLE(rows);
        QVERIFY2(clickActivityRow(form, {1, 2, 3}), "no reservation to come in the list");
        const int id = form->SelectedKey();
        QCOMPARE(form->SelectedKind(), 1);
        const auto booked = [id] {
            return dbMain()->query(QStringLiteral("SELECT ID FROM Reservation WHERE ID = :id"), {{"id", id}})->size();
        };
        QCOMPARE(booked(), 1);

        QWidget *control = rows;
        if (!focus.isEmpty()) {
            control = onPage<QWidget>(form, focus);
            QVERIFY2(control, qPrintable(focus));
            if (auto *grid = qobject_cast<DataGrid *>(control)) {
                // A click on a cell of the first row: the row is current, not selected.
                QTableView *cells = grid->view();
                QVERIFY_USABLE(cells->viewport());
                QTest::mouseClick(cells->viewport(), Qt::LeftButton, {},
                                  cells->visualRect(cells->model()->index(0, cells->horizontalHeader()->logicalIndexAt(5))).center());
                QCOMPARE(grid->selectedCount(), 0);
                control = cells;
            }
        }
        QVERIFY_USABLE(control);
        control->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), control);
        QTest::keyClick(control, Qt::Key_Delete);

        QVERIFY2(on.prompt.problems().isEmpty(), qPrintable(on.prompt.problems().join(QLatin1Char('\n'))));
        QVERIFY(form && form->isVisible() && !form->isFree());
        QCOMPARE(booked(), deleted ? 0 : 1);
    }

    // Esc with a list of a record page dropped down closes the list; the window stays with
    // what was typed, until the next Esc closes it and stores that, and the list's value.
    void escapeClosesAnOpenListFirst_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("typed");  // page:text box, typed into first
        QTest::addColumn<QString>("list");   // page:combo box, dropped down
        QTest::addColumn<QString>("stored"); // reads the typed box's column, then the list's

        QTest::newRow("Harbor's switch interface")
            << 27 << QStringLiteral("Harbor") << QStringLiteral("Phones:txtJack") << QStringLiteral("Phones:cbSwitch")
            << QStringLiteral("SELECT Jack AS Typed, PbxGateway AS Listed FROM Asset WHERE Name = 'Harbor'");
        QTest::newRow("Adams's storage level")
            << 1 << QStringLiteral("Adams, Grace") << QStringLiteral("Profile:txtPhone")
            << QStringLiteral("Storage Location:cbLevel")
            << QStringLiteral("SELECT Phone AS Typed, StorageLvl AS Listed FROM Person WHERE LastName = 'Adams' AND FirstName = 'Grace'");
    }
    void escapeClosesAnOpenListFirst()
    {
        QFETCH(int, tab);
        QFETCH(QString, record);
        QFETCH(QString, typed);
        QFETCH(QString, list);
        QFETCH(QString, stored);

        RecordOnDemo on;
        QVERIFY(on.open(tab, record));
        QPointer<frmSelect> form = on.form;
        const QString listedBefore = dbMain()->query(stored)->first().text(QStringLiteral("Listed"));

        auto *box = onPage<QLineEdit>(form, typed);
        QVERIFY_USABLE(box);
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("77-01"));

        auto *combo = onPage<QComboBox>(form, list);
        QVERIFY_USABLE(combo);
        // A click on the arrow drops the list down.
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
        QTRY_VERIFY(QApplication::activePopupWidget());
        QVERIFY(combo->view()->isVisible());

        // The key as the window system brings it: to the record window, which has the focus
        // (a list dropped down takes none), and from there to the list.
        QPointer<QComboBox> guardedCombo = combo;
        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QVERIFY2(guardedCombo, "Esc on the open list closed the window");
        QTRY_VERIFY(!combo->view()->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY2(form && form->isVisible() && !form->isFree(), "Esc on the open list closed the window");
        QCOMPARE(box->text(), QStringLiteral("77-01"));

        // The offscreen platform leaves the closed list the active window; on a desktop the
        // record window stays active.
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QVERIFY(form->isFree());
        const DbRow after = dbMain()->query(stored)->first();
        QCOMPARE(after.text(QStringLiteral("Typed")), QStringLiteral("77-01"));
        QCOMPARE(after.text(QStringLiteral("Listed")), listedBefore);
        QVERIFY2(on.prompt.problems().isEmpty(), qPrintable(on.prompt.problems().join(QLatin1Char('\n'))));
    }

    // Esc in a record page's grid gives up what was typed: in a cell editor, the cell's
    // text; in a row edited with no cell editor open (the cell taken with Return), the
    // row's changes. The window stays until the next Esc, and the stored note, read by
    // another desk, is the one there was.
    void escapeGivesUpAGridEditFirst_data()
    {
        QTest::addColumn<bool>("cellTaken"); // Return pressed in the cell editor before Esc
        QTest::newRow("cell editor open") << false;
        QTest::newRow("row edited, no cell editor") << true;
    }
    void escapeGivesUpAGridEditFirst()
    {
        QFETCH(bool, cellTaken);
        RecordOnDemo on;
        QVERIFY(on.open(1, QStringLiteral("Adams, Grace")));
        QPointer<frmSelect> form = on.form;
        Result<std::unique_ptr<Database>> otherDesk = Database::open(on.demo.databasePath());
        QVERIFY2(otherDesk, qPrintable(otherDesk.reason()));
        const auto note = [&] {
            return (*otherDesk)->query(QStringLiteral("SELECT \"Note\" FROM ProfileNote WHERE LastName = 'Adams'"))->first().text(QStringLiteral("Note"));
        };
        const QString before = note();
        turnToPage(form, QStringLiteral("Notes"));
        auto *grid = form->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
        QVERIFY(grid);
        QTableView *cells = grid->view();
        int column = -1;
        for (int c = 0; c < cells->model()->columnCount(); ++c)
            if (cells->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Note"))
                column = c;
        QVERIFY(column >= 0);
        const QModelIndex cell = cells->model()->index(0, column);
        const QString shown = cell.data().toString();
        const QPoint at = cells->visualRect(cell).center();
        QVERIFY_USABLE(cells->viewport());
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(cells->viewport(), Qt::LeftButton, {}, at);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY2(editor && cells->viewport()->isAncestorOf(editor), "no cell editor");
        QTest::keyClicks(editor, QStringLiteral(" and tea"));
        QPointer<QLineEdit> guarded = editor;
        const QString typed = editor->text();
        QVERIFY(typed != shown);
        if (cellTaken) {
            // The row holds the typed text, unwritten, and no cell editor is open.
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(!guarded || !guarded->isVisible());
            QVERIFY(grid->model()->pendingRow() >= 0);
            QCOMPARE(cell.data().toString(), typed);
            QVERIFY(grid->isAncestorOf(QApplication::focusWidget()));
        }
        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QVERIFY2(form && form->isVisible() && !form->isFree(), "Esc in the grid closed the window");
        QTRY_VERIFY(!guarded || !guarded->isVisible());
        QCOMPARE(grid->model()->pendingRow(), -1);
        QCOMPARE(cells->model()->index(0, column).data().toString(), shown);
        QCOMPARE(note(), before);
        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QVERIFY(form->isFree());
        QCOMPARE(note(), before);
        QVERIFY2(on.prompt.problems().isEmpty(), qPrintable(on.prompt.problems().join(QLatin1Char('\n'))));
    }

    // Esc with a "?" button's pick list open closes the list alone: no name is taken, the
    // focus goes back to the button, and only the next Esc closes the window.
    void escapeClosesAnOpenPickListFirst()
    {
        RecordOnDemo on;
        QVERIFY(on.open(1, QStringLiteral("Adams, Grace")));
        QPointer<frmSelect> form = on.form;
        auto *field = onPage<QLineEdit>(form, QStringLiteral("Profile:lblOrganization"));
        auto *button = onPage<QPushButton>(form, QStringLiteral("Profile:cmdSelelct1"));
        QVERIFY_USABLE(button);
        const QString before = field->text();
        QTest::mouseClick(button, Qt::LeftButton);
        auto *list = form->findChild<QListWidget *>(QStringLiteral("List1"));
        QVERIFY(list);
        QVERIFY_USABLE(list);
        QVERIFY(list->count() > 1);
        QCOMPARE(QApplication::focusWidget(), list);

        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QVERIFY2(form && form->isVisible() && !form->isFree(), "Esc on the open pick list closed the window");
        QVERIFY(!list->isVisible());
        QCOMPARE(QApplication::focusWidget(), button);
        QCOMPARE(field->text(), before);

        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QVERIFY(form->isFree());
        QVERIFY2(on.prompt.problems().isEmpty(), qPrintable(on.prompt.problems().join(QLatin1Char('\n'))));
    }

    // Keys typed into a reservation dialog, as a user goes on typing a note after F2 opened
    // it: on each control of each page of each dialog the record window opens, the keys of
    // a note go to whatever has the focus (the boxes they bring up included); leaving the
    // dialog then by Cancel, Esc or its frame leaves the database as it was.
    void keysTypedIntoAReservationDialogStoreNothing()
    {
        RecordOnDemo on;
        QVERIFY(on.open(1, QStringLiteral("Adams, Grace")));
        QPointer<frmSelect> form = on.form;
        // The boxes are the program's own, answered by the keys typed into them.
        ShownBoxes boxes(on.prompt);

        struct Opening
        {
            const char *name;
            QList<int> icons; // the activity row selected first; none for a new item
            int key;
        };
        const QList<Opening> openings = {
            {"new reservation", {}, Qt::Key_F2},
            {"new wait-list entry", {}, Qt::Key_F3},
            {"reservation start", {1, 2, 3}, Qt::Key_F5},
            {"reservation move", {1, 2, 3}, Qt::Key_F6},
            {"reservation end", {1, 2, 3}, Qt::Key_F7},
            {"reservation gap", {1, 2, 3}, Qt::Key_F8},
            {"wait-list start", {26}, Qt::Key_F5},
            {"wait-list move", {26}, Qt::Key_F6},
            {"wait-list end", {26}, Qt::Key_F7},
            {"wait-list gap", {26}, Qt::Key_F8},
            {"reserve a wait-list entry", {26}, 0},
        };
        const QList<QKeyCombination> note = {Qt::Key_D, Qt::Key_E, Qt::Key_S, Qt::Key_K, Qt::Key_Space, Qt::Key_1,
                                             Qt::Key_Down, Qt::Key_Return, Qt::Key_Space, Qt::Key_Return, Qt::Key_Space};
        enum Way {
            CancelButton,
            EscapeKey,
            Frame,
            WayCount
        };
        const char *wayNames[] = {"Cancel", "Esc", "the frame"};
        QStringList faults;
        int typedOn = 0;
        for (const Opening &opening : openings) {
            for (int control = 0;; ++control) {
                // A fresh opening for each control, the row chosen again.
                QApplication::setActiveWindow(form);
                QVERIFY(QTest::qWaitForWindowActive(form));
                auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
                if (!opening.icons.isEmpty()) {
                    if (!clickActivityRow(form, opening.icons)) {
                        faults << QStringLiteral("%1: its row has gone").arg(QLatin1String(opening.name));
                        break;
                    }
                }
                const QByteArray before = databaseDigest();
                if (opening.key)
                    QTest::keyClick(rows, Qt::Key(opening.key));
                else
                    form->findChild<QAction *>(QStringLiteral("mnuEdit_20"))->trigger();
                auto *dialog = form->findChild<Desk::frmReservation *>();
                QVERIFY2(dialog && QTest::qWaitForWindowExposed(dialog), opening.name);
                QVERIFY(QTest::qWaitForWindowActive(dialog));
                // The controls that take the focus, on every page, OK aside.
                QList<QWidget *> controls;
                auto *pages = dialog->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
                for (int page = 0; page < pages->count(); ++page) {
                    pages->setCurrentIndex(page);
                    for (QWidget *w : dialog->findChildren<QWidget *>())
                        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
                            && w->objectName() != QLatin1String("cmdOK") && !controls.contains(w)
                            && !qobject_cast<QAbstractItemView *>(w->parentWidget()))
                            controls.append(w);
                    if (control < controls.size())
                        break;
                }
                if (control >= controls.size()) {
                    dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
                    break;
                }
                QWidget *target = controls.at(control);
                const QString where = QStringLiteral("%1, %2").arg(QLatin1String(opening.name), target->objectName().isEmpty() ? QString::fromLatin1(target->metaObject()->className()) : target->objectName());
                // OK pressed on the button itself (Space with the focus on it) is the user's OK;
                // OK pressed by a key typed elsewhere is not.
                bool okPressed = false, okByStrayKey = false;
                auto *okButton = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
                QMetaObject::Connection ok = connect(okButton, &QPushButton::pressed, this, [&] {
                    okPressed = true;
                    okByStrayKey = okByStrayKey || !okButton->hasFocus();
                });
                target->setFocus(Qt::TabFocusReason);
                typeIntoWhatHasTheFocus(note);
                disconnect(ok);
                ++typedOn;
                const Way way = Way(control % WayCount);
                if (dialog->isVisible()) {
                    if (way == CancelButton)
                        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
                    else if (way == EscapeKey)
                        QTest::keyClick(dialog, Qt::Key_Escape);
                    else
                        dialog->close();
                }
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->isVisible() && (w->objectName() == QLatin1String("frmConfirmation")))
                        w->close();
                if (databaseDigest() != before && (!okPressed || okByStrayKey))
                    faults << QStringLiteral("%1, left by %2%3").arg(where, QLatin1String(wayNames[way]), okByStrayKey ? QStringLiteral(" (OK pressed by a key typed elsewhere)") : QString());
            }
        }
        QVERIFY(typedOn > 40);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // OK clicked on a new reservation no location is free for: the keys typed on go into
        // the question that offers a wait-list entry, and answer it with No.
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        const QByteArray before = databaseDigest();
        QTest::keyClick(form->findChild<QTreeWidget *>(QStringLiteral("ListView1")), Qt::Key_F2);
        auto *dialog = form->findChild<Desk::frmReservation *>();
        QVERIFY(dialog && QTest::qWaitForWindowActive(dialog));
        auto *okButton = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        QVERIFY_USABLE(okButton);
        boxes.texts.clear();
        typeIntoWhatHasTheFocus({Qt::Key_Space, Qt::Key_S, Qt::Key_E, Qt::Key_E},
                                [okButton] { QTest::mouseClick(okButton, Qt::LeftButton); });
        const QString asked = boxes.texts.join(QLatin1Char('\n'));
        QVERIFY2(asked.contains(QLatin1String("Create Wait List Item?")), qPrintable(asked));
        // The question stood alone, and the refused request is back in sight for the user to
        // change.
        QVERIFY2(boxes.overADialog.isEmpty(), qPrintable(boxes.overADialog.join(QLatin1Char('\n'))));
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QVERIFY_USABLE(okButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        QVERIFY2(databaseDigest() == before, "a key typed into the question made a wait-list entry");
    }

    // OK on a Change End whose new end meets the person's next booking of the same room: the
    // key typed on after OK goes into the question that offers to merge the two, whose Yes
    // deletes the later booking, and answers it with No. The question stands alone, the
    // dialog out of sight, and both bookings stay.
    void keysTypedIntoTheMergeQuestionKeepBothBookings_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void keysTypedIntoTheMergeQuestionKeepBothBookings()
    {
        QFETCH(int, key);
        RecordOnDemo on;
        QVERIFY(on.open(1, QStringLiteral("Adams, Grace")));
        QPointer<frmSelect> form = on.form;
        ShownBoxes boxes(on.prompt);

        // A booking of the person's that has not started, and a later one of the same room
        // from a day after its end.
        auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QVERIFY(clickActivityRow(form, {1, 2, 3}));
        const int first = form->SelectedKey();
        QVERIFY(first > 0);
        Reservation booking(*dbMain());
        QVERIFY(booking.SetCurrent(first));
        const QDateTime end = booking.dtmEnd();
        ReservationData next = booking.values();
        next.start = end.addDays(1);
        next.end = next.start.addSecs(2 * 3600);
        next.permanent = false;
        booking.setValues(next);
        const ::Result<int> later = booking.Add();
        QVERIFY2(later && *later > 0, qPrintable(later.reason()));

        // Change End, the last day one later: the new end meets the later booking's start.
        QTest::keyClick(rows, Qt::Key_F7);
        auto *dialog = form->findChild<Desk::frmReservation *>();
        QVERIFY(dialog && QTest::qWaitForWindowActive(dialog));
        auto *through = dialog->findChild<QCalendarWidget *>(QStringLiteral("lblThrough"));
        QVERIFY_USABLE(through);
        const QDate lastDay = through->selectedDate();
        through->setSelectedDate(lastDay.addDays(1));
        emit through->clicked(lastDay.addDays(1));
        auto *okButton = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        QVERIFY_USABLE(okButton);
        typeIntoWhatHasTheFocus({Qt::Key(key)}, [okButton] { QTest::mouseClick(okButton, Qt::LeftButton); });

        const QString asked = boxes.texts.join(QLatin1Char('\n'));
        QVERIFY2(asked.contains(QLatin1String("Merge the two reservations?")), qPrintable(asked));
        QVERIFY2(boxes.overADialog.isEmpty(), qPrintable(boxes.overADialog.join(QLatin1Char('\n'))));
        QVERIFY(!dialog->isVisible());
        const DbRows stored = *dbMain()->query(QStringLiteral("SELECT ID, \"End\" FROM Reservation WHERE ID IN (:first, :later) ORDER BY ID"),
                                               {{"first", first}, {"later", *later}});
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.first().dateTime(QStringLiteral("End")), end.addDays(1));
        QCOMPARE(stored.last().dateTime(QStringLiteral("End")), next.end);
        if (QWidget *shown = shownWindow(QStringLiteral("frmConfirmation")))
            shown->close();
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

private:
    // dkmain started on a demo of its own, the record `record` of main-list tab `tab` opened
    // from the list.
    struct RecordOnDemo
    {
        DemoSite demo;
        ScriptedPrompt prompt;
        frmMain *main = nullptr;
        QPointer<frmSelect> form;

        bool open(int tab, const QString &record)
        {
            main = startOn(demo, prompt);
            form = main ? openFromList(main, tab, record) : nullptr;
            return form;
        }
    };
    // The control a "page:objectName" address names, its page of `form` turned to first.
    template<typename T>
    static T *onPage(frmSelect *form, const QString &address)
    {
        turnToPage(form, address.section(QLatin1Char(':'), 0, 0));
        return form->findChild<T *>(address.section(QLatin1Char(':'), 1));
    }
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
    // The first row of the activity list of `form` whose icon is one of `icons`; null when none.
    static QTreeWidgetItem *activityRow(frmSelect *form, const QList<int> &icons)
    {
        auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        const QList<ActivityRow> shown = form->shownRows();
        for (int i = 0; i < shown.size(); ++i)
            if (icons.contains(shown.at(i).icon))
                return rows->topLevelItem(i);
        return nullptr;
    }
    // Scrolls to the first activity row of `form` whose icon is one of `icons` and clicks it;
    // the row, null when there is none.
    static QTreeWidgetItem *clickActivityRow(frmSelect *form, const QList<int> &icons)
    {
        auto *rows = form->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QTreeWidgetItem *row = activityRow(form, icons);
        if (row) {
            rows->scrollToItem(row);
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(row).center());
        }
        return row;
    }
    // Types `keys` one by one into whatever has the focus as each comes, a message box the
    // keys bring up included, and returns when all were typed.
    // `before` runs first, from the same loop (a click that brings up a message box).
    static void typeIntoWhatHasTheFocus(const QList<QKeyCombination> &keys, const std::function<void()> &before = {})
    {
        // Each key is sent from an event of its own, the next one queued first: a key that
        // brings up a message box waits in the box's loop for the keys that follow. The timers
        // belong to `pending`, so none outlives this function's state: one still queued when the
        // typing ends, or when the wait gives up, goes with it.
        QObject pending;
        int next = 0;
        bool started = false;
        std::function<void()> typeNext = [&] {
            if (next >= keys.size()) {
                // A box still open when the note is done is left with Esc, as the user would.
                if (QWidget *box = QApplication::activeModalWidget()) {
                    QTimer::singleShot(5, &pending, typeNext);
                    QTest::keyClick(box, Qt::Key_Escape);
                }
                return;
            }
            const QKeyCombination key = keys.at(next++);
            QTimer::singleShot(5, &pending, typeNext);
            QWidget *to = QApplication::activePopupWidget();
            if (!to)
                to = QApplication::focusWidget();
            if (!to)
                to = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
            if (to)
                QTest::keyClick(to, key.key(), key.keyboardModifiers());
        };
        QTimer::singleShot(0, &pending, [&] {
            started = true;
            QTimer::singleShot(5, &pending, typeNext);
            if (before)
                before();
        });
        QTRY_VERIFY_WITH_TIMEOUT(started && next >= keys.size() && !QApplication::activeModalWidget(), 10000);
        QCoreApplication::processEvents();
    }
    // A digest of every row of every table of the main database.
    static QByteArray databaseDigest()
    {
        QCryptographicHash digest(QCryptographicHash::Sha1);
        const DbRows tables = *dbMain()->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        for (const DbRow &table : tables) {
            const QString name = table.text(QStringLiteral("name"));
            digest.addData(name.toUtf8());
            // The names come from the database's own catalogue, never from typed text.
            const ::Result<DbRows> rows = dbMain()->query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
            if (!rows)
                continue;
            for (const DbRow &row : *rows)
                for (int c = 0; c < row.record().count(); ++c)
                    digest.addData(row.record().value(c).toString().toUtf8() + '\x1f');
        }
        return digest.result();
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
