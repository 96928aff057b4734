// The request to end the program: an error's code outlasts a plain request made after it, and
// ending at once asks nothing more.

#include "AppControl.h"
#include "InstalledPrompt.h"
#include "ScriptedPrompt.h"

#include <QList>
#include <QStringList>
#include <QTest>

#include <QSemaphore>

#include <memory>
#include <optional>
#include <thread>

class tst_AppControl : public QObject
{
    Q_OBJECT

private slots:
    void init() { AppControl::reset(); }
    void cleanup()
    {
        AppControl::setQuitHandler({});
        AppControl::setEndHandler({});
        AppControl::reset();
    }

    // Two requests in a row, as an Abort's unloading closes the main window (which asks to
    // quit with 0) or a window's plain request comes before an error's: the code the program
    // ends with, and the codes the quit handler was asked with.
    void laterPlainRequestNeverLowersAnErrorsCode_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("asked");
        QTest::newRow("1 then 0") << 1 << 0 << 1 << QList<int>{1};
        QTest::newRow("0 then 1") << 0 << 1 << 1 << QList<int>{0, 1};
        QTest::newRow("0 then 0") << 0 << 0 << 0 << QList<int>{0};
        QTest::newRow("1 then 2") << 1 << 2 << 1 << QList<int>{1};
    }
    void laterPlainRequestNeverLowersAnErrorsCode()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, code);
        QFETCH(QList<int>, asked);
        QList<int> handled;
        AppControl::setQuitHandler([&handled](int c) { handled.append(c); });
        AppControl::requestQuit(first);
        AppControl::requestQuit(second);
        QVERIFY(AppControl::quitRequested());
        QCOMPARE(AppControl::exitCode(), code);
        QCOMPARE(handled, asked);
    }

    // Ending at once goes to the program's end handler with its code; the program's handler
    // does not return (a test's does, and the quit is then requested as without one).
    void endNowGoesToTheEndHandler_data()
    {
        QTest::addColumn<bool>("handler");
        QTest::newRow("end handler installed") << true;
        QTest::newRow("no end handler") << false;
    }
    void endNowGoesToTheEndHandler()
    {
        QFETCH(bool, handler);
        QList<int> ended;
        if (handler)
            AppControl::setEndHandler([&ended](int c) { ended.append(c); });
        QVERIFY(!AppControl::ending());
        AppControl::requestQuit(0); // the main window closed as the windows were unloaded
        AppControl::endNow(1);
        QCOMPARE(ended, handler ? QList<int>{1} : QList<int>{});
        QVERIFY(AppControl::ending());
        QCOMPARE(AppControl::exitCode(), 1);
        AppControl::reset();
        QVERIFY(!AppControl::ending());
    }

    // Ending at once runs no destructor: what objects promise to do at the end is done by
    // their end hooks first, the latest first, then the end handler runs. A hook whose owner
    // went (or did the work) does not run, and without an end handler (tests, where every
    // object still goes its usual way) none does.
    void endHooksRunBeforeTheEndHandler_data()
    {
        QTest::addColumn<bool>("handler");
        QTest::addColumn<QStringList>("done");
        QTest::newRow("end handler installed") << true << QStringList{"file", "folder", "end"};
        QTest::newRow("no end handler") << false << QStringList{};
    }
    void endHooksRunBeforeTheEndHandler()
    {
        QFETCH(bool, handler);
        QFETCH(QStringList, done);
        QStringList ran;
        if (handler)
            AppControl::setEndHandler([&ran](int) { ran << QStringLiteral("end"); });
        const EndHook folder([&ran] { ran << QStringLiteral("folder"); });
        std::optional<EndHook> gone(EndHook([&ran] { ran << QStringLiteral("gone"); }));
        EndHook file([&ran] { ran << QStringLiteral("file"); });
        EndHook moved = std::move(file);
        gone.reset();
        AppControl::endNow(0);
        QCOMPARE(ran, done);
        // A hook runs once.
        AppControl::endNow(0);
        QCOMPARE(ran.count(QStringLiteral("file")), handler ? 1 : 0);
    }

    // Once the program ends nothing is shown: every question is passed over and answered the
    // way that does nothing further, and what was taken for it is said beside it, so that no
    // reader takes it for a question still open; the hourglass still goes back.
    void endingAsksNothing_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("said");
        const QString asked = QStringLiteral("Not asked, as the program is ending; taken as %1: Save the changes?");
        QTest::newRow("Ok") << int(Prompt::Ok) << int(Prompt::AnswerOk)
                            << "Not shown, as the program is ending: Save the changes?";
        QTest::newRow("OkCancel") << int(Prompt::OkCancel) << int(Prompt::AnswerCancel) << asked.arg(QStringLiteral("Cancel"));
        QTest::newRow("YesNo") << int(Prompt::YesNo) << int(Prompt::AnswerNo) << asked.arg(QStringLiteral("No"));
        QTest::newRow("YesNoCancel") << int(Prompt::YesNoCancel) << int(Prompt::AnswerCancel)
                                     << asked.arg(QStringLiteral("Cancel"));
        QTest::newRow("AbortRetryIgnore") << int(Prompt::AbortRetryIgnore) << int(Prompt::AnswerIgnore)
                                          << asked.arg(QStringLiteral("Ignore"));
        QTest::newRow("RetryCancel") << int(Prompt::RetryCancel) << int(Prompt::AnswerCancel)
                                     << asked.arg(QStringLiteral("Cancel"));
    }
    void endingAsksNothing()
    {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        QFETCH(QString, said);
        ScriptedPrompt prompt;
        prompt.setBusy(true);
        AppControl::beginEnding();
        QTest::ignoreMessage(QtWarningMsg, qPrintable(said));
        QCOMPARE(int(Prompt::instance().message(QStringLiteral("Save the changes?"), Prompt::Buttons(buttons))), answer);
        QTest::ignoreMessage(QtWarningMsg, "Not asked, as the program is ending; left unanswered: Your name");
        bool ok = true;
        QCOMPARE(Prompt::instance().input(QStringLiteral("Your name"), QString(), QStringLiteral("Kim"), &ok), QString());
        QVERIFY(!ok);
        Prompt::instance().setBusy(false);
        QVERIFY(!prompt.busy());
        QVERIFY(prompt.records().isEmpty());
        QVERIFY(prompt.problems().isEmpty());
    }

    // A hook's owner that goes on another thread (a call line's writer) while the end runs the
    // hook waits for it: the hook never works on what its owner freed. The owner goes as soon
    // as the hook has begun; the hook then waits a while for it to be gone, which it never is.
    void anOwnerGoingWaitsForItsRunningHook()
    {
        AppControl::setEndHandler([](int) {});
        QSemaphore hookBegan;
        QSemaphore ownerGone;
        bool goneUnderTheHook = false;
        auto owner = std::make_unique<EndHook>([&] {
            hookBegan.release();
            goneUnderTheHook = ownerGone.tryAcquire(1, 500);
        });
        std::thread other([&] {
            hookBegan.acquire();
            owner.reset();
            ownerGone.release();
        });
        AppControl::endNow(0);
        other.join();
        QVERIFY(!goneUnderTheHook);
    }

    // A hook that lets another object go (and its hook with it) while the end runs it: no
    // wait for itself, and the hook gone does not run.
    void aHookLettingAnotherGoEndsWithoutWaiting()
    {
        QStringList ran;
        AppControl::setEndHandler([&ran](int) { ran << QStringLiteral("end"); });
        auto second = std::make_unique<EndHook>([&ran] { ran << QStringLiteral("second"); });
        const EndHook first([&] {
            ran << QStringLiteral("first");
            second.reset();
        });
        AppControl::endNow(0);
        QCOMPARE(ran, (QStringList{"first", "end"}));
    }

    // Yes, No and Cancel that nobody answers is Cancel, whoever stands for the person: the
    // silent prompt of a program that installed none, or the prompt that passes every question
    // over as the program ends. No may act (a started booking's No deletes it).
    void nobodyAnswersYesNoCancelWithCancel_data()
    {
        QTest::addColumn<bool>("ending");
        QTest::newRow("silent") << false;
        QTest::newRow("passed over as the program ends") << true;
    }
    void nobodyAnswersYesNoCancelWithCancel()
    {
        QFETCH(bool, ending);
        QCOMPARE(InstalledPrompt(), nullptr);
        if (ending) {
            AppControl::beginEnding();
            QTest::ignoreMessage(QtWarningMsg, "Not asked, as the program is ending; taken as Cancel: Shorten it?");
        }
        QCOMPARE(Prompt::instance().message(QStringLiteral("Shorten it?"), Prompt::YesNoCancel, Prompt::Question),
                 Prompt::AnswerCancel);
    }

    // A prompt that goes while the program ends (a test's, as its function returns) takes
    // itself away: nothing is left installed to answer once the next test starts afresh.
    void aPromptGoneWhileEndingLeavesNoneBehind()
    {
        {
            ScriptedPrompt prompt;
            AppControl::beginEnding();
        }
        AppControl::reset();
        QCOMPARE(InstalledPrompt(), nullptr);
    }
};

QTEST_GUILESS_MAIN(tst_AppControl)
#include "tst_appcontrol.moc"
