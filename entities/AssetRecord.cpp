/*
 * Carries one row of table Asset to the texts of the location pane and back, driven by a single
 * table that pairs a control with its column, caption and kind. A load fills a ChangedFields with
 * the shown texts and the stored column values; a save turns the texts that differ back into
 * values and hands them to PaneRecord together with those stored values, so that a column another
 * desk changed is noticed. The load has to come first on the same ChangedFields, because a field
 * it does not know counts as unchanged and is not written.
 */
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

// The kind picks the conversion in save's switch; on a load just Flag and Currency have a form of
// their own, the rest show the column's text. A kind added here needs its case in save too:
// without one the value would stay Null and that Null would be written.
enum class AssetKind {
    Text,             // the text as it stands
    Int16,            // a 16-bit whole number
    Flag,             // the check box value: 0 false, any other true
    Extension,        // a number as typed, Null when empty, anything else not written
    CheckedExtension, // the same, warning of other locations with the same number
    Currency,         // an amount, offered digit for digit as stored
    Whole,            // a whole number, Null when empty
};

struct AssetColumn
{
    const char *control;
    const char *field;
    const char *caption; // names the field when its text cannot be stored
    AssetKind kind;
};

// In the order a save handles them.
const AssetColumn assetColumns[] = {
    {"txtDescription", "Description", "Description", AssetKind::Text},
    {"txtJack", "Jack", "Jack", AssetKind::Text},
    {"txtPort", "Port", "Port", AssetKind::Text},
    {"txtSetType", "StationType", "Set Type", AssetKind::Text},
    {"cbSwitch", "PbxGateway", "Switch Interface", AssetKind::Text},
    {"txtCostUnit", "CostUnit", "Cost Unit (Minutes)", AssetKind::Whole},
    {"txtOccupancy", "MaxOccupancy", "Max. Occupancy", AssetKind::Int16},
    {"chkLocation", "Location", "Location", AssetKind::Flag},
    {"txtDefaultExtension", "DefaultExtension", "Default Extension", AssetKind::CheckedExtension},
    {"txtDefaultExtension2", "DefaultExtension2", "Second Default Extension", AssetKind::Extension},
    {"txtBaseCost", "CostBase", "Base Cost", AssetKind::Currency},
    {"txtUnitCost", "CostHour", "Unit Cost", AssetKind::Currency},
    {"txtDayCost", "CostDay", "Daily Cost", AssetKind::Currency},
    {"cbLevel", "LocationLvl", "Level", AssetKind::Whole},
    {"lblX", "LocationX", "X", AssetKind::Whole},
    {"lblY", "LocationY", "Y", AssetKind::Whole},
};

QString missingAsset()
{
    return SelectRecord::goneOnLoad(ListKind::Locations);
}

// The one control whose loaded text does not go into the ChangedFields here. Whoever places the
// level in its list has to remember it there as well, or a save takes the level for unchanged and
// passes it over.
const QString assetLevelControl = QStringLiteral("cbLevel");

// A field's text from the row, as a load shows it.
QString assetShownText(const AssetColumn &c, const DbRow &row)
{
    const QString field = QString::fromLatin1(c.field);
    switch (c.kind) {
    case AssetKind::Flag:
        // The texts are the numbers of Qt's check states, 2 for checked and 0 for unchecked. They
        // must match what the pane reports for an untouched box, since the comparison is by text:
        // "1" against "2" would count as an edit.
        return row.flag(field) ? QStringLiteral("2") : QStringLiteral("0");
    // A Null amount comes back as empty text without passing through AmountText.
    case AssetKind::Currency:
        // Not the currency form, which shows whole cents: an edit of one digit would store
        // the others rounded.
        return row.isNull(field) ? QString() : AmountText(row.integer(field));
    default:
        return row.text(field);
    }
}

} // namespace

AssetRecord::AssetRecord(Database &db, int assetNumber) : m_db(db), m_asset(assetNumber) {}

QString AssetRecord::fieldCaption(const QString &control)
{
    for (const auto &c : assetColumns) {
        if (control == QLatin1String(c.control))
            return Translate(QString::fromLatin1(c.caption));
    }
    return control;
}

QStringList AssetRecord::fieldNames()
{
    QStringList names;
    for (const AssetColumn &c : assetColumns)
        names.append(QString::fromLatin1(c.control));
    return names;
}

