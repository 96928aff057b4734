#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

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
// when asked.
int runSelf(const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment(),
            QByteArray *output = nullptr);

// Waits until `process` has printed `line` on its standard output; false when it prints
// nothing more for 20 s.
bool waitForLine(QProcess &process, const QByteArray &line);

// In the started program: prints `line` and stops for good, so the test can kill it at
// exactly this point.
[[noreturn]] void stopUntilKilled(const char *line);

} // namespace ChildProcess
