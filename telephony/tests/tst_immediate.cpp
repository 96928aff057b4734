/*
 * Plays whole telephone calls against a simulated line and checks three things after them: the
 * phrases the caller heard, the reservations in the database and the entries in the log. init()
 * builds a new site with the same people and rooms for each test and each data row, so no booking
 * carries over. A test may change settings, the clock or the data first, then hands the keys to
 * call(), which rings the line and returns what was played in that call. The clock stands at 10:00
 * unless a test moves it, and the expected ends are counted from there.
 */
#include "CallSite.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRegularExpression>

// The immediate line, call by call: the caller, the room, and what becomes of the room.
class tst_Immediate : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before every test function and every row of a table, and cleanup() after
    // it, so a test may change settings and data freely.
    void init();
    void cleanup();
    void booksTheRoom();
    void holdOfTheFolderDkrIniNamesNow();
    void refusals_data();
    void refusals();
    void identifiesByExtension_data();
    void identifiesByExtension();
    void oneHourEndingAtMidnightIsThroughToday();
    void extendsOwnBooking();
    void bumpsAnUnprotectedBooking();
    void protectedBookingIsKept();
    void secondCallerMeetsTheFirstAtTheConflictCheck();
    void recordsEachNameOnce();
    void lifeCycle();

private:
    // Grace Adams, ID 7, extension 4101; room 1204 may be booked by telephone, Board may not.
    void fill();
    QStringList call(const QStringList &keys);
    // Rows come back ordered by ID, so an earlier booking stands before one added during the call.
    DbRows reservations(int asset);

    std::unique_ptr<CallSite> m_site;
    // Points at the line init() started on the current site. It is set anew with each site, so a
    // test must not keep it beyond its own run.
    SimulatedLine *m_line = nullptr;
};

void tst_Immediate::init()
{
    // The order matters: fill() writes through the new site's database, and the line is started on
    // a site that has its people and rooms.
    m_site = std::make_unique<CallSite>();
    fill();
    m_line = m_site->start(QStringLiteral("Immediate"));
    QVERIFY(m_line);
}

void tst_Immediate::cleanup()
{
    m_site.reset();
}

void tst_Immediate::fill()
{
    Database &db = *m_site->db;
    // Room 12 gets the event type TSH and room 13 only Meeting. That one difference decides which
    // of them can be booked by telephone.
    addEventType(db, QStringLiteral("TSH"));
    addEventType(db, QStringLiteral("Meeting"));
    // The IDs are set by hand because the tests key them in: 7 is Adams, the usual caller, and 8
    // is Baker, who holds the competing bookings.
    addPerson(db, {.last = "Adams", .first = "Grace", .organization = "Finance", .more = {{"ID", 7}, {"Extension", "4101"}}});
    addPerson(db, {.last = "Baker", .first = "Tom", .more = {{"ID", 8}, {"Extension", "4102"}}});
    // The room's name, 1204, and its extension, 4012, differ on purpose: a test can tell by which
    // of them the room was found.
    addAsset(db, {.id = 12, .name = "1204", .more = {{"DefaultExtension", "4012"}}});
    addAsset(db, {.id = 13, .name = "Board"});
    addAssetEventType(db, 12, QStringLiteral("TSH"));
    addAssetEventType(db, 13, QStringLiteral("Meeting"));
}

QStringList tst_Immediate::call(const QStringList &keys)
{
    return Ring(*m_line, keys);
}

DbRows tst_Immediate::reservations(int asset)
{
    return *m_site->db->query(QStringLiteral("SELECT * FROM Reservation WHERE Asset = :a ORDER BY ID"), {{"a", asset}});
}

