// The administration window on a large site: how long it takes to open a person whose
// activity list holds 2,000 reservations (the window shown, the record read and the list
// filled), and to read the list again as a return to the window does after a command, beside
// the floor of the list: its reservation query alone, run through the SQLite C API on the
// same file, alternating with the window.
//
//   select_bench [--small | --reservations N] [--iterations N] [DATADIR]
//
// DATADIR (default: a temporary folder) gets the generated site unless it holds DKR.MDB
// already; a fresh copy of it is used, since the benchmark adds the person and the
// reservations. The window is the real one, on the offscreen platform unless another is
// chosen.
//
// Under callgrind, run with `valgrind --tool=callgrind --collect-atstart=no`: only the
// openings (the window shown to its list painted, the first opening left out) are counted,
// dumped as "open a person", and then as many runs of the floor, dumped as "floor"; each
// dump's count over the openings printed is the figure per opening. The same source built at
// an older commit measures that commit's window the same way.

#include "BareSql.h"
#include "BenchFigures.h"
#include "BenchSite.h"
#include "RuntimeFolder.h"

#include "Clock.h"
#include "Database.h"
#include "ExInits.h"
#include "ReferenceLists.h"
#include "frmSelect.h"

#include <QApplication>
#include <QTextStream>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

QTextStream out(stdout);
constexpr int Listed = 2000;
const QString kLast = QStringLiteral("Benchmark");
const QString kFirst = QStringLiteral("Busy");

