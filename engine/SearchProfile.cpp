/*
 * Turns one criterion into parameters for the saved availability queries and gives back asset
 * numbers. A criterion of one asset goes straight to isFree(), which asks CheckConflict; one of
 * area and event type goes through available(), which runs an availability query and then adds
 * back the asset of the reservation being changed, if ownAsset() and isFree() both agree. Both
 * ways take the period from window(), so it must be set before the search. A failure travels up as
 * an Outcome, apart from the answers 0 and empty list, which mean that nothing is on offer.
 */
#include "SearchProfile.h"

#include "DateValue.h"
#include "PreparedStatement.h"
#include "ReferenceLists.h"

#include <algorithm>

namespace {

// The location (or equipment) of a reservation being changed, when it fits the criterion;
// the availability queries know nothing of that reservation and leave its asset out. An
// area or event type without a value (a Null of a stored step, or empty text) is any.
const QString kOwnAsset = QStringLiteral(
    "SELECT A.AssetID FROM Reservation AS R JOIN Asset AS A ON A.AssetID = R.Asset "
    "WHERE R.ID = :NCurrent AND (A.Location <> 0) = :Place "
    "AND (:Place = 0 OR IFNULL(A.MaxOccupancy, 0) = 0 OR A.MaxOccupancy >= :Attend) "
    "AND (IFNULL(:Aname, '') = '' OR EXISTS (SELECT 1 FROM \"Asset/Area\" AS AA "
    "WHERE AA.AssetID = A.AssetID AND AA.AreaName = :Aname)) "
    "AND (IFNULL(:Etype, '') = '' OR EXISTS (SELECT 1 FROM \"Asset/Event\" AS AE "
    "WHERE AE.AssetID = A.AssetID AND AE.EventType = :Etype))");

const QString kProfileRStart = QStringLiteral("RStart");
const QString kProfileREnd = QStringLiteral("REnd");

} // namespace

// Held as a pointer, so that setDbMainX() can move the criterion to another connection.
SearchProfile::SearchProfile(Database &db)
    : m_db(&db)
{
}

void SearchProfile::setStart(const QVariant &value)
{
    const QDateTime dt = DateValue(value);
    // A value that gives no valid date leaves the earlier start standing, so the start cannot be
    // cleared through here.
    if (dt.isValid())
        m_start = dt;
}

void SearchProfile::setFinish(const QVariant &value)
{
    const QDateTime dt = DateValue(value);
    if (dt.isValid())
        m_finish = dt;
}

QString SearchProfile::assetName(int asset) const
{
    // A list given by setReferenceLists() goes before the program's shared one.
    const ReferenceLists &lists = m_lists ? *m_lists : ReferenceLists::instance();
    return lists.AssetNameFromId(asset);
}

QString SearchProfile::ListString() const
{
    if (m_asset > 0)
        return m_telephone ? QStringLiteral("Asset Number ") + QString::number(m_asset) : assetName(m_asset);
    // Event type "Lunch" and area "Terrace" read "Any Lunch in Terrace". Asset numbers of 0 and
    // below both come here.
    return QStringLiteral("Any ") + m_eventType + QStringLiteral(" in ") + m_area;
}

// The period shrunk by one minute at each end: reservations that only touch it are no
// conflict.
Result<QVariantMap> SearchProfile::window() const
{
    if (!m_searchStart.isValid() || !m_searchEnd.isValid())
        return Outcome::failed(QStringLiteral("The period searched is not a date."), ErrorNumber::Generic);
    // A search from 10:00 to 11:00 passes 10:01 and 10:59, which keeps clear of a reservation
    // ending at 10:00 or starting at 11:00.
    return QVariantMap{{kProfileRStart, Database::toSql(m_searchStart.addSecs(60))},
                       {kProfileREnd, Database::toSql(m_searchEnd.addSecs(-60))}};
}

Result<QList<int>> SearchProfile::runSaved(const QString &name, const QVariantMap &params)
{
    // Searches run at every change of a criterion: the query stays prepared, and only the
    // one cell wanted is read of each row.
    PreparedStatement query = m_db->preparedQuery(name);
    query.bindAll(params);
    QList<int> values;
    while (query.next())
        values.append(int(query.integer(0)));
    // The loop ends alike after the last row and on a failure; without this test a broken search
    // would pass for a short or empty list.
    if (query.outcome().isFailed())
        return query.outcome();
    return values;
}

Result<bool> SearchProfile::isFree(int asset, int nReservation)
{
    Result<QVariantMap> params = window();
    if (!params)
        return params.outcome();
    QVariantMap all = *params;
    all.insert(QStringLiteral("NAsset"), asset);
    // Names the reservation whose own booking is not to count as a conflict; -1 stands for none.
    all.insert(QStringLiteral("NCurrent"), nReservation);
    const Result<QList<int>> rows = runSaved(QStringLiteral("CheckConflict"), all);
    if (!rows)
        return rows.outcome();
    // Each row is a conflict, so no rows means free.
    return rows->isEmpty();
}

