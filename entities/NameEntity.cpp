/*
 * Renames, deletes and opens records that other tables refer to by name text alone, so a rename or
 * delete has to visit each of those tables itself. The differences between the five kinds sit in
 * one table of rules, which Rename and Delete read to build their SQL and their questions. Both
 * ask everything first and then do their writes inside one WriteWhole call, where the first
 * statement that fails ends the sequence. Table and column names come from the rules and are
 * spliced in quoted, while record names are bound as parameters. OpenForm uses no rules and hands
 * the name to EntityWindows.
 */
#include "NameEntity.h"

#include "Database.h"
#include "EntitySql.h"
#include "EntityWindows.h"
#include "FieldText.h"
#include "Translate.h"
#include "Prompt.h"
#include "ReservationData.h"
#include "WholeWrite.h"

#include <QList>

namespace {

// A column that holds the record's name: (table, field).
struct NamedColumn
{
    // A null table marks an unused column; Delete tests this on `counted` before it builds any SQL
    // from it.
    const char *table;
    const char *field;
};

// Everything that differs between the five kinds.
struct KindRules
{
    // Rename updates this row by itself, but Delete works only from `deleted`, so the record must
    // be listed there as well or it would survive its own deletion.
    NamedColumn record; // the record's own row
    const char *renamePrompt;
    bool translatePrompt;
    // Applies only to an answer from the input box; a name passed in by the caller is trimmed but
    // not cut.
    int length;                     // of a typed new name
    const char *duplicate;          // when the new name exists
    const char *notFound;           // when the record is gone
    // For these columns Rename appends COLLATE BINARY, so a row that spells the name in other
    // letter case keeps its text.
    QList<NamedColumn> renameExact; // rewritten where the name matches exactly
    QList<NamedColumn> renamed;     // rewritten where the database finds the name
    const char *deleteQuestion;     // followed by the name; nullptr: Translate("Delete") and a blank
    Prompt::Icon deleteIcon;
    NamedColumn counted; // persons that lose the name after a second question
    // Printed straight after the number, hence the leading blank: 3 gives "3 persons with this
    // storage will have...".
    const char *countQuestion;
    QList<NamedColumn> deleted; // rows removed
    QList<NamedColumn> cleared; // fields set to empty text
    const char *renameProcedure;
    const char *deleteProcedure;
    // Rename binds it as :kept in the statements on dependent tables; the update of the record's
    // own row does not use it. Null adds no condition.
    const char *keptValue; // rows holding exactly this value are never rewritten
};

// Each set of rules is built on the first call and lives until the program ends, so callers may
// hold the reference. The values are positional: a field added to or moved in KindRules must
// change in the same place in all five initializers.
const KindRules &rules(NameEntity::Kind kind)
{
    // History (reservations' areas, wait-list requests, work orders) keeps the old names.
    static const KindRules area{
        {"Area", "Name"},
        "Enter New Area Name",
        false,
        FieldWidth::ListName,
        "An area with that name already exists in the database.",
        "Area record could not be found, possibly deleted or renamed by another user",
        {{"Asset/Area", "AreaName"}},
        {{"Person", "Area"}, {"Person", "Area2"}, {"Person", "Area3"}, {"SearchProfile", "Area"}},
        "Ok to delete area: ",
        Prompt::NoIcon,
        {nullptr, nullptr},
        nullptr,
        {{"Asset/Area", "AreaName"}, {"Area", "Name"}, {"SearchProfile", "Area"}},
        {{"Person", "Area"}, {"Person", "Area2"}, {"Person", "Area3"}},
        "Rename Area",
        "Delete Area",
        nullptr};
    // Reservations take the new name on a rename, but a delete neither removes nor clears them, so
    // they go on showing the deleted organization.
    static const KindRules organization{
        {"Organization", "Name"},
        "Enter New Organization Name",
        false,
        FieldWidth::ListName,
        "An organization with that name already exists in the database.",
        "Organization record could not be found, possibly deleted or renamed by another user",
        {},
        {{"Asset/Organization", "Orgainzation"}, {"Person", "Organization"}, {"Reservation", "Organization"}},
        "Ok to delete organization: ",
        Prompt::Question,
        {nullptr, nullptr},
        nullptr,
        {{"Organization", "Name"}, {"Asset/Organization", "Orgainzation"}},
        {{"Person", "Organization"}},
        "Rename Organization",
        "Delete Organization",
        nullptr};
    // The automatic and standard notes of a space type follow its new name, or they stop.
    // BlockEventType in exactly its letters marks the blocks that a reservation places on
    // linked locations, and the engine compares it exactly: renaming a space type that
    // differs from it only in case must leave those rows as they are.
    static const KindRules eventType{
        {"EventType", "Name"},
        "Enter New Event Type (Space Type) Name",
        true,
        FieldWidth::ListName,
        "An event type (space type) with that name already exists in the database.",
        "Event Type (Space Type) record could not be found, possibly deleted or renamed by another user",
        {},
        {{"Asset/Event", "EventType"}, {"Person", "EventType"}, {"Reservation", "EventType"}, {"SearchProfile", "EventType"}, {"AutoNotes", "EventType"}, {"EventType/StandardNote", "EventType"}},
        "Ok to delete event type: ",
        Prompt::Question,
        {nullptr, nullptr},
        nullptr,
        {{"EventType", "Name"}, {"Asset/Event", "EventType"}, {"SearchProfile", "EventType"}},
        {{"Person", "EventType"}},
        "Rename Event Type",
        "Delete Event Type",
        BlockEventType.data()};
    // Without a delete question of its own, this kind asks with the translated "Delete" and the
    // name, then asks again if persons use the profile. The counted column is the same one that is
    // cleared afterwards.
    static const KindRules searchProfile{
        {"SearchProfile", "SearchProfile"},
        "Enter New Search Profile Name",
        false,
        FieldWidth::ListName,
        "A Search Profile with that name already exists in the database.",
        "Search Profile record could not be found, possibly deleted or renamed by another user",
        {},
        {{"Person", "SearchProfile"}},
        nullptr,
        Prompt::Question,
        {"Person", "SearchProfile"},
        " persons with this search profile will have their search profiles set to nothing.  Continue?",
        {{"SearchProfile", "SearchProfile"}},
        {{"Person", "SearchProfile"}},
        "Rename Search Profile",
        "Delete Search Profile",
        nullptr};
    static const KindRules storage{
        {"Storage", "StorageID"},
        "Enter New Storage Name",
        false,
        FieldWidth::ListName,
        "An Storage ID with that name already exists in the database.",
        "Storage record could not be found, possibly deleted or renamed by another user",
        {},
        {{"Person", "Storage"}},
        nullptr,
        Prompt::Question,
        {"Person", "Storage"},
        " persons with this storage will have their storage set to nothing.  Continue?",
        {{"Storage", "StorageID"}},
        {{"Person", "Storage"}},
        "Rename Storage",
        "Delete Storage",
        nullptr};
    // There is no default label, so a compiler that checks switches over enums can point out a new
    // kind without rules. Storage leaves through the break to the final return, which gives every
    // path a value.
    switch (kind) {
    case NameEntity::Area: return area;
    case NameEntity::Organization: return organization;
    case NameEntity::EventType: return eventType;
    case NameEntity::SearchProfile: return searchProfile;
    case NameEntity::Storage: break;
    }
    return storage;
}

// Quoting is required because names such as Asset/Area contain a slash and would not parse as bare
// identifiers.
QString tableOf(const NamedColumn &column)
{
    return EntitySql::quoted(QString::fromLatin1(column.table));
}

QString fieldOf(const NamedColumn &column)
{
    return EntitySql::quoted(QString::fromLatin1(column.field));
}

} // namespace

