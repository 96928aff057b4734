#include "TeleValue.h"

#include "CallError.h"

#include <QTest>

using namespace Telephony;

// Numbers read from settings and keyed entries by readers outside the call flows: the same
// reading as the flows', with the flows' error instead of a throw.
class tst_TeleValue : public QObject
{
    Q_OBJECT

private slots:
    void readInt16AnswersTheNumberOrTheError_data();
    void readInt16AnswersTheNumberOrTheError();
};

void tst_TeleValue::readInt16AnswersTheNumberOrTheError_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("number"); // the value, or the error's number
    QTest::addColumn<QString>("reason");
    QTest::newRow("whole number") << "12" << true << 12 << "";
    QTest::newRow("blanks around it") << " 7 " << true << 7 << "";
    QTest::newRow("half rounds to even") << "2.5" << true << 2 << "";
    QTest::newRow("lowest") << "-32768" << true << -32768 << "";
    QTest::newRow("a key that is no number") << "*" << false << 13 << "Type mismatch (setting)";
    QTest::newRow("empty") << "" << false << 13 << "Type mismatch (setting)";
    QTest::newRow("past the type") << "32768" << false << 6 << "Overflow (setting)";
}

void tst_TeleValue::readInt16AnswersTheNumberOrTheError()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(int, number);
    QFETCH(QString, reason);
    const Result<int> value = ReadInt16(text, QStringLiteral("setting"));
    QCOMPARE(value.hasValue(), read);
    if (read) {
        QCOMPARE(*value, number);
        return;
    }
    QVERIFY(value.isFailed());
    QCOMPARE(value.outcome().number(), number);
    QCOMPARE(value.reason(), reason);
    // The flows' own conversion throws for the same text.
    QVERIFY_THROWS_EXCEPTION(CallError, ToInt16(text, QStringLiteral("setting")));
}

QTEST_GUILESS_MAIN(tst_TeleValue)
#include "tst_televalue.moc"
