/*
 * Stores named lists of keys and ticks as rows of GraphProperties and reads them back. save()
 * deletes a list's rows and inserts the new ones in list order inside one WriteWhole call, and
 * load() depends on that insertion order. names() has no table of its own to read: a list exists
 * only as long as it has rows.
 */
#include "SavedSelections.h"

#include "Database.h"
#include "Progress.h"
#include "WholeWrite.h"

namespace {

// The TextValue that marks the rows of value lists.
const QString kSelectList = QStringLiteral("SelectList");

} // namespace

Result<QStringList> SavedSelections::names()
{
    const Result<DbRows> rows = m_db.query(QStringLiteral("SELECT DISTINCT GraphName FROM GraphProperties "
                                                          "WHERE TextValue = :kind ORDER BY GraphName"),
                                           {{QStringLiteral("kind"), kSelectList}});
    if (!rows)
        return rows.outcome();
    QStringList names;
    for (const DbRow &row : *rows)
        names.append(row.value(0).toString());
    return names;
}

// Saving an empty list deletes the old rows and inserts none, so the name disappears from names()
// and load() gives an empty result for it.
Outcome SavedSelections::save(const QString &name, const GraphValueList &list)
{
    const QList<GraphValueList::Item> &items = list.items();
    const Outcome result =
        WriteWhole(m_db, QStringLiteral("Save List"), QStringLiteral("Graph Values"), [&](QString *task) {
            *task = QStringLiteral("Delete saved list");
            if (const Result<DbChange> cleared = m_db.execute(
                    QStringLiteral("DELETE FROM GraphProperties WHERE TextValue = :kind AND GraphName = :name"),
                    {{QStringLiteral("kind"), kSelectList}, {QStringLiteral("name"), name}});
                !cleared)
                return cleared.outcome();
            *task = QStringLiteral("Save list values");
            for (int i = 0; i < items.size(); ++i) {
                // The percentage counts the value now being written: three values show 33, 66 and
                // 100.
                ShowProgress(QStringLiteral("Saving ") + name, int((i + 1) * 100 / items.size()));
                if (const Result<DbChange> added = m_db.execute(
                        QStringLiteral("INSERT INTO GraphProperties (GraphName, TextValue, Attribute, BooleanValue) "
                                       "VALUES (:name, :kind, :key, :ticked)"),
                        {{QStringLiteral("name"), name},
                         {QStringLiteral("kind"), kSelectList},
                         {QStringLiteral("key"), items.at(i).key},
                         {QStringLiteral("ticked"), items.at(i).ticked}});
                    !added)
                    return added.outcome();
            }
            return Outcome::done();
        });
    // The outcome is held in `result` first, so the progress display is cleared after a failure as
    // well as after success.
    ShowProgress(QString());
    return result;
}

Result<QList<GraphValueList::Item>> SavedSelections::load(const QString &name)
{
    // Without ORDER BY, SQLite promises no order; rowid stands in for the order in which save()
    // inserted the values.
    const Result<DbRows> rows = m_db.query(QStringLiteral("SELECT Attribute, BooleanValue FROM GraphProperties "
                                                          "WHERE TextValue = :kind AND GraphName = :name ORDER BY rowid"),
                                           {{QStringLiteral("kind"), kSelectList}, {QStringLiteral("name"), name}});
    if (!rows)
        return rows.outcome();
    QList<GraphValueList::Item> saved;
    // The table holds only a value's key, so the key fills the first two members of the item.
    for (const DbRow &row : *rows)
        saved.append({row.text(QStringLiteral("Attribute")), row.text(QStringLiteral("Attribute")),
                      row.flag(QStringLiteral("BooleanValue"))});
    return saved;
}
