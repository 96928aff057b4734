#include "QuickValueList.h"

namespace {
bool hasGroups(const QuickReportRun &run)
{
    return !((run.type == QuickReportRun::Brief || run.type == QuickReportRun::Detailed)
             && run.sort == QuickReportRun::ByStart);
}

QString keyOf(const QString &value)
{
    return value.isEmpty() ? QString() : QuickReportRun::collectionKey(value);
}
} // namespace

QStringList QuickValueList::distinctValues(const QuickReportRun &run)
{
    QStringList values;
    if (!hasGroups(run))
        return values;
    // No group value is twelve Z, so the first row always starts an item.
    QString previous = QStringLiteral("ZZZZZZZZZZZZ");
    for (const QSqlRecord &row : run.rows) {
        const QString value = run.groupValue(row);
        if (value.compare(previous, Qt::CaseInsensitive) != 0) {
            values.append(value);
            previous = value;
        }
    }
    return values;
}

void QuickValueList::apply(QuickReportRun &run, const QStringList &values, const QSet<QString> &ticked)
{
    run.valuesRestricted = true;
    run.tickedByKey.clear();
    // The empty value follows the first item's tick: it is that item when it occurs at all.
    run.emptyValueTicked = !values.isEmpty() && ticked.contains(keyOf(values.first()));
    QHash<QString, bool> tickByFolded;
    for (const QString &value : values) {
        if (value.isEmpty())
            continue;
        const QString key = QuickReportRun::collectionKey(value);
        tickByFolded.insert(key.toCaseFolded(), ticked.contains(key));
    }
    // Every spelling that occurs in the rows gets its item's tick.
    for (const QSqlRecord &row : std::as_const(run.rows)) {
        const QString value = run.groupValue(row);
        if (value.isEmpty())
            continue;
        const QString key = QuickReportRun::collectionKey(value);
        const auto found = tickByFolded.constFind(key.toCaseFolded());
        if (found != tickByFolded.constEnd())
            run.tickedByKey.insert(key, found.value());
    }
}

void QuickValueList::choose(QuickReportRun &run, const Picker &picker)
{
    if (!hasGroups(run)) {
        run.valuesRestricted = false;
        return;
    }
    const QStringList values = distinctValues(run);
    QSet<QString> ticked;
    if (picker) {
        ticked = picker(values);
    } else {
        // Nobody to ask: the list as it is filled, every value ticked.
        for (const QString &value : values)
            ticked.insert(keyOf(value));
    }
    apply(run, values, ticked);
}
