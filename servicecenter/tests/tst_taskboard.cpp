// The service center's task derivation on a fixture site: each view's rows at the edges of its
// time window, the filters, the walk through the list and the mark of one flag; the quick
// status and the working-day rule beside it.

#include "Database.h"
#include "LocationPrefix.h"
#include "QuickStatus.h"
#include "SiteBuilder.h"
#include "TaskBoard.h"
#include "TaskQuery.h"
#include "TestDataDir.h"
#include "TestFixture.h"
#include "WorkingDay.h"

#include <QRegularExpression>
#include <QTest>

// Runs the query, the board, the quick status and the working-day rule against a small site that
// is built anew for each test and each data row, so no test leans on rows another left. Query
// tests book reservations, read them with a filter from day() and compare the names, order
// included. Board tests share the same connection and call show first, because show fills the list
// that the walk and the marks work on; marks are then checked on the board and in the stored row.
// TaskView is declared a metatype so that it can be a column of test data.
Q_DECLARE_METATYPE(TaskView)

namespace {
// Monday 5 January 2026, the whole day.
const QDateTime kMonday = At(2026, 1, 5);
// The end of the default range: a day is given by its own midnight and the next one.
const QDateTime kTuesday = At(2026, 1, 6);

// Keeps the order of the tasks, so comparing the result checks the sorting as well as the
// selection.
QStringList names(const QList<ServiceTask> &tasks)
{
    QStringList list;
    for (const ServiceTask &task : tasks)
        list << task.name();
    return list;
}

// Sets the range alone; a test that needs the prefix, the uncompleted tasks or the conference rule
// sets that field on the result.
TaskQuery::Filter day(const QDateTime &start = kMonday, const QDateTime &end = kTuesday)
{
    TaskQuery::Filter filter;
    filter.start = start;
    filter.end = end;
    return filter;
}
} // namespace

// The fixture site lives in two members that init fills and cleanup empties around each run, and
// the helpers below work on whichever database is current.
class tst_TaskBoard : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

    // Declared before the database, so that on destruction too the connection goes first.
    std::unique_ptr<TestDataDir> site;
    std::unique_ptr<Database> db;

    // QVERIFY returns without a value and so cannot stand in a function that returns a list; a
    // failed read is logged with its reason instead.
    QList<ServiceTask> read(TaskView view, const TaskQuery::Filter &filter)
    {
        QList<ServiceTask> tasks;
        const Outcome outcome = TaskQuery::read(*db, view, filter, &tasks);
        if (!outcome)
            qWarning("%s", qPrintable(outcome.reason()));
        return tasks;
    }
    // A booking of a day or more ending at `end`, or starting at `start`, named as given.
    qint64 startingAt(const QString &name, const QDateTime &start, int asset = 300)
    {
        // The end lies three days after the start, so a booking that starts within the tested day
        // does not also end in it.
        return addReservation(*db, {.asset = asset, .start = start, .end = start.addDays(3), .name = name});
    }
    qint64 endingAt(const QString &name, const QDateTime &end, int asset = 300)
    {
        // The mirror of startingAt: the start lies three days before the end and so outside the
        // day whose ends are tested.
        return addReservation(*db, {.asset = asset, .start = end.addDays(-3), .end = end, .name = name});
    }
    DbRow row(qint64 id)
    {
        // Takes every column, so a test can compare a whole row before and after a change.
        const DbRows rows = *db->query(QStringLiteral("SELECT * FROM Reservation WHERE ID = :ID"), {{"ID", id}});
        return rows.value(0);
    }

