/*
 * Follows an error from a failure to the message box and back as an answer, and checks the rules
 * that turn progress calls into a display. FromDatabaseFailure or FromOutcome makes a failure into
 * an AppError, and ReportError or HandleError shows it. A ScriptedPrompt gives the answer: its
 * answers are queued before the call and its records read after it. The ending state, the window
 * unloader and the progress display are process-wide, so init() sets them afresh and cleanup()
 * detaches the last two. The ProgressState tests need no display: they call update() and look at
 * the changes it returns.
 */
#include "AppControl.h"
#include "Database.h"
#include "ErrorBox.h"
#include "HeldNote.h"
#include "Progress.h"
#include "ScriptedPrompt.h"
#include "Shutdown.h"

#include <QScopeGuard>
#include <QTest>

#include <optional>

namespace {

// Records every ShowProgress call that reaches a display.
class RecordingDisplay : public Progress
{
public:
    // One call as it arrived. A percent of -1 marks a call that gave no usable total, so the
    // display has no bar to draw.
    struct Call
    {
        QString text;
        int percent;
    };
    // Turns the counts into a percentage at once, so the tests compare what a display would show
    // and not the raw counts.
    void showProgress(const QString &text, int done, int total) override { calls.append({text, percentOf(done, total)}); }
    // Kept in order of arrival, so at(0) is the earliest call since init() emptied the list.
    QList<Call> calls;
};

using OptText = std::optional<QString>;

} // namespace

// Test columns carry their values in a QVariant, so both types must be known to Qt's meta-type
// system. The macro specialises a global template and therefore has to stand outside the unnamed
// namespace above.
Q_DECLARE_METATYPE(OptText)
Q_DECLARE_METATYPE(Outcome)

