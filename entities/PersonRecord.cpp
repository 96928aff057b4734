/*
 * Moves a person's row between the database and the pane, driven by a table that gives each
 * control its column, kind and caption. The kind decides how text is converted: as it stands, as a
 * number, split into two names, or looked up as an asset. A save first converts the changed
 * controls and only then calls PaneRecord, which compares with the row remembered by load(). The
 * storage level takes its own way: its stored text travels through a string pointer instead of
 * being remembered as a shown text.
 */
#include "PersonRecord.h"

#include "ChangedFields.h"
#include "Formats.h"
#include "Translate.h"
#include "ListKind.h"
#include "PaneRecord.h"
#include "PaneValues.h"
#include "ReferenceLists.h"
#include "SelectRecord.h"

namespace {

enum class PersonKind {
    Text,         // the text as it stands, the empty string included
    NumberOrNull, // a number as typed, Null when empty, anything else not written
    Assistant,    // "Last, First" into SecretaryLast and SecretaryFirst
    Location,     // an asset name, stored as the asset's number (Null when empty)
    Whole,        // a whole number, Null when empty
};

// `field` is null for the Assistant kind alone, whose two columns come from columnsOf(). Entries
// of other kinds need a field, since columnsOf() and personShownText() read it unchecked.
struct PersonColumn
{
    const char *control;
    const char *field;
    PersonKind kind;
    const char *caption; // names the field to the user
};

// In the order a save handles them.
const PersonColumn personColumns[] = {
    {"lblAssistant", nullptr, PersonKind::Assistant, "Assistant"},
    {"txtPhone", "Phone", PersonKind::Text, "Phone"},
    {"txtExtension", "Extension", PersonKind::NumberOrNull, "Ext."},
    {"txtExtension2", "Extension2", PersonKind::NumberOrNull, "Second Extension"},
    {"txtLen", "Len", PersonKind::Text, "Soft Set"},
    {"txtKey", "Key", PersonKind::NumberOrNull, "Key"},
    {"txtSite", "SiteID", PersonKind::Text, "Site"},
    {"lblOrganization", "Organization", PersonKind::Text, "Organization"},
    {"txtPersonCode1", "Code1", PersonKind::Text, "Code1"},
    {"txtPersonCode2", "Code2", PersonKind::Text, "Code2"},
    {"txtPersonCode3", "Code3", PersonKind::Text, "Code3"},
    {"lblEventType", "EventType", PersonKind::Text, "Space Type"},
    {"lblStdLocation", "Asset", PersonKind::Location, "Preferred Location"},
    {"lblSearchProfile", "SearchProfile", PersonKind::Text, "Search Profile"},
    {"lblStorage", "Storage", PersonKind::Text, "Storage"},
    {"lblArea1", "Area", PersonKind::Text, "Home Areas"},
    {"lblArea2", "Area2", PersonKind::Text, "Home Areas"},
    {"lblArea3", "Area3", PersonKind::Text, "Home Areas"},
    {"txtAddress1", "Address1", PersonKind::Text, "Address"},
    {"txtAddress2", "Address2", PersonKind::Text, "Address"},
    {"txtAddress3", "Address3", PersonKind::Text, "Address"},
    {"txtEmail", "e-Mail", PersonKind::Text, "e-Mail"},
    {"txtPersonID", "ID", PersonKind::Whole, "Empl. ID Number"},
    {"cbLevel", "StorageLvl", PersonKind::Whole, "Level"},
    {"lblX", "StorageX", PersonKind::Whole, "X"},
    {"lblY", "StorageY", PersonKind::Whole, "Y"},
};

// load() and save() single this control out by name, so it has to match the entry in
// personColumns.
const QString personLevelControl = QStringLiteral("cbLevel");

// The personColumns a field is stored in.
QStringList columnsOf(const PersonColumn &c)
{
    // The assistant is the one entry stored in two columns; a clash in either of them counts as a
    // clash of the field.
    if (c.kind == PersonKind::Assistant)
        return {QStringLiteral("SecretaryLast"), QStringLiteral("SecretaryFirst")};
    return {QString::fromLatin1(c.field)};
}

// A field's text from the row, as a load shows it.
QString personShownText(const PersonColumn &c, const DbRow &row, ReferenceLists &lists)
{
    switch (c.kind) {
    case PersonKind::Assistant:
        // With both names empty this gives ", ", which splitAssistant() takes apart into two empty
        // names again.
        return row.text(QStringLiteral("SecretaryLast")) + QStringLiteral(", ") + row.text(QStringLiteral("SecretaryFirst"));
    case PersonKind::Location:
        // The row holds the asset's number while the control shows its name; save() makes the
        // reverse lookup.
        return lists.AssetNameFromId(row.value(QStringLiteral("Asset")));
    default:
        return row.text(QString::fromLatin1(c.field));
    }
}

QString missingOnLoad()
{
    return SelectRecord::goneOnLoad(ListKind::FirstLetter);
}

QString missingOnSave()
{
    return Translate(QStringLiteral("Problem opening Person record, possibly deleted by others."));
}

} // namespace

// The names given here remain the key for both load and save. After a rename a new record is
// needed, as this one goes on searching for the old names.
PersonRecord::PersonRecord(Database &db, ReferenceLists &lists, QString lastName, QString firstName)
    : m_db(db), m_lists(lists), m_last(std::move(lastName)), m_first(std::move(firstName))
{
}

QString PersonRecord::fieldCaption(const QString &control)
{
    for (const auto &c : personColumns) {
        if (control == QLatin1String(c.control))
            return Translate(QString::fromLatin1(c.caption));
    }
    return control;
}

