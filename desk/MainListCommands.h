#pragma once

#include "ReferenceLists.h"

#include <QList>
#include <QString>

#include <memory>

namespace Desk {

// What the main window asks of the reference data: the items of one list kind and the
// Add, Rename, Delete and Open commands on them. The window refills its list after each
// command; the commands show their own questions and dialogs. The program uses the
// reference lists and their entity commands; tests may put a recording stand-in in place.
class MainListCommands
{
public:
    virtual ~MainListCommands();
    virtual QList<MainListItem> fill(int kind) = 0;
    virtual void add(int kind) = 0;
    // `key` is the selected item's MainListItem::key: two items may show the same text.
    virtual void rename(int kind, const QString &key) = 0;
    virtual void remove(int kind, const QString &key) = 0;
    virtual void open(int kind, const QString &key) = 0;

    // The commands the main window uses; the reference-list commands unless replaced.
    static MainListCommands &instance();
    // Puts `commands` in place (owned); nullptr goes back to the reference-list commands.
    static void setInstance(std::unique_ptr<MainListCommands> commands);
};

} // namespace Desk
