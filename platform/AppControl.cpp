#include "AppControl.h"

namespace {
bool g_requested = false;
bool g_ending = false;
int g_code = 0;
std::function<void(int)> g_handler;
std::function<void(int)> g_endHandler;
}

void AppControl::requestQuit(int code)
{
    const bool first = !g_requested;
    if (!first && (code == 0 || g_code != 0))
        return;
    g_requested = true;
    g_code = code;
    // The handler leaves the event loop with the code; asked again before the loop has
    // returned, the loop returns the later code.
    if (g_handler)
        g_handler(code);
}

bool AppControl::quitRequested() { return g_requested; }
int AppControl::exitCode() { return g_code; }
void AppControl::setQuitHandler(std::function<void(int)> handler) { g_handler = std::move(handler); }

void AppControl::beginEnding() { g_ending = true; }
bool AppControl::ending() { return g_ending; }

void AppControl::endNow(int code)
{
    g_ending = true;
    if (g_endHandler)
        g_endHandler(code);
    requestQuit(code);
}

void AppControl::setEndHandler(std::function<void(int)> handler) { g_endHandler = std::move(handler); }

void AppControl::reset()
{
    g_requested = false;
    g_ending = false;
    g_code = 0;
}
