/*
 * Plays whole calls to the advance line on a simulated line and checks the prompts heard, the rows
 * left in the database and the log. Before each test or data row, init builds a new site with one
 * person, ID 4, and two desks this caller can book, 301 and 302. A test books through desk, then
 * gives call the keys in the order the dialogue asks for them. The clock starts at 10:00 on 6
 * January 2026, the date from which Today counts, so expected dates can be written out.
 */
#include "AdvanceFlow.h"
#include "CallSite.h"

// The advance line: the spoken list and its menu, add, change and delete.
class tst_Advance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyListOffersAdd();
    void addsInTheFirstFreePlace();
    void addRefusals_data();
    void addRefusals();
    void deletesOwnDesk();
    void deleteRefusals_data();
    void deleteRefusals();
    void changesRunningEnd();
    void changesFutureToAFreePlace();
    void permanentListEndsTheCall();
    void noKeyAtTheMenuFails();
    void entryWithoutAStartIsListed_data();
    void entryWithoutAStartIsListed();

private:
    QStringList call(const QStringList &keys);
    qint64 desk(const QDateTime &start, const QDateTime &end, int asset = 301, bool permanent = false);

    // m_line points to a line of this site's board, so it must not be used after cleanup resets
    // the site.
    std::unique_ptr<CallSite> m_site;
    SimulatedLine *m_line = nullptr;
};

void tst_Advance::init()
{
    m_site = std::make_unique<CallSite>();
    Database &db = *m_site->db;
    addArea(db, QStringLiteral("North"));
    addEventType(db, QStringLiteral("Hoteling"));
    // The area and event type match the links given to both desks below, which is what makes them
    // places the line can offer this caller.
    addPerson(db, {.last = "Diaz", .first = "Maria", .organization = "Sales", .eventType = "Hoteling", .area = "North", .more = {{"ID", 4}}});
    for (int id : {301, 302}) {
        addAsset(db, {.id = id, .name = QStringLiteral("Desk %1").arg(id)});
        addAssetArea(db, id, QStringLiteral("North"));
        addAssetEventType(db, id, QStringLiteral("Hoteling"));
    }
    // Has no area and no event type: the "nothing free" row expects NoVacant although this asset
    // is not taken.
    addAsset(db, {.id = 5, .name = "Harbor"});
    m_site->set("TeleAdvance", "RoomID", "1"); // room names only where a test asks for them
    m_line = m_site->start(QStringLiteral("Advance"));
    QVERIFY(m_line);
}

void tst_Advance::cleanup()
{
    m_site.reset();
}

// Takes one list entry for each question; the tests begin with "4#", the ID number of the caller.
QStringList tst_Advance::call(const QStringList &keys)
{
    return Ring(*m_line, keys);
}

// Books for the caller init added and returns the number the tests use as the reservation's ID.
// The names must match the person's record: deleteRefusals changes LastName to make an entry
// someone else's.
qint64 tst_Advance::desk(const QDateTime &start, const QDateTime &end, int asset, bool permanent)
{
    return addReservation(*m_site->db, {.asset = asset, .start = start, .end = end, .name = "Diaz, Maria", .last = "Diaz", .first = "Maria", .eventType = "Hoteling", .more = {{"Permanent", permanent ? 1 : 0}}});
}

// Without bookings the menu offers neither 2 nor 3, so key 2 is answered with NotValid and the
// list is spoken again before 0 ends the call.
void tst_Advance::emptyListOffersAdd()
{
    QCOMPARE(call({"4#", "2", "0"}),
             (QStringList{"AdvanceGreet", "EnterIDnum", "Wait", "YouHave", "Noo", "Roomres", "Press1", "Press4", "Press0",
                          "NotValid", "Wait", "YouHave", "Noo", "Roomres", "Press1", "Press4", "Press0"}));
    // The capital F matters: a call left through the menu logs this text, while the failed call in
    // noKeyAtTheMenuFails logs "Waiting for Call".
    QCOMPARE(m_site->logTexts().last(), QStringLiteral("Waiting For Call"));
    QVERIFY(!m_line->offHook());
}

