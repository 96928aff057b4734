#pragma once

#include "ScriptedPromptWithSteps.h"
#include "WatchedClock.h"

#include <QDateTime>

// What a test pins before it runs, in one call, so that it reads the same on every machine
// and after any other test: the default locale (English, United States: the language of the
// dates, numbers and sort orders the tests expect), a manual clock as the process clock,
// empty settings caches and no translations (so the first read sees this test's own site),
// and a scripted prompt that answers every message box.
//
// The destructor puts the machine's clock back, removes the prompt and empties the caches
// again. A test that waits on another process keeps the machine's clock (SystemTime): its
// pauses must really pass. A test whose clock outlives the fixture of each test function
// hands that clock in (not owned); the fixture's own then stands unused. One fixture at a time: a second would take over the clock and
// the prompt of the first.
class TestFixture
{
public:
    enum Time {
        SystemTime
    };

    // The clock starts at `now` (Monday 5 January 2026, 09:00 unless told).
    explicit TestFixture(const QDateTime &now = ManualClock().now());
    explicit TestFixture(Time);
    explicit TestFixture(Clock &processClock);
    ~TestFixture();
    TestFixture(const TestFixture &) = delete;
    TestFixture &operator=(const TestFixture &) = delete;

    // Pins the default locale again, after a test switched to another one to check it.
    static void pinLocale();
    // Forgets that a program started in this process asked to quit, so that it can be
    // started again: the request, and Qt's leaving of every event loop that the program's
    // way of quitting asked for (until it is forgotten, each dialog's exec() returns at once).
    static void forgetProgramQuit();

    WatchedClock clock;
    ScriptedPromptWithSteps prompt;

private:
    void pin(Clock *processClock);

    Clock *m_installed = nullptr;
};
