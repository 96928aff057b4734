/*
 * Drives a real frmSelect window with key presses, menu triggers and activations, then compares
 * the signals it emits, the rows it lists, the settings it stores and the database behind it.
 * init() builds a new data directory, fixture and database for each test, and cleanup() fails a
 * test whose prompt recorded a problem before it takes them down in reverse. The forms are locals
 * of the tests, so they are gone before cleanup() closes the databases. Another workstation is
 * played by a second connection to the same database. Shared objects such as the default ReportJob
 * outlive a test, so tests that switch its output mode leave it on Printer.
 */
#include "frmSelect.h"

#include "ActivityImages.h"
#include "Clock.h"
#include "Database.h"
#include "ExInits.h"
#include "QtPrompt.h"
#include "FileChooser.h"
#include "ReferenceLists.h"
#include "ReportJob.h"
#include "ReportPrinter.h"
#include "ScriptedPrompt.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "Twips.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QTreeWidget>

#include <algorithm>

namespace {

// A prompt that behaves as a message box does for the window behind it: the box takes the
// activation and the focus while it is open and gives them back when it is answered.
class BoxLikePrompt : public ScriptedPrompt
{
public:
    // Opens a real top-level widget around the scripted answer, so the window that asked gets a
    // deactivation and an activation in the middle of its own save or load. The inherited
    // ScriptedPrompt::message() still supplies the answer.
    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title) override
    {
        // Read before the box is shown; afterwards the active window would be the box itself.
        QWidget *owner = QApplication::activeWindow();
        QWidget box;
        auto *button = new QLineEdit(&box);
        box.show();
        box.activateWindow();
        button->setFocus();
        // If the box does not become active in time, the script still answers, and the reason is
        // added to the text it is given.
        if (!QTest::qWaitForWindowActive(&box))
            return ScriptedPrompt::message(text + QStringLiteral(" [the box never became active]"), buttons, icon, title);
        // The answer is taken while the box is still active, so the window behind stays in the
        // background until the script has decided.
        const Answer answer = ScriptedPrompt::message(text, buttons, icon, title);
        box.hide();
        // There is nothing to give the activation back to if no window of the program was active
        // when the message came.
        if (owner) {
            owner->activateWindow();
            const bool back = QTest::qWaitForWindowActive(owner);
            Q_UNUSED(back) // the test looks at the window itself
        }
        return answer;
    }
};

// Stands in for the file dialog for as long as the object lives: the constructor installs it and
// the destructor leaves no chooser installed. Two of them must therefore not be nested, as the end
// of the inner one would not bring the outer one back.
class ChooserToFile : public FileChooser
{
public:
    explicit ChooserToFile(QString path) : m_path(std::move(path)) { FileChooser::setInstance(this); }
    ~ChooserToFile() override { FileChooser::setInstance(nullptr); }
    // Answers at once with the fixed path whatever caption or filter is asked for; a cancelled
    // dialog, which would be an empty optional, is not played.
    std::optional<QString> saveFileName(const QString &, const QString &, const QString &) override { return m_path; }

private:
    QString m_path;
};

} // namespace

// The administration window on a small site: what it lists and allows for each kind of
// row, what its commands do, its pages, its size and column settings, and its reuse.
class tst_SelectForm : public QObject
{
    Q_OBJECT

private:
    // The "now" of the tests. At 9:00 the booking that began at 8:00 the same day counts as
    // started, and the one for the next morning does not.
    ManualClock m_clock{At(2026, 3, 2, 9, 0)};
    // Holds the database files, so it has to outlive the open databases; cleanup() resets it last.
    std::unique_ptr<TestDataDir> m_site;
    std::unique_ptr<TestFixture> m_fixture;
    // Points into m_fixture and is not owned: valid from init() until cleanup() resets the
    // fixture.
    ScriptedPrompt *m_prompt = nullptr;
    // Keys of the rows that init() inserts, kept to check which record a command names.
    qint64 m_office = 0, m_started = 0, m_waitList = 0, m_workOrder = 0;

    // Dereferences the main database without a check, so it can be used only after
    // OpenMainDatabase() has succeeded.
    Database &db() { return *dbMain(); }

    // Found by object name, as are the other controls here. A renamed control gives a null
    // pointer, which the callers use unchecked.
    static QTreeWidget *list(frmSelect &form) { return form.findChild<QTreeWidget *>(QStringLiteral("ListView1")); }
    // The number is the command's number in SelectCommands, where separators are counted too.
    static QAction *menuItem(frmSelect &form, int n)
    {
        return form.findChild<QAction *>(QStringLiteral("mnuEdit_%1").arg(n));
    }
    static QAction *button(frmSelect &form, const QString &key)
    {
        return form.findChild<QAction *>(QStringLiteral("Toolbar1_") + key);
    }
    // Shows `form` for a record as its opener does, and makes it the active window.
    static void open(frmSelect &form, int selectType, const QString &name, const QString &first, int number)
    {
        // The record is named before show(), because showing the window is what makes it read the
        // record.
        form.ObjectName = name;
        form.ObjectFirstName = first;
        form.SelectType = selectType;
        form.ObjectNumber = number;
        form.show();
        form.activateWindow();
        // A failed QVERIFY returns from this helper only: the test is marked as failed, but its
        // body runs on.
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    // A person is found by last and first name, so the number stays 0.
    static void openPerson(frmSelect &form) { open(form, 1, QStringLiteral("Adams"), QStringLiteral("Grace"), 0); }
    // A location is found by its number, here AssetID 5 from init(), and has no first name.
    static void openLocation(frmSelect &form) { open(form, 27, QStringLiteral("Board Room"), QString(), 5); }
    // Picks the tab by the key in its data, so the tests do not depend on captions or order. An
    // unknown key leaves the current tab as it is.
    static void chooseTab(frmSelect &form, const QString &key)
    {
        auto *tabs = form.findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabData(i).toString() == key)
                tabs->setCurrentIndex(i);
        }
    }
    // Reads the base cost of AssetID 5 from the table, not from the form. It is stored in
    // ten-thousandths: 12.50 gives 125000.
    qint64 storedCostBase()
    {
        return db().query(QStringLiteral("SELECT CostBase FROM Asset WHERE AssetID = 5"))->first().integer(QStringLiteral("CostBase"));
    }
    // Goes through the list's current item, as a click would. A row of -1, which rowWithIcon()
    // returns when nothing matches, leaves the list without a current item.
    static void select(frmSelect &form, int row)
    {
        QTreeWidget *l = list(form);
        l->setCurrentItem(l->topLevelItem(row));
    }
    // Gives the first match from the top. That matters when two rows share an icon, as after a
    // second work request is added.
    int rowWithIcon(frmSelect &form, int icon)
    {
        const QList<ActivityRow> rows = form.shownRows();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).icon == icon)
                return i;
        }
        return -1;
    }

