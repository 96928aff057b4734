/*
 * Gives access to one replaceable set of main list commands. By default they go to the reference
 * lists and a ListCommands object; setInstance() puts another implementation in their place.
 */
#include "MainListCommands.h"

#include "ListCommands.h"

namespace Desk {

namespace {

// The reference lists and their entity commands.
class ReferenceListCommands : public MainListCommands
{
public:
    QList<MainListItem> fill(int kind) override { return ReferenceLists::instance().FillMainList(kind); }
    void add(int kind) override { m_commands.AddListItem(kind); }
    void rename(int kind, const QString &key) override
    {
        // The command works on a local copy, so the caller's key stays unchanged.
        QString name = key;
        m_commands.RenameListItem(kind, name);
    }
    void remove(int kind, const QString &key) override
    {
        QString name = key;
        m_commands.DeleteListItems(kind, name);
    }
    void open(int kind, const QString &key) override
    {
        QString name = key;
        m_commands.OpenListItem(kind, name);
    }

private:
    ListCommands m_commands;
};

std::unique_ptr<MainListCommands> &current()
{
    // Created on the first call, so it is ready whenever instance() or setInstance() runs.
    static std::unique_ptr<MainListCommands> commands;
    return commands;
}

} // namespace

MainListCommands::~MainListCommands() = default;

MainListCommands &MainListCommands::instance()
{
    // Setting a null instance brings the default back at the next call.
    if (!current())
        current() = std::make_unique<ReferenceListCommands>();
    return *current();
}

void MainListCommands::setInstance(std::unique_ptr<MainListCommands> commands)
{
    // The previous object is destroyed here, so references obtained earlier from instance() must
    // no longer be used.
    current() = std::move(commands);
}

} // namespace Desk
