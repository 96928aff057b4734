// The kiosk as the README starts it (wherabout K) on a demo site of its own: a person books
// a room on the keypad from the profile, another vacates the office with a return, and
// Escape in either dialog leaves the database as it was.

#include "Clock.h"
#include "Database.h"
#include "DemoSite.h"
#include "Formats.h"
#include "Help.h"
#include "HelpOpened.h"
#include "KioskReserve.h"
#include "LocatorLog.h"
#include "LocatorStart.h"
#include "Progress.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "TestFixture.h"
#include "WindowCheck.h"
#include "frmInfo.h"
#include "frmMain.h"
#include "frmProgress.h"
#include "frmProperties.h"
#include "frmSelfRes.h"
#include "frmSelfVacate.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using Locator::frmMain;

namespace {

// A touch on a control a user can reach.
#define TOUCH(control) \
    do { \
        QWidget *touched_ = (control); \
        QVERIFY_USABLE(touched_); \
        QTest::mouseClick(touched_, Qt::LeftButton, {}, touched_->rect().center()); \
    } while (false)

// Every reservation and note of the site, one text a row.
QStringList siteRows(Database &db)
{
    QStringList rows;
    for (const char *table : {"Reservation", "Note"}) {
        for (const DbRow &row : *db.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(QLatin1String(table)))) {
            QStringList fields;
            for (int i = 0; i < row.record().count(); ++i)
                fields << row.value(i).toString();
            rows << QLatin1String(table) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
        }
    }
    return rows;
}

} // namespace

class tst_KioskJourney : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoSite> demo;
    std::unique_ptr<TestFixture> fixture;
    ScriptedPrompt *prompt = nullptr;
    WatchedClock *clock = nullptr;
    QPointer<frmMain> window;

    std::unique_ptr<Database> openDemo() const
    {
        Result<std::unique_ptr<Database>> opened = Database::open(demo->databasePath());
        return opened ? opened.take() : nullptr;
    }
    // The letter tab of the person's last name, then the person in the list.
    void touchPerson(const QString &name)
    {
        auto *tabs = window->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        int letter = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == name.left(1))
                letter = i;
        QVERIFY(letter >= 0);
        QVERIFY_USABLE(tabs);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(letter).center());
        auto *list = window->findChild<QListWidget *>(QStringLiteral("ListView1"));
        QVERIFY_USABLE(list);
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        QCOMPARE(window->current()->Name, name);
    }
    QWidget *toolButton(const QString &name) const
    {
        auto *bar = window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        return bar->widgetForAction(window->findChild<QAction *>(name));
    }
    // Runs `answer` on the dialog that `open` shows, once its controls were found where a
    // user can reach them at its size and at its least.
    template<typename Dialog>
    void inDialogOf(const std::function<void()> &open, const std::function<void(Dialog *)> &answer)
    {
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            seen = true;
            const QStringList faults = WindowCheck::WindowFaultsAtBothSizes(dialog);
            if (!faults.isEmpty())
                dialog->reject();
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            answer(dialog);
        });
        open();
        QVERIFY2(seen, Dialog::staticMetaObject.className());
    }
    // The same for the dialog that the toolbar button opens.
    template<typename Dialog>
    void inDialog(const QString &button, const std::function<void(Dialog *)> &answer)
    {
        inDialogOf<Dialog>(
            [this, &button] {
                QWidget *tool = toolButton(button);
                QVERIFY_USABLE(tool);
                QTest::mouseClick(tool, Qt::LeftButton, {}, tool->rect().center());
            },
            answer);
    }
    // As the README starts it at a kiosk; nothing is asked on the way.
    void startKiosk(const QStringList &arguments = {QStringLiteral("wherabout"), QStringLiteral("K")})
    {
        window = Locator::StartLocator(arguments, [this](frmMain &main) {
            main.setLog(LocatorLog(QDir(demo->root()).filePath(QStringLiteral("w.Log")),
                                   QDir(demo->root()).filePath(QStringLiteral("w2.Log"))));
            main.setPdfPath(QDir(demo->root()).filePath(QStringLiteral("map.pdf")));
        });
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY2(prompt->problems().isEmpty(), qPrintable(prompt->problems().join('\n')));
    }
    static void keyIn(QWidget *dialog, const QString &code)
    {
        for (const QChar digit : code)
            TOUCH(dialog->findChild<QPushButton *>(QStringLiteral("cmdKeypad") + digit));
    }

    // Grace Adams books a room on the keypad: she asks for the rooms free on this floor until
    // tomorrow night and touches the first one.
    // The reservation in her name runs from now to the end of tomorrow, in the room the
    // kiosk then shows her.
    void bookOnTheKeypad()
    {
        touchPerson(QStringLiteral("Adams, Grace"));
        const QDateTime now = Clock::instance().now();
        const QDate tomorrow = now.date().addDays(1);
        std::unique_ptr<Database> db = openDemo();
        QVERIFY(db);
        const int before = db->query(QStringLiteral("SELECT MAX(ID) FROM Reservation"))->value(0).value(0).toInt();

        inDialog<Locator::frmSelfRes>(QStringLiteral("Reserve"), [&tomorrow](Locator::frmSelfRes *dialog) {
            keyIn(dialog, QStringLiteral("1001"));
            QCOMPARE(dialog->code(), QStringLiteral("1001"));
            TOUCH(dialog->findChild<QRadioButton *>(QStringLiteral("Option1_1"))); // all free rooms on this floor
            auto *end = dialog->findChild<QDateEdit *>(QStringLiteral("dtcEnd"));
            QVERIFY_USABLE(end);
            end->setDate(tomorrow);
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblTime"))->text(), QStringLiteral("Midnight"));
            TOUCH(dialog->findChild<QPushButton *>(QStringLiteral("Command2")));
        });
        const QList<QPushButton *> rooms = window->shownRoomButtons();
        QVERIFY(!rooms.isEmpty());
        const QString room = rooms.first()->property("Tag").toString();
        TOUCH(rooms.first());

        const DbRows added = *db->query(QStringLiteral("SELECT R.*, A.Name AS AssetName FROM Reservation R "
                                                       "JOIN Asset A ON A.AssetID = R.Asset WHERE R.ID > :Before"),
                                        {{QStringLiteral("Before"), before}});
        QCOMPARE(added.size(), 1);
        const DbRow row = added.first();
        QCOMPARE(row.text(QStringLiteral("Name")), QStringLiteral("Adams, Grace"));
        QCOMPARE(row.text(QStringLiteral("LastName")), QStringLiteral("Adams"));
        QCOMPARE(row.text(QStringLiteral("FirstName")), QStringLiteral("Grace"));
        QCOMPARE(row.text(QStringLiteral("AssetName")), room);
        QVERIFY2(qAbs(row.dateTime(QStringLiteral("Start")).secsTo(now)) < 120, qPrintable(row.text(QStringLiteral("Start"))));
        QCOMPARE(row.dateTime(QStringLiteral("End")), QDateTime(tomorrow.addDays(1), QTime(0, 0), Qt::UTC));
        // The kiosk shows her the room on the map.
        auto *there = window->findChild<QLabel *>(QStringLiteral("lblThere"));
        QVERIFY(there->isVisible());
        QCOMPARE(there->text(), room);
        QVERIFY(window->findChild<QLabel *>(QStringLiteral("cmdThere"))->isVisible());
        QVERIFY(window->shownRoomButtons().isEmpty());
    }

