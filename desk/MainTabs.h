#pragma once

#include "ListKind.h"

#include <QKeySequence>
#include <QList>
#include <QSize>
#include <QString>

namespace Desk {

// The tabs of the main window and the rules of its keyboard and size, apart from the window.
// A tab's index (1 to 32) is the list kind the reference lists fill and act on.
namespace MainTabs {

// The tab indexes are the list kinds.
constexpr int Count = ListKind::StorageLocations;
constexpr int FirstPersonTab = ListKind::FirstLetter; // "A"
constexpr int LastPersonTab = ListKind::LastLetter;   // "Z"
constexpr int Locations = ListKind::Locations;
constexpr int Areas = ListKind::Areas;
constexpr int Organizations = ListKind::Organizations;
constexpr int SpaceTypes = ListKind::SpaceTypes;
constexpr int SearchProfiles = ListKind::SearchProfiles;
constexpr int Storage = ListKind::StorageLocations;

struct Tab
{
    int index = 0;   // 1 to 32
    QString caption; // the letter; empty for the icon-only tabs
    QString key;
    QString tag;
    QString toolTip;
    int image = 0; // image of the main image list, 0 for none
};

// The 32 tabs in order.
const QList<Tab> &tabs();
// Tab `index` (1 to 32); an empty tab for any other number.
Tab tab(int index);

// The tab that a key selects: Ctrl+A to Ctrl+Z give 1 to 26, Ctrl+1 to Ctrl+6 give 27 to
// 32. Only Ctrl alone counts (Ctrl+Shift+A selects nothing); 0 when the key selects none.
int tabForKey(int key, Qt::KeyboardModifiers modifiers);
// The shortcuts of every tab, in tab order (the window binds them).
QKeySequence shortcutFor(int index);

// The size a restored main window is held to: at least half the screen in each direction.
QSize snappedSize(const QSize &window, const QSize &screen);

} // namespace MainTabs

} // namespace Desk
