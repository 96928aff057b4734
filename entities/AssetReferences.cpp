#include "AssetReferences.h"

#include "Database.h"
#include "EntitySql.h"
#include "WholeWrite.h"

namespace AssetReferences {

const QList<Column> &columns()
{
    // A reservation of the location goes with it (the user agreed to that). A wait-list
    // request for it can never be met and a profile step naming it finds nothing: both go,
    // as an area's delete removes the steps that name the area. A person whose home location
    // it was keeps the record, with no home location.
    static const QList<Column> all{
        {"Reservation", "Asset", OnDelete::Remove},
        {"ExWaitList", "AssetID", OnDelete::Remove},
        {"SearchProfile", "AssetID", OnDelete::Remove},
        {"Person", "Asset", OnDelete::Clear},
        {"Asset/Event", "AssetID", OnDelete::Remove},
        {"Asset/Organization", "AssetID", OnDelete::Remove},
        {"Asset/Person", "AssetID", OnDelete::Remove},
        {"Asset/Area", "AssetID", OnDelete::Remove},
        {"Asset/StandardNote", "AssetID", OnDelete::Remove},
        {"AutoNotes", "AssetID", OnDelete::Remove},
        {"AssetLink", "AssetID", OnDelete::Remove},
        {"AssetLink", "LinkID", OnDelete::Remove},
        {"Asset", "AssetID", OnDelete::Remove},
    };
    return all;
}

namespace {

QString table(const Column &column)
{
    return EntitySql::quoted(QString::fromLatin1(column.table));
}

QString field(const Column &column)
{
    return EntitySql::quoted(QString::fromLatin1(column.field));
}

} // namespace

Outcome release(Database &db, int number, QString *task)
{
    const QVariantMap byNumber{{QStringLiteral("id"), number}};
    // The rows linked to the location's reservations (the blocks they placed on linked
    // locations) go with them, whether or not the reservation itself could be read.
    *task = QStringLiteral("Reservation");
    if (const Result<DbChange> unlinked = db.execute(QStringLiteral("DELETE FROM Reservation WHERE Link > 0 AND Link IN "
                                                                    "(SELECT ID FROM Reservation WHERE Asset = :id)"),
                                                     byNumber);
        !unlinked) {
        return unlinked.outcome();
    }
    for (const Column &column : columns()) {
        *task = QString::fromLatin1(column.table);
        const QString sql = column.onDelete == OnDelete::Remove
                                ? QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(table(column), field(column))
                                : QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 = :id").arg(table(column), field(column));
        if (const Result<DbChange> done = db.execute(sql, byNumber); !done)
            return done.outcome();
    }
    return Outcome::done();
}

Result<bool> isNamed(Database &db, int number)
{
    QStringList parts;
    for (const Column &column : columns())
        parts.append(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :id").arg(table(column), field(column)));
    return EntitySql::hasRow(db, parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" LIMIT 1"),
                             {{QStringLiteral("id"), number}});
}

} // namespace AssetReferences
