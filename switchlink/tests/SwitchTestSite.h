/*
 * Builds a small switch site on disk and lets a test work on both ends of it. The constructor
 * opens the main database, makes a gateway and a log directory beside the data directory, and
 * hands a SwitchLink the clock, the settings and the sink that the site holds. A test checks ok
 * first, adds rows and files, sets the clock and runs a pass, then reads the result from the sink,
 * the directories and the tables. Rows go straight into the database, so they must be there before
 * the pass that is to find them.
 */
#pragma once

// A switch installation for the tests: a data directory with DKR.MDB carrying the switch
// queries, a gateway directory, a settable clock, settings held in memory and a sink that
// records every message the program shows.

#include "Clock.h"
#include "Database.h"
#include "Schema.h"
#include "SiteBuilder.h"
#include "SwitchLink.h"
#include "TestDataDir.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTest>

#include <memory>

// The reservation most tests use: 5078 of Smith-Johnson, Alexandra, 08:00 to 17:00 on
// Monday 5 January 2026, and the moments a pass may run at.
namespace SwitchTestData {
// The moments are in UTC, so they do not depend on the zone of the machine. Before and After each
// lie one hour outside the reservation.
inline const QDateTime Start(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
inline const QDateTime End(QDate(2026, 1, 5), QTime(17, 0), Qt::UTC);
inline const QDateTime Before(QDate(2026, 1, 5), QTime(7, 0), Qt::UTC);
inline const QDateTime During(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
inline const QDateTime After(QDate(2026, 1, 5), QTime(18, 0), Qt::UTC);
inline const QString Last = QStringLiteral("Smith-Johnson");
inline const QString First = QStringLiteral("Alexandra");
inline const QString Name = QStringLiteral("Smith-Johnson, Alexandra");
} // namespace SwitchTestData

class RecordingSink : public MessageSink
{
public:
    void showMessage(const QString &text) override { shown.append(text); }
    void showErrorCount(int count) override { errorCountShown = count; }

    QStringList shown;
    // -1 tells that no count was shown yet, which a shown count of 0 could not.
    int errorCountShown = -1;
};

inline QString switchSourceFile(const QString &relative)
{
    return QDir(QStringLiteral(DESKORA_SOURCE_DIR)).filePath(relative);
}

// A missing file reads as empty, so comparing it with expected content fails the test in the
// ordinary way.
inline QByteArray readWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes `bytes` as the file at `path`, dated long ago: a file written whole.
inline bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    // Closed before it is dated: bytes still buffered would be written at the close and stamp the
    // file with the present time again.
    file.close();
    return TestDataDir::setModified(path, TestDataDir::longAgo());
}

// The link is given the addresses of clock and sink, and its settings function captures this, so a
// site must stay where it was built.
class SwitchTestSite
{
public:
    explicit SwitchTestSite(const QDateTime &now = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC))
        : clock(now)
    {
        db = dir.openMain();
        QDir data(dir.dataDir());
        data.mkpath(QStringLiteral("../SW"));
        data.mkpath(QStringLiteral("../log"));
        // cleanPath takes the .. out, /r/d/../SW becoming /r/SW, because tests compare messages
        // with paths built from this text.
        gatewayDir = QDir::cleanPath(data.filePath(QStringLiteral("../SW")));
        logDir = QDir::cleanPath(data.filePath(QStringLiteral("../log")));
        // The schema build carries the switch queries, so the fresh database has them.
        ok = dir.isValid() && db && db->hasSavedQuery(QStringLiteral("SwitchEnd"));

        SwitchEnvironment env;
        env.clock = &clock;
        // Looked up at each read, so a setting changed after the link was built is still seen. The
        // key is section/key in lower case, the form setSetting stores.
        env.readSetting = [this](const QString &section, const QString &key, const QString &def) {
            return settings.value((section + QLatin1Char('/') + key).toLower(), def);
        };
        env.dataDirectory = dir.dataDir();
        env.logDirectory = logDir;
        link = std::make_unique<SwitchLink>(env, &sink);
    }

    void setSetting(const QString &sectionKey, const QString &value) { settings.insert(sectionKey.toLower(), value); }

    // A refused statement prints its reason as a warning, so the test's output explains why the
    // caller's check failed.
    bool execute(const QString &sql, const QVariantMap &params = {})
    {
        const Result<DbChange> done = db->execute(sql, params);
        if (!done)
            qWarning("%s", qPrintable(done.reason()));
        return bool(done);
    }

    bool addGateway(const QString &id, const QVariant &directory, const QVariant &area = {},
                    const QVariant &userNumber = QStringLiteral("12"), const QVariant &outClass = QStringLiteral("TLD"),
                    const QVariant &site = QStringLiteral("2"))
    {
        return execute(QStringLiteral("INSERT INTO PbxGateway (InterfaceID, InterfaceDirectory, BuildingArea, UserNumber,"
                                      " OutClass, SiteID) VALUES (:Id, :Dir, :Area, :UserNumber, :OutClass, :Site)"),
                       {{"Id", id}, {"Dir", directory}, {"Area", area}, {"UserNumber", userNumber}, {"OutClass", outClass}, {"Site", site}});
    }