class tst_ErrorBox : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this before each test function and before each row of a data-driven one, so no
    // row sees what another left behind.
    void init()
    {
        // Takes back the quit request and the ending state an Abort leaves. Without it a later box
        // would not be asked at all but answered with Ignore.
        AppControl::reset();
        m_unloads = 0;
        // Counts instead of closing windows. The tests compare the count to tell whether an answer
        // closed the windows.
        SetWindowUnloader([this] { ++m_unloads; });
        SetProgressDisplay(&m_display);
        // Emptied after the display is attached, so that a call made during the set-up would not
        // be counted in the test.
        m_display.calls.clear();
    }
    // The unloader holds this object through its captured pointer and the display is known by its
    // address, so both are taken off before the object can go.
    void cleanup()
    {
        SetWindowUnloader({});
        SetProgressDisplay(nullptr);
    }

    // The captions are optionals because a caption not given differs from an empty one: the first
    // adds no line, the second adds its line with nothing after the equals sign.
    void messageText_data()
    {
        QTest::addColumn<OptText>("module");
        QTest::addColumn<OptText>("procedure");
        QTest::addColumn<OptText>("task");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no captions") << OptText() << OptText() << OptText() << "Disk full";
        QTest::newRow("task only") << OptText() << OptText() << OptText("Setting Labels")
                                   << "Disk full\r\nTask = Setting Labels";
        // The captions stand in the fixed order module, procedure, task, each on a line of its own
        // begun by CR LF.
        QTest::newRow("all three") << OptText("Intro Form") << OptText("Load") << OptText("Setting Labels")
                                   << "Disk full\r\nModule = Intro Form\r\nProcedure = Load\r\nTask = Setting Labels";
        // A caption left out in the middle leaves no gap: Task follows Module directly.
        QTest::newRow("module and task") << OptText("Languages") << OptText() << OptText("Undefined")
                                         << "Disk full\r\nModule = Languages\r\nTask = Undefined";
        QTest::newRow("empty but given") << OptText("") << OptText() << OptText()
                                         << "Disk full\r\nModule = ";
    }
    // Reports one error with the row's captions and compares the whole text that reached the
    // prompt.
    void messageText()
    {
        QFETCH(OptText, module);
        QFETCH(OptText, procedure);
        QFETCH(OptText, task);
        QFETCH(QString, expected);

        ScriptedPrompt prompt;
        // Has to be queued before ReportError runs, as the answer is taken while that call is
        // still going on.
        prompt.expectMessage(Prompt::AnswerIgnore);
        ReportError(AppError{61, QStringLiteral("Disk full"), QStringLiteral("Deskora"), {}}, module, procedure, task);
        // Checked before first() is used, which must not be called on an empty list. A failed
        // QCOMPARE returns from the test here.
        QCOMPARE(prompt.records().size(), 1);
        QCOMPARE(prompt.records().first().text, expected);
    }

    // The title is the error's source followed by "Error", so the source "Database" gives
    // "Database Error". The answer picked in the box comes back as ReportError's result.
    void boxShapeAndTitle()
    {
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerIgnore);
        const Prompt::Answer answer =
            ReportError(AppError{3024, QStringLiteral("Could not find file"), QStringLiteral("Database"), {}}, QStringLiteral("X"));
        const auto &r = prompt.records().first();
        QCOMPARE(r.title, QStringLiteral("Database Error"));
        QCOMPARE(r.buttons, Prompt::AbortRetryIgnore);
        QCOMPARE(r.icon, Prompt::Exclamation);
        QCOMPARE(answer, Prompt::AnswerIgnore);
        // Ignore hides the progress window and lets the program go on.
        QVERIFY(!AppControl::quitRequested());
        QCOMPARE(m_unloads, 0);
        // Hiding reaches the display as one call with an empty text, which ProgressState in turn
        // takes as the order to hide.
        QCOMPARE(m_display.calls.size(), 1);
        QCOMPARE(m_display.calls.first().text, QString());
    }

    // Abort stores what a person left (closing no window: the command that asked waits below),
    // then ends the process at once through the program's end handler with the exit code of an
    // error (here a test's handler, which returns).
    void abortStoresWhatIsHeldAndQuits()
    {
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerAbort);
        QStringList order;
        // Stands for work not yet stored. Its entry in the list shows that it was called on Abort,
        // and when.
        const HeldNote held([&] { order.append(QStringLiteral("stored")); });
        AppControl::setEndHandler([&](int code) { order.append(QStringLiteral("ended %1").arg(code)); });
        // Declared after the list, so it is destroyed first: the handler is taken out before the
        // list it writes to is gone. As a guard it also runs when a failed check returns early.
        const auto noHandler = qScopeGuard([] { AppControl::setEndHandler({}); });
        QCOMPARE(ReportError(AppError{5, QStringLiteral("Invalid procedure call"), QStringLiteral("Deskora"), {}}),
                 Prompt::AnswerAbort);
        // Compares the order as well as the entries: storing has to come first, because an end
        // handler that really ends the process does not come back.
        QCOMPARE(order, (QStringList{QStringLiteral("stored"), QStringLiteral("ended %1").arg(ErrorExitCode)}));
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(AppControl::exitCode(), ErrorExitCode);
        QCOMPARE(m_unloads, 0);
        QVERIFY(Aborting());
        QVERIFY(prompt.problems().isEmpty());
    }

    // Abort is the last question: a store that fails at the end meanwhile is logged and goes
    // on, never asking again.
    void abortAsksNothingFurther()
    {
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerAbort);
        // Stays empty if the held note never runs, so the comparison below proves both that it ran
        // and that its report was answered with Ignore.
        std::optional<Prompt::Answer> meanwhile;
        const HeldNote held([&] {
            // Enters ReportError a second time, from inside the storing that the Abort below has
            // started.
            meanwhile = ReportError(AppError{10, QStringLiteral("The disk could not be written."), QStringLiteral("Database"), {}},
                                    QStringLiteral("Select Form"), QStringLiteral("Close"));
        });
        // Must be announced before the call that logs it, and the test fails if the line does not
        // come. It shows the form of a log line: source, number and description, then the captions
        // parted by semicolons.
        QTest::ignoreMessage(QtWarningMsg,
                             "Database Error 10: The disk could not be written.; Module = Select Form; Procedure = Close");
        QCOMPARE(ReportError(AppError{10, QStringLiteral("The disk could not be written."), QStringLiteral("Database"), {}}),
                 Prompt::AnswerAbort);
        QCOMPARE(meanwhile, std::optional(Prompt::AnswerIgnore));
        // Two errors were reported but one box was recorded, so the inner one never reached the
        // prompt.
        QCOMPARE(prompt.records().size(), 1);
        QVERIFY2(prompt.problems().isEmpty(), qPrintable(prompt.problems().join(QLatin1Char('\n'))));

        // Where the process goes on after the box (a test), it is still ending: a later
        // failure and a later question are passed over too, until the test starts afresh.
        QVERIFY(Aborting());
        QTest::ignoreMessage(QtWarningMsg, "Deskora Error 1: x");
        QCOMPARE(ReportError(AppError{1, QStringLiteral("x"), QStringLiteral("Deskora"), {}}), Prompt::AnswerIgnore);
        // A question passed over also leaves a line in the log, with the answer taken in place of
        // a person's: No for a Yes/No box.
        QTest::ignoreMessage(QtWarningMsg, "Not asked, as the program is ending; taken as No: Save the changes?");
        QCOMPARE(Prompt::instance().message(QStringLiteral("Save the changes?"), Prompt::YesNo), Prompt::AnswerNo);
        QCOMPARE(prompt.records().size(), 1);
        // The ending state lasts until this call. The two answers given above did not clear it.
        AppControl::reset();
        QVERIFY(!Aborting());
    }

    // Walks the loop a caller writes round a step that may fail: Retry runs the step again,
    // another answer leaves the loop. The step fails at attempts 1 and 2 and works at 3, which
    // uses up both queued answers.
    void retryLoopRunsTheStepAgain()
    {
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerRetry);
        prompt.expectMessage(Prompt::AnswerRetry);
        int attempts = 0;
        const auto step = [&attempts] { return ++attempts == 3; };
        const AppError error{3260, QStringLiteral("Locked"), QStringLiteral("Database"), {}};
        // Starts as an answer the script does not give, so the Retry compared after the loop must
        // have come from a box.
        Prompt::Answer answer = Prompt::AnswerIgnore;
        while (!step()) {
            // The empty task becomes "undefined" in the box. ReportError given an empty module
            // writes the empty caption instead.
            answer = HandleError(error, QStringLiteral("Reservation Class"), QStringLiteral("Save"), QString());
            if (answer != Prompt::AnswerRetry)
                break;
        }
        QCOMPARE(attempts, 3);
        QCOMPARE(answer, Prompt::AnswerRetry);
        QVERIFY(prompt.allAnswered());
        // A procedure that failed before setting its task shows "undefined".
        QCOMPARE(prompt.records().first().text,
                 QStringLiteral("Locked\r\nModule = Reservation Class\r\nProcedure = Save\r\nTask = undefined"));
    }

    // Ignore on the first box breaks out with attempts at 1. The limit of 10 merely keeps the loop
    // finite should the answer ever be taken for a Retry.
    void ignoreLeavesTheLoop()
    {
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerIgnore);
        int attempts = 0;
        while (++attempts < 10)
            if (HandleError(AppError{1, QStringLiteral("x"), QStringLiteral("Database"), {}}, QStringLiteral("M"),
                            QStringLiteral("P"), QStringLiteral("T"))
                != Prompt::AnswerRetry)
                break;
        QCOMPARE(attempts, 1);
        // Ignore lets the program go on here. OpenMainDatabase treats the same answer as the end
        // of the program.
        QVERIFY(!AppControl::quitRequested());
    }

    // A failed database call reaches the box with the database layer's number, and with what
    // failed in the user's words; the statement and SQLite's message stay out of the box.
    void fromDatabaseFailure_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("words");
        // The form in which a failed statement is told. The rows fill in SQLite's own message,
        // which the box must replace by plain words where the number has them.
        const QString failed = QStringLiteral("The statement failed: %1");
        const QString update = QStringLiteral("UPDATE \"Person\" SET \"Phone\" = :v0 WHERE x");
        QTest::newRow("locked") << int(DbError::Busy) << QStringLiteral("DKR.MDB is locked") << QString()
                                << "The database is in use by another program. Try again in a moment.";
        // This and the next four rows have numbers with words of their own. These replace the text
        // as a whole, and neither SQLite's message nor the UPDATE is left in them.
        QTest::newRow("disk full") << 13 << failed.arg(QStringLiteral("database or disk is full")) << update
                                   << "The disk that holds the database is full. Make room on it, then try again.";
        QTest::newRow("read-only") << 8 << failed.arg(QStringLiteral("attempt to write a readonly database")) << update
                                   << "The database file is read-only, so nothing can be stored in it.";
        QTest::newRow("no permission") << 3 << failed.arg(QStringLiteral("access permission denied")) << update
                                       << "This program is not permitted to write to the database file.";
        QTest::newRow("disk fault") << 10 << failed.arg(QStringLiteral("disk I/O error")) << update
                                    << "The disk that holds the database could not be read or written.";
        QTest::newRow("journal cannot be made") << 14 << failed.arg(QStringLiteral("unable to open database file")) << update
                                                << "The database file, or the journal kept beside it, could not be opened.";
        // A trigger's text says what its writer wanted: only the number tells the cause.
        QTest::newRow("other, with its statement") << 19 << failed.arg(QStringLiteral("disk I/O error")) << update
                                                   << "The statement failed: disk I/O error";
        // The number has no words of its own, so the text is shown as it is. The statement still
        // goes into the detail, which makes the detail longer than the words.
        QTest::newRow("parameter missing") << int(DbError::MissingParameter) << "Too few parameters: no value for :Name"
                                           << "SELECT :Name"
                                           << "Too few parameters: no value for :Name";
        // Without a statement the detail is the text alone and equals the words, so the test
        // expects no log line for this row.
        QTest::newRow("no statement") << int(DbError::NotFound) << "Could not find file '/data/DKR.MDB'." << QString()
                                      << "Could not find file '/data/DKR.MDB'.";
    }
    // Checks the error made from the row field by field, then reports it to see what goes to the
    // box and what to the log.
    void fromDatabaseFailure()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(QString, statement);
        QFETCH(QString, words);
        const AppError e = FromDatabaseFailure(DbFailure(DbError{number, text, statement}));
        // The detail joins text and statement with ". Statement: ", and is the plain text where
        // there is no statement.
        const QString detail = statement.isEmpty() ? text : text + QStringLiteral(". Statement: ") + statement;
        QCOMPARE(e.number, number);
        QCOMPARE(e.description, words);
        QCOMPARE(e.source, QStringLiteral("Database"));
        QCOMPARE(e.detail, detail);
        // An outcome made outside the database layer with the same number makes the same error.
        const AppError fromOutcome = FromDatabaseFailure(Outcome::failed(text, number));
        // No statement is handed over this time and the words are still the same, so the number
        // and the text alone settle them.
        QCOMPARE(fromOutcome.description, e.description);

        // The box shows the words; the whole text goes to standard error with the captions.
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerIgnore);
        // Where the words already say everything there is nothing more to log, and announcing a
        // line that does not come would fail the test.
        if (detail != words)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Database Error %1: %2; Module = Select Form; Procedure = Close")
                                                              .arg(number)
                                                              .arg(detail)));
        ReportError(e, QStringLiteral("Select Form"), QStringLiteral("Close"));
        QCOMPARE(prompt.records().first().text, words + QStringLiteral("\r\nModule = Select Form\r\nProcedure = Close"));
    }

    // A failure the program hands on as its own is worded as a database failure only when it
    // came from the database layer, which names its statement: the same number from another
    // check keeps its text. Told in other words (a context before it), it stays a database
    // failure.
    void fromOutcome_data()
    {
        QTest::addColumn<Outcome>("failure");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("source");
        const Outcome full =
            Outcome::failed(QStringLiteral("The statement failed: database or disk is full"), 13, QStringLiteral("UPDATE \"Person\""));
        // Its number has no words of its own, so the text stays while the statement still makes
        // "Database" the source.
        const Outcome constraint = Outcome::failed(QStringLiteral("The statement failed: UNIQUE constraint failed: Area.Name"), 19,
                                                   QStringLiteral("INSERT INTO Area"));
        QTest::newRow("the database, disk full")
            << full << "The disk that holds the database is full. Make room on it, then try again."
            << "Database";
        QTest::newRow("the database, a constraint")
            << constraint << "The statement failed: UNIQUE constraint failed: Area.Name"
            << "Database";
        // The added context changes the text, but number and statement are passed on, and those
        // two decide: the disk-full words replace the context too.
        QTest::newRow("the database, reworded") << Outcome::failed(QStringLiteral("The report could not read its rows: ") + full.reason(),
                                                                   full.number(), full.statement())
                                                << "The disk that holds the database is full. Make room on it, then try again."
                                                << "Database";
        // Has the same 13 as the full disk but no statement, so it counts as the program's own
        // failure and keeps both its text and the source "Deskora".
        QTest::newRow("a setting, the same number") << Outcome::failed(QStringLiteral("Type mismatch"), 13) << "Type mismatch"
                                                    << "Deskora";
        QTest::newRow("a file") << Outcome::failed(QStringLiteral("File not found: caretrack"), 53)
                                << "File not found: caretrack"
                                << "Deskora";
    }
    void fromOutcome()
    {
        QFETCH(Outcome, failure);
        QFETCH(QString, words);
        QFETCH(QString, source);
        const AppError e = FromOutcome(failure);
        QCOMPARE(e.number, failure.number());
        QCOMPARE(e.description, words);
        QCOMPARE(e.source, source);
        // The detail is filled in where the description leaves something out, and is otherwise
        // empty. Whichever holds the whole text must equal the outcome's diagnostic, so nothing is
        // lost on the way to the log.
        QCOMPARE(e.detail.isEmpty() ? e.description : e.detail, failure.diagnostic());
        QVERIFY(!e.description.contains(QLatin1String("Statement")));
    }

    // With no display attached a call goes nowhere. With one attached, 150 arrives as 100, and a
    // call without a percentage arrives as -1.
    void showProgressWithoutDisplay()
    {
        // init() has attached the display, so it has to be taken off for the first half of the
        // test.
        SetProgressDisplay(nullptr);
        ShowProgress(QStringLiteral("nobody sees this"), 50); // must simply do nothing
        QVERIFY(m_display.calls.isEmpty());
        SetProgressDisplay(&m_display);
        ShowProgress(QStringLiteral("Loading"), 150);
        ShowProgress(QStringLiteral("Loading"));
        QCOMPARE(m_display.calls.size(), 2);
        QCOMPARE(m_display.calls.at(0).percent, 100);
        QCOMPARE(m_display.calls.at(1).percent, -1);
    }

    // A step count as the percentage a display shows: cut, never above 100, none without a
    // total, and no overflow for counts a large job reaches.
    void progressPercentOf_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("percent");
        QTest::newRow("none done") << 0 << 300 << 0;
        // 2 of 3 is 66.67 per cent and becomes 66. Cutting keeps a job from showing 100 before it
        // is done.
        QTest::newRow("cut, not rounded") << 2 << 3 << 66;
        QTest::newRow("under one per cent") << 1 << 300 << 0;
        QTest::newRow("all done") << 300 << 300 << 100;
        QTest::newRow("more than all") << 450 << 300 << 100;
        // 30000000 times 100 is 3000000000, more than the 2147483647 a 32-bit int holds, so the
        // product must not be formed in an int.
        QTest::newRow("large counts") << 30000000 << 40000000 << 75;
        // -1 and not 0, as 0 would draw an empty bar. The total has to be tested before anything
        // is divided by it.
        QTest::newRow("no total") << 5 << 0 << -1;
        QTest::newRow("negative total") << 5 << -1 << -1;
    }

    void progressPercentOf()
    {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(int, percent);
        QCOMPARE(Progress::percentOf(done, total), percent);
    }

    // The progress window's rules, without the window.
    void progressFirstTextShowsAndRepaints()
    {
        // A new state counts as hidden and without a text, so the first text both shows the window
        // and has it painted.
        ProgressState s;
        const auto u = s.update(QStringLiteral("Loading Main Form"), 5);
        QVERIFY(u.show);
        QVERIFY(u.repaint);
        QVERIFY(u.barVisible);
        QCOMPARE(u.percent, 5);
        QVERIFY(s.isVisible());
    }

    // A repaint is asked for when the text changes. Moving the bar from 10 to 20 under the same
    // text needs none.
    void progressSameTextMovesOnlyTheBar()
    {
        ProgressState s;
        s.update(QStringLiteral("Loading"), 10);
        const auto u = s.update(QStringLiteral("Loading"), 20);
        QVERIFY(!u.show);
        QVERIFY(!u.repaint);
        QVERIFY(!u.textChanged);
        QCOMPARE(u.percent, 20);
        QVERIFY(u.barVisible);
    }

    // A click hides the window for the text it shows at that moment. The same text at 30 per cent
    // passes the percentage on but leaves the window hidden, and a new text brings it back.
    void progressHiddenByClickStaysHiddenForSameText()
    {
        ProgressState s;
        s.update(QStringLiteral("Loading"), 10);
        s.hiddenByUser();
        auto u = s.update(QStringLiteral("Loading"), 30);
        QVERIFY(!u.show);
        QVERIFY(!s.isVisible());
        QCOMPARE(u.percent, 30);
        u = s.update(QStringLiteral("Loading Lists"), 40);
        QVERIFY(u.show);
        QVERIFY(u.repaint);
        QVERIFY(s.isVisible());
    }

    void progressEmptyTextHides()
    {
        ProgressState s;
        s.update(QStringLiteral("Loading"), 10);
        // The percentage is left out as well, which is what hides the bar. The empty text hides
        // the window.
        auto u = s.update(QString());
        QVERIFY(u.hide);
        QVERIFY(!u.barVisible);
        QVERIFY(!s.isVisible());
        // Empty again: the window is left alone, only the bar is hidden.
        u = s.update(QString(), 50);
        QVERIFY(!u.hide && !u.show && !u.repaint);
        // The bar follows the percentage alone: 50 turns it on even while the window is hidden,
        // and the next call without one turns it off.
        QVERIFY(u.barVisible);
        u = s.update(QString());
        QVERIFY(!u.hide && !u.show);
        QVERIFY(!u.barVisible);
    }

    void progressTextWithoutPercentHidesBar()
    {
        ProgressState s;
        s.update(QStringLiteral("Loading"), 10);
        const auto u = s.update(QStringLiteral("Checking"));
        QVERIFY(!u.barVisible);
        QVERIFY(u.repaint);
        QVERIFY(!u.show); // already visible
    }

private:
    // One object serves all the tests in turn, as its address is what SetProgressDisplay keeps.
    RecordingDisplay m_display;
    int m_unloads = 0;
};

// A core application without windows is enough, since the prompt and the display are replaced. The
// .moc file is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_ErrorBox)
#include "tst_errorbox.moc"
