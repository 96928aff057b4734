/*
 * Maps the select type of a record's key to a new pane, parented to the caller's object.
 */
#include "RecordPaneFactory.h"

#include "ListKind.h"
#include "LocationPane.h"
#include "OrganizationPane.h"
#include "PersonPane.h"

RecordPane *RecordPaneFactory::create(const SelectRecord::Key &key, QWidget *pageParent, QObject *parent)
{
    if (ListKind::isPersons(key.selectType))
        return new PersonPane(key.name, key.firstName, pageParent, parent);
    // Only this pane takes the whole key; the others get names.
    if (key.selectType == ListKind::Locations)
        return new LocationPane(key, pageParent, parent);
    if (key.selectType == ListKind::Organizations)
        return new OrganizationPane(key.name, pageParent, parent);
    // With no pane, frmSelect::loadRecord still fills the activity list.
    return nullptr;
}
