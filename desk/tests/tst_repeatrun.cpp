// A repeat run on a small site: the copies stored at the planner's dates with the same
// duration, the question after a copy that fails, the search per copy, and the run's end.

#include "DialogSite.h"
#include "RepeatRun.h"

// Each test builds its own DialogSite, books the reservation to repeat, runs a request with a
// Recorder's hooks, and then compares both the returned ids and the rows in the database. No rows
// pass from one test to the next, so asset numbers and row counts can be fixed values.
class tst_RepeatRun : public QObject
{
    Q_OBJECT

    struct Recorder
    {
        // One entry per progress call, as "text @percent", or "<closed>" for a call with empty
        // text.
        QStringList progress;
        // Every question is kept, even one no answer was prepared for, so a test can prove that
        // none was asked.
        QStringList questions;
        QList<bool> answers; // the answers to the questions, in turn; No when exhausted
        // Both lambdas capture this, so the Recorder must stay in place until the run is over; the
        // tests hold it as a local beside the call. The hooks are filled by position: progress
        // first, then the question.
        RepeatRun::Hooks hooks()
        {
            return {[this](const QString &text, int percent) {
                        progress << (text.isEmpty() ? QStringLiteral("<closed>") : text + QStringLiteral(" @") + QString::number(percent));
                    },
                    [this](const QString &question) {
                        questions << question;
                        return answers.isEmpty() ? false : answers.takeFirst();
                    }};
        }
    };

    // Copies and interval stay text because run() reads the numbers itself, which
    // countsThatCopyNothing() relies on. The base, the person's name and copyExactly keep their
    // defaults unless the test sets them.
    static RepeatRun::Request make(int id, RepeatPlanner::Way way, const QString &copies, const QString &interval)
    {
        RepeatRun::Request request;
        request.id = id;
        request.way = way;
        request.copies = copies;
        request.interval = interval;
        return request;
    }
    // Keeps the order of the ids, so comparing the lists also checks the order in which the copies
    // were stored.
    static QList<QDateTime> starts(DialogSite &site, const QList<int> &ids)
    {
        QList<QDateTime> list;
        for (int id : ids)
            list << ReadDateTime(site.reservation(id).value(QStringLiteral("Start")));
        return list;
    }
    // Text in another format gives an invalid QDateTime, which equals none of the expected dates,
    // so a wrongly stored value fails the comparison.
    static QDateTime ReadDateTime(const QVariant &v)
    {
        return QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

private slots:
    void weeklyCopiesKeepTimeAndDuration()
    {
        DialogSite site;
        const int id = site.booking(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 30));
        RepeatRun::Request request = make(id, RepeatPlanner::Weeks, QStringLiteral("3"), QStringLiteral("2"));
        request.base = At(2026, 3, 3, 9, 0);
        Recorder rec;
        const auto result = RepeatRun(*site.db, &site.lists).run(request, rec.hooks());
        QVERIFY(result.hasValue());
        QCOMPARE(result->stored.size(), 3);
        QCOMPARE(starts(site, result->stored),
                 (QList<QDateTime>{At(2026, 3, 17, 9, 0), At(2026, 3, 31, 9, 0), At(2026, 4, 14, 9, 0)}));
        for (int copy : result->stored) {
            const DbRow row = site.reservation(copy);
            QCOMPARE(row.value(QStringLiteral("Asset")).toInt(), 1);
            // The booking runs from 9:00 to 10:30, so each copy must span 90 * 60 = 5400 seconds.
            QCOMPARE(ReadDateTime(row.value(QStringLiteral("Start"))).secsTo(ReadDateTime(row.value(QStringLiteral("End")))), 90 * 60);
        }
        // The percentages fit copy / (copies + 1): with three copies the first shows 1 / 4 = 25
        // and the third 3 / 4 = 75.
        QCOMPARE(rec.progress.first(), QStringLiteral("Copy 1: 3/17/2026 9:00:00 AM - 3/17/2026 10:30:00 AM @25"));
        QCOMPARE(rec.progress.at(2).section(QLatin1Char('@'), 1), QStringLiteral("75"));
        QCOMPARE(rec.progress.last(), QStringLiteral("<closed>"));
        QVERIFY(rec.questions.isEmpty());
    }

