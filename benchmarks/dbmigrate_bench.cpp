// dbmigrate_bench: makes a large site (1,000,000 reservations with notes, attendees and
// linked blocks; --small for 50,000, --reservations N for N), then times the database
// update of its DKR.MDB into a fresh DKRBASE.MDB beside its floor, and checks that every
// row arrived. Last, one more update runs in a process of its own (the benchmark started
// again with --update-only), whose peak memory (resident set) is the update's alone.
//
//   dbmigrate_bench [--small | --reservations N] [--iterations N] [DATADIR]
//   dbmigrate_bench --update-only DIR   (updates the site copy in DIR, prints its peak memory)
//
// DATADIR (default: a temporary folder) gets the generated site unless it holds DKR.MDB
// already; it is never changed: every run works on a copy of its DKR.MDB and a fresh
// DKRBASE.MDB. The floor is the bare set-based copy through the SQLite C API: the template
// copied, the old file attached, one INSERT ... SELECT per table with the lookup indexes
// dropped, and those indexes built after. Floor and update runs alternate (--iterations
// times each, default 3, 5 for --small).

#include "BareSql.h"
#include "BenchSite.h"
#include "RuntimeFolder.h"

#include "Database.h"
#include "DatabaseUpdate.h"
#include "LargeSite.h"
#include "Prompt.h"
#include "Schema.h"
#include "UpdateProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

#include <sys/resource.h>

namespace {

QTextStream out(stdout);

qint64 count(Database &db, const QString &table)
{
    const DbRows rows = db.query(QStringLiteral("SELECT count(*) FROM ") + QuotedIdentifier(table)).valueOr({});
    return rows.isEmpty() ? -1 : rows.first().value(0).toLongLong();
}

const char *const Counted[] = {"Asset", "Person", "Reservation", "Note", "Attendees"};

QStringList columns(Database &db, const QString &table)
{
    QStringList names;
    for (const DbRow &row :
         db.query(QStringLiteral("SELECT name FROM pragma_table_info(:t) ORDER BY cid"), {{QStringLiteral("t"), table}})
             .valueOr({}))
        names << row.value(0).toString();
    return names;
}

// The statements of the floor, made from the two files' designs before anything is timed.
struct FloorPlan
{
    QStringList dropIndexes;
    QStringList copies;
    QStringList buildIndexes;
};

bool planFloor(const QString &oldPath, const QString &basePath, FloorPlan *plan, QString *error)
{
    Result<std::unique_ptr<Database>> oldOpened = Database::open(oldPath);
    if (!oldOpened)
        return *error = oldOpened.reason(), false;
    Result<std::unique_ptr<Database>> baseOpened = Database::open(basePath);
    if (!baseOpened)
        return *error = baseOpened.reason(), false;
    const std::unique_ptr<Database> old = oldOpened.take();
    const std::unique_ptr<Database> base = baseOpened.take();
    QStringList tables{QStringLiteral("Asset")};
    tables << DatabaseUpdate::PlainTables() << QStringLiteral("Reservation") << QStringLiteral("Note")
           << QStringLiteral("Attendees") << QStringLiteral("MemorizedRepeat") << QStringLiteral("PCode");
    // Numbers that the new table gives are left out; the reservations keep theirs, which is
    // the least a renumbering can cost.
    const QStringList given{QStringLiteral("Note.Key"), QStringLiteral("Attendees.AttendeeID")};
    for (const QString &table : tables) {
        const QStringList target = columns(*base, table);
        QStringList common;
        for (const QString &c : columns(*old, table))
            if (target.contains(c, Qt::CaseInsensitive) && !given.contains(table + QLatin1Char('.') + c))
                common << QuotedIdentifier(c);
        if (common.isEmpty())
            continue;
        // The template's own rows stay; a clashing old row is left out.
        plan->copies << QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %2 FROM old.%1")
                            .arg(QuotedIdentifier(table), common.join(QLatin1Char(',')));
    }
    for (const DbRow &row :
         base->query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND sql "
                                    "NOT LIKE 'CREATE UNIQUE%' "
                                    "AND tbl_name IN ('Reservation', 'Note', 'Attendees', 'MemorizedRepeat', 'PCode')"))
             .valueOr({})) {
        plan->dropIndexes << QStringLiteral("DROP INDEX main.") + QuotedIdentifier(row.value(0).toString());
        plan->buildIndexes << row.value(1).toString();
    }
    return true;
}

