// The dates of repeated copies: intervals counted from the repeated reservation with
// month-end clamping, the ordinal weekday of later months and its caption, picked days.

#include "RepeatPlanner.h"
#include "TestFixture.h"

#include <QTest>

// Makes the enum known to Qt's meta-type system, through which addColumn and QFETCH carry the way
// column of interval(). The macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(RepeatPlanner::Way)

namespace {
// The default time of 9:30 is deliberately not midnight: every comparison then also checks that
// the time of day survives the date arithmetic.
QDateTime at(int y, int m, int d, int h = 9, int min = 30)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}
} // namespace

class tst_RepeatPlanner : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;
private slots:
    void interval_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<RepeatPlanner::Way>("way");
        QTest::addColumn<double>("count");
        QTest::addColumn<QList<QDateTime>>("copies");

        // Copy 2 falls on 31 March, not 28 March, because each copy is counted from the original
        // start: a day clamped in February must not carry into later months.
        QTest::newRow("months from 31 January clamp to each month's end")
            << at(2026, 1, 31) << RepeatPlanner::Months << 1.0
            << QList<QDateTime>{at(2026, 2, 28), at(2026, 3, 31), at(2026, 4, 30)};
        QTest::newRow("months from 31 January in a leap year")
            << at(2028, 1, 31) << RepeatPlanner::Months << 1.0
            << QList<QDateTime>{at(2028, 2, 29), at(2028, 3, 31), at(2028, 4, 30)};
        // None of 2029, 2030 and 2031 is a leap year, so each copy clamps to 28 February.
        QTest::newRow("years from 29 February")
            << at(2028, 2, 29) << RepeatPlanner::Years << 1.0
            << QList<QDateTime>{at(2029, 2, 28), at(2030, 2, 28), at(2031, 2, 28)};
        QTest::newRow("four years from 29 February meet the next leap day")
            << at(2028, 2, 29) << RepeatPlanner::Years << 4.0 << QList<QDateTime>{at(2032, 2, 29)};
        QTest::newRow("every two weeks")
            << at(2026, 3, 2) << RepeatPlanner::Weeks << 2.0
            << QList<QDateTime>{at(2026, 3, 16), at(2026, 3, 30), at(2026, 4, 13)};
        QTest::newRow("days across the year's end")
            << at(2026, 12, 30) << RepeatPlanner::Days << 1.0
            << QList<QDateTime>{at(2026, 12, 31), at(2027, 1, 1)};
        // The product of count and copy number is rounded, not the count itself. Copy 2 is 2.5 * 2
        // = 5 days on, 7 March; rounding the count to 2 first would give 6 March.
        QTest::newRow("a typed half interval rounds half to even")
            << at(2026, 3, 2) << RepeatPlanner::Days << 2.5
            << QList<QDateTime>{at(2026, 3, 4), at(2026, 3, 7)}; // 2.5 -> 2, 5 -> 5
    }
    void interval()
    {
        QFETCH(QDateTime, start);
        QFETCH(RepeatPlanner::Way, way);
        QFETCH(double, count);
        QFETCH(QList<QDateTime>, copies);
        // Copies are numbered from 1 while the expected list is indexed from 0.
        for (int i = 1; i <= copies.size(); ++i)
            QCOMPARE(RepeatPlanner::intervalStart(start, way, count, i), copies.at(i - 1));
    }

    void weekdayOfMonth_data()
    {
        QTest::addColumn<QDateTime>("base");
        QTest::addColumn<double>("count");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<QDateTime>>("copies");

        QTest::newRow("third Tuesday")
            << at(2026, 3, 17, 14, 0) << 1.0 << QStringLiteral("Third Tuesday")
            << QList<QDateTime>{at(2026, 4, 21, 14, 0), at(2026, 5, 19, 14, 0), at(2026, 6, 16, 14, 0)};
        // A count of 2 steps from March to May to July and passes over April and June.
        QTest::newRow("first Sunday every second month")
            << at(2026, 3, 1) << 2.0 << QStringLiteral("First Sunday")
            << QList<QDateTime>{at(2026, 5, 3), at(2026, 7, 5)};
        // The ordinal is (day - 1) / 7 counted from zero: (7 - 1) / 7 = 0 is still the first week,
        // where 7 / 7 would already give the second.
        QTest::newRow("the 7th is still the first week")
            << at(2026, 3, 7) << 1.0 << QStringLiteral("First Saturday") << QList<QDateTime>{at(2026, 4, 4)};
        QTest::newRow("the 8th starts the second week")
            << at(2026, 3, 8) << 1.0 << QStringLiteral("Second Sunday") << QList<QDateTime>{at(2026, 4, 12)};
        // 29 March 2026 is the fifth Sunday; April has four Sundays (5 to 26), so the copy
        // falls 28 days after 5 April, on the first Sunday of May; May has five.
        QTest::newRow("fifth weekday runs into the next month")
            << at(2026, 3, 29) << 1.0 << QStringLiteral("Fifth Sunday")
            << QList<QDateTime>{at(2026, 5, 3), at(2026, 5, 31)};
        // January 2027 has Thursdays on the 7th, 14th, 21st and 28th. The fifth is counted as 28
        // days after the 7th, which is 4 February.
        QTest::newRow("from 31 December into the next year")
            << at(2026, 12, 31) << 1.0 << QStringLiteral("Fifth Thursday") << QList<QDateTime>{at(2027, 2, 4)};
        // The first Saturday is 7 February, and 21 days later is the 28th, the month's last day,
        // so nothing runs over into March.
        QTest::newRow("fourth Saturday in a February of 28 days")
            << at(2026, 1, 24) << 1.0 << QStringLiteral("Fourth Saturday") << QList<QDateTime>{at(2026, 2, 28)};
    }
    void weekdayOfMonth()
    {
        QFETCH(QDateTime, base);
        QFETCH(double, count);
        QFETCH(QString, caption);
        QFETCH(QList<QDateTime>, copies);
        // The caption depends on the base alone, so one check before the loop covers all copies.
        QCOMPARE(RepeatPlanner::patternCaption(base), caption);
        for (int i = 1; i <= copies.size(); ++i)
            QCOMPARE(RepeatPlanner::weekdayOfMonthStart(base, count, i), copies.at(i - 1));
    }

    // The two numbers count differently: week starts at 0, so the third week is (17 - 1) / 7 = 2,
    // while weekday starts at 1.
    void pattern()
    {
        const RepeatPlanner::Pattern p = RepeatPlanner::pattern(at(2026, 3, 17));
        QCOMPARE(p.day, 17);
        QCOMPARE(p.week, 2);
        QCOMPARE(p.weekday, 3); // Tuesday, counting Sunday as 1
        // A Sunday and a Saturday fix both ends of the range 1 to 7. QDate::dayOfWeek() gives 7
        // and 6 for these days and cannot be used in its place.
        QCOMPARE(RepeatPlanner::weekday(QDate(2026, 3, 1)), 1);
        QCOMPARE(RepeatPlanner::weekday(QDate(2026, 3, 7)), 7);
    }

    // Only the date is replaced and the base keeps its time. A picked day may lie before the base,
    // as 1 February does here.
    void picked()
    {
        QCOMPARE(RepeatPlanner::pickedStart(at(2026, 3, 17, 14, 15), QDate(2026, 2, 1)), at(2026, 2, 1, 14, 15));
        QCOMPARE(RepeatPlanner::pickedStart(at(2026, 3, 17, 14, 15), QDate(2027, 1, 9)), at(2027, 1, 9, 14, 15));
    }
};

QTEST_GUILESS_MAIN(tst_RepeatPlanner)
#include "tst_repeatplanner.moc"
