/*
 * Runs WaitListTray's purge and count against a ReservationSite made inside each test, so neither
 * the rows nor the dropped table of one test can reach the other.
 */
#include "ReservationSite.h"
#include "WaitListTray.h"

#include <QTest>

// The in-tray's tidy-up and count: requests that ended by the start of today go, the rest
// are counted, and a table that cannot be read is a failure with the database's error.
class tst_WaitListTray : public QObject
{
    Q_OBJECT

private slots:
    void purgeKeepsWhatEndsAfterTheStartOfToday()
    {
        ReservationSite site;
        QVERIFY(site.isValid());
        const QList<QPair<QString, QDateTime>> rows{{QStringLiteral("Yesterday"), At(2026, 3, 1, 17, 0)},
                                                    {QStringLiteral("Midnight"), At(2026, 3, 2, 0, 0)},
                                                    {QStringLiteral("Tonight"), At(2026, 3, 2, 0, 0, 1)},
                                                    {QStringLiteral("Tomorrow"), At(2026, 3, 3, 9, 0)}};
        // All rows share one start, so only the end can decide what goes.
        for (const auto &[name, end] : rows)
            addWaitListEntry(*site.db, {.start = At(2026, 3, 1, 8, 0), .end = end, .name = name});
        // With 2 March as today, the row ending at exactly 00:00 goes and the one ending a second
        // later stays, which leaves two of the four.
        QVERIFY(WaitListTray::purge(*site.db, QDate(2026, 3, 2)).isDone());
        const Result<int> count = WaitListTray::count(*site.db);
        QVERIFY(count.hasValue());
        QCOMPARE(*count, 2);
        QCOMPARE(site.count(QStringLiteral("Name IN ('Tonight', 'Tomorrow')"), {}, QStringLiteral("ExWaitList")), 2);
    }

    // Without the table both calls must report a failure. Above all, count must not answer 0,
    // which would look like an empty tray.
    void aMissingTableFails()
    {
        ReservationSite site;
        QVERIFY(site.isValid());
        site.run(QStringLiteral("DROP TABLE ExWaitList"));
        const Outcome purged = WaitListTray::purge(*site.db, QDate(2026, 3, 2));
        QVERIFY(purged.isFailed());
        QVERIFY(purged.reason().contains(QLatin1String("ExWaitList")));
        const Result<int> count = WaitListTray::count(*site.db);
        QVERIFY(!count.hasValue());
        QVERIFY(count.isFailed());
    }
};

QTEST_GUILESS_MAIN(tst_WaitListTray)
#include "tst_waitlisttray.moc"
