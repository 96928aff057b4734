#pragma once

#include <functional>

// The one request to end the program. Library code never calls exit(): it asks here,
// and the program decides how to stop (leave the event loop, or end before it starts).
// An error's code is never lowered by a plain request: ending on an error unloads the
// windows first, and a main window that asks to quit with 0 as it closes must not make the
// program end with 0.
class AppControl
{
public:
    // The first request asks the program to quit; a later one with an error code while the
    // code is still 0 asks again with it.
    static void requestQuit(int code = 0);
    static bool quitRequested();
    static int exitCode();
    // The program's way of quitting; tests leave it unset and read quitRequested().
    static void setQuitHandler(std::function<void(int)> handler);

    // The program ends in the middle of an operation (Abort in the error box): from here on
    // nothing more is asked (the Prompt passes every question over) and the process ends
    // through endNow(). Stays so until reset().
    static void beginEnding();
    static bool ending();
    // Ends the process at once with `code` through the end handler: the operation that asked
    // never continues, so nothing of it runs on the windows and databases unloaded before.
    // The end hooks run first, the latest first: no destructor runs after this. Without a
    // handler (tests) neither runs: the quit is requested with `code`, the call returns, and
    // every object does its own end as it goes.
    static void endNow(int code);
    // The program's way of ending at once (endProcess, InstallProgramEnd); tests leave it unset
    // or watch the end with one of their own.
    static void setEndHandler(std::function<void(int)> handler);

    // The process ends here with `code`, on whichever thread calls it: the end hooks run, the
    // latest first, each once, standard output and error are flushed, and the process ends
    // (_exit) without a destructor or an atexit handler. The one way a process of the programs
    // ends at once: a signal's end on a thread of its own, the display's loss in an atexit
    // handler, and the end handler the programs install. From its first step to the end it
    // holds the hooks' lock: an EndHook that comes or goes on another thread meanwhile waits,
    // and with it whatever is made under withEndsHeldOff, so nothing the hooks would undo is
    // made after they ran.
    [[noreturn]] static void endProcess(int code);
    // Runs `step` with every end at once held off: one that comes meanwhile on another thread
    // (a signal's, as the program starts) waits until it is done. For a step that makes what
    // an end hook undoes and registers the hook: the end comes before it, or undoes it whole.
    static void withEndsHeldOff(const std::function<void()> &step);

    // Tests start each case afresh.
    static void reset();

private:
    friend class EndHook;
    static int addEndHook(std::function<void()> hook);
    static void removeEndHook(int id);
    // The end hooks, the latest first, each once; the caller holds their lock.
    static void runEndHooks();
};

// What an object promises to do at the program's end, done even where it ends at once
// (AppControl::endNow), which runs no destructor: a folder or a temporary of the program's own
// removed. Registered while it lives; its owner does the work itself when it goes the usual
// way. A hook runs on the thread that ends the program, once, and may not ask anything; it
// uses plain system calls only (the end may come after the display went away, in an atexit
// handler). Its owner going on another thread while the hook runs waits for the hook.
class EndHook
{
public:
    EndHook() = default;
    explicit EndHook(std::function<void()> hook);
    EndHook(EndHook &&other) noexcept;
    EndHook &operator=(EndHook &&other) noexcept;
    EndHook(const EndHook &) = delete;
    EndHook &operator=(const EndHook &) = delete;
    ~EndHook();

    // No longer run at the end.
    void reset();

private:
    int m_id = 0;
};
