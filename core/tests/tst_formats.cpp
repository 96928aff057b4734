/*
 * Turns dates, times, amounts and numbers into text and back under a set locale. Amounts are
 * qint64 counts of ten-thousandths, so 12345000 is $1,234.50. Typed text goes through
 * ReadTypedNumber and then AmountUnits to such a count, which CurrencyText shows to the cent and
 * AmountText writes out to its last digit. AmountSum adds counts up even where the running total
 * leaves the 64-bit range. The expected texts are en_US except where a test sets another default
 * locale, and such a test has to end with TestFixture::pinLocale().
 */
#include "AmountSum.h"
#include "Formats.h"
#include "TestFixture.h"

#include <QLocale>
#include <QTest>

#include <limits>
#include <optional>

class tst_Formats : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    // A test that fails with another locale set leaves the next ones en_US all the same.
    void cleanup() { TestFixture::pinLocale(); }

    // A time of exactly midnight is left out, as it stands for a date alone. One second later it
    // is shown in full, so seconds count in that decision.
    void generalDate_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("expected");
        // All values are in UTC, so the rows do not depend on the time zone of the machine or on
        // its clock changes.
        QTest::newRow("morning") << QDateTime(QDate(2026, 1, 5), QTime(9, 5, 7), Qt::UTC) << "1/5/2026 9:05:07 AM";
        QTest::newRow("afternoon") << QDateTime(QDate(2026, 12, 31), QTime(23, 0), Qt::UTC) << "12/31/2026 11:00:00 PM";
        QTest::newRow("noon") << QDateTime(QDate(2026, 7, 4), QTime(12, 0), Qt::UTC) << "7/4/2026 12:00:00 PM";
        QTest::newRow("midnight: date only") << QDateTime(QDate(2026, 1, 5), QTime(0, 0), Qt::UTC) << "1/5/2026";
        QTest::newRow("one second past midnight") << QDateTime(QDate(2026, 1, 5), QTime(0, 0, 1), Qt::UTC)
                                                  << "1/5/2026 12:00:01 AM";
    }
    void generalDate()
    {
        QFETCH(QDateTime, value);
        QFETCH(QString, expected);
        QCOMPARE(GeneralDate(value), expected);
    }

    void dateAndTimeFormats()
    {
        QCOMPARE(GeneralDate(QDate(2026, 2, 28)), QStringLiteral("2/28/2026"));
        QCOMPARE(ShortDate(QDate(1999, 10, 9)), QStringLiteral("10/9/1999"));
        // MediumTime pads the hour to two digits and cuts the seconds: 17:45:59 gives 05:45 PM,
        // not 05:46.
        QCOMPARE(MediumTime(QTime(9, 5)), QStringLiteral("09:05 AM"));
        QCOMPARE(MediumTime(QTime(0, 30)), QStringLiteral("12:30 AM"));
        QCOMPARE(MediumTime(QTime(17, 45, 59)), QStringLiteral("05:45 PM"));
        // The hour is not padded here, unlike in MediumTime.
        QCOMPARE(LongTime(QTime(13, 2, 3)), QStringLiteral("1:02:03 PM"));
        // The day of the month is padded to two digits, which the short date does not do.
        QCOMPARE(LongDate(QDate(2026, 1, 5)), QStringLiteral("Monday, January 05, 2026"));
        QCOMPARE(LongDate(QDate(2026, 11, 21)), QStringLiteral("Saturday, November 21, 2026"));
    }

    // A cent is 100 units, so rounding to the cent turns at 50.
    void currency_data()
    {
        QTest::addColumn<qint64>("tenThousandths");
        QTest::addColumn<QString>("expected");
        QTest::newRow("thousands") << qint64(12345000) << "$1,234.50";
        QTest::newRow("zero") << qint64(0) << "$0.00";
        QTest::newRow("negative") << qint64(-10000) << "($1.00)";
        QTest::newRow("half cent up") << qint64(50) << "$0.01";
        QTest::newRow("below half cent") << qint64(49) << "$0.00";
        // -12350 units are -1.2350 dollars. The half cent goes away from zero, to 1.24, and the
        // parentheses take the place of the minus sign.
        QTest::newRow("negative half cent") << qint64(-12350) << "($1.24)";
        QTest::newRow("large") << qint64(9876543210000) << "$987,654,321.00";
        // Rounds to no cents at all, and a zero is written without the parentheses of a negative
        // amount. The sign has to be judged after the rounding.
        QTest::newRow("negative below half cent") << qint64(-49) << "$0.00";
    }
    void currency()
    {
        QFETCH(qint64, tenThousandths);
        QFETCH(QString, expected);
        QCOMPARE(CurrencyText(tenThousandths), expected);
    }
    // An amount typed with up to 19 significant digits, to both ends of what a currency value
    // holds: stored exactly, shown to its own cents and offered back digit for digit.
    void amountTypedShownAndOfferedBack_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("offered");
        const qint64 largest = std::numeric_limits<qint64>::max();
        // Reaches one unit further from zero than the largest. Its digits without the sign do not
        // fit a positive qint64, so the sign cannot simply be applied at the end.
        const qint64 least = std::numeric_limits<qint64>::min();
        QTest::newRow("largest") << "922337203685477.5807" << largest << "$922,337,203,685,477.58"
                                 << "922337203685477.5807";
        // The currency sign and the group separators are skipped, and all four decimals count
        // although the shown text has two.
        QTest::newRow("largest as shown with its decimals") << "$922,337,203,685,477.5807" << largest
                                                            << "$922,337,203,685,477.58"
                                                            << "922337203685477.5807";
        // The exponent moves the decimal point 14 places to the right and gives the same 19
        // digits, each of which has to survive.
        QTest::newRow("largest with an exponent") << "9.223372036854775807E14" << largest << "$922,337,203,685,477.58"
                                                  << "922337203685477.5807";
        QTest::newRow("least") << "-922337203685477.5808" << least << "($922,337,203,685,477.58)"
                               << "-922337203685477.5808";
        QTest::newRow("least in parentheses") << "($922,337,203,685,477.5808)" << least << "($922,337,203,685,477.58)"
                                              << "-922337203685477.5808";
        QTest::newRow("least with a trailing minus") << "922337203685477.5808-" << least << "($922,337,203,685,477.58)"
                                                     << "-922337203685477.5808";
        QTest::newRow("16 digits") << "123456789012.3456" << Q_INT64_C(1234567890123456) << "$123,456,789,012.35"
                                   << "123456789012.3456";
        // From here on the counts pass 2^53, or 9007199254740992, above which a double cannot hold
        // every whole number. These rows would fail if an amount were read through a double.
        QTest::newRow("17 digits") << "1234567890123.4567" << Q_INT64_C(12345678901234567) << "$1,234,567,890,123.46"
                                   << "1234567890123.4567";
        QTest::newRow("18 digits") << "12345678901234.5678" << Q_INT64_C(123456789012345678)
                                   << "$12,345,678,901,234.57"
                                   << "12345678901234.5678";
        QTest::newRow("19 digits") << "123456789012345.6789" << Q_INT64_C(1234567890123456789)
                                   << "$123,456,789,012,345.68"
                                   << "123456789012345.6789";
        QTest::newRow("19 digits negative") << "-876543210987654.3219" << Q_INT64_C(-8765432109876543219)
                                            << "($876,543,210,987,654.32)"
                                            << "-876543210987654.3219";
        // The twenty digits as a whole number are larger than a qint64 holds. The exponent puts
        // the last one, a 0, into the fifth decimal place, where it drops out, so the amount fits
        // after all.
        QTest::newRow("19 digits by an exponent") << "12345678901234567890e-5" << Q_INT64_C(1234567890123456789)
                                                  << "$123,456,789,012,345.68"
                                                  << "123456789012345.6789";
        QTest::newRow("a ten-thousandth below the largest") << "922337203685477.5806" << largest - 1
                                                            << "$922,337,203,685,477.58"
                                                            << "922337203685477.5806";
        // Offered back without the currency sign, the groups or any decimals, since the ones it
        // has are all zero.
        QTest::newRow("whole with groups") << "$1,234,567,890,123" << Q_INT64_C(12345678901230000)
                                           << "$1,234,567,890,123.00"
                                           << "1234567890123";
        QTest::newRow("exponent") << "1e3" << qint64(10000000) << "$1,000.00"
                                  << "1000";
        // Leading zeros carry no value and must not count towards the digits an amount may have.
        QTest::newRow("leading zeros") << "000000000000000000000012.5" << qint64(125000) << "$12.50"
                                       << "12.5";
        QTest::newRow("zero") << "0" << qint64(0) << "$0.00"
                              << "0";
        // The sign of a zero is dropped in the stored count and in both texts.
        QTest::newRow("minus zero") << "-0.0000" << qint64(0) << "$0.00"
                                    << "0";
        // The exponent is too large for a 64-bit integer, yet zero times any power of ten is zero,
        // so it must not be refused as too large.
        QTest::newRow("zero with a huge exponent") << "0e99999999999999999999" << qint64(0) << "$0.00"
                                                   << "0";
        // Shown as $0.00 but offered back as 0.0001: someone who edits the amount gets the digits
        // that the shown text leaves out.
        QTest::newRow("a ten-thousandth") << "0.0001" << qint64(1) << "$0.00"
                                          << "0.0001";
        QTest::newRow("minus a ten-thousandth") << "-.0001" << qint64(-1) << "$0.00"
                                                << "-0.0001";
        // A fifth decimal to the nearest ten-thousandth, a half to the even one.
        QTest::newRow("0.00015") << "0.00015" << qint64(2) << "$0.00"
                                 << "0.0002";
        // 2.5 units go to the even 2. The 1.5 units of the row before go up to the same 2.
        QTest::newRow("0.00025") << "0.00025" << qint64(2) << "$0.00"
                                 << "0.0002";
        QTest::newRow("-0.00015") << "-0.00015" << qint64(-2) << "$0.00"
                                  << "-0.0002";
        // The 1 far behind the fifth decimal lifts the value above the half, so 2.5 units and a
        // trace become 3. Digits may not be thrown away before the rounding has looked at them.
        QTest::newRow("just above a half") << "0.000250000000000000000001" << qint64(3) << "$0.00"
                                           << "0.0003";
        // Stays under 1.5 units by its last digits and gives 1. Read as exactly a half it would go
        // to 2.
        QTest::newRow("just below a half") << "0.00014999999999999999" << qint64(1) << "$0.00"
                                           << "0.0001";
        // Half a unit lies between 0 and 1 and goes to the even 0.
        QTest::newRow("half of the least step") << "0.00005" << qint64(0) << "$0.00"
                                                << "0";
        QTest::newRow("a half by an exponent") << "1.5E-4" << qint64(2) << "$0.00"
                                               << "0.0002";
        // An exponent too large for a 64-bit integer, this time negative: the value vanishes to 0
        // and is not refused.
        QTest::newRow("far below a ten-thousandth") << "1e-99999999999999999999" << qint64(0) << "$0.00"
                                                    << "0";
        // The count ends in 6.5 and goes to the even 6, one below the largest.
        QTest::newRow("a half below the largest") << "922337203685477.58065" << largest - 1 << "$922,337,203,685,477.58"
                                                  << "922337203685477.5806";
        // The count ends in 7.5 and goes to the even 8, which is exactly the least. The range is
        // therefore judged after the rounding.
        QTest::newRow("a half above the least") << "-922337203685477.58075" << least << "($922,337,203,685,477.58)"
                                                << "-922337203685477.5808";
    }
    // Takes each text the whole way round: typed text to units, units to the shown and the offered
    // text, and the offered text back to units.
    void amountTypedShownAndOfferedBack()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, units);
        QFETCH(QString, shown);
        QFETCH(QString, offered);
        // Reading has two steps. This one says whether the text is a number at all, and
        // AmountUnits says whether it fits an amount.
        const std::optional<TypedNumber> number = ReadTypedNumber(typed);
        QVERIFY(number);
        const Result<qint64> read = AmountUnits(*number);
        QVERIFY2(read, qPrintable(read.reason()));
        QCOMPARE(*read, units);
        QCOMPARE(CurrencyText(units), shown);
        QCOMPARE(AmountText(units), offered);
        // What is offered reads back as the amount stored.
        const std::optional<TypedNumber> offeredNumber = ReadTypedNumber(offered);
        QVERIFY2(offeredNumber, qPrintable(offered));
        const Result<qint64> readBack = AmountUnits(*offeredNumber);
        QVERIFY2(readBack, qPrintable(readBack.reason()));
        QCOMPARE(*readBack, units);
    }

    // One past either end, and far beyond, is refused with words that say which end.
    void amountBeyondItsRangeIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The messages quote the ends as plain digits, in the form that can be typed into the box
        // again.
        const QString tooLarge = QStringLiteral("The amount is too large. The largest is 922337203685477.5807.");
        const QString tooSmall = QStringLiteral("The amount is too small. The least is -922337203685477.5808.");
        // The same digits with a minus sign are the least amount and are accepted. Without it they
        // are one unit too many.
        QTest::newRow("a ten-thousandth above the largest") << "922337203685477.5808" << tooLarge;
        QTest::newRow("a ten-thousandth below the least") << "-922337203685477.5809" << tooSmall;
        QTest::newRow("below the least in parentheses") << "($922,337,203,685,477.5809)" << tooSmall;
        // The count ends in 7.5 and goes to the even 8, which is one past the largest. On the
        // negative side the same digits are still accepted.
        QTest::newRow("a half past the largest") << "922337203685477.58075" << tooLarge;
        // The count ends in 8.6 and rounds to 9, one past the least.
        QTest::newRow("past the least by a fifth decimal") << "-922337203685477.58086" << tooSmall;
        QTest::newRow("one whole past") << "922337203685478" << tooLarge;
        QTest::newRow("1e15") << "1e15" << tooLarge;
        QTest::newRow("-1e15") << "-1e15" << tooSmall;
        QTest::newRow("twenty nines") << "99999999999999999999" << tooLarge;
        // With the leading zeros skipped, twenty digits before the decimal point remain, far more
        // than the fifteen the largest amount has there.
        QTest::newRow("twenty digits after leading zeros") << "0000012345678901234567890" << tooLarge;
        // The exponent itself does not fit a 64-bit integer. It must still count as a large
        // positive one, and the sign of the number then chooses the message.
        QTest::newRow("a huge exponent") << "1e99999999999999999999" << tooLarge;
        // As a double this would be minus infinity. The answer is the ordinary range message and
        // not a failure to read.
        QTest::newRow("beyond what a double holds") << "-1e400" << tooSmall;
    }
    void amountBeyondItsRangeIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const std::optional<TypedNumber> number = ReadTypedNumber(typed);
        // Each of these texts is a well-formed number, so the refusal has to come from the range
        // check that follows.
        QVERIFY(number);
        const Result<qint64> read = AmountUnits(*number);
        QVERIFY(read.isRefused());
        QCOMPARE(read.reason(), message);
    }

    // The one reading of a typed amount: text that reads as no number is refused with the
    // words of the box or cell it came from, an amount past the range with the range's words.
    void typedAmount()
    {
        const QString notAnAmount = QStringLiteral("Enter an amount.");
        // $1,234.5678 is 1234.5678 times 10000, so 12345678 units.
        const Result<qint64> read = TypedAmount(QStringLiteral("$1,234.5678"), notAnAmount);
        QVERIFY2(read, qPrintable(read.reason()));
        QCOMPARE(*read, qint64(12345678));
        // The trailing letter makes this no number, so the words handed in come back unchanged.
        const Result<qint64> none = TypedAmount(QStringLiteral("12,50 x"), notAnAmount);
        QVERIFY(none.isRefused());
        QCOMPARE(none.reason(), notAnAmount);
        // Reads as a number, so the range's own words are given and not the ones handed in.
        const Result<qint64> beyond = TypedAmount(QStringLiteral("922337203685477.5808"), notAnAmount);
        QVERIFY(beyond.isRefused());
        QCOMPARE(beyond.reason(), QStringLiteral("The amount is too large. The largest is 922337203685477.5807."));
    }

    // A sum is judged by where it stands, not by where it went on its way: one that leaves
    // the range and comes back is its true value; one that ends past it says which end. An
    // amount known only to lie beyond the range keeps the sum there.
    void amountSumJudgedWhereItEnds_data()
    {
        QTest::addColumn<QList<qint64>>("parts");
        QTest::addColumn<int>("beyondPart");              // an amount known only as beyond: 1 above, -1 below, 0 none
        QTest::addColumn<std::optional<qint64>>("units"); // the sum; none when beyond the range
        QTest::addColumn<QString>("shown");
        const qint64 largest = std::numeric_limits<qint64>::max();
        const qint64 least = std::numeric_limits<qint64>::min();
        const QString tooLarge = QStringLiteral("The amount is too large to be shown.");
        const QString tooSmall = QStringLiteral("The amount is too small to be shown.");
        using Units = std::optional<qint64>;
        // After the second part the sum stands at 2^63, one past the range, and the third part
        // brings it back to 1.
        QTest::newRow("the largest, one, less the largest") << QList<qint64>{largest, 1, -largest} << 0 << Units(1) << "$0.00";
        // The largest plus 1 undoes the least exactly, so the -100 is what remains: one cent below
        // zero.
        QTest::newRow("the least, less a cent, back up by the largest")
            << QList<qint64>{least, -100, largest, 1} << 0 << Units(-100) << "($0.01)";
        QTest::newRow("twice the largest, back to it")
            << QList<qint64>{largest, largest, -largest} << 0 << Units(largest) << "$922,337,203,685,477.58";
        // Two leasts and two largests leave -2, and 100002 brings that to 100000 units, which are
        // ten dollars.
        QTest::newRow("twice the least, up to ten dollars")
            << QList<qint64>{least, least, largest, largest, 100002} << 0 << Units(100000) << "$10.00";
        // A sum that ends outside has no units, and a message takes the place of the currency
        // text.
        QTest::newRow("one past the largest") << QList<qint64>{largest, 1} << 0 << Units() << tooLarge;
        QTest::newRow("one past the least") << QList<qint64>{least, -1} << 0 << Units() << tooSmall;
        // About 2.8e19, which is past even the unsigned 64-bit range of about 1.8e19. The running
        // total needs more room than one 64-bit number.
        QTest::newRow("three times the largest") << QList<qint64>{largest, largest, largest} << 0 << Units() << tooLarge;
        // How far beyond the amount lies is unknown, so taking the largest away cannot bring the
        // sum back into the range.
        QTest::newRow("beyond above, less the largest") << QList<qint64>{-largest} << 1 << Units() << tooLarge;
        QTest::newRow("beyond below, plus the largest") << QList<qint64>{largest} << -1 << Units() << tooSmall;
    }
    void amountSumJudgedWhereItEnds()
    {
        QFETCH(QList<qint64>, parts);
        QFETCH(int, beyondPart);
        QFETCH(std::optional<qint64>, units);
        QFETCH(QString, shown);
        AmountSum sum;
        // Added before the other parts, so these meet a sum that is already out of range and must
        // not bring it back.
        if (beyondPart != 0)
            sum += AmountSum::beyond(beyondPart > 0);
        for (const qint64 part : parts)
            sum += part;
        QCOMPARE(sum.units(), units);
        // The two must agree: a sum either has units or lies beyond the range.
        QCOMPARE(sum.isBeyond(), !units.has_value());
        QCOMPARE(sum.currencyText(), shown);
    }

    void boolText()
    {
        QCOMPARE(BoolText(true), QStringLiteral("True"));
        QCOMPARE(BoolText(false), QStringLiteral("False"));
    }

    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("zero") << 0.0 << "0";
        // The sign of a negative zero is dropped, as for amounts.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("fraction") << 2.5 << "2.5";
        QTest::newRow("negative") << -17.25 << "-17.25";
        QTest::newRow("no grouping") << 1234567.0 << "1234567";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        // Too many digits to be written out, so an exponent is used, with its sign and at least
        // two digits. The small number in the next row gets 05 for that reason.
        QTest::newRow("large") << 1e20 << "1E+20";
        QTest::newRow("small") << 0.00001 << "1E-05";
        // The sum of these two doubles is 0.30000000000000004. Rounding to 15 significant digits
        // takes the stray end away.
        QTest::newRow("binary fraction") << 0.1 + 0.2 << "0.3";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(NumberText(value), expected);
    }

    // The value column matters where numeric is true. The 0.0 in the other rows is a filler that
    // is not compared.
    void readsAsNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "101" << true << 101.0;
        QTest::newRow("blanks around") << "  101 " << true << 101.0;
        QTest::newRow("decimal") << "12.5" << true << 12.5;
        QTest::newRow("leading decimal") << ".5" << true << 0.5;
        QTest::newRow("minus") << "-3" << true << -3.0;
        QTest::newRow("plus") << "+3" << true << 3.0;
        QTest::newRow("trailing minus") << "3-" << true << -3.0;
        QTest::newRow("thousands") << "1,234.5" << true << 1234.5;
        QTest::newRow("currency") << "$1,234.50" << true << 1234.5;
        QTest::newRow("negative currency") << "-$2" << true << -2.0;
        QTest::newRow("parentheses") << "($1.00)" << true << -1.0;
        QTest::newRow("exponent") << "1.5E3" << true << 1500.0;
        QTest::newRow("exponent sign") << "2e-2" << true << 0.02;
        QTest::newRow("letter after") << "12a" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blank") << "   " << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("separator only") << "." << false << 0.0;
        QTest::newRow("two decimals") << "1.2.3" << false << 0.0;
        QTest::newRow("exponent without digits") << "1e" << false << 0.0;
        QTest::newRow("two signs") << "--1" << false << 0.0;
        QTest::newRow("inner blank") << "1 2" << false << 0.0;
        // A group separator needs a digit before it, so this is not read as 5 or as 0.5.
        QTest::newRow("leading separator") << ",5" << false << 0.0;
        QTest::newRow("leading zeros") << "007" << true << 7.0;
        // QCOMPARE holds 0.0 and -0.0 to be equal, so this row checks that the text is accepted,
        // not the sign of the zero.
        QTest::newRow("minus zero") << "-0" << true << -0.0;
        QTest::newRow("newline and tab around") << "\n-42\t" << true << -42.0;
        QTest::newRow("blanks around sign") << " + 42 " << true << 42.0;
        QTest::newRow("blank after minus") << "- 42" << true << -42.0;
        QTest::newRow("no-break space around") << "\u00a012\u00a0" << true << 12.0;
        QTest::newRow("fifteen digits") << "123456789012345" << true << 123456789012345.0;
        // More digits than a double can hold. The text is still accepted and gives the nearest
        // double, as the same literal in the code does.
        QTest::newRow("twenty digits") << "12345678901234567891" << true << 12345678901234567891.0;
        QTest::newRow("trailing plus") << "7+" << true << 7.0;
        QTest::newRow("sign then blank then letter") << "- a" << false << 0.0;
        // The second character is the Arabic-Indic digit two. Unicode calls it a digit, but only 0
        // to 9 are read here.
        QTest::newRow("digit beyond ASCII") << "1\u0662" << false << 0.0;
        QTest::newRow("only digits beyond ASCII") << "\u0661\u0662" << false << 0.0;
        QTest::newRow("caption") << "Room Occupancy" << false << 0.0;
        QTest::newRow("exponent without mantissa") << "E5" << false << 0.0;
        QTest::newRow("trailing decimal") << "5." << true << 5.0;
        QTest::newRow("thousands then decimal") << "1,234,567.25" << true << 1234567.25;
        QTest::newRow("exponent capital") << "3E2" << true << 300.0;
        // D serves as the exponent letter just as E does, so 3D2 is 3 times 100.
        QTest::newRow("exponent D") << "3D2" << true << 300.0;
        QTest::newRow("exponent plus") << "-4e+1" << true << -40.0;
        // Blanks are allowed after a sign or a currency sign, but not between the number and its
        // exponent.
        QTest::newRow("blank before exponent") << "4 e1" << false << 0.0;
        QTest::newRow("currency after") << "12$" << true << 12.0;
        QTest::newRow("currency with blank") << "$ 12" << true << 12.0;
        QTest::newRow("negative parentheses integer") << "(12)" << true << -12.0;
        // The parentheses already make the number negative, so a second sign inside them is
        // refused.
        QTest::newRow("sign in parentheses") << "(-12)" << false << 0.0;
        QTest::newRow("plus minus") << "+-1" << false << 0.0;
    }
    void readsAsNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(double, value);
        // A value that no row expects, so an accepted text whose result was not written fails the
        // comparison.
        double got = -999;
        QCOMPARE(ReadsAsNumber(text, &got), numeric);
        if (numeric)
            QCOMPARE(got, value);
    }

    void readsAsDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: not a date
        // Hour, minute and second default to 0, so a text with a date alone is expected at
        // midnight.
        const auto at = [](int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
            return QDateTime(QDate(y, m, d), QTime(h, mi, s), Qt::UTC);
        };
        QTest::newRow("stored form") << "2026-03-04 14:30:05" << at(2026, 3, 4, 14, 30, 5);
        QTest::newRow("short date") << "3/4/2026" << at(2026, 3, 4);
        QTest::newRow("short date, time with seconds") << "3/4/2026 2:30:00 PM" << at(2026, 3, 4, 14, 30);
        QTest::newRow("short date, time without seconds") << "3/4/2026 2:30 AM" << at(2026, 3, 4, 2, 30);
        QTest::newRow("short date, 24-hour time") << "3/4/2026 14:30" << at(2026, 3, 4, 14, 30);
        QTest::newRow("long date") << "Wednesday, March 4, 2026" << at(2026, 3, 4);
        QTest::newRow("ISO date") << "2026-03-04" << at(2026, 3, 4);
        QTest::newRow("ISO date, time") << "2026-03-04 9:15" << at(2026, 3, 4, 9, 15);
        QTest::newRow("blanks around") << "  3/4/2026 2:30:00 PM  " << at(2026, 3, 4, 14, 30);
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("blank") << "   " << QDateTime();
        QTest::newRow("words") << "next Tuesday" << QDateTime();
        // Refused outright. The day is not carried over into March.
        QTest::newRow("no such day") << "2/30/2026" << QDateTime();
        QTest::newRow("no such hour") << "3/4/2026 25:00" << QDateTime();
        // A bare number is not taken for a count of days.
        QTest::newRow("number") << "46085" << QDateTime();
    }
    void readsAsDate()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // A known start value, so the test can see that a refused text leaves the caller's
        // variable untouched.
        QDateTime got = QDateTime(QDate(1999, 1, 1), QTime(0, 0), Qt::UTC);
        QCOMPARE(ReadsAsDate(text, &got), expected.isValid());
        if (expected.isValid()) {
            QCOMPARE(got, expected);
            // QDateTime compares moments in time, so equal values could still differ in their time
            // specification. It needs a check of its own.
            QCOMPARE(got.timeSpec(), Qt::UTC);
        } else {
            QCOMPARE(got, QDateTime(QDate(1999, 1, 1), QTime(0, 0), Qt::UTC)); // left as it was
        }
        // The result pointer may be left out, and the answer must be the same without it.
        QCOMPARE(ReadsAsDate(text), expected.isValid());
    }

    // A half goes to the even neighbour, so 1.5 and 2.5 both give 2. CurrencyText differs: it
    // takes a half cent away from zero.
    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("2.5") << 2.5 << qint64(2);
        QTest::newRow("3.5") << 3.5 << qint64(4);
        QTest::newRow("-2.5") << -2.5 << qint64(-2);
        QTest::newRow("0.5") << 0.5 << qint64(0);
        QTest::newRow("1.5") << 1.5 << qint64(2);
        QTest::newRow("2.6") << 2.6 << qint64(3);
        QTest::newRow("-1.4") << -1.4 << qint64(-1);
        // Beyond the 64-bit range the nearer end, never a number of the other sign.
        QTest::newRow("1e20") << 1e20 << std::numeric_limits<qint64>::max();
        // One more than the largest qint64. Converting such a double is undefined in C++, so the
        // range has to be tested before the conversion.
        QTest::newRow("2^63") << 9223372036854775808.0 << std::numeric_limits<qint64>::max();
        QTest::newRow("-1e20") << -1e20 << std::numeric_limits<qint64>::min();
        // Exactly the least qint64, so this value is itself within the range.
        QTest::newRow("-2^63") << -9223372036854775808.0 << std::numeric_limits<qint64>::min();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << std::numeric_limits<qint64>::max();
        // NaN compares false with any limit, so range checks alone would let it through to the
        // conversion. It is given as 0.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(qint64, expected);
        QCOMPARE(RoundHalfEven(value), expected);
    }

    void otherLocaleFollowsItsOwnSettings()
    {
        // The functions under test take no locale argument. They follow the default one, so
        // setting it here changes both reading and writing.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        double v = 0;
        // In German the point groups the digits and the comma marks the decimals, the reverse of
        // en_US.
        QVERIFY(ReadsAsNumber(QStringLiteral("1.234,5"), &v));
        QCOMPARE(v, 1234.5);
        QCOMPARE(NumberText(2.5), QStringLiteral("2,5"));
        // An amount with the locale's own separators and currency layout, to its last digit.
        const qint64 largest = std::numeric_limits<qint64>::max();
        QCOMPARE(CurrencyText(largest), QStringLiteral("922.337.203.685.477,58 €"));
        // The German layout keeps the minus sign where en_US uses parentheses, and puts the
        // currency sign behind. 1234.5678 is rounded to 1.234,57.
        QCOMPARE(CurrencyText(-12345678), QStringLiteral("-1.234,57 €"));
        // Written without groups but with the locale's decimal comma, since it has to be readable
        // again under the same locale.
        QCOMPARE(AmountText(largest), QStringLiteral("922337203685477,5807"));
        // The first text is typed by hand with groups and currency sign. The second is
        // AmountText's own output, which checks the way back in this locale.
        for (const auto &[typed, units] : {std::pair{QStringLiteral("922.337.203.685.477,5807 €"), largest},
                                           std::pair{AmountText(-12345678), qint64(-12345678)}}) {
            const std::optional<TypedNumber> number = ReadTypedNumber(typed);
            QVERIFY2(number, qPrintable(typed));
            const Result<qint64> read = AmountUnits(*number);
            QVERIFY2(read, qPrintable(read.reason()));
            QCOMPARE(*read, units);
        }
        QCOMPARE(ShortDate(QDate(2026, 1, 5)), QStringLiteral("05.01.2026"));
        // Hours and minutes on the locale's own 24-hour clock, as its long time is.
        QCOMPARE(MediumTime(QTime(17, 45, 59)), QStringLiteral("17:45"));
        QCOMPARE(LongTime(QTime(17, 45, 59)), QStringLiteral("17:45:59"));
        QLocale::setDefault(QLocale::c());
        // The C locale has a 24-hour clock, so AM falls away while the hour keeps its two digits.
        QCOMPARE(MediumTime(QTime(9, 5)), QStringLiteral("09:05"));
        TestFixture::pinLocale();
    }

    // The same day and time formatted again after the locale changed read as the new locale
    // has them, and as the old one again once it is back.
    void sameValueFollowsTheLocale()
    {
        const QDateTime value(QDate(2026, 1, 5), QTime(17, 45, 59), Qt::UTC);
        // The second round meets whatever the first may have left stored. A format kept from
        // another locale would then show up as a wrong text.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(GeneralDate(value), QStringLiteral("1/5/2026 5:45:59 PM"));
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
            QCOMPARE(GeneralDate(value), QStringLiteral("05.01.2026 17:45:59"));
            // The language is English as in en_US, but the day comes first and the clock has 24
            // hours. Telling locales apart by language alone would give the wrong text here.
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
            QCOMPARE(GeneralDate(value), QStringLiteral("05/01/2026 17:45:59"));
            TestFixture::pinLocale();
        }
    }
};

// Formatting needs no windows, so a core application is enough to run these tests.
QTEST_GUILESS_MAIN(tst_Formats)
#include "tst_formats.moc"
