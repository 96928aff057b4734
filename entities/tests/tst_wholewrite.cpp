/*
 * Drives WriteWhole and ReportDbFailure against a real database and checks both the outcome given
 * back and the box the user would see. EntitySite supplies the database and ScriptedPrompt stands
 * in for the user: each expected box is announced before the call that raises it, with the answer
 * to give and, where needed, a callback. The checks then read the prompt's records, the row count
 * of Phones and the transaction depth. Every write body inserts into Phones, so a row found or
 * missing there tells whether the whole write was kept.
 */
#include "EntitySite.h"
#include "ScriptedPrompt.h"
#include "WholeWrite.h"

#include <QRegularExpression>
#include <QTest>

// What a whole write and a reported read show when they cannot finish: the error box with
// the failure's description, number, module, procedure and the step the body was on; the
// rollback before the box; a refusal given back without a box; Retry running it all again.
class tst_WholeWrite : public QObject
{
    Q_OBJECT

private:
    // Needs at least one recorded box, since first() on an empty list is not allowed. The tests
    // call it after checking that the prompt has no problems.
    static const ScriptedPrompt::Record &box(const ScriptedPrompt &prompt) { return prompt.records().first(); }

private slots:
    void aFailureIsShownAfterTheRollback_data()
    {
        QTest::addColumn<QString>("failing"); // how the body's last step fails
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("number");
        // RAISE(ABORT) in a trigger is SQLite's constraint failure.
        QTest::newRow("a statement fails") << "statement"
                                           << "disk says no" << 19;
        // No statement fails here: the body itself returns the failure, and its number 7 must come
        // through unchanged.
        QTest::newRow("the body's own failure") << "own"
                                                << "The note file could not be written" << 7;
        // An empty description is replaced by a general sentence, and the number falls back to
        // Generic.
        QTest::newRow("a failure without a description")
            << "bare"
            << "The changes could not be stored" << int(ErrorNumber::Generic);
    }
    void aFailureIsShownAfterTheRollback()
    {
        QFETCH(QString, failing);
        QFETCH(QString, shown);
        QFETCH(int, number);
        EntitySite site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        site.person("Lee", "Kim");
        // The person is added before writes to Person are broken. SQLite runs triggers per row, so
        // the body's UPDATE fails only if it has Lee's row to touch.
        site.breakWritesTo("Person");
        // No transaction depth is -1, so the comparison with 0 below also fails when the callback
        // never ran.
        int depthInBox = -1;
        prompt.expectMessage(Prompt::AnswerIgnore, shown, [&] { depthInBox = site.db->transactionDepth(); });

        const Outcome result = WriteWhole(*site.db, QStringLiteral("Save Test"), [&](QString *task) {
            *task = QStringLiteral("Phones");
            // This insert succeeds in all three cases, which gives the rollback something to undo.
            if (const Result<DbChange> added = site.db->execute(
                    QStringLiteral("INSERT INTO Phones (LastName, FirstName, Number) VALUES ('Lee', 'Kim', '555')"));
                !added)
                return added.outcome();
            *task = QStringLiteral("Person");
            // The task is already "Person" when any of the three failures happens, so the box must
            // name the last step set, not the first.
            if (failing == QLatin1String("own"))
                return Outcome::failed(QStringLiteral("The note file could not be written"), 7);
            if (failing == QLatin1String("bare"))
                return Outcome::failed(QString());
            return site.db->execute(QStringLiteral("UPDATE Person SET Phone = '555' WHERE LastName = 'Lee'")).outcome();
        });

        QVERIFY(prompt.problems().isEmpty());
        QVERIFY(result.isFailed());
        QVERIFY2(result.reason().contains(shown), qPrintable(result.reason()));
        QCOMPARE(result.number(), number);
        QCOMPARE(box(prompt).title, QStringLiteral("Database Error"));
        // The SQL statement must stay out of the text the user reads, even in the case where a
        // statement failed.
        QVERIFY2(!box(prompt).text.contains(QLatin1String("Statement")), qPrintable(box(prompt).text));
        for (const char *caption : {"Module = Internal Data", "Procedure = Save Test", "Task = Person"})
            QVERIFY2(box(prompt).text.contains(QLatin1String(caption)), qPrintable(box(prompt).text));
        QCOMPARE(depthInBox, 0); // nothing is held while the user reads the box
        QCOMPARE(site.count("Phones"), 0);
    }

