// Free-location searches on a large site. Each of the four free-place queries (a whole day,
// tomorrow, a year ahead and three years ahead) is timed beside its floor: the same saved
// SQL with the same values, run through the SQLite C API on the same file, alternating
// with the search. Then the first free place of a space type in an area, and a person's
// whole search (ReadFromPerson, then exSearch), for periods within 30 days of today.
//
//   search_bench [--small | --reservations N] [--ahead DAYS] [--iterations N] [DATADIR]
//
// DATADIR (default: a temporary folder) gets the generated site unless it holds DKR.MDB
// already; a copy of that site is then used. The benchmark adds its own space type to 500
// places (a quarter of the site's 2,000 locations) and a stored search profile used by
// every tenth person.

#include "BareSql.h"
#include "BenchFigures.h"
#include "BenchSite.h"
#include "LargeSite.h"
#include "RuntimeFolder.h"

#include "Clock.h"
#include "Database.h"
#include "ReferenceLists.h"
#include "SearchProfile.h"
#include "SearchProfileList.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QTextStream out(stdout);

const QString kSpaceType = QStringLiteral("Search Bench");
const QString kProfile = QStringLiteral("Search Bench");
constexpr int kTypedPlaces = 500;

// The benchmark's space type on every fourth place up to 500 of them, and its profile: a
// place of its own, then the space type in two areas.
bool prepare(Database &db, int places, QString *error)
{
    Transaction transaction(db);
    const int step = std::max(1, places / kTypedPlaces);
    const QString addType = QStringLiteral(
        "INSERT INTO \"Asset/Event\" (AssetID, EventType) SELECT :a, :t WHERE NOT EXISTS "
        "(SELECT 1 FROM \"Asset/Event\" WHERE AssetID = :a AND EventType = :t)");
    for (int i = 0; i < kTypedPlaces && 1 + i * step <= places; ++i) {
        const Result<DbChange> typed = db.execute(addType, {{QStringLiteral("a"), 1 + i * step}, {QStringLiteral("t"), kSpaceType}});
        if (!typed)
            return *error = typed.reason(), false;
    }
    const QVariantMap profile{{QStringLiteral("p"), kProfile}};
    const std::pair<QString, QVariantMap> steps[] = {
        {QStringLiteral("DELETE FROM SearchProfile WHERE SearchProfile = :p"), profile},
        {QStringLiteral("INSERT INTO SearchProfile (SearchProfile, Priority, AssetID, EventType, Area) VALUES "
                        "(:p, 1, 2, NULL, '.'), (:p, 2, 0, :t, 'Area 02'), (:p, 3, 0, :t, 'Area 03')"),
         {{QStringLiteral("p"), kProfile}, {QStringLiteral("t"), kSpaceType}}},
        {QStringLiteral("UPDATE Person SET SearchProfile = :p WHERE ID % 10 = 0"), profile}};
    for (const auto &[sql, params] : steps) {
        if (const Result<DbChange> done = db.execute(sql, params); !done)
            return *error = done.reason(), false;
    }
    if (const Outcome committed = transaction.commit(); !committed)
        return *error = committed.reason(), false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const RuntimeFolder runtime;
    PrepareBenchProcess();
    QCoreApplication app(argc, argv);

    BenchSite bench;
    bench.setFreshCopy(true);
    const QDateTime now = Clock::instance().now();
    if (const int failed = bench.start(app.arguments().mid(1), 100, 500,
                                       QStringLiteral("usage: search_bench [--small | --reservations N] [--ahead DAYS] [--iterations N] [DATADIR]"),
                                       now, out);
        failed != 0)
        return failed;
    const int iterations = bench.iterations();

    QString openError;
    std::unique_ptr<Database> db = bench.openMain(&openError);
    if (!db)
        return BenchFail(openError);
    const auto scalar = [&](const QString &sql) {
        const DbRows rows = db->query(sql).valueOr({});
        return rows.isEmpty() ? 0 : int(rows.first().value(0).toLongLong());
    };
    const int places = scalar(QStringLiteral("SELECT COUNT(*) FROM Asset WHERE Location <> 0"));
    const int persons = scalar(QStringLiteral("SELECT COUNT(*) FROM Person"));
    if (places == 0 || persons == 0)
        return BenchFail(QStringLiteral("the data directory does not hold a generated site"));
    QString error;
    if (!prepare(*db, places, &error))
        return BenchFail(QStringLiteral("preparing the site failed: ") + error);
    out << QStringLiteral("%1 locations, %2 of space type \"%3\", %4 persons, %5 reservations")
               .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM Asset")))
               .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM \"Asset/Event\" WHERE EventType = 'Search Bench'")))
               .arg(kSpaceType)
               .arg(persons)
               .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM Reservation")))
        << Qt::endl;

    ReferenceLists &lists = ReferenceLists::instance();
    lists.setDatabase(db.get());
    lists.LoadAssets();

    QRandomGenerator rng(11);
    const QDate today = now.date();
    const auto someDay = [&] { return today.addDays(qint64(rng.bounded(61)) - 30); };

    // The four free-place queries, each for whole days near a day ahead, beside the same
    // saved SQL run bare. An area holds about 100 places, the space type 500.
    BareSql bare;
    {
        QString why;
        if (!bare.open(bench.mainPath(), &why))
            return BenchFail(QStringLiteral("the bare connection: ") + why);
    }
    struct Search
    {
        const char *query;
        bool area;
        bool type;
        double targetMs;
    };
    const Search searches[] = {{"Available", true, true, 1},
                               {"AreaAllAvailable", true, false, 1},
                               {"EventAllAvailable", false, true, 1},
                               {"AllAvailable", false, false, 0}};
    const std::pair<QString, int> days[] = {
        {QStringLiteral("tomorrow"), 1},
        {QStringLiteral("+1 year"), 365},
        {QStringLiteral("+3 years"), 3 * 365}};
    std::vector<BenchFigures> figures;
    for (const Search &search : searches) {
        const DbRows sql = db->query(QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = :n"),
                                     {{QStringLiteral("n"), QString::fromLatin1(search.query)}})
                               .valueOr({});
        const int floorQuery = sql.isEmpty() ? -1 : bare.prepare(sql.first().text(QStringLiteral("SQL")));
        if (floorQuery < 0)
            return BenchFail(QStringLiteral("the floor of %1: %2").arg(QString::fromLatin1(search.query), bare.error()));
        for (const auto &[dayName, ahead] : days) {
            BenchFigures f{QStringLiteral("%1, %2").arg(QString::fromLatin1(search.query), dayName), search.targetMs, {}, 0, true, {}, {}, 1.15};
            qint64 listed = 0;
            SearchProfile profile(*db);
            for (int i = 0; i < iterations; ++i) {
                // A day of the week around the day ahead, so that runs do not repeat one answer.
                const QDate day = today.addDays(ahead + i % 7);
                const QString area = QStringLiteral("Area %1").arg(1 + int(rng.bounded(20)), 2, 10, QLatin1Char('0'));
                profile.setArea(search.area ? area : QString());
                profile.setEventType(search.type ? kSpaceType : QString());
                profile.setSearchStart(QDateTime(day, QTime(0, 0), Qt::UTC));
                profile.setSearchEnd(QDateTime(day.addDays(1), QTime(0, 0), Qt::UTC));
                Result<QList<int>> assets = QList<int>();
                f.ms.push_back(TimedMs([&] { assets = profile.AvailableAssets(-1); }));
                if (!assets)
                    return BenchFail(assets.reason());
                listed += assets->size();

                QVariantMap values{{QStringLiteral("RStart"), profile.SearchStart().addSecs(60)},
                                   {QStringLiteral("REnd"), profile.SearchEnd().addSecs(-60)},
                                   {QStringLiteral("Attend"), 1}};
                if (search.area)
                    values.insert(QStringLiteral("Aname"), area);
                if (search.type)
                    values.insert(QStringLiteral("Etype"), kSpaceType);
                const BareSql::Values bound = bare.values(floorQuery, values);
                int rows = 0;
                // The search reads the first cell of each row: the place's number.
                const double ms = TimedMs([&] { rows = bare.run(floorQuery, bound, {0}); });
                if (rows != assets->size())
                    return BenchFail(QStringLiteral("the floor of %1 found %2 places, the search %3: %4")
                                         .arg(f.name)
                                         .arg(rows)
                                         .arg(assets->size())
                                         .arg(bare.error()));
                f.floorMs.push_back(ms);
            }
            f.note = QStringLiteral("(%1 free on average)").arg(double(listed) / iterations, 0, 'f', 0);
            figures.push_back(f);
        }
    }

    // The first free place of the space type in one area, for a day.
    std::vector<double> firstMs;
    int found = 0;
    SearchProfile inArea(*db);
    inArea.setEventType(kSpaceType);
    for (int i = 0; i < iterations; ++i) {
        const QDate day = someDay();
        inArea.setArea(QStringLiteral("Area %1").arg(1 + int(rng.bounded(20)), 2, 10, QLatin1Char('0')));
        inArea.setSearchStart(QDateTime(day, QTime(0, 0), Qt::UTC));
        inArea.setSearchEnd(QDateTime(day.addDays(1), QTime(0, 0), Qt::UTC));
        Result<int> asset = 0;
        firstMs.push_back(TimedMs([&] { asset = inArea.exSearchResult(-1); }));
        if (!asset)
            return BenchFail(asset.reason());
        found += *asset > 0;
    }

    // A person's whole search: their list, then the first free place over it.
    std::vector<double> personMs;
    int offered = 0;
    for (int i = 0; i < iterations; ++i) {
        const int person = int(rng.bounded(persons));
        const QDateTime start(someDay(), QTime(8 + int(rng.bounded(8)), 0), Qt::UTC);
        Result<int> asset = 0;
        personMs.push_back(TimedMs([&] {
            SearchProfileList list(*db);
            list.ReadFromPerson(LargeSite::lastName(person), LargeSite::firstName(person));
            list.setSearchStart(start);
            list.setSearchEnd(start.addSecs(3600 * (1 + rng.bounded(4))));
            asset = list.exSearch();
        }));
        if (!asset)
            return BenchFail(QStringLiteral("a person's search failed: ") + asset.reason());
        offered += *asset > 0;
    }

    figures.push_back({QStringLiteral("First free place, type in an area"), 20, firstMs, 0, false, {}, QStringLiteral("(%1 of %2 found one)").arg(found).arg(iterations)});
    figures.push_back({QStringLiteral("ReadFromPerson + exSearch"), 30, personMs, 0, false, {}, QStringLiteral("(%1 of %2 offered a place)").arg(offered).arg(iterations)});
    BenchFigures::printHeading(out);
    for (const BenchFigures &f : figures)
        f.print(out);
    return 0;
}
