// Which activation each action code, target type and key asks for; the hour captions and
// the date-plus-hours moments of the dialog.

#include "DialogDispatch.h"
#include "DialogMoment.h"
#include "HourCaption.h"
#include "TestFixture.h"

#include <QLocale>
#include <QTest>

// Test columns pass their values through Qt's metatype system, so each enum used as a column type
// is made known to it here.
Q_DECLARE_METATYPE(DialogDispatch::Kind)
Q_DECLARE_METATYPE(DialogDispatch::SetUpKind)
Q_DECLARE_METATYPE(DialogDispatch::ImmediateKind)

class tst_DialogDispatch : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;
private slots:
    // A row gives the three inputs of decide and all four parts of its answer. The helpers below
    // fill in the parts that do not apply, so a row also checks that, for example, a refusal asks
    // for no set-up and a set-up carries no refusal text.
    void dispatch_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<DialogDispatch::Kind>("kind");
        QTest::addColumn<DialogDispatch::SetUpKind>("setUp");
        QTest::addColumn<DialogDispatch::ImmediateKind>("immediate");
        QTest::addColumn<QString>("refusal");

        const auto setUp = [](const char *name, int action, int target, int key, DialogDispatch::SetUpKind kind) {
            QTest::newRow(name) << action << target << key << DialogDispatch::SetUp << kind << DialogDispatch::NoImmediate
                                << QString();
        };
        // The key is fixed at 5, so these rows cover immediate actions on an existing item only
        // and say nothing about a missing key.
        const auto now = [](const char *name, int action, int target, DialogDispatch::ImmediateKind kind) {
            QTest::newRow(name) << action << target << 5 << DialogDispatch::Immediate << DialogDispatch::NoSetUpKind
                                << kind << QString();
        };
        // The text is compared whole and in English, so a reworded refusal in decide has to be
        // changed here too.
        const auto refuse = [](const char *name, int action, int target, int key, const char *text) {
            QTest::newRow(name) << action << target << key << DialogDispatch::Refuse << DialogDispatch::NoSetUpKind
                                << DialogDispatch::NoImmediate << QString::fromLatin1(text);
        };

        // Neither the odd target 7 nor the key 0 is refused: a new reservation does not depend on
        // the target and has no existing item to refer to.
        setUp("new reservation, any target", 3, 7, 0, DialogDispatch::NewReservation);
        setUp("new wait list, target checked by its set-up", 4, 1, 0, DialogDispatch::NewWaitList);
        now("delete reservation", 7, 1, DialogDispatch::DeleteReservation);
        now("delete wait list", 7, 2, DialogDispatch::DeleteWaitList);
        now("delete work order", 7, 3, DialogDispatch::DeleteWorkOrder);
        refuse("delete, other target", 7, 4, 5, "Invalid Target Type");
        setUp("change start reservation", 8, 1, 5, DialogDispatch::ChangeReservationStart);
        setUp("change start wait list", 8, 2, 5, DialogDispatch::ChangeWaitListStart);
        // Each refusing row has just one thing wrong, here the key, so the expected text shows
        // which check answered. No row pairs a bad target with a missing key, so the order of
        // those two checks is left open.
        refuse("change start, no key", 8, 1, 0, "No Existing Item Referenced");
        refuse("change start, work order", 8, 3, 5, "Invalid Target Type");
        setUp("move reservation", 9, 1, 5, DialogDispatch::MoveReservation);
        setUp("move wait list", 9, 2, 5, DialogDispatch::MoveWaitList);
        refuse("move, no key", 9, 2, 0, "No Existing Item Referenced");
        refuse("move, other target", 9, 0, 5, "Invalid Target Type");
        setUp("change end reservation", 10, 1, 5, DialogDispatch::ChangeReservationEnd);
        setUp("change end wait list", 10, 2, 5, DialogDispatch::ChangeWaitListEnd);
        refuse("change end, no key", 10, 1, 0, "No Existing Item Referenced");
        setUp("gap reservation", 11, 1, 5, DialogDispatch::GapReservation);
        setUp("gap wait list", 11, 2, 5, DialogDispatch::GapWaitList);
        // A missing key is worded differently by action: the gap and reserve-from-wait-list
        // actions say "Invalid Key", the change and move actions "No Existing Item Referenced".
        refuse("gap, no key", 11, 1, 0, "Invalid Key");
        refuse("gap, work order", 11, 3, 5, "Invalid Target Type");
        setUp("guest extension", 14, 1, 5, DialogDispatch::GuestExtension);
        refuse("guest extension of a wait list", 14, 2, 5, "Invalid Target Type");
        now("cancel", 16, 1, DialogDispatch::CancelReservation);
        refuse("cancel a wait list", 16, 2, 5, "Invalid Target Type");
        setUp("reserve from wait list", 20, 2, 5, DialogDispatch::FromWaitList);
        refuse("reserve from a reservation", 20, 1, 5, "Invalid Target Type");
        refuse("reserve from wait list, no key", 20, 2, 0, "Invalid Key");
        // A code that decide does not know is not a refusal. It yields NoSetUp with an empty text,
        // so the caller has nothing to show and nothing to set up.
        QTest::newRow("unknown code") << 12 << 1 << 5 << DialogDispatch::NoSetUp << DialogDispatch::NoSetUpKind
                                      << DialogDispatch::NoImmediate << QString();
    }
    void dispatch()
    {
        QFETCH(int, action);
        QFETCH(int, target);
        QFETCH(int, key);
        const DialogDispatch d = DialogDispatch::decide(action, target, key);
        // QTEST compares with the current row's column of the given name and ends the function at
        // the first difference, so a wrong kind is reported before the details that follow from
        // it.
        QTEST(d.kind, "kind");
        QTEST(d.setUp, "setUp");
        QTEST(d.immediate, "immediate");
        QTEST(d.refusal, "refusal");
    }

    // The two captions differ only at midnight: sliding always shows a clock hour, while settled
    // uses the word for hour 0 and hour 24.
    void hourCaptions_data()
    {
        QTest::addColumn<bool>("start");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("sliding");
        QTest::addColumn<QString>("settled");
        QTest::newRow("midnight start") << true << 0 << "Start at 12 am"
                                        << "Start as Midnight";
        QTest::newRow("morning") << true << 9 << "Start at 9 am"
                                 << "Start at 9 am";
        // Noon is the edge of the 12-hour clock: hour 12 must read 12 pm, not 0 pm, and it has no
        // word of its own when settled.
        QTest::newRow("noon") << false << 12 << "End at 12 pm"
                              << "End at 12 pm";
        QTest::newRow("afternoon") << false << 17 << "End at 5 pm"
                                   << "End at 5 pm";
        // Hour 24 is the end of the chosen day. It reads 12 am like hour 0, although it lies a
        // full day later.
        QTest::newRow("end of day") << false << 24 << "End at 12 am"
                                    << "End as Midnight";
    }
    void hourCaptions()
    {
        QFETCH(bool, start);
        QFETCH(int, hour);
        QTEST(HourCaption::sliding(start, hour), "sliding");
        QTEST(HourCaption::settled(start, hour), "settled");
    }

    // A program whose times run on a 24-hour clock shows its hours that way too.
    void hourCaptionsFollowTheProgramsClock()
    {
        // The default locale belongs to the whole process, so pinLocale at the end puts the tests'
        // own locale back. Otherwise the rest of the run would see German hours.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(HourCaption::sliding(true, 9), QStringLiteral("Start at 09:00"));
        QCOMPARE(HourCaption::sliding(false, 17), QStringLiteral("End at 17:00"));
        TestFixture::pinLocale();
    }

    void moments()
    {
        const QDate friday(2026, 3, 27);
        // Hour 24 is the next day at midnight, also on the night the clocks go forward.
        QCOMPARE(DialogMoment(QDate(2026, 3, 28), 24).toDateTime(), QDateTime(QDate(2026, 3, 29), QTime(0, 0), Qt::UTC));
        QCOMPARE(DialogMoment(friday, 17).toDateTime(), QDateTime(friday, QTime(17, 0), Qt::UTC));
        // An end at midnight shows as the day before with hour 24; any other end as it is.
        const DialogMoment midnight = DialogMoment::fromEnd(QDateTime(friday, QTime(0, 0), Qt::UTC));
        // Traced: an end of 27 March 00:00 becomes 26 March with hour 24, and toDateTime turns
        // that back into 27 March 00:00. The user sees the last day the booking covers.
        QCOMPARE(midnight.date(), friday.addDays(-1));
        QCOMPARE(midnight.hour(), 24);
        const DialogMoment five = DialogMoment::fromEnd(QDateTime(friday, QTime(17, 0), Qt::UTC));
        QCOMPARE(five.date(), friday);
        QCOMPARE(five.hour(), 17);
        // A start at midnight is not moved back: it belongs to the day it opens, so it keeps its
        // date and hour 0.
        QCOMPARE(DialogMoment::fromStart(QDateTime(friday, QTime(0, 0), Qt::UTC)).hour(), 0);
    }
};

// No widget is created here, so the test runs on a core application and needs no display.
QTEST_GUILESS_MAIN(tst_DialogDispatch)
#include "tst_dialogdispatch.moc"