// The keys are traced thus: 4# the caller, 1 add, 1 start tomorrow, 9# from 9:00, 1 one day, 17#
// to 17:00, 317# the tubs, 0 leave. One day means the start day itself, so the booking runs from
// 9:00 to 17:00 on 7 January, and it goes to 302 because 301 is taken.
void tst_Advance::addsInTheFirstFreePlace()
{
    desk(Today(0, 0, 1), Today(0, 0, 3), 301); // 301 is taken tomorrow
    // Turns the spoken room name on, which the expected "spell:Desk 302" needs.
    m_site->set("TeleAdvance", "RoomID", "0");
    m_site->set("TeleAdvance", "Tubs", "1");
    const QStringList played = call({"4#", "1", "1", "9#", "1", "17#", "317#", "0"});
    const QStringList add{"StartDays", "StartHour", "Days", "EndHour", "Wait", "Confirm", "From",
                          "date:ddd h:n a/p 2026-01-07 09:00", "Until", "date:ddd h:n a/p 2026-01-07 17:00", "In",
                          "spell:Desk 302", "Tubs"};
    // Comparing from the first prompt of the add leaves the greeting and the first list out of the
    // check.
    const qsizetype at = played.indexOf(QStringLiteral("StartDays"));
    QVERIFY(at > 0);
    QCOMPARE(played.mid(at, add.size()), add);
    const DbRows rows = *m_site->db->query(QStringLiteral("SELECT * FROM Reservation WHERE Asset = 302"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().dateTime("Start"), Today(9, 0, 1));
    QCOMPARE(rows.first().dateTime("End"), Today(17, 0, 1));
    QCOMPARE(rows.first().text("EventType"), QStringLiteral("Hoteling"));
    QCOMPARE(rows.first().text("Name"), QStringLiteral("Diaz, Maria"));
    const DbRows notes = *m_site->db->query(QStringLiteral("SELECT * FROM \"Note\" WHERE Reservation = :r"),
                                            {{"r", rows.first().integer("ID")}});
    QCOMPARE(notes.size(), 1);
    // Each digit of 317 is a tub of its own, noted in the order keyed.
    QCOMPARE(notes.first().text("Note"), QStringLiteral("Deliver Tub(s) Number 3, 1, 7"));
    // The list is spoken again with the new entry.
    QVERIFY(played.mid(at).contains(QStringLiteral("number:2")));
}

// The keys after "4#" and "1" answer the start day, start hour, number of days and end hour, as
// far as the row gets. "no days" expects "Days" because that refusal has no prompt of its own, so
// the question is the last thing heard. The closing "0" leaves the menu, which is offered again
// after each refusal, even after silence.
void tst_Advance::addRefusals_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("heard");
    QTest::newRow("no days") << QStringList{"4#", "1", "1", "9#", "0", "0"} << "Days";
    QTest::newRow("end before start") << QStringList{"4#", "1", "1", "17#", "1", "9#", "0"} << "NotValid";
    QTest::newRow("nothing free") << QStringList{"4#", "1", "0", "0#", "1", "0#", "0"} << "NoVacant";
    QTest::newRow("no key") << QStringList{"4#", "1", "silence", "0"} << "Error";
}

void tst_Advance::addRefusals()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, heard);
    // Both desks are taken today.
    addReservation(*m_site->db, {.asset = 301, .start = Today(0), .end = Today(0, 0, 1), .last = "X", .first = "Y"});
    addReservation(*m_site->db, {.asset = 302, .start = Today(0), .end = Today(0, 0, 1), .last = "X", .first = "Y"});
    const qint64 before = m_site->count(QStringLiteral("SELECT count(*) FROM Reservation"));
    const QStringList played = call(keys);
    // Press0 closes the first menu, so searching from here skips the list spoken before the add.
    const qsizetype menu = played.indexOf(QStringLiteral("Press0"));
    // The add ends with `heard` and the list is spoken again ("Wait", "YouHave" ...).
    QCOMPARE(played.at(played.indexOf(QStringLiteral("YouHave"), menu) - 2), heard);
    QCOMPARE(m_site->count(QStringLiteral("SELECT count(*) FROM Reservation")), before);
}

// Entry 2 is tomorrow's booking, after today's on asset 5. Looking for its ID shows that the right
// row went, and the total shows that the other two stayed.
void tst_Advance::deletesOwnDesk()
{
    desk(Today(9), Today(17), 5);
    const qint64 first = desk(Today(9, 0, 1), Today(17, 0, 1));
    desk(Today(9, 0, 2), Today(17, 0, 2));
    const QStringList played = call({"4#", "3", "2", "0"});
    QVERIFY(played.contains(QStringLiteral("Press3")));
    QCOMPARE(played.mid(played.indexOf(QStringLiteral("EnterDelete")), 4),
             (QStringList{"EnterDelete", "Deleted", "Wait", "YouHave"}));
    QCOMPARE(m_site->count(QStringLiteral("SELECT count(*) FROM Reservation WHERE ID = :id"), {{"id", first}}), 0);
    QCOMPARE(m_site->count(QStringLiteral("SELECT count(*) FROM Reservation")), 2);
}

