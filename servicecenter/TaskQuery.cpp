#include "TaskQuery.h"

#include "Database.h"
#include "LocationPrefix.h"
#include "PreparedStatement.h"
#include "RepeatedCells.h"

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
    // Kept prepared on the connection: a board is made anew at every change of its view or day.
    PreparedStatement q = db.prepared(sql(view));
    const Window bounds = window(view, filter.start, filter.end);
    q.bind(QStringLiteral("Lower"), bounds.lower)
        .bind(QStringLiteral("Upper"), bounds.upper)
        .bind(QStringLiteral("UncompletedOnly"), filter.uncompletedOnly)
        .bind(QStringLiteral("ExcludeConference"), filter.excludeConference);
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
    // The names are TEXT columns: their text is the cell as stored (Null as Null text), kept
    // as read. A day's thousand tasks begin and end at a few dozen times, decoded once each.
    TaskTextStore texts;
    constexpr std::array<int, TaskTexts::FieldCount> textColumns{AssetName, Name, LastName,
                                                                 FirstName, Organization, EventType};
    RepeatedCells<QDateTime> starts;
    RepeatedCells<QDateTime> ends;
    // Filled in place: the board hands over the list it showed before, whose room serves
    // again, so a new day's list of a thousand tasks does not grow its array step by step.
    QList<ServiceTask> &read = *tasks;
    read.clear();
    while (q.next()) {
        // The prefix is matched here, not by LIKE, which ignores the case of A to Z only.
        if (!filter.prefix.isEmpty() && !LocationPrefix::beginsIgnoringCase(q.text(AssetName), filter.prefix))
            continue;
        ServiceTask &task = read.emplace_back();
        task.id = q.integer(Id);
        task.assetId = q.value(AssetId);
        task.texts = texts.keep(q, textColumns);
        task.attendees = q.value(Attendees);
        task.start = starts.value(q.utf8(Start), CellDateTime);
        task.end = ends.value(q.utf8(End), CellDateTime);
        task.permanent = q.integer(Permanent) != 0;
        for (int v = 0; v < kTaskViewCount; ++v)
            task.done[v] = q.integer(FirstFlag + v) != 0;
    }
    if (const Outcome outcome = q.outcome(); !outcome) {
        read.clear();
        return outcome;
    }
    return Outcome::done();
}

QString TaskQuery::flagName(TaskView view)
{
    return QLatin1String(kFlags[size_t(view)]);
}
