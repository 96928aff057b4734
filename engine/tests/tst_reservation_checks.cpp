// The checks of a reservation: conflict window, occupancy and restrictions, opening hours.

#include "Reservation.h"
#include "ReservationSite.h"

#include <QTest>

namespace {

// A check passes (Done) or refuses; it never fails on these sites.
Outcome::Kind refusedUnless(bool passes)
{
    // Tests compare the kind itself, not just pass or not, so a check that ended in some third way
    // would not be mistaken for a refusal.
    return passes ? Outcome::Done : Outcome::Refused;
}

} // namespace

// Runs the checks of Reservation against a small site that the inherited fixture builds afresh for
// each test. Qt Test calls init() and cleanup() around every data row too, so rows can reuse the
// same asset numbers without seeing each other's assets or reservations. Each function ending in
// _data fills a table, and the function of the same name reads one row of it, sets up the asset,
// and compares the check's kind with the expected one.
class tst_ReservationChecks : public QObject, protected ReservationFixture
{
    Q_OBJECT

private slots:
    // The one asset made here is asset 1 in the tests below. If this fails, Qt Test does not run
    // the test function, so the tests can use the site pointer without testing it.
    void init() { QVERIFY(startSite({QStringLiteral("Room 1")})); }
    void cleanup()
    {
        // The problems come back as text and an empty text means none, so whatever the fixture
        // found wrong becomes the failure message of the test that just ran.
        const QString problems = finishSite();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Two periods conflict when each starts strictly before the other ends. 09:59 to 11:00 meets
    // 09:00 to 10:00 because 09:59 is before 10:00 and 11:00 is after 09:00, while a start at
    // exactly 10:00 does not. Event types lift a conflict only when both sides are blocks.
    void conflictWindow_data()
    {
        QTest::addColumn<QString>("existingType");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("newType");
        QTest::addColumn<bool>("free");
        // The stored reservation runs 09:00 to 10:00.
        QTest::newRow("touching after") << "Meeting" << At(2026, 3, 3, 10, 0) << At(2026, 3, 3, 11, 0) << "Meeting" << true;
        QTest::newRow("touching before") << "Meeting" << At(2026, 3, 3, 8, 0) << At(2026, 3, 3, 9, 0) << "Meeting" << true;
        QTest::newRow("one minute over the end") << "Meeting" << At(2026, 3, 3, 9, 59) << At(2026, 3, 3, 11, 0) << "Meeting" << false;
        QTest::newRow("one minute over the start") << "Meeting" << At(2026, 3, 3, 8, 0) << At(2026, 3, 3, 9, 1) << "Meeting" << false;
        QTest::newRow("inside") << "Meeting" << At(2026, 3, 3, 9, 20) << At(2026, 3, 3, 9, 40) << "Meeting" << false;
        // Two blocks may share a period. The next two rows show that one block is not enough,
        // whichever side it is on.
        QTest::newRow("block over block") << "UNAVAILABLE" << At(2026, 3, 3, 9, 0) << At(2026, 3, 3, 10, 0) << "UNAVAILABLE" << true;
        QTest::newRow("block over reservation") << "Meeting" << At(2026, 3, 3, 9, 0) << At(2026, 3, 3, 10, 0) << "UNAVAILABLE" << false;
        QTest::newRow("reservation over block") << "UNAVAILABLE" << At(2026, 3, 3, 9, 0) << At(2026, 3, 3, 10, 0) << "Meeting" << false;
        // The type must be exactly UNAVAILABLE, case included. This row varies the stored side and
        // the next one the side being checked, since the two may be compared in different places.
        QTest::newRow("lower-case block conflicts") << "unavailable" << At(2026, 3, 3, 9, 0) << At(2026, 3, 3, 10, 0) << "UNAVAILABLE" << false;
        QTest::newRow("checked as lower-case block") << "UNAVAILABLE" << At(2026, 3, 3, 9, 0) << At(2026, 3, 3, 10, 0) << "unavailable" << false;
        // A null text stands for a stored row without a type. In SQL, comparing NULL with <>
        // yields NULL and not true, so a plain inequality on the type would pass over such a row;
        // here it has to conflict.
        QTest::newRow("row without event type") << QString() << At(2026, 3, 3, 9, 0) << At(2026, 3, 3, 10, 0) << "UNAVAILABLE" << false;
    }
    void conflictWindow()
    {
        QFETCH(QString, existingType);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QString, newType);
        QFETCH(bool, free);
        // Only this first reservation is stored. The record made next just carries values, so the
        // check has a single row to find.
        site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0), existingType);
        auto r = site->record(1, start, end, newType);
        QCOMPARE(r->CheckScheduleConflict().kind(), refusedUnless(free));
    }

    void ownRowIsLeftOut()
    {
        // Called without arguments, the check leaves out the row the record was loaded from;
        // otherwise saving an unchanged reservation would conflict with itself.
        const int id = site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0), QStringLiteral("Meeting"));
        Reservation r(*site->db);
        QVERIFY(r.SetCurrent(id));
        QVERIFY(r.CheckScheduleConflict());
        // No row has the number -1, so nothing is left out and the record meets its own stored
        // row. This also shows that the pass before it came from the exclusion and not from an
        // empty table.
        QVERIFY(r.CheckScheduleConflict(-1).isRefused());
        // Another asset's rows never count; the arguments replace the record's values.
        site->asset(2, QStringLiteral("Room 2"));
        QVERIFY(r.CheckScheduleConflict(-1, 2));
        // The loaded period, 09:00 to 10:00, was refused with -1 above. This call passes only
        // because 10:00 to 12:00 is tested in its place and merely touches the stored end.
        QVERIFY(r.CheckScheduleConflict(-1, 1, At(2026, 3, 3, 10, 0), At(2026, 3, 3, 12, 0)));
    }

    // The limit itself is still allowed: 4 attendees fit a maximum of 4 and 5 do not. A maximum of
    // 0 means no limit, not room for nobody, so 500 pass.
    void occupancy_data()
    {
        QTest::addColumn<int>("maxOccupancy");
        QTest::addColumn<int>("attendees");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("at the limit") << 4 << 4 << true;
        QTest::newRow("one over") << 4 << 5 << false;
        QTest::newRow("no limit") << 0 << 500 << true;
    }
    void occupancy()
    {
        QFETCH(int, maxOccupancy);
        QFETCH(int, attendees);
        QFETCH(bool, allowed);
        site->asset(5, QStringLiteral("Room 5"), {{QStringLiteral("MaxOccupancy"), maxOccupancy}});
        auto r = site->record(5, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0));
        r->setNAttendees(attendees);
        QCOMPARE(r->CheckAsset().kind(), refusedUnless(allowed));
    }

    // Each row switches on one limit flag of asset 5 and adds at most one link. With the flag on,
    // a value passes if it is linked to the asset or empty. The columns the row is not about stay
    // empty, so they cannot decide the result.
    void restrictions_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("linkSql");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("eventType");
        QTest::addColumn<QString>("organization");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("allowed");
        const QString area = QStringLiteral("INSERT INTO \"Asset/Area\" (AssetID, AreaName) VALUES (5, 'North')");
        const QString event = QStringLiteral("INSERT INTO \"Asset/Event\" (AssetID, EventType) VALUES (5, 'Meeting')");
        const QString org = QStringLiteral("INSERT INTO \"Asset/Organization\" (AssetID, Orgainzation) VALUES (5, 'Sales')");
        // The doubled quote is SQL's way to write one quote inside a text, so the stored name is
        // O'Hara. The person rows thereby also show that a quote in a name does not upset the
        // lookup.
        const QString person = QStringLiteral("INSERT INTO \"Asset/Person\" (AssetID, LastName, FirstName) VALUES (5, 'O''Hara', 'Kim')");
        QTest::newRow("area linked") << "LimitArea" << area << "North"
                                     << ""
                                     << ""
                                     << ""
                                     << "" << true;
        // Areas match whatever their case, unlike the block type in the conflict check.
        QTest::newRow("area linked, other case") << "LimitArea" << area << "north"
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "" << true;
        QTest::newRow("area not linked") << "LimitArea" << area << "South"
                                         << ""
                                         << ""
                                         << ""
                                         << "" << false;
        QTest::newRow("area empty passes") << "LimitArea" << QString() << ""
                                           << ""
                                           << ""
                                           << ""
                                           << "" << true;
        // A limit without links lets no named area through; it does not count as unlimited. Only
        // the empty area of the row before gets past it.
        QTest::newRow("area without links") << "LimitArea" << QString() << "North"
                                            << ""
                                            << ""
                                            << ""
                                            << "" << false;
        QTest::newRow("event type linked") << "LimitEventType" << event << ""
                                           << "Meeting"
                                           << ""
                                           << ""
                                           << "" << true;
        QTest::newRow("event type not linked") << "LimitEventType" << event << ""
                                               << "Party"
                                               << ""
                                               << ""
                                               << "" << false;
        QTest::newRow("organization linked") << "LimitOrganization" << org << ""
                                             << ""
                                             << "Sales"
                                             << ""
                                             << "" << true;
        QTest::newRow("organization not linked") << "LimitOrganization" << org << ""
                                                 << ""
                                                 << "Legal"
                                                 << ""
                                                 << "" << false;
        QTest::newRow("person linked, quote in name") << "LimitPerson" << person << ""
                                                      << ""
                                                      << ""
                                                      << "O'Hara"
                                                      << "Kim" << true;
        // The last name is linked but with another first name, so both parts have to match.
        QTest::newRow("person not linked") << "LimitPerson" << person << ""
                                           << ""
                                           << ""
                                           << "O'Hara"
                                           << "Lee" << false;
        // LimitHours is set only to give the asset some other flag. None of the four limits tested
        // here is on, so values that are linked nowhere pass.
        QTest::newRow("not limited") << "LimitHours" << QString() << "South"
                                     << "Party"
                                     << "Legal"
                                     << "X"
                                     << "Y" << true;
    }
    void restrictions()
    {
        QFETCH(QString, limit);
        QFETCH(QString, linkSql);
        QFETCH(QString, area);
        QFETCH(QString, eventType);
        QFETCH(QString, organization);
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(bool, allowed);
        site->asset(5, QStringLiteral("Room 5"), {{limit, 1}});
        // Rows that test an asset without links carry an empty statement, and there is nothing to
        // run for them.
        if (!linkSql.isEmpty())
            site->run(linkSql);
        auto r = site->record(5, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0), eventType);
        r->setStrArea(area);
        r->setStrOrganization(organization);
        // The person rows rely on these two setters filling the full name as well. With an empty
        // full name the person is not tested, and "person not linked" would pass.
        r->setStrLast(last);
        r->setStrFirst(first);
        QCOMPARE(r->CheckAsset().kind(), refusedUnless(allowed));
    }

    // Asset 5 has the person limit and no linked persons, so any name that was tested would be
    // refused. The pass at the end can therefore only come from the empty full name.
    void personLimitNeedsTheFullName()
    {
        // Names set without the full name (as loading a person does) are not tested.
        site->asset(5, QStringLiteral("Room 5"), {{QStringLiteral("LimitPerson"), 1}});
        Reservation r(*site->db);
        r.setNAsset(5);
        r.SetFromPerson(QStringLiteral("Nobody"), QStringLiteral("Here"));
        QVERIFY(r.FullName().isEmpty());
        QVERIFY(r.CheckAsset());
    }

    // No asset 99 is ever added. Both checks must refuse it and not read a missing row as an asset
    // without limits.
    void missingAssetIsRefused()
    {
        auto r = site->record(99, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0));
        QVERIFY(r->CheckAsset().isRefused());
        QVERIFY(r->CheckOpen().isRefused());
    }

    // Hours are minutes since midnight: 480 is 08:00 and 1020 is 17:00. Both bounds belong to the
    // open time, so 08:00 to 17:00 passes while 07:59 (479) and 17:01 (1021) are refused.
    void openingHours_data()
    {
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("close");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("isOpen");
        // 2 March 2026 is a Monday; only Monday has hours, Tuesday 0 and 0.
        QTest::newRow("08:00 to 17:00 exactly") << 480 << 1020 << At(2026, 3, 2, 8, 0) << At(2026, 3, 2, 17, 0) << true;
        QTest::newRow("starts 07:59") << 480 << 1020 << At(2026, 3, 2, 7, 59) << At(2026, 3, 2, 12, 0) << false;
        QTest::newRow("ends 17:01") << 480 << 1020 << At(2026, 3, 2, 12, 0) << At(2026, 3, 2, 17, 1) << false;
        // The smaller value counts as opening and the larger as closing, whichever column holds
        // it. The next row makes sure that reversed values still limit: 479 lies below 480.
        QTest::newRow("reversed values") << 1020 << 480 << At(2026, 3, 2, 8, 0) << At(2026, 3, 2, 17, 0) << true;
        QTest::newRow("reversed values, too early") << 1020 << 480 << At(2026, 3, 2, 7, 59) << At(2026, 3, 2, 12, 0) << false;
        // For the end, a day of 0 and 0 is open at midnight only: 10:00 is 600, which is above 0,
        // while the 00:00 of the next row is 0 and passes.
        QTest::newRow("ends 10:00 on a day of 0 and 0") << 480 << 1020 << At(2026, 3, 2, 9, 0) << At(2026, 3, 3, 10, 0) << false;
        QTest::newRow("ends 00:00 on a day of 0 and 0") << 480 << 1020 << At(2026, 3, 2, 9, 0) << At(2026, 3, 3, 0, 0) << true;
        // A start on a day of 0 and 0 passes the whole check. The end, Monday at 23:00, is 1380
        // and well past the 1020 of that day, yet the reservation is accepted.
        QTest::newRow("starts on a day of 0 and 0") << 480 << 1020 << At(2026, 3, 3, 3, 0) << At(2026, 3, 9, 23, 0) << true;
    }
    void openingHours()
    {
        QFETCH(int, open);
        QFETCH(int, close);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(bool, isOpen);
        site->asset(6, QStringLiteral("Hall"), {{QStringLiteral("LimitHours"), 1}, {QStringLiteral("MondayOpen"), open}, {QStringLiteral("MondayClose"), close}});
        auto r = site->record(6, start, end);
        QCOMPARE(r->CheckOpen().kind(), refusedUnless(isOpen));
    }

    // The end moves from 540 to 561 minutes. Tuesday closes at 560, so it is refused, although 561
    // would still lie within Monday's 540 to 600; that tells the two days apart. The night
    // between, when the hall is closed, does not count.
    void eachEndJudgedByItsOwnDay()
    {
        // Monday 09:00 to Tuesday 09:00: Monday's and Tuesday's hours at 09:00, nothing between.
        site->asset(6, QStringLiteral("Hall"), {{QStringLiteral("LimitHours"), 1}, {QStringLiteral("MondayOpen"), 540}, {QStringLiteral("MondayClose"), 600}, {QStringLiteral("TuesdayOpen"), 480}, {QStringLiteral("TuesdayClose"), 560}});
        auto r = site->record(6, At(2026, 3, 2, 9, 0), At(2026, 3, 3, 9, 0));
        QVERIFY(r->CheckOpen());
        r->setDtmEnd(At(2026, 3, 3, 9, 21));
        QVERIFY(r->CheckOpen().isRefused());
    }

    // With LimitHours at 0 the other columns are not consulted, not even with LimitSeasonal on:
    // 03:00 to 23:00 passes against hours of 08:00 to 08:10.
    void hoursNotLimited()
    {
        site->asset(6, QStringLiteral("Hall"), {{QStringLiteral("LimitHours"), 0}, {QStringLiteral("LimitSeasonal"), 1}, {QStringLiteral("MondayOpen"), 480}, {QStringLiteral("MondayClose"), 490}});
        auto r = site->record(6, At(2026, 3, 2, 3, 0), At(2026, 3, 2, 23, 0));
        QVERIFY(r->CheckOpen());
    }

    // For reservations within one day. With 100 to 200 the second set applies after day 200, so
    // day 250 has it and days 50 and 150 do not. With 300 to 50, where the start is the larger
    // number, it applies before day 50, so day 20 has it and days 150 and 320 do not.
    void season_data()
    {
        QTest::addColumn<int>("seasonStart");
        QTest::addColumn<int>("seasonEnd");
        QTest::addColumn<int>("dayOfYear");
        QTest::addColumn<bool>("secondSet");
        QTest::newRow("100-200, day 250") << 100 << 200 << 250 << true;
        QTest::newRow("100-200, day 150") << 100 << 200 << 150 << false;
        QTest::newRow("100-200, day 50") << 100 << 200 << 50 << false;
        QTest::newRow("300-50, day 20") << 300 << 50 << 20 << true;
        QTest::newRow("300-50, day 320") << 300 << 50 << 320 << false;
        QTest::newRow("300-50, day 150") << 300 << 50 << 150 << false;
    }
    void season()
    {
        QFETCH(int, seasonStart);
        QFETCH(int, seasonEnd);
        QFETCH(int, dayOfYear);
        QFETCH(bool, secondSet);
        site->asset(7, QStringLiteral("Garden"), seasonalHours(seasonStart, seasonEnd));
        // Day 1 is 1 January itself, hence the minus one: day 250 is 1 January plus 249 days, 7
        // September.
        const QDate day = QDate(2026, 1, 1).addDays(dayOfYear - 1);
        auto morning = site->record(7, QDateTime(day, QTime(9, 0), Qt::UTC), QDateTime(day, QTime(11, 0), Qt::UTC));
        auto afternoon = site->record(7, QDateTime(day, QTime(14, 0), Qt::UTC), QDateTime(day, QTime(16, 0), Qt::UTC));
        // The morning fits only the plain set and the afternoon only the second, so exactly one of
        // the two may be open. Testing both also catches a check that accepts or refuses
        // everything.
        QCOMPARE(morning->CheckOpen().kind(), refusedUnless(!secondSet));
        QCOMPARE(afternoon->CheckOpen().kind(), refusedUnless(secondSet));
    }

    // A reservation over several days. The start's hours are the second set only when the
    // start's day of the year lies strictly after the season start and the end's day
    // strictly after the season end (both strictly before, for a season whose start is not
    // below its end); the end's hours look at the end's day alone. Across a year boundary
    // the end's day counts from 1 again.
    void seasonOfStartAndEndDay_data()
    {
        QTest::addColumn<int>("seasonStart");
        QTest::addColumn<int>("seasonEnd");
        QTest::addColumn<QDate>("startDay");
        QTest::addColumn<QDate>("endDay");
        QTest::addColumn<bool>("startSecondSet");
        QTest::addColumn<bool>("endSecondSet");
        // 2026 has 365 days: day 100 is 10 April, day 150 30 May, day 200 19 July, day 250
        // 7 September, day 299 26 October, day 300 27 October, day 320 16 November, day 360
        // 26 December.
        const auto dayOf = [](int year, int day) { return QDate(year, 1, 1).addDays(day - 1); };
        // 150 is above 100 and 250 above 200, so the start takes the second set; the end's own
        // day, 250, is above both bounds too.
        QTest::newRow("100-200, day 150 to 250") << 100 << 200 << dayOf(2026, 150) << dayOf(2026, 250) << true << true;
        QTest::newRow("100-200, day 150 to 200") << 100 << 200 << dayOf(2026, 150) << dayOf(2026, 200) << false << false;
        // The start fails on its own bound, as 100 is not strictly above 100, while the end on day
        // 250 takes the second set regardless. The two ends can thus use different sets.
        QTest::newRow("100-200, day 100 to 250") << 100 << 200 << dayOf(2026, 100) << dayOf(2026, 250) << false << true;
        QTest::newRow("100-200, day 250 to 150 of next year")
            << 100 << 200 << dayOf(2026, 250) << dayOf(2027, 150) << false << false;
        // The end counts as day 5, not 370, and 5 is not above 200. That puts the start on the
        // plain set as well, although day 360 lies after both bounds.
        QTest::newRow("100-200, day 360 to 5 of next year")
            << 100 << 200 << dayOf(2026, 360) << dayOf(2027, 5) << false << false;
        QTest::newRow("300-50, day 40 to 60") << 300 << 50 << dayOf(2026, 40) << dayOf(2026, 60) << false << false;
        QTest::newRow("300-50, day 20 to 40") << 300 << 50 << dayOf(2026, 20) << dayOf(2026, 40) << true << true;
        // One side of the strict bound: 50 is not below 50, so both ends fall back to the plain
        // set, where day 40 in the row before gave the second.
        QTest::newRow("300-50, day 20 to 50") << 300 << 50 << dayOf(2026, 20) << dayOf(2026, 50) << false << false;
        QTest::newRow("300-50, day 320 to 20 of next year")
            << 300 << 50 << dayOf(2026, 320) << dayOf(2027, 20) << false << true;
        // Together with the next row this brackets the season start: 299 is below 300 and takes
        // the second set, 300 is not and keeps the plain one. The end on day 20 is the same in
        // both.
        QTest::newRow("300-50, day 299 to 20 of next year")
            << 300 << 50 << dayOf(2026, 299) << dayOf(2027, 20) << true << true;
        QTest::newRow("300-50, day 300 to 20 of next year")
            << 300 << 50 << dayOf(2026, 300) << dayOf(2027, 20) << false << true;
        QTest::newRow("300-50, day 360 to 60 of next year")
            << 300 << 50 << dayOf(2026, 360) << dayOf(2027, 60) << false << false;
    }
    void seasonOfStartAndEndDay()
    {
        QFETCH(int, seasonStart);
        QFETCH(int, seasonEnd);
        QFETCH(QDate, startDay);
        QFETCH(QDate, endDay);
        QFETCH(bool, startSecondSet);
        QFETCH(bool, endSecondSet);
        site->asset(7, QStringLiteral("Garden"), seasonalHours(seasonStart, seasonEnd));
        // The plain set is open in the morning, the second set in the afternoon.
        const auto at = [](const QDate &day, bool afternoon) {
            return QDateTime(day, afternoon ? QTime(14, 0) : QTime(9, 0), Qt::UTC);
        };
        // Each end is put at an hour that only its expected set allows, 09:00 for the plain one
        // and 14:00 for the second, so the check passes only if both sets were chosen as expected.
        auto r = site->record(7, at(startDay, startSecondSet), at(endDay, endSecondSet));
        QVERIFY(r->CheckOpen());
        // Each end at the other set's hours is closed.
        r->setDtmStart(at(startDay, !startSecondSet));
        QVERIFY(r->CheckOpen().isRefused());
        // The start goes back to its open hour before the end is moved; otherwise the refusal
        // below could still come from the start and would say nothing about the end.
        r->setDtmStart(at(startDay, startSecondSet));
        r->setDtmEnd(at(endDay, !endSecondSet));
        QVERIFY(r->CheckOpen().isRefused());
    }

