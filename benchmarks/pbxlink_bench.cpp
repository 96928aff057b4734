// pbxlink_bench: the request pass on the large site, per reservation, beside its floor.
//
//   pbxlink_bench [--small | --reservations N] [--iterations N] [--due N] [DATADIR]
//
// The site (generated, or the one in DATADIR, which is never changed) gets one switch
// gateway for every place; the equipment has none, so its history is never marked, as on a
// real site. Every reservation of a place that ended before now is marked done, except the
// last N (--due, 10,000) to end: those are due for their check-out request.
//
// Each run works on a fresh copy of that site and alternates three things:
// - the request pass, files and marks included;
// - its floor: the least SQL a pass needs, run through the SQLite C API: the two due
//   selections stepped to their end, then for every due reservation its mark in a
//   transaction of its own (BEGIN IMMEDIATE, the UPDATE, COMMIT), as the pass commits;
// - the pass's file work alone: the same request files written again the way the pass
//   writes them, with the same checks of the directory and the file.
// Figures are per reservation; "rest" is what the pass spends beyond its files and its floor.
// Each is also given in processor time, which other programs busy on the same machine
// lengthen less than the time on the clock.

#include "BareSql.h"
#include "BenchSite.h"
#include "RuntimeFolder.h"

#include "Clock.h"
#include "Database.h"
#include "GatewayFiles.h"
#include "PassHost.h"
#include "RequestPass.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <vector>

namespace {

QTextStream out(stdout);

// A host that counts what the pass reports and keeps nothing else.
class BenchHost : public PassHost
{
public:
    BenchHost(QString dataDir, QDateTime now) : m_dataDir(std::move(dataDir)), m_now(std::move(now)) {}
    void PostMessage(const QString &message) override
    {
        ++posted;
        if (posted <= 5)
            out << message << Qt::endl;
    }
    void countError() override { ++errors; }
    QString readSetting(const QString &, const QString &, const QString &def) override { return def; }
    QString dataDirectory() const override { return m_dataDir; }
    QDateTime now() const override { return m_now; }
    bool mirrorAnswers() const override { return false; }

    int posted = 0;
    int errors = 0;

private:
    QString m_dataDir;
    QDateTime m_now;
};

// Makes the site's switch side: the gateway writing into `gatewayDir`, a telephone at every
// place, the persons' extensions, and the marks described above. The number of
// reservations left due, or -1 with the message in *error.
int prepareSwitchSite(const QString &path, const QString &gatewayDir, const QDateTime &now, int due, QString *error)
{
    Result<std::unique_ptr<Database>> opened = Database::open(path);
    if (!opened)
        return *error = opened.reason(), -1;
    const std::unique_ptr<Database> db = opened.take();
    Transaction fill(*db);
    const QVariantMap at{{QStringLiteral("Now"), Database::toSql(now)}};
    Outcome failed;
    const auto run = [&](const QString &sql, const QVariantMap &params = {}) {
        const Result<DbChange> done = db->execute(sql, params);
        if (!done)
            failed = done.outcome();
        return bool(done);
    };
    const bool filled = run(QStringLiteral("DELETE FROM PbxGateway"))
                        && run(QStringLiteral("INSERT INTO PbxGateway (InterfaceID, InterfaceDirectory, UserNumber, OutClass,"
                                              " SiteID) VALUES ('SW1', :Dir, '12', 'TLD', '2')"),
                               {{QStringLiteral("Dir"), gatewayDir}})
                        && run(QStringLiteral("UPDATE Asset SET PbxGateway = 'SW1', DefaultExtension = printf('4%04d.1', AssetID),"
                                              " DefaultExtension2 = '45.12', Port = '01-02-03', Jack = 'J17', StationType = '2616'"
                                              " WHERE Location <> 0"))
                        && run(QStringLiteral("UPDATE Asset SET PbxGateway = NULL WHERE Location = 0"))
                        && run(QStringLiteral("UPDATE Person SET \"Extension\" = printf('5%05d.7', rowid), Len = '0045',"
                                              " \"Key\" = '12'"))
                        // What the passes have done: every place's reservation begun is checked in, every
                        // one ended checked out; the equipment's are never touched.
                        && run(QStringLiteral("UPDATE Reservation SET TLockStart = (Start <= :Now), TLockEnd = (\"End\" <= :Now)"
                                              " WHERE Asset IN (SELECT AssetID FROM Asset WHERE Location <> 0)"),
                               at)
                        && run(QStringLiteral("UPDATE Reservation SET TLockStart = 0, TLockEnd = 0 WHERE Asset IN"
                                              " (SELECT AssetID FROM Asset WHERE Location = 0)"))
                        && run(QStringLiteral("UPDATE Reservation SET TLockEnd = 0 WHERE ID IN (SELECT ID FROM Reservation"
                                              " WHERE \"End\" <= :Now AND Asset IN (SELECT AssetID FROM Asset WHERE Location <> 0)"
                                              " ORDER BY \"End\" DESC LIMIT :Due)"),
                               {{QStringLiteral("Now"), Database::toSql(now)}, {QStringLiteral("Due"), due}});
    if (!filled)
        return *error = failed.reason(), -1;
    if (const Outcome committed = fill.commit(); !committed)
        return *error = committed.reason(), -1;
    // The copies are of the file alone: nothing may stay in its write-ahead log.
    const Result<DbRows> checkpoint = db->query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (!checkpoint || checkpoint->isEmpty() || checkpoint->first().value(0).toInt() != 0)
        return *error = QStringLiteral("the write-ahead log could not be emptied"), -1;
    const DbRows count = db->query(QStringLiteral("SELECT COUNT(*) FROM Reservation WHERE TLockEnd = 0 AND \"End\" <= :Now"
                                                  " AND Asset IN (SELECT AssetID FROM Asset WHERE Location <> 0)"),
                                   at)
                             .valueOr({});
    return count.isEmpty() ? 0 : int(count.first().value(0).toLongLong());
}

// Copies the site's database into `dir` (emptied first) and puts it on the disk, so that
// no run waits behind the flush of another's copy.
bool freshCopy(const QString &from, const QString &dir, QString *copy)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    *copy = QDir(dir).filePath(QStringLiteral("DKR.MDB"));
    if (!QFile::copy(from, *copy))
        return false;
    QFile file(*copy);
    return file.open(QIODevice::ReadWrite) && ::fsync(file.handle()) == 0;
}