// The floor on the old file `oldPath`, writing into `newPath` (a copy of the template).
bool runFloor(const QString &oldPath, const QString &basePath, const QString &newPath, const FloorPlan &plan,
              QString *error, double *indexSeconds)
{
    if (!QFile::copy(basePath, newPath))
        return *error = QStringLiteral("cannot copy the template"), false;
    BareSql bare;
    if (!bare.open(newPath, error))
        return false;
    const int attach = bare.prepare(QStringLiteral("ATTACH :old AS old"));
    const QString uri = QUrl::fromLocalFile(oldPath).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
    bool ok = attach >= 0 && bare.run(attach, bare.values(attach, {{QStringLiteral("old"), uri}})) >= 0;
    for (const char *pragma : {"PRAGMA locking_mode = EXCLUSIVE", "PRAGMA cache_size = -262144",
                               "PRAGMA temp_store = MEMORY", "PRAGMA threads = 4", "BEGIN"})
        ok = ok && bare.exec(pragma);
    const auto run = [&](const QStringList &statements) {
        for (const QString &sql : statements)
            ok = ok && bare.exec(sql.toUtf8().constData());
    };
    run(plan.dropIndexes);
    run(plan.copies);
    *indexSeconds = TimedMs([&] { run(plan.buildIndexes); }) / 1000.0;
    ok = ok && bare.exec("COMMIT");
    if (!ok)
        *error = bare.error();
    return ok;
}

// Copies the old database into the empty folder `dir` with a fresh template beside it.
bool freshSite(const QString &site, const QString &base, const QString &dir, QString *error)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    if (!QFile::copy(QDir(site).filePath(QStringLiteral("DKR.MDB")), QDir(dir).filePath(QStringLiteral("DKR.MDB")))
        || !QFile::copy(base, QDir(dir).filePath(QStringLiteral("DKRBASE.MDB"))))
        return *error = QStringLiteral("cannot copy the site into ") + dir, false;
    return true;
}

// True when the updated site holds every row it held before, and every link names the
// reservation it named: the block's own asset pair with the same period.
bool checkUpdate(const QString &dir, const QList<qint64> &before)
{
    Result<std::unique_ptr<Database>> opened = Database::open(QDir(dir).filePath(QStringLiteral("DKR.MDB")));
    if (!opened) {
        out << opened.reason() << Qt::endl;
        return false;
    }
    const std::unique_ptr<Database> updated = opened.take();
    bool same = true;
    for (int i = 0; i < int(std::size(Counted)); ++i) {
        const qint64 after = count(*updated, QLatin1String(Counted[i]));
        out << "  " << Counted[i] << ": " << before.at(i) << " -> " << after << Qt::endl;
        same = same && after == before.at(i);
    }
    const DbRows broken = updated
                              ->query(QStringLiteral(
                                  "SELECT count(*) FROM Reservation r LEFT JOIN Reservation t ON t.ID = r.Link "
                                  "WHERE r.Link > 0 AND (t.ID IS NULL OR t.Start <> r.Start OR t.\"End\" <> r.\"End\")"))
                              .valueOr({});
    const qint64 brokenLinks = broken.isEmpty() ? -1 : broken.first().value(0).toLongLong();
    out << "  links not matching their reservation: " << brokenLinks << Qt::endl;
    return same && brokenLinks == 0;
}

// The largest resident set of this program so far, in MB. The system's own figure
// (VmHWM) starts afresh with the program; getrusage's would count in the resident set of
// the process it was started from.
double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0; // kB
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

const QString UpdateOnly = QStringLiteral("--update-only");
const QString PeakLine = QStringLiteral("peak memory of the update: ");

// The child's side: one update of the site copy in `dir`, nothing else in the process.
int updateOnly(const QString &dir)
{
    NoProgress progress;
    DatabaseUpdate update(dir, QString(), progress, Prompt::instance());
    // Where the memory grows: the peak so far as each step is reached.
    QStringList steps;
    double last = 0;
    update.setStepHook([&](const QString &step) {
        const double peak = peakMemoryMb();
        if (peak - last >= 1)
            steps << QStringLiteral("%1 %2").arg(step).arg(peak, 0, 'f', 0);
        last = peak;
    });
    QElapsedTimer clock;
    clock.start();
    const DatabaseUpdate::UpdateReport result = update.run();
    if (result.end != DatabaseUpdate::UpdateEnd::Complete)
        return BenchFail(result.message);
    out << QStringLiteral("%1%2 MB, %3 s (MB at the steps where it grew: %4)")
               .arg(PeakLine)
               .arg(peakMemoryMb(), 0, 'f', 1)
               .arg(clock.nsecsElapsed() / 1e9, 0, 'f', 2)
               .arg(steps.join(QStringLiteral(", ")))
        << Qt::endl;
    return 0;
}