// Tests the fit alone, not whether the asset is free; available() asks isFree() for that.
Result<int> SearchProfile::ownAsset(Kind kind, int nReservation)
{
    PreparedStatement query = m_db->prepared(kOwnAsset);
    // Attend is 1, as in available(), so a place with any capacity of 1 or more, or with none
    // recorded, passes. Empty area and event type are bound too, as this query takes them for any.
    query.bindAll({{QStringLiteral("NCurrent"), nReservation},
                   {QStringLiteral("Place"), kind == Kind::Space ? 1 : 0},
                   {QStringLiteral("Attend"), 1},
                   {QStringLiteral("Aname"), m_area},
                   {QStringLiteral("Etype"), m_eventType}});
    const int asset = query.next() ? int(query.integer(0)) : 0;
    // The 0 above may mean no row or a failed query; this tells them apart.
    if (query.outcome().isFailed())
        return query.outcome();
    return asset;
}

Result<QList<int>> SearchProfile::available(const QString &name, Kind kind, int nReservation, bool firstOnly)
{
    const Result<QVariantMap> window = this->window();
    if (!window)
        return window.outcome();
    QVariantMap params = *window;
    // Area and event type are passed just when they are set, because a query must have each
    // parameter it is given. AvailableAssets() chooses its query by the same emptiness tests, so
    // the two have to change together.
    if (!m_area.isEmpty())
        params.insert(QStringLiteral("Aname"), m_area);
    if (!m_eventType.isEmpty())
        params.insert(QStringLiteral("Etype"), m_eventType);
    // The equipment query is given no attendance.
    if (kind == Kind::Space)
        params.insert(QStringLiteral("Attend"), 1);

    const Result<QList<int>> rows = runSaved(name, params);
    if (!rows)
        return rows.outcome();
    QList<int> assets;
    assets.reserve(rows->size() + 1);
    for (const int asset : *rows) {
        if (asset > 0)
            assets.append(asset);
    }

    if (nReservation > 0) {
        const Result<int> own = ownAsset(kind, nReservation);
        if (!own)
            return own.outcome();
        // An asset that the query already lists must not appear twice.
        if (*own > 0 && !assets.contains(*own)) {
            // Fitting the criterion is not enough: another reservation may hold the same asset in
            // this period.
            const Result<bool> free = isFree(*own, nReservation);
            if (!free)
                return free.outcome();
            if (*free) {
                // The queries list assets by number; the own asset goes where it would stand.
                assets.insert(std::upper_bound(assets.begin(), assets.end(), *own), *own);
            }
        }
    }
    // The cut comes after the insertion, so that the own asset can be the one offered: with 7 and
    // 9 free and 5 its own, the answer is 5.
    if (firstOnly && assets.size() > 1)
        assets.resize(1);
    return assets;
}

// The single answer behind both search results. `kind` matters just for an area criterion; a
// particular asset is checked for conflicts whatever it is.
Result<int> SearchProfile::offered(Kind kind, int nReservation)
{
    if (m_asset < 0)
        return 0;
    if (m_asset > 0) {
        const Result<bool> free = isFree(m_asset, nReservation);
        if (!free)
            return free.outcome();
        return *free ? m_asset : 0;
    }
    // Stricter than AvailableAssets(): with either half missing nothing is offered, and no query
    // runs.
    if (m_area.isEmpty() || m_eventType.isEmpty())
        return 0;
    const QString query = kind == Kind::Space ? QStringLiteral("Available") : QStringLiteral("EquipAvailable");
    const Result<QList<int>> assets = available(query, kind, nReservation, true);
    if (!assets)
        return assets.outcome();
    return assets->isEmpty() ? 0 : assets->first();
}

Result<int> SearchProfile::exSearchResult(int nReservation)
{
    return offered(Kind::Space, nReservation);
}

Result<int> SearchProfile::EquipSearchResult(int nReservation)
{
    return offered(Kind::Equipment, nReservation);
}

// Answers for a particular asset with a list of one or none, by the same conflict check as
// offered().
Result<QList<int>> SearchProfile::AvailableAssets(int nReservation)
{
    if (m_asset < 0)
        return QList<int>();
    if (m_asset > 0) {
        const Result<bool> free = isFree(m_asset, nReservation);
        if (!free)
            return free.outcome();
        return *free ? QList<int>{m_asset} : QList<int>();
    }
    // Four queries cover the four cases of area and event type set or empty; an event type without
    // an area, for example, runs EventAllAvailable.
    QString query;
    if (m_area.isEmpty())
        query = m_eventType.isEmpty() ? QStringLiteral("AllAvailable") : QStringLiteral("EventAllAvailable");
    else
        query = m_eventType.isEmpty() ? QStringLiteral("AreaAllAvailable") : QStringLiteral("Available");
    return available(query, Kind::Space, nReservation, false);
}

// Names keep the order and number of the assets, so name i belongs to asset i of the same search.
Result<QStringList> SearchProfile::FillAvailableList(int nReservation)
{
    const Result<QList<int>> assets = AvailableAssets(nReservation);
    if (!assets)
        return assets.outcome();
    QStringList names;
    names.reserve(assets->size());
    for (int asset : *assets)
        names.append(assetName(asset));
    return names;
}
