// pbxlink_bench: one request pass over 10,000 due reservations on a fresh site in a
// temporary directory, each with its request file written and its reservation marked.
// Prints the time of the pass and per reservation; exits 1 when the pass left work undone.
//
//   pbxlink_bench [count] [directory]
// The directory (default: a temporary one) decides which disk is measured.

#include "Clock.h"
#include "Database.h"
#include "PassHost.h"
#include "RequestPass.h"
#include "Schema.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// A host that counts what the pass reports and keeps nothing else.
class BenchHost : public PassHost
{
public:
    explicit BenchHost(QString dataDir) : m_dataDir(std::move(dataDir)) {}
    // posted goes on counting, but just the first five messages reach standard error: printing
    // thousands would add its own time to the pass being measured.
    void PostMessage(const QString &message) override
    {
        ++posted;
        if (posted <= 5)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    void countError() override { ++errors; }
    // The caller's default comes back for whatever is asked, so the result does not hang on a
    // settings file of the machine.
    QString readSetting(const QString &, const QString &, const QString &def) override { return def; }
    QString dataDirectory() const override { return m_dataDir; }
    // The clock stands still at 18:00 UTC, an hour after the reservations' End, so a run on
    // another day finds the same ones due.
    QDateTime now() const override { return QDateTime(QDate(2026, 1, 5), QTime(18, 0), Qt::UTC); }
    bool mirrorAnswers() const override { return false; }

    int posted = 0;
    int errors = 0;

private:
    QString m_dataDir;
};

// An unreadable file and an empty one both give an empty string, which main takes as a failure to
// load the script.
QString readScript(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Text that is no number becomes 0 through toInt, which the check below turns into the usage
    // line and exit code 2.
    const int count = args.size() > 1 ? args.at(1).toInt() : 10000;
    // QTemporaryDir replaces the X's to make a new name and removes the directory with its
    // contents at the end of main, so a run starts from an empty site.
    QTemporaryDir temporary(args.size() > 2 ? QDir(args.at(2)).filePath(QStringLiteral("pbxbench-XXXXXX"))
                                            : QDir::tempPath() + QStringLiteral("/pbxbench-XXXXXX"));
    // Exit code 2 stands for a run that measured nothing; 1 is left for a pass that ran and fell
    // short.
    if (!temporary.isValid() || count <= 0) {
        std::fprintf(stderr, "usage: pbxlink_bench [count] [directory]\n");
        return 2;
    }
    QDir root(temporary.path());
    root.mkpath(QStringLiteral("data"));
    root.mkpath(QStringLiteral("SW"));
    const QString dbPath = root.filePath(QStringLiteral("data/DKR.MDB"));

    if (const Outcome made = Schema::createDatabase(dbPath, Schema::Kind::Main); !made) {
        std::fprintf(stderr, "%s\n", qPrintable(made.reason()));
        return 2;
    }
    DbError dbError;
    std::unique_ptr<Database> db = Database::open(dbPath, &dbError);
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(dbError.text));
        return 2;
    }
    // The switch queries, unless the schema build carries them already.
    if (!db->hasSavedQuery(QStringLiteral("SwitchEnd"))) {
        const QString script = readScript(QStringLiteral(DESKORA_SOURCE_DIR "/engine/schema/switch.sql"));
        if (script.isEmpty() || !db->execScript(script)) {
            std::fprintf(stderr, "switch.sql: %s\n", qPrintable(db->lastError().text));
            return 2;
        }
    }

    // One gateway, 500 desks, 2,000 persons; the reservations ended at 17:00, a pass at 18:00.
    {
        // One transaction spans the whole filling, so thousands of inserts do not each pay for a
        // commit of their own.
        Transaction fill(*db);
        db->exec(QStringLiteral("INSERT INTO PbxGateway (InterfaceID, InterfaceDirectory, BuildingArea, UserNumber,"
                                " OutClass, SiteID) VALUES ('SW1', :Dir, 'North', '12', 'TLD', '2')"),
                 {{QStringLiteral("Dir"), root.filePath(QStringLiteral("SW"))}});
        // Desks get the IDs 301 to 800; desk 7 becomes 307 with extension 4007.1, its number
        // padded to three digits.
        for (int desk = 1; desk <= 500; ++desk)
            db->exec(QStringLiteral("INSERT INTO Asset (AssetID, Name, Location, PbxGateway, DefaultExtension,"
                                    " DefaultExtension2, Port, Jack, StationType)"
                                    " VALUES (:Id, :Name, 1, 'SW1', :Ext, '45.12', '01-02-03', 'J17', '2616')"),
                     {{QStringLiteral("Id"), 300 + desk}, {QStringLiteral("Name"), QStringLiteral("Desk %1").arg(desk)}, {QStringLiteral("Ext"), QStringLiteral("4%1.1").arg(desk, 3, 10, QLatin1Char('0'))}});
        for (int person = 0; person < 2000; ++person)
            db->exec(QStringLiteral("INSERT INTO Person (LastName, FirstName, \"Extension\", Len, \"Key\", Area,"
                                    " SiteID) VALUES (:Last, 'Pat', :Ext, '0045', '12', 'North', '1')"),
                     {{QStringLiteral("Last"), QStringLiteral("Person%1").arg(person)},
                      {QStringLiteral("Ext"), QStringLiteral("5%1.7").arg(person, 4, 10, QLatin1Char('0'))}});
        // The remainders spread the reservations: i = 2345 gives Person345 on desk 301 + 345 =
        // 646. As 2000 is a multiple of 500, a person comes back to the same desk. TLockStart is
        // already 1, so what is left due is the end, one request for each reservation.
        for (int i = 0; i < count; ++i) {
            const QString last = QStringLiteral("Person%1").arg(i % 2000);
            db->exec(QStringLiteral("INSERT INTO Reservation (Asset, Start, \"End\", Name, LastName, FirstName,"
                                    " TLockStart) VALUES (:Asset, '2026-01-05 08:00:00', '2026-01-05 17:00:00',"
                                    " :Name, :Last, 'Pat', 1)"),
                     {{QStringLiteral("Asset"), 301 + i % 500}, {QStringLiteral("Name"), last + QStringLiteral(", Pat")}, {QStringLiteral("Last"), last}});
        }
        if (!fill.commit()) {
            std::fprintf(stderr, "filling the site failed: %s\n", qPrintable(db->lastError().text));
            return 2;
        }
    }

    BenchHost host(root.filePath(QStringLiteral("data")));
    RequestPass pass(*db, host);
    QElapsedTimer timer;
    // The timer starts after the site is filled and is read before the output, so creating and
    // filling the database is not measured.
    timer.start();
    pass.BuildRequestFiles();
    const qint64 ns = timer.nsecsElapsed();

    QTextStream out(stdout);
    out << "request pass over " << count << " due reservations: " << QString::number(ns / 1e6, 'f', 1) << " ms, "
        << QString::number(ns / 1e6 / count, 'f', 4) << " ms per reservation (" << pass.filesWritten()
        << " files, " << pass.marked() << " marks, " << host.errors << " errors)\n";
    // Both counts must equal count exactly: a file without its mark, or a mark without its file,
    // gives 1 even when no error was reported.
    return pass.filesWritten() == count && pass.marked() == count && host.errors == 0 ? 0 : 1;
}
