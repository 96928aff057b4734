#pragma once

#include "Database.h"
#include "Schema.h"
#include "TestDataDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <memory>

// Builds the files of a site that is about to be updated: an old DKR.MDB of an earlier
// design (a field the new design dropped, a table the old design lacked) with data, and a
// DKRBASE.MDB template that already holds some rows.
namespace UpdateFixture {

inline std::unique_ptr<Database> open(const QString &path)
{
    DbError error;
    auto db = Database::open(path, &error);
    if (!db)
        qWarning("cannot open %s: %s", qPrintable(path), qPrintable(error.text));
    return db;
}

inline bool run(Database &db, const QStringList &statements, const QList<QVariantMap> &params = {})
{
    for (int i = 0; i < statements.size(); ++i) {
        if (!db.exec(statements.at(i), i < params.size() ? params.at(i) : QVariantMap())) {
            qWarning("fixture: %s: %s", qPrintable(statements.at(i)), qPrintable(db.lastError().text));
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
    return db && run(*db, {
        QStringLiteral("INSERT INTO Asset (AssetID, Name, Description, Jack) VALUES (1, 'Template Room', 'from the template', 'J-T')"),
        QStringLiteral("INSERT INTO Asset (AssetID, Name) VALUES (90, 'Template Only')"),
        QStringLiteral("INSERT INTO Area (Name) VALUES ('North')"),
        QStringLiteral("INSERT INTO EventType (Name) VALUES ('Meeting')"),
    });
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
    const QString res = QStringLiteral(
        "INSERT INTO Reservation (ID, Asset, Start, \"End\", LastName, FirstName, Link, Building) "
        "VALUES (:id, :asset, :start, :end, :last, :first, :link, :building)");
    const auto row = [](int id, int asset, const char *last, QVariant link, QVariant building) {
        return QVariantMap{{"id", id}, {"asset", asset}, {"start", "2026-02-02 09:00:00"},
                           {"end", "2026-02-02 17:00:00"}, {"last", last}, {"first", "Ann"},
                           {"link", link}, {"building", building}};
    };
    return run(*db, {
        QStringLiteral("ALTER TABLE Reservation ADD COLUMN Building TEXT"),
        QStringLiteral("DROP TABLE Resource"),
        // Asset 1 exists in the template too: its empty fields here must not wipe the template's.
        QStringLiteral("INSERT INTO Asset (AssetID, Name, Jack, SortOrder) VALUES (1, 'Old Room', NULL, 7)"),
        QStringLiteral("INSERT INTO Asset (AssetID, Name, Description) VALUES (5, 'Desk 5', 'window seat')"),
        QStringLiteral("INSERT INTO Area (Name) VALUES ('North')"),
        QStringLiteral("INSERT INTO Area (Name) VALUES ('South')"),
        QStringLiteral("INSERT INTO \"Asset/Area\" (AssetID, AreaName) VALUES (5, 'South')"),
        QStringLiteral("INSERT INTO Person (LastName, FirstName, Phone) VALUES ('Smith', 'Ann', '555-0100')"),
        QStringLiteral("INSERT INTO WorkOrder (\"Key\", LastName, FirstName) VALUES (42, 'Smith', 'Ann')"),
        res, res, res, res,
        QStringLiteral("INSERT INTO \"Note\" (\"Key\", Reservation, Name, \"Note\") VALUES (500, 57, 'Catering', 'coffee for 4')"),
        QStringLiteral("INSERT INTO \"Note\" (\"Key\", Reservation, Name, \"Note\") VALUES (501, 404, 'Orphan', 'no reservation')"),
        QStringLiteral("INSERT INTO Attendees (AttendeeID, ReservationID, LastName, FirstName) VALUES (77, 57, 'Jones', 'Bob')"),
        QStringLiteral("INSERT INTO MemorizedRepeat (ReservationID, Pattern, RepeatEvery) VALUES (57, 'W', 1)"),
        QStringLiteral("INSERT INTO PCode (ReservationID, Code, Description) VALUES (10, 'P1', 'project one')"),
        QStringLiteral("INSERT INTO ExWaitList (RequestID, Name) VALUES (3, 'waiting')"),
    }, {{}, {}, {}, {}, {}, {}, {}, {}, {},
        row(10, 5, "Smith", 0, QVariant()),
        row(57, 5, "Jones", QVariant(), QStringLiteral("B1")),
        row(58, 1, "Jones", 57, QStringLiteral("B1")),
        row(200, 5, "Brown", 999, QVariant())});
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
