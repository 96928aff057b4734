/*
 * Moves one row of table Asset between the database and an object's members. Refresh selects the
 * row by asset number, checks its required numbers and copies it in; Save builds an UPDATE from
 * the members and runs it through WriteWhole. Both end in notFound when no row has the number.
 * Save writes whatever the members hold at that moment, so Refresh has to succeed for the same
 * number first, or defaults or another asset's values overwrite the row.
 */
#include "AssetItem.h"

#include "AssetInfo.h"
#include "Database.h"
#include "Prompt.h"
#include "WholeWrite.h"

#include <cstdlib>
#include <limits>

namespace {

const QString kSelect = QStringLiteral("SELECT * FROM Asset WHERE AssetID = :id");

// A column that must hold a number within 16 bits (or 64 bits for currency).
bool wholeNumber(const DbRow &row, const QString &field, qint64 low, qint64 high, qint64 *out)
{
    const QVariant value = row.value(field);
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // Null is tested by itself because a typed null QVariant can convert to 0 with ok set. On a
    // refusal *out keeps its value: 40000 in a 16-bit column is above 32767 and returns false.
    if (value.isNull() || !ok || number < low || number > high)
        return false;
    *out = number;
    return true;
}

} // namespace

// The name set here lives in this object only: Save leaves the column out, and the next successful
// Refresh replaces it with the stored one.
void AssetItem::setName(const QString &value)
{
    m_name = AssetInfo::fitName(value);
}

void AssetItem::setDescription(const QString &value)
{
    m_description = AssetInfo::fitDescription(value);
}

void AssetItem::setNLocation(const QVariant &value)
{
    m_location = AssetInfo::locationFlag(value);
}

void AssetItem::setNMaxOccupancy(int value)
{
    m_maxOccupancy = std::abs(value);
}

Outcome AssetItem::notFound() const
{
    return RefuseWithMessage(QStringLiteral("Error, Asset ") + QString::number(m_asset) + QStringLiteral(" could not be found.  Possibly deleted by another user"),
                             Prompt::Critical);
}

Outcome AssetItem::Refresh()
{
    const Result<DbRows> rows = m_db.query(kSelect, {{QStringLiteral("id"), m_asset}});
    if (!rows)
        return ReportDbFailure(rows.outcome(), QStringLiteral("Refresh Asset"));
    if (rows->isEmpty())
        return notFound();
    const DbRow &row = rows->first();
    // The required numbers are checked before any member changes, so a row with a null
    // or out-of-range value leaves the object as it was.
    constexpr qint64 small = std::numeric_limits<qint16>::max();
    constexpr qint64 big = std::numeric_limits<qint64>::max();
    qint64 occupancy = 0, location = 0, base = 0, hour = 0, day = 0, level = 0, x = 0, y = 0;
    // The 16-bit columns accept -32768 to 32767, while -big leaves out just the lowest 64-bit
    // value. The first column that fails ends the chain, and until then only locals have been
    // written.
    if (!wholeNumber(row, QStringLiteral("MaxOccupancy"), -small - 1, small, &occupancy)
        || !wholeNumber(row, QStringLiteral("Location"), -big, big, &location)
        || !wholeNumber(row, QStringLiteral("CostBase"), -big, big, &base)
        || !wholeNumber(row, QStringLiteral("CostHour"), -big, big, &hour)
        || !wholeNumber(row, QStringLiteral("CostDay"), -big, big, &day)
        || !wholeNumber(row, QStringLiteral("LocationLvl"), -small - 1, small, &level)
        || !wholeNumber(row, QStringLiteral("LocationX"), -small - 1, small, &x)
        || !wholeNumber(row, QStringLiteral("LocationY"), -small - 1, small, &y)) {
        return Outcome::refused(QStringLiteral("Asset ") + QString::number(m_asset) + QStringLiteral(" has a missing or out-of-range number"));
    }
    m_name = row.text(QStringLiteral("Name"));
    m_maxOccupancy = int(occupancy);
    m_description = row.text(QStringLiteral("Description"));
    // Any nonzero number counts as true and Save writes true as 1, so a stored -1 becomes 1 after
    // a Refresh and a Save.
    m_location = location != 0;
    CostBase = base;
    CostHour = hour;
    CostDay = day;
    LocationLevel = int(level);
    LocationX = int(x);
    LocationY = int(y);
    if (!row.isNull(QStringLiteral("DefaultExtension")))
        DefaultExtension = qint32(row.value(QStringLiteral("DefaultExtension")).toLongLong());
    // Pairs each text column with the member it fills, so one loop reads them all. Save names the
    // same columns in its own map, so a new column needs an entry in both.
    const struct
    {
        const char *column;
        QString *member;
    } texts[] = {{"PbxGateway", &PbxGateway}, {"Jack", &Jack}, {"Port", &Port}, {"SwitchFieldA", &SwitchFieldA}, {"SwitchFieldB", &SwitchFieldB}, {"SwitchFieldC", &SwitchFieldC}, {"SwitchFieldD", &SwitchFieldD}, {"SwitchFieldE", &SwitchFieldE}, {"SwitchFieldF", &SwitchFieldF}};
    for (const auto &text : texts) {
        const QString column = QString::fromLatin1(text.column);
        if (!row.isNull(column))
            *text.member = row.text(column);
    }
    return Outcome::done();
}

