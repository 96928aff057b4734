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
        const char *rows[][2] = {{"Yesterday", "2026-03-01 17:00:00"},
                                 {"Midnight", "2026-03-02 00:00:00"},
                                 {"Tonight", "2026-03-02 00:00:01"},
                                 {"Tomorrow", "2026-03-03 09:00:00"}};
        for (const auto &row : rows) {
            site.run(QStringLiteral("INSERT INTO ExWaitList (Name, Start, \"End\") VALUES (:Name, '2026-03-01 08:00:00', :End)"),
                     {{QStringLiteral("Name"), QString::fromLatin1(row[0])}, {QStringLiteral("End"), QString::fromLatin1(row[1])}});
        }
        QVERIFY(WaitListTray::purge(*site.db, QDate(2026, 3, 2)).isDone());
        const Result<int> count = WaitListTray::count(*site.db);
        QVERIFY(count.hasValue());
        QCOMPARE(*count, 2);
        QCOMPARE(site.count(QStringLiteral("Name IN ('Tonight', 'Tomorrow')"), {}, QStringLiteral("ExWaitList")), 2);
    }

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
