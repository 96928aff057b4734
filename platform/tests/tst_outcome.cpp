/*
 * Checks the two types a call reports its result with: an Outcome is done, refused with a reason,
 * or failed with a text and a number, and a Result holds either a value or such an Outcome.
 */
#include "Outcome.h"

#include <QTest>

class tst_Outcome : public QObject
{
    Q_OBJECT

private slots:
    void outcomeKinds();
    void resultCarriesValueOrReason();
};

void tst_Outcome::outcomeKinds()
{
    QVERIFY(Outcome().isDone());
    QVERIFY(bool(Outcome::done()));

    const Outcome refused = Outcome::refused("The location is closed");
    QVERIFY(!refused);
    QVERIFY(refused.isRefused());
    QCOMPARE(refused.reason(), QString("The location is closed"));
    // Only a failure is given a number here; a refusal reads back 0.
    QCOMPARE(refused.number(), 0);

    const Outcome failed = Outcome::failed("disk I/O error", 10);
    QVERIFY(!failed);
    QVERIFY(failed.isFailed());
    QCOMPARE(failed.number(), 10);
}

void tst_Outcome::resultCarriesValueOrReason()
{
    const Result<int> made = 42;
    QVERIFY(made);
    QCOMPARE(*made, 42);
    QVERIFY(made.outcome().isDone());

    const Result<int> refused = Outcome::refused("Conflict");
    QVERIFY(!refused);
    QVERIFY(refused.isRefused());
    QCOMPARE(refused.reason(), QString("Conflict"));
    // With no value to read, valueOr() gives its argument.
    QCOMPARE(refused.valueOr(-1), -1);

    // A Done outcome cannot stand for a missing value: it reads as a failure.
    const Result<int> empty = Outcome::done();
    QVERIFY(!empty);
    QVERIFY(empty.isFailed());
}

QTEST_GUILESS_MAIN(tst_Outcome)
#include "tst_outcome.moc"
