#include "SearchProfile.h"

#include "DateValue.h"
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

const QString kRStart = QStringLiteral("RStart");
const QString kREnd = QStringLiteral("REnd");

} // namespace

SearchProfile::SearchProfile(Database &db)
    : m_db(&db)
{
}

void SearchProfile::setStart(const QVariant &value)
{
    const QDateTime dt = DateValue(value);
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
    const ReferenceLists &lists = m_lists ? *m_lists : ReferenceLists::instance();
    return lists.AssetNameFromId(asset);
}

QString SearchProfile::ListString() const
{
    if (m_asset > 0)
        return assetName(m_asset);
    return QStringLiteral("Any ") + m_eventType + QStringLiteral(" in ") + m_area;
}

void SearchProfile::fail(const DbError &error, bool *ok)
{
    m_lastError = error;
    if (ok)
        *ok = false;
}

// The period shrunk by one minute at each end: reservations that only touch it are no
// conflict.
bool SearchProfile::window(QVariantMap *params)
{
    if (!m_searchStart.isValid() || !m_searchEnd.isValid()) {
        m_lastError = {DbError::Generic, QStringLiteral("The period searched is not a date.")};
        return false;
    }
    params->insert(kRStart, Database::toSql(m_searchStart.addSecs(60)));
    params->insert(kREnd, Database::toSql(m_searchEnd.addSecs(-60)));
    return true;
}

bool SearchProfile::runSaved(const QString &name, const QVariantMap &params, DbRows *rows)
{
    std::unique_ptr<SavedQuery> query = m_db->savedQuery(name, &m_lastError);
    if (!query)
        return false;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (!query->setParameter(it.key(), it.value(), &m_lastError))
            return false;
    }
    if (!query->open(rows)) {
        m_lastError = query->lastError();
        return false;
    }
    return true;
}

bool SearchProfile::isFree(int asset, int nReservation, bool *free)
{
    QVariantMap params;
    if (!window(&params))
        return false;
    params.insert(QStringLiteral("NAsset"), asset);
    params.insert(QStringLiteral("NCurrent"), nReservation);
    DbRows rows;
    if (!runSaved(QStringLiteral("CheckConflict"), params, &rows))
        return false;
    *free = rows.isEmpty();
    return true;
}

bool SearchProfile::ownAsset(Kind kind, int nReservation, int *asset)
{
    *asset = 0;
    DbRows rows;
    if (!m_db->select(kOwnAsset,
                      {{QStringLiteral("NCurrent"), nReservation},
                       {QStringLiteral("Place"), kind == Kind::Space ? 1 : 0},
                       {QStringLiteral("Attend"), 1},
                       {QStringLiteral("Aname"), m_area},
                       {QStringLiteral("Etype"), m_eventType}},
                      &rows)) {
        m_lastError = m_db->lastError();
        return false;
    }
    if (!rows.isEmpty())
        *asset = int(rows.first().integer(QStringLiteral("AssetID")));
    return true;
}

bool SearchProfile::available(const QString &name, Kind kind, int nReservation, bool firstOnly, QList<int> *assets)
{
    assets->clear();
    QVariantMap params;
    if (!window(&params))
        return false;
    if (!m_area.isEmpty())
        params.insert(QStringLiteral("Aname"), m_area);
    if (!m_eventType.isEmpty())
        params.insert(QStringLiteral("Etype"), m_eventType);
    if (kind == Kind::Space)
        params.insert(QStringLiteral("Attend"), 1);

    DbRows rows;
    if (!runSaved(name, params, &rows))
        return false;
    assets->reserve(rows.size() + 1);
    for (const DbRow &row : std::as_const(rows)) {
        const int asset = int(row.integer(QStringLiteral("AssetID")));
        if (asset > 0)
            assets->append(asset);
    }

    if (nReservation > 0) {
        int own = 0;
        if (!ownAsset(kind, nReservation, &own))
            return false;
        if (own > 0 && !assets->contains(own)) {
            bool free = false;
            if (!isFree(own, nReservation, &free))
                return false;
            if (free) {
                // The queries list assets by number; the own asset goes where it would stand.
                assets->insert(std::upper_bound(assets->begin(), assets->end(), own), own);
            }
        }
    }
    if (firstOnly && assets->size() > 1)
        assets->resize(1);
    return true;
}

int SearchProfile::offered(Kind kind, int nReservation, bool *ok)
{
    if (ok)
        *ok = true;
    m_lastError = {};
    if (m_asset < 0)
        return 0;
    if (m_asset > 0) {
        bool free = false;
        if (!isFree(m_asset, nReservation, &free)) {
            fail(m_lastError, ok);
            return 0;
        }
        return free ? m_asset : 0;
    }
    if (m_area.isEmpty() || m_eventType.isEmpty())
        return 0;
    QList<int> assets;
    const QString query = kind == Kind::Space ? QStringLiteral("Available") : QStringLiteral("EquipAvailable");
    if (!available(query, kind, nReservation, true, &assets)) {
        fail(m_lastError, ok);
        return 0;
    }
    return assets.isEmpty() ? 0 : assets.first();
}

int SearchProfile::exSearchResult(int nReservation, bool *ok)
{
    return offered(Kind::Space, nReservation, ok);
}

int SearchProfile::EquipSearchResult(int nReservation, bool *ok)
{
    return offered(Kind::Equipment, nReservation, ok);
}

QList<int> SearchProfile::AvailableAssets(int nReservation, bool *ok)
{
    if (ok)
        *ok = true;
    m_lastError = {};
    QList<int> assets;
    if (m_asset < 0)
        return assets;
    if (m_asset > 0) {
        bool free = false;
        if (!isFree(m_asset, nReservation, &free)) {
            fail(m_lastError, ok);
            return assets;
        }
        if (free)
            assets.append(m_asset);
        return assets;
    }
    QString query;
    if (m_area.isEmpty())
        query = m_eventType.isEmpty() ? QStringLiteral("AllAvailable") : QStringLiteral("EventAllAvailable");
    else
        query = m_eventType.isEmpty() ? QStringLiteral("AreaAllAvailable") : QStringLiteral("Available");
    if (!available(query, Kind::Space, nReservation, false, &assets))
        fail(m_lastError, ok);
    return assets;
}

QStringList SearchProfile::FillAvailableList(int nReservation, bool *ok)
{
    const QList<int> assets = AvailableAssets(nReservation, ok);
    QStringList names;
    names.reserve(assets.size());
    for (int asset : assets)
        names.append(assetName(asset));
    return names;
}
