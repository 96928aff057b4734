/*
 * Copies the column values of one person or location row onto another row that already exists.
 * Both functions read the source with SELECT *, make sure the destination is there, let setList
 * turn the source row into assignments with bound values, and write inside WriteWhole. A location
 * also has its rows in the link tables replaced, one table after another within that same write.
 * The existence checks come before the write begins, so a refusal there leaves both rows as they
 * were.
 */
#include "RecordCopy.h"

#include "Database.h"
#include "EntitySql.h"
#include "Prompt.h"
#include "WholeWrite.h"

#include <QStringList>

namespace {

// "SET col = :p0, ..." for every column of `source` with a value, except the identifying
// ones (compared exactly, as the database spells them). Empty when there is nothing to copy.
QString setList(const DbRow &source, const QStringList &leftOut, QVariantMap *params)
{
    QStringList parts;
    // The columns come from the row that was read, so a column added to the table is copied too
    // unless `leftOut` names it.
    const QSqlRecord &record = source.record();
    for (int i = 0; i < record.count(); ++i) {
        const QString column = record.fieldName(i);
        // A null in the source leaves the destination's own value standing. A name in `leftOut`
        // spelled in another case than the database's would not match, and the identifying column
        // would be overwritten.
        if (leftOut.contains(column, Qt::CaseSensitive) || record.value(i).isNull())
            continue;
        // Numbered by column position, so skipped columns leave gaps: with column 0 left out and
        // column 1 null, the first assignment is bound as :p2.
        const QString param = QStringLiteral("p%1").arg(i);
        parts.append(EntitySql::quoted(column) + QStringLiteral(" = :") + param);
        params->insert(param, record.value(i));
    }
    return parts.join(QStringLiteral(", "));
}

// The link tables of a location copied with it, with the columns each copied row takes.
struct LinkTable
{
    const char *table;
    // Separated by exactly a comma and one space, since CopyAssetRecord splits the text there.
    const char *columns;
};
const LinkTable kLinkTables[] = {
    {"Asset/Area", "AreaName"},
    {"Asset/Event", "EventType"},
    {"Asset/Organization", "Orgainzation"},
    {"Asset/Person", "LastName, FirstName"},
    {"Asset/StandardNote", "StandardNote"},
    {"AutoNotes", "StandardNote, EventType"},
};

} // namespace

// Takes the first name before the last name, for destination and source alike; swapped arguments
// would compile and look for another person.
Outcome CopyPersonRecord(Database &db, const QString &destFirst, const QString &destLast, const QString &sourceFirst,
                         const QString &sourceLast)
{
    const QString procedure = QStringLiteral("Copy Person Record");
    const QString sql = QStringLiteral("SELECT * FROM Person WHERE LastName = :last AND FirstName = :first");
    const Result<DbRows> source =
        db.query(sql, {{QStringLiteral("last"), sourceLast}, {QStringLiteral("first"), sourceFirst}});
    if (!source)
        return ReportDbFailure(source.outcome(), procedure);
    if (source->isEmpty())
        return RefuseWithMessage(QStringLiteral("Source person record could not be found"));
    // The UPDATE names the destination in its WHERE alone, so a missing row would match nothing;
    // this check turns that into a message.
    const Result<bool> destFound =
        EntitySql::hasRow(db, sql, {{QStringLiteral("last"), destLast}, {QStringLiteral("first"), destFirst}});
    if (!destFound)
        return ReportDbFailure(destFound.outcome(), procedure);
    if (!*destFound)
        return RefuseWithMessage(QStringLiteral("Destination person record could not be found"));
    QVariantMap params;
    const QString set = setList(source->first(), {QStringLiteral("LastName"), QStringLiteral("FirstName")}, &params);
    // An UPDATE with an empty SET list is not valid SQL, so a source without values to copy ends
    // here.
    if (set.isEmpty())
        return Outcome::done();
    params.insert(QStringLiteral("destLast"), destLast);
    params.insert(QStringLiteral("destFirst"), destFirst);
    return WriteWhole(db, procedure, [&](QString *task) {
        *task = QStringLiteral("Person");
        return db.execute(QStringLiteral("UPDATE Person SET ") + set
                              + QStringLiteral(" WHERE LastName = :destLast AND FirstName = :destFirst"),
                          params)
            .outcome();
    });
}

// The test for copying onto itself follows both lookups, so a number that does not exist is still
// refused when it is given twice.
Outcome CopyAssetRecord(Database &db, int sourceAsset, int destAsset)
{
    const QString procedure = QStringLiteral("Copy Asset Record");
    const QString sql = QStringLiteral("SELECT * FROM Asset WHERE AssetID = :id");
    const Result<DbRows> source = db.query(sql, {{QStringLiteral("id"), sourceAsset}});
    if (!source)
        return ReportDbFailure(source.outcome(), procedure);
    if (source->isEmpty())
        return RefuseWithMessage(QStringLiteral("Source asset record could not be found"));
    const Result<bool> destFound = EntitySql::hasRow(db, sql, {{QStringLiteral("id"), destAsset}});
    if (!destFound)
        return ReportDbFailure(destFound.outcome(), procedure);
    if (!*destFound)
        return RefuseWithMessage(QStringLiteral("Destination asset record could not be found"));
    // Copying a location onto itself would only empty its link tables.
    if (sourceAsset == destAsset)
        return Outcome::done();
    QVariantMap params;
    const QString set = setList(source->first(), {QStringLiteral("AssetID"), QStringLiteral("Name")}, &params);
    params.insert(QStringLiteral("dest"), destAsset);
    const QVariantMap linkParams{{QStringLiteral("dest"), destAsset}, {QStringLiteral("source"), sourceAsset}};
    return WriteWhole(db, procedure, [&](QString *task) {
        *task = QStringLiteral("Asset");
        // Having no columns to copy skips this statement alone; the link tables are replaced all
        // the same.
        if (!set.isEmpty()) {
            const Result<DbChange> updated =
                db.execute(QStringLiteral("UPDATE Asset SET ") + set + QStringLiteral(" WHERE AssetID = :dest"), params);
            if (!updated)
                return updated.outcome();
        }
        for (const LinkTable &link : kLinkTables) {
            *task = QString::fromLatin1(link.table);
            const QString table = EntitySql::quoted(*task);
            const QStringList columns = QString::fromLatin1(link.columns).split(QStringLiteral(", "));
            QStringList values;
            // A null link value is read as empty text and a number as its digits, so 12 is
            // selected as '12'.
            for (const QString &column : columns)
                values.append(QStringLiteral("IFNULL(CAST(%1 AS TEXT), '')").arg(EntitySql::quoted(column)));
            // Emptied first, so the destination ends with the source's rows instead of a mix of
            // both.
            const Result<DbChange> emptied =
                db.execute(QStringLiteral("DELETE FROM %1 WHERE AssetID = :dest").arg(table), {{QStringLiteral("dest"), destAsset}});
            if (!emptied)
                return emptied.outcome();
            // For "LastName, FirstName" this inserts AssetID, LastName and FirstName, with :dest
            // in place of the source's number. Source and destination differ here, so the new rows
            // cannot match the SELECT's WHERE. The order by rowid adds them in the order the
            // source's rows were stored.
            const Result<DbChange> copied = db.execute(
                QStringLiteral("INSERT INTO %1 (AssetID, %2) SELECT :dest, %3 FROM %1 WHERE AssetID = :source ORDER BY rowid")
                    .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                linkParams);
            if (!copied)
                return copied.outcome();
        }
        return Outcome::done();
    });
}
