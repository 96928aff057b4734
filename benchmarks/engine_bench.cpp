// The reservation engine on a large site: how long a conflict check, an add, a move with a
// linked block and a copy take for periods near today against years of history.
//
//   engine_bench [--small | --reservations N] [--iterations N] [--settings-written] [DATADIR]
//
// DATADIR (default: a temporary folder) gets the generated site unless it holds DKR.MDB
// already; a copy of that site is then used, so every run starts from the same rows. The
// action log is off, but for the second set of adds ("Add (log on)"). The conflict check and
// the adds are each timed beside their floor: the statements they run, through the SQLite C
// API on the same file (and on DKRLOG.MDB), alternating with them (see AddFloor, LogFloor).
// With --settings-written DKR.INI is written again (its text unchanged) right before each of
// the program's adds, as in the two seconds after any program of the site set a setting.

#include "AddFloor.h"
#include "BareSql.h"
#include "BenchFigures.h"
#include "BenchSite.h"
#include "LogFloor.h"
#include "RuntimeFolder.h"

#include "LargeSite.h"

#include "Clock.h"
#include "Database.h"
#include "ReferenceLists.h"
#include "Reservation.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

QTextStream out(stdout);
// The name the logged adds write, so that nobody is asked for one.
const QString kLogUser = QStringLiteral("Benchmark");
} // namespace

