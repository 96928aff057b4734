// dkschema <data directory> [--pool] [--load <sql file> [--now <yyyy-MM-dd HH:mm>]]
//
// Writes the databases of the current design that the data directory lacks (DKRBASE.MDB,
// DKR.MDB, DKRLOG.MDB, language.mdb); an existing file is never touched. With --load, then
// runs the SQL file into DKR.MDB as one transaction (demo and test data), its dates counted
// from now, or from the local time --now gives (the demo as it would be made at that
// moment). With --pool, also writes pbxlink's empty TNPool.MDB (sites with a multi-site
// switch fill it with numbers).

#include "Clock.h"
#include "DataFolder.h"
#include "Schema.h"
#include "SiteFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

void complain(const QString &text)
{
    std::fprintf(stderr, "dkschema: %s\n", qPrintable(text));
}

int usage()
{
    complain(QStringLiteral("usage: dkschema <data directory> [--pool] [--load <sql file> [--now <yyyy-MM-dd HH:mm>]]"));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);

    QString loadFile;
    const qsizetype loadAt = args.indexOf(QStringLiteral("--load"));
    if (loadAt >= 0) {
        if (loadAt + 1 >= args.size())
            return usage();
        loadFile = args.at(loadAt + 1);
        args.remove(loadAt, 2);
    }
    QDateTime loadTime = Clock::instance().now();
    const qsizetype nowAt = args.indexOf(QStringLiteral("--now"));
    if (nowAt >= 0) {
        if (nowAt + 1 >= args.size() || loadFile.isEmpty())
            return usage();
        const QString given = args.at(nowAt + 1);
        // Read as date and time apart: a wall-clock value, as the clock gives it, which no
        // zone's change of clocks may move.
        const QDate date = QDate::fromString(given.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime time = QTime::fromString(given.mid(11), QStringLiteral("HH:mm"));
        if (given.size() != 16 || given.at(10) != QLatin1Char(' ') || !date.isValid() || !time.isValid()) {
            complain(QStringLiteral("--now takes a local time as yyyy-MM-dd HH:mm, not %1").arg(given));
            return 2;
        }
        loadTime = QDateTime(date, time, Qt::UTC);
        args.remove(nowAt, 2);
    }
    const bool withPool = args.removeAll(QStringLiteral("--pool")) > 0;
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')))
        return usage();

    const QDir dir(args.first());
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        // A folder on the way that may not be entered is named, with what opens it.
        const Outcome usable = SiteFolder::check(dir.path(), QStringLiteral("data folder"));
        complain(usable ? QStringLiteral("cannot make the directory %1").arg(dir.path()) : usable.reason());
        return 1;
    }
    // Databases made in a folder the programs refuse would only be refused later, by then
    // open to whoever may write there. They are made in the very folder judged.
    const Result<DataFolder> folder = DataFolder::judge(dir.path(), SiteFolder::OnRefusal::Ends, DataFolder::Settings::NotRead);
    if (!folder) {
        complain(folder.reason());
        return 1;
    }

    int failures = 0;
    QList<Schema::Kind> kinds = {Schema::Kind::Base, Schema::Kind::Main, Schema::Kind::Log, Schema::Kind::Language};
    if (withPool)
        kinds.append(Schema::Kind::TNPool);
    for (Schema::Kind kind : kinds) {
        const QString path = folder->path(Schema::fileName(kind));
        const QString shown = QDir::toNativeSeparators(folder->shown(path));
        if (QFileInfo::exists(path)) {
            say(QStringLiteral("kept %1 (exists)").arg(shown));
            continue;
        }
        const Outcome made = Schema::createDatabase(path, kind);
        if (made) {
            say(QStringLiteral("made %1").arg(shown));
        } else {
            complain(QStringLiteral("cannot make %1: %2").arg(shown, folder->shown(made.diagnostic())));
            ++failures;
        }
    }

    if (!loadFile.isEmpty() && failures == 0) {
        const QString name = Schema::fileName(Schema::Kind::Main);
        const QString shown = QDir::toNativeSeparators(folder->shownPath(name));
        Result<std::unique_ptr<Database>> opened = folder->openDatabase(name);
        const Outcome loaded = opened ? Schema::loadScript(**opened, loadFile, loadTime) : opened.outcome();
        if (loaded) {
            say(QStringLiteral("loaded %1 into %2").arg(loadFile, shown));
        } else {
            complain(QStringLiteral("cannot load %1 into %2: %3").arg(loadFile, shown, loaded.diagnostic()));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
