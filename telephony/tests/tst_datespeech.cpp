/*
 * Checks how a date range is put into words, as a list of phrases and date formats, without
 * rendering text or sound. The _data slots fill tables of inputs and expected words, and the slot
 * of the same name runs once for each row. Both kinds of speech, the advance line's range and the
 * end alone, pass through words(), which turns them into plain strings to compare. The present
 * moment is handed in, 09:00 on day 0, so the results don't depend on the day the tests run.
 */
#include "DateSpeech.h"

#include <QTest>

using namespace Telephony;

namespace {

// Days are offsets from one fixed date, so a row reads as a distance from today. An end at
// midnight belongs to the next day's offset: at(1, 0) is the end of day 0. UTC keeps daylight
// saving from shifting an hour.
QDateTime at(int addDays, int h, int m = 0)
{
    return QDateTime(QDate(2026, 1, 6).addDays(addDays), QTime(h, m), Qt::UTC); // a Tuesday
}

// The speech as words: phrases as they are, dates as "<format>@<day offset> <hh:mm>".
QStringList words(const Speech &speech)
{
    QStringList out;
    // The format is kept as it is, not applied, so the locale plays no part. The time is written
    // out even where the format doesn't speak it: a day alone at midnight reads "ddd@1 00:00".
    for (const SpeechItem &item : speech) {
        if (item.isDate())
            out << item.format + QLatin1Char('@') + QString::number(QDate(2026, 1, 6).daysTo(item.when.date()))
                       + QLatin1Char(' ') + item.when.toString(QStringLiteral("HH:mm"));
        else
            out << item.phrase;
    }
    return out;
}

} // namespace

class tst_DateSpeech : public QObject
{
    Q_OBJECT

private slots:
    void advanceRange_data();
    void advanceRange();
    void endOnly_data();
    void endOnly();
    void bordersOfTheDateForms_data();
    void bordersOfTheDateForms();
    void kitValue();
};

void tst_DateSpeech::advanceRange_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<bool>("permanent");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QStringList>("spoken");
    // "Today" is a phrase of its own, so the hour follows as a second item; other days carry the
    // date and the hour in one format.
    QTest::newRow("today ahead") << at(0, 14) << at(0, 17) << false << at(0, 9)
                                 << QStringList{"From", "Today", "h:n a/p@0 14:00", "Until", "Today", "h:n a/p@0 17:00"};
    QTest::newRow("running") << at(0, 14) << at(0, 17) << false << at(0, 15)
                             << QStringList{"Until", "Today", "h:n a/p@0 17:00"};
    // An end at midnight is spoken as the day it closes: at(2, 0) gives "Through" and day 1, where
    // an end with an hour gives "Until".
    QTest::newRow("whole day tomorrow") << at(1, 0) << at(2, 0) << false << at(0, 9)
                                        << QStringList{"From", "ddd@1 00:00", "Through", "ddd@1 00:00"};
    // The start at 08:00 lies before now, 09:00, so "From" is left out.
    QTest::newRow("ends tonight") << at(0, 8) << at(1, 0) << false << at(0, 9) << QStringList{"Through", "Today"};
    QTest::newRow("until tomorrow") << at(0, 8) << at(1, 17) << false << at(0, 9)
                                    << QStringList{"Until", "ddd h:n a/p@1 17:00"};
    // Permanent outranks both dates, even with a start and an end that are valid.
    QTest::newRow("permanent") << at(-400, 8) << at(900, 0) << true << at(0, 9) << QStringList{"Permanently"};
    QTest::newRow("a week ahead") << at(7, 10) << at(7, 12) << false << at(0, 9)
                                  << QStringList{"From", "ddd mmm d h:n a/p@7 10:00", "Until", "ddd mmm d h:n a/p@7 12:00"};
    QTest::newRow("301 days") << at(301, 10) << at(301, 12) << false << at(0, 9)
                              << QStringList{"From", "ddd mmm d yyyy h:n a/p@301 10:00", "Until",
                                             "ddd mmm d yyyy h:n a/p@301 12:00"};
    // The advance line picks the form by the last day: at(7, 0) closes day 6, near enough for the
    // weekday alone.
    QTest::newRow("last day six ahead") << at(0, 8) << at(7, 0) << false << at(0, 9)
                                        << QStringList{"Through", "ddd@6 00:00"};
    QTest::newRow("last day 300 ahead") << at(0, 8) << at(301, 0) << false << at(0, 9)
                                        << QStringList{"Through", "ddd mmm d@300 00:00"};
    // A listed reservation whose start or end is no date: what is known is spoken.
    QTest::newRow("no start") << QDateTime() << at(1, 17) << false << at(0, 9) << QStringList{"Until", "ddd h:n a/p@1 17:00"};
    // A null QDateTime is invalid, so its half of the speech is dropped and the other half is
    // spoken as usual.
    QTest::newRow("no end") << at(1, 10) << QDateTime() << false << at(0, 9) << QStringList{"From", "ddd h:n a/p@1 10:00"};
    QTest::newRow("neither, permanent") << QDateTime() << QDateTime() << true << at(0, 9) << QStringList{"Permanently"};
}

void tst_DateSpeech::advanceRange()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(bool, permanent);
    QFETCH(QDateTime, now);
    QFETCH(QStringList, spoken);
    QCOMPARE(words(DateRangeSpeech(start, end, permanent, now)), spoken);
}

