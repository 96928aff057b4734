/*
 * Holds the fixed table of the main window's tabs and the arithmetic that ties a tab index to its
 * key. The table is built on first use and then shared read-only. Lookup by index relies on its
 * order, index n standing at position n - 1. The key lookup and the shortcut builder mirror each
 * other, so a changed range must change in both.
 */
#include "MainTabs.h"

#include "PersonInfo.h"

namespace Desk::MainTabs {

const QList<Tab> &tabs()
{
    static const QList<Tab> all = [] {
        QList<Tab> list;
        for (int i = 0; i < 26; ++i) {
            const QString letter(QChar(u'A' + i));
            QString tip = QStringLiteral("Last Names starting with ") + letter;
            // Every person is under a tab: names without a letter A to Z are under this one.
            if (i + 1 == PersonInfo::OtherNamesTab)
                tip += QStringLiteral(" or with no letter A to Z");
            list.append({i + 1, letter, letter, QStringLiteral("Persons"), tip, 0});
        }
        // These entries must stay in the order of their index constants, because tab() finds an
        // entry by position, not by its index field.
        list.append({Locations, {}, QStringLiteral("Asset"), QStringLiteral("Locations!"), QStringLiteral("Scheduled Locations and Equipment"), ListIcon::Location});
        list.append({Areas, {}, QStringLiteral("Area"), QStringLiteral("Area"), QStringLiteral("Areas"), ListIcon::Area});
        list.append({Organizations, {}, QStringLiteral("Organization"), QStringLiteral("Organization"), QStringLiteral("Organizations"), ListIcon::Organization});
        list.append({SpaceTypes, {}, QStringLiteral("Event"), QStringLiteral("Event"), QStringLiteral("Space Types (EventTypes)"), ListIcon::SpaceType});
        list.append({SearchProfiles, {}, QStringLiteral("Search"), QStringLiteral("Search"), QStringLiteral("Search Profiles"), ListIcon::SearchProfile});
        list.append({Storage, {}, QStringLiteral("File"), QStringLiteral("File"), QStringLiteral("Storage Assignments"), ListIcon::StorageNone});
        return list;
    }();
    return all;
}

Tab tab(int index)
{
    return index >= 1 && index <= Count ? tabs().at(index - 1) : Tab{};
}

int tabForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is masked out first, so Ctrl+1 on the number pad selects a tab too.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return 0;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    // Ctrl+3 gives 2 + 27 = 29, the organizations.
    if (key >= Qt::Key_1 && key <= Qt::Key_6)
        return key - Qt::Key_1 + Locations;
    return 0;
}

QKeySequence shortcutFor(int index)
{
    if (index >= FirstPersonTab && index <= LastPersonTab)
        return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_A + index - 1));
    if (index >= Locations && index <= Storage)
        return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + index - Locations));
    return {};
}

QSize snappedSize(const QSize &window, const QSize &screen)
{
    // Each direction is held separately: 700 x 900 on a 1920 x 1080 screen becomes 960 x 900.
    return {qMax(window.width(), screen.width() / 2), qMax(window.height(), screen.height() / 2)};
}

} // namespace Desk::MainTabs