// Runs one update of `dir` in a process of its own; its report line, empty on a failure.
QString updateInOwnProcess(const QString &dir, QString *error)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {UpdateOnly, dir});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        *error = QStringLiteral("the update in its own process failed: ") + QString::fromLocal8Bit(child.readAll());
        return QString();
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    const qsizetype at = output.indexOf(PeakLine);
    if (at < 0) {
        *error = QStringLiteral("the update in its own process told no peak memory: ") + output;
        return QString();
    }
    return output.mid(at + PeakLine.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

int main(int argc, char *argv[])
{
    const RuntimeFolder runtime;
    QCoreApplication app(argc, argv);
    if (app.arguments().size() == 3 && app.arguments().at(1) == UpdateOnly)
        return updateOnly(app.arguments().at(2));
    BenchSite bench;
    QString error;
    if (const int failed = bench.start(app.arguments().mid(1), 5, 3,
                                       QStringLiteral("usage: dbmigrate_bench [--small | --reservations N] [--iterations N] [DATADIR]"),
                                       QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC), out);
        failed != 0)
        return failed;
    const QString site = bench.dataDir();
    const QDir work(QDir::temp().filePath(QStringLiteral("dbmigrate_bench.%1").arg(QCoreApplication::applicationPid())));
    const QString base = work.filePath(QStringLiteral("DKRBASE.MDB"));
    QDir().mkpath(work.path());
    if (const Outcome made = Schema::createDatabase(base, Schema::Kind::Base); !made)
        return BenchFail(QStringLiteral("making DKRBASE.MDB failed: ") + made.reason());

    QList<qint64> before;
    {
        Result<std::unique_ptr<Database>> old = Database::open(bench.mainPath());
        if (!old)
            return BenchFail(old.reason());
        for (const char *table : Counted)
            before << count(**old, QLatin1String(table));
    }
    out << before.at(2) << " reservations, " << before.at(3) << " notes, " << before.at(4) << " attendees" << Qt::endl;
    FloorPlan plan;
    if (!planFloor(bench.mainPath(), base, &plan, &error))
        return BenchFail(QStringLiteral("planning the floor: ") + error);

    std::vector<double> project, floor;
    bool whole = true;
    const QString runDir = work.filePath(QStringLiteral("run"));
    for (int i = 0; i < bench.iterations(); ++i) {
        // The update.
        if (!freshSite(site, base, runDir, &error))
            return BenchFail(error);
        NoProgress progress; // the silent prompt answers the final message; no window is drawn
        DatabaseUpdate update(runDir, QString(), progress, Prompt::instance());
        // Where the time goes: the moment each step (each table's last commit) was reached.
        QElapsedTimer clock;
        QList<QPair<QString, double>> steps;
        update.setStepHook([&](const QString &step) {
            if (!steps.isEmpty() && steps.last().first == step)
                steps.last().second = clock.nsecsElapsed() / 1e9;
            else
                steps.append({step, clock.nsecsElapsed() / 1e9});
        });
        DatabaseUpdate::UpdateReport result;
        clock.start();
        project.push_back(TimedMs([&] { result = update.run(); }) / 1000.0);
        out << QStringLiteral("update %1: %2 s, %3, %4 exceptions")
                   .arg(i + 1)
                   .arg(project.back(), 0, 'f', 2)
                   .arg(result.end == DatabaseUpdate::UpdateEnd::Complete ? QStringLiteral("complete")
                                                                          : QStringLiteral("NOT complete"))
                   .arg(result.exceptions)
            << Qt::endl;
        if (result.end != DatabaseUpdate::UpdateEnd::Complete)
            return BenchFail(result.message);
        if (i == 0) {
            QStringList shown;
            double previous = 0;
            for (const auto &[step, at] : std::as_const(steps)) {
                shown << QStringLiteral("%1 %2").arg(step).arg(at - previous, 0, 'f', 2);
                previous = at;
            }
            out << "  seconds up to each step: " << shown.join(QStringLiteral(", ")) << Qt::endl;
            whole = checkUpdate(runDir, before);
        }

        // The floor on an equal copy.
        if (!freshSite(site, base, runDir, &error))
            return BenchFail(error);
        const QString newPath = QDir(runDir).filePath(QStringLiteral("NEW.MDB"));
        bool floorOk = false;
        double indexSeconds = 0;
        floor.push_back(TimedMs([&] {
                            floorOk = runFloor(QDir(runDir).filePath(QStringLiteral("DKR.MDB")), base, newPath, plan, &error,
                                               &indexSeconds);
                        })
                        / 1000.0);
        if (!floorOk)
            return BenchFail(QStringLiteral("the floor failed: ") + error);
        out << QStringLiteral("floor %1: %2 s, of which %3 s building the indexes")
                   .arg(i + 1)
                   .arg(floor.back(), 0, 'f', 2)
                   .arg(indexSeconds, 0, 'f', 2)
            << Qt::endl;
    }
    // The peak memory of the update alone: the floor and the site's making stay out of it.
    if (!freshSite(site, base, runDir, &error))
        return BenchFail(error);
    const QString own = updateInOwnProcess(runDir, &error);
    if (own.isEmpty())
        return BenchFail(error);
    out << "update in a process of its own: peak memory " << own << Qt::endl;
    QDir(work).removeRecursively();

    const double median = Percentile(project, 0.5), floorMedian = Percentile(floor, 0.5);
    const double ratio = floorMedian > 0 ? median / floorMedian : 0;
    out << QStringLiteral("%1 reservations: update %2 s, floor %3 s, ratio %4 (median of %5); target at most 1.5: %6")
               .arg(before.at(2))
               .arg(median, 0, 'f', 2)
               .arg(floorMedian, 0, 'f', 2)
               .arg(ratio, 0, 'f', 2)
               .arg(project.size())
               .arg(ratio <= 1.5 ? QStringLiteral("met") : QStringLiteral("MISSED"))
        << Qt::endl;
    return whole ? 0 : 1;
}