// An empty "meanwhile" changes nothing during the call. Two bookings are listed, so 3 is the first
// number past the end and 0 lies before the first.
void tst_Advance::deleteRefusals_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("heard");
    QTest::newRow("no such entry") << ""
                                   << "3"
                                   << "NotValid";
    QTest::newRow("zero") << ""
                          << "0"
                          << "NotValid";
    QTest::newRow("deleted meanwhile") << "delete"
                                       << "1"
                                       << "CouldNotFind";
    QTest::newRow("given to another meanwhile") << "rename"
                                                << "1"
                                                << "NotValid";
    QTest::newRow("made permanent meanwhile") << "permanent"
                                              << "1"
                                              << "NotValid";
}

// The change is made when EnterDelete is played, after the list was read and before the entry is
// keyed. The line therefore holds an outdated entry and has to look at the stored row again before
// it deletes.
void tst_Advance::deleteRefusals()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, entry);
    QFETCH(QString, heard);
    const qint64 id = desk(Today(9, 0, 1), Today(17, 0, 1));
    desk(Today(9, 0, 2), Today(17, 0, 2));
    // Another desk changes the reservation while the caller is asked for its number.
    m_line->atPhrase(QStringLiteral("EnterDelete"), [&] {
        const QVariantMap p{{"id", id}};
        if (meanwhile == QLatin1String("delete"))
            (void)m_site->db->execute(QStringLiteral("DELETE FROM Reservation WHERE ID = :id"), p);
        if (meanwhile == QLatin1String("rename"))
            (void)m_site->db->execute(QStringLiteral("UPDATE Reservation SET LastName = 'Other' WHERE ID = :id"), p);
        if (meanwhile == QLatin1String("permanent"))
            (void)m_site->db->execute(QStringLiteral("UPDATE Reservation SET Permanent = 1 WHERE ID = :id"), p);
    });
    const qint64 before = m_site->count(QStringLiteral("SELECT count(*) FROM Reservation"));
    // The callback runs inside this call, while the locals it captures by reference still exist.
    const QStringList played = call({"4#", "3", entry, "0"});
    QCOMPARE(played.at(played.indexOf(QStringLiteral("EnterDelete")) + 1), heard);
    // In the "delete" row the callback itself removes the one booking; the line must remove none
    // in any row.
    QCOMPARE(m_site->count(QStringLiteral("SELECT count(*) FROM Reservation")),
             before - (meanwhile == QLatin1String("delete") ? 1 : 0));
}

// The booking began at 8:00 and it is 10:00, so only the end is asked for: entry 1, 2 days from
// today and 15# give 15:00 on 8 January, and the start stays as it was.
void tst_Advance::changesRunningEnd()
{
    const qint64 id = desk(Today(8), Today(17));
    const QStringList played = call({"4#", "2", "1", "2", "15#", "0"});
    const QStringList change{"EnterChange", "DaysFromToday", "EndHour", "Wait", "Confirm", "Until",
                             "date:ddd h:n a/p 2026-01-08 15:00"};
    QCOMPARE(played.mid(played.indexOf(QStringLiteral("EnterChange")), change.size()), change);
    const DbRow row = m_site->db->query(QStringLiteral("SELECT * FROM Reservation WHERE ID = :id"), {{"id", id}})->first();
    QCOMPARE(row.dateTime("Start"), Today(8));
    QCOMPARE(row.dateTime("End"), Today(15, 0, 2));
}

// The new period is keyed as 2 days ahead, 8#, 1 day and 12#, that is 8:00 to 12:00 on 8 January,
// inside the day on which 301 is taken.
void tst_Advance::changesFutureToAFreePlace()
{
    const qint64 id = desk(Today(9, 0, 1), Today(17, 0, 1), 301);
    // Desk 301 is taken the day after tomorrow: the moved reservation goes to 302.
    addReservation(*m_site->db, {.asset = 301, .start = Today(0, 0, 2), .end = Today(0, 0, 3), .last = "X", .first = "Y"});
    call({"4#", "2", "1", "2", "8#", "1", "12#", "0"});
    // Found by its old ID: the change keeps the row and moves it to another asset.
    const DbRow row = m_site->db->query(QStringLiteral("SELECT * FROM Reservation WHERE ID = :id"), {{"id", id}})->first();
    QCOMPARE(row.integer("Asset"), 302);
    QCOMPARE(row.dateTime("Start"), Today(8, 0, 2));
    QCOMPARE(row.dateTime("End"), Today(12, 0, 2));
    QVERIFY(m_site->logTexts().contains(QStringLiteral("Changing Reservation, future, reading confirmation")));
}