// Settles the new name, refuses it if taken, then rewrites the record followed by its dependents.
// `name` is both input and output: it selects the record and changes only on success.
Outcome NameEntity::Rename(QString &name, std::optional<QString> newName)
{
    const KindRules &r = rules(m_kind);
    Prompt &prompt = Prompt::instance();
    QString wanted;
    if (newName) {
        wanted = newName->trimmed();
    } else {
        const QString text = QString::fromLatin1(r.renamePrompt);
        bool answered = false;
        wanted = prompt.input(r.translatePrompt ? Translate(text) : text, QString(), name, &answered);
        // A cancelled box ends up as an empty name, so it takes the same silent way out as a blank
        // answer.
        if (!answered)
            wanted.clear();
        // The second trim is needed because the cut can end on a blank: at a width of 20, nineteen
        // letters, a blank and more text are cut to 20 characters and then trimmed to 19.
        wanted = wanted.trimmed().left(r.length).trimmed();
    }
    if (wanted.isEmpty())
        return Declined();

    const QString recordWhere =
        QStringLiteral(" FROM %1 WHERE %2 = :name").arg(tableOf(r.record), fieldOf(r.record));
    // The database compares without regard to case: the record's own name in other
    // letters counts as taken.
    const Result<bool> taken =
        EntitySql::hasRow(m_db, QStringLiteral("SELECT 1") + recordWhere, {{QStringLiteral("name"), wanted}});
    // Two different tests: `!taken` means the query failed, while `*taken` below is its answer.
    // Reading the answer first would use a value that a failed query does not have.
    if (!taken)
        return ReportDbFailure(taken.outcome(), QString::fromLatin1(r.renameProcedure));
    // Accepting the box with the current name unchanged also ends here, because the record matches
    // itself.
    if (*taken)
        return RefuseWithMessage(QString::fromLatin1(r.duplicate));

    const QVariantMap params{{QStringLiteral("name"), name}, {QStringLiteral("newName"), wanted}};
    QVariantMap dependent = params;
    // The extra parameter goes into a separate map because the update of the record itself has no
    // :kept placeholder.
    if (r.keptValue)
        dependent.insert(QStringLiteral("kept"), QString::fromLatin1(r.keptValue));
    // Yields a further condition for the WHERE clause, or nothing. The plain comparison with :name
    // ignores case, so without this a space type differing from BlockEventType only in case would
    // take the block rows along.
    const auto keep = [&r](const NamedColumn &column) {
        return r.keptValue ? QStringLiteral(" AND %1 <> :kept COLLATE BINARY").arg(fieldOf(column)) : QString();
    };
    // `task` is set to the table about to be written before each statement, so that it names the
    // right one if that statement fails.
    const Outcome result = WriteWhole(m_db, QString::fromLatin1(r.renameProcedure), [&](QString *task) {
        *task = QString::fromLatin1(r.record.table);
        const Result<DbChange> renamed = m_db.execute(
            QStringLiteral("UPDATE %1 SET %2 = :newName WHERE %2 = :name").arg(tableOf(r.record), fieldOf(r.record)), params);
        if (!renamed)
            return renamed.outcome();
        // The record goes first, so if it has vanished in the meantime the rename stops before any
        // dependent row is touched.
        if (renamed->affected == 0)
            return Outcome::refused(QString::fromLatin1(r.notFound));
        // `match` narrows the name's comparison: exactly as stored, or without regard to case.
        const auto renameIn = [&](const NamedColumn &column, const QString &match) {
            *task = QString::fromLatin1(column.table);
            // `match` must come before `keep`: its COLLATE has to follow :name directly. For areas
            // the first dependent statement reads, apart from quoting, UPDATE Asset/Area SET
            // AreaName = :newName WHERE AreaName = :name COLLATE BINARY.
            return m_db
                .execute(QStringLiteral("UPDATE %1 SET %2 = :newName WHERE %2 = :name").arg(tableOf(column), fieldOf(column))
                             + match + keep(column),
                         dependent)
                .outcome();
        };
        for (const NamedColumn &column : r.renameExact) {
            if (const Outcome done = renameIn(column, QStringLiteral(" COLLATE BINARY")); !done)
                return done;
        }
        // Each column gets its own statement, so a person who has the area only in Area2 has just
        // that field changed.
        for (const NamedColumn &column : r.renamed) {
            if (const Outcome done = renameIn(column, QString()); !done)
                return done;
        }
        return Outcome::done();
    });
    // The message waits until WriteWhole has returned, so the write is not held open while the
    // user reads it.
    if (result.isRefused())
        prompt.message(result.reason(), Prompt::Ok, Prompt::Exclamation);
    // After a refusal or failure the caller's key still names the existing record.
    if (result)
        name = wanted;
    return result;
}

