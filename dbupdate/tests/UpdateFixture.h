#pragma once

#include "Database.h"
#include "Schema.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTest>

#include <memory>

// Builds the files of a site that is about to be updated: an old DKR.MDB of an earlier
// design (a field the new design dropped, a table the old design lacked) with data, and a
// DKRBASE.MDB template that already holds some rows.
namespace UpdateFixture {

// A box's text as it reads: the folders it names are held together with a word joiner after
// each hyphen and a no-break space for each space.
inline QString asRead(QString text)
{
    return text.remove(QChar(0x2060)).replace(QChar(0x00A0), QLatin1Char(' '));
}

inline std::unique_ptr<Database> open(const QString &path)
{
    Result<std::unique_ptr<Database>> db = Database::open(path);
    if (!db) {
        qWarning("cannot open %s: %s", qPrintable(path), qPrintable(db.reason()));
        return nullptr;
    }
    return db.take();
}

inline bool run(Database &db, const QStringList &statements, const QList<QVariantMap> &params = {})
{
    for (int i = 0; i < statements.size(); ++i) {
        if (const Result<DbChange> done = db.execute(statements.at(i), i < params.size() ? params.at(i) : QVariantMap());
            !done) {
            qWarning("fixture: %s: %s", qPrintable(statements.at(i)), qPrintable(done.reason()));
            return false;
        }
    }
    return true;
}

// The template of the current design, with a room and an area of its own.
inline bool makeTemplate(const QString &dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("DKRBASE.MDB"));
    if (const Outcome made = Schema::createDatabase(path, Schema::Kind::Base); !made) {
        qWarning("%s", qPrintable(made.reason()));
        return false;
    }
    auto db = open(path);
    if (!db)
        return false;
    addAsset(*db, {.id = 1, .name = "Template Room", .location = false, .description = "from the template", .more = {{"Jack", "J-T"}}});
    addAsset(*db, {.id = 90, .name = "Template Only", .location = false});
    addArea(*db, "North");
    addEventType(*db, "Meeting");
    return !QTest::currentTestFailed();
}

// The old database: numbers with gaps, links, notes, attendees, repeats and codes, a field
// that the current design dropped (Reservation.Building) and no Resource table.
inline bool makeOldDatabase(const QString &dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("DKR.MDB"));
    if (const Outcome made = Schema::createDatabase(path, Schema::Kind::Main); !made) {
        qWarning("%s", qPrintable(made.reason()));
        return false;
    }
    auto db = open(path);
    if (!db)
        return false;
    if (!run(*db, {QStringLiteral("ALTER TABLE Reservation ADD COLUMN Building TEXT"),
                   QStringLiteral("DROP TABLE Resource")}))
        return false;
    // Asset 1 exists in the template too: its empty fields here must not wipe the template's.
    addAsset(*db, {.id = 1, .name = "Old Room", .location = false, .more = {{"Jack", QVariant()}, {"SortOrder", 7}}});
    addAsset(*db, {.id = 5, .name = "Desk 5", .location = false, .description = "window seat"});
    addArea(*db, "North");
    addArea(*db, "South");
    addAssetArea(*db, 5, "South");
    addPerson(*db, {.last = "Smith", .first = "Ann", .phone = "555-0100"});
    // The reservations fill the field of the old design (and one a Null link), so they are
    // written with their own statement.
    const QString res = QStringLiteral(
        "INSERT INTO Reservation (ID, Asset, Start, \"End\", LastName, FirstName, Link, Building) "
        "VALUES (:id, :asset, :start, :end, :last, :first, :link, :building)");
    const auto row = [](int id, int asset, const char *last, QVariant link, QVariant building) {
        return QVariantMap{{"id", id}, {"asset", asset}, {"start", "2026-02-02 09:00:00"}, {"end", "2026-02-02 17:00:00"}, {"last", last}, {"first", "Ann"}, {"link", link}, {"building", building}};
    };
    if (!run(*db, {
                      QStringLiteral("INSERT INTO WorkOrder (\"Key\", LastName, FirstName) VALUES (42, 'Smith', 'Ann')"),
                      res,
                      res,
                      res,
                      res,
                  },
             {{}, row(10, 5, "Smith", 0, QVariant()), row(57, 5, "Jones", QVariant(), QStringLiteral("B1")), row(58, 1, "Jones", 57, QStringLiteral("B1")), row(200, 5, "Brown", 999, QVariant())}))
        return false;
    addNote(*db, {.key = 500, .reservation = 57, .name = "Catering", .text = "coffee for 4"});
    addNote(*db, {.key = 501, .reservation = 404, .name = "Orphan", .text = "no reservation"});
    addAttendee(*db, {.id = 77, .reservation = 57, .last = "Jones", .first = "Bob"});
    if (!run(*db, {QStringLiteral("INSERT INTO MemorizedRepeat (ReservationID, Pattern, RepeatEvery) VALUES (57, 'W', 1)"),
                   QStringLiteral("INSERT INTO PCode (ReservationID, Code, Description) VALUES (10, 'P1', 'project one')")}))
        return false;
    addWaitListEntry(*db, {.id = 3, .name = "waiting"});
    return !QTest::currentTestFailed();
}

// Size, time of change and a digest of every file of the folder, to show that nothing moved.
inline QMap<QString, QString> snapshot(const QString &dir, const QStringList &except = {})
{
    QMap<QString, QString> files;
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : entries) {
        if (except.contains(info.fileName(), Qt::CaseInsensitive))
            continue;
        QFile file(info.filePath());
        file.open(QIODevice::ReadOnly);
        files.insert(info.fileName(),
                     QStringLiteral("%1 %2 %3")
                         .arg(info.size())
                         .arg(info.lastModified().toMSecsSinceEpoch())
                         .arg(QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex())));
    }
    return files;
}

// The log's lines without their date and time.
inline QStringList logEvents(const QString &dir, const QString &stamp)
{
    QFile file(QDir(dir).filePath(QStringLiteral("dbmigrate.LOG")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char(' ') + stamp))
            line.chop(stamp.size() + 1);
    }
    return lines;
}

} // namespace UpdateFixture
