// The checks that decide whether the record's values may be stored: the asset free for the
// period, its occupancy and restrictions, and its opening hours.

#include "Reservation.h"

#include "PreparedStatement.h"
#include "ScopedText.h"

namespace {

const QString kRStart = QStringLiteral("RStart");
const QString kREnd = QStringLiteral("REnd");
const QString kNAsset = QStringLiteral("NAsset");
const QString kNCurrent = QStringLiteral("NCurrent");
const QString kId = QStringLiteral("id");
// In the opening-hours row: the column of Sunday's opening, each day's opening and closing
// after it, and how far the seasonal hours lie from the others.
constexpr int HoursColumn = 4;
constexpr int SeasonalHours = 14;

// The weekday, Sunday 0.
int weekday(const QDate &date)
{
    return date.dayOfWeek() % 7;
}

// Minutes after midnight; seconds are not counted.
int minuteOfDay(const QDateTime &dt)
{
    return dt.time().hour() * 60 + dt.time().minute();
}

} // namespace

Outcome Reservation::CheckScheduleConflict(std::optional<int> leaveOut, std::optional<int> asset,
                                           std::optional<QDateTime> start, std::optional<QDateTime> end)
{
    return runReported(QStringLiteral("Check Conflict"), [&] { return conflictFree(leaveOut, asset, start, end); });
}

Outcome Reservation::CheckAsset()
{
    return runReported(QStringLiteral("Check Asset"), [&] { return assetAllowed(); });
}

Outcome Reservation::CheckOpen()
{
    return runReported(QStringLiteral("Check Open"), [&] { return assetOpen(); });
}

Outcome Reservation::conflictFree(std::optional<int> leaveOut, std::optional<int> asset,
                                  std::optional<QDateTime> start, std::optional<QDateTime> end)
{
    const ScopedText scope(m_procedure, QStringLiteral("Check Conflict"));
    const QDateTime from = start.value_or(m_data.start);
    const QDateTime to = end.value_or(m_data.end);
    if (!from.isValid() || !to.isValid()) {
        fail(QStringLiteral("Type mismatch (the period to check is not a date)"));
        return failed();
    }
    // The window is the period shrunk by a minute at each end: periods that only touch
    // do not conflict. The check runs several times for every reservation stored: its
    // values are bound by position and only the two cells it looks at are read.
    PreparedStatement q = m_db->preparedQuery(QStringLiteral("CheckConflict"));
    q.bind(q.parameter(kRStart), from.addSecs(60))
        .bind(q.parameter(kREnd), to.addSecs(-60))
        .bind(q.parameter(kNAsset), asset.value_or(m_data.asset))
        .bind(q.parameter(kNCurrent), leaveOut.value_or(m_data.id));
    // Blocks may overlap blocks; letter case counts on both sides. The rows that the running
    // operation writes or moves together take their places together.
    const bool blockChecked = m_data.eventType == BlockEventType;
    int idColumn = -1;
    int eventColumn = -1;
    while (q.next()) {
        if (idColumn < 0) {
            idColumn = q.column(QStringLiteral("ID"));
            eventColumn = q.column(QStringLiteral("EventType"));
        }
        if (m_operationRows.contains(int(q.integer(idColumn))))
            continue;
        if (!(blockChecked && q.text(eventColumn) == BlockEventType))
            return Outcome::refused(kConflict);
    }
    if (q.outcome().isFailed()) {
        fail(q.outcome());
        return failed();
    }
    return Outcome::done();
}

Outcome Reservation::assetAllowed()
{
    const ScopedText scope(m_procedure, QStringLiteral("Check Asset"));
    // Every add and save reads the asset's row: cells by column index, values by position.
    qint64 maxOccupancy = 0;
    bool limitArea = false, limitEvent = false, limitOrganization = false, limitPerson = false;
    {
        PreparedStatement q = m_db->prepared(QStringLiteral("SELECT MaxOccupancy, LimitArea, LimitEventType, "
                                                            "LimitOrganization, LimitPerson FROM Asset WHERE AssetID = :id"));
        q.bind(q.parameter(kId), m_data.asset);
        if (!q.next()) {
            if (q.outcome().isFailed()) {
                fail(q.outcome());
                return failed();
            }
            // An asset that does not exist cannot be reserved.
            return Outcome::refused(kNoAsset);
        }
        maxOccupancy = q.integer(0);
        limitArea = q.flag(1);
        limitEvent = q.flag(2);
        limitOrganization = q.flag(3);
        limitPerson = q.flag(4);
    }
    if (maxOccupancy > 0 && maxOccupancy < m_data.attendees)
        return Outcome::refused(kTooManyAttendees);

    // Each restriction is tested only when the record holds a value for it.
    const auto linked = [&](const QString &sql, const QVariantMap &params) -> Outcome {
        DbRows rows;
        QVariantMap all = params;
        all.insert(QStringLiteral("asset"), m_data.asset);
        if (!select(sql, all, &rows))
            return failed();
        return rows.isEmpty() ? Outcome::refused(kRestricted) : Outcome::done();
    };
    const struct
    {
        bool limited;
        QString value;
        QString sql;
        QString param;
    } limits[] = {
        {limitArea, m_data.area,
         QStringLiteral("SELECT 1 FROM AssetArea WHERE AreaName = :value AND AssetID = :asset LIMIT 1"),
         QStringLiteral("value")},
        {limitEvent, m_data.eventType,
         QStringLiteral("SELECT 1 FROM AssetEvent WHERE EventType = :value AND AssetID = :asset LIMIT 1"),
         QStringLiteral("value")},
        {limitOrganization, m_data.organization,
         QStringLiteral("SELECT 1 FROM AssetOrganization WHERE Orgainzation = :value AND AssetID = :asset LIMIT 1"),
         QStringLiteral("value")},
    };
    for (const auto &limit : limits) {
        if (!limit.limited || limit.value.isEmpty())
            continue;
        if (const Outcome found = linked(limit.sql, {{limit.param, limit.value}}); !found)
            return found;
    }
    // The person restriction is keyed on the full name; the row is found by last and first.
    if (limitPerson && !m_data.person.isEmpty()) {
        const Outcome found = linked(
            QStringLiteral("SELECT 1 FROM AssetPerson WHERE LastName = :last AND FirstName = :first "
                           "AND AssetID = :asset LIMIT 1"),
            {{QStringLiteral("last"), m_data.lastName}, {QStringLiteral("first"), m_data.firstName}});
        if (!found)
            return found;
    }
    return Outcome::done();
}

