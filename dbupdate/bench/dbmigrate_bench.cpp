// dbmigrate_bench: makes a large site (1,000,000 reservations with notes, attendees and
// linked blocks; --small for 50,000), then times the database update of its DKR.MDB into a
// fresh DKRBASE.MDB and checks that every row arrived.
//
//   dbmigrate_bench [--small] [--keep DIR]
//
// --keep puts the site into DIR (which must not hold DKR.MDB) and leaves it there.

#include "Database.h"
#include "DatabaseUpdate.h"
#include "LargeSite.h"
#include "Prompt.h"
#include "Schema.h"
#include "UpdateProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

qint64 count(Database &db, const char *table)
{
    const DbRows rows = db.select(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QLatin1String(table)));
    return rows.isEmpty() ? -1 : rows.first().value(0).toLongLong();
}

const char *const Counted[] = {"Asset", "Person", "Reservation", "Note", "Attendees"};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const bool small = args.contains(QStringLiteral("--small"));
    const int keepAt = int(args.indexOf(QStringLiteral("--keep")));

    QTemporaryDir temp;
    QString dir = temp.path();
    if (keepAt > 0 && keepAt + 1 < args.size()) {
        dir = args.at(keepAt + 1);
    }
    QDir().mkpath(dir);

    LargeSite site(small ? LargeSite::small() : LargeSite::full(),
                   QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    QString error;
    if (!site.generate(dir, &error)) {
        out << "generating the site failed: " << error << Qt::endl;
        return 1;
    }
    out << "site generated in " << QString::number(site.seconds(), 'f', 1) << " s" << Qt::endl;
    const QString base = QDir(dir).filePath(QStringLiteral("DKRBASE.MDB"));
    if (const Outcome made = Schema::createDatabase(base, Schema::Kind::Base); !made) {
        out << "making DKRBASE.MDB failed: " << made.reason() << Qt::endl;
        return 1;
    }

    QList<qint64> before;
    {
        DbError dbError;
        auto old = Database::open(QDir(dir).filePath(QStringLiteral("DKR.MDB")), &dbError);
        if (!old) {
            out << dbError.text << Qt::endl;
            return 1;
        }
        for (const char *table : Counted)
            before << count(*old, table);
    }

    // The silent prompt answers the final message; no window is drawn.
    NoProgress progress;
    DatabaseUpdate update(dir, QString(), progress, Prompt::instance());
    QElapsedTimer timer;
    timer.start();
    const DatabaseUpdate::Result result = update.run();
    const double seconds = timer.elapsed() / 1000.0;

    out << "update: " << QString::number(seconds, 'f', 1) << " s, "
        << (result.outcome == DatabaseUpdate::Outcome::Complete ? "complete" : "NOT complete") << ", "
        << result.exceptions << " exceptions" << Qt::endl;
    if (result.outcome != DatabaseUpdate::Outcome::Complete)
        out << result.message << Qt::endl;

    DbError dbError;
    auto updated = Database::open(QDir(dir).filePath(QStringLiteral("DKR.MDB")), &dbError);
    if (!updated) {
        out << dbError.text << Qt::endl;
        return 1;
    }
    bool same = true;
    for (int i = 0; i < int(std::size(Counted)); ++i) {
        const qint64 after = count(*updated, Counted[i]);
        out << "  " << Counted[i] << ": " << before.at(i) << " -> " << after << Qt::endl;
        same = same && after == before.at(i);
    }
    // Every link must name the reservation it named before: the block's own asset pair.
    const DbRows broken = updated->select(QStringLiteral(
        "SELECT count(*) FROM Reservation r LEFT JOIN Reservation t ON t.ID = r.Link "
        "WHERE r.Link > 0 AND (t.ID IS NULL OR t.Start <> r.Start OR t.\"End\" <> r.\"End\")"));
    const qint64 brokenLinks = broken.isEmpty() ? -1 : broken.first().value(0).toLongLong();
    out << "  links not matching their reservation: " << brokenLinks << Qt::endl;
    if (small)
        out << "(small site)" << Qt::endl;
    else
        out << "target: at most 60 s for 1,000,000 reservations: " << (seconds <= 60 ? "met" : "MISSED") << Qt::endl;
    return same && brokenLinks == 0 && result.outcome == DatabaseUpdate::Outcome::Complete ? 0 : 1;
}