private slots:
    void init()
    {
        // The directory comes first, as the database is opened in it, and the fixture before the
        // database, so that the clock and the prompt are in place by then.
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        m_fixture = std::make_unique<TestFixture>(m_clock);
        QVERIFY(OpenMainDatabase());
        m_prompt = &m_fixture->prompt;
        addPerson(db(), {.last = "Adams", .first = "Grace", .organization = "Finance", .searchProfile = "Quiet"});
        // A person's pages need a note category for the profile notes.
        QVERIFY(db().execute(QStringLiteral("INSERT INTO NoteCategory (Name) VALUES ('Catering')")));
        addAsset(db(), {.id = 5, .name = "Board Room"});
        addAsset(db(), {.id = 300, .name = "Desk 300"});
        // One row of each kind the tests need: an office booking for tomorrow, a room booking that
        // has started, a wait-list entry and an open work request. Their keys are kept in the
        // members.
        m_office = addReservation(db(), {.asset = 300, .start = At(2026, 3, 3, 9), .end = At(2026, 3, 3, 17), .name = "Budget review", .last = "Adams", .first = "Grace"});
        m_started = addReservation(db(), {.asset = 5, .start = At(2026, 3, 2, 8), .end = At(2026, 3, 2, 17), .name = "Planning", .last = "Adams", .first = "Grace"});
        // Over for more than a year, so it must not show up in any list; the row counts in the
        // tests leave it out.
        addReservation(db(), {.asset = 5, .start = At(2025, 1, 3, 9), .end = At(2025, 1, 3, 11), .name = "Old meeting", .last = "Adams", .first = "Grace"});
        m_waitList = addWaitListEntry(db(), {.asset = 5, .start = At(2026, 3, 5, 9), .end = At(2026, 3, 5, 17), .name = "Offsite", .last = "Adams", .first = "Grace"});
        m_workOrder = InsertRow(db(), QStringLiteral("WorkOrder"),
                                {{QStringLiteral("LastName"), QStringLiteral("Adams")},
                                 {QStringLiteral("FirstName"), QStringLiteral("Grace")},
                                 {QStringLiteral("Requested"), QStringLiteral("2026-03-02 08:00:00")},
                                 {QStringLiteral("NoteCategory"), QStringLiteral("Facilities")},
                                 {QStringLiteral("Note"), QStringLiteral("Fix the lamp")}});
        addOrganization(db(), QStringLiteral("Finance"));
        // Done last, so that the lists are read from tables that already hold the rows inserted
        // above.
        QVERIFY(ReferenceLists::instance().LoadAllLists());
    }

    void cleanup()
    {
        // Checked for every test, so a message box that a test did not expect fails it even if its
        // own checks pass. It must come before the fixture goes, since the prompt belongs to it.
        QVERIFY2(m_prompt->problems().isEmpty(), qPrintable(m_prompt->problems().join(QLatin1Char('\n'))));
        m_fixture.reset();
        // Closed before the directory that holds the files is released.
        CloseAllDatabases();
        m_site.reset();
    }

    void showsThePersonsActivity()
    {
        frmSelect form;
        openPerson(form);
        QCOMPARE(form.windowTitle(), QStringLiteral("Adams, Grace"));
        QTreeWidget *l = list(form);
        QCOMPARE(l->columnCount(), 7);
        QCOMPARE(l->headerItem()->text(5), QStringLiteral("Space Type"));
        const QList<ActivityRow> rows = form.shownRows();
        // Five entries were inserted for the person; the meeting of 2025 is over and is left out.
        QCOMPARE(rows.size(), 4);
        // The first column carries the row's key as "ID:" and the number. The rows run by start,
        // 2, 3 and 5 March, with the work request at the end.
        QCOMPARE(rows.at(0).columns.first(), QStringLiteral("ID:%1").arg(m_started));
        QCOMPARE(rows.at(0).icon, 8);
        QCOMPARE(rows.at(1).icon, 2);
        QCOMPARE(rows.at(2).icon, 26);
        QCOMPARE(rows.at(3).icon, 21);
        // Each row shows its kind's icon, and counts the list's columns.
        for (int i = 0; i < rows.size(); ++i) {
            // QIcon has no comparison of its own, so both icons are drawn at 16 pixels and their
            // images compared.
            QCOMPARE(l->topLevelItem(i)->icon(0).pixmap(16).toImage(), ActivityImages::icon(rows.at(i).icon).pixmap(16).toImage());
            QCOMPARE(l->topLevelItem(i)->columnCount(), 7);
        }
        // Activation selects the first row.
        QCOMPARE(l->currentItem(), l->topLevelItem(0));
        // The started room booking is selected because it is the first row; no test code has
        // chosen it.
        QCOMPARE(form.SelectedKey(), int(m_started));
        QCOMPARE(form.SelectedKind(), 1);
        // The reservation dialog takes the person's defaults.
        QCOMPARE(form.lblSearchProfile(), QStringLiteral("Quiet"));
    }

    // Menu, toolbar and pop-up allow the same commands for every kind of row; the menu's
    // separators are bare lines.
    void menuToolbarAndPopupAgree()
    {
        frmSelect form;
        openPerson(form);
        auto *menu = form.findChild<QMenu *>(QStringLiteral("mnuEditRoot"));
        // A separator is a line, without a caption for the style to draw beside it.
        for (int n = 1; n <= SelectCommands::Count; ++n)
            QCOMPARE(menuItem(form, n)->isSeparator() && menuItem(form, n)->text().isEmpty(), SelectCommands::isSeparator(n));
        // The person's four rows are of four different kinds, so the loop goes through four
        // different sets of allowed commands.
        for (int row = 0; row < list(form)->topLevelItemCount(); ++row) {
            select(form, row);
            const int icon = form.shownRows().at(row).icon;
            for (const SelectCommands::Command &c : SelectCommands::table()) {
                // Commands without a key have no toolbar button to compare with.
                if (c.buttonKey.isEmpty())
                    continue;
                QCOMPARE(button(form, c.buttonKey)->isEnabled(), form.commands().buttonEnabled(c.number));
                // An item the last pop-up hid stays hidden on the menu bar, and a hidden
                // item runs nothing; a shown one is enabled as its button.
                QAction *item = menuItem(form, c.number);
                QCOMPARE(item->isEnabled(), item->isVisible() && button(form, c.buttonKey)->isEnabled());
            }
            QTreeWidget *l = list(form);
            // The signal is sent directly in place of a right click. Its position is in viewport
            // coordinates, which is also what visualItemRect() gives.
            emit l->customContextMenuRequested(l->visualItemRect(l->topLevelItem(row)).center());
            // Retried, since the pop-up need not be open yet when the emit returns.
            QTRY_VERIFY(menu->isVisible());
            for (int n = 1; n <= SelectCommands::Count; ++n) {
                QCOMPARE(menuItem(form, n)->isVisible(), form.commands().popupVisible(n));
                // Within the range of the toolbar commands the pop-up leaves out what is not
                // allowed and does not grey it. Separators and the numbers beyond that range
                // follow popupVisible() alone.
                if (n <= SelectCommands::ButtonCount && !SelectCommands::isSeparator(n))
                    QCOMPARE(menuItem(form, n)->isVisible(), menuItem(form, n)->isEnabled());
            }
            // Number 17 is offered for an open work request and number 20 for a wait-list entry,
            // and for no other row of this list.
            QCOMPARE(menuItem(form, 17)->isVisible(), icon == 21);
            QCOMPARE(menuItem(form, 20)->isVisible(), icon == 26);
            // Closing the pop-up does not show the hidden items again; the check against
            // isVisible() in the next round allows for that.
            menu->hide();
        }
    }

    void keysRunOnlyWhatTheToolbarAllows()
    {
        frmSelect form;
        openLocation(form);
        QSignalSpy commands(&form, &frmSelect::reservationCommand);
        // A location allows no new reservation from here: item 3, which F2 runs, is disabled, so
        // the key must do nothing.
        QTest::keyClick(&form, Qt::Key_F2);
        QTest::keyClick(&form, Qt::Key_F4);
        QCOMPARE(commands.count(), 0);
        QVERIFY(!menuItem(form, 3)->isEnabled());
        // The started room reservation: F6 (Move) is off, F7 (Change End) on.
        QCOMPARE(form.shownRows().first().icon, 8);
        QTest::keyClick(&form, Qt::Key_F6);
        QCOMPARE(commands.count(), 0);
        QTest::keyClick(&form, Qt::Key_F7);
        QCOMPARE(commands.count(), 1);
        // The signal carries the command's number first and the selected row's key last: F7 is
        // command 10, for the started booking.
        QCOMPARE(commands.first(), QVariantList({10, 1, int(m_started)}));
        // Escape closes the window, which makes it free for another record.
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isFree());
    }

    void reservationCommandsGoToTheDialog()
    {
        frmSelect form;
        openPerson(form);
        QSignalSpy commands(&form, &frmSelect::reservationCommand);
        QTest::keyClick(&form, Qt::Key_F3);
        // takeFirst() empties the spy again, so each step below checks just the signal of its own
        // key.
        QCOMPARE(commands.takeFirst(), QVariantList({4, 2, int(m_started)}));
        // A new item does not change what the selected row is: Del on the wait-list row
        // after F2 deletes the entry, not a reservation of its number.
        select(form, rowWithIcon(form, 26));
        QTest::keyClick(&form, Qt::Key_F2);
        // Still the wait-list row: the key that goes out is that of the entry, not of a
        // reservation.
        QCOMPARE(commands.takeFirst(), QVariantList({3, 1, int(m_waitList)}));
        QTest::keyClick(&form, Qt::Key_Delete);
        // The window deletes a wait-list entry by itself, so the dialog is not asked and the row
        // is gone at once.
        QVERIFY(commands.isEmpty());
        QCOMPARE(rowWithIcon(form, 26), -1);
        select(form, rowWithIcon(form, 2));
        QTest::keyClick(&form, Qt::Key_Delete);
        // For a reservation the same key sends command 7 with the booking's number and leaves the
        // deleting to the receiver.
        QCOMPARE(commands.takeFirst(), QVariantList({7, 1, int(m_office)}));
        // A command has run, so the next activation reads the list again without loading the
        // pages.
        QVERIFY(form.RefreshOnActivate());
        // Nothing was deleted here: the dialog does it.
        QCOMPARE(form.shownRows().size(), 3);
    }

    void deleteRemovesWaitListAndWorkOrderRowsAtOnce()
    {
        frmSelect form;
        openPerson(form);
        QSignalSpy commands(&form, &frmSelect::reservationCommand);
        select(form, rowWithIcon(form, 26));
        // One row is deleted by key and the other by menu item 7, so both ways into the command
        // are covered.
        QTest::keyClick(&form, Qt::Key_Delete);
        QCOMPARE(rowWithIcon(form, 26), -1);
        select(form, rowWithIcon(form, 21));
        menuItem(form, 7)->trigger();
        QCOMPARE(rowWithIcon(form, 21), -1);
        QCOMPARE(commands.count(), 0);
        QVERIFY(db().query(QStringLiteral("SELECT * FROM ExWaitList"))->isEmpty());
        QVERIFY(db().query(QStringLiteral("SELECT * FROM WorkOrder"))->isEmpty());
        // Two reservations are still listed, but after a delete no row is selected, and the key is
        // 0.
        QCOMPARE(form.SelectedKey(), 0);
    }

    void delInAPageStaysWithThePage()
    {
        frmSelect form;
        openPerson(form);
        auto *box = form.findChild<QLineEdit *>(QStringLiteral("txtPhone"));
        box->setFocus();
        box->setText(QStringLiteral("abc"));
        // setText() leaves the cursor at the end, where Del would have nothing to remove.
        box->setCursorPosition(0);
        QSignalSpy commands(&form, &frmSelect::reservationCommand);
        // The first list row is selected at this point, so a Del that reached the window's own
        // command would go out as a delete of that booking.
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), QStringLiteral("bc"));
        QCOMPARE(commands.count(), 0);
        QCOMPARE(form.shownRows().size(), 4);
    }

    void workRequestCommands()
    {
        frmSelect form;
        openPerson(form);
        QSignalSpy requests(&form, &frmSelect::workRequestCommand);
        // Moved on from 9:00, so that the time stamped on the new request can be told from the
        // opening time and from the 8:00 of the first request.
        m_clock.set(At(2026, 3, 2, 10, 30));
        QTest::keyClick(&form, Qt::Key_F4);
        QCOMPARE(requests.count(), 1);
        // The request is already in the table when the signal goes out; the signal passes command
        // 5 and the new row's key for the editor to open.
        const int key = requests.first().at(1).toInt();
        QCOMPARE(requests.first().at(0).toInt(), 5);
        // Key is a word of SQL, hence the quotes around the column name.
        const DbRows added = *db().query(QStringLiteral("SELECT * FROM WorkOrder WHERE \"Key\" = :Key"),
                                         {{QStringLiteral("Key"), key}});
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.first().text(QStringLiteral("Requested")), QStringLiteral("2026-03-02 10:30:00"));
        // The list shows the new request without a new activation, below the one of 8:00.
        QCOMPARE(form.shownRows().last().columns.first(), QStringLiteral("ID:%1").arg(key));

        // Marked completed: the icon changes when the user comes back.
        select(form, rowWithIcon(form, 21));
        QVERIFY(menuItem(form, 17)->isEnabled());
        // Number 17 marks a request completed and is on while it is open; number 18 is off in that
        // state.
        QVERIFY(!menuItem(form, 18)->isEnabled());
        menuItem(form, 17)->trigger();
        // The first row with icon 21 is the request of 8:00, so the flag is looked up under
        // m_workOrder and not under the new key.
        QVERIFY(db().query(QStringLiteral("SELECT Completed FROM WorkOrder WHERE \"Key\" = :Key"),
                           {{QStringLiteral("Key"), int(m_workOrder)}})
                    ->first()
                    .flag(QStringLiteral("Completed")));
        // The command wrote to the table but did not read the list again, so the row still has its
        // old icon.
        QCOMPARE(rowWithIcon(form, 30), -1);
        // Called directly, which gives the same reading as coming back from another window without
        // depending on the window system.
        form.Form_Activate();
        QVERIFY(rowWithIcon(form, 30) >= 0);

        select(form, rowWithIcon(form, 30));
        menuItem(form, 19)->trigger();
        // Unlike number 17, this command changes nothing checked here: it goes out as a signal
        // with its number and the request's key.
        QCOMPARE(requests.last(), QVariantList({19, int(m_workOrder)}));
        // A reservation row offers no work-order command.
        select(form, rowWithIcon(form, 2));
        QVERIFY(!menuItem(form, 17)->isEnabled());
        QVERIFY(!menuItem(form, 19)->isEnabled());
    }

    void windowCommandsOfAReservation()
    {
        frmSelect form;
        openPerson(form);
        QSignalSpy repeat(&form, &frmSelect::repeatCommand);
        QSignalSpy notes(&form, &frmSelect::notesCommand);
        QSignalSpy links(&form, &frmSelect::linkEditorCommand);
        // The office booking is not the first row, so a command that took the first row instead of
        // the selected one would show a wrong key.
        select(form, rowWithIcon(form, 2));
        button(form, QStringLiteral("Repeat"))->trigger();
        button(form, QStringLiteral("Notes"))->trigger();
        button(form, QStringLiteral("Occupant"))->trigger();
        QCOMPARE(repeat.first().first().toInt(), int(m_office));
        QCOMPARE(notes.first().first().toInt(), int(m_office));
        // The link editor's signal carries the command's number besides the booking; the repeat
        // and notes signals are checked for the booking alone.
        QCOMPARE(links.first(), QVariantList({14, int(m_office)}));
    }

    // Until a command runs, every activation loads the record again; afterwards it only
    // reads the list again. Leaving the window saves the pages.
    void activationLoadsThenRefreshes()
    {
        frmSelect form;
        openPerson(form);
        auto *tabs = form.findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        QCOMPARE(tabs->count(), 4);
        // Pages are named by their own number, not by the position of their tab: for a person the
        // tab at index 2 shows page 8.
        const auto page = [&form](int index) { return form.findChild<QWidget *>(QStringLiteral("picTab_%1").arg(index)); };
        QVERIFY(page(0)->isVisible());
        tabs->setCurrentIndex(2);
        QVERIFY(!page(0)->isVisible());
        QVERIFY(page(8)->isVisible());

        // A QPointer becomes null if the box is destroyed, which shows whether a new load keeps
        // the controls or builds them anew.
        const QPointer<QLineEdit> phone = form.findChild<QLineEdit *>(QStringLiteral("txtPhone"));
        std::unique_ptr<Database> otherDesk = m_site->openMain();
        QVERIFY(otherDesk->execute(QStringLiteral("UPDATE Person SET Phone = '555-0199' WHERE LastName = 'Adams'")));
        // Leaving saves the pages. Nothing was typed, so the number the other desk has just stored
        // must survive this.
        form.Form_Deactivate();
        form.Form_Activate();
        // Read again into the same pages: a click that activated the window keeps its control.
        QVERIFY(phone);
        QCOMPARE(phone->text(), QStringLiteral("555-0199"));
        QCOMPARE(tabs->count(), 4);

        // Any command will do here: it switches the following activations from loading the record
        // to reading the list.
        button(form, QStringLiteral("Notes"))->trigger();
        addReservation(db(), {.asset = 300, .start = At(2026, 3, 9, 9), .end = At(2026, 3, 9, 17), .last = "Adams", .first = "Grace"});
        QVERIFY(otherDesk->execute(QStringLiteral("UPDATE Person SET Phone = '555-0200' WHERE LastName = 'Adams'")));
        form.Form_Activate();
        // The pages keep the number read before, while the list has gained the booking added
        // above, four rows to five.
        QCOMPARE(phone->text(), QStringLiteral("555-0199"));
        QCOMPARE(form.shownRows().size(), 5);

        // The other desk changed the phone after this window read it: typing over it is
        // refused, the field shows what is stored, and the window stays for the next save.
        const auto storedPhone = [this] {
            return db().query(QStringLiteral("SELECT Phone FROM Person WHERE LastName = 'Adams'"))->first().text(QStringLiteral("Phone"));
        };
        // The window read 555-0199 and the table holds 555-0200, so the save can see that the
        // stored value is not the one that was edited.
        phone->setText(QStringLiteral("555-0142"));
        m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Another user changed Phone meanwhile"));
        form.close();
        QVERIFY(m_prompt->allAnswered());
        QCOMPARE(storedPhone(), QStringLiteral("555-0200"));
        QCOMPARE(phone->text(), QStringLiteral("555-0200"));
        QVERIFY(!form.isFree());

        // The refused save has put 555-0200 in the field. The same text typed over that no longer
        // conflicts, and this close goes through.
        phone->setText(QStringLiteral("555-0142"));
        form.close();
        QCOMPARE(storedPhone(), QStringLiteral("555-0142"));
        QVERIFY(form.isFree());
        // Closing takes the tabs away and clears the refresh flag, so the next record shown in
        // this window is loaded in full.
        QCOMPARE(tabs->count(), 0);
        QVERIFY(!form.RefreshOnActivate());
    }

    // An edit of a location's base cost is saved as soon as the focus leaves the pages, once.
    void aBaseCostIsSavedWhenTheFocusLeavesThePages()
    {
        frmSelect form;
        openLocation(form);
        chooseTab(form, QStringLiteral("Location Costs"));
        auto *cost = form.findChild<QLineEdit *>(QStringLiteral("txtBaseCost"));
        QVERIFY(cost->isVisible());
        // The focus has to be inside the pages first, as the save is tied to its leaving them.
        cost->setFocus();
        cost->selectAll();
        QTest::keyClicks(cost, QStringLiteral("12.50"));
        std::unique_ptr<Database> otherDesk = m_site->openMain();
        list(form)->setFocus();
        // 12.50 times 10000. The window is still open and active, so it was the change of focus
        // that saved.
        QCOMPARE(storedCostBase(), 125000);
        // The pages saved already: the focus going back and forth writes nothing more.
        QVERIFY(otherDesk->execute(QStringLiteral("UPDATE Asset SET CostBase = 0 WHERE AssetID = 5")));
        cost->setFocus();
        list(form)->setFocus();
        // A second save would have put 125000 back over the 0 written from the other desk.
        QCOMPARE(storedCostBase(), 0);
    }

    // Each kind of record gone at another desk is reported in its own words; the window hides.
    void aRecordThatIsGoneIsReportedAndTheWindowHidden_data()
    {
        // The texts are compared whole in the test, so they are spelled here just as the window
        // shows them.
        QTest::addColumn<int>("selectType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("message");
        QTest::newRow("person") << 1 << "Adams"
                                << "Grace"
                                << "DELETE FROM Person WHERE LastName = 'Adams'"
                                << "Trouble opening person record, possibly deleted by another user.";
        QTest::newRow("location") << 27 << "Board Room"
                                  << ""
                                  << "DELETE FROM Asset WHERE AssetID = 5"
                                  << "Trouble Opening Asset Record, Possibly deleted by another user";
        QTest::newRow("organization") << 29 << "Finance"
                                      << ""
                                      << "DELETE FROM Organization WHERE Name = 'Finance'"
                                      << "Trouble Opening organizaton Record, Possibly deleted by another user";
    }
    void aRecordThatIsGoneIsReportedAndTheWindowHidden()
    {
        QFETCH(int, selectType);
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, remove);
        QFETCH(QString, message);
        frmSelect form;
        form.ObjectName = name;
        form.ObjectFirstName = first;
        form.SelectType = selectType;
        // Only the location is looked up by number; the person and the organization are found by
        // name.
        form.ObjectNumber = selectType == 27 ? 5 : 0;
        form.show();
        QVERIFY(form.isVisible());
        // The record is deleted after show() has read it, so the failure comes with the next
        // activation and not with the first reading.
        std::unique_ptr<Database> otherDesk = m_site->openMain();
        QVERIFY(otherDesk->execute(remove));
        m_prompt->expectMessage(Prompt::AnswerOk, message);
        form.Form_Activate();
        QVERIFY(m_prompt->allAnswered());
        // One message and no more: hiding the window must not start another save or load that
        // complains again.
        QCOMPARE(m_prompt->texts(), QStringList{message});
        QVERIFY(form.isFree());
    }

    // A save that is refused says why once and keeps what the user typed, on leaving the
    // window as on closing it (which then stays open); corrected, the next close writes
    // every edit.
    void aRefusedSaveKeepsWhatWasTyped()
    {
        frmSelect form;
        openLocation(form);
        auto *description = form.findChild<QLineEdit *>(QStringLiteral("txtDescription"));
        // A valid edit on a different page from the bad cost. It shows that a refusal holds back
        // the whole save and not just the field at fault.
        description->setText(QStringLiteral("Seats twelve"));
        chooseTab(form, QStringLiteral("Location Costs"));
        auto *cost = form.findChild<QLineEdit *>(QStringLiteral("txtBaseCost"));
        cost->setFocus();
        cost->setText(QStringLiteral("12,50 x"));
        const QString refusal = QStringLiteral("Base Cost: \"12,50 x\" is not a valid number.");
        const auto storedDescription = [this] {
            return db().query(QStringLiteral("SELECT Description FROM Asset WHERE AssetID = 5"))->first().text(QStringLiteral("Description"));
        };
        {
            // A plain scripted prompt would leave the window active throughout. This one takes the
            // activation and returns it, which could start another save or a reload over the typed
            // text. It has its own block, so it is gone before the last close.
            BoxLikePrompt box;
            // Leaving for another window, and coming back.
            box.expectMessage(Prompt::AnswerOk, refusal);
            QWidget other;
            other.show();
            // Activating another window is what makes the form save, and so ask.
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            form.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            QVERIFY2(box.problems().isEmpty(), qPrintable(box.problems().join(QLatin1Char('\n'))));
            // One message, though the form has lost and regained the activation more than once by
            // now.
            QCOMPARE(box.records().size(), 1);
            QCOMPARE(cost->text(), QStringLiteral("12,50 x"));
            QCOMPARE(description->text(), QStringLiteral("Seats twelve"));
            // Neither the cost nor the description was written: the table still holds what init()
            // put there.
            QCOMPARE(storedCostBase(), 0);
            QCOMPARE(storedDescription(), QString());

            // Closing.
            box.expectMessage(Prompt::AnswerOk, refusal);
            form.close();
            QVERIFY2(box.problems().isEmpty(), qPrintable(box.problems().join(QLatin1Char('\n'))));
            // The records add up, so two in all means one message for the close.
            QCOMPARE(box.records().size(), 2);
            QVERIFY(form.isVisible());
            QVERIFY(!form.isFree());
            QCOMPARE(cost->text(), QStringLiteral("12,50 x"));
            QCOMPARE(description->text(), QStringLiteral("Seats twelve"));
            QCOMPARE(storedDescription(), QString());
        }
        cost->setText(QStringLiteral("12.50"));
        form.close();
        QVERIFY(form.isFree());
        // One close writes both edits, the description having waited since before the first
        // refusal.
        QCOMPARE(storedCostBase(), 125000);
        QCOMPARE(storedDescription(), QStringLiteral("Seats twelve"));
    }

    // A record deleted at another desk cannot take the edits: the save says so, and the
    // window closes all the same.
    void aWindowWhoseRecordIsGoneStillCloses()
    {
        frmSelect form;
        openPerson(form);
        form.findChild<QLineEdit *>(QStringLiteral("txtPhone"))->setText(QStringLiteral("555-0142"));
        std::unique_ptr<Database> otherDesk = m_site->openMain();
        QVERIFY(otherDesk->execute(QStringLiteral("DELETE FROM Person WHERE LastName = 'Adams'")));
        // The wording of a failed save; an activation that misses the person reports it in other
        // words.
        m_prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Problem opening Person record, possibly deleted by others."));
        form.close();
        QVERIFY(m_prompt->allAnswered());
        QCOMPARE(m_prompt->records().size(), 1);
        // Correcting the input could not help here, so the window is freed, whereas a refused
        // value keeps it open.
        QVERIFY(form.isFree());
    }

    // A read that fails on activation goes to the error box; Ignore keeps what was read.
    void aFailedReadIsReportedAndIgnorable()
    {
        // Dropped before the window opens, so its first reading already fails. init() builds a new
        // database, which keeps this from the other tests.
        QVERIFY(db().execute(QStringLiteral("DROP TABLE WorkOrder")));
        // Only a part of the message is given; the procedure name is looked for separately in the
        // recorded text.
        m_prompt->expectMessage(Prompt::AnswerIgnore, QStringLiteral("Module = Select Form"));
        frmSelect form;
        openPerson(form);
        QVERIFY(m_prompt->allAnswered());
        QVERIFY(m_prompt->texts().first().contains(QLatin1String("Procedure = Activate")));
        // The two reservations and the wait-list entry were read; just the work request is
        // missing.
        QCOMPARE(form.shownRows().size(), 3);
        QCOMPARE(form.windowTitle(), QStringLiteral("Adams, Grace"));
    }

    void sizeAndColumnsAreKeptOnClose()
    {
        {
            frmSelect form;
            openPerson(form);
            // The stored sizes, or what the list needs where that is more.
            QVERIFY(form.width() >= Twips::toPixels(8085) && form.height() >= Twips::toPixels(5520));
            // QTreeView makes sizeHintForColumn() protected, so it is called through the base
            // class, where it is public.
            const QAbstractItemView *shown = list(form);
            for (int c = 0; c < 7; ++c)
                QCOMPARE(list(form)->columnWidth(c),
                         std::max({Twips::toPixels(1000), shown->sizeHintForColumn(c), list(form)->header()->sectionSizeHint(c)}));
            form.resize(700, 500);
            list(form)->setColumnWidth(2, 150);
            form.resize(100, 100); // below the least size
            QCOMPARE(form.size(), QSize(Twips::toPixels(7900), Twips::toPixels(4000)));
            // Set again because closing stores the size of that moment; without it the least size
            // would be stored.
            form.resize(700, 500);
            menuItem(form, 1)->trigger();
            // Sizes are stored in twips, 15 to the pixel: 700 pixels become 10500.
            QCOMPARE(GetSetting(QStringLiteral("DKR"), QStringLiteral("Display"), QStringLiteral("ExSelectWidth")),
                     QString::number(700 * 15));
            QCOMPARE(GetSetting(QStringLiteral("DKR"), QStringLiteral("Display"), QStringLiteral("ExSelectHeight")),
                     QString::number(500 * 15));
            // The keys count columns from 1, so the column at index 2 is stored as ExSelectWidth3.
            QCOMPARE(GetSetting(QStringLiteral("DKR"), QStringLiteral("Display"), QStringLiteral("ExSelectWidth3")),
                     QString::number(150 * 15));
        }
        {
            // A new object, so the size and the column can only come from the settings.
            frmSelect form;
            openPerson(form);
            QCOMPARE(form.size(), QSize(700, 500));
            QCOMPARE(list(form)->columnWidth(2), 150);
            // Closed maximised: the stored size stays.
            form.showMaximized();
            form.close();
            QCOMPARE(GetSetting(QStringLiteral("DKR"), QStringLiteral("Display"), QStringLiteral("ExSelectWidth")),
                     QString::number(700 * 15));
        }
        // Garbage in the store gives the default width, widened as far as the columns need.
        QVERIFY(SaveSetting(QStringLiteral("DKR"), QStringLiteral("Display"), QStringLiteral("ExSelectWidth"),
                            QStringLiteral("wide")));
        frmSelect form;
        openPerson(form);
        QVERIFY(form.width() >= Twips::toPixels(8085));
        // The columns fit the visible width, so the list needs no sideways scrolling.
        QVERIFY(list(form)->header()->length() <= list(form)->viewport()->width());
    }

    // The widening a window gives itself for one record's list is never stored, and goes with
    // the record: the closed window, opened again when the long text is gone, fits the list it
    // shows then. A size the window system reports late for an earlier opening is no more the
    // user's than when it came in time; a size it reports that the window never gave itself is
    // (a resize by the user through the window manager).
    void theWideningForALongTextIsNotStored()
    {
        const auto stored = [](const QString &key) {
            return GetSetting(QStringLiteral("DKR"), QStringLiteral("Display"), key);
        };
        // Renames the office booking; its name stands in the column at index 6, whose width the
        // test follows.
        const auto nameBooking = [this](const QString &name) {
            return bool(db().execute(QStringLiteral("UPDATE Reservation SET Name = :name WHERE ID = :id"),
                                     {{QStringLiteral("name"), name}, {QStringLiteral("id"), m_office}}));
        };
        frmSelect form;
        openPerson(form);
        // The size that fits the short texts, and the measure for the later openings.
        const QSize fit = form.size();
        const int nameWidth = list(form)->columnWidth(6);
        menuItem(form, 1)->trigger();
        // The phrase has 33 characters, so twelve of them make 396, cut to 370. The window is
        // closed meanwhile and meets the long name when it is opened next.
        QVERIFY(nameBooking(QStringLiteral("Budget review of the north wing, ").repeated(12).left(370)));
        openPerson(form);
        QVERIFY(list(form)->columnWidth(6) > 3 * nameWidth);
        QVERIFY(form.width() > fit.width());
        // Kept to be reported again later, as a size the window once gave itself.
        const QSize wide = form.size();
        menuItem(form, 1)->trigger();
        // The defaults, as whole pixels.
        const auto asShown = [](int twips) { return QString::number(Twips::fromPixels(Twips::toPixels(twips))); };
        const auto checkStored = [&stored, &asShown](const QString &width, const QString &height) {
            QCOMPARE(stored(QStringLiteral("ExSelectWidth")), width);
            QCOMPARE(stored(QStringLiteral("ExSelectHeight")), height);
            QCOMPARE(stored(QStringLiteral("ExSelectWidth7")), asShown(1000));
        };
        checkStored(asShown(8085), asShown(5520));
        QVERIFY(nameBooking(QStringLiteral("Budget review")));
        openPerson(form);
        QCOMPARE(form.size(), fit);
        QCOMPARE(list(form)->columnWidth(6), nameWidth);

        // Resizing the QWindow plays a report from the window system. The size is the one the
        // window chose for the long name, so closing must still store the defaults.
        form.windowHandle()->resize(wide);
        QTRY_COMPARE(form.size(), wide);
        menuItem(form, 1)->trigger();
        checkStored(asShown(8085), asShown(5520));
        openPerson(form);
        QCOMPARE(form.size(), fit);
        // A size the window did not choose for either list, so it has to count as the user's and
        // be stored.
        const QSize users = fit + QSize(30, 20);
        form.windowHandle()->resize(users);
        QTRY_COMPARE(form.size(), users);
        menuItem(form, 1)->trigger();
        checkStored(QString::number(Twips::fromPixels(users.width())), QString::number(Twips::fromPixels(users.height())));
    }

    // The user's resize holds across a box of the program's own (the real one, which takes the
    // activation from the window and gives it back): closed afterwards, the window stores the
    // size the user gave it.
    void aResizeIsKeptAcrossABox()
    {
        frmSelect form;
        openPerson(form);
        const QSize users = form.size() + QSize(30, 20);
        form.windowHandle()->resize(users);
        QTRY_COMPARE(form.size(), users);
        {
            QtPrompt boxes;
            Prompt::setInstance(&boxes);
            // Puts the scripted prompt back even if a check returns early. As it is declared after
            // `boxes`, it runs before that prompt is destroyed.
            const auto scripted = qScopeGuard([this] { Prompt::setInstance(m_prompt); });
            bool answered = false;
            // message() does not return until the box is answered, so the click is queued
            // beforehand and runs in the box's own event loop.
            QTimer::singleShot(0, [&answered] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                // Waits for the activation to reach the box, since the window's loss of it is what
                // the test is about.
                if (box && QTest::qWaitForWindowActive(box)) {
                    box->button(QMessageBox::Ok)->click();
                    answered = true;
                }
            });
            Prompt::instance().message(QStringLiteral("Done."), Prompt::Ok, Prompt::Information);
            QVERIFY(answered);
        }
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Coming back activates the window again, which must not fit it anew to its list.
        QCOMPARE(form.size(), users);
        menuItem(form, 1)->trigger();
        QCOMPARE(GetSetting(QStringLiteral("DKR"), QStringLiteral("Display"), QStringLiteral("ExSelectWidth")),
                 QString::number(Twips::fromPixels(users.width())));
        QCOMPARE(GetSetting(QStringLiteral("DKR"), QStringLiteral("Display"), QStringLiteral("ExSelectHeight")),
                 QString::number(Twips::fromPixels(users.height())));
    }

    void aClosedWindowIsReusedForTheNextRecord()
    {
        frmSelect form;
        openPerson(form);
        QVERIFY(!form.isFree());
        menuItem(form, 1)->trigger();
        QVERIFY(form.isFree());
        // Title and rows go when the window closes, so nothing of the person is left to show with
        // the next record.
        QVERIFY(form.windowTitle().isEmpty());
        QCOMPARE(list(form)->topLevelItemCount(), 0);

        form.ObjectName = QStringLiteral("Board Room");
        form.ObjectNumber = 5;
        form.SelectType = 27;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Board Room"));
        // The room's reservations and wait-list entry, no work orders.
        QCOMPARE(form.shownRows().size(), 2);
        QVERIFY(!button(form, QStringLiteral("New"))->isEnabled());
    }

    void theListIsPainted()
    {
        frmSelect form;
        openPerson(form);
        QTreeWidget *l = list(form);
        const int row = rowWithIcon(form, 26);
        // Taken before the list is cleared below, so both images show the same area.
        const QRect rect = l->visualItemRect(l->topLevelItem(row));
        const QImage image = l->viewport()->grab(rect).toImage();
        // The wait-list icon's gold fill shows in the row.
        bool gold = false;
        // The icon stands at the left, so 40 pixels are searched, and both loops stop at the first
        // match.
        for (int y = 0; y < image.height() && !gold; ++y) {
            for (int x = 0; x < qMin(image.width(), 40) && !gold; ++x)
                gold = image.pixelColor(x, y) == QColor(0xf0, 0xb4, 0x29);
        }
        QVERIFY(gold);
        // And the row's text is drawn: the row is not the blank viewport.
        l->clear();
        // Without its rows the same area must look different, which it would not if nothing had
        // been painted before.
        QVERIFY(l->viewport()->grab(rect).toImage() != image);
    }

    void printListGoesThroughTheReportOutput()
    {
        frmSelect form;
        openPerson(form);
        const QString path = QDir(m_site->root()).filePath(QStringLiteral("activity.txt"));
        ChooserToFile chooser(path);
        ReportJob &job = ReportJob::defaultJob();
        // In this mode the report goes as text to the file that the chooser names, so its content
        // can be read back.
        job.SetOutputMode(ReportJob::TextFile);
        // Set beforehand, so the check after printing shows that the list's landscape setting does
        // not stay on the shared printer.
        job.printer().setOrientation(QPageLayout::Portrait);
        menuItem(form, 22)->trigger();
        QVERIFY(!job.noPageCheck());
        QCOMPARE(job.printer().orientation(), QPageLayout::Portrait);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Cells are separated by tabs and lines end in CR LF. The date in the heading is the
        // clock's day, 2 March 2026.
        QVERIFY2(text.contains(QStringLiteral("Reservation Activity\tAdams, Grace\r\nActivity After 3/2/2026\r\n")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Conference Room\t3/2/2026 8:00:00 AM Until 3/2/2026 5:00:00 PM\t\t\tPlanning")),
                 qPrintable(text));
        // The request is still open, so no date follows the word Completed.
        QVERIFY2(text.contains(QStringLiteral("Work Request\t3/2/2026 8:00:00 AM Completed \t\tFacilities\tFix the lamp")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Desk 300")));
        file.close();
        // Prints the same list as number 22, except that it switches the page check off.
        menuItem(form, 23)->trigger();
        QVERIFY(job.noPageCheck());
        // The job is shared by the whole program, so the mode is put back for the tests that
        // follow.
        job.SetOutputMode(ReportJob::Printer);
    }

    // Each kind of row is printed under its own caption, started or not. `row` adds one row
    // to the person's activity, named by `text` (a reservation's or wait-list entry's name,
    // a work request's or cancellation's note).
    void printListNamesEachKindOfRow_data()
    {
        // Names the kind of row, with " started" at the end if it began before the clock's time;
        // the test takes the string apart again.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("caption");
        QTest::newRow("permanent office") << "permanent"
                                          << "Corner desk" << 1 << "Permanent Office";
        // For the five kinds from permanent office to linked attendee the started icon is the
        // plain one plus 5, here 1 and 6. Equipment and the wait list have pairs of their own.
        QTest::newRow("permanent office, started") << "permanent started"
                                                   << "Corner desk" << 6 << "Permanent Office";
        QTest::newRow("office") << "office"
                                << "Quiet desk" << 2 << "Non-Perm. Office";
        QTest::newRow("office, started") << "office started"
                                         << "Quiet desk" << 7 << "Non-Perm. Office";
        QTest::newRow("conference room") << "room"
                                         << "Board meeting" << 3 << "Conference Room";
        QTest::newRow("conference room, started") << "room started"
                                                  << "Board meeting" << 8 << "Conference Room";
        QTest::newRow("guest extension") << "guest"
                                         << "Visitor" << 4 << "Guest Extension";
        QTest::newRow("guest extension, started") << "guest started"
                                                  << "Visitor" << 9 << "Guest Extension";
        QTest::newRow("linked attendee") << "attendee"
                                         << "Attend Budget review" << 5 << "Linked Attendee";
        QTest::newRow("linked attendee, started") << "attendee started"
                                                  << "Attend Budget review" << 10 << "Linked Attendee";
        QTest::newRow("equipment") << "equipment"
                                   << "Slides" << 29 << "Equipment";
        QTest::newRow("equipment, started") << "equipment started"
                                            << "Slides" << 28 << "Equipment";
        QTest::newRow("wait list") << "wait list"
                                   << "Retreat" << 26 << "Wait List";
        QTest::newRow("wait list, started") << "wait list started"
                                            << "Retreat" << 27 << "Wait List";
        QTest::newRow("work request") << "work request"
                                      << "Fix the lamp" << 21 << "Work Request";
        QTest::newRow("work request overdue") << "work request overdue"
                                              << "Mend the chair" << 25 << "Work Request";
        QTest::newRow("work request completed") << "work request completed"
                                                << "Paint the wall" << 30 << "Work Request";
        QTest::newRow("cancellation") << "cancellation"
                                      << "Called off" << 31 << "Cancellation";
    }
    void printListNamesEachKindOfRow()
    {
        QFETCH(QString, row);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QString, caption);
        // Only the row of this case: the fixture's other rows are removed.
        for (const char *table : {"Reservation", "ExWaitList", "WorkOrder"})
            QVERIFY(db().execute(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
        addAsset(db(), {.id = 301, .name = "Projector", .location = false});
        // Read again because the projector was added after init() had loaded the lists.
        QVERIFY(ReferenceLists::instance().LoadAllLists());
        const bool started = row.endsWith(QLatin1String("started"));
        // A started row began at 8:00 today, an hour before the clock's 9:00; the others lie two
        // days ahead.
        const QDateTime start = started ? At(2026, 3, 2, 8) : At(2026, 3, 4, 9);
        const QDateTime end = started ? At(2026, 3, 2, 17) : At(2026, 3, 4, 17);
        // Cuts " started", eight characters with its space, so "room started" becomes "room".
        const QString kind = started ? row.chopped(8) : row;
        // As it stands this is a plain booking of Desk 300, the "office" case; the branches below
        // change just what makes their kind.
        ReservationRow reservation{.asset = 300, .start = start, .end = end, .name = text, .last = "Adams", .first = "Grace"};
        const auto workOrder = [&](const QString &requested, bool completed) {
            InsertRow(db(), QStringLiteral("WorkOrder"),
                      {{QStringLiteral("LastName"), QStringLiteral("Adams")},
                       {QStringLiteral("FirstName"), QStringLiteral("Grace")},
                       {QStringLiteral("Requested"), requested},
                       {QStringLiteral("Completed"), completed},
                       {QStringLiteral("NoteCategory"), QStringLiteral("Facilities")},
                       {QStringLiteral("Note"), text}});
        };
        if (kind == QLatin1String("permanent")) {
            reservation.more = {{QStringLiteral("Permanent"), true}};
            addReservation(db(), reservation);
        } else if (kind == QLatin1String("office")) {
            addReservation(db(), reservation);
        } else if (kind == QLatin1String("room")) {
            reservation.asset = 5;
            addReservation(db(), reservation);
        } else if (kind == QLatin1String("guest")) {
            reservation.eventType = QStringLiteral("Guest Extension");
            addReservation(db(), reservation);
        } else if (kind == QLatin1String("attendee")) {
            // The booking it refers to was deleted above, so the row is listed as an attendee on
            // the strength of its link alone.
            reservation.link = m_office;
            addReservation(db(), reservation);
        } else if (kind == QLatin1String("equipment")) {
            reservation.asset = 301;
            addReservation(db(), reservation);
        } else if (kind == QLatin1String("wait list")) {
            addWaitListEntry(db(), {.asset = 5, .start = start, .end = end, .name = text, .last = "Adams", .first = "Grace"});
        } else if (kind == QLatin1String("work request")) {
            workOrder(QStringLiteral("2026-03-02 08:00:00"), false);
        } else if (kind == QLatin1String("work request overdue")) {
            // Listed from a week back.
            QVERIFY(SaveSetting(SettingKeys::DatabaseLookback, QStringLiteral("7")));
            // Four days before the clock's date, hence inside the look-back of seven days set
            // above.
            workOrder(QStringLiteral("2026-02-26 08:00:00"), false);
        } else if (kind == QLatin1String("work request completed")) {
            workOrder(QStringLiteral("2026-03-02 08:00:00"), true);
        } else if (kind == QLatin1String("cancellation")) {
            // Long past, so that only its cancellation is listed.
            reservation.name = QStringLiteral("Offsite");
            reservation.start = At(2025, 1, 3, 9);
            reservation.end = At(2025, 1, 3, 11);
            QVERIFY(SaveSetting(SettingKeys::ExtendedShowCancelHistory, QStringLiteral("1")));
            // The note has to name the reservation it cancels, so the booking is inserted first
            // and its key passed on.
            const qint64 cancelled = addReservation(db(), reservation);
            addNote(db(), {.reservation = cancelled, .name = "Cancelled", .category = "Cancellation", .text = text});
        }
        frmSelect form;
        openPerson(form);
        const QList<ActivityRow> rows = form.shownRows();
        // Exactly one row, so the icon and the printed line cannot come from anything else.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().icon, icon);

        const QString path = QDir(m_site->root()).filePath(QStringLiteral("activity.txt"));
        ChooserToFile chooser(path);
        ReportJob &job = ReportJob::defaultJob();
        job.SetOutputMode(ReportJob::TextFile);
        menuItem(form, 22)->trigger();
        job.SetOutputMode(ReportJob::Printer);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        QStringList printed;
        for (const QString &line : lines) {
            // Headings do not contain the row's text and drop out. A line begins with a tab, so
            // field 0 is empty and field 1 is the caption.
            if (line.contains(text))
                printed.append(line.section(QLatin1Char('\t'), 1, 1)); // each cell follows a tab
        }
        QCOMPARE(printed, QStringList{caption});
    }

    // The list is printed on landscape pages; the printer turns back afterwards.
    void printListIsLandscape()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
        frmSelect form;
        openPerson(form);
        const QString path = QDir(m_site->root()).filePath(QStringLiteral("activity.pdf"));
        ChooserToFile chooser(path);
        ReportJob &job = ReportJob::defaultJob();
        // In this mode the pages are written as a PDF to the path the chooser gives.
        job.SetOutputMode(ReportJob::Printer);
        job.printer().setOrientation(QPageLayout::Portrait);
        menuItem(form, 22)->trigger();
        QCOMPARE(job.printer().orientation(), QPageLayout::Portrait);
        QVERIFY(QFile::exists(path));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        QVERIFY(info.waitForFinished());
        const QString said = QString::fromUtf8(info.readAllStandardOutput());
        // pdfinfo prints the page size as width, then height, in points.
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(said);
        QVERIFY2(size.hasMatch(), qPrintable(said));
        // Wider than high means landscape, whatever paper size the printer is set to.
        QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(said));
    }
};

// Supplies main() with a QApplication, which widgets need, and runs the private slots as tests.
// The class is declared in a source file, so its moc output is included below.
QTEST_MAIN(tst_SelectForm)
#include "tst_selectform.moc"
