// The reservation dialog on a large site: how long it takes to open for a new reservation
// with its list of free locations filled, and to change the search criterion, beside the
// floor of the list: its availability query alone, run through the SQLite C API on the
// same file, alternating with the dialog.
//
//   dialog_bench [--small] [--iterations N] [DATADIR]
//
// DATADIR (default: a temporary folder) gets the generated site unless it holds DKR.MDB
// already. The dialog is the real window, shown on the offscreen platform unless another
// is chosen; nothing is stored.

#include "BareSql.h"
#include "BenchFigures.h"
#include "BenchSite.h"
#include "RuntimeFolder.h"

#include "Clock.h"
#include "Database.h"
#include "ReferenceLists.h"
#include "ReservationAction.h"
#include "Prompt.h"
#include "frmReservation.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTextStream>

#include <vector>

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
    if (const int failed = bench.start(app.arguments().mid(1), 30, 100,
                                       QStringLiteral("usage: dialog_bench [--small] [--iterations N] [DATADIR]"), now, out);
        failed != 0)
        return failed;
    QString openError;
    std::unique_ptr<Database> db = bench.openMain(&openError);
    if (!db)
        return BenchFail(openError);
    ReferenceLists &lists = ReferenceLists::instance();
    lists.setDatabase(db.get());
    if (const Outcome loaded = lists.LoadAllLists(); !loaded)
        return BenchFail(loaded.reason());

    // Persons with a space type and an area: their criteria are their own location, then
    // "Any <type> in <area>", whose list the dialog fills.
    const DbRows persons = db->query(QStringLiteral("SELECT LastName, FirstName, Organization, EventType, Area "
                                                    "FROM Person WHERE EventType <> '' AND Area <> '' LIMIT 5000"))
                               .valueOr({});
    if (persons.isEmpty())
        return BenchFail(QStringLiteral("the data directory does not hold a generated site"));
    out << QStringLiteral("%1 locations, %2 reservations")
               .arg(db->query(QStringLiteral("SELECT COUNT(*) FROM Asset"))->first().value(0).toInt())
               .arg(db->query(QStringLiteral("SELECT COUNT(*) FROM Reservation"))->first().value(0).toLongLong())
        << Qt::endl;

    BareSql bare;
    QString error;
    if (!bare.open(bench.mainPath(), &error))
        return BenchFail(error);
    const DbRows saved = db->query(QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = 'Available'")).valueOr({});
    if (saved.isEmpty())
        return BenchFail(QStringLiteral("no saved query Available"));
    const int available = bare.prepare(saved.first().text(QStringLiteral("SQL")));
    if (available < 0)
        return BenchFail(QStringLiteral("the floor's statement: ") + bare.error());

    Desk::frmReservation dialog(lists, nullptr, db.get());
    auto *criteria = dialog.findChild<QComboBox *>(QStringLiteral("cbSearchProfile"));
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("List1"));
    QRandomGenerator rng(7);
    BenchFigures opening{QStringLiteral("open for a new reservation, list filled"), 50, {}, 0, true, {}};
    BenchFigures changing{QStringLiteral("change the criterion to the list's"), 50, {}, 0, true, {}};
    qint64 listed = 0;
    for (int i = 0; i < bench.iterations(); ++i) {
        const DbRow &person = persons.at(int(rng.bounded(persons.size())));
        const QString eventType = person.text(QStringLiteral("EventType"));
        const QString area = person.text(QStringLiteral("Area"));
        const QString line = QStringLiteral("Any %1 in %2").arg(eventType, area);
        dialog.setAction(ReservationAction::NewReservation, ReservationAction::TargetReservation, 0);
        dialog.setOpener(SetUpInput::Opener{person.text(QStringLiteral("LastName")),
                                            person.text(QStringLiteral("FirstName")), QString(), eventType,
                                            person.text(QStringLiteral("Organization")), area});
        const auto choose = [&](int index) {
            criteria->setCurrentIndex(index);
            emit criteria->activated(index);
        };
        // Opening: the set-up, the window shown and the criterion's list filled.
        int index = -1;
        opening.ms.push_back(TimedMs([&] {
            dialog.open(false);
            index = criteria->findText(line);
            if (index >= 0)
                choose(index);
        }));
        if (index < 0)
            return BenchFail(QStringLiteral("no criterion \"%1\"").arg(line));
        listed += list->count();
        // Changing the criterion: away to the person's own location, then back to the
        // list, which is the change timed.
        if (criteria->count() > 1)
            choose(index == 0 ? 1 : 0);
        changing.ms.push_back(TimedMs([&] { choose(index); }));

        // The floor: the list's query for the same day, as the search binds it.
        const QDateTime start(now.date(), QTime(0, 1), Qt::UTC);
        const QDateTime end(now.date(), QTime(23, 59), Qt::UTC);
        const QVariantMap values{{QStringLiteral("Attend"), 1}, {QStringLiteral("Aname"), area}, {QStringLiteral("Etype"), eventType}, {QStringLiteral("RStart"), start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}, {QStringLiteral("REnd"), end.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
        const BareSql::Values bound = bare.values(available, values);
        int rows = 0;
        // The list reads the first cell of each row: the place's number.
        const double floorMs = TimedMs([&] { rows = bare.run(available, bound, {0}); });
        opening.floorMs.push_back(floorMs);
        changing.floorMs.push_back(floorMs);
        if (rows < 0)
            return BenchFail(QStringLiteral("the floor: ") + bare.error());
        dialog.cmdCancel_Click();
    }
    opening.note = QStringLiteral("(%1 listed on average)").arg(double(listed) / bench.iterations(), 0, 'f', 0);
    BenchFigures::printHeading(out);
    opening.print(out);
    changing.print(out);
    return 0;
}
