#include "AppControl.h"

#include <QList>

#include <atomic>
#include <mutex>
#include <utility>

namespace {
bool g_requested = false;
// Read on a thread that ends the program at once while the main thread works on.
std::atomic<bool> g_ending = false;
int g_code = 0;
std::function<void(int)> g_handler;
std::function<void(int)> g_endHandler;

// The end hooks registered, in the order they came; a writer on another thread may register
// one, or go, while the program ends. The end holds the lock while the hooks run: an owner
// that goes meanwhile waits in ~EndHook until its hook is done, never freeing what the hook
// uses under it. Recursive, so that a hook that lets an object of its own go does not wait for
// itself.
std::recursive_mutex g_hooksMutex;
QList<std::pair<int, std::function<void()>>> g_hooks;
int g_lastHook = 0;
}

void AppControl::runEndHooks()
{
    const std::lock_guard<std::recursive_mutex> lock(g_hooksMutex);
    // Each is taken off the list before it runs: it runs once, and one that a running hook
    // lets go no longer runs.
    while (!g_hooks.isEmpty()) {
        const std::function<void()> hook = g_hooks.takeLast().second;
        hook();
    }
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
    if (g_endHandler) {
        runEndHooks();
        g_endHandler(code);
    }
    requestQuit(code);
}

int AppControl::addEndHook(std::function<void()> hook)
{
    const std::lock_guard<std::recursive_mutex> lock(g_hooksMutex);
    g_hooks.append({++g_lastHook, std::move(hook)});
    return g_lastHook;
}

void AppControl::removeEndHook(int id)
{
    const std::lock_guard<std::recursive_mutex> lock(g_hooksMutex);
    g_hooks.removeIf([id](const std::pair<int, std::function<void()>> &hook) { return hook.first == id; });
}

EndHook::EndHook(std::function<void()> hook)
    : m_id(AppControl::addEndHook(std::move(hook)))
{
}

EndHook::EndHook(EndHook &&other) noexcept
    : m_id(std::exchange(other.m_id, 0))
{
}

EndHook &EndHook::operator=(EndHook &&other) noexcept
{
    if (this != &other) {
        reset();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

EndHook::~EndHook()
{
    reset();
}

void EndHook::reset()
{
    if (m_id != 0)
        AppControl::removeEndHook(std::exchange(m_id, 0));
}

void AppControl::setEndHandler(std::function<void(int)> handler) { g_endHandler = std::move(handler); }

void AppControl::reset()
{
    g_requested = false;
    g_ending = false;
    g_code = 0;
}
