/*
 * Checks the activity list against a database built anew for each test and seen from one fixed
 * moment. A test inserts its rows, describes the wanted record in a Request, fills the list and
 * compares rows by position, column text and icon number. The reference lists are loaded in the
 * setup, after the assets are stored, because the list takes location names and kinds from them.
 * The last test leaves the list aside: it calls the write functions and reads the tables back with
 * SQL.
 */
#include "ActivityList.h"
#include "ActivityWrites.h"
#include "Database.h"
#include "ExInits.h"
#include "Formats.h"
#include "ReferenceLists.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QTest>

// The rows of an administration window's activity list: which records each kind of window
// lists from which day, the texts of each kind of row and the icon that tells its kind, at
// a fixed moment; and the changes the window writes to a work request or wait-list entry.
class tst_ActivityList : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private:
    // Goes into each request as its present moment, so what has started, what is overdue and which
    // day comes first are all measured from here. The literal dates in the tests below hold only
    // for this value.
    const QDateTime m_now = At(2026, 3, 2, 9, 0); // a Monday
    std::unique_ptr<TestDataDir> m_site;
    ReferenceLists m_lists;

    // Usable only between init() and cleanup(), while the main database is open.
    Database &db() { return *dbMain(); }
    // The request most tests use. Type 1 selects by last and first name, and the row helpers below
    // store the same person, so their rows are found without further setup. With a look-back of 0
    // the list begins at today.
    ActivityList::Request person(int lookback = 0, bool cancelHistory = false) const
    {
        ActivityList::Request r;
        r.selectType = 1;
        r.name = QStringLiteral("Adams");
        r.firstName = QStringLiteral("Grace");
        r.now = m_now;
        r.lookbackDays = lookback;
        r.cancelHistory = cancelHistory;
        return r;
    }
    QList<ActivityRow> fill(const ActivityList::Request &request)
    {
        ActivityList list;
        const Outcome filled = list.fill(db(), m_lists, request);
        // QVERIFY2 leaves the function it stands in with a bare return, which a function returning
        // a list cannot have; the lambda takes that return. After a failure the test is marked
        // failed, yet this helper still goes on and returns the rows.
        [&] { QVERIFY2(filled.isDone(), qPrintable(filled.reason())); }();
        return list.rows();
    }
    qint64 reserve(int asset, const QDateTime &start, const QDateTime &end, const QString &name = QStringLiteral("Budget"),
                   const QString &eventType = QString(), qint64 link = 0, bool permanent = false)
    {
        // A link of 0 means the reservation is linked to none. Permanent has no field of its own
        // here and goes in among the extra columns as 1 or 0.
        return addReservation(db(), {.asset = asset, .start = start, .end = end, .name = name, .last = "Adams", .first = "Grace", .eventType = eventType, .link = link, .more = {{QStringLiteral("Permanent"), permanent ? 1 : 0}}});
    }
    qint64 workOrder(const QDateTime &requested, bool completed, const QString &note = QStringLiteral("Fix the lamp"))
    {
        // A completed request gets a completion time one hour after it was made; for an open one
        // the empty QVariant stores NULL.
        return InsertRow(db(), QStringLiteral("WorkOrder"),
                         {{QStringLiteral("LastName"), QStringLiteral("Adams")},
                          {QStringLiteral("FirstName"), QStringLiteral("Grace")},
                          {QStringLiteral("Requested"), Database::toSql(requested)},
                          {QStringLiteral("Completed"), completed ? 1 : 0},
                          {QStringLiteral("CompletedTime"), completed ? Database::toSql(requested.addSecs(3600)) : QVariant()},
                          {QStringLiteral("NoteCategory"), QStringLiteral("Facilities")},
                          {QStringLiteral("Note"), note}});
    }

