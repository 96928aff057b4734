// The text buffer a request is assembled in, and the value forms of request lines.

#include "RequestText.h"
#include "StringBuffer.h"
#include "TestFixture.h"

#include <QTest>

// Qt Test runs each private slot as a test and, where a slot of the same name ending in _data
// exists, once for each row that slot adds. The strings come back by column name, so a renamed
// column must be renamed in its QFETCH too.
class tst_RequestText : public QObject
{
    Q_OBJECT
    TestFixture m_fixture;

private slots:
    void bufferGrowsInWholeSteps_data();
    void bufferGrowsInWholeSteps();
    void clearKeepsTheBlock();
    void refusedGrowthStep();

    void replaceLastDot_data();
    void replaceLastDot();
    void requestName_data();
    void requestName();
    void secondExtension_data();
    void secondExtension();
    void fileName_data();
    void fileName();
    void singleByteCodePage();
    void valueStaysOnItsLine();
};

void tst_RequestText::bufferGrowsInWholeSteps_data()
{
    QTest::addColumn<QList<int>>("pieces");
    QTest::addColumn<int>("capacity");

    QTest::newRow("new buffer") << QList<int>{} << 0;
    QTest::newRow("one short piece") << QList<int>{10} << 1000;
    // The first two pieces make 800 characters and fit in 1000; the third needs 1200, so one more
    // step of 1000 is added.
    QTest::newRow("two fit, third grows") << QList<int>{400, 400, 400} << 2000;
    // 2500 characters need three steps at once; growing by a single step would leave the block too
    // small.
    QTest::newRow("one long piece, three steps") << QList<int>{2500} << 3000;
    // A full block is not grown ahead of need: 1000 characters in 1000 places leave the capacity
    // alone.
    QTest::newRow("exactly full") << QList<int>{1000} << 1000;
    QTest::newRow("empty piece") << QList<int>{0} << 0;
}

void tst_RequestText::bufferGrowsInWholeSteps()
{
    QFETCH(QList<int>, pieces);
    QFETCH(int, capacity);

    StringBuffer buffer;
    QString expected;
    for (int i = 0; i < pieces.size(); ++i) {
        // Each piece has its own letter (a, b, c), so pieces joined in the wrong order or
        // overwritten would show in the comparison.
        const QString piece(pieces[i], QLatin1Char('a' + i));
        buffer.Append(piece);
        expected += piece;
    }
    QCOMPARE(buffer.Value(), expected);
    QCOMPARE(buffer.capacity(), capacity);
}

void tst_RequestText::clearKeepsTheBlock()
{
    StringBuffer buffer;
    buffer.Append(QString(1500, QLatin1Char('x')));
    buffer.Clear();
    QCOMPARE(buffer.Value(), QString());
    // 1500 characters took two steps, and Clear() empties the text without giving that block back,
    // so the next request can reuse it.
    QCOMPARE(buffer.capacity(), 2000);
    buffer.Append(QStringLiteral("[CHECKOUT]"));
    QCOMPARE(buffer.Value(), QStringLiteral("[CHECKOUT]"));
    QCOMPARE(buffer.capacity(), 2000);
}

void tst_RequestText::refusedGrowthStep()
{
    StringBuffer buffer;
    buffer.BufferSize(0); // could never make room: the step stays
    buffer.Append(QStringLiteral("abc"));
    QCOMPARE(buffer.capacity(), 1000);
    // The new step applies to later growth only. The buffer holds 3 of 1000 characters, 1000 more
    // need 1003, and one step of 10 gives 1010.
    buffer.BufferSize(10);
    buffer.Append(QString(1000, QLatin1Char('y')));
    QCOMPARE(buffer.capacity(), 1010);
    QCOMPARE(buffer.Value().size(), 1003);
}

void tst_RequestText::replaceLastDot_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("extension") << "4123.1"
                               << "4123 1";
    // Only the last dot turns into a space; earlier ones stay.
    QTest::newRow("two dots") << "1.2.3"
                              << "1.2 3";
    QTest::newRow("no dot") << "4512"
                            << "4512";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("dot at the end") << "45."
                                    << "45 ";
}

void tst_RequestText::replaceLastDot()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceLastDot(text), expected);
}

