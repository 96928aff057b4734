// Loads the reference lists of a site with 20,000 persons and 2,000 locations and fills
// the main list with every person, timing both. Prints the best of several runs.
//
//   reflists_bench [persons] [locations] [runs]

#include "Database.h"
#include "ReferenceLists.h"
#include "TestDataDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

namespace {

// One transaction spans all the inserts. A person or asset that cannot be inserted ends the fill
// with false before the commit is reached.
bool fill(Database &db, int persons, int locations)
{
    Transaction tx(db);
    for (int i = 0; i < persons; ++i) {
        // Row 27 becomes "Bperson00027": 27 % 26 picks the letter B and the number is padded to
        // five digits. The names thus spread over 26 initials instead of arriving in sorted order.
        const QString last = QStringLiteral("%1person%2").arg(QChar(u'A' + i % 26)).arg(i, 5, 10, QLatin1Char('0'));
        if (!db.exec(QStringLiteral("INSERT INTO Person (LastName, FirstName, Organization, Storage, Area) "
                                    "VALUES (:l, :f, 'Acme', :s, 'North')"),
                     {{QStringLiteral("l"), last}, {QStringLiteral("f"), QStringLiteral("First %1").arg(i % 97)},
                      {QStringLiteral("s"), QStringLiteral("Shelf %1").arg(i % 50)}})) {
            return false;
        }
    }
    for (int i = 0; i < locations; ++i) {
        // The product is taken before the halving, so i = 0, 1, 2, 3, 4 gives 100, 101, 103, 104,
        // 106, and every third number (102, 105) stays free. No ID comes twice, as the value grows
        // by at least 1 each step.
        const int id = 100 + i * 3 / 2; // with gaps, so placeholders are made too
        if (!db.exec(QStringLiteral("INSERT INTO Asset (AssetID, Name, Description, Location, LocationLvl, LocationX, LocationY) "
                                    "VALUES (:id, :n, 'A desk by the window', 1, 2, 100, 200)"),
                     {{QStringLiteral("id"), id}, {QStringLiteral("n"), QStringLiteral("Desk %1").arg(id)}})) {
            return false;
        }
    }
    // These are the same 50 names the persons got from i % 50; with 20,000 persons each shelf is
    // named by 400 of them.
    for (int i = 0; i < 50; ++i)
        db.exec(QStringLiteral("INSERT INTO Storage (StorageID) VALUES (:s)"), {{QStringLiteral("s"), QStringLiteral("Shelf %1").arg(i)}});
    for (int i = 0; i < 40; ++i) {
        db.exec(QStringLiteral("INSERT INTO Area (Name) VALUES (:s)"), {{QStringLiteral("s"), QStringLiteral("Area %1").arg(i)}});
        db.exec(QStringLiteral("INSERT INTO Organization (Name) VALUES (:s)"), {{QStringLiteral("s"), QStringLiteral("Org %1").arg(i)}});
        db.exec(QStringLiteral("INSERT INTO EventType (Name) VALUES (:s)"), {{QStringLiteral("s"), QStringLiteral("Type %1").arg(i)}});
    }
    return tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The arguments go by position, so a number of runs can be given only after both counts. toInt
    // turns text that is no number into 0.
    const int persons = args.size() > 1 ? args[1].toInt() : 20000;
    const int locations = args.size() > 2 ? args[2].toInt() : 2000;
    const int runs = args.size() > 3 ? args[3].toInt() : 5;
    QTextStream out(stdout);

    TestDataDir site;
    std::unique_ptr<Database> db = site.openMain();
    if (!db || !fill(*db, persons, locations)) {
        out << "could not build the site: " << (db ? db->lastError().text : QStringLiteral("no database")) << "\n";
        return 1;
    }

    ReferenceLists lists;
    // The lists get a plain pointer while db keeps the ownership. Being declared after db, they
    // are destroyed before it.
    lists.setDatabase(db.get());
    // -1 means no run has been timed yet, which the test for a negative bestTotal below relies on.
    qint64 bestLoad = -1, bestFill = -1, bestTotal = -1;
    int items = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!lists.LoadAllLists(0, 100)) {
            out << "load failed: " << lists.lastError().text << "\n";
            return 1;
        }
        // The timer is not restarted between the two steps, so the second reading covers both and
        // the fill's share is the difference.
        const qint64 load = timer.nsecsElapsed();
        const QList<MainListItem> list = lists.FillMainList(ListKind::AllPersons);
        const qint64 total = timer.nsecsElapsed();
        items = int(list.size());
        // The run with the smallest sum supplies all three figures, so the printed parts add up.
        // Of 300 + 100 ms and 280 + 150 ms the first is kept, though the second loaded faster.
        if (bestTotal < 0 || total < bestTotal) {
            bestTotal = total;
            bestLoad = load;
            bestFill = total - load;
        }
    }
    out << QStringLiteral("persons %1, locations %2 (asset list %3), main list items %4\n")
               .arg(lists.persons().count())
               .arg(locations)
               .arg(lists.assets().count())
               .arg(items);
    out << QStringLiteral("LoadAllLists %1 ms, FillMainList(all persons) %2 ms, together %3 ms (best of %4)\n")
               .arg(bestLoad / 1e6, 0, 'f', 1)
               .arg(bestFill / 1e6, 0, 'f', 1)
               .arg(bestTotal / 1e6, 0, 'f', 1)
               .arg(runs);
    // The limit is in nanoseconds, so a best run of up to 500 ms exits with 0 and a slower one
    // with 2. Code 1 is kept for a site that could not be built or a load that failed.
    return bestTotal <= 500'000'000 ? 0 : 2;
}
