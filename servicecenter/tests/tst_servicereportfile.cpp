// The report files of the "CR Reports" page: each report's file and formula over a range with
// its boxes, and the refresh of the reservations' text dates that precedes every run.

#include "Database.h"
#include "Formats.h"
#include "ReservationTextDates.h"
#include "ServiceReportFile.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"

#include <QLocale>
#include <QTest>

class tst_ServiceReportFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void formulas_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("conference");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("formula");
        // s = 2 March 1999, e = 3 March 1999.
        const QString starts = "{Reservation.Start} >= Date(1999,03,02) And {Reservation.Start} < Date(1999,03,03)";
        const QString ends = "{Reservation.End} > Date(1999,03,02) And {Reservation.End} <= Date(1999,03,03)";
        const QString overlap = "{Reservation.End} > Date(1999,03,02) And {Reservation.Start} < Date(1999,03,03)";
        const QString requested = "{WorkOrder.Requested} >= Date(1999,03,02) And {WorkOrder.Requested} < Date(1999,03,03)";
        const QString conference = " and {Asset.AssetID} >= 256";
        QTest::newRow("work requests, conference adds nothing")
            << 1 << false << true << "WorkOrd.rpx" << requested;
        QTest::newRow("work requests uncompleted")
            << 1 << true << false << "WorkOrd.rpx" << requested + " and {WorkOrder.Completed} = No";
        QTest::newRow("setup plain") << 2 << false << false << "Setup.rpx" << starts;
        QTest::newRow("setup both, completed clause first")
            << 2 << true << true << "Setup.rpx" << starts + " and {Reservation.SLockStart} = No" + conference;
        QTest::newRow("takedown both")
            << 3 << true << true << "Takedown.rpx" << ends + " and {Reservation.SLockEnd} = No" + conference;
        QTest::newRow("connect both")
            << 4 << true << true << "Connect.rpx" << starts + " and {Reservation.TLockStart} = No" + conference;
        QTest::newRow("disconnect conference only")
            << 5 << false << true << "Disconn.rpx" << ends + conference;
        QTest::newRow("occupant both")
            << 6 << true << true << "Occupant.rpt" << overlap + " and {Reservation.Permanent} = No" + conference;
        QTest::newRow("reminder both")
            << 7 << true << true << "Reminder.rpx"
            << "{Reservation.End} > Date(1999,03,02) And {Reservation.End} < Date(1999,03,03)"
               " and {Reservation.Permanent} = No"
                   + conference;
        QTest::newRow("directory both, no clause") << 9 << true << true << "Directry.rpx" << overlap;
        QTest::newRow("no option 8") << 8 << true << true << ""
                                     << "";
        QTest::newRow("none chosen") << 0 << false << false << ""
                                     << "";
    }
    void formulas()
    {
        QFETCH(int, index);
        QFETCH(bool, completed);
        QFETCH(bool, conference);
        QFETCH(QString, file);
        QFETCH(QString, formula);
        QCOMPARE(ServiceReportFile::fileName(index), file);
        QCOMPARE(ServiceReportFile::isReport(index), !file.isEmpty());
        QCOMPARE(ServiceReportFile::selectionFormula(index, QDate(1999, 3, 2), QDate(1999, 3, 3), completed, conference),
                 formula);
    }

    void captions()
    {
        QCOMPARE(ServiceReportFile::caption(4), QStringLiteral("Phone Conect"));
        QCOMPARE(ServiceReportFile::windowTitle(9), QStringLiteral("Directory"));
        QCOMPARE(ServiceReportFile::windowTitle(8), QString());
    }

    // The texts of every reservation touching the range are rewritten from its dates; the
    // others keep theirs, stale or not.
    void refreshRewritesTheRange()
    {
        TestDataDir dir;
        QVERIFY(dir.isValid());
        auto db = dir.openMain();
        QVERIFY(db);
        addAsset(*db, {.id = 300, .name = "Office 300"});
        const QVariantMap stale{{"TextStart", "stale"}, {"TextEnd", "stale"}};
        const qint64 inside = addReservation(*db, {.asset = 300, .start = At(2026, 3, 2, 9), .end = At(2026, 3, 2, 17), .more = stale});
        const qint64 endsAtFirstMidnight = addReservation(*db, {.asset = 300, .start = At(2026, 3, 1, 9), .end = At(2026, 3, 2), .more = stale});
        const qint64 spans = addReservation(*db, {.asset = 300, .start = At(2026, 2, 1), .end = At(2026, 4, 1), .more = stale});
        const qint64 startsOnLastDay = addReservation(*db, {.asset = 300, .start = At(2026, 3, 3, 23), .end = At(2026, 3, 5), .more = stale});
        const qint64 before = addReservation(*db, {.asset = 300, .start = At(2026, 2, 27, 9), .end = At(2026, 2, 28), .more = stale});
        const qint64 after = addReservation(*db, {.asset = 300, .start = At(2026, 3, 4), .end = At(2026, 3, 5), .more = stale});

        const Outcome refreshed = ReservationTextDates::refresh(*db, QDate(2026, 3, 2), QDate(2026, 3, 3));
        QVERIFY2(refreshed, qPrintable(refreshed.reason()));

        const auto texts = [&db](qint64 id) {
            const DbRow row = db->select(QStringLiteral("SELECT TextStart, TextEnd FROM Reservation WHERE ID = :id"),
                                         {{"id", id}})
                                  .value(0);
            return row.text("TextStart") + " | " + row.text("TextEnd");
        };
        QCOMPARE(texts(inside), QStringLiteral("3/2/2026 9:00:00 AM | 3/2/2026 5:00:00 PM"));
        QCOMPARE(texts(endsAtFirstMidnight), QStringLiteral("3/1/2026 9:00:00 AM | 3/2/2026"));
        QCOMPARE(texts(spans), GeneralDate(At(2026, 2, 1)) + " | " + GeneralDate(At(2026, 4, 1)));
        QCOMPARE(texts(startsOnLastDay), QStringLiteral("3/3/2026 11:00:00 PM | 3/5/2026"));
        QCOMPARE(texts(before), QStringLiteral("stale | stale"));
        QCOMPARE(texts(after), QStringLiteral("stale | stale"));
    }
};

QTEST_GUILESS_MAIN(tst_ServiceReportFile)
#include "tst_servicereportfile.moc"