private slots:
    void init()
    {
        // The order matters: the directory first, then the database in it, then the office that
        // bookings use unless told otherwise. When a check here fails, QTest does not run the test
        // itself.
        site = std::make_unique<TestDataDir>();
        QVERIFY(site->isValid());
        db = site->openMain();
        QVERIFY(db);
        addAsset(*db, {.id = 300, .name = "Office 300"});
    }
    void cleanup()
    {
        // The connection is closed before the directory object that opened it goes.
        db.reset();
        site.reset();
    }

    void windowEdges_data()
    {
        QTest::addColumn<TaskView>("view");
        // Each view's flag column names its data row, which tells the four runs apart in the test
        // output.
        for (TaskView view : {TaskView::MoveIn, TaskView::MoveOut, TaskView::PhoneConnect, TaskView::PhoneDisconnect})
            QTest::newRow(qPrintable(TaskQuery::flagName(view))) << view;
    }
    // The day's starts run from 23:58 the evening before to 23:57; its ends from 00:03 to
    // 00:01 the next day, so a booking ending at midnight counts for the day it ends.
    void windowEdges()
    {
        QFETCH(TaskView, view);
        // Move In and Phone Connect go by the start of a reservation, the other two views by its
        // end.
        const bool starts = view == TaskView::MoveIn || view == TaskView::PhoneConnect;
        // Both bounds are exclusive, to the second. For starts, 180 seconds before Monday is
        // 23:57:00 and out, 179 is 23:57:01 and in; at the other end 23:57:59 is in and 23:58:00
        // out. For ends, 00:02:00 is out on both days, while 00:02:01 on Monday and 00:01:59 on
        // Tuesday are in.
        const QList<QPair<QDateTime, bool>> edges =
            starts ? QList<QPair<QDateTime, bool>>{{kMonday.addSecs(-180), false},
                                                   {kMonday.addSecs(-179), true},
                                                   {kMonday.addSecs(-120), true},
                                                   {kMonday, true},
                                                   {kTuesday.addSecs(-180), true},
                                                   {kTuesday.addSecs(-121), true},
                                                   {kTuesday.addSecs(-120), false},
                                                   {kTuesday, false}}
                   : QList<QPair<QDateTime, bool>>{{kMonday, false},
                                                   {kMonday.addSecs(120), false},
                                                   {kMonday.addSecs(121), true},
                                                   {kMonday.addSecs(180), true},
                                                   {kTuesday, true},
                                                   {kTuesday.addSecs(60), true},
                                                   {kTuesday.addSecs(119), true},
                                                   {kTuesday.addSecs(120), false}};
        // The edges are written in rising time, so this list is already in the order the board
        // uses.
        QStringList expected;
        for (const auto &[moment, listed] : edges) {
            // The moment itself is the name, so a failed comparison shows which edge was wrongly
            // listed or left out; the weekday tells the two midnights apart.
            const QString name = moment.toString(QStringLiteral("ddd HH:mm:ss"));
            if (starts)
                startingAt(name, moment);
            else
                endingAt(name, moment);
            if (listed)
                expected << name;
        }
        QCOMPARE(names(read(view, day())), expected);
    }

    void windowBounds()
    {
        const TaskQuery::Window in = TaskQuery::window(TaskView::MoveIn, kMonday, kTuesday);
        // For starts the lower bound lies three minutes before the range and the upper one two
        // minutes before its end.
        QCOMPARE(in.lower, At(2026, 1, 4, 23, 57));
        QCOMPARE(in.upper, At(2026, 1, 5, 23, 58));
        const TaskQuery::Window out = TaskQuery::window(TaskView::PhoneDisconnect, kMonday, kTuesday);
        // For ends both bounds move two minutes later, which brings an end at midnight on Tuesday
        // into Monday.
        QCOMPARE(out.lower, At(2026, 1, 5, 0, 2));
        QCOMPARE(out.upper, At(2026, 1, 6, 0, 2));
    }

    // A range whose start lies after its end finds nothing, in every view.
    void reversedRangeIsEmpty()
    {
        startingAt("Starts", At(2026, 1, 5, 9));
        endingAt("Ends", At(2026, 1, 5, 17));
        const TaskQuery::Filter reversed = day(kTuesday, kMonday);
        QVERIFY(TaskQuery::reversed(reversed));
        QVERIFY(!TaskQuery::reversed(day()));
        // Walks all views by number, which relies on their values running from 0 up to the count
        // without a gap.
        for (int v = 0; v < kTaskViewCount; ++v)
            QVERIFY(read(TaskView(v), reversed).isEmpty());
        // The same bookings with the range the right way round: the empty lists above came from
        // the reversal, not from a lack of tasks.
        QCOMPARE(names(read(TaskView::MoveIn, day())), QStringList{"Starts"});
    }

    void uncompletedOnlyLooksAtTheViewsFlag()
    {
        const QDateTime nine = At(2026, 1, 5, 9);
        // All three start at the same moment, so the expected lists also fix the order among
        // equals: as booked, not by name.
        addReservation(*db, {.asset = 300, .start = nine, .end = nine.addDays(1), .name = "Open"});
        addReservation(*db, {.asset = 300, .start = nine, .end = nine.addDays(1), .name = "Moved in", .more = {{"SLockStart", 1}}});
        addReservation(*db, {.asset = 300, .start = nine, .end = nine.addDays(1), .name = "Connected", .more = {{"TLockStart", 1}}});
        TaskQuery::Filter filter = day();
        QCOMPARE(names(read(TaskView::PhoneConnect, filter)), (QStringList{"Open", "Moved in", "Connected"}));
        filter.uncompletedOnly = true;
        // Phone Connect looks at TLockStart alone, so the booking with SLockStart set stays in its
        // list.
        QCOMPARE(names(read(TaskView::PhoneConnect, filter)), (QStringList{"Open", "Moved in"}));
        // Move In looks at SLockStart alone, so here the booking with TLockStart set stays.
        QCOMPARE(names(read(TaskView::MoveIn, filter)), (QStringList{"Open", "Connected"}));
    }

    void conferenceRoomsAreBelow256()
    {
        // The two assets stand on either side of the limit: 255 is the last number counted as a
        // conference room, 256 the first that is not.
        addAsset(*db, {.id = 255, .name = "Board room"});
        addAsset(*db, {.id = 256, .name = "Office 256"});
        startingAt("In 255", At(2026, 1, 5, 9), 255);
        startingAt("In 256", At(2026, 1, 5, 10), 256);
        TaskQuery::Filter filter = day();
        QCOMPARE(names(read(TaskView::MoveIn, filter)), (QStringList{"In 255", "In 256"}));
        filter.excludeConference = true;
        QCOMPARE(names(read(TaskView::MoveIn, filter)), QStringList{"In 256"});
    }

    void locationPrefix_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("expected");
        // Without a prefix all eight are listed, the asset with no name included.
        QTest::newRow("none") << QString() << QStringList{"B12-North", "XB12", "B1x2", "B_12", "50% room", "A\\B", "\u00d6ffice 1", "Nameless"};
        // Matches from the start of the name only, so "XB12" is not found although it holds the
        // same letters.
        QTest::newRow("letter case ignored") << "b12" << QStringList{"B12-North"};
        // SQLite's own LIKE ignores case for ASCII letters only, so this row needs a comparison
        // that also folds the umlaut.
        QTest::newRow("letter case ignored beyond A to Z") << "\u00f6FFICE" << QStringList{"\u00d6ffice 1"};
        // In a LIKE pattern an underscore stands for any one character; unescaped, "B_" would find
        // "B12-North" and "B1x2" too.
        QTest::newRow("underscore is itself") << "B_" << QStringList{"B_12"};
        QTest::newRow("percent is itself") << "50%" << QStringList{"50% room"};
        // The backslash is the escape character of the pattern, so one typed by the user has to be
        // doubled to stand for itself.
        QTest::newRow("backslash is itself") << "A\\" << QStringList{"A\\B"};
        QTest::newRow("no match") << "Z" << QStringList{};
    }
    void locationPrefix()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, expected);
        const QStringList locations{"B12-North", "XB12", "B1x2", "B_12", "50% room", "A\\B", "\u00d6ffice 1"};
        // Location i gets asset 400 + i and a start at 8 + i o'clock, so the tasks come back in
        // the order of this list: the first at 8:00, the seventh at 14:00.
        for (int i = 0; i < locations.size(); ++i) {
            addAsset(*db, {.id = 400 + i, .name = locations.at(i)});
            startingAt(locations.at(i), At(2026, 1, 5, 8 + i), 400 + i);
        }
        // A location without a name is listed when no prefix narrows the list.
        InsertRow(*db, QStringLiteral("Asset"), {{"AssetID", 499}, {"Name", QVariant()}});
        startingAt("Nameless", At(2026, 1, 5, 20), 499);
        TaskQuery::Filter filter = day();
        filter.prefix = prefix;
        QCOMPARE(names(read(TaskView::MoveIn, filter)), expected);
    }

    void prefixText_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("trimmed");
        // The first argument is the program's own name and never part of the prefix, so alone it
        // gives an empty line.
        QTest::newRow("none") << QStringList{"caretrack"} << QString() << QString();
        QTest::newRow("between blanks") << QStringList{"caretrack", "  B12  "} << "  B12  "
                                        << "B12";
        // Separate arguments are joined with one blank, so a prefix of two words works without
        // quotes.
        QTest::newRow("two words") << QStringList{"caretrack", "B", "12"} << "B 12"
                                   << "B 12";
        // Only blanks are trimmed: the trailing one goes, the leading tab stays.
        QTest::newRow("tab kept") << QStringList{"caretrack", "\tB "} << "\tB "
                                  << "\tB";
    }
    void prefixText()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        QFETCH(QString, trimmed);
        QCOMPARE(LocationPrefix::commandLine(arguments), line);
        QCOMPARE(LocationPrefix::trimBlanks(line), trimmed);
        // Each of the three special characters gets a backslash before it, and one bare percent
        // sign at the end lets any rest follow.
        QCOMPARE(LocationPrefix::likePattern(QStringLiteral("a_%\\")), QStringLiteral("a\\_\\%\\\\%"));
    }

    // A day's tasks are read from an index that holds every column the view reads, in the
    // order the board lists them: a day of a long history is a few neighbouring pages, not a
    // page of the table for each task, and is not sorted again.
    void eachViewReadsFromAnIndexAloneInItsOrder_data()
    {
        QTest::addColumn<TaskView>("view");
        QTest::newRow("Move In") << TaskView::MoveIn;
        QTest::newRow("Move Out") << TaskView::MoveOut;
        QTest::newRow("Phone Connect") << TaskView::PhoneConnect;
        QTest::newRow("Phone Disconnect") << TaskView::PhoneDisconnect;
    }

    void eachViewReadsFromAnIndexAloneInItsOrder()
    {
        QFETCH(TaskView, view);
        // SQLite answers with the steps of its plan and does not run the query; the parameters are
        // bound as in a real read.
        const Result<DbRows> plan = db->query(QStringLiteral("EXPLAIN QUERY PLAN ") + TaskQuery::sql(view),
                                              TaskQuery::parameters(view, day()));
        QVERIFY2(plan, qPrintable(plan.reason()));
        QStringList steps;
        for (const DbRow &step : *plan)
            steps << step.text(QStringLiteral("detail"));
        // R is the name the query gives the reservations. SEARCH means a range looked up through
        // an index; a walk over the whole table would read SCAN and leave this list empty.
        const QStringList onReservation = steps.filter(QRegularExpression(QStringLiteral("^SEARCH R ")));
        QCOMPARE(onReservation.size(), 1);
        // Covering means the index holds each column the query uses. A column added to the query
        // but not to the index would make this fail.
        QVERIFY2(onReservation.first().contains(QLatin1String("USING COVERING INDEX")), qPrintable(steps.join(QLatin1Char('\n'))));
        // SQLite reports a temporary B-tree when it has to sort rows itself, which the order of
        // the index is meant to spare it.
        QVERIFY2(steps.filter(QLatin1String("TEMP B-TREE")).isEmpty(), qPrintable(steps.join(QLatin1Char('\n'))));
    }

    // The list's walk: the neighbours at each end, and one row alone.
    void walkThroughTheList()
    {
        // The board gets a plain pointer and the test class keeps the ownership; the board is
        // local and gone before cleanup closes the database.
        TaskBoard board(db.get());
        // An empty day is a success, not a failure: there is then no current task and no neighbour
        // on either side.
        QVERIFY(board.show(TaskView::MoveIn, day()));
        QVERIFY(!board.current());
        QVERIFY(!board.hasNext() && !board.hasPrevious());

        startingAt("One", At(2026, 1, 5, 8));
        // The board does not follow the table by itself; a new booking appears only after the next
        // show.
        QVERIFY(board.show(TaskView::MoveIn, day()));
        QCOMPARE(board.current()->name(), QStringLiteral("One"));
        QVERIFY(!board.hasNext() && !board.hasPrevious());

        startingAt("Two", At(2026, 1, 5, 9));
        startingAt("Three", At(2026, 1, 5, 10));
        QVERIFY(board.show(TaskView::MoveIn, day()));
        // After show the walk stands on the first task, so there is only a next one.
        QVERIFY(board.hasNext() && !board.hasPrevious());
        board.next();
        QCOMPARE(board.current()->name(), QStringLiteral("Two"));
        QVERIFY(board.hasNext() && board.hasPrevious());
        board.last();
        QCOMPARE(board.current()->name(), QStringLiteral("Three"));
        QVERIFY(!board.hasNext() && board.hasPrevious());
        board.previous();
        board.previous();
        QCOMPARE(board.current()->name(), QStringLiteral("One"));
        // Moves off the first task, so that the step back to position 0 is a real one.
        board.next();
        board.first();
        QCOMPARE(board.position(), 0);
    }

    // A mark stores the view's flag of that row and nothing else; the list keeps the task.
    void markStoresOneFlag_data()
    {
        QTest::addColumn<TaskView>("view");
        for (int v = 0; v < kTaskViewCount; ++v)
            QTest::newRow(qPrintable(TaskQuery::flagName(TaskView(v)))) << TaskView(v);
    }
    void markStoresOneFlag()
    {
        QFETCH(TaskView, view);
        // The texts and names are filled in so that a mark which wrote more than its flag would
        // show; the old text has to survive as it is.
        const qint64 id = addReservation(*db, {.asset = 300, .start = At(2026, 1, 5, 9), .end = At(2026, 1, 5, 17), .name = "Task", .organization = "Acme", .last = "Doe", .first = "Jane", .eventType = "Office", .more = {{"TextStart", "old text"}}});
        const qint64 other = addReservation(*db, {.asset = 300, .start = At(2026, 1, 5, 9), .end = At(2026, 1, 5, 17), .name = "Other"});
        const DbRow before = row(id);
        const DbRow otherBefore = row(other);
        TaskBoard board(db.get());
        TaskQuery::Filter filter = day();
        filter.uncompletedOnly = true;
        QVERIFY(board.show(view, filter));
        QCOMPARE(board.tasks().size(), 2);
        // Both bookings start at the same moment, and the one booked first leads the list, so the
        // mark below falls on it.
        QCOMPARE(board.current()->id, id);

        QVERIFY(board.markDone(true));
        QVERIFY(board.current()->isDone(view));
        QCOMPARE(board.tasks().size(), 2); // not made anew
        const DbRow after = row(id);
        // Goes through the columns by name, so a column added to the table later is compared as
        // well; only the view's flag may differ.
        for (int c = 0; c < before.record().count(); ++c) {
            const QString field = before.record().fieldName(c);
            if (field == TaskQuery::flagName(view))
                QCOMPARE(after.integer(field), qint64(1));
            else
                QCOMPARE(after.value(field), before.value(field));
        }
        QCOMPARE(row(other).record(), otherBefore.record());

        // Made again, the list leaves it out; a second board shows it done.
        QVERIFY(board.show(view, filter));
        QCOMPARE(names(board.tasks()), QStringList{"Other"});
        TaskBoard all(db.get());
        // Without the uncompleted filter the marked task is listed again, in first place as
        // before.
        QVERIFY(all.show(view, day()));
        QVERIFY(all.current()->isDone(view));
        // A mark can be taken back: false stores 0 in the same column.
        QVERIFY(all.markDone(false));
        QCOMPARE(row(id).integer(TaskQuery::flagName(view)), qint64(0));
    }

    // A mark that cannot be stored leaves the task as it was and says why.
    void markThatCannotBeStored()
    {
        const qint64 gone = startingAt("Gone", At(2026, 1, 5, 8));
        const qint64 held = startingAt("Held", At(2026, 1, 5, 9));
        TaskBoard board(db.get());
        QVERIFY(board.show(TaskView::MoveIn, day()));
        // Deletes the row behind the board's back; the board still holds the task it read and
        // knows nothing of this.
        QVERIFY(db->execute(QStringLiteral("DELETE FROM Reservation WHERE ID = :ID"), {{"ID", gone}}));
        const Outcome deleted = board.markDone(true);
        // Refused, not failed: the database did its work, but there was no row left to mark.
        QVERIFY(deleted.isRefused());
        QVERIFY(deleted.reason().contains(QLatin1String("no longer exists")));
        QVERIFY(!board.current()->isDone(TaskView::MoveIn));

        board.next();
        // The trigger makes the database itself reject each update of a reservation, with a text
        // the test can look for in the reason.
        QVERIFY(db->execute(QStringLiteral("CREATE TRIGGER NoMarks BEFORE UPDATE ON Reservation "
                                           "BEGIN SELECT RAISE(ABORT, 'row is locked'); END")));
        const Outcome refused = board.markDone(true);
        QVERIFY(refused.isFailed());
        QVERIFY(refused.reason().contains(QLatin1String("row is locked")));
        QVERIFY(!board.current()->isDone(TaskView::MoveIn));
        // The stored flag is read again, since a board that only reset its own copy would pass the
        // check above.
        QCOMPARE(row(held).integer("SLockStart"), qint64(0));

        // A board that was never shown has no current task, so a mark is refused rather than
        // applied to nothing.
        TaskBoard empty(db.get());
        QVERIFY(empty.markDone(true).isRefused());
    }

    // A failed read keeps the list the board had.
    void failedReadKeepsTheList()
    {
        startingAt("Kept", At(2026, 1, 5, 8));
        TaskBoard board(db.get());
        QVERIFY(board.show(TaskView::MoveIn, day()));
        // With the table renamed the next read cannot find it and fails.
        QVERIFY(db->execute(QStringLiteral("ALTER TABLE Reservation RENAME TO Gone")));
        // Asks for another view than the one shown, so that the checks below see whether the view
        // stayed along with the list.
        const Outcome failed = board.show(TaskView::MoveOut, day());
        QVERIFY(failed.isFailed());
        QCOMPARE(names(board.tasks()), QStringList{"Kept"});
        QCOMPARE(board.view(), TaskView::MoveIn);
    }

    void taskValues()
    {
        addReservation(*db, {.asset = 300, .start = At(2026, 1, 5, 9), .end = At(2026, 1, 9, 17), .name = "Full", .organization = "Acme", .last = "Doe", .first = "Jane", .eventType = "Office", .more = {{"Attendees", 4}, {"Permanent", 1}, {"TLockEnd", 1}}});
        // Booked without a name and with Attendees set to Null, to see how absent values are read.
        addReservation(*db, {.asset = 300, .start = At(2026, 1, 5, 10), .end = At(2026, 1, 5, 11), .more = {{"Attendees", QVariant()}}});
        const QList<ServiceTask> tasks = read(TaskView::MoveIn, day());
        QCOMPARE(tasks.size(), 2);
        const ServiceTask &full = tasks.at(0);
        QCOMPARE(full.assetId.toInt(), 300);
        QCOMPARE(full.assetName(), QStringLiteral("Office 300"));
        QCOMPARE(full.lastName() + full.firstName() + full.organization() + full.eventType(), QStringLiteral("DoeJaneAcmeOffice"));
        QCOMPARE(full.attendees.toInt(), 4);
        QCOMPARE(full.start, At(2026, 1, 5, 9));
        QCOMPARE(full.end, At(2026, 1, 9, 17));
        QVERIFY(full.permanent);
        // The task carries the flags of all views, not just of the one it was read for: TLockEnd
        // is set and belongs to Phone Disconnect.
        QVERIFY(full.isDone(TaskView::PhoneDisconnect) && !full.isDone(TaskView::MoveIn));
        QVERIFY(tasks.at(1).name().isEmpty());
        // A Null count stays Null and does not turn into 0.
        QVERIFY(tasks.at(1).attendees.isNull());
    }

    // The texts are kept as read and decoded when asked: long ones over several blocks of
    // the list, non-ASCII ones, Null and empty ones each read back as the cell held them.
    void taskTextsReadBackAsStored()
    {
        // The two letters beyond ASCII take two bytes each in UTF-8: the first 11 characters are
        // 13 bytes, so a length counted in characters would cut the text short.
        const QString longName = QStringLiteral("Ünal-Øster ") + QString(30000, QChar(u'x'));
        QList<qint64> ids;
        // The number stands at the very end, so a text that lost its tail or was taken from a
        // neighbour does not compare equal.
        for (int i = 0; i < 5; ++i)
            ids << startingAt(longName + QString::number(i), At(2026, 1, 5, 8 + i));
        // Changes the middle row, so the empty and the Null cell lie between long texts on both
        // sides.
        QVERIFY(db->execute(QStringLiteral("UPDATE Reservation SET Organization = '', EventType = NULL, "
                                           "LastName = 'Ådahl' WHERE ID = :ID"),
                            {{QStringLiteral("ID"), ids.at(2)}}));
        const QList<ServiceTask> tasks = read(TaskView::MoveIn, day());
        QCOMPARE(tasks.size(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(tasks.at(i).name(), longName + QString::number(i));
        const ServiceTask &changed = tasks.at(2);
        QCOMPARE(changed.lastName(), QStringLiteral("Ådahl"));
        // An empty cell and a Null cell are told apart: the first reads as empty but not null, the
        // second as null.
        QVERIFY(changed.organization().isEmpty() && !changed.organization().isNull());
        QVERIFY(changed.eventType().isNull());
        QCOMPARE(changed.assetName(), QStringLiteral("Office 300"));
    }

    void statusEntries()
    {
        // "Unused 301" is missing from the expected list while "unused 302" is there, so the rule
        // that leaves out such names minds letter case.
        addAsset(*db, {.id = 301, .name = "Unused 301"});
        addAsset(*db, {.id = 302, .name = "unused 302"});
        addAsset(*db, {.id = 303, .name = "Annex"});
        QList<QuickStatus::Entry> entries;
        QVERIFY(QuickStatus::entries(*db, QuickStatus::Location, &entries));
        QStringList texts;
        for (const QuickStatus::Entry &entry : entries)
            texts << entry.text + QLatin1Char('=') + QString::number(entry.assetId);
        QCOMPARE(texts, (QStringList{"Annex=303", "Office 300=300", "unused 302=302"}));

        addPerson(*db, {.last = "Smith", .first = "Ann"});
        addPerson(*db, {.last = "Brown, Jr.", .first = "Bob"});
        // Uses the same list again: two entries afterwards mean that the call replaces what the
        // list held.
        QVERIFY(QuickStatus::entries(*db, QuickStatus::Person, &entries));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).text, QStringLiteral("Brown, Jr., Bob"));
        // The last name holds ", " itself, so it cannot be won back by splitting the text; the
        // entry carries it separately.
        QCOMPARE(entries.at(0).lastName, QStringLiteral("Brown, Jr."));
        QCOMPARE(entries.at(1).text, QStringLiteral("Smith, Ann"));

        QVERIFY(db->execute(QStringLiteral("DROP TABLE Person")));
        QVERIFY(QuickStatus::entries(*db, QuickStatus::Person, &entries).isFailed());
    }

    // The reservations that end after the moment, by end; permanent ones too.
    void statusSummary()
    {
        // Noon is the dividing moment: the booking that ended at 11:59 must be left out, the one
        // that ends at 12:01 must be listed.
        const QDateTime now = At(2026, 1, 5, 12, 0);
        addAsset(*db, {.id = 301, .name = "Office 301"});
        addReservation(*db, {.asset = 300, .start = At(2026, 1, 5, 8), .end = now.addSecs(-60), .name = "Ended", .last = "Smith", .first = "Ann", .eventType = "Office"});
        addReservation(*db, {.asset = 300, .start = At(2026, 1, 5, 8), .end = At(2030, 1, 1), .name = "Forever", .last = "Smith", .first = "Ann", .eventType = "Office", .more = {{"Permanent", 1}}});
        addReservation(*db, {.asset = 301, .start = At(2026, 1, 6, 9), .end = At(2026, 1, 6, 17), .name = "Tomorrow", .last = "Smith", .first = "Ann", .eventType = "Meeting"});
        addReservation(*db, {.asset = 300, .start = At(2026, 1, 5, 9), .end = now.addSecs(60), .name = "Running", .last = "Brown, Jr.", .first = "Bob"});

        QStringList lines;
        QVERIFY(QuickStatus::summary(*db, QuickStatus::Person, {"Smith, Ann", 0, "Smith", "Ann"}, now, &lines));
        // A heading comes first, then the reservations by their end, so the one of 6 January
        // stands before the one that ends in 2030 although it starts later.
        QCOMPARE(lines, (QStringList{"Summary for Smith, Ann",
                                     "From 1/6/2026 9:00:00 AM Until 1/6/2026 5:00:00 PM in Office 301 - Meeting : Tomorrow",
                                     "From 1/5/2026 8:00:00 AM Until 1/1/2030 in Office 300 - Office : Forever"}));
        // A location is looked up by its asset number, whoever holds the booking: Running ends at
        // 12:01 and comes before Forever.
        QVERIFY(QuickStatus::summary(*db, QuickStatus::Location, {"Office 300", 300, {}, {}}, now, &lines));
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(1).endsWith(QLatin1String(": Running")));
        QVERIFY(lines.at(2).endsWith(QLatin1String(": Forever")));
        // A last name holding ", " still finds its reservations.
        QVERIFY(QuickStatus::summary(*db, QuickStatus::Person, {"Brown, Jr., Bob", 0, "Brown, Jr.", "Bob"}, now, &lines));
        QCOMPARE(lines.size(), 2);
        QVERIFY(QuickStatus::summary(*db, QuickStatus::Person, {"Nobody, Here", 0, "Nobody", "Here"}, now, &lines));
        // Someone without reservations gives the heading alone, and the call still succeeds.
        QCOMPARE(lines, QStringList{"Summary for Nobody, Here"});
    }

    void nextWorkingDay_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("next");
        QTest::newRow("Sunday") << QDate(2026, 1, 4) << QDate(2026, 1, 5);
        QTest::newRow("Monday") << QDate(2026, 1, 5) << QDate(2026, 1, 6);
        QTest::newRow("Thursday") << QDate(2026, 1, 8) << QDate(2026, 1, 9);
        // From Friday it is three days to Monday, from Saturday two and from Sunday one; on the
        // other days the next date will do.
        QTest::newRow("Friday") << QDate(2026, 1, 9) << QDate(2026, 1, 12);
        QTest::newRow("Saturday") << QDate(2026, 1, 10) << QDate(2026, 1, 12);
        // 31 December 2027 is a Friday, so the three days lead over the weekend into the next
        // year.
        QTest::newRow("Friday at the year's end") << QDate(2027, 12, 31) << QDate(2028, 1, 3);
    }
    void nextWorkingDay()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, next);
        QCOMPARE(WorkingDay::next(today), next);
    }
};

// Supplies a main with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_TaskBoard)
#include "tst_taskboard.moc"