void tst_Immediate::booksTheRoom()
{
    // The ID is matched as a number, so 007 finds ID 7. Three hours from 10:00 give the end at
    // 13:00.
    const QStringList played = call({"007#", "1204#", "3"});
    QCOMPARE(played, (QStringList{"ImmediateGreet", "EnterIDnum", "EnterRoom", "ThankYou", "NumHours", "Wait",
                                  "Confirm", "Until", "Today", "date:h:n a/p 2026-01-06 13:00", "In", "spell:1204"}));
    // The same booking is checked in the database, since the spoken confirmation alone doesn't
    // show what was stored.
    const DbRows rows = reservations(12);
    QCOMPARE(rows.size(), 1);
    const DbRow &row = rows.first();
    QCOMPARE(row.dateTime("Start"), Today(10));
    QCOMPARE(row.dateTime("End"), Today(13));
    QCOMPARE(row.text("EventType"), QStringLiteral("TSH"));
    QCOMPARE(row.text("Name"), QStringLiteral("Adams, Grace"));
    QCOMPARE(row.text("Organization"), QStringLiteral("Finance"));
    QCOMPARE(row.integer("Attendees"), 1);
    // What the caller heard, in words.
    const QStringList transcript = m_line->transcript();
    QVERIFY(transcript.contains(QStringLiteral("\"Your reservation is confirmed\"  [Confirm]")));
    QVERIFY(transcript.contains(QStringLiteral("one PM  [date]")));
    QVERIFY(transcript.contains(QStringLiteral("one two zero four  [spelled]")));
    QVERIFY(!m_line->offHook());
    // The last entry shows the line back in its waiting state, ready for the next ring.
    QCOMPARE(m_site->logTexts().last(), QStringLiteral("Waiting for Call"));
}

// Every call reads the data folder DKR.INI names then, its hold file too, not the folder the
// line worked in first: a folder named after a call was taken is the one whose hold closes the
// line.
void tst_Immediate::holdOfTheFolderDkrIniNamesNow()
{
    // This first call has to succeed, to show that the line was open in its first folder. value(6)
    // gives an empty string if fewer phrases were played, so a shorter call fails the comparison
    // instead of reading past the end.
    QCOMPARE(call({"007#", "1204#", "3"}).value(6), QStringLiteral("Confirm"));
    QTemporaryDir other;
    QVERIFY(other.isValid());
    const QString hold = QDir(other.path()).filePath(QStringLiteral("HOLD.TXT"));
    QFile held(hold);
    // Opening for writing creates the file, and it stays empty: its presence is enough to close
    // the line. The name is in capitals here and in small letters in refusals(), and both are
    // found.
    QVERIFY(held.open(QIODevice::WriteOnly));
    held.close();
    // The setting changes between two calls on the same running line, with no restart.
    m_site->set("Files", "Database", other.path());
    // Nothing follows the greeting but the refusal, so the caller is never asked for a number.
    QCOMPARE(call({"7#"}), (QStringList{"ImmediateGreet", "NotAvailable"}));
    const QString because = QStringLiteral("Not Available: the hold file %1 lies in the data folder").arg(hold);
    QVERIFY2(m_site->logTexts().contains(because), qPrintable(m_site->logTexts().join('\n')));
}