private slots:
    void initTestCase()
    {
        demo = std::make_unique<DemoSite>();
        QVERIFY2(demo->isValid(), qPrintable(demo->error()));
        demo->use();
        // The kiosk's timed messages wait on this clock, which stands at the time the demo
        // was made and moves on only while they wait, and by ten minutes between a booking
        // and its vacating. Late in the evening it stands at 23:00 instead, so that those
        // minutes never cross midnight and change which day "tomorrow" is between the two.
        const QDateTime local = QDateTime::currentDateTime();
        const QTime minute(local.time().hour(), local.time().minute());
        fixture = std::make_unique<TestFixture>(QDateTime(local.date(), qMin(minute, QTime(23, 0)), Qt::UTC));
        clock = &fixture->clock;
        prompt = &fixture->prompt;
        startKiosk();
    }
    // Each function answers for its own boxes: one it left unanswered or did not expect fails
    // that function alone, and the next starts with a script of its own.
    void cleanup()
    {
        const QStringList problems = prompt->problems();
        prompt->clear();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
    // Help is the locator's, not an entry's: touched right after the kiosk's start, with nobody
    // picked, it opens wherabout's help page, or says where the page lies when no web browser
    // starts.
    void helpOpensBeforeAnyoneIsPicked_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::newRow("a web browser starts") << true;
        QTest::newRow("no web browser") << false;
    }
    void helpOpensBeforeAnyoneIsPicked()
    {
        QFETCH(bool, browser);
        delete window;
        startKiosk();
        QVERIFY(!window->current());
        QList<QUrl> opened;
        SetHelpOpener([&opened, browser](const QUrl &url) {
            opened << url;
            return browser;
        });
        const auto restore = qScopeGuard([] { SetHelpOpener({}); });
        if (!browser)
            prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("No web browser could be started to show the help page"));
        TOUCH(toolButton(QStringLiteral("Help")));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().fileName(), QStringLiteral("wherabout.html"));
        QVERIFY2(prompt->allAnswered(), "the box saying where the help page lies was not shown");
    }
    // The kiosk and the desk's locator, and every window their commands open, hold their
    // controls where a user can reach them, at the size the program gives them and at their
    // least. Help would start the desktop's browser and Exit end the program: not given.
    void windowsHoldTheirControls_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("kiosk") << QStringList{"wherabout", "K"};
        QTest::newRow("desk") << QStringList{"wherabout"};
    }
    void windowsHoldTheirControls()
    {
        QFETCH(QStringList, arguments);
        delete window;
        startKiosk(arguments);
        touchPerson(QStringLiteral("Diaz, Maria"));
        const WindowCheck::WalkReport report =
            WindowCheck::WalkWindow(window, {.skip = {QStringLiteral("Help"), QStringLiteral("Exit Program")}});
        QVERIFY2(report.faults.isEmpty(), qPrintable(report.faults.join('\n')));
        // The walk shows every tab, which drops the pick: the windows of a person's commands
        // and of the menu are opened here, each checked as it shows.
        touchPerson(QStringLiteral("Adams, Grace"));
        inDialog<Locator::frmInfo>(QStringLiteral("Phones"), [](Locator::frmInfo *box) { box->accept(); });
        inDialogOf<Locator::frmProperties>([this] { window->findChild<QAction *>(QStringLiteral("mnuPopup5"))->trigger(); },
                                           [](Locator::frmProperties *dialog) { dialog->reject(); });
    }
    // F1 opens wherabout's own help page.
    void f1OpensTheHelpPage()
    {
        const QList<QUrl> help = HelpOpenedByKey(window);
        QCOMPARE(help.size(), 1);
        QCOMPARE(help.first().fileName(), QStringLiteral("wherabout.html"));
        QVERIFY(QFileInfo::exists(QStringLiteral(DESKORA_SOURCE_DIR "/help/wherabout.html")));
    }
    // Print is offered where there is a map to print: for a person who holds a desk, not for
    // one picked next who holds no room, nor before anyone is picked; the map of the person
    // before is never printed for them.
    void printIsOfferedOnlyWithAMap()
    {
        delete window;
        startKiosk();
        QWidget *print = toolButton(QStringLiteral("Print"));
        QVERIFY(print->isVisible());
        QVERIFY(!print->isEnabled());
        touchPerson(QStringLiteral("Kowalski, Piotr"));
        QVERIFY_USABLE(print);
        touchPerson(QStringLiteral("Baker, Tom"));
        QCOMPARE(window->current()->Asset, 0);
        QVERIFY(print->isVisible());
        QVERIFY(!print->isEnabled());
    }
    // Print at a kiosk without a printer: the map goes into a file, and a box that goes by
    // itself names it, shown and painted on the screen while it stands.
    void printWithoutAPrinterSaysWhereTheMapWent()
    {
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("a printer is installed here: the map goes to it");
        const QString pdf = QDir(demo->root()).filePath(QStringLiteral("map.pdf"));
        QFile::remove(pdf);
        // He holds a desk of the demo since the last hour.
        touchPerson(QStringLiteral("Kowalski, Piotr"));
        SetProgressDisplay(ProgressWindow());
        const auto noDisplay = qScopeGuard([this] {
            clock->setWatch({});
            SetProgressDisplay(nullptr);
        });
        QString said, fault;
        WatchShownMessage(*clock, &said, &fault);
        const QDateTime touched = clock->now();
        TOUCH(toolButton(QStringLiteral("Print")));
        QCOMPARE(said, QStringLiteral("No printer is installed: the map was saved as ") + pdf);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // It went by itself, five seconds on.
        QCOMPARE(clock->now(), touched.addSecs(5));
        QVERIFY(!ProgressWindow()->isVisible());
        QVERIFY(QFileInfo(pdf).size() > 0);
    }
    void cleanupTestCase()
    {
        delete window;
        fixture.reset();
    }

    void keypadBooking() { bookOnTheKeypad(); }

    // Ten minutes later, on the kiosk started anew, Grace gives the room up until tomorrow: her
    // reservation ends now with its note, and a copy brings her back from tomorrow to the
    // end she had booked.
    void vacatingWithAReturn()
    {
        const auto tenMinutesLater = [this] {
            clock->advance(600);
            delete window;
            startKiosk();
            touchPerson(QStringLiteral("Adams, Grace"));
        };
        tenMinutesLater();
        if (window->current() && window->current()->Reservation == 0) {
            // Her room of the keypad's booking, booked here when that has not run before.
            bookOnTheKeypad();
            if (QTest::currentTestFailed())
                return;
            tenMinutesLater();
        }
        std::unique_ptr<Database> db = openDemo();
        QVERIFY(db);
        const qint32 id = window->current()->Reservation;
        QVERIFY(id != 0);
        const QString byId = QStringLiteral("SELECT * FROM Reservation WHERE ID = :ID");
        const DbRow held = db->query(byId, {{QStringLiteral("ID"), id}})->value(0);
        QCOMPARE(held.text(QStringLiteral("Name")), QStringLiteral("Adams, Grace"));
        const QDateTime formerEnd = held.dateTime(QStringLiteral("End"));
        const QDateTime now = Clock::instance().now();
        const QDate tomorrow = now.date().addDays(1);
        const int before = db->query(QStringLiteral("SELECT MAX(ID) FROM Reservation"))->value(0).value(0).toInt();

        prompt->expectMessage(Prompt::AnswerOk, QStringLiteral("Room Vacated, Return Reservation Confirmed"));
        inDialog<Locator::frmSelfVacate>(QStringLiteral("Vacate"), [&tomorrow](Locator::frmSelfVacate *dialog) {
            keyIn(dialog, QStringLiteral("1001"));
            TOUCH(dialog->findChild<QRadioButton *>(QStringLiteral("Option1_1"))); // I will still need the room
            auto *end = dialog->findChild<QDateEdit *>(QStringLiteral("dtcEnd"));
            QVERIFY_USABLE(end);
            end->setDate(tomorrow);
            TOUCH(dialog->findChild<QPushButton *>(QStringLiteral("Command2")));
        });
        QVERIFY(prompt->allAnswered());

        const DbRow shortened = db->query(byId, {{QStringLiteral("ID"), id}})->value(0);
        QCOMPARE(shortened.dateTime(QStringLiteral("End")), now);
        QCOMPARE(shortened.dateTime(QStringLiteral("Start")), held.dateTime(QStringLiteral("Start")));
        QCOMPARE(shortened.value(QStringLiteral("Asset")), held.value(QStringLiteral("Asset")));
        const DbRows notes = *db->query(QStringLiteral("SELECT * FROM Note WHERE Reservation = :ID"), {{QStringLiteral("ID"), id}});
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().text(QStringLiteral("NoteCategory")), QStringLiteral("Cancellation"));
        QCOMPARE(notes.first().text(QStringLiteral("Note")), QStringLiteral("Locator Self-Ended until ") + ShortDate(tomorrow));

        const DbRows copies = *db->query(QStringLiteral("SELECT * FROM Reservation WHERE ID > :Before"),
                                         {{QStringLiteral("Before"), before}});
        QCOMPARE(copies.size(), 1);
        const DbRow back = copies.first();
        for (const char *same : {"Asset", "Name", "LastName", "FirstName", "Organization", "EventType"})
            QCOMPARE(back.value(QLatin1String(same)), held.value(QLatin1String(same)));
        QCOMPARE(back.dateTime(QStringLiteral("Start")), QDateTime(tomorrow, QTime(0, 0), Qt::UTC));
        QCOMPARE(back.dateTime(QStringLiteral("End")), formerEnd);
        // She is out now: the marker of her room is gone.
        QCOMPARE(window->current()->Reservation, 0);
        QVERIFY(window->findChild<QLabel *>(QStringLiteral("cmdThere"))->isHidden());
    }

    // Escape in the booking dialog (Maria Diaz holds nothing now) and in the vacate dialog
    // (Piotr Kowalski's desk of today): both dialogs close and nothing in the database changes.
    void escapeChangesNothing()
    {
        std::unique_ptr<Database> db = openDemo();
        QVERIFY(db);
        const QStringList before = siteRows(*db);

        touchPerson(QStringLiteral("Diaz, Maria"));
        inDialog<Locator::frmSelfRes>(QStringLiteral("Reserve"), [](Locator::frmSelfRes *dialog) {
            keyIn(dialog, QStringLiteral("1004"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QVERIFY(window->selfRes()->isHidden());
        QCOMPARE(siteRows(*db), before);

        touchPerson(QStringLiteral("Kowalski, Piotr"));
        QVERIFY(window->current()->Reservation != 0);
        inDialog<Locator::frmSelfVacate>(QStringLiteral("Vacate"), [](Locator::frmSelfVacate *dialog) {
            keyIn(dialog, QStringLiteral("1011"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QVERIFY(window->selfVacate()->isHidden());
        QCOMPARE(siteRows(*db), before);
        QVERIFY(window->current()->Reservation != 0);
        QVERIFY(window->findChild<QLabel *>(QStringLiteral("lblThere"))->isVisible());
    }
};

QTEST_MAIN(tst_KioskJourney)
#include "tst_kioskjourney.moc"
