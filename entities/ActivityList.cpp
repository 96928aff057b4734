/*
 * Builds the rows that show the activity of one location, person or organization. fill checks the
 * kind of selection, prepares the conditions and bound values, and appends reservations, wait-list
 * entries, work orders and, on request, cancellations, in that order. Each block is sorted by
 * itself, not the list as a whole. A failing read ends the fill at once and leaves the blocks
 * already added in m_rows, so the outcome must be checked before the rows are used. Asset facts
 * are cached for one fill, and the "ID:" text in the first column is what keyOfRow turns back into
 * a key.
 */
#include "ActivityList.h"

#include "Database.h"
#include "Formats.h"
#include "Translate.h"
#include "ListKind.h"
#include "PreparedStatement.h"
#include "ReferenceLists.h"
#include "ReservationData.h"

namespace {

// A stored date as the list shows it (the general date); an empty or unreadable value shows
// as empty text. A list holds thousands of dates on far fewer days and at a handful of
// times, so the texts of days and times are kept for the fill and joined as GeneralDate
// joins them.
class DateTexts
{
public:
    QString operator()(const QDateTime &value)
    {
        if (!value.isValid())
            return QString();
        auto day = m_days.constFind(value.date());
        if (day == m_days.constEnd())
            day = m_days.insert(value.date(), GeneralDate(value.date()));
        const QTime time = value.time();
        // Midnight shows as the date alone, so no clock text is looked up or stored for it.
        if (time == QTime(0, 0))
            return *day;
        // An insert here cannot invalidate the day iterator, which points into the other hash.
        auto clock = m_times.constFind(time);
        if (clock == m_times.constEnd())
            clock = m_times.insert(time, GeneralDate(QDateTime(QDate(2000, 1, 1), time, Qt::UTC)).mid(GeneralDate(QDate(2000, 1, 1)).size()));
        return *day + *clock;
    }

private:
    // Both caches grow without limit but live only as long as their DateTexts, and each add method
    // makes its own.
    QHash<QDate, QString> m_days;
    QHash<QTime, QString> m_times;
};

// "ID:" and the key, written in place: one text per row of a list of thousands, where
// QString::number and a joining took a thousand instructions each.
QString idText(qint64 key)
{
    // 24 places are just enough: three for "ID:", one for a minus sign and 20 for the digits of
    // the largest quint64.
    char16_t text[24] = {u'I', u'D', u':'};
    char16_t digits[20];
    int count = 0;
    // Negating after the change to unsigned also works for the smallest qint64, whose positive
    // counterpart does not fit in a qint64.
    quint64 rest = key < 0 ? 0 - quint64(key) : quint64(key);
    // The digits come out last first: 305 is stored as 5, 0, 3 and written back in reverse below.
    // The loop runs at least once, so key 0 gives "ID:0".
    do {
        digits[count++] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    int length = 3;
    if (key < 0)
        text[length++] = u'-';
    while (count > 0)
        text[length++] = digits[--count];
    return QString(reinterpret_cast<const QChar *>(text), length);
}

// Whole minutes and hours as counted between two moments: boundaries crossed, not the
// length (09:59 to 10:00 crosses one hour).
qint64 boundariesBetween(const QDateTime &from, const QDateTime &to, qint64 unitSeconds)
{
    // Rounds down for moments before 1970 too. One second before the epoch is minute -1; plain
    // division would give 0 and lose the boundary between the two minutes.
    const auto floorUnits = [unitSeconds](const QDateTime &t) {
        const qint64 s = t.toSecsSinceEpoch();
        return s >= 0 ? s / unitSeconds : -((-s + unitSeconds - 1) / unitSeconds);
    };
    return floorUnits(to) - floorUnits(from);
}

// Columns 4 and 5 of a reservation or wait-list row: the period word and the end text. Only
// a reservation can have no duration (a cancellation shortens it to none).
std::pair<QString, QString> periodTexts(const QDateTime &start, const QDateTime &end, bool reservation,
                                        const ActivityList::Words &words, DateTexts &dateText)
{
    // No duration means that start and end lie in the same minute: 10:00:00 to 10:00:59 counts 0,
    // while 10:00:59 to 10:01:00 counts 1. Both dates must be valid, or the count would mean
    // nothing.
    if (reservation && start.isValid() && end.isValid() && boundariesBetween(start, end, 60) == 0)
        return {QStringLiteral("--"), QStringLiteral("No Duration")};
    // An end in hour 0 belongs to the day before: an end of 5 March 00:00 reads as Through 4
    // March. An invalid end skips this and gives Until with an empty text.
    if (end.isValid() && end.time().hour() == 0)
        return {words.through, dateText(end.addDays(-1))};
    return {words.until, dateText(end)};
}

QDateTime stored(const DbRow &row, const QString &field)
{
    return Database::fromSql(row.value(field));
}

} // namespace

// Sorts a row's icon into a kind: 1 for reservations, 2 for the wait list, 3 for work orders and 0
// for what fits none of them. The first test covers a range of numbers, so renumbering an icon or
// changing StartedOffset can move a row to another kind.
int ActivityList::rowKind(int icon)
{
    if ((icon >= PermanentOffice && icon <= 10) || icon == EquipmentStarted || icon == Equipment)
        return 1;
    if (icon == WaitList || icon == WaitListStarted)
        return 2;
    if (icon == WorkOrderOpen || icon == WorkOrderOverdue || icon == WorkOrderCompleted)
        return 3;
    return 0;
}

QDate ActivityList::firstDay(const QDate &today, int lookbackDays)
{
    // The sign of the setting does not matter: from 2 March 2026, both 7 and -7 lead to 23
    // February. Widening to qint64 first keeps qAbs from overflowing on the smallest int.
    return today.addDays(-qAbs(qint64(lookbackDays)));
}

// The reverse of idText: skips the three characters of "ID:" and reads the rest, so "ID:-12" gives
// -12. A text without a number that fits gives 0.
qint32 ActivityList::keyOfRow(const QString &firstColumn)
{
    return firstColumn.mid(3).toInt();
}

const ActivityList::Words &ActivityList::words()
{
    // Translated on the first call and kept for the life of the program, so a translation changed
    // later does not show here. The reference handed out stays valid for the same reason.
    static const Words kept{Translate(QStringLiteral("Through")), Translate(QStringLiteral("Until")),
                            Translate(QStringLiteral("Completed")), Translate(QStringLiteral("Cancelled"))};
    return kept;
}

ActivityList::AssetFacts ActivityList::asset(const ReferenceLists &lists, int number)
{
    // The lists are asked once per asset number and fill. The answer for an unknown asset is kept
    // as well, so many rows with the same missing number cost one lookup.
    const auto known = m_assets.constFind(number);
    if (known != m_assets.constEnd())
        return *known;
    AssetFacts facts;
    facts.name = lists.AssetNameFromId(number);
    // An asset the list does not hold is taken for a location: its row keeps the
    // reservation commands, through which the user can still delete or move it.
    bool ok = false;
    const bool location = lists.AssetLocationFlag(number, &ok);
    facts.equipment = ok && !location;
    m_assets.insert(number, facts);
    return facts;
}

Outcome ActivityList::fill(Database &db, const ReferenceLists &lists, const Request &request)
{
    // Cleared before the request is checked, so a refused request leaves an empty list and not the
    // rows of the last one.
    m_rows.clear();
    m_assets.clear();
    // Any select type from the first to the last letter means a person, looked up by last and
    // first name.
    const bool person = request.selectType >= ListKind::FirstLetter && request.selectType <= ListKind::LastLetter;
    if (!person && request.selectType != ListKind::Locations && request.selectType != ListKind::Organizations)
        return Outcome::refused(Translate(QStringLiteral("Invalid Search Criteria Number")));

    const QDateTime from(firstDay(request.now.date(), request.lookbackDays), QTime(0, 0), Qt::UTC);
    // The reading methods compare with "greater than", so a reservation that ended exactly at
    // midnight of the first day is left out.
    QVariantMap params{{QStringLiteral("From"), Database::toSql(from)}};
    QString where;
    QString waitWhere;
    QString cancelWhere;
    // The conditions are fixed texts and the values travel as bound parameters, so a quote in a
    // name cannot break the SQL. The wait list needs its own condition because its asset column is
    // called AssetID.
    if (request.selectType == ListKind::Locations) {
        params.insert(QStringLiteral("Asset"), request.assetNumber);
        where = QStringLiteral("Asset = :Asset");
        waitWhere = QStringLiteral("AssetID = :Asset");
    } else if (person) {
        params.insert(QStringLiteral("Last"), request.name);
        params.insert(QStringLiteral("First"), request.firstName);
        where = QStringLiteral("LastName = :Last AND FirstName = :First");
        waitWhere = where;
    } else {
        params.insert(QStringLiteral("Organization"), request.name);
        where = QStringLiteral("Organization = :Organization");
        waitWhere = where;
    }
    // addCancellations uses this condition in a join without naming the table, which works only
    // while the Note table has no columns of these names.
    cancelWhere = where;

    if (Outcome read = addReservations(db, lists, where, params, request.now); !read)
        return read;
    if (Outcome read = addWaitList(db, lists, waitWhere, params, request.now); !read)
        return read;
    // A location has no work requests of its own: they belong to persons.
    if (request.selectType != ListKind::Locations) {
        if (Outcome read = addWorkOrders(db, where, params, request.now); !read)
            return read;
    }
    if (request.cancelHistory)
        return addCancellations(db, lists, cancelWhere, params);
    return Outcome::done();
}

Outcome ActivityList::addReservations(Database &db, const ReferenceLists &lists, const QString &where,
                                      const QVariantMap &params, const QDateTime &now)
{
    // A person's list can hold thousands of rows: the statement stays prepared and each
    // cell is read by its column.
    enum Column {
        // The order must match the column list of the SELECT below, since cells are read by
        // position: a column added in one place only would shift those after it.
        Id,
        Asset,
        Start,
        End,
        Name,
        EventType,
        Link,
        Permanent
    };
    PreparedStatement q = db.prepared(QStringLiteral("SELECT ID, Asset, Start, \"End\", Name, EventType, Link, Permanent "
                                                     "FROM Reservation WHERE ")
                                      + where + QStringLiteral(" AND \"End\" > :From ORDER BY Start"));
    q.bindAll(params);
    const Words &w = words();
    DateTexts dateText;
    // Collected apart from m_rows, so a read that breaks off midway adds nothing to the list.
    QList<ActivityRow> rows;
    while (q.next()) {
        const QDateTime start = q.dateTime(Start);
        const QDateTime end = q.dateTime(End);
        const int number = int(q.integer(Asset));
        const AssetFacts facts = asset(lists, number);
        const QString name = q.text(Name);
        const QString eventType = q.text(EventType);

        ActivityRow row;
        const auto [word, endText] = periodTexts(start, end, true, w, dateText);
        // All four add methods fill the same seven columns, with the key text first for keyOfRow;
        // what columns 4 to 7 hold varies by block.
        row.columns = {idText(q.integer(Id)), facts.name, dateText(start), word, endText, eventType, name};

        // The first rule that holds names the kind; a started row's icon is five further on.
        int icon;
        // The order decides: a guest extension on an equipment asset stays a guest extension. The
        // occupant prefix alone is not enough for a linked attendee; the row must also have a
        // link. What is left is divided by asset number, below 256 being conference rooms.
        if (eventType == GuestExtensionEventType)
            icon = GuestExtension;
        else if (facts.equipment)
            icon = Equipment;
        else if (name.startsWith(OccupantPrefix) && q.integer(Link) > 0)
            icon = LinkedAttendee;
        else if (q.flag(Permanent))
            icon = PermanentOffice;
        else if (number < 256)
            icon = ConferenceRoom;
        else
            icon = Office;
        // A reservation that starts exactly now has not started yet. Equipment has a started icon
        // of its own and does not use the offset.
        const bool started = start < now;
        if (icon == Equipment)
            row.icon = started ? EquipmentStarted : Equipment;
        else
            row.icon = started ? icon + StartedOffset : icon;
        rows.append(row);
    }
    // A part of a result must not pass for all of it.
    if (q.outcome().isFailed())
        return q.outcome();
    m_rows.append(rows);
    return Outcome::done();
}

Outcome ActivityList::addWaitList(Database &db, const ReferenceLists &lists, const QString &where,
                                  const QVariantMap &params, const QDateTime &now)
{
    const Result<DbRows> rows = db.query(QStringLiteral("SELECT RequestID, AssetID, Start, \"End\", Name, SearchProfile "
                                                        "FROM ExWaitList WHERE ")
                                             + where + QStringLiteral(" AND \"End\" > :From ORDER BY Start"),
                                         params);
    if (!rows)
        return rows.outcome();
    const Words &w = words();
    DateTexts dateText;
    for (const DbRow &r : *rows) {
        const QDateTime start = stored(r, QStringLiteral("Start"));
        const QDateTime end = stored(r, QStringLiteral("End"));
        const int number = int(r.integer(QStringLiteral("AssetID")));
        // With false, an entry whose start and end fall in the same minute still gets its normal
        // period word and end text.
        const auto [word, endText] = periodTexts(start, end, false, w, dateText);
        ActivityRow row;
        // Asset number 0 means that the entry names no asset, so its column stays empty and no
        // lookup is made.
        row.columns = {idText(r.integer(QStringLiteral("RequestID"))),
                       number != 0 ? asset(lists, number).name : QString(),
                       dateText(start),
                       word,
                       endText,
                       r.text(QStringLiteral("SearchProfile")),
                       r.text(QStringLiteral("Name"))};
        row.icon = start < now ? WaitListStarted : WaitList;
        m_rows.append(row);
    }
    return Outcome::done();
}

Outcome ActivityList::addWorkOrders(Database &db, const QString &where, const QVariantMap &params,
                                    const QDateTime &now)
{
    // Work orders have no period, so the look-back applies to the moment of the request: an old
    // order drops out of the list even if it is still open.
    const Result<DbRows> rows = db.query(QStringLiteral("SELECT \"Key\", Requested, Completed, CompletedTime, NoteCategory, "
                                                        "\"Note\" FROM WorkOrder WHERE ")
                                             + where + QStringLiteral(" AND Requested > :From ORDER BY Requested"),
                                         params);
    if (!rows)
        return rows.outcome();
    const Words &w = words();
    DateTexts dateText;
    for (const DbRow &r : *rows) {
        const QDateTime requested = stored(r, QStringLiteral("Requested"));
        ActivityRow row;
        // The word in column 4 labels the completion time after it and stands in every row, even
        // when that time is empty.
        row.columns = {idText(r.integer(QStringLiteral("Key"))),
                       QString(),
                       dateText(requested),
                       w.completed,
                       dateText(stored(r, QStringLiteral("CompletedTime"))),
                       r.text(QStringLiteral("NoteCategory")),
                       r.text(QStringLiteral("Note")).left(50)};
        // A completed order is never overdue. Otherwise more than 24 hour boundaries must lie
        // between request and now: requested at 09:00, it is still open at 09:59 the next day (24)
        // and overdue at 10:00 (25).
        if (r.flag(QStringLiteral("Completed")))
            row.icon = WorkOrderCompleted;
        else if (requested.isValid() && boundariesBetween(requested, now, 3600) > 24)
            row.icon = WorkOrderOverdue;
        else
            row.icon = WorkOrderOpen;
        m_rows.append(row);
    }
    return Outcome::done();
}

Outcome ActivityList::addCancellations(Database &db, const ReferenceLists &lists, const QString &where,
                                       const QVariantMap &params)
{
    // The whole history: a cancellation keeps its meaning however old it is.
    QVariantMap bound = params;
    // The statement below has no :From placeholder, so the value is taken out of a copy and the
    // caller's parameters stay as they are.
    bound.remove(QStringLiteral("From"));
    // The inner join gives one row per cancellation note: a reservation with two such notes
    // appears twice, one without any not at all. The aliases give the result the names by which
    // the cells are read below.
    const Result<DbRows> rows = db.query(QStringLiteral("SELECT Reservation.ID AS ID, Reservation.Start AS Start, "
                                                        "Reservation.Asset AS Asset, Reservation.EventType AS EventType, "
                                                        "\"Note\".Name AS NoteName, \"Note\".\"Note\" AS NoteText "
                                                        "FROM Reservation INNER JOIN \"Note\" ON Reservation.ID = "
                                                        "\"Note\".Reservation WHERE ")
                                             + where
                                             + QStringLiteral(" AND \"Note\".NoteCategory = 'Cancellation' "
                                                              "ORDER BY Reservation.Start"),
                                         bound);
    if (!rows)
        return rows.outcome();
    const Words &w = words();
    DateTexts dateText;
    for (const DbRow &r : *rows) {
        ActivityRow row;
        // Column 5 carries the name from the note instead of an end date, and the note's text is
        // cut to 50 characters as for work orders.
        row.columns = {idText(r.integer(QStringLiteral("ID"))),
                       asset(lists, int(r.integer(QStringLiteral("Asset")))).name,
                       dateText(stored(r, QStringLiteral("Start"))),
                       w.cancelled,
                       r.text(QStringLiteral("NoteName")),
                       r.text(QStringLiteral("EventType")),
                       r.text(QStringLiteral("NoteText")).left(50)};
        // One icon serves every cancellation, whether or not its start has passed.
        row.icon = Cancellation;
        m_rows.append(row);
    }
    return Outcome::done();
}