Outcome Reservation::assetOpen()
{
    const ScopedText scope(m_procedure, QStringLiteral("Check Open"));
    // Cells by column index, each read only when the rule needs it: most assets have no
    // limited hours, and then only the first cell is read.
    PreparedStatement asset = m_db->prepared(
        QStringLiteral("SELECT LimitHours, LimitSeasonal, SeasonStart, SeasonEnd, "
                       "SundayOpen, SundayClose, MondayOpen, MondayClose, TuesdayOpen, TuesdayClose, "
                       "WednesdayOpen, WednesdayClose, ThursdayOpen, ThursdayClose, FridayOpen, FridayClose, "
                       "SaturdayOpen, SaturdayClose, sSundayOpen, sSundayClose, sMondayOpen, sMondayClose, "
                       "sTuesdayOpen, sTuesdayClose, sWednesdayOpen, sWednesdayClose, sThursdayOpen, "
                       "sThursdayClose, sFridayOpen, sFridayClose, sSaturdayOpen, sSaturdayClose "
                       "FROM Asset WHERE AssetID = :id"));
    asset.bind(asset.parameter(kId), m_data.asset);
    if (!asset.next()) {
        if (asset.outcome().isFailed()) {
            fail(asset.outcome());
            return failed();
        }
        return Outcome::refused(kNoAsset);
    }
    if (!m_data.start.isValid() || !m_data.end.isValid()) {
        fail(QStringLiteral("Type mismatch (the period to check is not a date)"));
        return failed();
    }
    // Seasons count only for an asset whose hours are limited.
    if (!asset.flag(0))
        return Outcome::done();

    // The columns of a day's hours: Sunday's first, then the seasonal ones.
    int startPair = HoursColumn + 2 * weekday(m_data.start.date());
    int endPair = HoursColumn + 2 * weekday(m_data.end.date());
    if (asset.flag(1)) {
        const qint64 seasonStart = asset.integer(2);
        const qint64 seasonEnd = asset.integer(3);
        const int ds = m_data.start.date().dayOfYear();
        const int de = m_data.end.date().dayOfYear();
        // The start day's test looks at the end's day of the year too; that is the rule
        // the sites' opening hours were set up against.
        bool startSeason, endSeason;
        if (seasonStart < seasonEnd) {
            startSeason = ds > seasonStart && de > seasonEnd;
            endSeason = de > seasonStart && de > seasonEnd;
        } else {
            startSeason = ds < seasonStart && de < seasonEnd;
            endSeason = de < seasonStart && de < seasonEnd;
        }
        if (startSeason)
            startPair += SeasonalHours;
        if (endSeason)
            endPair += SeasonalHours;
    }

    const int ts = minuteOfDay(m_data.start);
    const int te = minuteOfDay(m_data.end);
    const auto hours = [&](int pair, qint64 *open, qint64 *close) {
        *open = asset.integer(pair);
        *close = asset.integer(pair + 1);
    };

    bool result = true;
    qint64 o, c;
    hours(startPair, &o, &c);
    // A start day without hours places no limit at all, not even on the end day.
    if (o == 0 && c == 0)
        return Outcome::done();
    if (o <= c) {
        if (o > ts || c < ts)
            result = false;
    } else if (o < ts || c > ts) {
        result = false;
    }
    hours(endPair, &o, &c);
    // An end day without hours (0 and 0) is open only at midnight.
    if (o < c) {
        if (o > te || c < te)
            result = false;
    } else if (o < te || c > te) {
        result = false;
    }
    return result ? Outcome::done() : Outcome::refused(kClosed);
}
