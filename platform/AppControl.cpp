#include "AppControl.h"

#include "ProcessLived.h"

#include <QList>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

#include <unistd.h>

namespace {
bool g_requested = false;
// Read on a thread that ends the program at once while the main thread works on.
std::atomic<bool> g_ending = false;
int g_code = 0;

struct Handlers
{
    std::function<void(int)> quit;
    std::function<void(int)> end;
};

Handlers &handlers()
{
    static const ProcessLived<Handlers> handlers;
    return *handlers;
}

// The end hooks registered, in the order they came; a writer on another thread may register
// one, or go, while the program ends. The end holds the lock while the hooks run: an owner
// that goes meanwhile waits in ~EndHook until its hook is done, never freeing what the hook
// uses under it. Recursive, so that a hook that lets an object of its own go does not wait for
// itself.
struct EndHooks
{
    std::recursive_mutex mutex;
    QList<std::pair<int, std::function<void()>>> list;
    int last = 0;
};

EndHooks &endHooks()
{
    static const ProcessLived<EndHooks> hooks;
    return *hooks;
}
}

void AppControl::runEndHooks()
{
    // Each is taken off the list before it runs: it runs once, and one that a running hook
    // lets go no longer runs.
    QList<std::pair<int, std::function<void()>>> &list = endHooks().list;
    while (!list.isEmpty()) {
        const std::function<void()> hook = list.takeLast().second;
        hook();
    }
}

void AppControl::endProcess(int code)
{
    g_ending = true;
    // Never given back: the process ends under it.
    endHooks().mutex.lock();
    runEndHooks();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

void AppControl::withEndsHeldOff(const std::function<void()> &step)
{
    const std::lock_guard<std::recursive_mutex> lock(endHooks().mutex);
    step();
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
    if (handlers().quit)
        handlers().quit(code);
}

bool AppControl::quitRequested() { return g_requested; }
int AppControl::exitCode() { return g_code; }
void AppControl::setQuitHandler(std::function<void(int)> handler) { handlers().quit = std::move(handler); }

void AppControl::beginEnding() { g_ending = true; }
bool AppControl::ending() { return g_ending; }

void AppControl::endNow(int code)
{
    g_ending = true;
    if (const std::function<void(int)> end = handlers().end) {
        // Under the hooks' lock to the end, as endProcess holds it.
        const std::lock_guard<std::recursive_mutex> lock(endHooks().mutex);
        runEndHooks();
        end(code);
    }
    requestQuit(code);
}

int AppControl::addEndHook(std::function<void()> hook)
{
    EndHooks &hooks = endHooks();
    const std::lock_guard<std::recursive_mutex> lock(hooks.mutex);
    hooks.list.append({++hooks.last, std::move(hook)});
    return hooks.last;
}

void AppControl::removeEndHook(int id)
{
    EndHooks &hooks = endHooks();
    const std::lock_guard<std::recursive_mutex> lock(hooks.mutex);
    hooks.list.removeIf([id](const std::pair<int, std::function<void()>> &hook) { return hook.first == id; });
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

void AppControl::setEndHandler(std::function<void(int)> handler) { handlers().end = std::move(handler); }

void AppControl::reset()
{
    g_requested = false;
    g_ending = false;
    g_code = 0;
}
