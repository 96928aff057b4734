// The README's first booking in dkmain, on a demo made at four hours of the day: the person
// the README names opened from the main list, F2, the quick search as the dialog opens it
// (the person's space type and area) lists the two rooms the README names, and OK stores
// the reservation. The demo is made with the clock the program reads standing at that hour,
// so the test reads the same whatever the hour it runs; that the demo's bookings are dated
// from that hour is checked on their own. The windows on the way show what they hold: the
// person's activity list and, with the log on, the Log Viewer, their columns whole.

#include "DataGrid.h"
#include "Database.h"
#include "DeskOnDemo.h"
#include "ProgramStart.h"
#include "ScreenImage.h"
#include "frmLog.h"
#include "frmReservation.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>

using Desk::frmMain;

class tst_FirstSteps : public QObject
{
    Q_OBJECT

    // Every shown column of `view` as wide as what it shows, its caption and its cells.
    static void checkColumnsWhole(QAbstractItemView *view, QHeaderView *header)
    {
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const QString caption = header->model()->headerData(column, header->orientation()).toString();
            QVERIFY2(header->sectionSize(column) >= view->sizeHintForColumn(column),
                     qPrintable(QStringLiteral("%1: %2 px wide, %3 px shown").arg(caption).arg(header->sectionSize(column)).arg(view->sizeHintForColumn(column))));
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column), qPrintable(caption));
        }
    }

    // The person's window opens wide and high enough for the activity list: each column as
    // wide as what it shows, the columns side by side and the first rows in view, the window
    // on its screen.
    static void checkActivityShownWhole(frmSelect *person)
    {
        auto *activity = person->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QVERIFY_USABLE(activity);
        QVERIFY(activity->topLevelItemCount() >= 2);
        checkColumnsWhole(activity, activity->header());
        const QRect screen = person->screen()->availableGeometry();
        const QRect frame = person->frameGeometry();
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        // Side by side, unless the screen is too narrow for them and the window as wide as it.
        QVERIFY2(activity->header()->length() <= activity->viewport()->width() || frame.width() >= screen.width() - 1,
                 qPrintable(QStringLiteral("%1 px of columns in %2 px").arg(activity->header()->length()).arg(activity->viewport()->width())));
        const int rows = std::min(activity->topLevelItemCount(), 10);
        QVERIFY(activity->viewport()->rect().contains(activity->visualItemRect(activity->topLevelItem(rows - 1))));
    }