    // Another desk holds the database: the write cannot begin, the box says so, and Retry
    // once the other desk is done runs the body and stores its rows.
    void retryRunsTheWholeBodyAgain()
    {
        EntitySite site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        // A second connection to the same database file plays the other desk.
        std::unique_ptr<Database> other = Database::open(site.db->path()).take();
        QVERIFY(other->begin());
        // With no waiting time the write fails at once. Waiting could not help, because the lock
        // is released by this same thread, inside the box's callback.
        site.db->setBusyTimeout(0);
        // The task is still undefined because the body never ran to set it. The callback commits
        // the other desk's transaction while the box is up, so the retry finds the database free.
        prompt.expectMessage(Prompt::AnswerRetry, QStringLiteral("Task = undefined"), [&] { QVERIFY(other->commit()); });

        int runs = 0;
        const Outcome result = WriteWhole(*site.db, QStringLiteral("Save Test"), [&](QString *task) {
            ++runs;
            *task = QStringLiteral("Phones");
            return site.db
                ->execute(QStringLiteral("INSERT INTO Phones (LastName, FirstName, Number) VALUES ('Lee', 'Kim', '555')"))
                .outcome();
        });

        QVERIFY2(result, qPrintable(result.reason()));
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(prompt.records().size(), 1);
        // One run, not two: the first attempt failed before reaching the body.
        QCOMPARE(runs, 1);
        QCOMPARE(site.count("Phones"), 1);
        QCOMPARE(site.db->transactionDepth(), 0);
    }

    void aRefusalIsGivenBackWithoutABox()
    {
        EntitySite site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        const Outcome result = WriteWhole(*site.db, QStringLiteral("Save Test"), [&](QString *) {
            if (const Result<DbChange> added = site.db->execute(
                    QStringLiteral("INSERT INTO Phones (LastName, FirstName, Number) VALUES ('Lee', 'Kim', '555')"));
                !added)
                return added.outcome();
            // The refusal comes after a successful insert, so the empty Phones table below shows
            // that a refusal rolls back just as a failure does.
            return Outcome::refused(QStringLiteral("Another user took the number"));
        });
        QVERIFY(result.isRefused());
        QCOMPARE(result.reason(), QStringLiteral("Another user took the number"));
        QVERIFY(prompt.records().isEmpty());
        QCOMPARE(site.count("Phones"), 0);
        QCOMPARE(site.db->transactionDepth(), 0);
    }

    void aFailedReadIsReportedAsItFailed_data()
    {
        QTest::addColumn<bool>("described"); // whether the failure comes with its description
        QTest::newRow("the read's own failure") << true;
        QTest::newRow("a failure without a description") << false;
    }
    void aFailedReadIsReportedAsItFailed()
    {
        QFETCH(bool, described);
        EntitySite site;
        QVERIFY(site.isValid());
        ScriptedPrompt prompt;
        // The described case uses a real SQLite error, so its text and number come from the
        // database layer and are not made up here.
        const Outcome failure =
            described ? site.db->query(QStringLiteral("SELECT * FROM NoSuchTable")).outcome() : Outcome::failed(QString());
        QVERIFY(failure.isFailed());
        const QString shown = described ? failure.reason() : QStringLiteral("The database could not be read");
        // Makes sure the expected text really names the missing table or the general sentence, so
        // the later comparisons cannot pass on an empty text.
        QVERIFY(shown.contains(QLatin1String(described ? "NoSuchTable" : "could not be read")));
        // The box names what failed; the statement goes to standard error, not to the user.
        const QString told = shown;
        QVERIFY(!told.contains(QLatin1String("SELECT")));
        // Must be set before the call. Qt Test also fails the test if the message never comes, so
        // this checks that the statement is logged.
        if (described)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Database Error .*Statement: SELECT")));
        prompt.expectMessage(Prompt::AnswerIgnore, told);

        const Outcome reported = ReportDbFailure(failure, QStringLiteral("Load Test"), QStringLiteral("Lists"));

        QVERIFY(prompt.problems().isEmpty());
        QVERIFY(reported.isFailed());
        QCOMPARE(reported.reason(), shown);
        // A described failure keeps its own number; a bare one is given Generic.
        QCOMPARE(reported.number(), described ? failure.number() : int(ErrorNumber::Generic));
        QCOMPARE(box(prompt).title, QStringLiteral("Database Error"));
        for (const char *caption : {"Module = Internal Data", "Procedure = Load Test", "Task = Lists"})
            QVERIFY2(box(prompt).text.contains(QLatin1String(caption)), qPrintable(box(prompt).text));
    }
};

// No window system is needed, as the boxes are answered by the script. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_WholeWrite)
#include "tst_wholewrite.moc"
