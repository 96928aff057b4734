#include "PersonRecord.h"

#include "ChangedFields.h"
#include "Formats.h"
#include "Language.h"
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
};

// In the order a save handles them.
const Column columns[] = {
    {"lblAssistant", nullptr, Kind::Assistant},
    {"txtPhone", "Phone", Kind::Text},
    {"txtExtension", "Extension", Kind::NumberOrNull},
    {"txtExtension2", "Extension2", Kind::NumberOrNull},
    {"txtLen", "Len", Kind::Text},
    {"txtKey", "Key", Kind::NumberOrNull},
    {"txtSite", "SiteID", Kind::Text},
    {"lblOrganization", "Organization", Kind::Text},
    {"txtPersonCode1", "Code1", Kind::Text},
    {"txtPersonCode2", "Code2", Kind::Text},
    {"txtPersonCode3", "Code3", Kind::Text},
    {"lblEventType", "EventType", Kind::Text},
    {"lblStdLocation", "Asset", Kind::Location},
    {"lblSearchProfile", "SearchProfile", Kind::Text},
    {"lblStorage", "Storage", Kind::Text},
    {"lblArea1", "Area", Kind::Text},
    {"lblArea2", "Area2", Kind::Text},
    {"lblArea3", "Area3", Kind::Text},
    {"txtAddress1", "Address1", Kind::Text},
    {"txtAddress2", "Address2", Kind::Text},
    {"txtAddress3", "Address3", Kind::Text},
    {"txtEmail", "e-Mail", Kind::Text},
    {"txtPersonID", "ID", Kind::Whole},
    {"cbLevel", "StorageLvl", Kind::Whole},
    {"lblX", "StorageX", Kind::Whole},
    {"lblY", "StorageY", Kind::Whole},
};

// How a refused field is named to the user: the employee number by its caption, the
// position fields, which no one types, by their own names.
QString captionOf(const QString &field)
{
    return field == QLatin1String("ID") ? Translate(QStringLiteral("Empl. ID Number")) : field;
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
        switch (c.kind) {
        case Kind::Assistant:
            fields.remember(control, row->text(QStringLiteral("SecretaryLast")) + QStringLiteral(", ")
                                         + row->text(QStringLiteral("SecretaryFirst")));
            break;
        case Kind::Location:
            fields.remember(control, m_lists.AssetNameFromId(row->value(QStringLiteral("Asset"))));
            break;
        default:
            if (control == QLatin1String("cbLevel"))
                *storageLevel = row->text(QString::fromLatin1(c.field));
            else
                fields.remember(control, row->text(QString::fromLatin1(c.field)));
            break;
        }
    }
    return Outcome::done();
}

Outcome PersonRecord::save(ChangedFields &fields)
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
            const Result<QVariant> value = PaneValues::wholeOrNull(text, captionOf(field));
            if (!value)
                return value.outcome();
            writes.append({field, *value});
            break;
        }
        }
    }
    PaneRecord record(m_db, QStringLiteral("Person"),
                      {{QStringLiteral("LastName"), m_last}, {QStringLiteral("FirstName"), m_first}});
    const Outcome written = record.write(writes, missingOnSave());
    if (written)
        fields.acceptAll();
    return written;
}