bool emptyDirectory(const QString &dir)
{
    QDir(dir).removeRecursively();
    return QDir().mkpath(dir);
}

// The request files the pass left, by name, read back for the file-only runs.
QList<QPair<QString, QByteArray>> requestFiles(const QString &dir)
{
    QList<QPair<QString, QByteArray>> files;
    const QFileInfoList entries = QDir(dir).entryInfoList({QStringLiteral("*.REQ")}, QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        QFile file(entry.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly))
            files.append({entry.fileName(), file.readAll()});
    }
    return files;
}

// Milliseconds of processor time this thread has used: unlike the time on the clock, not
// lengthened when other programs keep the processors busy.
double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times `call` on the clock into `wall` and in processor time into `cpu`.
template<typename F>
void Timed(std::vector<double> &wall, std::vector<double> &cpu, F call)
{
    const double cpuStart = CpuMs();
    wall.push_back(TimedMs(call));
    cpu.push_back(CpuMs() - cpuStart);
}

QString perReservation(const std::vector<double> &ms, double p, int due)
{
    return ms.empty() ? QStringLiteral("no data") : QStringLiteral("%1 ms").arg(Percentile(ms, p) / due, 0, 'f', 4);
}

} // namespace

int main(int argc, char **argv)
{
    const RuntimeFolder runtime;
    PrepareBenchProcess();
    QCoreApplication app(argc, argv);

    // --due is the bench's own; the rest is the large site's command line.
    QStringList args = app.arguments().mid(1);
    int wantDue = 10000;
    if (const qsizetype at = args.indexOf(QStringLiteral("--due")); at >= 0 && at + 1 < args.size()) {
        wantDue = args.at(at + 1).toInt();
        args.remove(at, 2);
    }
    BenchSite bench;
    bench.setFreshCopy(true);
    const QString usage =
        QStringLiteral("usage: pbxlink_bench [--small | --reservations N] [--iterations N] [--due N] [DATADIR]");
    if (wantDue < 1)
        return BenchUsage(usage);
    const QDateTime now = Clock::instance().now();
    if (const int failed = bench.start(args, 3, 5, usage, now, out); failed != 0)
        return failed;
    const QDir work(QFileInfo(bench.dataDir()).absolutePath());
    const QString gatewayDir = work.filePath(QStringLiteral("GW1"));
    const QString template_ = work.filePath(QStringLiteral("switch/DKR.MDB"));
    int due = 0;
    {
        QString copy, error;
        if (!freshCopy(bench.mainPath(), work.filePath(QStringLiteral("switch")), &copy))
            return BenchFail(QStringLiteral("cannot copy the site"));
        due = prepareSwitchSite(template_, gatewayDir, now, wantDue, &error);
        if (due < 0)
            return BenchFail(QStringLiteral("preparing the switch side: ") + error);
        if (due == 0)
            return BenchFail(QStringLiteral("no data: the site has no ended reservation to make due"));
    }
    {
        Result<std::unique_ptr<Database>> opened = Database::open(template_);
        if (!opened)
            return BenchFail(opened.reason());
        const std::unique_ptr<Database> db = opened.take();
        const DbRows rows = db->query(QStringLiteral("SELECT COUNT(*) FROM Reservation")).valueOr({});
        out << QStringLiteral("%1 reservations, %2 due for their check-out request, %3 runs")
                   .arg(rows.isEmpty() ? 0 : rows.first().value(0).toLongLong())
                   .arg(due)
                   .arg(bench.iterations())
            << Qt::endl;
    }

    // The floor's statements: the saved selections as stored, and the mark.
    QString selectEnd, selectStart;
    std::vector<qint64> dueIds;
    {
        Result<std::unique_ptr<Database>> opened = Database::open(template_);
        if (!opened)
            return BenchFail(opened.reason());
        const std::unique_ptr<Database> db = opened.take();
        const DbRows sql =
            db->query(QStringLiteral("SELECT Name, SQL FROM SavedQueries WHERE Name IN ('SwitchEnd', 'SwitchStart')"))
                .valueOr({});
        for (const DbRow &row : sql)
            (row.text(QStringLiteral("Name")) == QLatin1String("SwitchEnd") ? selectEnd : selectStart) = row.text(QStringLiteral("SQL"));
        // The floor marks the reservations its selection stepped over: their numbers are
        // taken here, so that reading them is not the floor's work.
        Result<std::unique_ptr<SavedQuery>> query = db->savedQuery(QStringLiteral("SwitchEnd"));
        if (!query)
            return BenchFail(QStringLiteral("no saved query SwitchEnd"));
        (*query)->bind(QStringLiteral("Now"), Database::toSql(now));
        const Result<DbRows> dueRows = (*query)->open();
        if (!dueRows)
            return BenchFail(dueRows.reason());
        for (const DbRow &row : *dueRows)
            dueIds.push_back(row.integer(QStringLiteral("ID")));
        if (selectEnd.isEmpty() || selectStart.isEmpty() || int(dueIds.size()) != due)
            return BenchFail(QStringLiteral("the switch selections do not find the due reservations"));
    }

    std::vector<double> passMs, floorMs, filesMs, passCpu, floorCpu, filesCpu;
    const QString runDir = work.filePath(QStringLiteral("run"));
    for (int run = 0; run < bench.iterations(); ++run) {
        QString copy;
        // The pass.
        if (!freshCopy(template_, runDir, &copy) || !emptyDirectory(gatewayDir))
            return BenchFail(QStringLiteral("cannot copy the site"));
        {
            Result<std::unique_ptr<Database>> opened = Database::open(copy);
            if (!opened)
                return BenchFail(opened.reason());
            const std::unique_ptr<Database> db = opened.take();
            BenchHost host(runDir, now);
            RequestPass pass(*db, host);
            Timed(passMs, passCpu, [&] { pass.BuildRequestFiles(); });
            if (pass.filesWritten() != due || pass.marked() != due || host.errors != 0)
                return BenchFail(QStringLiteral("the pass left work undone: %1 files, %2 marks, %3 errors")
                                     .arg(pass.filesWritten())
                                     .arg(pass.marked())
                                     .arg(host.errors));
        }
        const QList<QPair<QString, QByteArray>> files = requestFiles(gatewayDir);
        if (files.size() != due)
            return BenchFail(QStringLiteral("the pass wrote %1 request files").arg(files.size()));

        // The floor.
        if (!freshCopy(template_, runDir, &copy))
            return BenchFail(QStringLiteral("cannot copy the site"));
        {
            BareSql bare;
            QString why;
            if (!bare.open(copy, &why))
                return BenchFail(QStringLiteral("the bare connection: ") + why);
            // The values in SQLite's types before the clock starts: the time both selections
            // bind (their one parameter, :Now) and each mark's row number.
            const BareSql::Values at{BareSql::value(Database::toSql(now))};
            BareSql::Values id{BareSql::value(0)};
            bool done = true;
            Timed(floorMs, floorCpu, [&] {
                const int end = bare.prepare(selectEnd);
                const int start = bare.prepare(selectStart);
                const int mark = bare.prepare(
                    QStringLiteral("UPDATE Reservation SET TLockEnd = 1 WHERE ID = :ID AND TLockEnd = 0"));
                done = end >= 0 && start >= 0 && mark >= 0 && bare.run(end, at) == due && bare.run(start, at) == 0;
                for (size_t i = 0; done && i < dueIds.size(); ++i) {
                    id[0].integer = dueIds[i];
                    done = bare.exec("BEGIN IMMEDIATE") && bare.run(mark, id) == 0 && bare.exec("COMMIT");
                }
            });
            if (!done)
                return BenchFail(QStringLiteral("the floor: ") + bare.error());
        }

        // The pass's file work alone.
        if (!emptyDirectory(gatewayDir))
            return BenchFail(QStringLiteral("cannot empty ") + gatewayDir);
        {
            bool written = true;
            Timed(filesMs, filesCpu, [&] {
                for (const auto &[name, bytes] : files) {
                    const QString path = QDir(gatewayDir).filePath(name);
                    written = QFileInfo(gatewayDir).isDir() && WriteWholeFile(path, bytes)
                              && QFileInfo(path).isFile() && written;
                }
            });
            if (!written)
                return BenchFail(QStringLiteral("writing the request files failed"));
        }
    }
    QDir(runDir).removeRecursively();
    QDir(gatewayDir).removeRecursively();

    const double pass = Percentile(passMs, 0.5), floor = Percentile(floorMs, 0.5), files = Percentile(filesMs, 0.5);
    out << Qt::endl
        << QStringLiteral("%1 %2  %3  %4  %5")
               .arg(QStringLiteral("per reservation"), -34)
               .arg(QStringLiteral("median"), 11)
               .arg(QStringLiteral("p95"), 11)
               .arg(QStringLiteral("floor median"), 11)
               .arg(QStringLiteral("ratio"), 12)
        << Qt::endl;
    out << QStringLiteral("%1 %2  %3  %4  %5")
               .arg(QStringLiteral("request pass, files and marks"), -34)
               .arg(perReservation(passMs, 0.5, due), 11)
               .arg(perReservation(passMs, 0.95, due), 11)
               .arg(perReservation(floorMs, 0.5, due), 11)
               .arg(floor > 0 ? QString::number(pass / floor, 'f', 2) : QStringLiteral("no data"), 12)
        << Qt::endl;
    out << QStringLiteral("%1 %2  %3  %4  %5")
               .arg(QStringLiteral("the pass without its file work"), -34)
               .arg(QStringLiteral("%1 ms").arg((pass - files) / due, 0, 'f', 4), 11)
               .arg(QString(), 11)
               .arg(perReservation(floorMs, 0.5, due), 11)
               .arg(floor > 0 ? QString::number((pass - files) / floor, 'f', 2) : QStringLiteral("no data"), 12)
        << Qt::endl;
    out << QStringLiteral("%1 %2  %3").arg(QStringLiteral("its file work alone"), -34).arg(perReservation(filesMs, 0.5, due), 11).arg(perReservation(filesMs, 0.95, due), 11)
        << Qt::endl
        << Qt::endl;
    out << QStringLiteral("A pass over %1 due reservations: %2 ms; file work %3 ms (%4 %), its floor's SQL %5 ms "
                          "(%6 %), the rest %7 ms (%8 %)")
               .arg(due)
               .arg(pass, 0, 'f', 0)
               .arg(files, 0, 'f', 0)
               .arg(100 * files / pass, 0, 'f', 0)
               .arg(floor, 0, 'f', 0)
               .arg(100 * floor / pass, 0, 'f', 0)
               .arg(pass - files - floor, 0, 'f', 0)
               .arg(100 * (pass - files - floor) / pass, 0, 'f', 0)
        << Qt::endl;
    const double passC = Percentile(passCpu, 0.5), floorC = Percentile(floorCpu, 0.5),
                 filesC = Percentile(filesCpu, 0.5);
    out << QStringLiteral("In processor time per reservation: the pass %1 ms, its file work %2 ms, its floor %3 ms; "
                          "ratio %4, without the file work %5")
               .arg(passC / due, 0, 'f', 4)
               .arg(filesC / due, 0, 'f', 4)
               .arg(floorC / due, 0, 'f', 4)
               .arg(floorC > 0 ? QString::number(passC / floorC, 'f', 2) : QStringLiteral("no data"))
               .arg(floorC > 0 ? QString::number((passC - filesC) / floorC, 'f', 2) : QStringLiteral("no data"))
        << Qt::endl;
    return 0;
}