// When the read gives no row, the method returns before touching `fields` or `level`, so the pane
// keeps what it had. `level` is written without a test and must point to a string.
Outcome AssetRecord::load(ChangedFields &fields, QString *level)
{
    const Result<DbRow> row = PaneRecord(m_db, QStringLiteral("Asset"), {{QStringLiteral("AssetID"), m_asset}})
                                  .read(missingAsset());
    if (!row)
        return row.outcome();
    for (const AssetColumn &c : assetColumns) {
        const QString control = QString::fromLatin1(c.control);
        if (control == assetLevelControl)
            *level = row->text(QString::fromLatin1(c.field));
        else
            fields.remember(control, assetShownText(c, *row));
    }
    // The column values are kept beside the texts because save passes them to the write as what
    // the row should still hold.
    fields.rememberStored(PaneRecord::values(*row));
    return Outcome::done();
}

Result<QStringList> AssetRecord::switchInterfaces(Database &db)
{
    // SQL promises no order without ORDER BY; sorting by rowid keeps the list in the same sequence
    // from one call to the next.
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
    // Leaving out the row's own number keeps a location from clashing with itself. The second
    // default extension is not compared.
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

// Works in two passes: first the changed texts are converted and collected, then warnings are
// shown and the collected values written together. A text that cannot be converted ends the save
// in the first pass, before a warning or a write.
Outcome AssetRecord::save(ChangedFields &fields, QString *storedLevel)
{
    PaneRecord::Writes writes;
    QStringList clashes;
    QString clashing;
    for (const AssetColumn &c : assetColumns) {
        const QString control = QString::fromLatin1(c.control);
        if (!fields.isChanged(control))
            continue;
        const QString text = fields.shown(control);
        const QString field = QString::fromLatin1(c.field);
        const QString caption = Translate(QString::fromLatin1(c.caption));
        Result<QVariant> value = QVariant();
        switch (c.kind) {
        case AssetKind::Text:
            value = QVariant(text);
            break;
        case AssetKind::Int16:
            value = PaneValues::int16(text, caption);
            break;
        case AssetKind::Whole:
            value = PaneValues::wholeOrNull(text, caption);
            break;
        case AssetKind::Currency:
            value = PaneValues::currency(text, caption);
            break;
        case AssetKind::Flag:
            // "2" gives true and "0" false; a text that is no number reads as 0 and so gives
            // false.
            value = QVariant(text.toInt() != 0);
            break;
        case AssetKind::Extension:
        case AssetKind::CheckedExtension:
            // An emptied box leaves the switch with the initial Null, which is then written and
            // clears the column. A text that ReadsAsNumber turns down takes the `continue` below
            // instead, and the column keeps its value.
            if (text.isEmpty())
                break;
            if (!ReadsAsNumber(text))
                continue; // not written; remembered all the same
            value = QVariant(text);
            // An extension of 0 is stored without the lookup, so locations that share 0 raise no
            // warning. The names found are only collected here; they are shown once the remaining
            // fields have converted too.
            if (c.kind == AssetKind::CheckedExtension && text != QLatin1String("0")) {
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
                                .write(writes, fields.stored(), missingAsset(), &clash, &stored);
    if (written)
        PaneRecord::remember(fields, writes, stored);
    // Without clashing columns the outcome is final, whether the write succeeded, failed or found
    // the row gone. What follows handles the clash alone.
    if (clash.columns.isEmpty())
        return written;
    // The fields another desk changed show what it stored; the others keep what was typed.
    QStringList captions;
    // Example: the user changed Jack and Port, and another desk stored a new Port meanwhile. Port
    // now shows the other desk's text and counts as unchanged, while Jack keeps the typed text,
    // still counts as changed and goes out with the next save.
    for (const AssetColumn &c : assetColumns) {
        const QString field = QString::fromLatin1(c.field);
        if (!PaneRecord::names(clash, {field}))
            continue;
        captions.append(Translate(QString::fromLatin1(c.caption)));
        // The other desk's value becomes the one the next save compares with; with the old one
        // left in place, a new edit of this field would clash again.
        fields.rememberStored({{field, clash.row.value(field)}});
        const QString control = QString::fromLatin1(c.control);
        if (control != assetLevelControl)
            fields.remember(control, assetShownText(c, clash.row));
        else if (storedLevel)
            *storedLevel = clash.row.text(field);
    }
    return Outcome::refused(PaneRecord::changedElsewhere(captions));
}