void tst_Immediate::refusals_data()
{
    // A word that refusals() turns into a change of the site before the call; empty leaves the
    // site as init() made it.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("played");
    // A whole log entry, compared exactly, so a space at its end counts.
    QTest::addColumn<QString>("logged");
    // A line closed to callers says why in the log (a pattern of the whole line); empty for
    // the other refusals.
    QTest::addColumn<QString>("because");

    const QStringList greet{"ImmediateGreet"};
    // The caller gets three tries. The third wrong number is still answered with NotValid, and
    // then the call ends.
    QTest::newRow("nobody of those numbers")
        << "" << QStringList{"99#", "98#", "97#"}
        << greet + QStringList{"EnterIDnum", "NotValid", "EnterIDnum", "NotValid", "EnterIDnum", "NotValid"}
        << "No Person Found" << QString();
    // An empty entry isn't a wrong number: the call ends at once, with no NotValid and no second
    // try.
    QTest::newRow("only the pound key") << "" << QStringList{"#"} << greet + QStringList{"EnterIDnum"}
                                        << "No Person Found" << QString();
    QTest::newRow("star in the number") << "" << QStringList{"7*1#"} << greet + QStringList{"EnterIDnum", "Error"}
                                        << "Error 3075 Syntax error in query expression 'ID = 7*1' Error returned by "
                                           "Database in Sub InitPerson"
                                        << QString();
    // The room has three tries of its own, counted apart from the caller's.
    QTest::newRow("no such room") << "" << QStringList{"7#", "99#", "98#", "97#"}
                                  << greet + QStringList{"EnterIDnum", "EnterRoom", "NotValid", "EnterRoom", "NotValid", "EnterRoom", "NotValid"}
                                  << "No Room Found" << QString();
    // The room exists, so it is accepted with ThankYou and its name is spelled; the refusal comes
    // after that, from its event type.
    QTest::newRow("not a telephone room") << "" << QStringList{"7#", "Board#"}
                                          << greet + QStringList{"EnterIDnum", "EnterRoom", "ThankYou", "spell:Board", "NoSelfRes"}
                                          << "Not Found, not a TSH Room " << QString();
    // A keyed 0 is a valid entry that asks for no time, unlike the next row, where no key comes
    // and the call ends in an error.
    QTest::newRow("no hours") << "" << QStringList{"7#", "1204#", "0"}
                              << greet + QStringList{"EnterIDnum", "EnterRoom", "ThankYou", "NumHours", "NotValid"}
                              << "No Hours Given" << QString();
    QTest::newRow("no key for the hours") << "" << QStringList{"7#", "1204#", "silence"}
                                          << greet + QStringList{"EnterIDnum", "EnterRoom", "ThankYou", "NumHours", "Error"}
                                          << "Error 13 Type mismatch (keyed entry) Error returned by ringdesk in Sub "
                                             "MakeReservation"
                                          << QString();
    // The booking in the way has another event type than TSH, so the caller is refused outright,
    // with no offer to replace it.
    QTest::newRow("an administrator's booking") << "meeting" << QStringList{"7#", "1204#", "2"}
                                                << greet + QStringList{"EnterIDnum", "EnterRoom", "ThankYou", "NumHours", "Wait", "spell:1204", "AdminReserved"}
                                                << "Admin Reserved" << QString();
    // The endings in this table are regular expressions, so the dots and brackets of the message
    // are escaped.
    const QString hoursAt = QStringLiteral("; DKR\\.INI's section \\[TeleImmediate\\] sets its days and hours");
    QTest::newRow("closed today") << "closed" << QStringList{"7#"} << greet + QStringList{"NotAvailable"}
                                  << "Playing Not Available Message"
                                  << "Not Available: TeleImmediate/Weekday 0 \\(0 where it is not set\\): the line "
                                     "serves on no weekday"
                                         + hoursAt;
    // As on a site whose DKR.INI names no hours: the line's default closes it.
    QTest::newRow("no hours set") << "no hours" << QStringList{"7#"} << greet + QStringList{"NotAvailable"}
                                  << "Playing Not Available Message"
                                  << "Not Available: TeleImmediate/Weekday 0 \\(0 where it is not set\\): the line "
                                     "serves on no weekday"
                                         + hoursAt;
    // The clock's hour is 10 and the opening is 10.5, so the line is still closed. The end isn't
    // set in this row, and the message shows its default, 24.
    QTest::newRow("before opening") << "late opening" << QStringList{"7#"} << greet + QStringList{"NotAvailable"}
                                    << "Playing Not Available Message"
                                    << "Not Available: the hour 10 lies outside the line's hours, from "
                                       "TeleImmediate/WeekdayStart 10\\.5 \\(0 where it is not set\\) to "
                                       "TeleImmediate/WeekdayEnd 24 \\(24 where it is not set\\)"
                                           + hoursAt;
    // The data folder's path differs from run to run, so the pattern leaves it open and fixes only
    // the file's name.
    QTest::newRow("hold file") << "hold" << QStringList{"7#"} << greet + QStringList{"NotAvailable"}
                               << "Playing Not Available Message"
                               << "Not Available: the hold file /.+/hold\\.txt lies in the data folder";
    QTest::newRow("update marker") << "update" << QStringList{"7#"} << greet + QStringList{"NotAvailable"}
                                   << "Playing Not Available Message"
                                   << "Not Available: the update marker DBMIGRATE\\.RUN lies in /.+ \\(a database "
                                      "update runs or was interrupted\\)";
    // A setting that can't be read as a number ends the call with Error, not with NotAvailable, so
    // the row expects no reason for closing.
    QTest::newRow("hours setting is a word") << "bad hours" << QStringList{"7#"} << greet + QStringList{"Error"}
                                             << "Error 13 Type mismatch (TeleImmediate/WeekdayStart) Error returned by "
                                                "ringdesk in Sub Voice1.RingDetected"
                                             << QString();
    QTest::newRow("no database") << "no database" << QStringList{"7#"} << greet + QStringList{"Error"}
                                 << "Waiting for Call" << QString();
}

