// The report files of the "CR Reports" page: each report's file and formula over a range with
// its boxes, and the refresh of the reservations' text dates that precedes every run.

#include "ChildProcess.h"
#include "Database.h"
#include "Formats.h"
#include "ReservationTextDates.h"
#include "ServiceReportFile.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Marks a run of this test binary as the refreshing child: main compares it with argv[1], and the
// path of the database follows as argv[2].
const char ChildRefresh[] = "--child-refresh"; // <database>

// A refresh of March 2026, three reservations a batch, that stops for good after its first
// batch and says so; the test then kills it.
int childRefresh(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The child never builds the test object with its TestFixture member, so it pins the locale
    // itself; the parent compares the texts written here with fixed ones such as "3/1/2026 9:00:00
    // AM".
    TestFixture::pinLocale();
    // Without a path, as with a database that does not open, the child ends with 2 and never
    // prints the line the parent waits for.
    if (argc <= 2)
        return 2;
    Result<std::unique_ptr<Database>> opened = Database::open(QString::fromLocal8Bit(argv[2]));
    if (!opened)
        return 2;
    std::unique_ptr<Database> db = opened.take();
    ReservationTextDates::refresh(*db, QDate(2026, 3, 1), QDate(2026, 3, 31), 3, [] {
        std::puts("at:batch");
        // The parent reads through a pipe, where stdout is buffered in full; the line must be
        // flushed because the loop below never returns to let it out.
        std::fflush(stdout);
        // Staying inside the callback holds the refresh between its first batch and its second
        // until the kill.
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    // Reached only when the refresh returns without having called the callback, as the callback
    // itself never returns.
    std::puts("finished");
    return 0;
}

// A text no date is written as, so a row that still holds it has not been rewritten.
const QVariantMap Stale{{"TextStart", "stale"}, {"TextEnd", "stale"}};

// A site with office 300, where each test books the reservations it refreshes.
std::unique_ptr<Database> officeSite(TestDataDir &dir)
{
    // Gives null when the directory or the database cannot be made, which each caller checks.
    // Callers declare the directory before the database, so the connection is destroyed first.
    auto db = dir.isValid() ? dir.openMain() : nullptr;
    if (db)
        addAsset(*db, {.id = 300, .name = "Office 300"});
    return db;
}

// The stored texts of reservation `id`: "start | end".
QString texts(Database &db, qint64 id)
{
    // Selects anew on each call, so it also sees what another connection or the child process has
    // committed.
    const DbRow row = db.query(QStringLiteral("SELECT TextStart, TextEnd FROM Reservation WHERE ID = :id"), {{"id", id}})->value(0);
    return row.text("TextStart") + " | " + row.text("TextEnd");
}

} // namespace

// The formula and caption tests need no database. Each refresh test builds a site of its own in a
// local directory, so the rows of one never reach another.
class tst_ServiceReportFile : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    // The formulas are compared as whole strings, so spacing, letter case and the order of the
    // clauses all count.
    void formulas_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("conference");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("formula");
        // s = 2 March 1999, e = 3 March 1999.
        const QString starts = "{Reservation.Start} >= Date(1999,03,02) And {Reservation.Start} < Date(1999,03,03)";
        // Ends are open below and closed above, the reverse of starts: a reservation ending at
        // midnight of 3 March belongs to 2 March, while one starting at that midnight does not.
        const QString ends = "{Reservation.End} > Date(1999,03,02) And {Reservation.End} <= Date(1999,03,03)";
        // Strict on both sides: a reservation that ends exactly at the first midnight or starts
        // exactly at the last one does not overlap the range.
        const QString overlap = "{Reservation.End} > Date(1999,03,02) And {Reservation.Start} < Date(1999,03,03)";
        const QString requested = "{WorkOrder.Requested} >= Date(1999,03,02) And {WorkOrder.Requested} < Date(1999,03,03)";
        const QString conference = " and {Asset.AssetID} >= 256";
        QTest::newRow("work requests, conference adds nothing")
            << 1 << false << true << "WorkOrd.rpx" << requested;
        // The completed switch narrows the report to what is not completed yet; it does not ask
        // for the completed ones.
        QTest::newRow("work requests uncompleted")
            << 1 << true << false << "WorkOrd.rpx" << requested + " and {WorkOrder.Completed} = No";
        QTest::newRow("setup plain") << 2 << false << false << "Setup.rpx" << starts;
        // The clauses follow in a fixed order: dates, then the lock field of the report, then the
        // asset numbers.
        QTest::newRow("setup both, completed clause first")
            << 2 << true << true << "Setup.rpx" << starts + " and {Reservation.SLockStart} = No" + conference;
        QTest::newRow("takedown both")
            << 3 << true << true << "Takedown.rpx" << ends + " and {Reservation.SLockEnd} = No" + conference;
        QTest::newRow("connect both")
            << 4 << true << true << "Connect.rpx" << starts + " and {Reservation.TLockStart} = No" + conference;
        QTest::newRow("disconnect conference only")
            << 5 << false << true << "Disconn.rpx" << ends + conference;
        // For reports 6 and 7 the completed switch adds the Permanent clause where reports 2 to 4
        // add a lock clause.
        QTest::newRow("occupant both")
            << 6 << true << true << "Occupant.rpt" << overlap + " and {Reservation.Permanent} = No" + conference;
        // Unlike the takedown report, the upper bound is strict here, so an end exactly at
        // midnight of 3 March is left out.
        QTest::newRow("reminder both")
            << 7 << true << true << "Reminder.rpx"
            << "{Reservation.End} > Date(1999,03,02) And {Reservation.End} < Date(1999,03,03)"
               " and {Reservation.Permanent} = No"
                   + conference;
        // Both switches are on, yet the formula is the bare overlap: report 9 takes no notice of
        // them.
        QTest::newRow("directory both, no clause") << 9 << true << true << "Directry.rpx" << overlap;
        QTest::newRow("no option 8") << 8 << true << true << ""
                                     << "";
        QTest::newRow("none chosen") << 0 << false << false << ""
                                     << "";
    }
    void formulas()
    {
        QFETCH(int, index);
        QFETCH(bool, completed);
        QFETCH(bool, conference);
        QFETCH(QString, file);
        QFETCH(QString, formula);
        QCOMPARE(ServiceReportFile::fileName(index), file);
        // An empty file name in the table also stands for an index that is no report, so 0 and 8
        // must give false.
        QCOMPARE(ServiceReportFile::isReport(index), !file.isEmpty());
        QCOMPARE(ServiceReportFile::selectionFormula(index, QDate(1999, 3, 2), QDate(1999, 3, 3), completed, conference),
                 formula);
    }

    void captions()
    {
        QCOMPARE(ServiceReportFile::caption(4), QStringLiteral("Phone Conect"));
        QCOMPARE(ServiceReportFile::windowTitle(9), QStringLiteral("Directory"));
        // QCOMPARE takes a null and an empty QString as equal, so either is accepted for the index
        // without a report.
        QCOMPARE(ServiceReportFile::windowTitle(8), QString());
    }

    // The texts of every reservation touching the range are rewritten from its dates; the
    // others keep theirs, stale or not.
    void refreshRewritesTheRange()
    {
        TestDataDir dir;
        auto db = officeSite(dir);
        QVERIFY(db);
        const qint64 inside = addReservation(*db, {.asset = 300, .start = At(2026, 3, 2, 9), .end = At(2026, 3, 2, 17), .more = Stale});
        // Ends exactly at the first midnight of the range and is still rewritten, so the refresh
        // includes its lower bound where the overlap formula leaves it out.
        const qint64 endsAtFirstMidnight = addReservation(*db, {.asset = 300, .start = At(2026, 3, 1, 9), .end = At(2026, 3, 2), .more = Stale});
        const qint64 spans = addReservation(*db, {.asset = 300, .start = At(2026, 2, 1), .end = At(2026, 4, 1), .more = Stale});
        // Starts at 23:00 on the last date, which shows that the whole of that day belongs to the
        // range.
        const qint64 startsOnLastDay = addReservation(*db, {.asset = 300, .start = At(2026, 3, 3, 23), .end = At(2026, 3, 5), .more = Stale});
        const qint64 before = addReservation(*db, {.asset = 300, .start = At(2026, 2, 27, 9), .end = At(2026, 2, 28), .more = Stale});
        // Starts at midnight after the last date, the first moment outside the range of 2 to 3
        // March.
        const qint64 after = addReservation(*db, {.asset = 300, .start = At(2026, 3, 4), .end = At(2026, 3, 5), .more = Stale});

        const Outcome refreshed = ReservationTextDates::refresh(*db, QDate(2026, 3, 2), QDate(2026, 3, 3));
        QVERIFY2(refreshed, qPrintable(refreshed.reason()));

        QCOMPARE(texts(*db, inside), QStringLiteral("3/2/2026 9:00:00 AM | 3/2/2026 5:00:00 PM"));
        // A moment at midnight is written as the date alone, so the end reads "3/2/2026" with no
        // time.
        QCOMPARE(texts(*db, endsAtFirstMidnight), QStringLiteral("3/1/2026 9:00:00 AM | 3/2/2026"));
        // The texts come from the reservation's full dates and are not cut to the range: 1
        // February and 1 April stay.
        QCOMPARE(texts(*db, spans), GeneralDate(At(2026, 2, 1)) + " | " + GeneralDate(At(2026, 4, 1)));
        QCOMPARE(texts(*db, startsOnLastDay), QStringLiteral("3/3/2026 11:00:00 PM | 3/5/2026"));
        QCOMPARE(texts(*db, before), QStringLiteral("stale | stale"));
        QCOMPARE(texts(*db, after), QStringLiteral("stale | stale"));
    }

    // A long range is rewritten in short transactions: another desk, which waits only a
    // moment for the lock, writes between two of them; a reservation that desk moves before
    // its batch is reached gets the texts of its new dates.
    void refreshLetsOtherDesksWriteBetweenBatches()
    {
        TestDataDir dir;
        auto db = officeSite(dir);
        QVERIFY(db);
        QList<qint64> ids;
        for (int day = 1; day <= 7; ++day)
            ids << addReservation(*db, {.asset = 300, .start = At(2026, 3, day, 9), .end = At(2026, 3, day, 17), .more = Stale});
        Result<std::unique_ptr<Database>> opened = Database::open(dir.databasePath());
        QVERIFY2(opened, qPrintable(opened.reason()));
        std::unique_ptr<Database> other = opened.take();
        // The callback runs on the refresh's own thread, so a lock still held there could not be
        // released while this connection waits; its write would give up after 200 ms and land in
        // the refused list.
        other->setBusyTimeout(200);

        int batches = 0;
        // Refusals are gathered and compared after the refresh, since a QVERIFY in the lambda
        // would leave only the lambda and let the refresh go on.
        QStringList refused;
        const Outcome refreshed = ReservationTextDates::refresh(*db, QDate(2026, 3, 1), QDate(2026, 3, 31), 3, [&] {
            ++batches;
            if (batches != 1)
                return;
            // The last reservation, not yet refreshed, moves to the 20th, and a new one is booked.
            if (const Result<DbChange> moved = other->execute(QStringLiteral("UPDATE Reservation SET Start = :start, \"End\" = :end WHERE ID = :id"),
                                                              {{"start", At(2026, 3, 20, 8)}, {"end", At(2026, 3, 20, 12)}, {"id", ids.last()}});
                !moved)
                refused << moved.reason();
            // The new booking lies in April, outside the refreshed range, so it adds nothing to
            // the count of batches.
            if (const Result<DbChange> booked = other->execute(QStringLiteral("INSERT INTO Reservation (Asset, Start, \"End\") VALUES (300, :start, :end)"),
                                                               {{"start", At(2026, 4, 2, 9)}, {"end", At(2026, 4, 2, 17)}});
                !booked)
                refused << booked.reason();
        });
        QVERIFY2(refreshed, qPrintable(refreshed.reason()));
        QCOMPARE(refused, QStringList());
        // The callback runs after the last, partly filled batch too: 3 + 3 + 1 rows.
        QCOMPARE(batches, 3); // 7 reservations, 3 a batch
        QCOMPARE(texts(*db, ids.first()), QStringLiteral("3/1/2026 9:00:00 AM | 3/1/2026 5:00:00 PM"));
        // The moved reservation is still within March. Its new texts show that the dates are read
        // when its batch is reached, not once at the start.
        QCOMPARE(texts(*db, ids.last()), QStringLiteral("3/20/2026 8:00:00 AM | 3/20/2026 12:00:00 PM"));
        for (const qint64 id : std::as_const(ids))
            QVERIFY2(!texts(*db, id).contains(QStringLiteral("stale")), qPrintable(texts(*db, id)));
    }

    // A refresh killed between two batches leaves each row with its old texts or with the
    // texts of its dates, never anything else; the next refresh completes the range.
    void refreshKilledBetweenBatchesLeavesEachRowRight()
    {
        TestDataDir dir;
        auto db = officeSite(dir);
        QVERIFY(db);
        QList<qint64> ids;
        for (int day = 1; day <= 7; ++day)
            ids << addReservation(*db, {.asset = 300, .start = At(2026, 3, day, 9), .end = At(2026, 3, day, 17), .more = Stale});
        const std::unique_ptr<QProcess> child = ChildProcess::startSelf({QLatin1String(ChildRefresh), dir.databasePath()});
        // The line is printed from the callback, so once it arrives the first batch is done and
        // the second has not begun.
        QVERIFY(ChildProcess::waitForLine(*child, "at:batch"));
        child->kill(); // SIGKILL: nothing of the refresh runs after this
        // Waits for the process to be gone, and with it its hold on the database, before the rows
        // are read.
        child->waitForFinished(30000);

        int refreshed = 0;
        for (int day = 1; day <= 7; ++day) {
            const QString stored = texts(*db, ids.at(day - 1));
            if (stored == QLatin1String("stale | stale"))
                continue;
            ++refreshed;
            // One arg call replaces both places marked %1, so day 2 gives "3/2/2026 9:00:00 AM |
            // 3/2/2026 5:00:00 PM".
            QCOMPARE(stored, QStringLiteral("3/%1/2026 9:00:00 AM | 3/%1/2026 5:00:00 PM").arg(day));
        }
        // Exactly one batch was kept: its rows were committed before the callback, and no row of
        // the second was touched.
        QCOMPARE(refreshed, 3);
        // Runs over the whole range again with no repair beforehand; rows already right are simply
        // to hold the same texts afterwards.
        const Outcome again = ReservationTextDates::refresh(*db, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QVERIFY2(again, qPrintable(again.reason()));
        for (int day = 1; day <= 7; ++day)
            QCOMPARE(texts(*db, ids.at(day - 1)), QStringLiteral("3/%1/2026 9:00:00 AM | 3/%1/2026 5:00:00 PM").arg(day));
    }
};

int main(int argc, char **argv)
{
    // Comes before the application object and qExec: childRefresh makes its own QCoreApplication,
    // of which a process may have one, and QTest would not know the argument.
    if (argc > 1 && std::strcmp(argv[1], ChildRefresh) == 0)
        return childRefresh(argc, argv);
    QCoreApplication app(argc, argv);
    tst_ServiceReportFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_servicereportfile.moc"