// Asks once or twice, then removes the rows in `deleted` and empties the fields in `cleared`.
// Unlike Rename it does not check how many rows were affected, so a record that is already gone
// still counts as done.
Outcome NameEntity::Delete(const QString &name)
{
    const KindRules &r = rules(m_kind);
    Prompt &prompt = Prompt::instance();
    const QString question = r.deleteQuestion ? QString::fromLatin1(r.deleteQuestion)
                                              : Translate(QStringLiteral("Delete")) + QLatin1Char(' ');
    // Any answer other than Yes declines.
    if (prompt.message(question + name, Prompt::YesNo, r.deleteIcon) != Prompt::AnswerYes)
        return Declined();
    const QVariantMap params{{QStringLiteral("name"), name}};
    if (r.counted.table) {
        const Result<qint64> persons = EntitySql::number(
            m_db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :name").arg(tableOf(r.counted), fieldOf(r.counted)),
            params);
        if (!persons)
            return ReportDbFailure(persons.outcome(), QString::fromLatin1(r.deleteProcedure));
        // With a count of zero the second question is skipped, as nobody would lose anything.
        if (*persons > 0
            && prompt.message(QString::number(*persons) + QString::fromLatin1(r.countQuestion), Prompt::YesNo)
                   != Prompt::AnswerYes) {
            return Declined();
        }
    }
    const Outcome result = WriteWhole(m_db, QString::fromLatin1(r.deleteProcedure), [&](QString *task) {
        for (const NamedColumn &column : r.deleted) {
            *task = QString::fromLatin1(column.table);
            const Outcome done =
                m_db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :name").arg(tableOf(column), fieldOf(column)), params)
                    .outcome();
            if (!done)
                return done;
        }
        // These rows stay and lose only the one field. An area held in Area and Area3 is emptied
        // in both by separate statements, leaving Area2 alone.
        for (const NamedColumn &column : r.cleared) {
            *task = QString::fromLatin1(column.table);
            const Outcome done =
                m_db.execute(QStringLiteral("UPDATE %1 SET %2 = '' WHERE %2 = :name").arg(tableOf(column), fieldOf(column)),
                             params)
                    .outcome();
            if (!done)
                return done;
        }
        return Outcome::done();
    });
    // Comes after the write so that windows hear only of a deletion that went through; the other
    // four kinds send no notice.
    if (result && m_kind == Organization)
        EntityWindows::instance().recordDeleted(name, QString(), EntityWindows::SelectOrganization, 0);
    return result;
}

// Picks the window by kind. The name is passed on without checking here that the record still
// exists.
void NameEntity::OpenForm(const QString &name)
{
    EntityWindows &windows = EntityWindows::instance();
    switch (m_kind) {
    case Area:
        windows.editValues(EntityWindows::AreaAssets, name, 0);
        break;
    case Storage:
        windows.editValues(EntityWindows::StoragePersons, name, 0);
        break;
    case EventType:
        windows.openEventType(name);
        break;
    case Organization:
        windows.openSelectForm(name, QString(), EntityWindows::SelectOrganization, 0);
        break;
    case SearchProfile:
        windows.openSearchProfile(name);
        break;
    }
}