void tst_Immediate::refusals()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, played);
    QFETCH(QString, logged);
    QFETCH(QString, because);
    // 9:00 to 11:00 covers the present hour, 10:00, so it collides with the two hours the caller
    // asks for.
    if (setup == QLatin1String("meeting"))
        addReservation(*m_site->db, {.asset = 12, .start = Today(9), .end = Today(11), .last = "Baker", .first = "Tom", .eventType = "Meeting"});
    if (setup == QLatin1String("closed"))
        m_site->set("TeleImmediate", "Weekday", "0");
    if (setup == QLatin1String("no hours")) {
        // The marker stands for a setting that isn't there, so the defaults apply. The default for
        // Weekday is 0, which is no day at all, and the row expects the same message as for a
        // Weekday set to 0.
        for (const char *key : {"Weekday", "Weekend", "WeekdayStart", "WeekendStart"})
            m_site->set("TeleImmediate", key, QLatin1String(SettingMissingMarker));
    }
    if (setup == QLatin1String("late opening"))
        m_site->set("TeleImmediate", "WeekdayStart", "10.5");
    if (setup == QLatin1String("hold"))
        QVERIFY(m_site->site.writeDataFile(QStringLiteral("hold.txt"), "Moving day"));
    if (setup == QLatin1String("update"))
        QVERIFY(m_site->site.writeDataFile(QStringLiteral("DBMIGRATE.RUN"), QByteArray()));
    if (setup == QLatin1String("bad hours"))
        m_site->set("TeleImmediate", "WeekdayStart", "eight");
    // The folder named now holds no database for the call to open. The test's own connection,
    // m_site->db, was opened before and still serves the counts below.
    if (setup == QLatin1String("no database"))
        m_site->set("Files", "Database", m_site->programDir.path());
    // Counted after the setup, so the booking added for the "meeting" row is in both counts and
    // the comparison shows only what the call did.
    const qint64 before = m_site->count(QStringLiteral("SELECT count(*) FROM Reservation"));

    QCOMPARE(call(keys), played);
    QVERIFY2(m_site->logTexts().contains(logged), qPrintable(m_site->logTexts().join('\n')));
    if (!because.isEmpty()) {
        // Anchored, so the pattern must match a whole entry; without that, filter() would accept
        // an entry that merely contains it.
        const QRegularExpression line(QRegularExpression::anchoredPattern(because));
        QVERIFY2(!m_site->logTexts().filter(line).isEmpty(), qPrintable(m_site->logTexts().join('\n')));
    }
    QCOMPARE(m_site->count(QStringLiteral("SELECT count(*) FROM Reservation")), before);
    // Whatever the reason for the refusal, the line must be hung up at the end, or it couldn't
    // take the next call.
    QVERIFY(!m_line->offHook());
}

void tst_Immediate::identifiesByExtension_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("played");
    QTest::addColumn<bool>("booked");
    const QStringList greet{"ImmediateGreet", "EnterExtension"};
    // 4101 is the caller's extension and 4012 the room's. One hour from 10:00 ends at 11:00.
    QTest::newRow("both extensions") << QStringList{"4101#", "4012#", "1"}
                                     << greet + QStringList{"EnterRmExt", "ThankYou", "NumHours", "Wait", "Confirm", "Until", "Today", "date:h:n a/p 2026-01-06 11:00", "In", "spell:1204"}
                                     << true;
    // Extensions compare as text: a leading zero is another extension.
    QTest::newRow("caller's extension with a leading zero")
        << QStringList{"04101#", "04101#", "04101#"}
        << greet + QStringList{"NotValid", "EnterExtension", "NotValid", "EnterExtension", "NotValid"} << false;
    // 7 is a valid ID, but no one has it as an extension, so the lookup doesn't fall back on the
    // ID.
    QTest::newRow("the ID at the extension prompt")
        << QStringList{"7#", "7#", "7#"} << greet + QStringList{"NotValid", "EnterExtension", "NotValid", "EnterExtension", "NotValid"}
        << false;
    QTest::newRow("room's extension with a leading zero")
        << QStringList{"4101#", "04012#", "04012#", "04012#"}
        << greet + QStringList{"EnterRmExt", "NotValid", "EnterRmExt", "NotValid", "EnterRmExt", "NotValid"} << false;
    // The caller passes and the room fails: 1204 is the room's name, and its extension is 4012.
    QTest::newRow("the room's name at the extension prompt")
        << QStringList{"4101#", "1204#", "1204#", "1204#"}
        << greet + QStringList{"EnterRmExt", "NotValid", "EnterRmExt", "NotValid", "EnterRmExt", "NotValid"} << false;
}