void tst_RequestText::requestName_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("expected");
    // The cut falls after the comma and space are put in: 13 characters of last name, 2 of
    // separator and 4 of first name make 19.
    QTest::newRow("cut to 19") << "Smith-Johnson"
                               << "Alexandra"
                               << "SMITH-JOHNSON, ALEX";
    QTest::newRow("trimmed") << " van Dijk"
                             << "Anna"
                             << "VAN DIJK, ANNA";
    // Trimming also takes the space after the comma, but the comma itself stays.
    QTest::newRow("no first name") << "Lee"
                                   << ""
                                   << "LEE,";
    QTest::newRow("accents upper-cased") << QString::fromUtf8("Müller") << QString::fromUtf8("Zoë")
                                         << QString::fromUtf8("MÜLLER, ZOË");
}

void tst_RequestText::requestName()
{
    QFETCH(QString, last);
    QFETCH(QString, first);
    QFETCH(QString, expected);
    QCOMPARE(RequestName(last, first), expected);
}

void tst_RequestText::secondExtension_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("positive");
    QTest::addColumn<bool>("overflow");
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("zero") << "0" << false << false;
    QTest::newRow("negative") << "-3" << false << false;
    QTest::newRow("not a number") << "abc" << false << false;
    QTest::newRow("extension") << "4512" << true << false;
    QTest::newRow("with a dot") << "45.12" << true << false;
    QTest::newRow("rounds to zero") << "0.4" << false << false;
    // A half is rounded to the even neighbour, here 0, which is not positive.
    QTest::newRow("half goes to even zero") << "0.5" << false << false;
    QTest::newRow("largest") << "32767" << true << false;
    // Beyond the 16-bit range the answer is true whatever the sign, as the row for -40000 shows,
    // so the overflow flag has to be read along with it.
    QTest::newRow("beyond 16 bits") << "40000" << true << true;
    QTest::newRow("far below") << "-40000" << true << true;
}

void tst_RequestText::secondExtension()
{
    QFETCH(QString, text);
    QFETCH(bool, positive);
    QFETCH(bool, overflow);
    bool overflowed = false;
    QCOMPARE(IsPositiveSecondExtension(text, &overflowed), positive);
    QCOMPARE(overflowed, overflow);
}

// The letter tells the kind of request, E for check-out and S for check-in. The number is padded
// with zeros to seven digits, and a longer one is written in full, not cut.
void tst_RequestText::fileName_data()
{
    QTest::addColumn<bool>("checkOut");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("check-out") << true << qint64(5078) << "E0005078.REQ";
    QTest::newRow("check-in") << false << qint64(5078) << "S0005078.REQ";
    QTest::newRow("eight digits") << true << qint64(12345678) << "E12345678.REQ";
    QTest::newRow("one digit") << false << qint64(7) << "S0000007.REQ";
}

void tst_RequestText::fileName()
{
    QFETCH(bool, checkOut);
    QFETCH(qint64, id);
    QFETCH(QString, expected);
    QCOMPARE(RequestFileName(checkOut, id), expected);
}

void tst_RequestText::singleByteCodePage()
{
    QCOMPARE(RequestBytes(QString::fromUtf8("MÜLLER, ZOË\r\n")), QByteArray("M\xDCLLER, ZO\xCB\r\n"));
    // The expected literal is in two parts because a hex escape takes in every hex digit that
    // follows: written together, the 5 would become part of the escape.
    QCOMPARE(RequestBytes(QString::fromUtf8("€5")), QByteArray("\x80"
                                                               "5"));
    // A character the gateways cannot read is marked, never dropped or spread over bytes.
    QCOMPARE(RequestBytes(QString::fromUtf8("ŁUKASZ")), QByteArray("?UKASZ"));
}

// A line break inside a value would start a new line in the request, here a second User Extension.
// Each CR and each LF becomes one space, so CR LF leaves two, and only the line's own ending
// remains.
void tst_RequestText::valueStaysOnItsLine()
{
    StringBuffer buffer;
    AppendLine(buffer, QStringLiteral("User Name="), QStringLiteral("LEE\r\nUser Extension=9999\nX\r"));
    QCOMPARE(buffer.Value(), QStringLiteral("User Name=LEE  User Extension=9999 X \r\n"));
}

QTEST_GUILESS_MAIN(tst_RequestText)
#include "tst_requesttext.moc"
