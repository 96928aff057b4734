#include "TaskQuery.h"

#include "Database.h"
#include "LocationPrefix.h"

#include <array>

namespace {
constexpr std::array<const char *, kTaskViewCount> kFlags{"SLockStart", "SLockEnd", "TLockStart", "TLockEnd"};

bool startsView(TaskView view)
{
    return view == TaskView::MoveIn || view == TaskView::PhoneConnect;
}

// The four statements differ only in their time field and flag, both fixed names.
QString makeSql(TaskView view)
{
    const QString time = startsView(view) ? QStringLiteral("R.Start") : QStringLiteral("R.\"End\"");
    return QStringLiteral(
               "SELECT R.ID, A.AssetID, A.Name AS AssetName, R.Name, R.LastName, R.FirstName, R.Organization, "
               "R.EventType, R.Attendees, R.Start, R.\"End\", R.Permanent, "
               "R.SLockStart, R.SLockEnd, R.TLockStart, R.TLockEnd "
               "FROM Asset AS A JOIN Reservation AS R ON A.AssetID = R.Asset "
               "WHERE %1 > :Lower AND %1 < :Upper "
               "AND (:UncompletedOnly = 0 OR R.%2 = 0) "
               "AND (:ExcludeConference = 0 OR A.AssetID >= 256) "
               "ORDER BY %1, R.ID")
        .arg(time, QLatin1String(kFlags[size_t(view)]));
}
} // namespace

TaskQuery::Window TaskQuery::window(TaskView view, const QDateTime &start, const QDateTime &end)
{
    if (startsView(view))
        return {start.addSecs(-3 * 60), end.addSecs(-2 * 60)};
    return {start.addSecs(2 * 60), end.addSecs(2 * 60)};
}

QString TaskQuery::sql(TaskView view)
{
    static const std::array<QString, kTaskViewCount> statements{makeSql(TaskView::MoveIn), makeSql(TaskView::MoveOut),
                                                                makeSql(TaskView::PhoneConnect),
                                                                makeSql(TaskView::PhoneDisconnect)};
    return statements[size_t(view)];
}

QVariantMap TaskQuery::parameters(TaskView view, const Filter &filter)
{
    const Window bounds = window(view, filter.start, filter.end);
    return {{QStringLiteral("Lower"), Database::toSql(bounds.lower)},
            {QStringLiteral("Upper"), Database::toSql(bounds.upper)},
            {QStringLiteral("UncompletedOnly"), filter.uncompletedOnly ? 1 : 0},
            {QStringLiteral("ExcludeConference"), filter.excludeConference ? 1 : 0}};
}

Outcome TaskQuery::read(Database &db, TaskView view, const Filter &filter, QList<ServiceTask> *tasks)
{
    DbRows rows;
    if (!db.select(sql(view), parameters(view, filter), &rows))
        return Outcome::failed(db.lastError().text, db.lastError().code);
    tasks->clear();
    tasks->reserve(rows.size());
    // By position, in the statement's order: a list of a busy day has a thousand rows.
    enum Column {
        Id,
        AssetId,
        AssetName,
        Name,
        LastName,
        FirstName,
        Organization,
        EventType,
        Attendees,
        Start,
        End,
        Permanent,
        FirstFlag
    };
    const auto text = [](const DbRow &row, int column) { return row.value(column).toString(); };
    for (const DbRow &row : rows) {
        // The prefix is matched here, not by LIKE, which ignores the case of A to Z only.
        if (!LocationPrefix::beginsIgnoringCase(row.value(AssetName), filter.prefix))
            continue;
        ServiceTask task;
        task.id = row.value(Id).toLongLong();
        task.assetId = row.value(AssetId);
        task.assetName = text(row, AssetName);
        task.name = text(row, Name);
        task.lastName = text(row, LastName);
        task.firstName = text(row, FirstName);
        task.organization = text(row, Organization);
        task.eventType = text(row, EventType);
        task.attendees = row.value(Attendees);
        task.start = Database::fromSql(row.value(Start));
        task.end = Database::fromSql(row.value(End));
        task.permanent = row.value(Permanent).toLongLong() != 0;
        for (int v = 0; v < kTaskViewCount; ++v)
            task.done[v] = row.value(FirstFlag + v).toLongLong() != 0;
        tasks->append(task);
    }
    return Outcome::done();
}

QString TaskQuery::flagName(TaskView view)
{
    return QLatin1String(kFlags[size_t(view)]);
}