private slots:
    void initTestCase() { StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR")); }
    void cleanup() { DeskOnDemo::closeEverything(); }

    // The demo made as the README makes one at another hour (DESKORA_DEMO_NOW through
    // scripts/make-demo.sh): its bookings are dated from that moment, this afternoon's
    // interview in Harbor on that day and the desk taken since the last hour from the hour
    // before, the evening before just after midnight.
    void theDemoIsDatedFromTheHourItIsMadeAt_data()
    {
        QTest::addColumn<QDateTime>("madeAt");
        QTest::addColumn<QDateTime>("deskFrom");
        const QDate day(2026, 1, 7);
        QTest::newRow("00:30") << QDateTime(day, QTime(0, 30), Qt::UTC) << QDateTime(day.addDays(-1), QTime(23, 0), Qt::UTC);
        QTest::newRow("17:59") << QDateTime(day, QTime(17, 59), Qt::UTC) << QDateTime(day, QTime(16, 0), Qt::UTC);
    }
    void theDemoIsDatedFromTheHourItIsMadeAt()
    {
        QFETCH(QDateTime, madeAt);
        QFETCH(QDateTime, deskFrom);
        DemoSite demo(madeAt);
        QVERIFY2(demo.isValid(), qPrintable(demo.error()));
        Result<std::unique_ptr<Database>> opened = Database::open(demo.databasePath());
        QVERIFY2(opened, qPrintable(opened.reason()));
        const auto booked = [&opened](const QString &room, const QString &name) {
            return (*opened)->query(QStringLiteral("SELECT R.Start, R.\"End\" FROM Reservation R JOIN Asset A ON A.AssetID = R.Asset "
                                                   "WHERE A.Name = :room AND R.Name = :name"),
                                    {{"room", room}, {"name", name}})
                .valueOr({});
        };
        const DbRows interview = booked(QStringLiteral("Harbor"), QStringLiteral("Candidate Interview"));
        QCOMPARE(interview.size(), 1);
        QCOMPARE(interview.first().dateTime(QStringLiteral("Start")), QDateTime(madeAt.date(), QTime(14, 0), Qt::UTC));
        QCOMPARE(interview.first().dateTime(QStringLiteral("End")), QDateTime(madeAt.date(), QTime(15, 0), Qt::UTC));
        const DbRows desk = booked(QStringLiteral("Desk N-01"), QStringLiteral("Kowalski, Piotr"));
        QCOMPARE(desk.size(), 1);
        QCOMPARE(desk.first().dateTime(QStringLiteral("Start")), deskFrom);
        QCOMPARE(desk.first().dateTime(QStringLiteral("End")), deskFrom.addSecs(9 * 3600));
    }

    void newReservationFromTheQuickSearch_data()
    {
        QTest::addColumn<QTime>("hour");
        QTest::newRow("00:30, just after midnight") << QTime(0, 30);
        QTest::newRow("09:00, the morning") << QTime(9, 0);
        QTest::newRow("17:59, the end of the working day") << QTime(17, 59);
        QTest::newRow("23:30, before midnight") << QTime(23, 30);
    }
    void newReservationFromTheQuickSearch()
    {
        QFETCH(QTime, hour);
        // A Wednesday: the demo's weekly plan books the weekdays from the day after tomorrow.
        const QDateTime now(QDate(2026, 1, 7), hour, Qt::UTC);
        TestFixture fixture(now);
        DemoSite demo(now);
        frmMain *main = DeskOnDemo::startOn(demo, fixture.prompt);
        QVERIFY(main);

        frmSelect *person = DeskOnDemo::openFromList(main, 2, QStringLiteral("Baker, Tom"));
        QVERIFY(person);
        checkActivityShownWhole(person);
        auto *activity = person->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QTest::keyClick(activity, Qt::Key_F2);
        auto *dialog = person->findChild<Desk::frmReservation *>();
        QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));

        auto *pages = dialog->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        QVERIFY_USABLE(pages);
        QCOMPARE(pages->tabText(2).remove(QLatin1Char('&')), QStringLiteral("Pick Room"));
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(2).center());
        // The quick search as the dialog opens it: the person's space type and area.
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("cbEventSearch"))->currentText(), QStringLiteral("Meeting"));
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("cbAreaSearch"))->currentText(), QStringLiteral("North Wing"));
        auto *show = dialog->findChild<QPushButton *>(QStringLiteral("cmdShow"));
        QVERIFY_USABLE(show);
        QTest::mouseClick(show, Qt::LeftButton);
        auto *rooms = dialog->findChild<QListWidget *>(QStringLiteral("List1"));
        // The README's two rooms: the wing's other meeting rooms are taken for part of the day.
        QStringList listed;
        for (int i = 0; i < rooms->count(); ++i)
            listed << rooms->item(i)->text();
        QCOMPARE(listed, (QStringList{QStringLiteral("Beacon"), QStringLiteral("Pier")}));
        QVERIFY_USABLE(rooms);
        QListWidgetItem *first = rooms->item(0);
        const QString room = first->text();
        QTest::mouseClick(rooms->viewport(), Qt::LeftButton, {}, rooms->visualItemRect(first).center());
        auto *choice = dialog->findChild<QLabel *>(QStringLiteral("txtAssetName"));
        QCOMPARE(choice->text(), room);
        // The arrow keys choose as the click does: the room booked is the one shown selected.
        QTest::keyClick(rooms, Qt::Key_Down);
        QCOMPARE(choice->text(), rooms->item(1)->text());
        QTest::keyClick(rooms, Qt::Key_Up);
        QCOMPARE(choice->text(), room);

        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        QVERIFY_USABLE(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY2(fixture.prompt.problems().isEmpty(), qPrintable(fixture.prompt.problems().join(QLatin1Char('\n'))));

        // Stored for the whole of today, the hours the dialog opens with.
        const DbRows booked = *dbMain()->query(
            QStringLiteral("SELECT R.Start, R.\"End\" FROM Reservation R JOIN Asset A ON A.AssetID = R.Asset "
                           "WHERE R.LastName = :last AND R.FirstName = :first AND A.Name = :room"),
            {{"last", QStringLiteral("Baker")}, {"first", QStringLiteral("Tom")}, {"room", room}});
        QCOMPARE(booked.size(), 1);
        QCOMPARE(booked.first().dateTime(QStringLiteral("Start")), QDateTime(now.date(), QTime(0, 0), Qt::UTC));
        QCOMPARE(booked.first().dateTime(QStringLiteral("End")), QDateTime(now.date().addDays(1), QTime(0, 0), Qt::UTC));
    }

    // A location's window, opened from the main list, shows the start of a description longer
    // than its box, as the user reads it.
    void aLocationsDescriptionShowsItsStart()
    {
        TestFixture fixture;
        DemoSite demo;
        frmMain *main = DeskOnDemo::startOn(demo, fixture.prompt);
        QVERIFY(main);
        frmSelect *room = DeskOnDemo::openFromList(main, 27, QStringLiteral("Harbor"));
        QVERIFY(room);
        DeskOnDemo::turnToPage(room, QStringLiteral("Profile"));
        auto *description = room->findChild<QLineEdit *>(QStringLiteral("txtDescription"));
        QVERIFY_USABLE(description);
        const QString text = QStringLiteral("Meeting room facing the harbor, seats 8");
        QCOMPARE(description->text(), text);
        // Longer than the box: the box shows a part of it, the part it begins with.
        QVERIFY(description->fontMetrics().horizontalAdvance(text) > description->contentsRect().width());
        QCOMPARE(description->cursorPosition(), 0);
        QVERIFY2(description->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < description->fontMetrics().averageCharWidth() * 2,
                 qPrintable(QStringLiteral("the text begins at %1 px").arg(description->inputMethodQuery(Qt::ImCursorRectangle).toRect().left())));
        QTRY_COMPARE(ShownTextFault(description), QString());
        QVERIFY2(fixture.prompt.problems().isEmpty(), qPrintable(fixture.prompt.problems().join(QLatin1Char('\n'))));
    }

    // Admin, Log Viewer on a logged booking: its columns show their values whole, the dates too.
    void theLogViewerShowsItsDatesWhole()
    {
        const QDateTime now(QDate(2026, 1, 7), QTime(9, 0), Qt::UTC);
        TestFixture fixture(now);
        DemoSite demo(now);
        {
            Result<std::unique_ptr<Database>> log = Database::open(QDir(demo.dataDir()).filePath(QStringLiteral("DKRLOG.MDB")));
            QVERIFY2(log, qPrintable(log.reason()));
            const Result<DbChange> written = (*log)->execute(
                QStringLiteral("INSERT INTO Log (\"Date\", \"User\", Change, Comment, ID, Start, \"End\", Name, Asset, EventType, "
                               "LastName, FirstName, Organization, Area, Link, Attendees) VALUES ('2026-12-16 13:45:59', "
                               "'Grace Adams', 'Add', 'No Comment', 12, '2026-12-16 14:00:00', '2026-12-16 15:30:00', "
                               "'Quarterly Planning', 1, 'Meeting', 'Baker', 'Tom', 'Engineering', 'North Wing', 0, 3)"));
            QVERIFY2(written, qPrintable(written.reason()));
        }
        frmMain *main = DeskOnDemo::startOn(demo, fixture.prompt);
        QVERIFY(main);
        main->findChild<QAction *>(QStringLiteral("mnuAdminLog"))->trigger();
        auto *viewer = main->findChild<frmLog *>(QStringLiteral("frmLog"));
        QVERIFY(viewer && QTest::qWaitForWindowExposed(viewer));
        QTableView *grid = viewer->grid()->view();
        QVERIFY_USABLE(grid);
        QCOMPARE(grid->model()->rowCount(), 1);
        checkColumnsWhole(grid, grid->horizontalHeader());
        viewer->reject();
        QVERIFY2(fixture.prompt.problems().isEmpty(), qPrintable(fixture.prompt.problems().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_FirstSteps)
#include "tst_firststeps.moc"