    // A desk wired to `gateway`.
    bool addAsset(int id, const QVariant &gateway, const QVariant &extension = QStringLiteral("4123.1"),
                  const QVariant &extension2 = QStringLiteral("45.12"))
    {
        ::addAsset(*db, {.id = id, .name = QStringLiteral("Desk %1").arg(id), .more = {{"PbxGateway", gateway}, {"DefaultExtension", extension}, {"DefaultExtension2", extension2}, {"Port", "01-02-03"}, {"Jack", "J17"}, {"StationType", "2616"}}});
        // The global addAsset reports through the test framework, so success is read from there;
        // after an earlier failure in the same test this gives false too.
        return !QTest::currentTestFailed();
    }

    // Area is South while Area3 is North by default: a result shows which of the two columns was
    // used.
    bool addPerson(const QString &last, const QString &first, const QVariant &area3 = QStringLiteral("North"),
                   const QVariant &key = QStringLiteral("12"), const QVariant &site = QStringLiteral("1"))
    {
        ::addPerson(*db, {.last = last, .first = first, .area = QStringLiteral("South"), .more = {{"Extension", "5012.7"}, {"Len", "0045"}, {"Key", key}, {"Area3", area3}, {"SiteID", site}, {"Code1", "4711"}}});
        return !QTest::currentTestFailed();
    }

    bool addPhone(const QString &last, const QString &first, const QString &type, const QString &number)
    {
        return execute(QStringLiteral("INSERT INTO Phones (LastName, FirstName, Type, Number)"
                                      " VALUES (:Last, :First, :Type, :Number)"),
                       {{"Last", last}, {"First", first}, {"Type", type}, {"Number", number}});
    }

    bool addReservation(qint64 id, int asset, const QVariant &name, const QString &last, const QString &first,
                        const QDateTime &start, const QDateTime &end, qint64 link = 0,
                        const QString &eventType = QString())
    {
        ::addReservation(*db, {.id = id, .asset = asset, .start = start, .end = end, .last = last, .first = first, .eventType = eventType, .link = link, .more = {{"Name", name}}});
        return !QTest::currentTestFailed();
    }

    // Gateway SW1 in the gateway directory, desk 301 on it, and reservation 5078 of
    // Smith-Johnson, Alexandra on that desk (SwitchTestData's times).
    bool addDeskReservation(const QVariant &area = {})
    {
        using namespace SwitchTestData;
        // The order puts the gateway before the desk, and desk and person before the reservation
        // that names them; && stops at the first failure.
        return addGateway(QStringLiteral("SW1"), gatewayDir, area) && addAsset(301, QStringLiteral("SW1"))
               && addPerson(Last, First) && addReservation(5078, 301, Name, Last, First, Start, End);
    }

    // The reservation's two telephone flags.
    std::pair<bool, bool> flags(qint64 id)
    {
        const DbRows rows =
            db->query(QStringLiteral("SELECT TLockStart, TLockEnd FROM Reservation WHERE ID = :Id"), {{"Id", id}})
                .valueOr({});
        // A failed query and an unknown ID both read as no flag set.
        if (rows.isEmpty())
            return {false, false};
        return {rows.first().flag(QStringLiteral("TLockStart")), rows.first().flag(QStringLiteral("TLockEnd"))};
    }

    // Creates TNPool.MDB in the data directory with the given rows (TN, DefaultExtension, SiteID, Reservation).
    bool makePool(const QList<QVariantList> &rows)
    {
        const QString path = QDir(dir.dataDir()).filePath(Schema::fileName(Schema::Kind::TNPool));
        if (const Outcome made = Schema::createDatabase(path, Schema::Kind::TNPool); !made) {
            qWarning("%s", qPrintable(made.reason()));
            return false;
        }
        Result<std::unique_ptr<Database>> pool = Database::open(path);
        if (!pool)
            return false;
        // A row with fewer than four values leaves the rest as empty QVariants, since value() does
        // not fail past the end. The first refused row ends the filling.
        for (const QVariantList &row : rows) {
            if (!(*pool)->execute(QStringLiteral("INSERT INTO TNPool (TN, DefaultExtension, SiteID, Reservation)"
                                                 " VALUES (:TN, :Ext, :Site, :Res)"),
                                  {{"TN", row.value(0)}, {"Ext", row.value(1)}, {"Site", row.value(2)}, {"Res", row.value(3)}}))
                return false;
        }
        return true;
    }

    // The pool's rows as "TN:Reservation", in key order.
    QStringList poolRows()
    {
        // Opened anew at each call. A row with TN 7 and Reservation 5078 gives "7:5078"; a pool
        // that cannot be opened gives an empty list, as an empty one does.
        Result<std::unique_ptr<Database>> pool =
            Database::open(QDir(dir.dataDir()).filePath(QStringLiteral("TNPool.MDB")));
        QStringList result;
        if (!pool)
            return result;
        for (const DbRow &row :
             (*pool)->query(QStringLiteral("SELECT TN, Reservation FROM TNPool ORDER BY ID")).valueOr({}))
            result.append(row.text(QStringLiteral("TN")) + QLatin1Char(':') + row.text(QStringLiteral("Reservation")));
        return result;
    }

    QStringList gatewayFiles() const
    {
        // Hidden files are listed too, so a temporary left in the gateway directory shows up in an
        // exact comparison.
        return QDir(gatewayDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Members are destroyed in reverse order: link goes first, while the settings, sink and clock
    // it was given still exist, and dir goes last, after db.
    TestDataDir dir;
    ManualClock clock;
    RecordingSink sink;
    QHash<QString, QString> settings;
    std::unique_ptr<Database> db;
    std::unique_ptr<SwitchLink> link;
    QString gatewayDir;
    QString logDir;
    bool ok = false;
};
