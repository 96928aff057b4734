// The repeat dialog's run on a large site: 52 weekly copies of a reservation whose location
// books two linked assets (so each copy makes two blocks) and that carries notes, as the
// dialog's OK runs them (RepeatRun, with the progress text of each copy), beside the engine's
// own copies alone: the same 52 copies made straight through Reservation::Copy. What the run
// adds is the difference of the two.
//
//   repeat_bench [--small] [--iterations N] [DATADIR]
//
// DATADIR (default: a temporary folder) gets the generated site unless it holds DKR.MDB
// already; a fresh copy of it is used, so every run starts from the same rows.

#include "BenchFigures.h"
#include "BenchSite.h"
#include "LargeSite.h"
#include "RuntimeFolder.h"

#include "Clock.h"
#include "Database.h"
#include "Progress.h"
#include "ReferenceLists.h"
#include "RepeatRun.h"
#include "Reservation.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QTextStream out(stdout);

int fail(const QString &message)
{
    QTextStream(stderr) << "repeat_bench: " << message << Qt::endl;
    return 1;
}

constexpr int Copies = 52;

} // namespace

int main(int argc, char **argv)
{
    const RuntimeFolder runtime;
    PrepareBenchProcess();
    QCoreApplication app(argc, argv);

    BenchSite bench;
    bench.setFreshCopy(true);
    if (!bench.readArguments(app.arguments().mid(1), 3, 10))
        return BenchUsage(QStringLiteral("usage: repeat_bench [--small] [--iterations N] [DATADIR]"));
    const QDateTime now = Clock::instance().now();
    {
        QString error;
        if (!bench.prepare(now, out, &error))
            return fail(error);
    }
    QString openError;
    std::unique_ptr<Database> db = bench.openMain(&openError);
    if (!db)
        return fail(openError);
    ReferenceLists lists;
    lists.setDatabase(db.get());
    if (const Outcome loaded = lists.LoadAllLists(); !loaded)
        return fail(loaded.reason());

    // Places whose equipment is linked to them, each with a reservation to start from; each
    // benchmarked place gets the equipment of a place further down the list as its second
    // link (the generator links one), whose evenings are free as well.
    const int wanted = 2 * bench.iterations();
    const DbRows linked = db->query(QStringLiteral(
                                        "SELECT L.AssetID AS Asset, L.LinkID AS Equipment, (SELECT MIN(R.ID) FROM Reservation AS R WHERE "
                                        "R.Asset = L.AssetID AND R.Link = 0 AND R.EventType <> :blocked) AS Source FROM AssetLink AS L "
                                        "GROUP BY L.AssetID HAVING COUNT(*) = 1 AND Source IS NOT NULL ORDER BY L.AssetID LIMIT :n"),
                                    {{QStringLiteral("n"), 2 * wanted}, {QStringLiteral("blocked"), QString(BlockEventType)}})
                              .valueOr({});
    if (linked.size() < 2 * wanted)
        return fail(QStringLiteral("the site has too few locations with linked equipment"));
    const DbRows places = linked.mid(0, wanted);
    for (int i = 0; i < wanted; ++i) {
        const Result<DbChange> added =
            db->execute(QStringLiteral("INSERT INTO AssetLink (AssetID, LinkID) VALUES (:a, :l)"),
                        {{QStringLiteral("a"), places.at(i).integer(QStringLiteral("Asset"))},
                         {QStringLiteral("l"), linked.at(wanted + i).integer(QStringLiteral("Equipment"))}});
        if (!added)
            return fail(added.reason());
    }
    out << QStringLiteral("%1 reservations; %2 weekly copies of a reservation with two linked blocks and two notes")
               .arg(db->query(QStringLiteral("SELECT COUNT(*) FROM Reservation"))->first().value(0).toLongLong())
               .arg(Copies)
        << Qt::endl;

    // The reservation to repeat: a copy of one of the place's own, on an evening the
    // generator left free, a year from now, with two notes.
    const auto base = [&](const DbRow &place, const QDateTime &start, int *id) {
        Reservation r(*db);
        if (!r.SetCurrent(int(place.integer(QStringLiteral("Source")))))
            return false;
        r.setDtmStart(start);
        r.setDtmEnd(start.addSecs(3600));
        const Result<int> copied = r.Copy();
        if (!copied)
            return false;
        *id = *copied;
        return r.SetSingleNote(QStringLiteral("Facilities"), QStringLiteral("Projector"), QStringLiteral("Set up"), 250000).isDone()
               && r.SetSingleNote(QStringLiteral("Catering"), QStringLiteral("Coffee"), QStringLiteral("For all"), 120000).isDone();
    };
    const QDateTime evening(now.date().addYears(1), QTime(LargeSite::FreeFromHour, 0), Qt::UTC);

    BenchFigures run{QStringLiteral("Repeat: 52 weekly copies, progress and all"), 0, {}, 0, false, {}};
    BenchFigures engine{QStringLiteral("Engine alone: the same 52 copies"), 0, {}, 0, false, {}};
    BenchFigures beyond{QStringLiteral("Beyond the engine's copies"), 50, {}, 0, false, {}};
    RepeatRun::Hooks hooks;
    int progressCalls = 0;
    // The progress text is built and handed on as the dialog does; the window itself is not drawn.
    hooks.progress = [&](const QString &text, int) { progressCalls += text.isEmpty() ? 0 : 1; };
    hooks.goOn = [](const QString &) { return true; };
    for (int i = 0; i < bench.iterations(); ++i) {
        // Two places alike: one repeated by the run, one copied by the engine alone, in turn
        // which goes first, so neither gains from the other's cache.
        int repeated = 0, copiedAlone = 0;
        if (!base(places.at(2 * i), evening, &repeated) || !base(places.at(2 * i + 1), evening, &copiedAlone))
            return fail(QStringLiteral("the reservation to repeat could not be made"));

        RepeatRun::Request request;
        request.id = repeated;
        request.way = RepeatPlanner::Weeks;
        request.copies = QString::number(Copies);
        request.interval = QStringLiteral("1");
        Result<RepeatRun::Summary> summary = Outcome::failed(QStringLiteral("not run"));
        const auto runRepeat = [&] { return TimedMs([&] { summary = RepeatRun(*db, &lists).run(request, hooks); }); };
        int alone = 0;
        QString refusal;
        const auto runEngine = [&] {
            return TimedMs([&] {
                Reservation r(*db);
                for (int c = 1; c <= Copies; ++c) {
                    r.SetCurrent(copiedAlone);
                    const QDateTime start = r.dtmStart().addDays(7 * c);
                    const qint64 minutes = r.nDuration();
                    r.setDtmStart(start);
                    r.setDtmEnd(start.addSecs(minutes * 60));
                    const Result<int> copy = r.Copy();
                    alone += copy.hasValue() ? 1 : 0;
                    if (!copy && refusal.isEmpty())
                        refusal = copy.reason();
                }
            });
        };
        double runMs = 0, engineMs = 0;
        if (i % 2 == 0) {
            runMs = runRepeat();
            engineMs = runEngine();
        } else {
            engineMs = runEngine();
            runMs = runRepeat();
        }
        if (!summary || summary->stored.size() != Copies || alone != Copies)
            return fail(QStringLiteral("copies refused: run %1, engine %2 of %3 %4")
                            .arg(summary ? summary->stored.size() : -1)
                            .arg(alone)
                            .arg(Copies)
                            .arg(refusal));
        run.ms.push_back(runMs);
        engine.ms.push_back(engineMs);
        beyond.ms.push_back(runMs - engineMs);
    }
    BenchFigures::printHeading(out);
    for (const BenchFigures *f : {&run, &engine, &beyond})
        f->print(out);
    out << QStringLiteral("progress texts: %1").arg(progressCalls) << Qt::endl;
    return 0;
}