// With PersonID and RoomID set, the caller and the room are found by their extensions alone.
void tst_Immediate::identifiesByExtension()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, played);
    QFETCH(bool, booked);
    // Set after init() has started the line, so these settings take effect only because the call
    // itself reads them.
    m_site->set("TeleImmediate", "PersonID", "1");
    m_site->set("TeleImmediate", "RoomID", "1");
    QCOMPARE(call(keys), played);
    const DbRows rows = reservations(12);
    // A failed lookup must leave the room without a reservation; the details are read only when a
    // row exists.
    QCOMPARE(rows.size(), booked ? 1 : 0);
    if (booked) {
        QCOMPARE(rows.first().text("LastName"), QStringLiteral("Adams"));
        QCOMPARE(rows.first().dateTime("End"), Today(11));
    }
}

// One hour from 23:00 ends at midnight: the end is spoken as the last day, "Through Today".
void tst_Immediate::oneHourEndingAtMidnightIsThroughToday()
{
    // Moved before the call, since the start is taken from the clock: 23:00 plus one hour is 00:00
    // of the next day.
    m_site->clock.set(Today(23));
    QCOMPARE(call({"7#", "1204#", "1"}), (QStringList{"ImmediateGreet", "EnterIDnum", "EnterRoom", "ThankYou", "NumHours", "Wait",
                                                      "Confirm", "Through", "Today", "In", "spell:1204"}));
    const DbRows rows = reservations(12);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().dateTime("Start"), Today(23));
    // The stored end is midnight of the following day, the third argument of Today() being the day
    // offset. Only the speech turns it into today.
    QCOMPARE(rows.first().dateTime("End"), Today(0, 0, 1));
}

void tst_Immediate::extendsOwnBooking()
{
    // Still running at 10:00, and in the caller's own name, so the call offers a new end instead
    // of refusing.
    const qint64 own = addReservation(*m_site->db, {.asset = 12, .start = Today(9), .end = Today(10, 30), .name = "Adams, Grace", .last = "Adams", .first = "Grace", .eventType = "TSH"});
    // The 2 is the first answer for the hours, and it meets the caller's own booking. The 4
    // answers the second NumHours and replaces it.
    const QStringList played = call({"7#", "1204#", "2", "4"});
    QCOMPARE(played, (QStringList{"ImmediateGreet", "EnterIDnum", "EnterRoom", "ThankYou", "NumHours", "Wait", "spell:1204",
                                  "AlreadyReserved", "Yourself", "EndImmediate", "NumHours", "Confirm", "Until", "Today",
                                  "date:h:n a/p 2026-01-06 14:00", "In", "spell:1204"}));
    const DbRows rows = reservations(12);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().integer("ID"), own);
    // Four hours count from now, 10:00, and give 14:00; counted from the old end, 10:30, they
    // would give 14:30. The reservation keeps its ID, and no second one is added.
    QCOMPARE(rows.first().dateTime("End"), Today(14));
}

