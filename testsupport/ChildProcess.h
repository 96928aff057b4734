#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

// Tests that need a second desk in another process run their own program again with
// arguments that make it act as that desk (see the test's main). These start it and
// follow what it prints.
namespace ChildProcess {

// This test program started with `arguments`, in `environment` when one is given.
std::unique_ptr<QProcess> startSelf(const QStringList &arguments,
                                    const QProcessEnvironment &environment = QProcessEnvironment());
// The same, run to its end: its exit code, or -2 when it was killed or crashed (-1 when it
// did not end within 60 s); what it printed (its output, then its errors) goes to *output
// when asked, also when it did not end.
int runSelf(const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment(),
            QByteArray *output = nullptr);

// Waits until `process` has printed `line` on its standard output; false when it prints
// nothing more for 20 s.
bool waitForLine(QProcess &process, const QByteArray &line);

// In the started program: prints `line` and stops for good, so the test can kill it at
// exactly this point.
[[noreturn]] void stopUntilKilled(const char *line);

// In the started program: prints `line` on standard output at once (a step of its own).
void say(const QString &line);
// In the started program, once what ends it at once is set to come (a signal, its display
// ended): runs its event loop until that end ends the process. Says "ran on: the end did not
// come" and ends with 3 when `seconds` pass first, and "returned: the event loop" when the
// loop returns; either tells the test that the end did not come as it should.
int runUntilTheEnd(int seconds = 30);

// A check of what a file's permissions refuse (a folder that may not be written, a file that
// may not be read) sees nothing refused when the suite runs as root, as CI runs it: root
// passes over the permissions. Runs the current test function (its current data row alone)
// again in this test program as the same user without root's overrides (setpriv drops every
// capability), so the test's own files stay reachable. Empty when it passed there; else what
// went wrong, with what it printed. In that program the permissions hold, or it fails.
QString rerunWithoutOverrides();

} // namespace ChildProcess

// In a test function, once it found that the permissions it checks do not hold for this
// process: the check passes or fails as it does without root's overrides, and the function
// ends here.
#define RERUN_WITHOUT_OVERRIDES() \
    do { \
        const QString failure_ = ChildProcess::rerunWithoutOverrides(); \
        QVERIFY2(failure_.isEmpty(), qPrintable(failure_)); \
        return; \
    } while (false)
