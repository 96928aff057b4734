// The reservation dialog's set-ups, immediate actions and location search, on a fixed clock
// (Monday 2 March 2026, 12:00), driven without a window.

#include "DialogSite.h"
#include "Reservation.h"
#include "ReservationAction.h"
#include "ScriptedPromptWithSteps.h"
#include "WaitList.h"

using namespace ReservationAction;

namespace {

// Builds the dates expected in the calendars, all in the month of the fixed clock; At() gives the
// matching values with a time of day. A day past 31 would yield an invalid QDate, not one in
// April.
QDate day(int d)
{
    return QDate(2026, 3, d);
}

} // namespace

// Qt Test runs init and cleanup around every test function and every data row, so a row that moves
// the clock, adds rooms or books them leaves nothing for the next. Tests script the prompt first,
// then open an action, then compare the set-up, the model or the stored rows.
class tst_ReservationSetUp : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        site = std::make_unique<DialogSite>();
        QVERIFY(site->db);
    }
    // Turns leftover prompt trouble into a test failure, so a test need not check that its
    // scripted messages were used as planned.
    void cleanup()
    {
        // The problems are copied out before the reset because the prompt belongs to the site. The
        // check comes last because a failing QVERIFY2 returns at once, which would skip the reset.
        const QStringList problems = site->prompt.problems();
        site.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void newReservationTakesThePersonsDefaults()
    {
        // Id 0 stands for no existing item. The 5 passed as target must end up as
        // TargetReservation in the model, which is checked at the end.
        const auto a = site->open(NewReservation, 5, 0);
        QVERIFY(a.show && a.setUp);
        const DialogSetUp &s = *a.setUp;
        QCOMPARE(s.caption, QStringLiteral("Create New Reservation"));
        QCOMPARE(s.tabs.size(), 3);
        QCOMPARE(s.tabs.at(1).caption, QStringLiteral("Reservation Attributes"));
        QCOMPARE(s.from.selected, day(2));
        QCOMPARE(s.from.earliest, day(2));
        QCOMPARE(s.through.latest, day(2).addYears(100));
        // With no booking to take hours from, the day runs from hour 0 to hour 24, so midnight at
        // the end of a day is counted on that day and not as hour 0 of the next.
        QCOMPARE(s.start.value, 0);
        QCOMPARE(s.end.value, 24);
        QCOMPARE(*s.name, QStringLiteral("Adams, Grace"));
        QCOMPARE(*s.organization, QStringLiteral("Finance"));
        QCOMPARE(*s.search, QStringLiteral("Rooms"));
        // There is one criterion for each area the search covers, each made of the event type and
        // the area, and their order matters to callers that pick a criterion by number.
        QCOMPARE(*s.criteria, QStringList({"Any Meeting in North", "Any Meeting in South"}));
        QCOMPARE(*s.areaSearch, QStringLiteral("North"));
        QCOMPARE(*s.assetName, QString());
        QCOMPARE(site->model->TargetType, int(TargetReservation));
        QCOMPARE(site->model->strLast, QStringLiteral("Adams"));
    }

    // Started: the start lies before now; ended: the end does. The start is tested first.
    void startedAndEndedGuards_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("message"); // empty: set up
        const QString started = QStringLiteral("Reservation has already started.");
        const QString ended = QStringLiteral("Reservation has already Ended.");
        QTest::newRow("move, started a minute ago") << int(Move) << At(2026, 3, 2, 11, 59) << At(2026, 3, 3) << started;
        QTest::newRow("move, starts in a minute") << int(Move) << At(2026, 3, 2, 12, 1) << At(2026, 3, 3) << QString();
        QTest::newRow("change start, started") << int(ChangeStart) << At(2026, 3, 1) << At(2026, 3, 3) << started;
        // Both times have passed, so both messages would fit; the row pins that the start's
        // message wins.
        QTest::newRow("change start, started and ended") << int(ChangeStart) << At(2026, 2, 1) << At(2026, 2, 2) << started;
        // The end lies before the start on purpose: with sensible times a start still ahead
        // implies an end still ahead, and the second test could not be reached on its own.
        QTest::newRow("change start, ended but starts ahead") << int(ChangeStart) << At(2026, 3, 5) << At(2026, 3, 1) << ended;
        QTest::newRow("move, ended but starts ahead") << int(Move) << At(2026, 3, 5) << At(2026, 3, 1) << ended;
        // A running reservation may still have its end changed, so this action looks at the end
        // alone. The next row ends at 11:00 today, one hour before the clock, and is refused.
        QTest::newRow("change end, started") << int(ChangeEnd) << At(2026, 3, 1) << At(2026, 3, 3) << QString();
        QTest::newRow("change end, ended") << int(ChangeEnd) << At(2026, 3, 1) << At(2026, 3, 2, 11) << ended;
    }
    void startedAndEndedGuards()
    {
        QFETCH(int, action);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QString, message);
        const int id = site->booking(1, start, end);
        // The answer has to be scripted before the action is opened, since the message appears
        // during that call.
        if (!message.isEmpty())
            site->prompt.expectMessage(Prompt::AnswerOk, message);
        const auto a = site->open(action, TargetReservation, id);
        QCOMPARE(a.show, message.isEmpty());
        // Result stays 0 whether the dialog is shown or refused: a set-up has not changed a
        // reservation yet.
        QCOMPARE(site->model->Result, 0);
        if (!message.isEmpty())
            QCOMPARE(site->prompt.records().last().icon, Prompt::Exclamation);
    }

    // The next booking of the room bounds the end: one at midnight on the 10th allows the
    // 9th; one at 14:00 allows the 10th and says so in the caption.
    void changeEndBoundByTheNextBooking_data()
    {
        QTest::addColumn<QDateTime>("next");
        QTest::addColumn<QDate>("latest");
        QTest::addColumn<QString>("caption");
        // A booking from 10 March 00:00 leaves the whole of the 9th free up to hour 24, so the 9th
        // is the last day and no time of day needs to be told. With 14:00 the 10th is partly free,
        // so the day is offered and the caption carries the limit.
        QTest::newRow("next at midnight") << At(2026, 3, 10) << day(9) << "Change Reservation End";
        QTest::newRow("next at 14:00") << At(2026, 3, 10, 14) << day(10) << "Can Extend to; 3/10/2026 2:00:00 PM";
    }
    void changeEndBoundByTheNextBooking()
    {
        QFETCH(QDateTime, next);
        const int id = site->booking(1, At(2026, 3, 3, 9), At(2026, 3, 6)); // ends Friday midnight
        // It is booked in the same room, 1, as the reservation under test; that is what makes it a
        // bound.
        site->booking(1, next, next.addDays(1));
        const auto a = site->open(ChangeEnd, TargetReservation, id);
        QVERIFY(a.setUp);
        const DialogSetUp &s = *a.setUp;
        // QTEST compares with the data column of that name directly, which is why caption and
        // latest are not fetched above.
        QTEST(s.caption, "caption");
        QTEST(s.through.latest, "latest");
        // The end may move back as far as the day the reservation starts, the 3rd, but no further.
        // The start itself is fixed here: its calendar is hidden and its hour disabled.
        QCOMPARE(s.through.earliest, day(3));
        QVERIFY(!s.from.shown);
        // An end at midnight on the 6th shows as the 5th, hour 24.
        QCOMPARE(s.through.selected, day(5));
        QCOMPARE(s.end.value, 24);
        QCOMPARE(s.start.enabled, false);
    }

    // Mirror of the end's bound: the earlier booking ends on 5 March at 15:00, so the 5th is the
    // first day on offer and the caption names the hour. The latest day is the reservation's own
    // last day, the 12th, as its end at 17:00 leaves hours on that day to start in.
    void changeStartBoundByThePreviousBooking()
    {
        const int id = site->booking(1, At(2026, 3, 10, 9), At(2026, 3, 12, 17));
        site->booking(1, At(2026, 3, 4), At(2026, 3, 5, 15));
        const auto a = site->open(ChangeStart, TargetReservation, id);
        QVERIFY(a.setUp);
        QCOMPARE(a.setUp->caption, QStringLiteral("Can shorten until: 3/5/2026 3:00:00 PM"));
        QCOMPARE(a.setUp->from.earliest, day(5));
        QCOMPARE(a.setUp->from.latest, day(12));
        QCOMPARE(a.setUp->start.value, 9);
        QVERIFY(!a.setUp->through.shown);
    }

    // A wait-list entry that began yesterday starts today at midnight for the actions that
    // show its start; change end and gap keep it.
    void pastWaitListStartMovesUp_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("movedUp");
        QTest::newRow("reserve from it") << int(FromWaitList) << true;
        QTest::newRow("change start") << int(ChangeStart) << true;
        QTest::newRow("move") << int(Move) << true;
        QTest::newRow("change end") << int(ChangeEnd) << false;
        QTest::newRow("gap") << int(Gap) << false;
    }
    void pastWaitListStartMovesUp()
    {
        QFETCH(int, action);
        QFETCH(bool, movedUp);
        // The entry begins on 1 March at 09:00, the day before the clock's date, and ends on the
        // 6th, so it is past at its start but not over.
        const int id = int(addWaitListEntry(*site->db, {.start = At(2026, 3, 1, 9), .end = At(2026, 3, 6), .name = "Wish", .last = "Adams", .first = "Grace", .eventType = "Meeting"}));
        const auto a = site->open(action, TargetWaitList, id);
        QVERIFY(a.setUp);
        // The model's copy is what is moved, to 2 March 00:00 and not to the present 12:00. The
        // row read back below still has 1 March 09:00, so leaving the dialog without saving
        // changes nothing.
        const QDateTime held = site->model->currentWaitList().dtmStart();
        QCOMPARE(held, movedUp ? At(2026, 3, 2) : At(2026, 3, 1, 9));
        if (movedUp) {
            QCOMPARE(a.setUp->from.selected, day(2));
            QCOMPARE(a.setUp->start.value, 0);
        }
        // Nothing is stored by a set-up.
        const DbRows rows = *site->db->query(QStringLiteral("SELECT Start FROM ExWaitList WHERE RequestID = :id"), {{"id", id}});
        QCOMPARE(Database::fromSql(rows.first().value(QStringLiteral("Start"))), At(2026, 3, 1, 9));
    }

    // Monday 09:00 to Friday 17:00: set up on the Sunday before, the gap may begin Tuesday
    // to Thursday; set up on Wednesday, from Wednesday on.
    void gapFirstDay_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("first");
        // The gap has to leave a piece of the reservation on both sides: from the day after the
        // start, 9 + 1 = 10, to the day before the end, 13 - 1 = 12. On Wednesday the 11th the
        // 10th is over, so the first day becomes the later of the two, the 11th.
        QTest::newRow("the Sunday before") << At(2026, 3, 8, 10) << day(10);
        QTest::newRow("on Wednesday") << At(2026, 3, 11, 10) << day(11);
    }
    void gapFirstDay()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, first);
        // The last argument makes the booking permanent, which the set-up has to show while
        // keeping the user from changing it.
        const int id = site->booking(1, At(2026, 3, 9, 9), At(2026, 3, 13, 17), true);
        // The clock is moved after booking and before opening, because the set-up works out the
        // first day from the present date.
        site->clock.set(now);
        const auto a = site->open(Gap, TargetReservation, id);
        QVERIFY(a.setUp);
        const DialogSetUp &s = *a.setUp;
        QCOMPARE(s.from.selected, first);
        QCOMPARE(s.from.earliest, first);
        QCOMPARE(s.through.earliest, first);
        QCOMPARE(s.from.latest, day(12));
        QCOMPARE(s.through.selected, day(12));
        // The hours are taken from the reservation's own start and end, 09:00 and 17:00, even
        // though the gap's days differ from its first and last day.
        QCOMPARE(s.start.value, 9);
        QCOMPARE(s.end.value, 17);
        QVERIFY(s.permanent);
        QVERIFY(!s.permanentEnabled);
        QCOMPARE(s.tabs.size(), 1);
    }

    // An item that cannot be loaded stops the action; the item loaded before is neither
    // offered nor touched.
    void missingItemStopsTheAction()
    {
        const int id = site->booking(1, At(2026, 3, 3, 9), At(2026, 3, 3, 17));
        // This first open succeeds and leaves its item in the model. Without it the test could not
        // tell a refused load from one that silently falls back on the previous item.
        QVERIFY(site->open(ChangeEnd, TargetReservation, id).setUp);
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Reservation not found"));
        const auto a = site->open(ChangeEnd, TargetReservation, id + 100);
        QVERIFY(!a.show);
        QVERIFY(!a.setUp);
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Reservation not found"));
        site->open(Delete, TargetReservation, id + 100);
        // Delete acts at once, without a dialog, so a wrong fallback would have removed the first
        // reservation. A row that is gone comes back with a null ID; here the ID must still be
        // there.
        QVERIFY(!site->reservation(id).isNull(QStringLiteral("ID")));
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Wait List record not found"));
        QVERIFY(!site->open(FromWaitList, TargetWaitList, 77).show);
    }

    // The reservation made from an entry is the entry's person's at the entry's location.
    void reserveFromWaitListKeepsLocationAndPerson()
    {
        // The person is added first with South as area, unlike the North of the default person, so
        // the name and the criterion checked below cannot come from the defaults by chance.
        addPerson(*site->db, {.last = "Baker", .first = "Tom", .eventType = "Meeting", .area = "South"});
        const int id = int(addWaitListEntry(*site->db, {.asset = 3, .start = At(2026, 3, 4, 9), .end = At(2026, 3, 4, 17), .name = "Baker, Tom", .last = "Baker", .first = "Tom", .eventType = "Meeting", .searchProfile = "South only"}));
        site->model->opener.reset(); // opened by the wait list: no detail window
        const auto a = site->open(FromWaitList, TargetWaitList, id);
        QVERIFY(a.setUp);
        QCOMPARE(*a.setUp->assetName, QStringLiteral("Lakeview"));
        // The entry's own search profile is used rather than the person's default "Rooms", and it
        // narrows the criteria to the single one for South.
        QCOMPARE(*a.setUp->search, QStringLiteral("South only"));
        QCOMPARE(*a.setUp->criteria, QStringList{"Any Meeting in South"});
        QCOMPARE(*a.setUp->name, QStringLiteral("Baker, Tom"));
        QCOMPARE(site->model->strLast, QStringLiteral("Baker"));
        QCOMPARE(a.setUp->from.selected, day(4));
        QCOMPARE(a.setUp->end.value, 17);
    }

    // The reservation began at 08:00 today, yet no message is scripted: having started does not
    // stop an extension. The end at 7 March 00:00 is shown as the 6th, hour 24.
    void guestExtensionOfAReservationEndingAtMidnight()
    {
        const int id = site->booking(257, At(2026, 3, 2, 8), At(2026, 3, 7));
        const auto a = site->open(GuestExtension, TargetReservation, id);
        // commitNow comes together with a set-up: the fields are filled as for a dialog and then
        // committed without waiting for the user.
        QVERIFY(a.setUp && a.commitNow);
        QCOMPARE(a.setUp->through.selected, day(6));
        QCOMPARE(a.setUp->end.value, 24);
        QCOMPARE(a.setUp->start.value, 8);
        QCOMPARE(*a.setUp->eventType, QStringLiteral("Guest Extension"));
        // The criterion is built from the new event type, not from that of the stored reservation,
        // so the event type must be settled before the criteria are made.
        QCOMPARE(*a.setUp->criteria, QStringList{"Any Guest Extension in North"});
        // The start's calendar reaches 5 years ahead here, to 2 March 2031, against 100 years for
        // a new reservation or a move.
        QCOMPARE(a.setUp->from.latest, day(2).addYears(5));
    }

    void deleteAsksOnlyForAStartedReservation()
    {
        const int tomorrow = site->booking(1, At(2026, 3, 3, 9), At(2026, 3, 3, 17));
        site->open(Delete, TargetReservation, tomorrow);
        // No message was scripted for this one: a reservation still ahead is removed without a
        // question, and its ID reads as null afterwards.
        QVERIFY(site->reservation(tomorrow).isNull(QStringLiteral("ID")));

        const int running = site->booking(2, At(2026, 3, 2, 11), At(2026, 3, 2, 17));
        // Three answers lead three ways: Cancel leaves the end at 17:00, Yes shortens the
        // reservation, and No deletes it.
        site->prompt.expectMessage(Prompt::AnswerCancel, QStringLiteral("Enter Yes to shorten the reservation or No to Delete it"));
        QVERIFY(!site->open(Delete, TargetReservation, running).show);
        QCOMPARE(site->reservation(running).dateTime(QStringLiteral("End")), At(2026, 3, 2, 17));

        site->prompt.expectMessage(Prompt::AnswerYes);
        site->open(Delete, TargetReservation, running);
        // Yes moves the end to the present moment, 12:00, and keeps the row. Result then holds the
        // reservation's id, where an action that changed nothing leaves 0.
        QCOMPARE(site->reservation(running).dateTime(QStringLiteral("End")), At(2026, 3, 2, 12));
        QCOMPARE(site->model->Result, running);
    }

    // Another desk holds the database in a write while a reservation is deleted: the error box
    // says so, at once (no wait for the lock here); Ignore leaves the reservation as it was,
    // and Retry, once the other desk has let go, deletes it.
    void deleteStoppedByAnotherDesk()
    {
        const int id = site->booking(1, At(2026, 3, 3, 9), At(2026, 3, 3, 17));
        const int linked = site->booking(2, At(2026, 3, 3, 9), At(2026, 3, 3, 17));
        // The second reservation is linked to the first, so deleting the first must take both.
        // That makes it visible whether a stopped delete leaves half the work done.
        QVERIFY(site->db->execute(QStringLiteral("UPDATE Reservation SET Link = :id WHERE ID = :linked"),
                                  {{"id", id}, {"linked", linked}}));
        Result<std::unique_ptr<Database>> opened = Database::open(site->dir.databasePath());
        QVERIFY2(opened, qPrintable(opened.reason()));
        const std::unique_ptr<Database> otherDesk = opened.take();
        QVERIFY(otherDesk->begin());
        // The open transaction alone is not enough; this update makes the second connection hold
        // the write lock until it commits. It touches the linked row, but the lock covers the
        // whole database.
        QVERIFY(otherDesk->execute(QStringLiteral("UPDATE Reservation SET Attendees = 3 WHERE ID = :id"), {{"id", linked}}));
        // Without a zero timeout the delete would wait for the lock before it reports the error,
        // and the test would stand still for that time.
        site->db->setBusyTimeout(0);

        // This prompt takes the messages in place of the site's own for the rest of the test,
        // since it can also run a step when a message appears.
        ScriptedPromptWithSteps prompt;
        prompt.expectMessage(Prompt::AnswerIgnore, QStringLiteral("Task = Deleting Reservation"));
        QVERIFY(!site->open(Delete, TargetReservation, id).show);
        QCOMPARE(prompt.records().size(), 1);
        QCOMPARE(prompt.records().first().buttons, Prompt::AbortRetryIgnore);
        QCOMPARE(site->model->Result, 0);
        // Both rows must survive the ignored error: the delete of the pair is all or nothing.
        QVERIFY(!site->reservation(id).isNull(QStringLiteral("ID")));
        QVERIFY(!site->reservation(linked).isNull(QStringLiteral("ID")));

        prompt.expectMessage(Prompt::AnswerRetry, QStringLiteral("Task = Deleting Reservation"));
        // The other desk commits while the error box is up. Committing sooner would let the delete
        // succeed without any box; committing later would make the retry fail again.
        prompt.whenNextMessage([&otherDesk] { QVERIFY(otherDesk->commit()); });
        QVERIFY(!site->open(Delete, TargetReservation, id).show);
        QVERIFY(prompt.allAnswered());
        // The count includes the box answered with Ignore, so 2 means the retry went through
        // without a third one.
        QCOMPARE(prompt.records().size(), 2);
        QVERIFY(site->reservation(id).isNull(QStringLiteral("ID")));
        QVERIFY(site->reservation(linked).isNull(QStringLiteral("ID")));
    }

    // A running reservation that began yesterday ends at the start of today, with a note of
    // category "Cancellation" that gives the reason.
    void cancelOfARunningReservation()
    {
        const int id = site->booking(1, At(2026, 3, 1, 9), At(2026, 3, 5, 17));
        site->prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("began prior to today"));
        site->prompt.expectInput(QStringLiteral("Trip cancelled"), false, QStringLiteral("reason for canceling"));
        QVERIFY(!site->open(Cancel, TargetReservation, id).show);
        // The end becomes 2 March 00:00, not the present 12:00, so the whole of today is given
        // back.
        QCOMPARE(site->reservation(id).dateTime(QStringLiteral("End")), At(2026, 3, 2));
        QCOMPARE(site->model->Result, id);
        const DbRows notes = *site->db->query(QStringLiteral("SELECT * FROM \"Note\" WHERE Reservation = :id"), {{"id", id}});
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().text(QStringLiteral("NoteCategory")), QStringLiteral("Cancellation"));
        // An end at midnight is written as the date alone; one with a time of day shows it, as in
        // the next test's "3/2/2026 8:00:00 AM". The note's Name is the moment of writing,
        // 12:00:00 PM, and not the new end.
        QCOMPARE(notes.first().text(QStringLiteral("Note")), QStringLiteral("Ended at 3/2/2026 due to: Trip cancelled"));
        QCOMPARE(notes.first().text(QStringLiteral("Name")), QStringLiteral("3/2/2026 12:00:00 PM"));
    }

    // Ending at the start of today would put the end at 00:00, before the start at 08:00. The end
    // therefore stops at the start itself, which leaves a reservation of zero length.
    void cancelOfOneThatBeganToday()
    {
        const int id = site->booking(1, At(2026, 3, 2, 8), At(2026, 3, 2, 17));
        site->prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("shortened to zero time"));
        // An empty reason does not stop the cancellation: the end is still moved, and the note is
        // written with nothing after "due to: ".
        site->prompt.expectInput(QString(), true);
        site->open(Cancel, TargetReservation, id);
        QCOMPARE(site->reservation(id).dateTime(QStringLiteral("End")), At(2026, 3, 2, 8));
        const DbRows notes = *site->db->query(QStringLiteral("SELECT \"Note\" FROM \"Note\" WHERE Reservation = :id"), {{"id", id}});
        QCOMPARE(notes.first().text(QStringLiteral("Note")), QStringLiteral("Ended at 3/2/2026 8:00:00 AM due to: "));
    }

    // Shortening a reservation of a later day to today would put its end before its start.
    void cancelOfOneNotBegunIsRefused()
    {
        const int id = site->booking(1, At(2026, 3, 4, 8), At(2026, 3, 4, 17));
        site->prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("has not begun yet"));
        site->open(Cancel, TargetReservation, id);
        QCOMPARE(site->reservation(id).dateTime(QStringLiteral("End")), At(2026, 3, 4, 17));
        QCOMPARE(site->model->Result, 0);
    }

    // Each criterion lists its free rooms; a reservation being changed leaves its own room free.
    void freeLocationsForACriterion()
    {
        const int harbor = site->booking(1, At(2026, 3, 3, 9), At(2026, 3, 3, 17));
        QVERIFY(site->open(NewReservation, TargetReservation, 0).setUp);
        // Two hours inside the booking of 09:00 to 17:00, so Harbor is taken although neither end
        // of the search meets an end of the booking.
        const QDateTime from = At(2026, 3, 3, 10), to = At(2026, 3, 3, 12);
        // Criteria are counted from 1: 1 is Meeting in North, 2 is Meeting in South. With two
        // criteria, 3 is refused rather than answered with an empty list. The fallback "failed"
        // makes a failed search show up as a wrong list.
        QCOMPARE(site->model->searchCriterion(1, from, to).valueOr({"failed"}), QStringList{"Summit"});
        QCOMPARE(site->model->searchCriterion(2, from, to).valueOr({"failed"}), QStringList{"Lakeview"});
        QVERIFY(site->model->searchCriterion(3, from, to).isRefused());
        QCOMPARE(site->model->mapLevel({"Harbor", "Summit"}), 2);
        QCOMPARE(site->model->mapLevel({"Harbor", "Lakeview"}), 0);

        QVERIFY(site->open(Move, TargetReservation, harbor).setUp);
        // Harbor is back in the list because its only booking in that time is the one being moved;
        // its own time must not count against it.
        QCOMPARE(site->model->searchCriterion(1, from, to).valueOr({"failed"}), QStringList({"Harbor", "Summit"}));
        QCOMPARE(site->model->quickSearch("North", "Meeting", from, to).valueOr({"failed"}),
                 QStringList({"Harbor", "Summit"}));
        // The action is switched on the model alone, with the same reservation still loaded. Under
        // ChangeEnd the reservation's own booking does count, so Harbor drops out: leaving it out
        // depends on the action and not just on the loaded item.
        site->model->ActionType = ChangeEnd;
        QCOMPARE(site->model->quickSearch("North", "Meeting", from, to).valueOr({"failed"}), QStringList{"Summit"});
    }

    // "Show Map" takes the level the listed locations share: rooms without a level at the
    // head of the list are passed over, one after a placed room disables the button.
    void mapLevelOfTheListedLocations_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("level");
        QTest::newRow("2, 2 and 2") << QStringList{"Harbor", "Summit", "Desk N-01"} << 2;
        QTest::newRow("2 and 3") << QStringList{"Harbor", "Lakeview"} << 0;
        // 0 doubles as "no level" for a room and "no map to show" as the answer. Leading zeros are
        // skipped until a room gives a level, here 2; from then on each further room must match
        // it.
        QTest::newRow("none, then 2") << QStringList{"Cellar", "Harbor"} << 2;
        QTest::newRow("none, none, then 3") << QStringList{"Cellar", "Attic", "Lakeview"} << 3;
        QTest::newRow("2, then none") << QStringList{"Harbor", "Cellar"} << 0;
        // Summit is on level 2 like Harbor, but the Cellar between them has already settled the
        // answer as 0, and a later match does not bring it back.
        QTest::newRow("2, none, then 2") << QStringList{"Harbor", "Cellar", "Summit"} << 0;
        QTest::newRow("none only") << QStringList{"Cellar"} << 0;
        QTest::newRow("empty list") << QStringList{} << 0;
    }
    void mapLevelOfTheListedLocations()
    {
        QFETCH(QStringList, names);
        // Two rooms on no map, in no area the searches look at.
        addAsset(*site->db, {.id = 20, .name = QStringLiteral("Cellar"), .more = {{"LocationLvl", 0}}});
        addAsset(*site->db, {.id = 21, .name = QStringLiteral("Attic"), .more = {{"LocationLvl", 0}}});
        // The lists are read again once both rooms are stored and before the dialog is set up, so
        // that Cellar and Attic are known when their levels are looked up by name.
        site->lists.LoadAllLists();
        QVERIFY(site->open(NewReservation, TargetReservation, 0).setUp);
        QTEST(site->model->mapLevel(names), "level");
    }

    // A reservation is started when its start is at or before the present moment: deleting
    // it asks whether to shorten it instead; one that starts later goes without a question.
    void deleteAsksFromTheStartOn_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<bool>("asked");
        QTest::newRow("started a minute ago") << At(2026, 3, 2, 11, 59) << true;
        // The boundary itself: a start equal to the clock's 12:00:00 counts as started, and one
        // second more does not.
        QTest::newRow("starts this moment") << At(2026, 3, 2, 12, 0) << true;
        QTest::newRow("starts in a second") << At(2026, 3, 2, 12, 0, 1) << false;
        QTest::newRow("starts in a minute") << At(2026, 3, 2, 12, 1) << false;
    }
    void deleteAsksFromTheStartOn()
    {
        QFETCH(QDateTime, start);
        QFETCH(bool, asked);
        const int id = site->booking(1, start, At(2026, 3, 2, 17));
        if (asked)
            site->prompt.expectMessage(Prompt::AnswerCancel, QStringLiteral("Reservation has already started."));
        QVERIFY(!site->open(Delete, TargetReservation, id).show);
        // The count also proves the silent case: for a start still ahead no message at all may
        // appear.
        QCOMPARE(site->prompt.records().size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(site->prompt.records().first().buttons, Prompt::YesNoCancel);
            QCOMPARE(site->prompt.records().first().icon, Prompt::Question);
        }
        // Cancel keeps a started one; one not started is deleted at once.
        QCOMPARE(site->reservation(id).isNull(QStringLiteral("ID")), !asked);
    }

    // The calendars and the end hour each set-up gives an item of 5 March 09:00 to midnight
    // at the end of 7 March, set up on 2 March: moves and a wait-list entry's start change
    // refuse days before today, and a gap shows the end at midnight as hour 24.
    void calendarsOfTheChanges_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("fromShown");
        QTest::addColumn<QDate>("fromEarliest");
        QTest::addColumn<QDate>("fromLatest");
        QTest::addColumn<bool>("throughShown");
        QTest::addColumn<QDate>("throughEarliest");
        QTest::addColumn<QDate>("throughLatest");
        QTest::addColumn<int>("endHour"); // -1: not set
        const QDate today = day(2), later = day(2).addYears(100);
        QTest::newRow("move a reservation") << int(Move) << int(TargetReservation) << true << today << later << true
                                            << today << later << 24;
        QTest::newRow("move a wait-list entry")
            << int(Move) << int(TargetWaitList) << true << today << later << true << today << later << 24;
        // The latest start is the date of the end as stored, the 8th, although that end is
        // midnight and shows elsewhere as the 7th. The end's calendar is hidden, so its dates are
        // left invalid and go unchecked.
        QTest::newRow("change a wait-list entry's start") << int(ChangeStart) << int(TargetWaitList) << true << today
                                                          << day(8) << false << QDate() << QDate() << -1;
        // The earliest end is today, the 2nd, even though the entry starts on the 5th; a
        // reservation's end, by contrast, is bounded by its own start day.
        QTest::newRow("change a wait-list entry's end") << int(ChangeEnd) << int(TargetWaitList) << false << QDate()
                                                        << QDate() << true << today << later << 24;
        // The day after the start is 5 + 1 = 6, and the day before the stored end is 8 - 1 = 7.
        // Both calendars get the same range, and a wait-list entry is treated alike.
        QTest::newRow("gap in a reservation") << int(Gap) << int(TargetReservation) << true << day(6) << day(7) << true
                                              << day(6) << day(7) << 24;
        QTest::newRow("gap in a wait-list entry")
            << int(Gap) << int(TargetWaitList) << true << day(6) << day(7) << true << day(6) << day(7) << 24;
    }
    void calendarsOfTheChanges()
    {
        QFETCH(int, action);
        QFETCH(int, target);
        QFETCH(bool, fromShown);
        QFETCH(bool, throughShown);
        QFETCH(int, endHour);
        const QDateTime start = At(2026, 3, 5, 9), end = At(2026, 3, 8);
        // Both kinds of item get the same times in the same room, so a difference between two rows
        // comes from the target or the action.
        const int id = target == TargetReservation
                           ? site->booking(1, start, end)
                           : int(addWaitListEntry(*site->db, {.asset = 1, .start = start, .end = end, .name = "Wish", .last = "Adams", .first = "Grace", .eventType = "Meeting"}));
        const auto a = site->open(action, target, id);
        QVERIFY(a.show && a.setUp);
        const DialogSetUp &s = *a.setUp;
        QCOMPARE(s.from.shown, fromShown);
        // The limits are compared just for a calendar that is shown; for a hidden one the row
        // holds invalid dates as fillers.
        if (fromShown) {
            QTEST(s.from.earliest, "fromEarliest");
            QTEST(s.from.latest, "fromLatest");
        }
        QCOMPARE(s.through.shown, throughShown);
        if (throughShown) {
            QTEST(s.through.earliest, "throughEarliest");
            QTEST(s.through.latest, "throughLatest");
        }
        if (endHour >= 0)
            QCOMPARE(s.end.value, endHour);
    }

private:
    // Owned for a single row: init fills it and cleanup empties it, so it must not be used outside
    // a running test.
    std::unique_ptr<DialogSite> site;
};

// Runs on a QCoreApplication, so these tests need no display; creating a widget in one of them
// would abort the program.
QTEST_GUILESS_MAIN(tst_ReservationSetUp)
#include "tst_reservationsetup.moc"
