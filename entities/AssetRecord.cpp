#include "AssetRecord.h"

#include "ChangedFields.h"
#include "Formats.h"
#include "Translate.h"
#include "ListKind.h"
#include "PaneRecord.h"
#include "PaneValues.h"
#include "Prompt.h"
#include "SelectRecord.h"

namespace {

enum class Kind {
    Text,             // the text as it stands
    Int16,            // a 16-bit whole number
    Flag,             // the check box value: 0 false, any other true
    Extension,        // a number as typed, Null when empty, anything else not written
    CheckedExtension, // the same, warning of other locations with the same number
    Currency,         // an amount, offered digit for digit as stored
    Whole,            // a whole number, Null when empty
};

struct Column
{
    const char *control;
    const char *field;
    const char *caption; // names the field when its text cannot be stored
    Kind kind;
};

// In the order a save handles them.
const Column columns[] = {
    {"txtDescription", "Description", "Description", Kind::Text},
    {"txtJack", "Jack", "Jack", Kind::Text},
    {"txtPort", "Port", "Port", Kind::Text},
    {"txtSetType", "StationType", "Set Type", Kind::Text},
    {"cbSwitch", "PbxGateway", "Switch Interface", Kind::Text},
    {"txtCostUnit", "CostUnit", "Cost Unit (Minutes)", Kind::Whole},
    {"txtOccupancy", "MaxOccupancy", "Max. Occupancy", Kind::Int16},
    {"chkLocation", "Location", "Location", Kind::Flag},
    {"txtDefaultExtension", "DefaultExtension", "Default Extension", Kind::CheckedExtension},
    {"txtDefaultExtension2", "DefaultExtension2", "Second Default Extension", Kind::Extension},
    {"txtBaseCost", "CostBase", "Base Cost", Kind::Currency},
    {"txtUnitCost", "CostHour", "Unit Cost", Kind::Currency},
    {"txtDayCost", "CostDay", "Daily Cost", Kind::Currency},
    {"cbLevel", "LocationLvl", "Level", Kind::Whole},
    {"lblX", "LocationX", "X", Kind::Whole},
    {"lblY", "LocationY", "Y", Kind::Whole},
};

QString missing()
{
    return SelectRecord::goneOnLoad(ListKind::Locations);
}

const QString levelControl = QStringLiteral("cbLevel");

// A field's text from the row, as a load shows it.
QString shownText(const Column &c, const DbRow &row)
{
    const QString field = QString::fromLatin1(c.field);
    switch (c.kind) {
    case Kind::Flag:
        return row.flag(field) ? QStringLiteral("2") : QStringLiteral("0");
    case Kind::Currency:
        // Not the currency form, which shows whole cents: an edit of one digit would store
        // the others rounded.
        return row.isNull(field) ? QString() : AmountText(row.integer(field));
    default:
        return row.text(field);
    }
}

} // namespace

AssetRecord::AssetRecord(Database &db, int assetNumber) : m_db(db), m_asset(assetNumber) {}

QStringList AssetRecord::fieldNames()
{
    QStringList names;
    for (const Column &c : columns)
        names.append(QString::fromLatin1(c.control));
    return names;
}

Outcome AssetRecord::load(ChangedFields &fields, QString *level)
{
    const Result<DbRow> row = PaneRecord(m_db, QStringLiteral("Asset"), {{QStringLiteral("AssetID"), m_asset}})
                                  .read(missing());
    if (!row)
        return row.outcome();
    for (const Column &c : columns) {
        const QString control = QString::fromLatin1(c.control);
        if (control == levelControl)
            *level = row->text(QString::fromLatin1(c.field));
        else
            fields.remember(control, shownText(c, *row));
    }
    fields.rememberStored(PaneRecord::values(*row));
    return Outcome::done();
}

Result<QStringList> AssetRecord::switchInterfaces(Database &db)
{
    const Result<DbRows> rows = db.query(QStringLiteral("SELECT InterfaceID FROM PbxGateway ORDER BY rowid"));
    if (!rows)
        return rows.outcome();
    QStringList ids;
    for (const DbRow &row : *rows)
        ids.append(row.text(QStringLiteral("InterfaceID")));
    return ids;
}

Result<QStringList> AssetRecord::extensionClashes(const QString &extension) const
{
    const Result<DbRows> rows = m_db.query(QStringLiteral("SELECT Name FROM Asset WHERE DefaultExtension = :ext AND AssetID <> :asset "
                                                          "ORDER BY AssetID"),
                                           {{QStringLiteral("ext"), extension}, {QStringLiteral("asset"), m_asset}});
    if (!rows)
        return rows.outcome();
    QStringList names;
    for (const DbRow &row : *rows)
        names.append(row.text(QStringLiteral("Name")));
    return names;
}

Outcome AssetRecord::save(ChangedFields &fields, QString *storedLevel)
{
    PaneRecord::Writes writes;
    QStringList clashes;
    QString clashing;
    for (const Column &c : columns) {
        const QString control = QString::fromLatin1(c.control);
        if (!fields.isChanged(control))
            continue;
        const QString text = fields.shown(control);
        const QString field = QString::fromLatin1(c.field);
        const QString caption = Translate(QString::fromLatin1(c.caption));
        Result<QVariant> value = QVariant();
        switch (c.kind) {
        case Kind::Text:
            value = QVariant(text);
            break;
        case Kind::Int16:
            value = PaneValues::int16(text, caption);
            break;
        case Kind::Whole:
            value = PaneValues::wholeOrNull(text, caption);
            break;
        case Kind::Currency:
            value = PaneValues::currency(text, caption);
            break;
        case Kind::Flag:
            value = QVariant(text.toInt() != 0);
            break;
        case Kind::Extension:
        case Kind::CheckedExtension:
            if (text.isEmpty())
                break;
            if (!ReadsAsNumber(text))
                continue; // not written; remembered all the same
            value = QVariant(text);
            if (c.kind == Kind::CheckedExtension && text != QLatin1String("0")) {
                const Result<QStringList> others = extensionClashes(text);
                if (!others)
                    return others.outcome();
                clashes = *others;
                clashing = text;
            }
            break;
        }
        if (!value)
            return value.outcome();
        writes.append({field, Database::toSql(*value)});
    }
    // The warnings come before the write, so that no message waits inside the transaction;
    // the extension is stored whatever they say.
    for (const QString &room : clashes) {
        Prompt::instance().message(QStringLiteral(" Warning: Default Extension ") + clashing
                                       + QStringLiteral(" is also assigned to room ") + room,
                                   Prompt::Ok, Prompt::Exclamation);
    }
    PaneRecord::Clash clash;
    DbRow stored;
    const Outcome written = PaneRecord(m_db, QStringLiteral("Asset"), {{QStringLiteral("AssetID"), m_asset}})
                                .write(writes, fields.stored(), missing(), &clash, &stored);
    if (written)
        PaneRecord::remember(fields, writes, stored);
    if (clash.columns.isEmpty())
        return written;
    // The fields another desk changed show what it stored; the others keep what was typed.
    QStringList captions;
    for (const Column &c : columns) {
        const QString field = QString::fromLatin1(c.field);
        if (!PaneRecord::names(clash, {field}))
            continue;
        captions.append(Translate(QString::fromLatin1(c.caption)));
        fields.rememberStored({{field, clash.row.value(field)}});
        const QString control = QString::fromLatin1(c.control);
        if (control != levelControl)
            fields.remember(control, shownText(c, clash.row));
        else if (storedLevel)
            *storedLevel = clash.row.text(field);
    }
    return Outcome::refused(PaneRecord::changedElsewhere(captions));
}
