#pragma once

#include "GraphValueList.h"
#include "Outcome.h"

#include <QStringList>

class Database;

// The named value lists of the quick reports, kept in GraphProperties for every user of
// the site: one row per value (GraphName the list's name, TextValue "SelectList",
// Attribute the value's key, BooleanValue its tick). Rows of other kinds are never touched.
class SavedSelections
{
public:
    explicit SavedSelections(Database &db) : m_db(db) {}

    // The names saved so far, each once, in name order.
    Result<QStringList> names();
    // Replaces the list `name` by the ticks of `list`, whole: another desk sees the old
    // list or the new one, never a mix. Shows "Saving <name>" with a percentage per value.
    // A failure is rolled back, reported through the error box and given back.
    Outcome save(const QString &name, const GraphValueList &list);
    // The keys and ticks of the list `name`, in the order they were saved; empty when
    // there is no such list.
    Result<QList<GraphValueList::Item>> load(const QString &name);

private:
    Database &m_db;
};