private slots:
    void init()
    {
        // The data directory comes first, since the main database is opened in it.
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(m_site->isValid());
        QVERIFY(OpenMainDatabase());
        addPerson(db(), {.last = "Adams", .first = "Grace", .organization = "Finance"});
        // The numbers matter to the icons expected below: rows for asset 5 show as a conference
        // room and rows for 300 as an office, while 301 is stored as no location and shows as
        // equipment.
        addAsset(db(), {.id = 5, .name = "Board Room"});
        addAsset(db(), {.id = 300, .name = "Desk 300"});
        addAsset(db(), {.id = 301, .name = "Projector", .location = false});
        m_lists.setDatabase(dbMain());
        // Loading comes last, so that the lists hold the three assets inserted above.
        QVERIFY(m_lists.LoadAllLists());
    }

    void cleanup()
    {
        // Setup undone in reverse: the lists drop their pointer before the database closes, and
        // the database closes before its directory is removed.
        m_lists.setDatabase(nullptr);
        CloseAllDatabases();
        m_site.reset();
    }

    void reservationRows_data()
    {
        QTest::addColumn<int>("asset");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("eventType");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("permanent");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("endText");

        const QDateTime tomorrow9 = At(2026, 3, 3, 9), tomorrow17 = At(2026, 3, 3, 17);
        // One hour before the fixed moment, so rows that begin here count as started. For
        // locations the started icon is the other plus 5, such as 2 and 7 or 3 and 8; equipment
        // breaks the pattern with 29 and 28.
        const QDateTime today8 = At(2026, 3, 2, 8);
        const QString until = QStringLiteral("Until"), tomorrowEnd = QStringLiteral("3/3/2026 5:00:00 PM");
        QTest::newRow("office") << 300 << tomorrow9 << tomorrow17 << "Work"
                                << "" << false << false << 2 << "Desk 300"
                                << until << tomorrowEnd;
        QTest::newRow("office started") << 300 << today8 << tomorrow17 << "Work"
                                        << "" << false << false << 7
                                        << "Desk 300" << until << tomorrowEnd;
        QTest::newRow("conference room") << 5 << tomorrow9 << tomorrow17 << "Work"
                                         << "" << false << false << 3
                                         << "Board Room" << until << tomorrowEnd;
        QTest::newRow("conference room started") << 5 << today8 << tomorrow17 << "Work"
                                                 << "" << false << false << 8
                                                 << "Board Room" << until << tomorrowEnd;
        // The same desk as in "office": the permanent flag alone turns icon 2 into 1.
        QTest::newRow("permanent office") << 300 << tomorrow9 << tomorrow17 << "Work"
                                          << "" << false << true << 1
                                          << "Desk 300" << until << tomorrowEnd;
        QTest::newRow("permanent office started") << 300 << today8 << tomorrow17 << "Work"
                                                  << "" << false << true << 6
                                                  << "Desk 300" << until << tomorrowEnd;
        // The event type is looked at before the room: by its asset this row would get 3, the
        // conference room icon, but it gets 4.
        QTest::newRow("guest extension before the room rule") << 5 << tomorrow9 << tomorrow17 << "Line"
                                                              << "Guest Extension" << false << false << 4
                                                              << "Board Room" << until << tomorrowEnd;
        QTest::newRow("guest extension started") << 5 << today8 << tomorrow17 << "Line"
                                                 << "Guest Extension" << false
                                                 << false << 9 << "Board Room" << until << tomorrowEnd;
        // Also marked permanent, which alone would give icon 1. The expected 5 shows that being an
        // attendee outranks it.
        QTest::newRow("linked attendee") << 300 << tomorrow9 << tomorrow17 << "Attend Work"
                                         << "" << true << true << 5
                                         << "Desk 300" << until << tomorrowEnd;
        QTest::newRow("linked attendee started") << 300 << today8 << tomorrow17 << "Attend Work"
                                                 << "" << true << false
                                                 << 10 << "Desk 300" << until << tomorrowEnd;
        // The prefix is compared with its case, so this linked row falls back to the plain office
        // icon.
        QTest::newRow("attendee word in lower case is no attendee") << 300 << tomorrow9 << tomorrow17 << "attend Work"
                                                                    << "" << true << false << 2 << "Desk 300" << until
                                                                    << tomorrowEnd;
        // The other half of the rule: the name fits but the link is 0, and both are required.
        QTest::newRow("attendee without a link is no attendee") << 300 << tomorrow9 << tomorrow17 << "Attend Work"
                                                                << ""
                                                                << false << false << 2 << "Desk 300" << until
                                                                << tomorrowEnd;
        // Marked permanent too, without effect: equipment has no icon of its own for that.
        QTest::newRow("equipment") << 301 << tomorrow9 << tomorrow17 << "Show"
                                   << "" << false << true << 29
                                   << "Projector" << until << tomorrowEnd;
        QTest::newRow("equipment started") << 301 << today8 << tomorrow17 << "Show"
                                           << "" << false << false << 28
                                           << "Projector" << until << tomorrowEnd;
        // From 9:00:00 to 9:00:30 the start and end share a minute, which counts as no duration,
        // so a fixed text replaces the end date.
        QTest::newRow("no duration") << 300 << tomorrow9 << tomorrow9.addSecs(30) << "Work"
                                     << "" << false << false << 2
                                     << "Desk 300"
                                     << "--"
                                     << "No Duration";
        // An end at midnight belongs to the day before: 5 March 0:00 is shown as through 4 March,
        // without a time.
        QTest::newRow("ends at midnight") << 300 << tomorrow9 << At(2026, 3, 5) << "Work"
                                          << "" << false << false << 2
                                          << "Desk 300"
                                          << "Through"
                                          << "3/4/2026";
        // At half past midnight the day still moves back by one, but the time is kept: 5 March
        // 0:30 becomes 3/4/2026 12:30:00 AM.
        QTest::newRow("ends in the first hour") << 300 << tomorrow9 << At(2026, 3, 5, 0, 30) << "Work"
                                                << "" << false
                                                << false << 2 << "Desk 300"
                                                << "Through"
                                                << "3/4/2026 12:30:00 AM";
        // No asset 999 is inserted, so its name cannot be looked up. The row must still be listed,
        // with the number in the location text and the office icon.
        QTest::newRow("asset not in the list counts as a location") << 999 << tomorrow9 << tomorrow17 << "Work"
                                                                    << ""
                                                                    << false << false << 2 << "Not Found: 999"
                                                                    << until << tomorrowEnd;
    }

    void reservationRows()
    {
        QFETCH(int, asset);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QString, name);
        QFETCH(QString, eventType);
        QFETCH(bool, linked);
        QFETCH(bool, permanent);
        QFETCH(int, icon);
        QFETCH(QString, location);
        QFETCH(QString, word);
        QFETCH(QString, endText);
        // No reservation 77 is inserted. The attendee rule needs only a link that is set, not one
        // that leads to a row.
        const qint64 id = reserve(asset, start, end, name, eventType, linked ? 77 : 0, permanent);
        const QList<ActivityRow> rows = fill(person());
        // QCOMPARE leaves the test when the count differs, which keeps first() below from running
        // on an empty list.
        QCOMPARE(rows.size(), 1);
        // The start is formatted by the same function the program has, while the end texts come
        // from the table as literals, so the date format itself is checked there.
        const QStringList expected{QStringLiteral("ID:%1").arg(id), location, GeneralDate(start), word, endText,
                                   eventType, name};
        QCOMPARE(rows.first().columns, expected);
        QCOMPARE(rows.first().icon, icon);
        // The key must survive the way back from the text: a caller that holds only the row's
        // first column gets the record's ID from it.
        QCOMPARE(ActivityList::keyOfRow(rows.first().columns.first()), qint32(id));
        // Every icon in the table above, from 1 to 10 and 28 and 29, stands for a reservation,
        // which is kind 1.
        QCOMPARE(ActivityList::rowKind(icon), 1);
    }

    // The first column carries the key whole, whatever its number of digits.
    void theKeyIsWrittenWhole_data()
    {
        QTest::addColumn<qint64>("id");
        // From two digits up to 2147483647, the largest value a signed 32-bit key can hold.
        for (const qint64 id : {qint64(10), qint64(907), qint64(1234567), qint64(2147483647)})
            QTest::newRow(qPrintable(QString::number(id))) << id;
    }

    void theKeyIsWrittenWhole()
    {
        QFETCH(qint64, id);
        // The ID is set by hand through the extra columns, since numbers given out by the database
        // would stay small.
        addReservation(db(), {.asset = 300, .start = At(2026, 3, 3, 9), .end = At(2026, 3, 3, 17), .last = "Adams", .first = "Grace", .more = {{QStringLiteral("ID"), id}}});
        const QList<ActivityRow> rows = fill(person());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().columns.first(), QStringLiteral("ID:") + QString::number(id));
        QCOMPARE(ActivityList::keyOfRow(rows.first().columns.first()), qint32(id));
    }

    void waitListRows()
    {
        // Ends at midnight on 6 March, so the row below reads through 5 March, as a reservation
        // would.
        const qint64 placed = addWaitListEntry(db(), {.asset = 5, .start = At(2026, 3, 4, 9), .end = At(2026, 3, 6), .name = "Offsite", .last = "Adams", .first = "Grace"});
        // Asset 0 means no location is chosen: the location column stays empty, and the search
        // profile stands in the column that otherwise holds the event type.
        const qint64 profile = addWaitListEntry(db(), {.asset = 0, .start = At(2026, 3, 1, 9), .end = At(2026, 3, 9, 17), .name = "Any desk", .last = "Adams", .first = "Grace", .searchProfile = "Quiet Desk"});
        const QList<ActivityRow> rows = fill(person());
        QCOMPARE(rows.size(), 2);
        // Stored second but listed first, because it starts earlier. It began on 1 March, hence
        // the started icon 27 instead of 26.
        QCOMPARE(rows.at(0).columns,
                 QStringList({QStringLiteral("ID:%1").arg(profile), QString(), "3/1/2026 9:00:00 AM", "Until",
                              "3/9/2026 5:00:00 PM", "Quiet Desk", "Any desk"}));
        QCOMPARE(rows.at(0).icon, 27);
        QCOMPARE(rows.at(1).columns,
                 QStringList({QStringLiteral("ID:%1").arg(placed), "Board Room", "3/4/2026 9:00:00 AM", "Through",
                              "3/5/2026", QString(), "Offsite"}));
        QCOMPARE(rows.at(1).icon, 26);
        QCOMPARE(ActivityList::rowKind(26), 2);
    }

    // "Started" is a start before this moment: a row that starts now is not started yet.
    void startedMeansBeforeNow_data()
    {
        QTest::addColumn<bool>("waitList");
        QTest::addColumn<int>("secondsBefore");
        QTest::addColumn<int>("icon");
        // The seconds count backwards: 1 gives a start at 8:59:59 and -1 one at 9:00:01. Each kind
        // is tried on both sides of the moment and exactly on it.
        QTest::newRow("reservation a second ago") << false << 1 << 7;
        QTest::newRow("reservation starting now") << false << 0 << 2;
        QTest::newRow("reservation in a second") << false << -1 << 2;
        QTest::newRow("wait-list entry a second ago") << true << 1 << 27;
        QTest::newRow("wait-list entry starting now") << true << 0 << 26;
        QTest::newRow("wait-list entry in a second") << true << -1 << 26;
    }
    void startedMeansBeforeNow()
    {
        QFETCH(bool, waitList);
        QFETCH(int, secondsBefore);
        const QDateTime start = m_now.addSecs(-secondsBefore);
        if (waitList)
            addWaitListEntry(db(), {.asset = 300, .start = start, .end = At(2026, 3, 2, 17), .name = "Offsite", .last = "Adams", .first = "Grace"});
        else
            reserve(300, start, At(2026, 3, 2, 17));
        const QList<ActivityRow> rows = fill(person());
        QCOMPARE(rows.size(), 1);
        // QTEST compares with the data column of that name, so the expected icon needs no QFETCH.
        QTEST(rows.first().icon, "icon");
    }

    // Only a reservation can have no duration: a wait-list entry whose start and end fall in
    // one minute shows its end as any other entry does.
    void aWaitListEntryHasADuration_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("endText");
        // As a reservation this row would read "--" and "No Duration".
        QTest::newRow("same moment") << At(2026, 3, 3, 9) << At(2026, 3, 3, 9) << "Until"
                                     << "3/3/2026 9:00:00 AM";
        QTest::newRow("same minute") << At(2026, 3, 3, 9) << At(2026, 3, 3, 9).addSecs(30) << "Until"
                                     << "3/3/2026 9:00:30 AM";
        // The midnight rule applies even when the entry also starts then: it begins on 4 March and
        // is shown through 3 March.
        QTest::newRow("same moment at midnight") << At(2026, 3, 4) << At(2026, 3, 4) << "Through"
                                                 << "3/3/2026";
    }
    void aWaitListEntryHasADuration()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        addWaitListEntry(db(), {.asset = 300, .start = start, .end = end, .name = "Offsite", .last = "Adams", .first = "Grace"});
        const QList<ActivityRow> rows = fill(person());
        QCOMPARE(rows.size(), 1);
        QTEST(rows.first().columns.at(3), "word");
        QTEST(rows.first().columns.at(4), "endText");
        // All three entries start after the fixed moment, so none has the started icon.
        QCOMPARE(rows.first().icon, 26);
    }

    void workOrderRows()
    {
        // 25 hours back is overdue and 24 hours back, on the next line, is not: the two stand on
        // either side of the limit.
        const qint64 overdue = workOrder(m_now.addSecs(-25 * 3600), false);
        const qint64 fresh = workOrder(m_now.addSecs(-24 * 3600), false, QString(60, QLatin1Char('x')));
        // 40 hours back is 28 February, 5 PM, and the helper completes it at 6 PM.
        const qint64 done = workOrder(m_now.addSecs(-40 * 3600), true);
        // Two days back makes 28 February the first day, which takes in the oldest of the three
        // requests.
        const QList<ActivityRow> rows = fill(person(2));
        QCOMPARE(rows.size(), 3);
        // In order of request.
        QCOMPARE(rows.at(0).columns,
                 QStringList({QStringLiteral("ID:%1").arg(done), QString(), "2/28/2026 5:00:00 PM", "Completed",
                              "2/28/2026 6:00:00 PM", "Facilities", "Fix the lamp"}));
        // Older than the overdue request, yet not shown as overdue: completion is what decides its
        // icon.
        QCOMPARE(rows.at(0).icon, 30);
        QCOMPARE(rows.at(1).columns.first(), QStringLiteral("ID:%1").arg(overdue));
        QCOMPARE(rows.at(1).icon, 25);
        // An open request has no completion time, so its end column is empty.
        QCOMPARE(rows.at(1).columns.at(4), QString());
        QCOMPARE(rows.at(2).columns.first(), QStringLiteral("ID:%1").arg(fresh));
        QCOMPARE(rows.at(2).icon, 21);
        // The note was stored with 60 characters and is cut to 50 in the row.
        QCOMPARE(rows.at(2).columns.at(6), QString(50, QLatin1Char('x')));
        QCOMPARE(ActivityList::rowKind(21), 3);
    }

    // The hours counted are boundaries crossed: 08:59 yesterday to 09:00 today is 25.
    void overdueCountsHourBoundaries()
    {
        // Only 24 hours and one minute have passed, but both 9:00 yesterday and 9:00 today are
        // crossed, which makes 25. The request made exactly at 9:00 in the test above crosses 24
        // and is not overdue.
        workOrder(m_now.addSecs(-24 * 3600 - 60), false);
        QCOMPARE(fill(person(2)).first().icon, 25);
    }

    void lookbackChoosesTheFirstDay_data()
    {
        QTest::addColumn<int>("lookback");
        QTest::addColumn<int>("listed");
        // Of the three reservations stored below only the last reaches into 2 March. The one
        // ending at midnight does not, since the end itself is no longer part of a reservation.
        QTest::newRow("0: from today") << 0 << 1;
        // Seven days back is 23 February, the day the oldest one ended; six days back is the 24th
        // and leaves it out.
        QTest::newRow("7 days back") << 7 << 3;
        QTest::newRow("-7 reaches back the same") << -7 << 3;
        QTest::newRow("6 days back") << 6 << 2;
    }

    void lookbackChoosesTheFirstDay()
    {
        QFETCH(int, lookback);
        QFETCH(int, listed);
        reserve(300, At(2026, 2, 23, 9), At(2026, 2, 23, 17)); // ended 7 days back
        reserve(300, At(2026, 3, 1, 9), At(2026, 3, 2));       // ends at today's first moment
        reserve(300, At(2026, 3, 1, 9), At(2026, 3, 2, 0, 1)); // ends a minute into today
        QCOMPARE(fill(person(lookback)).size(), listed);
        // The sign is dropped, so 7 and -7 both give 23 February.
        QCOMPARE(ActivityList::firstDay(m_now.date(), lookback), m_now.date().addDays(-qAbs(lookback)));
    }

    void aLocationListsItsRowsButNoWorkOrders()
    {
        reserve(5, At(2026, 3, 3, 9), At(2026, 3, 3, 17));
        // Another person's reservation for the same location must be listed: this kind of record
        // selects by asset. The next one has the same person at another asset and must stay out.
        addReservation(db(), {.asset = 5, .start = At(2026, 3, 4, 9), .end = At(2026, 3, 4, 17), .last = "Baker"});
        addReservation(db(), {.asset = 300, .start = At(2026, 3, 4, 9), .end = At(2026, 3, 4, 17), .last = "Baker"});
        addWaitListEntry(db(), {.asset = 5, .start = At(2026, 3, 5, 9), .end = At(2026, 3, 5, 17), .last = "Baker"});
        // Requested an hour from now, so its date would not keep it off the list.
        workOrder(m_now.addSecs(3600), false);
        ActivityList::Request location;
        // Type 27 asks for a location, which is found by its asset number.
        location.selectType = 27;
        location.name = QStringLiteral("Board Room");
        location.assetNumber = 5;
        location.now = m_now;
        const QList<ActivityRow> rows = fill(location);
        QCOMPARE(rows.size(), 3);
        // The wait-list entry comes after the two reservations.
        QCOMPARE(rows.at(2).icon, 26);
    }

    void anOrganizationListsByItsName()
    {
        // The two rows differ in organization and day but share asset and person, so only the
        // organization's name can tell them apart.
        addReservation(db(), {.asset = 300, .start = At(2026, 3, 4, 9), .end = At(2026, 3, 4, 17), .organization = "Finance", .last = "Baker"});
        addReservation(db(), {.asset = 300, .start = At(2026, 3, 5, 9), .end = At(2026, 3, 5, 17), .organization = "Legal", .last = "Baker"});
        ActivityList::Request organization;
        organization.selectType = 29;
        organization.name = QStringLiteral("Finance");
        organization.now = m_now;
        QCOMPARE(fill(organization).size(), 1);
    }

    void cancellationHistoryListsACancelledReservationTwice()
    {
        // Start and end are equal, which gives the ordinary row its "--".
        const qint64 id = reserve(5, At(2026, 3, 3, 9), At(2026, 3, 3, 9), QStringLiteral("Budget"), "Meeting");
        addNote(db(), {.reservation = id, .name = "Cancelled by Grace", .category = "Cancellation", .text = QString(70, QLatin1Char('n'))});
        // A note of another category adds no row to the history.
        addNote(db(), {.reservation = id, .name = "Catering", .category = "Food"});
        // An old cancellation is history however far back it lies.
        const qint64 old = reserve(5, At(2025, 3, 3, 9), At(2025, 3, 3, 9));
        addNote(db(), {.reservation = old, .name = "Old", .category = "Cancellation"});

        // Without the history only the reservation of 3 March is listed: the one from 2025 ended
        // long before today, and no cancellation row is added.
        QCOMPARE(fill(person()).size(), 1);
        const QList<ActivityRow> rows = fill(person(0, true));
        // One ordinary row, then the two cancellations in order of their reservations' start, the
        // old one first.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).icon, 3);
        QCOMPARE(rows.at(0).columns.at(3), QStringLiteral("--"));
        QCOMPARE(rows.at(1).columns.first(), QStringLiteral("ID:%1").arg(old));
        // A cancellation row uses the reservation's columns differently: the note's name takes the
        // place of the end, and its text, cut from 70 to 50 characters, that of the reservation's
        // name.
        QCOMPARE(rows.at(2).columns,
                 QStringList({QStringLiteral("ID:%1").arg(id), "Board Room", "3/3/2026 9:00:00 AM", "Cancelled",
                              "Cancelled by Grace", "Meeting", QString(50, QLatin1Char('n'))}));
        QCOMPARE(rows.at(2).icon, 31);
        // Kind 0 sets history rows apart from reservations (1), wait-list entries (2) and work
        // requests (3).
        QCOMPARE(ActivityList::rowKind(31), 0);
    }

    void rowsComeInKindOrder()
    {
        // Stored in the reverse of the expected order, and by date too: the request is due at 9:01
        // today, the entry at 10:00, the reservation a week later. Only sorting by kind first puts
        // the reservation on top.
        workOrder(m_now.addSecs(60), false);
        addWaitListEntry(db(), {.asset = 5, .start = At(2026, 3, 2, 10), .end = At(2026, 3, 2, 11), .last = "Adams", .first = "Grace"});
        reserve(300, At(2026, 3, 9, 9), At(2026, 3, 9, 17));
        const QList<ActivityRow> rows = fill(person());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).icon, 2);
        QCOMPARE(rows.at(1).icon, 26);
        QCOMPARE(rows.at(2).icon, 21);
    }

    void anUnknownKindOfRecordListsNothing()
    {
        // A row that a person's request would find, so an empty list below cannot come from an
        // empty table.
        reserve(300, At(2026, 3, 3, 9), At(2026, 3, 3, 17));
        ActivityList::Request request = person();
        request.selectType = 0;
        ActivityList list;
        // Called directly, because the fill() helper fails the test on any outcome that is not
        // Done, and here a refusal is what is wanted.
        const Outcome filled = list.fill(db(), m_lists, request);
        QVERIFY(filled.isRefused());
        QCOMPARE(filled.reason(), QStringLiteral("Invalid Search Criteria Number"));
        QVERIFY(list.rows().isEmpty());
    }

    void workOrderWrites()
    {
        const Result<int> added = ActivityWrites::addWorkOrder(db(), QStringLiteral("Adams"), QStringLiteral("Grace"), m_now);
        QVERIFY(added);
        DbRows rows = *db().query(QStringLiteral("SELECT * FROM WorkOrder WHERE \"Key\" = :Key"),
                                  {{QStringLiteral("Key"), added.value()}});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().text(QStringLiteral("Requested")), QStringLiteral("2026-03-02 09:00:00"));
        QCOMPARE(rows.first().text(QStringLiteral("LastName")), QStringLiteral("Adams"));

        // Completed at 9:01 and reopened at 9:02. The second time is the one that must be stored.
        QVERIFY(ActivityWrites::setCompleted(db(), added.value(), true, m_now.addSecs(60)));
        QVERIFY(ActivityWrites::setCompleted(db(), added.value(), false, m_now.addSecs(120)));
        rows = *db().query(QStringLiteral("SELECT * FROM WorkOrder"));
        QVERIFY(!rows.first().flag(QStringLiteral("Completed")));
        // Marked not completed, it still takes the time.
        QCOMPARE(rows.first().text(QStringLiteral("CompletedTime")), QStringLiteral("2026-03-02 09:02:00"));

        QVERIFY(ActivityWrites::deleteWorkOrder(db(), added.value()));
        QVERIFY(ActivityWrites::deleteWorkOrder(db(), added.value())); // gone already: no error
        // Completing a request that is gone succeeds as well, and the empty table checked next
        // shows that it did not create the row again.
        QVERIFY(ActivityWrites::setCompleted(db(), added.value(), true, m_now));
        QVERIFY(db().query(QStringLiteral("SELECT * FROM WorkOrder"))->isEmpty());

        const qint64 entry = addWaitListEntry(db(), {.asset = 5, .last = "Adams", .first = "Grace"});
        QVERIFY(ActivityWrites::deleteWaitListEntry(db(), int(entry)));
        QVERIFY(db().query(QStringLiteral("SELECT * FROM ExWaitList"))->isEmpty());
    }
};

// No window is opened, so a main without the GUI is enough and the test runs without a display.
QTEST_GUILESS_MAIN(tst_ActivityList)
#include "tst_activitylist.moc"