void tst_Immediate::bumpsAnUnprotectedBooking()
{
    // Began 61 minutes before 10:00, which is past the protected time, so the caller may take the
    // room over.
    const qint64 other = addReservation(*m_site->db, {.asset = 12, .start = Today(8, 59), .end = Today(12), .last = "Baker", .first = "Tom", .eventType = "TSH"});
    // The 5 answers Enter0: a key other than 0 goes ahead with the takeover.
    const QStringList played = call({"7#", "1204#", "1", "5"});
    QCOMPARE(played, (QStringList{"ImmediateGreet", "EnterIDnum", "EnterRoom", "ThankYou", "NumHours", "Wait",
                                  "AlreadyReserved", "AnotherPerson", "Until", "Today", "date:h:n a/p 2026-01-06 12:00",
                                  "Enter0", "Confirm", "Until", "Today", "date:h:n a/p 2026-01-06 11:00", "In", "spell:1204"}));
    const DbRows rows = reservations(12);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).integer("ID"), other);
    // The other booking isn't deleted but cut short at the present time, 10:00, where the new one
    // begins, so the two don't overlap.
    QCOMPARE(rows.at(0).dateTime("End"), Today(10));
    QCOMPARE(rows.at(1).text("LastName"), QStringLiteral("Adams"));
    // The note hangs on the shortened reservation, not on the new one, so its holder's record
    // tells who ended it.
    const DbRows notes = *m_site->db->query(QStringLiteral("SELECT * FROM \"Note\" WHERE Reservation = :r"), {{"r", other}});
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first().text("NoteCategory"), QStringLiteral("Cancellation"));
    QCOMPARE(notes.first().text("Note"), QStringLiteral("Canceled byGrace Adams"));
}

void tst_Immediate::protectedBookingIsKept()
{
    // Started 60 minute boundaries ago is bumpable; 59 is not. Key 0 keeps a bumpable one.
    addReservation(*m_site->db, {.asset = 12, .start = Today(9, 1, 0), .end = Today(12), .last = "Baker", .first = "Tom", .eventType = "TSH"});
    // An empty file will do, as the simulated line reports the file's name. The name is the last
    // name followed by the first, and the recording is played in place of the phrase
    // AnotherPerson.
    QVERIFY(QFile(m_site->programFile(QStringLiteral("BakerTom.wav"))).open(QIODevice::WriteOnly));
    QCOMPARE(call({"7#", "1204#", "1"}),
             (QStringList{"ImmediateGreet", "EnterIDnum", "EnterRoom", "ThankYou", "NumHours", "Wait", "AdminReserved",
                          "file:BakerTom.wav"}));
    QCOMPARE(reservations(12).size(), 1);
    QCOMPARE(reservations(12).first().dateTime("End"), Today(12));

    // The booking began at 9:01, 59 minutes ago. With the limit at 59 it is no longer protected,
    // so the limit itself already counts as bumpable.
    m_site->set("TeleImmediate", "ProtectMinutes", "59");
    const QStringList played = call({"7#", "1204#", "1", "0"});
    // The first six phrases are the usual prompts. Key 0 after Enter0 ends the call with no
    // Confirm, and the reservation stays as it was.
    QCOMPARE(played.mid(6), (QStringList{"AlreadyReserved", "file:BakerTom.wav", "Until", "Today",
                                         "date:h:n a/p 2026-01-06 12:00", "Enter0"}));
    QCOMPARE(reservations(12).size(), 1);
    QCOMPARE(reservations(12).first().dateTime("End"), Today(12));
}

// Two lines want the same room at once: while the first caller waits for the conflict check,
// a caller on another line books the room. The check finds that booking, just begun and so
// protected: the first caller is refused and the room keeps the one reservation.
void tst_Immediate::secondCallerMeetsTheFirstAtTheConflictCheck()
{
    // The second line belongs to the same site, so both calls work on one database and one clock.
    SimulatedLine *other = m_site->start(QStringLiteral("Immediate"), 2);
    QVERIFY(other);
    QStringList otherPlayed;
    // The other call runs whole inside the first one, at the moment Wait is played, which gives
    // the same order on each run without threads. The captured locals outlive it, because call()
    // returns before they go out of scope. The check for an empty list keeps a second Wait from
    // booking again.
    m_line->atPhrase(QStringLiteral("Wait"), [&] {
        if (otherPlayed.isEmpty())
            otherPlayed = Ring(*other, {"8#", "1204#", "2"});
    });
    // Baker's booking began at 10:00, 0 minutes ago, so it is protected and the first caller gets
    // no Enter0. AnotherPerson is played because there is no recording of Baker's name here.
    QCOMPARE(call({"7#", "1204#", "3"}), (QStringList{"ImmediateGreet", "EnterIDnum", "EnterRoom", "ThankYou", "NumHours", "Wait",
                                                      "AdminReserved", "AnotherPerson"}));
    QCOMPARE(otherPlayed, (QStringList{"ImmediateGreet", "EnterIDnum", "EnterRoom", "ThankYou", "NumHours", "Wait", "Confirm",
                                       "Until", "Today", "date:h:n a/p 2026-01-06 12:00", "In", "spell:1204"}));
    const DbRows rows = reservations(12);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().text("LastName"), QStringLiteral("Baker"));
    QCOMPARE(rows.first().dateTime("End"), Today(12));
    QVERIFY(!m_line->offHook());
    QVERIFY(!other->offHook());
}

