// The service center's task board for one day on a large site: the list of each view made
// anew (TaskBoard::show, every row read) beside its floor, the same statement stepped through
// the SQLite C API on the same file; and the "View Tasks" page of the real window making its
// list and showing the first task, offscreen unless another platform is named. Then the
// text-date refresh that precedes every report file of the service center, over a month:
// the longest batch it writes in one transaction, which is the longest another desk's write
// waits for it.
//
//   taskboard_bench [--small | --reservations N] [--ahead DAYS] [--iterations N] [DATADIR]

#include "BareSql.h"
#include "BenchFigures.h"
#include "BenchSite.h"
#include "Clock.h"
#include "DateRange.h"
#include "Database.h"
#include "Prompt.h"
#include "ReservationTextDates.h"
#include "TaskBoard.h"
#include "TaskBoardPage.h"
#include "TaskQuery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

namespace {
QTextStream out(stdout);
} // namespace

int main(int argc, char *argv[])
{
    PrepareBenchProcess();
    QApplication app(argc, argv);
    BenchSite bench;
    const QDateTime now = Clock::instance().now();
    QString error;
    if (!bench.start(app.arguments().mid(1), 10, 30,
                     QStringLiteral("usage: taskboard_bench [--small | --reservations N] [--ahead DAYS] [--iterations N] [DATADIR]"),
                     now, out, &error))
        return BenchFail(error);
    QString openError;
    std::unique_ptr<Database> db = bench.openMain(&openError);
    if (!db)
        return BenchFail(openError);
    BareSql bare;
    if (!bare.open(bench.mainPath(), &error))
        return BenchFail(QStringLiteral("the bare connection: ") + error);
    std::vector<int> statements;
    for (int v = 0; v < kTaskViewCount; ++v) {
        const int statement = bare.prepare(TaskQuery::sql(TaskView(v)));
        if (statement < 0)
            return BenchFail(QStringLiteral("the floor: ") + bare.error());
        statements.push_back(statement);
    }

    const QStringList names{QStringLiteral("Move In"), QStringLiteral("Move Out"), QStringLiteral("Phone Connect"),
                            QStringLiteral("Phone Disconnect")};
    std::vector<BenchFigures> figures;
    for (const QString &name : names)
        figures.push_back({QStringLiteral("board, one day: ") + name, 100, {}, 0, true, {}});
    BenchFigures page{QStringLiteral("View Tasks page: list made, first task shown"), 100, {}, 0, false, {}};

    // Days of the history and of the bookings ahead, the same for every view.
    QRandomGenerator rng(11);
    const QDate today = now.date();
    qint64 rows = 0;
    TaskBoard board(db.get());
    ServiceCenter::TaskBoardPage window{QString()};
    window.setDatabase(db.get());
    window.resize(900, 600);
    window.show();
    auto *range = window.findChild<DateRange *>(QStringLiteral("DateRange1"));
    if (!range)
        return BenchFail(QStringLiteral("the page has no date range"));
    for (int i = 0; i < bench.iterations(); ++i) {
        const QDate day = today.addDays(int(rng.bounded(360)) - 300);
        TaskQuery::Filter filter;
        filter.start = QDateTime(day, QTime(0, 0), Qt::UTC);
        filter.end = filter.start.addDays(1);
        for (int v = 0; v < kTaskViewCount; ++v) {
            Outcome shown;
            const QVariantMap values = TaskQuery::parameters(TaskView(v), filter);
            const auto operation = [&] {
                figures[size_t(v)].ms.push_back(TimedMs([&] { shown = board.show(TaskView(v), filter); }));
            };
            const auto floor = [&] {
                figures[size_t(v)].floorMs.push_back(TimedMs([&] { bare.run(statements[size_t(v)], values); }));
            };
            // Whichever runs first on a new day reads its pages from the disk: the two take turns.
            if (i % 2 == 0) {
                operation();
                floor();
            } else {
                floor();
                operation();
            }
            if (!shown)
                return BenchFail(shown.reason());
            rows += board.tasks().size();
        }
        range->setRange(day, day);
        page.ms.push_back(TimedMs([&] { window.ShowTasks(); }));
    }
    // Each run makes a month's texts stale first (not timed), so that every row is written.
    BenchFigures refresh{QStringLiteral("text dates, a month: longest batch"), 100, {}, 0, false, {}};
    std::vector<double> refreshTotals;
    qint64 refreshedRows = 0;
    const int refreshRuns = qMax(1, qMin(bench.iterations(), 5));
    for (int i = 0; i < refreshRuns; ++i) {
        const QDate first = today.addDays(int(rng.bounded(330)) - 300);
        const QDate last = first.addDays(30);
        const QVariantMap range{{QStringLiteral("first"), QDateTime(first, QTime(0, 0))},
                                {QStringLiteral("after"), QDateTime(last.addDays(1), QTime(0, 0))}};
        const Result<DbChange> stale =
            db->execute(QStringLiteral("UPDATE Reservation SET TextStart = NULL WHERE \"End\" >= :first AND Start < :after"), range);
        if (!stale)
            return BenchFail(stale.reason());
        refreshedRows += stale->affected;
        // From one batch's end to the next one's: one batch's transaction. The first batch is
        // left out, as its time holds the reading of the range too, without a lock.
        double longest = -1;
        bool firstBatch = true;
        QElapsedTimer batch;
        Outcome refreshed;
        refreshTotals.push_back(TimedMs([&] {
            refreshed = ReservationTextDates::refresh(*db, first, last, ReservationTextDates::BatchRows, [&] {
                if (!firstBatch)
                    longest = qMax(longest, double(batch.nsecsElapsed()) / 1e6);
                firstBatch = false;
                batch.restart();
            });
        }));
        if (!refreshed)
            return BenchFail(refreshed.reason());
        if (longest >= 0)
            refresh.ms.push_back(longest);
    }
    refresh.note = QStringLiteral("(%1 reservations a month, %2 a batch; the whole refresh %3; the first batch left out)")
                       .arg(double(refreshedRows) / refreshRuns, 0, 'f', 0)
                       .arg(ReservationTextDates::BatchRows)
                       .arg(BenchFigures::milliseconds(refreshTotals, 0.5));

    out << QStringLiteral("%1 tasks a view and day on average").arg(double(rows) / (kTaskViewCount * bench.iterations()), 0, 'f', 0)
        << Qt::endl;
    BenchFigures::printHeading(out);
    for (const BenchFigures &f : figures)
        f.print(out);
    page.print(out);
    refresh.print(out);
    return 0;
}