// The person and their reservations: two a day at one of the site's places, from
// today on, so that all of them are in the list.
bool addPerson(Database &db, const QDateTime &now, QString *error)
{
    const DbRows desks = db.query(QStringLiteral("SELECT AssetID FROM Asset WHERE Location <> 0 "
                                                 "ORDER BY AssetID DESC LIMIT 50"))
                             .valueOr({});
    if (desks.isEmpty()) {
        *error = QStringLiteral("the site has no desks");
        return false;
    }
    if (const Outcome begun = db.begin(); !begun) {
        *error = begun.reason();
        return false;
    }
    Result<DbChange> written = db.execute(QStringLiteral("INSERT INTO Person (LastName, FirstName) VALUES (:Last, :First)"),
                                          {{QStringLiteral("Last"), kLast}, {QStringLiteral("First"), kFirst}});
    for (int i = 0; written && i < Listed; ++i) {
        const QDateTime start(now.date().addDays(i / 2), QTime(i % 2 ? 13 : 8, 0), Qt::UTC);
        written = db.execute(QStringLiteral("INSERT INTO Reservation (Asset, Start, \"End\", Name, EventType, LastName, FirstName) "
                                            "VALUES (:Asset, :Start, :End, :Name, 'Office', :Last, :First)"),
                             {{QStringLiteral("Asset"), desks.at(i % desks.size()).integer(QStringLiteral("AssetID"))},
                              {QStringLiteral("Start"), Database::toSql(start)},
                              {QStringLiteral("End"), Database::toSql(start.addSecs(4 * 3600))},
                              {QStringLiteral("Name"), QStringLiteral("Work %1").arg(i)},
                              {QStringLiteral("Last"), kLast},
                              {QStringLiteral("First"), kFirst}});
    }
    if (const Outcome committed = written ? db.commit() : written.outcome(); !committed) {
        *error = committed.reason();
        db.rollback();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const RuntimeFolder runtime;
    PrepareBenchProcess();
    QApplication app(argc, argv);

    BenchSite bench;
    bench.setFreshCopy(true);
    const QDateTime now = Clock::instance().now();
    if (const int failed = bench.start(app.arguments().mid(1), 10, 30,
                                       QStringLiteral("usage: select_bench [--small | --reservations N] [--iterations N] [DATADIR]"),
                                       now, out);
        failed != 0)
        return failed;
    QString openError;
    std::unique_ptr<Database> opened = bench.openMain(&openError);
    if (!opened)
        return BenchFail(openError);
    SetMainDatabase(std::move(opened));
    Database &db = *dbMain();
    {
        QString error;
        if (!addPerson(db, now, &error))
            return BenchFail(error);
    }
    ReferenceLists &lists = ReferenceLists::instance();
    if (const Outcome loaded = lists.LoadAllLists(); !loaded)
        return BenchFail(loaded.reason());
    out << QStringLiteral("%1 locations, %2 reservations")
               .arg(db.query(QStringLiteral("SELECT COUNT(*) FROM Asset"))->first().value(0).toInt())
               .arg(db.query(QStringLiteral("SELECT COUNT(*) FROM Reservation"))->first().value(0).toLongLong())
        << Qt::endl;

    BareSql bare;
    QString error;
    if (!bare.open(bench.mainPath(), &error))
        return BenchFail(error);
    const int floorQuery = bare.prepare(QStringLiteral(
        "SELECT ID, Asset, Start, \"End\", Name, EventType, Link, Permanent FROM Reservation "
        "WHERE LastName = :Last AND FirstName = :First AND \"End\" > :From ORDER BY Start"));
    if (floorQuery < 0)
        return BenchFail(QStringLiteral("the floor's statement: ") + bare.error());
    const QVariantMap floorValues{{QStringLiteral("Last"), kLast},
                                  {QStringLiteral("First"), kFirst},
                                  {QStringLiteral("From"), QDateTime(now.date(), QTime(0, 0), Qt::UTC)
                                                               .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
    const BareSql::Values floorBound = bare.values(floorQuery, floorValues);

    frmSelect form;
    BenchFigures opening{QStringLiteral("open a person with %1 reservations").arg(Listed), 100, {}, 0, true, {}};
    BenchFigures reloading{QStringLiteral("activate: record and list read again"), 100, {}, 0, true, {}};
    BenchFigures refilling{QStringLiteral("read the list again"), 100, {}, 0, true, {}};
    int shown = 0;
    for (int i = 0; i < bench.iterations(); ++i) {
        opening.ms.push_back(TimedMs([&] {
            if (i > 0)
                CALLGRIND_TOGGLE_COLLECT;
            form.ObjectName = kLast;
            form.ObjectFirstName = kFirst;
            form.SelectType = 1;
            form.show();
            QApplication::processEvents();
            if (i > 0)
                CALLGRIND_TOGGLE_COLLECT;
        }));
        shown = form.shownRows().size();
        if (shown < Listed)
            return BenchFail(QStringLiteral("the list shows %1 rows").arg(shown));
        refilling.ms.push_back(TimedMs([&] { form.FillActivityList(); }));
        reloading.ms.push_back(TimedMs([&] { form.Form_Activate(); }));
        int rows = 0;
        const double floorMs = TimedMs([&] { rows = bare.run(floorQuery, floorBound); });
        if (rows < 0)
            return BenchFail(QStringLiteral("the floor: ") + bare.error());
        opening.floorMs.push_back(floorMs);
        refilling.floorMs.push_back(floorMs);
        reloading.floorMs.push_back(floorMs);
        form.RunCommand(1);
        QApplication::processEvents();
    }
    if (RUNNING_ON_VALGRIND) {
        CALLGRIND_DUMP_STATS_AT("open a person");
        for (int i = 1; i < bench.iterations(); ++i) {
            CALLGRIND_TOGGLE_COLLECT;
            const int rows = bare.run(floorQuery, floorBound);
            CALLGRIND_TOGGLE_COLLECT;
            if (rows < 0)
                return BenchFail(QStringLiteral("the floor: ") + bare.error());
        }
        CALLGRIND_DUMP_STATS_AT("floor");
        out << QStringLiteral("callgrind: %1 openings and floors counted").arg(bench.iterations() - 1) << Qt::endl;
    }
    opening.note = QStringLiteral("(%1 rows listed)").arg(shown);
    BenchFigures::printHeading(out);
    opening.print(out);
    reloading.print(out);
    refilling.print(out);
    // The shared connection closes while the SQL driver is still loaded.
    CloseAllDatabases();
    return 0;
}
