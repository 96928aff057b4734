// The locator's whole rebuild on a large site: SetLists reading every location, 20,000
// persons, their phones and today's reservations into the model, beside its floor: the
// same statements run through the SQLite C API on the same file, every cell of every row
// read, as the model reads them. Also
// how often the progress window heard of a row: only when the bar's percent changed.
//
// The floor's connection stays open, its statements prepared and its page cache warm from
// run to run, while a refresh opens the database anew and reads every page through a cold
// cache. A second row sets the same rebuild beside the same statements prepared and run on
// a connection opened just before, as the refresh's is: the difference between the two
// floors is the part of the time that a fresh connection costs, whoever reads.
//
//   locator_bench [--small | --reservations N] [--ahead DAYS] [--iterations N] [DATADIR]

#include "BareSql.h"
#include "BenchFigures.h"
#include "BenchSite.h"
#include "Clock.h"
#include "Database.h"
#include "HeapKept.h"
#include "LocatorModel.h"
#include "RuntimeFolder.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {
QTextStream out(stdout);
} // namespace

int main(int argc, char **argv)
{
    const RuntimeFolder runtime;
    PrepareBenchProcess();
    HeapKept::forProcess(); // as wherabout does at its start
    QCoreApplication app(argc, argv);
    BenchSite bench;
    const QDateTime now = Clock::instance().now();
    QString error;
    if (const int failed = bench.start(app.arguments().mid(1), 10, 20,
                                       QStringLiteral("usage: locator_bench [--small | --reservations N] [--ahead DAYS] [--iterations N] [DATADIR]"),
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
    const QDateTime tomorrow(now.date().addDays(1), QTime(0, 0), Qt::UTC);
    const QVariantMap times{{QStringLiteral("now"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                            {QStringLiteral("tomorrow"), tomorrow.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                            {QStringLiteral("dayAfter"), tomorrow.addDays(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                            {QStringLiteral("monthAfter"), tomorrow.addDays(31).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
    const QStringList statements{LocatorModel::assetsSql(false), LocatorModel::assetsSql(true), LocatorModel::personsSql(),
                                 LocatorModel::currentReservationsSql(), QStringLiteral("SELECT * FROM \"Phones\"")};
    std::vector<int> prepared;
    // Each statement's values by parameter number, the same on any connection.
    std::vector<BareSql::Values> values;
    for (const QString &sql : statements) {
        const int statement = bare.prepare(sql);
        if (statement < 0)
            return BenchFail(QStringLiteral("the floor: ") + bare.error());
        prepared.push_back(statement);
        values.push_back(bare.values(statement, times));
    }

    // The rebuild's goals: 100 ms (the tighter of its two time goals, 300 ms and 100 ms) and
    // three times the statements' own time beside either floor; a row says "meets" only when
    // both hold.
    BenchFigures f{QStringLiteral("SetLists (whole model)"), 100, {}, 0, true, {}, {}, 3};
    BenchFigures fresh{QStringLiteral("SetLists, fresh floor"), 100, {}, 0, true, {}, {}, 3};
    LocatorModel model;
    int progressCalls = 0;
    model.setProgress([&](const QString &, int) { ++progressCalls; });
    int rows = 0;
    for (int i = 0; i < bench.iterations(); ++i) {
        progressCalls = 0;
        f.ms.push_back(TimedMs([&] { model.rebuild(*db); }));
        // The model closes the connection it was given, as a refresh does.
        db = bench.openMain(&openError);
        if (!db)
            return BenchFail(openError);
        f.floorMs.push_back(TimedMs([&] {
            rows = 0;
            for (size_t s = 0; s < prepared.size(); ++s)
                rows += bare.run(prepared[s], values[s]);
        }));
        BareSql cold;
        if (!cold.open(bench.mainPath(), &error))
            return BenchFail(QStringLiteral("the fresh connection: ") + error);
        bool ran = true;
        fresh.floorMs.push_back(TimedMs([&] {
            for (qsizetype s = 0; s < statements.size(); ++s) {
                const int statement = cold.prepare(statements[s]);
                if (statement < 0 || cold.run(statement, values[s]) < 0) {
                    ran = false;
                    return;
                }
            }
        }));
        if (!ran)
            return BenchFail(QStringLiteral("the fresh connection: ") + cold.error());
    }
    fresh.ms = f.ms;
    int in = 0;
    for (const LocatorModel::Item &person : model.colPersons)
        in += person->Asset != 0;
    out << QStringLiteral("%1 locations and equipment, %2 persons (%3 in a room now), %4 conferences; %5 rows read; "
                          "the progress window heard %6 times")
               .arg(model.colpAssets.count())
               .arg(model.colPersons.count())
               .arg(in)
               .arg(model.colConferences.count())
               .arg(rows)
               .arg(progressCalls)
        << Qt::endl;
    BenchFigures::printHeading(out);
    f.print(out);
    fresh.print(out);
    return 0;
}