void tst_DateSpeech::endOnly_data()
{
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QStringList>("spoken");
    // Spoken at 09:00 on day 0.
    QTest::newRow("midnight tonight") << at(1, 0) << QStringList{"Through", "Today"};
    // Shortly after midnight still counts as tonight: 00:10 gives the same words as 00:00, while
    // 01:30 in the next row is a time of its own.
    QTest::newRow("00:10 tomorrow") << at(1, 0, 10) << QStringList{"Through", "Today"};
    QTest::newRow("01:30 tomorrow") << at(1, 1, 30) << QStringList{"Until", "ddd h:n a/p@1 01:30"};
    QTest::newRow("17:00 today") << at(0, 17) << QStringList{"Until", "Today", "h:n a/p@0 17:00"};
    // The borders where the end-only speech differs from the advance line's.
    QTest::newRow("last day six ahead") << at(7, 0) << QStringList{"Through", "ddd mmm d@6 00:00"};
    // The form follows the end, day 301, so the year is spoken although the day named is 300. The
    // advance line leaves the year out for this same end.
    QTest::newRow("last day 300 ahead") << at(301, 0) << QStringList{"Through", "ddd mmm d yyyy@300 00:00"};
    QTest::newRow("ten days at midnight") << at(10, 0) << QStringList{"Through", "ddd mmm d@9 00:00"};
}

void tst_DateSpeech::endOnly()
{
    QFETCH(QDateTime, end);
    QFETCH(QStringList, spoken);
    // The present moment is the same for all the rows, so the table has no column for it.
    QCOMPARE(words(EndSpeech(end, at(0, 9))), spoken);
}

void tst_DateSpeech::bordersOfTheDateForms_data()
{
    QTest::addColumn<bool>("endOnly");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QStringList>("spoken");
    // Spoken at 09:00 on day 0; a start before then is not spoken. Day 6 is the last spoken by
    // its weekday alone, day 300 the last without the year.
    const QDateTime running = at(0, 8);
    QTest::newRow("advance, from day 6") << false << at(6, 10) << at(6, 11)
                                         << QStringList{"From", "ddd h:n a/p@6 10:00", "Until", "ddd h:n a/p@6 11:00"};
    // A start at midnight drops the hour, and day 7 adds the month and day. Start and end choose
    // their forms separately: the 11:00 end on the same day keeps its hour.
    QTest::newRow("advance, from day 7") << false << at(7, 0) << at(7, 11)
                                         << QStringList{"From", "ddd mmm d@7 00:00", "Until", "ddd mmm d h:n a/p@7 11:00"};
    QTest::newRow("advance, from day 6 at midnight") << false << at(6, 0) << at(6, 11)
                                                     << QStringList{"From", "ddd@6 00:00", "Until", "ddd h:n a/p@6 11:00"};
    QTest::newRow("advance, from day 300") << false << at(300, 0) << at(300, 11)
                                           << QStringList{"From", "ddd mmm d@300 00:00", "Until", "ddd mmm d h:n a/p@300 11:00"};
    QTest::newRow("advance, from day 301") << false << at(301, 0) << at(301, 11)
                                           << QStringList{"From", "ddd mmm d yyyy@301 00:00", "Until", "ddd mmm d yyyy h:n a/p@301 11:00"};
    // at(8, 0) closes day 7, one day past the limit of the weekday form.
    QTest::newRow("advance, last day 7") << false << running << at(8, 0) << QStringList{"Through", "ddd mmm d@7 00:00"};
    QTest::newRow("advance, last day 301") << false << running << at(302, 0) << QStringList{"Through", "ddd mmm d yyyy@301 00:00"};
    QTest::newRow("end only, until day 6") << true << running << at(6, 17) << QStringList{"Until", "ddd h:n a/p@6 17:00"};
    QTest::newRow("end only, until day 7") << true << running << at(7, 17) << QStringList{"Until", "ddd mmm d h:n a/p@7 17:00"};
    QTest::newRow("end only, until day 300") << true << running << at(300, 17) << QStringList{"Until", "ddd mmm d h:n a/p@300 17:00"};
    QTest::newRow("end only, until day 301") << true << running << at(301, 17) << QStringList{"Until", "ddd mmm d yyyy h:n a/p@301 17:00"};
    // The end-only speech counts the days to the end itself, not to the last day.
    QTest::newRow("end only, end on day 2") << true << running << at(2, 0) << QStringList{"Through", "ddd@1 00:00"};
    QTest::newRow("end only, end on day 6") << true << running << at(6, 0) << QStringList{"Through", "ddd@5 00:00"};
    // The counted distance is 300, so there is still no year; the day spoken is 299.
    QTest::newRow("end only, end on day 300") << true << running << at(300, 0) << QStringList{"Through", "ddd mmm d@299 00:00"};
}

void tst_DateSpeech::bordersOfTheDateForms()
{
    QFETCH(bool, endOnly);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QStringList, spoken);
    const QDateTime now = at(0, 9);
    // The start column has no effect on an end-only row; it is filled there just to keep the
    // columns in step.
    QCOMPARE(words(endOnly ? EndSpeech(end, now) : DateRangeSpeech(start, end, false, now)), spoken);
}

void tst_DateSpeech::kitValue()
{
    // Weekday number with Sunday 1: Tuesday is 3.
    QCOMPARE(KitDateValue(at(0, 17, 5)), QStringLiteral("3 01 06 17:05:00 2026 "));
    // Day 5 is Sunday, 11 January, where the weekday number starts again at 1. The order is
    // weekday, month, day, time and year, and the space at the end is part of the value.
    QCOMPARE(KitDateValue(at(5, 0)), QStringLiteral("1 01 11 00:00:00 2026 "));
}

QTEST_GUILESS_MAIN(tst_DateSpeech)
#include "tst_datespeech.moc"
