/*
 * Holds the pointer through which callers reach the program's windows, falling back to a set that
 * shows nothing while the pointer is null.
 */
#include "EntityWindows.h"

#include "WholeWrite.h"

namespace {

// Until the program registers its windows: every dialog counts as cancelled, nothing opens.
class NoWindows : public EntityWindows
{
public:
    Result<NewPerson> askNewPerson(const QStringList &) override { return Declined(); }
    Result<NewAsset> askNewAsset(const QStringList &) override { return Declined(); }
    // Two empty names are what a closed rename dialog returns, so this counts as a cancel.
    PersonName askRenamePerson(const PersonName &) override { return {}; }
    void openSelectForm(const QString &, const QString &, int, int) override {}
    void editValues(int, const QString &, int) override {}
    void openEventType(const QString &) override {}
    void openSearchProfile(const QString &) override {}
    void refillMainList(int) override {}
};

NoWindows g_noWindows;
// Not owned: whoever registers a window set must reset this to null before destroying it.
EntityWindows *g_windows = nullptr;

} // namespace

EntityWindows::~EntityWindows() = default;

EntityWindows &EntityWindows::instance()
{
    return g_windows ? *g_windows : g_noWindows;
}

void EntityWindows::setInstance(EntityWindows *windows)
{
    g_windows = windows;
}