    // Three copies are asked for and copy 2 fails in both rows. Going on stores copies 1 and 3;
    // ending the run leaves copy 1 alone, which is kept and not undone.
    void failedCopyAsksAndNoEndsTheRun_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<int>("stored");
        QTest::newRow("yes goes on") << true << 2;
        QTest::newRow("no ends the run") << false << 1;
    }
    void failedCopyAsksAndNoEndsTheRun()
    {
        QFETCH(bool, goOn);
        QFETCH(int, stored);
        DialogSite site;
        const int id = site.booking(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0));
        site.booking(1, At(2026, 3, 5, 9, 30), At(2026, 3, 5, 11, 0)); // takes copy 2's time
        RepeatRun::Request request = make(id, RepeatPlanner::Days, QStringLiteral("3"), QStringLiteral("1"));
        request.base = At(2026, 3, 3, 9, 0);
        Recorder rec;
        rec.answers = {goOn};
        const auto result = RepeatRun(*site.db, &site.lists).run(request, rec.hooks());
        QVERIFY(result.hasValue());
        QCOMPARE(result->stored.size(), stored);
        // Comparing the whole list proves the question came exactly once, also when the run went
        // on to copy 3.
        QCOMPARE(rec.questions,
                 QStringList{QStringLiteral("Problem occured in copy 2 : 3/5/2026 9:00:00 AM - 3/5/2026 10:00:00 AM Continue?")});
        // The progress is closed on both ways out, including the run ended by No.
        QCOMPARE(rec.progress.last(), QStringLiteral("<closed>"));
    }

    // The wording differs from that of the interval ways: "for ... to ..." in place of " : ... -
    // ...". The function is called directly, so no site or failing copy is needed.
    void questionOfTheCalendarWays()
    {
        QCOMPARE(RepeatRun::failureQuestion(RepeatPlanner::PickDates, 4, At(2026, 4, 1, 9, 0), At(2026, 4, 1, 10, 0)),
                 QStringLiteral("Problem occured in copy 4 for 4/1/2026 9:00:00 AM to 4/1/2026 10:00:00 AM Continue?"));
    }

    // Each copy after the first is made from the copy before it; the dates come from the base.
    void weekdayOfMonthCopies()
    {
        DialogSite site;
        const int id = site.booking(2, At(2026, 3, 17, 14, 0), At(2026, 3, 17, 15, 0));
        RepeatRun::Request request = make(id, RepeatPlanner::DayWeekOfMonth, QStringLiteral("2"), QStringLiteral("1"));
        request.base = At(2026, 3, 17, 14, 0);
        Recorder rec;
        const auto result = RepeatRun(*site.db, &site.lists).run(request, rec.hooks());
        QVERIFY(result.hasValue());
        // 17 March is the third Tuesday, and so are 21 April and 19 May in their months.
        QCOMPARE(starts(site, result->stored), (QList<QDateTime>{At(2026, 4, 21, 14, 0), At(2026, 5, 19, 14, 0)}));
    }

    // The picked days are given out of order on purpose: copies are stored in the order of the
    // list, not sorted. Neither a copy count nor a base is set, so the list decides how many
    // copies there are, and 14:00 matches the repeated reservation.
    void pickedDates()
    {
        DialogSite site;
        const int id = site.booking(2, At(2026, 3, 17, 14, 0), At(2026, 3, 17, 15, 0));
        RepeatRun::Request request;
        request.id = id;
        request.way = RepeatPlanner::PickDates;
        request.picked = {QDate(2026, 3, 25), QDate(2026, 3, 19)};
        Recorder rec;
        const auto result = RepeatRun(*site.db, &site.lists).run(request, rec.hooks());
        QVERIFY(result.hasValue());
        QCOMPARE(starts(site, result->stored), (QList<QDateTime>{At(2026, 3, 25, 14, 0), At(2026, 3, 19, 14, 0)}));
    }

    // The person's profile searches North (Harbor, Summit), then South (Lakeview).
    void searchedAssetPerCopy()
    {
        DialogSite site;
        const int id = site.booking(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0));
        // Both North locations are busy from 8 to 12, which covers the copy's 9 to 10, so the
        // search has to go on to South and find asset 3.
        for (int asset : {1, 2})
            site.booking(asset, At(2026, 3, 4, 8, 0), At(2026, 3, 4, 12, 0));
        RepeatRun::Request request = make(id, RepeatPlanner::Days, QStringLiteral("1"), QStringLiteral("1"));
        request.last = QStringLiteral("Adams");
        request.first = QStringLiteral("Grace");
        // With an exact copy the location would be kept; turning that off makes the run search
        // with the profile of the person named above.
        request.copyExactly = false;
        Recorder rec;
        const auto result = RepeatRun(*site.db, &site.lists).run(request, rec.hooks());
        QVERIFY(result.hasValue());
        QCOMPARE(result->stored.size(), 1);
        QCOMPARE(site.reservation(result->stored.first()).value(QStringLiteral("Asset")).toInt(), 3);
    }

    // A copy for which no location is free is not stored, and the user is asked.
    void noAssetFoundStoresNothing()
    {
        DialogSite site;
        const int id = site.booking(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0));
        for (int asset : {1, 2, 3})
            site.booking(asset, At(2026, 3, 4, 8, 0), At(2026, 3, 4, 12, 0));
        // Counted after the blocking bookings, so the comparison at the end sees only what the run
        // itself writes.
        const int before = site.db->query(QStringLiteral("SELECT ID FROM Reservation"))->size();
        RepeatRun::Request request = make(id, RepeatPlanner::Days, QStringLiteral("1"), QStringLiteral("1"));
        request.last = QStringLiteral("Adams");
        request.first = QStringLiteral("Grace");
        request.copyExactly = false;
        Recorder rec;
        const auto result = RepeatRun(*site.db, &site.lists).run(request, rec.hooks());
        QVERIFY(result.hasValue());
        QVERIFY(result->stored.isEmpty());
        // A copy that finds no location is counted here while the result still has a value: it
        // does not make the run as a whole fail.
        QCOMPARE(result->failed, 1);
        QCOMPARE(rec.questions.size(), 1);
        QCOMPARE(site.db->query(QStringLiteral("SELECT ID FROM Reservation"))->size(), before);
    }

    // Zero and negative counts are readable numbers that ask for no copies, so the run succeeds
    // with nothing stored. Text that is no number, or 40000, which exceeds the signed 16-bit
    // maximum of 32767, makes the run fail.
    void countsThatCopyNothing_data()
    {
        QTest::addColumn<QString>("copies");
        QTest::addColumn<bool>("fails");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negative") << "-2" << false;
        QTest::newRow("not a number") << "many" << true;
        QTest::newRow("above a 16-bit count") << "40000" << true;
    }
    void countsThatCopyNothing()
    {
        QFETCH(QString, copies);
        QFETCH(bool, fails);
        DialogSite site;
        const int id = site.booking(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0));
        RepeatRun::Request request = make(id, RepeatPlanner::Days, copies, QStringLiteral("1"));
        Recorder rec;
        const auto result = RepeatRun(*site.db, &site.lists).run(request, rec.hooks());
        QCOMPARE(result.isFailed(), fails);
        // A failed result holds no value, so stored may be read only on this branch.
        if (!fails) {
            QVERIFY(result->stored.isEmpty());
            // Even a run without copies closes the progress, and that is the only call it makes.
            QCOMPARE(rec.progress, QStringList{QStringLiteral("<closed>")});
        }
        // Holds for failed and successful runs alike: the one row is the booking made above.
        QCOMPARE(site.db->query(QStringLiteral("SELECT ID FROM Reservation"))->size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_RepeatRun)
#include "tst_repeatrun.moc"
