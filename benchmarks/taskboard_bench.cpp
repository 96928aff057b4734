// The service center's task board for one day on a large site: the list of each view made
// anew (TaskBoard::show, every cell read) beside its floor, the same statement run through the
// SQLite C API on the same file reading every cell, each on a day's first showing (nothing of
// that day read before) and shown again. The days are those of reservations picked from the
// site's own history, so that each holds tasks whatever the site's size. Also the "View Tasks" page of the real window making its
// list and showing the first task, offscreen unless another platform is named, on a cold day:
// a day that nothing in the process read before (the database file itself may lie in the
// system's cache, as it does for a desk that worked on other days; the benchmark does not
// empty that cache, which would slow every other program on the machine). Then the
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
#include "RuntimeFolder.h"
#include "TaskBoard.h"
#include "TaskBoardPage.h"
#include "TaskQuery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QTextStream>

#include <array>

namespace {
QTextStream out(stdout);
} // namespace

int main(int argc, char *argv[])
{
    const RuntimeFolder runtime;
    PrepareBenchProcess();
    QApplication app(argc, argv);
    BenchSite bench;
    const QDateTime now = Clock::instance().now();
    QString error;
    if (const int failed = bench.start(app.arguments().mid(1), 10, 30,
                                       QStringLiteral("usage: taskboard_bench [--small | --reservations N] [--ahead DAYS] [--iterations N] [DATADIR]"),
                                       now, out);
        failed != 0)
        return failed;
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
    std::vector<BenchFigures> again;
    // Each view's goals: 100 ms and 1.3 times its statement's own time; a row says "meets"
    // only when both hold.
    for (const QString &name : names) {
        figures.push_back({QStringLiteral("board, a day's first showing: ") + name, 100, {}, 0, true, {}, {}, 1.3});
        again.push_back({QStringLiteral("  shown again: ") + name, 100, {}, 0, true, {}, {}, 1.3});
    }
    BenchFigures page{QStringLiteral("View Tasks page: list made, first task shown"), 100, {}, 0, false, {}};
    std::vector<double> pageCpu;

    // Days of reservations picked at random from the site's history, each used once: the
    // operation shows one day and the floor another, the two taking turns over which day is
    // whose, then each shows its day again.
    QRandomGenerator rng(11);
    const QDate today = now.date();
    std::vector<QDate> days;
    {
        // On a connection of its own, so that neither the board's nor the floor's has read
        // anything of these days.
        std::unique_ptr<Database> picker = bench.openMain(&openError);
        if (!picker)
            return BenchFail(openError);
        const DbRows range = picker->query(QStringLiteral("SELECT MIN(ID), MAX(ID) FROM Reservation")).valueOr({});
        const qint64 low = range.isEmpty() ? 0 : range.first().value(0).toLongLong();
        const qint64 high = range.isEmpty() ? 0 : range.first().value(1).toLongLong();
        QSet<QDate> taken;
        // Three days an iteration: the board's, the floor's and the page's.
        for (int tries = 0; high > low && int(days.size()) < 3 * bench.iterations() && tries < 100 * bench.iterations(); ++tries) {
            const qint64 id = low + qint64(rng.generateDouble() * double(high - low + 1));
            const DbRows picked = picker->query(QStringLiteral("SELECT Start FROM Reservation WHERE ID = :id"),
                                                {{QStringLiteral("id"), id}})
                                      .valueOr({});
            const QDate day = picked.isEmpty() ? QDate() : picked.first().dateTime(QStringLiteral("Start")).date();
            if (day.isValid() && !taken.contains(day)) {
                taken.insert(day);
                days.push_back(day);
            }
        }
        if (int(days.size()) < 3 * bench.iterations())
            return BenchFail(QStringLiteral("the site's history has too few days"));
    }
    qint64 rows = 0;
    std::array<int, kTaskViewCount> emptyDays{};
    TaskBoard board(db.get());
    ServiceCenter::TaskBoardPage window{QString()};
    window.setDatabase(db.get());
    window.resize(900, 600);
    window.show();
    auto *range = window.findChild<DateRange *>(QStringLiteral("DateRange1"));
    if (!range)
        return BenchFail(QStringLiteral("the page has no date range"));
    const auto filterOf = [](const QDate &day) {
        TaskQuery::Filter filter;
        filter.start = QDateTime(day, QTime(0, 0), Qt::UTC);
        filter.end = filter.start.addDays(1);
        return filter;
    };
    for (int i = 0; i < bench.iterations(); ++i) {
        const QDate shownDay = days[size_t(3 * i + i % 2)];
        const QDate floorDay = days[size_t(3 * i + 1 - i % 2)];
        const QDate pageDay = days[size_t(3 * i + 2)];
        const TaskQuery::Filter shownFilter = filterOf(shownDay);
        const TaskQuery::Filter floorFilter = filterOf(floorDay);
        for (int v = 0; v < kTaskViewCount; ++v) {
            Outcome shown;
            const BareSql::Values values = bare.values(statements[size_t(v)], TaskQuery::parameters(TaskView(v), floorFilter));
            int floorRows = 0;
            const auto operation = [&](BenchFigures &f) {
                f.ms.push_back(TimedMs([&] { shown = board.show(TaskView(v), shownFilter); }));
            };
            const auto floor = [&](BenchFigures &f) {
                f.floorMs.push_back(TimedMs([&] { floorRows = bare.run(statements[size_t(v)], values); }));
            };
            // First showings, then the same days again, the two taking turns at going first.
            for (BenchFigures *f : {&figures[size_t(v)], &again[size_t(v)]}) {
                if (i % 2 == 0) {
                    operation(*f);
                    floor(*f);
                } else {
                    floor(*f);
                    operation(*f);
                }
                if (!shown)
                    return BenchFail(shown.reason());
                if (floorRows < 0)
                    return BenchFail(QStringLiteral("the floor: ") + bare.error());
            }
            rows += board.tasks().size();
            emptyDays[size_t(v)] += board.tasks().isEmpty();
        }
        range->setRange(pageDay, pageDay);
        const double cpuBefore = CpuMs();
        page.ms.push_back(TimedMs([&] { window.ShowTasks(); }));
        pageCpu.push_back(CpuMs() - cpuBefore);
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

    out << QStringLiteral("%1 tasks a view and day on average; days without tasks: %2, %3, %4, %5 of %6")
               .arg(double(rows) / (kTaskViewCount * bench.iterations()), 0, 'f', 0)
               .arg(emptyDays[0])
               .arg(emptyDays[1])
               .arg(emptyDays[2])
               .arg(emptyDays[3])
               .arg(bench.iterations())
        << Qt::endl;
    BenchFigures::printHeading(out);
    for (size_t v = 0; v < figures.size(); ++v) {
        figures[v].print(out);
        again[v].print(out);
    }
    page.note = QStringLiteral("(a cold day; processor time %1)").arg(BenchFigures::milliseconds(pageCpu, 0.5));
    page.print(out);
    refresh.print(out);
    out << Qt::endl;
    BenchFigures::printWait(out, QStringLiteral("View Tasks, a cold day"), page.ms, 200,
                            QStringLiteral("wall time, from the click's handler to the first task shown; processor time ")
                                + BenchFigures::milliseconds(pageCpu, 0.5));
    return 0;
}