int main(int argc, char **argv)
{
    const RuntimeFolder runtime;
    PrepareBenchProcess();
    QCoreApplication app(argc, argv);

    BenchSite bench;
    bench.setFreshCopy(true);
    const QDateTime now = Clock::instance().now();
    QStringList args = app.arguments().mid(1);
    const bool settingsWritten = args.removeAll(QStringLiteral("--settings-written")) > 0;
    if (const int failed = bench.start(args, 200, 1000,
                                       QStringLiteral("usage: engine_bench [--small | --reservations N] [--iterations N] "
                                                      "[--settings-written] [DATADIR]"),
                                       now, out);
        failed != 0)
        return failed;
    const int iterations = bench.iterations();
    if (settingsWritten)
        out << "DKR.INI is written again before each of the program's adds" << Qt::endl;

    QString openError;
    std::unique_ptr<Database> db = bench.openMain(&openError);
    if (!db)
        return BenchFail(openError);
    // What the benchmark itself reads (the counts below, which read whole tables, and the
    // probes for free hours) goes through a connection of its own: it must not fill the page
    // cache of the operations' connection, which the floor's has no share of. Each write of
    // one connection makes the other drop its cache, at a cost that grows with the cache.
    std::unique_ptr<Database> side = bench.openMain(&openError);
    if (!side)
        return BenchFail(openError);
    const auto scalar = [&](const QString &sql) {
        const DbRows rows = side->query(sql).valueOr({});
        return rows.isEmpty() ? 0 : int(rows.first().value(0).toLongLong());
    };
    const int places = scalar(QStringLiteral("SELECT COUNT(*) FROM Asset WHERE Location <> 0"));
    const int linked = scalar(QStringLiteral("SELECT COUNT(*) FROM AssetLink"));
    const int persons = scalar(QStringLiteral("SELECT COUNT(*) FROM Person"));
    out << QStringLiteral("%1 locations (%2 places, %3 linked to equipment), %4 persons, %5 reservations, %6 notes")
               .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM Asset")))
               .arg(places)
               .arg(linked)
               .arg(persons)
               .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM Reservation")))
               .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM \"Note\"")))
        << Qt::endl;
    if (places <= linked || persons == 0)
        return BenchFail(QStringLiteral("the data directory does not hold a generated site"));

    QRandomGenerator rng(7);
    const QDate today = now.date();
    // Every add, move and copy takes an evening hour of its own that is still free (the
    // generator leaves the evenings free; an earlier run on the same site took some).
    Reservation probe(*side);
    QSet<QPair<int, qint64>> taken;
    const auto freeHour = [&](int asset, const QDate &day, QDateTime *start) {
        for (int hour = LargeSite::FreeFromHour; hour <= 21; ++hour) {
            const QDateTime at(day, QTime(hour, 0), Qt::UTC);
            if (taken.contains({asset, at.toSecsSinceEpoch()}))
                continue;
            taken.insert({asset, at.toSecsSinceEpoch()});
            probe.setNAsset(asset);
            probe.setDtmStart(at);
            probe.setDtmEnd(at.addSecs(3600 * 2 + 1800));
            if (probe.CheckScheduleConflict(-1)) {
                *start = at;
                return true;
            }
        }
        return false;
    };
    const auto freeEvening = [&](int firstAsset, int lastAsset, QDateTime *start, int firstDay = 0) {
        for (int tries = 0; tries < 1000; ++tries) {
            const int asset = firstAsset + int(rng.bounded(lastAsset - firstAsset + 1));
            if (freeHour(asset, today.addDays(firstDay + rng.bounded(31 - firstDay)), start))
                return asset;
        }
        return 0;
    };
    const auto fill = [&](Reservation &r, int asset, const QDateTime &start, int hours) {
        const int person = int(rng.bounded(persons));
        r.SetCurrent(-3);
        r.setNAsset(asset);
        r.setDtmStart(start);
        r.setDtmEnd(start.addSecs(3600 * hours));
        r.setStrLast(LargeSite::lastName(person));
        r.setStrFirst(LargeSite::firstName(person));
        r.setStrName(QStringLiteral("Benchmark"));
        r.setStrEvent(QStringLiteral("Meeting"));
        r.setNAttendees(1);
    };
    Reservation r(*db);

    // The floors: the statements the check and the add run, each prepared once, their values
    // made ready in SQLite's types before the clock starts and bound by position, reading the
    // cells the program reads.
    BareSql bare;
    {
        QString why;
        if (!bare.open(bench.mainPath(), &why))
            return BenchFail(QStringLiteral("the bare connection: ") + why);
    }
    const auto savedSql = [&](const char *name) {
        const DbRows rows = side->query(QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = :name"),
                                        {{QStringLiteral("name"), QLatin1String(name)}})
                                .valueOr({});
        return rows.isEmpty() ? QString() : rows.first().text(QStringLiteral("SQL"));
    };
    AddFloor floor(bare, savedSql("CheckConflict"), savedSql("SelectAutoNotes"));
    if (!floor.ready())
        return BenchFail(QStringLiteral("the floor's statements: ") + bare.error());

    BenchFigures conflict{QStringLiteral("CheckScheduleConflict"), 0.1, {}, 0, true, {}, {}, 1.15};
    for (int i = 0; i < iterations; ++i) {
        const QDateTime start(today.addDays(qint64(rng.bounded(61)) - 30), QTime(7 + int(rng.bounded(12)), 0), Qt::UTC);
        r.SetCurrent(-3);
        r.setNAsset(1 + int(rng.bounded(places)));
        r.setDtmStart(start);
        r.setDtmEnd(start.addSecs(3600 * (1 + rng.bounded(4))));
        conflict.ms.push_back(TimedMs([&] { r.CheckScheduleConflict(); }));
        const BareSql::Values values = floor.checkValues(r.nAsset(), r.dtmStart(), r.dtmEnd(), r.nReservation());
        int found = 0;
        const double ms = TimedMs([&] { found = floor.check(values); });
        if (found < 0)
            return BenchFail(QStringLiteral("the conflict check's floor: ") + bare.error());
        conflict.floorMs.push_back(ms);
    }

    // The adds, log off and then on, each beside its floor. Under callgrind each set's counts
    // are dumped on their own ("Add (log off)", "Add (log on)"), its first add, which prepares
    // the statements and opens the log, left out. Each set begins once DKR.INI (written at the
    // start, and again to turn the log on) stands unchanged long enough to be read as a program
    // reads it in use.
    const auto measureAdds = [&](BenchFigures &figures, LogFloor *log) {
        bench.waitForSettledSettings();
        for (int i = 0; i < iterations; ++i) {
            if (i == 1) {
                CALLGRIND_ZERO_STATS;
            }
            // From tomorrow on, so that no row starts in the past (which adds lock flags to it).
            QDateTime start;
            const int asset = freeEvening(linked + 1, places, &start, 1);
            if (!asset)
                break;
            fill(r, asset, start, 1);
            const QString last = r.strLast();
            const QString first = r.strFirst();
            const QDateTime programStart = start;
            // The floor adds the same row for the same place and person in another free hour:
            // the same statements, the same notes. The two take turns at going first.
            QDateTime floorStart = start;
            if (!freeHour(asset, start.date(), &floorStart))
                continue;
            r.SetCurrent(-3);
            fill(r, asset, floorStart, 1);
            r.setStrLast(last);
            r.setStrFirst(first);
            AddFloor::Row row = floor.row(r.nAsset(), r.dtmStart(), r.dtmEnd(), r.strName(), r.strLast(), r.strFirst(),
                                          r.strEvent(), r.nAttendees(), r.nReservation());
            if (log) {
                // The entry the engine writes for this add, its ID set when the row has its number;
                // its empty texts left unset.
                row.logEntry = log->entry({{QStringLiteral("Nonce"), qint64(rng.generate64() >> 1)},
                                           {QStringLiteral("Date"), Clock::instance().now()},
                                           {QStringLiteral("User"), kLogUser},
                                           {QStringLiteral("Change"), QStringLiteral("Add")},
                                           {QStringLiteral("Comment"), QStringLiteral("<none>")},
                                           {QStringLiteral("ID"), 0},
                                           {QStringLiteral("Start"), r.dtmStart()},
                                           {QStringLiteral("End"), r.dtmEnd()},
                                           {QStringLiteral("Name"), r.strName()},
                                           {QStringLiteral("Asset"), r.nAsset()},
                                           {QStringLiteral("EventType"), r.strEvent()},
                                           {QStringLiteral("LastName"), r.strLast()},
                                           {QStringLiteral("FirstName"), r.strFirst()},
                                           {QStringLiteral("Link"), 0},
                                           {QStringLiteral("Attendees"), r.nAttendees()},
                                           {QStringLiteral("Permanent"), 0}});
            }
            const auto program = [&] {
                fill(r, asset, programStart, 1);
                r.setStrLast(last);
                r.setStrFirst(first);
                if (settingsWritten && !bench.rewriteSettings()) {
                    ++figures.refused;
                    return;
                }
                bool added = false;
                const double ms = TimedMs([&] { added = r.Add().hasValue(); });
                if (added)
                    figures.ms.push_back(ms);
                else
                    ++figures.refused;
            };
            const auto bareAdd = [&] {
                bool floorAdded = false;
                const double floorMs = TimedMs([&] { floorAdded = floor.add(row, log); });
                if (floorAdded)
                    figures.floorMs.push_back(floorMs);
                else
                    bare.exec("ROLLBACK");
                return floorAdded;
            };
            bool floorAdded = true;
            if (i % 2 == 0) {
                program();
                floorAdded = bareAdd();
            } else {
                floorAdded = bareAdd();
                program();
            }
            if (!floorAdded)
                return false;
        }
        CALLGRIND_DUMP_STATS_AT(qPrintable(figures.name));
        return true;
    };
    BenchFigures add{QStringLiteral("Add (log off)"), 2.0, {}, 0, true, {}, {}, 1.10};
    if (!measureAdds(add, nullptr))
        return BenchFail(QStringLiteral("the add's floor: ") + bare.error());

    // The same with the action log on: each add's entry staged in its transaction and moved
    // into DKRLOG.MDB after it; the floor's log connection opened as the engine opens it.
    BenchFigures addLogged{QStringLiteral("Add (log on)"), 2.0, {}, 0, true, {}, {}, 1.15};
    {
        BareSql bareLog;
        QString why;
        if (!bareLog.open(QDir(bench.dataDir()).filePath(QStringLiteral("DKRLOG.MDB")), &why))
            return BenchFail(QStringLiteral("the bare log connection: ") + why);
        LogFloor logFloor(bare, bareLog);
        if (!logFloor.ready())
            return BenchFail(QStringLiteral("the log floor's statements: ") + bare.error() + bareLog.error());
        if (const Outcome on = WriteDkrIni(SettingKeys::DatabaseLogging, QStringLiteral("1")); !on)
            return BenchFail(QStringLiteral("turning the log on: ") + on.reason());
        r.setLogName(kLogUser);
        const bool measured = measureAdds(addLogged, &logFloor);
        if (const Outcome off = WriteDkrIni(SettingKeys::DatabaseLogging, QStringLiteral("0")); !off)
            return BenchFail(QStringLiteral("turning the log off: ") + off.reason());
        if (!measured)
            return BenchFail(QStringLiteral("the logged add's floor: ") + bare.error() + QLatin1Char(' ') + bareLog.error());
    }

    BenchFigures move{QStringLiteral("Save moving, one linked block"), 3.0, {}, 0, false, {}};
    for (int i = 0; i < iterations; ++i) {
        QDateTime start;
        const int asset = freeEvening(1, linked, &start);
        if (!asset)
            break;
        fill(r, asset, start, 1);
        const Result<int> id = r.Add();
        if (!id || !r.SetCurrent(*id)) {
            ++move.refused;
            continue;
        }
        r.setDtmStart(start.addSecs(3600));
        r.setDtmEnd(start.addSecs(3600 * 2 + 1800));
        bool saved = false;
        const double ms = TimedMs([&] { saved = r.Save().isDone(); });
        if (saved)
            move.ms.push_back(ms);
        else
            ++move.refused;
    }

    // Copies of stored reservations near today that carry notes and attendees.
    BenchFigures copy{QStringLiteral("Copy (with notes and attendees)"), 0, {}, 0, false, {}};
    const Result<DbRows> withNotes = db->query(
        QStringLiteral("SELECT R.ID FROM Reservation AS R WHERE R.Start >= :from AND R.Start < :to AND R.Asset > :linked "
                       "AND R.Link = 0 AND EXISTS (SELECT 1 FROM \"Note\" AS N WHERE N.Reservation = R.ID) "
                       "ORDER BY R.ID LIMIT :n"),
        {{QStringLiteral("from"), QDateTime(today.addDays(-30), QTime(0, 0), Qt::UTC)},
         {QStringLiteral("to"), QDateTime(today.addDays(30), QTime(0, 0), Qt::UTC)},
         {QStringLiteral("linked"), linked},
         {QStringLiteral("n"), iterations}});
    const DbRows sources = withNotes.valueOr({});
    for (const DbRow &source : sources) {
        const int id = int(source.integer(QStringLiteral("ID")));
        if (!r.SetCurrent(id))
            continue;
        const int asset = r.nAsset();
        QDateTime start;
        for (int d = 0; d < 31 && !start.isValid(); ++d)
            freeHour(asset, today.addDays(d), &start);
        if (!start.isValid())
            continue;
        r.setDtmStart(start);
        r.setDtmEnd(start.addSecs(3600));
        bool copied = false;
        const double ms = TimedMs([&] { copied = r.Copy().hasValue(); });
        if (copied)
            copy.ms.push_back(ms);
        else
            ++copy.refused;
    }

    // The reference lists that dkmain loads at start, and the main list of every person.
    BenchFigures lists{QStringLiteral("Load reference lists + fill main list"), 500, {}, 0, false, {}};
    {
        ReferenceLists reference;
        reference.setDatabase(db.get());
        for (int i = 0; i < 5; ++i) {
            bool loaded = false;
            const double ms = TimedMs([&] {
                loaded = reference.LoadAllLists(0, 100)
                         && !reference.FillMainList(ListKind::AllPersons).isEmpty();
            });
            if (loaded)
                lists.ms.push_back(ms);
            else
                ++lists.refused;
        }
    }

    BenchFigures::printHeading(out);
    for (const BenchFigures *f : {&conflict, &add, &addLogged, &move, &copy, &lists})
        f->print(out);
    return 0;
}