void tst_Immediate::recordsEachNameOnce()
{
    m_site->set("TeleImmediate", "Record", "1");
    // Only the first three phrases matter: the third is RecordName while the caller has no
    // recording, and EnterRoom once there is one. The remaining keys just bring the call to its
    // end.
    QCOMPARE(call({"7#", "#", "#", "#"}).mid(0, 3), (QStringList{"ImmediateGreet", "EnterIDnum", "RecordName"}));
    QVERIFY(QFileInfo(m_site->programFile(QStringLiteral("AdamsGrace.vox"))).isFile());
    QCOMPARE(call({"7#", "#", "#", "#"}).mid(0, 3), (QStringList{"ImmediateGreet", "EnterIDnum", "EnterRoom"}));

    // A name that reads as a path is recorded inside the program folder all the same.
    addPerson(*m_site->db, {.last = "../../x", .first = "y", .more = {{"ID", 9}}});
    call({"9#", "#", "#", "#"});
    // The dots and slashes drop out of the name, so "../../x" and "y" give xy.vox.
    QVERIFY(QFileInfo(m_site->programFile(QStringLiteral("xy.vox"))).isFile());
}

void tst_Immediate::lifeCycle()
{
    // The instance is looked up by the number the site kept when init() started the line.
    const auto info = m_site->service.instance(m_site->instance);
    QVERIFY(info);
    QCOMPARE(info->description, QStringLiteral("Immediate 1"));
    QVERIFY(!m_line->autoClearDigits());
    QVERIFY(m_site->logTexts().contains(QStringLiteral("Waiting for 1st call")));

    // The caller hangs up at the room prompt: the call ends through the failure path and
    // the next ring is served.
    m_line->hangUpAtPhrase(QStringLiteral("EnterRoom"));
    // Error is still in the list of phrases although the caller has gone, and the log names the
    // step in which the line dropped.
    QCOMPARE(call({"7#"}), (QStringList{"ImmediateGreet", "EnterIDnum", "EnterRoom", "Error"}));
    QVERIFY(m_site->logTexts().contains(
        QStringLiteral("Error 26302 Line dropped Error returned by Voice in Sub IdentifyRoom")));
    QVERIFY(!m_line->offHook());
    // A full booking on the same line shows that the dropped call left nothing behind that blocks
    // the next one.
    QCOMPARE(call({"7#", "1204#", "1"}).last(), QStringLiteral("spell:1204"));

    // A start on a line that is no number asks the service to end the object.
    SimulatedBoard board;
    // A board and a service of their own, so that the starts and stops here don't touch the line
    // from init(). The call flows must be registered before an instance can be started by name.
    VoiceService service(board);
    Telephony::RegisterCallFlows(service, m_site->programDir.path());
    SimulatedLine *line = nullptr;
    // The two starts write the name in different case, and both are accepted.
    const Result<int> bad = service.StartInstance(QStringLiteral("RINGDESK.immediate"), 3);
    QVERIFY(bad);
    line = board.line(3);
    QVERIFY(line);
    QVERIFY(service.StartInstance(QStringLiteral("ringdesk.Immediate"), 0));
    QVERIFY(board.line(1));
    // Stops the first instance by the number StartInstance returned, and its exit must be the
    // newest entry in the log.
    service.StopInstance(*bad);
    QVERIFY(service.log().last().text == QStringLiteral("Exiting ringdesk"));
}

QTEST_GUILESS_MAIN(tst_Immediate)
#include "tst_immediate.moc"