QStringList PersonRecord::fieldNames()
{
    QStringList names;
    for (const PersonColumn &c : personColumns)
        names.append(QString::fromLatin1(c.control));
    return names;
}

// Cuts at the first ", ": for "Lee, Ann" the position is 3, so left(3) gives "Lee" and mid(5)
// gives "Ann". Text without ", " counts wholly as the last name; the first name is then a null
// string, which PaneRecord::write() stores as an empty string.
QPair<QString, QString> PersonRecord::splitAssistant(const QString &caption)
{
    const int comma = caption.indexOf(QStringLiteral(", "));
    if (comma < 0)
        return {caption, QString()};
    return {caption.left(comma), caption.mid(comma + 2)};
}

Outcome PersonRecord::load(ChangedFields &fields, QString *storageLevel)
{
    PaneRecord record(m_db, QStringLiteral("Person"),
                      {{QStringLiteral("LastName"), m_last}, {QStringLiteral("FirstName"), m_first}});
    const Result<DbRow> row = record.read(missingOnLoad());
    if (!row)
        return row.outcome();
    for (const PersonColumn &c : personColumns) {
        const QString control = QString::fromLatin1(c.control);
        // The level's text goes to the caller instead of into `fields`. `storageLevel` is written
        // without a test, so it must not be null.
        if (control == personLevelControl)
            *storageLevel = row->text(QString::fromLatin1(c.field));
        else
            fields.remember(control, personShownText(c, *row, m_lists));
    }
    // Keeps the raw columns, among them the asset's number, both secretary names and the level.
    // These are what a save compares with, not the texts shown.
    fields.rememberStored(PaneRecord::values(*row));
    return Outcome::done();
}

// Converts every changed control before the database is touched, so that a refused number leaves
// the row as it was. `storedLevel` is set only when the level itself clashed; in other cases it
// keeps its value.
Outcome PersonRecord::save(ChangedFields &fields, QString *storedLevel)
{
    PaneRecord::Writes writes;
    for (const PersonColumn &c : personColumns) {
        const QString control = QString::fromLatin1(c.control);
        if (!fields.isChanged(control))
            continue;
        const QString text = fields.shown(control);
        // The assistant has no field of its own, and its case below names its two columns instead
        // of using this one.
        const QString field = QString::fromLatin1(c.field ? c.field : "");
        switch (c.kind) {
        case PersonKind::Text:
            writes.append({field, text});
            break;
        case PersonKind::NumberOrNull:
            // The text is passed on as typed, not as the parsed number; an empty one becomes Null.
            if (ReadsAsNumber(text))
                writes.append({field, text});
            else if (text.isEmpty())
                writes.append({field, QVariant()});
            break;
        case PersonKind::Assistant: {
            const QPair<QString, QString> names = splitAssistant(text);
            // Both names are written even if only one of them differs, so both are also checked
            // against the loaded row.
            writes.append({QStringLiteral("SecretaryLast"), names.first});
            writes.append({QStringLiteral("SecretaryFirst"), names.second});
            break;
        }
        case PersonKind::Location: {
            if (text.isEmpty()) {
                writes.append({field, QVariant()});
                break;
            }
            // A name no longer in the list is said so by the lookup; the stored number stays.
            QString name = text;
            const int number = m_lists.AssetIdFromName(name);
            // A negative result means that no asset was found, and then no column is added. Zero
            // counts as a valid asset number.
            if (number >= 0)
                writes.append({field, number});
            break;
        }
        case PersonKind::Whole: {
            const Result<QVariant> value = PaneValues::wholeOrNull(text, Translate(QString::fromLatin1(c.caption)));
            // Leaves before write() is called, so the columns already collected are not stored
            // either.
            if (!value)
                return value.outcome();
            writes.append({field, *value});
            break;
        }
        }
    }
    PaneRecord record(m_db, QStringLiteral("Person"),
                      {{QStringLiteral("LastName"), m_last}, {QStringLiteral("FirstName"), m_first}});
    PaneRecord::Clash clash;
    DbRow stored;
    const Outcome written = record.write(writes, fields.stored(), missingOnSave(), &clash, &stored);
    if (written)
        PaneRecord::remember(fields, writes, stored);
    // Without clash columns the result goes back as it is: done, refused because the row is gone,
    // or failed.
    if (clash.columns.isEmpty())
        return written;
    // The fields another desk changed show what it stored; the others keep what was typed.
    QStringList captions;
    for (const PersonColumn &c : personColumns) {
        const QStringList stores = columnsOf(c);
        if (!PaneRecord::names(clash, stores))
            continue;
        const QString caption = Translate(QString::fromLatin1(c.caption));
        // The three address lines share one caption, and so do the three home areas. Each caption
        // is named once, however many of its columns clashed.
        if (!captions.contains(caption))
            captions.append(caption);
        // Refreshes every column of the field, not just the one that clashed. If another desk
        // changed only the assistant's first name, the text shown is still rebuilt from both
        // columns, so both stored values have to match it.
        for (const QString &column : stores)
            fields.rememberStored({{column, clash.row.value(column)}});
        const QString control = QString::fromLatin1(c.control);
        // The level's stored text is handed to the caller, as in load(). Here the pointer may be
        // null, and then the text is dropped while the raw value above is still remembered.
        if (control != personLevelControl)
            fields.remember(control, personShownText(c, clash.row, m_lists));
        else if (storedLevel)
            *storedLevel = clash.row.text(QString::fromLatin1(c.field));
    }
    // Takes the place of the refusal from write(), which names columns such as SecretaryLast that
    // the user never sees.
    return Outcome::refused(PaneRecord::changedElsewhere(captions));
}