// Only the ID number is keyed, since a permanent booking ends the call without a menu. The
// comparison of the whole list proves that no Press prompt follows, and the start, 400 days back,
// is not spoken.
void tst_Advance::permanentListEndsTheCall()
{
    desk(Today(9, 0, -400), Today(0, 0, 900), 301, true);
    QCOMPARE(call({"4#"}), (QStringList{"AdvanceGreet", "EnterIDnum", "Wait", "YouHave", "number:1", "Roomres",
                                        "Reservation", "number:1", "Permanently"}));
    QVERIFY(!m_line->offHook());
}

// Silence at the menu ends the whole call with an error, unlike silence inside an add, after which
// addRefusals expects the list again.
void tst_Advance::noKeyAtTheMenuFails()
{
    const QStringList played = call({"4#", "silence"});
    QCOMPARE(played.last(), QStringLiteral("Error"));
    QVERIFY(m_site->logTexts().contains(QStringLiteral(
        "Error 13 Type mismatch (keyed entry) Error returned by ringdesk in Sub Voce1.RingDetected")));
    QCOMPARE(m_site->logTexts().last(), QStringLiteral("Waiting for Call"));
}

// All three stored values have to come out as an invalid Start in the list.
void tst_Advance::entryWithoutAStartIsListed_data()
{
    QTest::addColumn<QVariant>("start");
    QTest::newRow("empty") << QVariant(QString());
    QTest::newRow("null") << QVariant();
    QTest::newRow("not a date") << QVariant(QStringLiteral("next week"));
}

void tst_Advance::entryWithoutAStartIsListed()
{
    // Another desk (or an old import) left one reservation of the caller without a start
    // that reads as a date: the list still holds all three and the call goes on.
    QFETCH(QVariant, start);
    desk(Today(9, 0, 1), Today(17, 0, 1));
    const qint64 broken = desk(Today(9, 0, 2), Today(17, 0, 2));
    desk(Today(9, 0, 3), Today(17, 0, 3));
    QVERIFY(m_site->db->execute(QStringLiteral("UPDATE Reservation SET Start = :start WHERE ID = :id"),
                                {{"start", start}, {"id", broken}}));
    const QStringList played = call({"4#", "4", "0"});
    QVERIFY2(!played.contains(QStringLiteral("Error")), qPrintable(played.join(QLatin1Char(','))));
    QCOMPARE(m_site->logTexts().last(), QStringLiteral("Waiting For Call"));
    QVERIFY(!m_line->offHook());

    // The flow object is still there after the hang-up, so its list can be read directly; the cast
    // gives null if the instance is of another class.
    const auto *flow = dynamic_cast<const Telephony::AdvanceFlow *>(m_site->service.object(m_site->instance));
    QVERIFY(flow);
    const QList<Telephony::DisplayEntry> &list = flow->ReservationList();
    QCOMPARE(list.size(), 3);
    // Where an entry without a start is sorted is not assumed: it is found by ID, and its place
    // gives the spoken number, which counts from 1.
    qsizetype at = -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).ReservationID == broken)
            at = i;
    }
    QVERIFY(at >= 0);
    QVERIFY(!list.at(at).Start.isValid());
    QCOMPARE(list.at(at).Finish, Today(17, 0, 2));
    // The list is spoken twice (4 repeats it), each time with all three entries; the broken
    // one without "From" and a start, but with its end; the menu is offered after each.
    QCOMPARE(played.count(QStringLiteral("Roomres")), 2);
    QCOMPARE(played.count(QStringLiteral("Press2")), 2);
    const QStringList item{"Reservation", "number:" + QString::number(at + 1), "Until", "date:ddd h:n a/p 2026-01-08 17:00"};
    // Counts the unbroken runs of item, so a "From" between the number and "Until" would spoil the
    // match.
    qsizetype spoken = 0;
    for (qsizetype i = 0; i + item.size() <= played.size(); ++i)
        spoken += played.mid(i, item.size()) == item ? 1 : 0;
    QCOMPARE(spoken, 2);
}

QTEST_GUILESS_MAIN(tst_Advance)
#include "tst_advance.moc"
