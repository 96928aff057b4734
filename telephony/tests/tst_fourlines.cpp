#include "CallSite.h"

#include <QThread>

// Four lines served at once against one database, each call on a thread of its own, as
// ringdesk runs its objects: every line opens its own connection for its call, and the
// settings and the engine are read from all four at the same time.
class tst_FourLines : public QObject
{
    Q_OBJECT

private slots:
    void fourCallsAtOnce();
};

void tst_FourLines::fourCallsAtOnce()
{
    for (int round = 0; round < 5; ++round) {
        CallSite site;
        Database &db = *site.db;
        addEventType(db, QStringLiteral("TSH"));
        addEventType(db, QStringLiteral("Hoteling"));
        addArea(db, QStringLiteral("North"));
        addPerson(db, {.last = "Adams", .first = "Grace", .more = {{"ID", 1}}});
        addPerson(db, {.last = "Baker", .first = "Tom", .more = {{"ID", 2}}});
        addPerson(db, {.last = "Diaz", .first = "Maria", .eventType = "Hoteling", .area = "North", .more = {{"ID", 3}}});
        addPerson(db, {.last = "Chen", .first = "Li", .more = {{"ID", 4}}});
        addAsset(db, {.id = 12, .name = "1204"});
        addAssetEventType(db, 12, QStringLiteral("TSH"));
        addAsset(db, {.id = 301, .name = "Desk 1"});
        addAssetArea(db, 301, QStringLiteral("North"));
        addAssetEventType(db, 301, QStringLiteral("Hoteling"));
        const qint64 running = addReservation(db, {.asset = 301, .start = Today(8), .end = Today(12), .last = "Chen", .first = "Li"});
        site.set("Database", "Logging", "1");

        // Two callers want the same room; one books a desk for tomorrow; one checks in.
        SimulatedLine *first = site.start(QStringLiteral("Immediate"), 1);
        SimulatedLine *second = site.start(QStringLiteral("Immediate"), 2);
        SimulatedLine *advance = site.start(QStringLiteral("Advance"), 3);
        SimulatedLine *checkin = site.start(QStringLiteral("Checkin"), 4);
        for (const char *keys : {"1#", "1204#", "2"})
            first->addKeys(keys);
        for (const char *keys : {"2#", "1204#", "2", "1"})
            second->addKeys(keys);
        for (const char *keys : {"3#", "1", "1", "0#", "1", "0#", "0"})
            advance->addKeys(keys);
        checkin->addKeys(QStringLiteral("4#"));

        QList<QThread *> threads;
        for (SimulatedLine *line : {first, second, advance, checkin})
            threads << QThread::create([line] { line->ring(); });
        for (QThread *thread : std::as_const(threads))
            thread->start();
        for (QThread *thread : std::as_const(threads)) {
            QVERIFY(thread->wait(120000));
            delete thread;
        }

        // Exactly one of the two callers holds the room, whichever came first.
        const DbRows room = *db.query(QStringLiteral("SELECT LastName FROM Reservation WHERE Asset = 12"));
        QCOMPARE(room.size(), 1);
        SimulatedLine *winner = room.first().text("LastName") == QLatin1String("Adams") ? first : second;
        SimulatedLine *loser = winner == first ? second : first;
        QVERIFY(winner->played().contains(QStringLiteral("Confirm")));
        QVERIFY(!loser->played().contains(QStringLiteral("Confirm")));
        // The desk for tomorrow, and the check-in.
        QCOMPARE(site.count(QStringLiteral("SELECT count(*) FROM Reservation WHERE Asset = 301 AND LastName = 'Diaz'")), 1);
        QVERIFY(advance->played().contains(QStringLiteral("Confirm")));
        QCOMPARE(site.count(QStringLiteral("SELECT SLockStart FROM Reservation WHERE ID = :id"), {{"id", running}}), 1);
        for (SimulatedLine *line : {first, second, advance, checkin})
            QVERIFY(!line->offHook());
        // Every add went to the action log under the telephone user.
        const Result<std::unique_ptr<Database>> log = Database::open(site.site.dataDir() + QStringLiteral("/DKRLOG.MDB"));
        QVERIFY2(log, qPrintable(log.reason()));
        QCOMPARE((*log)->query(QStringLiteral("SELECT count(*) AS n FROM Log WHERE User = 'Tele-Reservation'"))->first().integer("n"),
                 2);
    }
}

QTEST_GUILESS_MAIN(tst_FourLines)
#include "tst_fourlines.moc"
