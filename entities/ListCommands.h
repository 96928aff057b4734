#pragma once

#include "Outcome.h"

#include <QString>

class Database;
class ReferenceLists;

// The main list's commands on the reference lists: add, rename, delete and open of the
// item of a list kind (ListKind), and the find-or-create checks of typed areas,
// organizations and space types. Each keeps its list in step with the database and refills
// the main list through EntityWindows::refillMainList. Windows they open come through
// EntityWindows, questions through Prompt.
class ListCommands
{
public:
    explicit ListCommands(ReferenceLists &lists);
    ListCommands(); // on ReferenceLists::instance()

    // Asks for a new person (the letter kinds), location, area, organization, space type,
    // search profile or storage location (28-32), stores it unless it exists, adds it to
    // its list and opens what follows. A new location takes the first number above the
    // highest in the database that no row names (AssetReferences).
    void AddListItem(int kind);
    // `name` is the selected item's key (MainListItem::key), so that two items that show the
    // same text each act on their own record; it comes back as the key of the new name.
    void RenameListItem(int kind, QString &name);
    void DeleteListItems(int kind, QString &name);
    void OpenListItem(int kind, QString &name);

    // Done when the name is in its list (letter case not counting) or was created after the
    // user agreed; refused when the user declined; Failed when the row could not be stored.
    Outcome AreaFindOrCreate(const QString &name);
    Outcome OrganizationFindOrCreate(const QString &name);
    Outcome EventTypeFindOrCreate(const QString &name);

private:
    Database *database() const;
    void addPerson();
    void addAsset();
    void addNamed(int kind);
    Outcome findOrCreate(int kind, const QString &name);

    ReferenceLists &m_lists;
};