Outcome AssetItem::Save()
{
    // Each key is both a column name and the name of its bound parameter. The SET list is built
    // from this map, so an entry added here is written without touching the SQL.
    const QVariantMap params{
        {QStringLiteral("id"), m_asset},
        {QStringLiteral("MaxOccupancy"), m_maxOccupancy},
        {QStringLiteral("Description"), m_description},
        {QStringLiteral("Location"), m_location ? 1 : 0},
        {QStringLiteral("CostBase"), CostBase},
        {QStringLiteral("CostHour"), CostHour},
        {QStringLiteral("CostDay"), CostDay},
        {QStringLiteral("LocationLvl"), LocationLevel},
        {QStringLiteral("LocationX"), LocationX},
        {QStringLiteral("LocationY"), LocationY},
        {QStringLiteral("DefaultExtension"), DefaultExtension},
        {QStringLiteral("PbxGateway"), PbxGateway},
        {QStringLiteral("Jack"), Jack},
        {QStringLiteral("Port"), Port},
        {QStringLiteral("SwitchFieldA"), SwitchFieldA},
        {QStringLiteral("SwitchFieldB"), SwitchFieldB},
        {QStringLiteral("SwitchFieldC"), SwitchFieldC},
        {QStringLiteral("SwitchFieldD"), SwitchFieldD},
        {QStringLiteral("SwitchFieldE"), SwitchFieldE},
        {QStringLiteral("SwitchFieldF"), SwitchFieldF},
    };
    QStringList sets;
    // The key Jack gives "Jack = :Jack". The id is skipped because it only picks the row in the
    // WHERE clause.
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (it.key() != QLatin1String("id"))
            sets.append(QStringLiteral("%1 = :%1").arg(it.key()));
    }
    const Outcome result = WriteWhole(m_db, QStringLiteral("Save Asset"), [&](QString *task) {
        *task = QStringLiteral("Asset");
        const Result<DbChange> saved = m_db.execute(
            QStringLiteral("UPDATE Asset SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE AssetID = :id"), params);
        if (!saved)
            return saved.outcome();
        // No affected row means the asset is gone. The refusal carries no text because notFound
        // supplies the message.
        return saved->affected ? Outcome::done() : Outcome::refused(QString());
    });
    // The message box opens only after WriteWhole has returned, so the write is not held open
    // while the user reads it. Success and database failures pass through unchanged.
    return result.isRefused() ? notFound() : result;
}
