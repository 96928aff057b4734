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
    DbRows rows;
    if (!m_db.select(QStringLiteral("SELECT DISTINCT GraphName FROM GraphProperties WHERE TextValue = :kind "
                                    "ORDER BY GraphName"),
                     {{QStringLiteral("kind"), kSelectList}}, &rows))
        return DbFailure(m_db);
    QStringList names;
    for (const DbRow &row : std::as_const(rows))
        names.append(row.value(0).toString());
    return names;
}

Outcome SavedSelections::save(const QString &name, const GraphValueList &list)
{
    const QList<GraphValueList::Item> &items = list.items();
    const Outcome result =
        WriteWhole(m_db, QStringLiteral("Save List"), QStringLiteral("Graph Values"), [&](QString *task) {
            *task = QStringLiteral("Delete saved list");
            if (!m_db.exec(QStringLiteral("DELETE FROM GraphProperties WHERE TextValue = :kind AND GraphName = :name"),
                           {{QStringLiteral("kind"), kSelectList}, {QStringLiteral("name"), name}}))
                return DbFailure(m_db);
            *task = QStringLiteral("Save list values");
            for (int i = 0; i < items.size(); ++i) {
                ShowProgress(QStringLiteral("Saving ") + name, int((i + 1) * 100 / items.size()));
                if (!m_db.exec(QStringLiteral("INSERT INTO GraphProperties (GraphName, TextValue, Attribute, "
                                              "BooleanValue) VALUES (:name, :kind, :key, :ticked)"),
                               {{QStringLiteral("name"), name},
                                {QStringLiteral("kind"), kSelectList},
                                {QStringLiteral("key"), items.at(i).key},
                                {QStringLiteral("ticked"), items.at(i).ticked}}))
                    return DbFailure(m_db);
            }
            return Outcome::done();
        });
    ShowProgress(QString());
    return result;
}

Result<QList<GraphValueList::Item>> SavedSelections::load(const QString &name)
{
    DbRows rows;
    if (!m_db.select(QStringLiteral("SELECT Attribute, BooleanValue FROM GraphProperties "
                                    "WHERE TextValue = :kind AND GraphName = :name ORDER BY rowid"),
                     {{QStringLiteral("kind"), kSelectList}, {QStringLiteral("name"), name}}, &rows))
        return DbFailure(m_db);
    QList<GraphValueList::Item> saved;
    for (const DbRow &row : std::as_const(rows))
        saved.append({row.text(QStringLiteral("Attribute")), row.text(QStringLiteral("Attribute")),
                      row.flag(QStringLiteral("BooleanValue"))});
    return saved;
}
