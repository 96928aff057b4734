#include "OutsideEnds.h"

#include "AppControl.h"
#include "AtomicFile.h"
#include "HeldValues.h"
#include "Shutdown.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

int SignalExitCode(int signal)
{
    return 128 + signal;
}

// The signals' pipe: the handler writes the signal's number into it (all a signal handler may
// do), and the end is run where the program can run it, the main thread's event loop or a
// thread of its own.
int g_pipe[2] = {-1, -1};
// The first signal's number; a later one finds an end under way and is ignored.
std::atomic<int> g_signalled = 0;
// Whether the display's end is still to be run: once.
std::atomic<bool> g_armed = false;
// The program's name for standard error, never destroyed (the atexit handler may run late).
const QByteArray *g_name = nullptr;
// What ended the program from outside: the signal whose end runs, or the display.
std::atomic<int> g_endingSignal = 0;
std::atomic<bool> g_displayWent = false;

constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

void onEndingSignal(int signal)
{
    int none = 0;
    if (!g_signalled.compare_exchange_strong(none, signal))
        return;
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void sayOnError(const char *text)
{
    AtomicFile::writeAll(STDERR_FILENO, text);
}

const char *signalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "SIGINT";
    }
}

void endOnSignal(int signal, SignalEnd how)
{
    // An end the program began by itself (the hold's, an Abort) is under way: it goes on.
    if (AppControl::ending())
        return;
    g_endingSignal = signal;
    std::fflush(stdout);
    std::fprintf(stderr, "%s: ending on %s.\n", g_name->constData(), signalName(signal));
    std::fflush(stderr);
    if (how == SignalEnd::Unload) {
        EndProgramAtOnce(SignalExitCode(signal));
        return;
    }
    // On the signals' own thread, with no end handler needed: the main thread works on until
    // the process ends.
    AppControl::beginEnding();
    AppControl::runEndHooks();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(SignalExitCode(signal));
}

// Registered once the application object exists: runs before every handler registered and
// every static object made before it. Another handler or static made later has gone by now,
// and none of those touches the end hooks or the held values, which are never destroyed.
void endAfterDisplayLoss()
{
    // An exit() while the application object lives is the platform plug-in's: a program's own
    // end returns from main(), where the object goes before exit() runs the handlers.
    if (!QCoreApplication::instance() || !g_armed.exchange(false))
        return;
    g_displayWent = true;
    sayOnError(g_name->constData());
    sayOnError(": the display went away; the program ends without storing anything.\n");
    const QByteArray lead = *g_name + ": not stored: ";
    HeldValues::writeTo(STDERR_FILENO, lead.constData());
    AppControl::runEndHooks();
    ::_exit(1);
}

} // namespace

void InstallOutsideEnds(SignalEnd how)
{
    // Once a process (a test may start several programs in one).
    if (g_name || !QCoreApplication::instance())
        return;
    g_name = new QByteArray(QCoreApplication::applicationName().toLocal8Bit());

    g_armed = true;
    std::atexit(endAfterDisplayLoss);

    if (::pipe2(g_pipe, O_CLOEXEC) != 0)
        return;
    // The handler never waits on a full pipe; it writes one byte, once.
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    if (how == SignalEnd::Unload) {
        auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
            unsigned char byte = 0;
            if (::read(g_pipe[0], &byte, 1) != 1)
                return;
            notifier->setEnabled(false);
            endOnSignal(byte, SignalEnd::Unload);
        });
    } else {
        std::thread([] {
            unsigned char byte = 0;
            ssize_t got = 0;
            while ((got = ::read(g_pipe[0], &byte, 1)) < 0 && errno == EINTR) {
            }
            if (got == 1)
                endOnSignal(byte, SignalEnd::AtOnce);
        }).detach();
    }

    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : EndingSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : EndingSignals) {
        struct sigaction before = {};
        // Ignored as the program started (nohup, a background job's Ctrl+C): the one who
        // started it asked for that.
        if (signal != SIGTERM && ::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

const char *OutsideEndCause()
{
    if (const int signal = g_endingSignal)
        return signalName(signal);
    return g_displayWent ? DisplayWentAway : nullptr;
}
