#pragma once

#include <functional>

// The one request to end the program. Library code never calls exit(): it asks here,
// and the program decides how to stop (leave the event loop, or end before it starts).
class AppControl
{
public:
    static void requestQuit(int code = 0);
    static bool quitRequested();
    static int exitCode();
    // The program's way of quitting; tests leave it unset and read quitRequested().
    static void setQuitHandler(std::function<void(int)> handler);
    // Tests start each case afresh.
    static void reset();
};
