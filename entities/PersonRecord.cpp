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

enum class Kind {
    Text,         // the text as it stands, the empty string included
    NumberOrNull, // a number as typed, Null when empty, anything else not written
    Assistant,    // "Last, First" into SecretaryLast and SecretaryFirst
    Location,     // an asset name, stored as the asset's number (Null when empty)
    Whole,        // a whole number, Null when empty
};

struct Column
{
    const char *control;
    const char *field;
    Kind kind;
    const char *caption; // names the field to the user
};

// In the order a save handles them.
const Column columns[] = {
    {"lblAssistant", nullptr, Kind::Assistant, "Assistant"},
    {"txtPhone", "Phone", Kind::Text, "Phone"},
    {"txtExtension", "Extension", Kind::NumberOrNull, "Ext."},
    {"txtExtension2", "Extension2", Kind::NumberOrNull, "Second Extension"},
    {"txtLen", "Len", Kind::Text, "Soft Set"},
    {"txtKey", "Key", Kind::NumberOrNull, "Key"},
    {"txtSite", "SiteID", Kind::Text, "Site"},
    {"lblOrganization", "Organization", Kind::Text, "Organization"},
    {"txtPersonCode1", "Code1", Kind::Text, "Code1"},
    {"txtPersonCode2", "Code2", Kind::Text, "Code2"},
    {"txtPersonCode3", "Code3", Kind::Text, "Code3"},
    {"lblEventType", "EventType", Kind::Text, "Space Type"},
    {"lblStdLocation", "Asset", Kind::Location, "Preferred Location"},
    {"lblSearchProfile", "SearchProfile", Kind::Text, "Search Profile"},
    {"lblStorage", "Storage", Kind::Text, "Storage"},
    {"lblArea1", "Area", Kind::Text, "Home Areas"},
    {"lblArea2", "Area2", Kind::Text, "Home Areas"},
    {"lblArea3", "Area3", Kind::Text, "Home Areas"},
    {"txtAddress1", "Address1", Kind::Text, "Address"},
    {"txtAddress2", "Address2", Kind::Text, "Address"},
    {"txtAddress3", "Address3", Kind::Text, "Address"},
    {"txtEmail", "e-Mail", Kind::Text, "e-Mail"},
    {"txtPersonID", "ID", Kind::Whole, "Empl. ID Number"},
    {"cbLevel", "StorageLvl", Kind::Whole, "Level"},
    {"lblX", "StorageX", Kind::Whole, "X"},
    {"lblY", "StorageY", Kind::Whole, "Y"},
};

const QString levelControl = QStringLiteral("cbLevel");

// The columns a field is stored in.
QStringList columnsOf(const Column &c)
{
    if (c.kind == Kind::Assistant)
        return {QStringLiteral("SecretaryLast"), QStringLiteral("SecretaryFirst")};
    return {QString::fromLatin1(c.field)};
}

// A field's text from the row, as a load shows it.
QString shownText(const Column &c, const DbRow &row, ReferenceLists &lists)
{
    switch (c.kind) {
    case Kind::Assistant:
        return row.text(QStringLiteral("SecretaryLast")) + QStringLiteral(", ") + row.text(QStringLiteral("SecretaryFirst"));
    case Kind::Location:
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

PersonRecord::PersonRecord(Database &db, ReferenceLists &lists, QString lastName, QString firstName)
    : m_db(db), m_lists(lists), m_last(std::move(lastName)), m_first(std::move(firstName))
{
}

QStringList PersonRecord::fieldNames()
{
    QStringList names;
    for (const Column &c : columns)
        names.append(QString::fromLatin1(c.control));
    return names;
}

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
    for (const Column &c : columns) {
        const QString control = QString::fromLatin1(c.control);
        if (control == levelControl)
            *storageLevel = row->text(QString::fromLatin1(c.field));
        else
            fields.remember(control, shownText(c, *row, m_lists));
    }
    fields.rememberStored(PaneRecord::values(*row));
    return Outcome::done();
}

Outcome PersonRecord::save(ChangedFields &fields, QString *storedLevel)
{
    PaneRecord::Writes writes;
    for (const Column &c : columns) {
        const QString control = QString::fromLatin1(c.control);
        if (!fields.isChanged(control))
            continue;
        const QString text = fields.shown(control);
        const QString field = QString::fromLatin1(c.field ? c.field : "");
        switch (c.kind) {
        case Kind::Text:
            writes.append({field, text});
            break;
        case Kind::NumberOrNull:
            if (ReadsAsNumber(text))
                writes.append({field, text});
            else if (text.isEmpty())
                writes.append({field, QVariant()});
            break;
        case Kind::Assistant: {
            const QPair<QString, QString> names = splitAssistant(text);
            writes.append({QStringLiteral("SecretaryLast"), names.first});
            writes.append({QStringLiteral("SecretaryFirst"), names.second});
            break;
        }
        case Kind::Location: {
            if (text.isEmpty()) {
                writes.append({field, QVariant()});
                break;
            }
            // A name no longer in the list is said so by the lookup; the stored number stays.
            QString name = text;
            const int number = m_lists.AssetIdFromName(name);
            if (number >= 0)
                writes.append({field, number});
            break;
        }
        case Kind::Whole: {
            const Result<QVariant> value = PaneValues::wholeOrNull(text, Translate(QString::fromLatin1(c.caption)));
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
    if (clash.columns.isEmpty())
        return written;
    // The fields another desk changed show what it stored; the others keep what was typed.
    QStringList captions;
    for (const Column &c : columns) {
        const QStringList stores = columnsOf(c);
        if (!PaneRecord::names(clash, stores))
            continue;
        const QString caption = Translate(QString::fromLatin1(c.caption));
        if (!captions.contains(caption))
            captions.append(caption);
        for (const QString &column : stores)
            fields.rememberStored({{column, clash.row.value(column)}});
        const QString control = QString::fromLatin1(c.control);
        if (control != levelControl)
            fields.remember(control, shownText(c, clash.row, m_lists));
        else if (storedLevel)
            *storedLevel = clash.row.text(QString::fromLatin1(c.field));
    }
    return Outcome::refused(PaneRecord::changedElsewhere(captions));
}
