// The kiosk's decisions: which self-service command a person is offered, what the dialogs
// offer, the code test, the vacate's return, and the idle cycle.

#include "IdleCycle.h"
#include "KioskRules.h"
#include "LocatorItem.h"
#include "SelfService.h"
#include "TestFixture.h"

#include <QTest>

// Qt Test runs each private slot as a test, and a slot ending in _data first fills the table from
// which the slot of the same name runs once per row. Moments are built from fixed UTC dates, so no
// row shifts with the machine's clock or time zone.
class tst_SelfService : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    // Each row streams its values in the order the columns are added, and QFETCH finds them by
    // name and exact type, so a column changed here must change in every row and in offer() too.
    void offer_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("forbidden"); // the one hour key set to 0
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("asset");
        QTest::addColumn<int>("reservation");
        QTest::addColumn<bool>("reserve");
        QTest::addColumn<bool>("vacate");
        // A Monday and a Sunday, to reach both families of hour keys. The odd minutes show that
        // only the hour counts: 13:30 reads hour 13, not 14.
        const QDateTime monday(QDate(2026, 3, 2), QTime(0, 10), Qt::UTC);
        const QDateTime sunday(QDate(2026, 3, 1), QTime(13, 30), Qt::UTC);
        QTest::newRow("no room: reserve") << true << monday << "" << 42 << 0 << 0 << true << false;
        QTest::newRow("holds a reservation: vacate") << true << monday << "" << 42 << 300 << 9 << false << true;
        // Asset 12 without a reservation: being in a room blocks reserving, but only a reservation
        // of one's own brings the vacate command.
        QTest::newRow("attends only: neither") << true << monday << "" << 42 << 12 << 0 << false << false;
        QTest::newRow("setting off") << false << monday << "" << 42 << 0 << 0 << false << false;
        QTest::newRow("no ID code") << true << monday << "" << 0 << 0 << 0 << false << false;
        QTest::newRow("Monday 00:10 reads WeekdayHour0") << true << monday << "WeekdayHour0" << 42 << 0 << 0 << false << false;
        // Forbids the same hour of the other kind of day, so a decision that read the wrong family
        // of keys would fail here.
        QTest::newRow("Monday, weekend hour off") << true << monday << "WeekendHour0" << 42 << 0 << 0 << true << false;
        // The Sunday rows use a person who holds a reservation, which shows that a closed hour
        // withholds vacate as well as reserve.
        QTest::newRow("Sunday 13:30 reads WeekendHour13") << true << sunday << "WeekendHour13" << 42 << 300 << 9 << false << false;
        QTest::newRow("Sunday, weekday hour off") << true << sunday << "WeekdayHour13" << 42 << 300 << 9 << false << true;
    }
    void offer()
    {
        QFETCH(bool, enabled);
        QFETCH(QDateTime, now);
        QFETCH(QString, forbidden);
        QFETCH(int, id);
        QFETCH(int, asset);
        QFETCH(int, reservation);
        QFETCH(bool, reserve);
        QFETCH(bool, vacate);
        LocatorItem person;
        person.ID = id;
        person.Asset = qint16(asset);
        person.Reservation = reservation;
        // Takes the place of the stored hour settings: it builds the key's name, such as
        // WeekendHour13 for (true, 13), and allows every hour except the one whose key equals
        // forbidden.
        const auto hours = [&](bool weekend, int hour) {
            return (weekend ? QStringLiteral("WeekendHour") : QStringLiteral("WeekdayHour")) + QString::number(hour) != forbidden;
        };
        const SelfService::Offer offer = SelfService::decide(enabled, now, hours, person);
        QCOMPARE(offer.reserve, reserve);
        QCOMPARE(offer.vacate, vacate);
    }

    void reserveDialog()
    {
        // Hours run from 0 to 24: both ends fall on a midnight, yet carry different labels,
        // because 24 closes the chosen day and 0 opens it.
        QCOMPARE(KioskRules::hourLabel(0), QStringLiteral("0 AM"));
        QCOMPARE(KioskRules::hourLabel(11), QStringLiteral("11 AM"));
        QCOMPARE(KioskRules::hourLabel(12), QStringLiteral("12Noon"));
        QCOMPARE(KioskRules::hourLabel(13), QStringLiteral("1 PM"));
        QCOMPARE(KioskRules::hourLabel(23), QStringLiteral("11 PM"));
        QCOMPARE(KioskRules::hourLabel(24), QStringLiteral("Midnight"));
        const QDate today(2026, 3, 4);
        // QTime has no hour 24, so the end must carry into the next day: 4 March with hour 24
        // gives 5 March 00:00.
        QCOMPARE(KioskRules::chosenEnd(today, 24), QDateTime(today.addDays(1), QTime(0, 0), Qt::UTC));
        auto limits = KioskRules::reserveLimits(today, 0, false);
        QCOMPARE(limits.latest, today);
        QVERIFY(limits.dayEnabled);
        // With the last argument true both boxes are off, even though the count of 1 would allow a
        // further day.
        limits = KioskRules::reserveLimits(today, 1, true);
        QVERIFY(!limits.dayEnabled);
        QVERIFY(!limits.hourEnabled);
        QCOMPARE(KioskRules::reserveLimits(today, 5, false).latest, today.addDays(5));
    }

    // The enum travels as an int, so the table needs only plain types and a failed comparison
    // prints its number.
    void code_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        QTest::newRow("empty") << "" << int(KioskRules::Code::NotNumber);
        QTest::newRow("letter") << "4a2" << int(KioskRules::Code::NotNumber);
        // Codes compare as numbers, not as text: 042 equals 42, while 4a2 is refused whole instead
        // of being read as 4.
        QTest::newRow("leading zero") << "042" << int(KioskRules::Code::Match);
        QTest::newRow("other") << "43" << int(KioskRules::Code::Mismatch);
    }
    void code()
    {
        QFETCH(QString, typed);
        QFETCH(int, result);
        QCOMPARE(int(KioskRules::checkCode(typed, 42)), result);
    }

    void vacateOffer_data()
    {
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("returnDay");
        QTest::addColumn<QString>("text");
        // An end at 5 March 00:00 is worded as the end of 4 March, and it offers no return day
        // although its date is already tomorrow's.
        QTest::newRow("midnight tonight") << QDateTime(QDate(2026, 3, 5), QTime(0, 0), Qt::UTC) << false
                                          << "You have this room reserved through the end of 3/4/2026";
        QTest::newRow("today 17:00") << QDateTime(QDate(2026, 3, 4), QTime(17, 0), Qt::UTC) << false
                                     << "You have this room reserved until 3/4/2026 5:00:00 PM";
        QTest::newRow("in three days") << QDateTime(QDate(2026, 3, 7), QTime(17, 0), Qt::UTC) << true
                                       << "You have this room reserved until 3/7/2026 5:00:00 PM";
    }
    void vacateOffer()
    {
        QFETCH(QDateTime, end);
        QFETCH(bool, returnDay);
        QFETCH(QString, text);
        const auto offer = KioskRules::vacateOffer(QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC), end);
        QCOMPARE(offer.returnDayOffered, returnDay);
        QCOMPARE(offer.endText, text);
    }

    void vacateReturn()
    {
        const QDateTime end(QDate(2026, 3, 7), QTime(17, 0), Qt::UTC);
        QCOMPARE(KioskRules::returnMoment(true, QDate(2026, 3, 5), end), QDateTime(QDate(2026, 3, 5), QTime(0, 0), Qt::UTC));
        // Without a return day the chosen date is ignored and the reservation's own end comes
        // back.
        QCOMPARE(KioskRules::returnMoment(false, QDate(2026, 3, 5), end), end);
        // The end's own day, when the end lies at its midnight, is not earlier.
        const QDateTime midnightEnd(QDate(2026, 3, 7), QTime(0, 0), Qt::UTC);
        QCOMPARE(KioskRules::returnMoment(true, QDate(2026, 3, 7), midnightEnd), midnightEnd);
        // Until 01:30 of the end's day: one hour, no return reservation.
        const QDateTime early(QDate(2026, 3, 7), QTime(1, 30), Qt::UTC);
        QVERIFY(!KioskRules::needsReturn(KioskRules::returnMoment(true, QDate(2026, 3, 7), early), early));
        QVERIFY(KioskRules::needsReturn(QDateTime(QDate(2026, 3, 5), QTime(0, 0), Qt::UTC), end));
        // Not started yet: it ends at its start, never before.
        const QDateTime now(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC);
        // The later of now and the start wins: at 10:00 a start of 11:00 gives 11:00, and a start
        // of 09:00 gives 10:00.
        QCOMPARE(KioskRules::vacatedEnd(now, now.addSecs(3600)), now.addSecs(3600));
        QCOMPARE(KioskRules::vacatedEnd(now, now.addSecs(-3600)), now);
    }

    void idleCycle()
    {
        IdleCycle cycle;
        const IdleCycle::Settings defaults;
        // First tick only marks the window idle; the second acts.
        QVERIFY(!cycle.tick(10, defaults).reset);
        IdleCycle::Actions second = cycle.tick(10, defaults);
        QVERIFY(second.reset && second.signalIdle && !second.reload && !second.minimize);
        // Activity before each tick: never idle.
        for (int i = 0; i < 5; ++i) {
            // Clears the idle mark, so the following tick can only set it again and never reaches
            // the reset.
            cycle.userActed();
            QVERIFY(!cycle.tick(10, defaults).reset);
        }
        // After 60 ticks an idle tick within the hours reloads; at 04:xx it waits.
        IdleCycle reloads;
        for (int i = 0; i < 59; ++i)
            QVERIFY(!reloads.tick(4, defaults).reload);
        // This 60th tick completes the count, but hour 4 holds the reload back, as hour 21 does
        // next. The count is kept meanwhile, so the first tick at hour 5 reloads at once and sets
        // it back to 0.
        QVERIFY(!reloads.tick(4, defaults).reload);
        QVERIFY(!reloads.tick(21, defaults).reload);
        QVERIFY(reloads.tick(5, defaults).reload);
        QCOMPARE(reloads.refreshTicks(), 0);
        // Bounds that cannot both hold: never.
        IdleCycle never;
        // No hour is both at least 22 and before 6, so the counter is never reset. 40000 ticks
        // take it past the 16-bit limit, where it must stay at 32767 instead of wrapping to a
        // negative number.
        for (int i = 0; i < 40000; ++i)
            QVERIFY(!never.tick(i % 24, {.suspendBefore = 22, .suspendAfter = 6, .minutes = 0, .minimize = true}).reload);
        QCOMPARE(never.refreshTicks(), 32767);
        // Minutes 0: every idle tick reloads; minimise asked every time.
        IdleCycle always;
        // The result is dropped because a first tick only marks the window idle.
        always.tick(12, {.minutes = 0, .minimize = true});
        const IdleCycle::Actions a = always.tick(12, {.minutes = 0, .minimize = true});
        QVERIFY(a.reload && a.minimize);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_SelfService)
#include "tst_selfservice.moc"