private:
    // Every weekday open 08:00-12:00 in the plain set and 13:00-17:00 in the second.
    static QVariantMap seasonalHours(int seasonStart, int seasonEnd)
    {
        // The two sets share no minute, so an hour that passes tells which set was used. All seven
        // weekdays get hours because the tests pick days by number and can land on any weekday; a
        // day left at 0 and 0 would pass at the start whatever the season.
        QVariantMap columns{{QStringLiteral("LimitHours"), 1}, {QStringLiteral("LimitSeasonal"), 1}, {QStringLiteral("SeasonStart"), seasonStart}, {QStringLiteral("SeasonEnd"), seasonEnd}};
        for (const char *day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}) {
            columns.insert(QLatin1String(day) + QStringLiteral("Open"), 480);
            columns.insert(QLatin1String(day) + QStringLiteral("Close"), 720);
            // Columns of the second set carry the prefix s, as in sMondayOpen beside MondayOpen.
            // 780 to 1020 is 13:00 to 17:00.
            columns.insert(QStringLiteral("s") + QLatin1String(day) + QStringLiteral("Open"), 780);
            columns.insert(QStringLiteral("s") + QLatin1String(day) + QStringLiteral("Close"), 1020);
        }
        return columns;
    }
};

// The checks need no window, so this main creates a QCoreApplication and the tests run without a
// display. The moc file is included after it because the Q_OBJECT class is defined in this source
// and not in a header.
QTEST_GUILESS_MAIN(tst_ReservationChecks)
#include "tst_reservation_checks.moc"
