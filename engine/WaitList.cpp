/*
 * Holds one wait-list request in memory and moves it between dialogs and the ExWaitList table.
 * Values come in through setters that cut, trim or ignore input, or straight from a row in
 * SetCurrent and SetFromPerson; Add, Copy and Save collect them in a RowValues, which builds the
 * SQL and its parameters. SetCurrent, Add, Copy and Save run their statements through withRetry,
 * which asks the error box whether to repeat; the other database calls go out directly and show no
 * error box. m_requestId, set by SetCurrent, tells Save and Delete which row to touch.
 */
#include "WaitList.h"

#include "Billing.h"
#include "DataFolder.h"
#include "DateValue.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "FieldText.h"
#include "Translate.h"
#include "Prompt.h"
#include "RowValues.h"

namespace {

const QString kWaitListModule = QStringLiteral("Reservation Class");

// "End" is quoted because END is an SQL keyword. SetCurrent reads the columns by these names, so
// both must change together.
const QString kSelectEntry = QStringLiteral(
    "SELECT RequestID, Name, Start, \"End\", AssetID, EventType, SearchProfile, Code1, Code2, Code3, "
    "Organization, LastName, FirstName, Attendees FROM ExWaitList WHERE RequestID = :RequestID");

// The user sees the translated text, while the Outcome carries the untranslated one.
Outcome notFound(const QString &text)
{
    Prompt::instance().message(Translate(text), Prompt::Ok, Prompt::Exclamation);
    return Outcome::refused(text);
}

} // namespace

WaitList::WaitList()
{
    // On failure m_own stays empty and m_db becomes null. m_opened then keeps the reason, which
    // withRetry, Delete and SetFromPerson give as their answer.
    Result<std::unique_ptr<Database>> opened = OpenDataDatabase();
    if (opened)
        m_own = opened.take();
    else
        m_opened = opened.outcome();
    m_db = m_own.get();
    // The program's "close all databases" closes this one too.
    RegisterOpenDatabase(m_db);
}

// m_own stays empty here, so the destructor neither unregisters nor destroys the caller's
// database.
WaitList::WaitList(Database &db)
    : m_db(&db)
{
}

WaitList::~WaitList()
{
    // Members are destroyed after this body, so the database still exists while it is taken off
    // the register.
    if (m_own)
        UnregisterOpenDatabase(m_own.get());
}

// The step may run several times, so it must be repeatable as a whole: callers build their SQL
// beforehand and leave only the database call in it. Its result type must also be constructible
// from an Outcome, because m_opened is returned when there is no connection.
template<typename Step>
std::invoke_result_t<Step> WaitList::withRetry(const QString &procedure, Step step)
{
    // This check lets the steps use m_db without a test of their own. The error box's answer is
    // ignored here, since repeating the step would not open the connection.
    if (!m_db) {
        HandleError(FromDatabaseFailure(m_opened), kWaitListModule, procedure, m_task);
        return m_opened;
    }
    for (;;) {
        std::invoke_result_t<Step> done = step();
        if (done) {
            m_task.clear();
            return done;
        }
        const Outcome &failure = done.outcome();
        if (HandleError(FromDatabaseFailure(failure), kWaitListModule, procedure, m_task)
            != Prompt::AnswerRetry)
            return done;
    }
}

// --- Properties ---------------------------------------------------------------------------

void WaitList::setSearchProfile(const QString &value)
{
    m_searchProfile = CutThenTrim(value, FieldWidth::ListName);
}

// An unreadable value keeps the old date, so the period cannot be emptied this way. Start and end
// are not compared with each other.
void WaitList::setDtmEnd(const QVariant &value)
{
    const QDateTime dt = DateValue(value);
    if (dt.isValid())
        m_end = dt;
}

void WaitList::setDtmStart(const QVariant &value)
{
    const QDateTime dt = DateValue(value);
    if (dt.isValid())
        m_start = dt;
}

// The order matters at the width of 20: from two leading blanks and 20 letters this keeps all 20
// letters, where CutThenTrim would keep 18.
void WaitList::setStrCode1(const QString &value)
{
    m_code1 = TrimThenCut(value, FieldWidth::Code);
}

void WaitList::setStrCode2(const QString &value)
{
    m_code2 = TrimThenCut(value, FieldWidth::Code);
}

void WaitList::setStrCode3(const QString &value)
{
    m_code3 = TrimThenCut(value, FieldWidth::Code);
}

// 0 also stands for a period with a missing end or start. From 10:00:50 to 10:02:10 the boundaries
// 10:01 and 10:02 are crossed, which gives 2 although only 80 seconds pass.
int WaitList::nDuration() const
{
    if (!m_start.isValid() || !m_end.isValid())
        return 0;
    return int(MinuteBoundaries(m_start, m_end));
}

void WaitList::setStrEvent(const QString &value)
{
    m_eventType = CutThenTrim(value, FieldWidth::ListName);
}

void WaitList::setStrOrganization(const QString &value)
{
    m_organization = CutThenTrim(value, FieldWidth::ListName);
}

void WaitList::setStrName(const QString &value)
{
    m_name = CutThenTrim(value, FieldWidth::EventName);
}

// A missing connection, a failed read and a missing row all give the same text, such as "Not Found
// 17", so the caller cannot tell them apart.
QString WaitList::strAssetName()
{
    const QString notFoundText = QStringLiteral("Not Found ") + QString::number(m_asset);
    if (!m_db)
        return notFoundText;
    const Result<DbRows> rows = m_db->query(QStringLiteral("SELECT Name FROM Asset WHERE AssetID = :AssetID"),
                                            {{QStringLiteral("AssetID"), m_asset}});
    if (!rows || rows->isEmpty())
        return notFoundText;
    return rows->first().text(QStringLiteral("Name"));
}

// "Last, First" splits at the first ", "; a text that starts with ", " is all first name,
// one without it all last name. The full name keeps the text itself, up to 48 characters.
void WaitList::setStrPerson(const QString &value)
{
    const int p = int(value.indexOf(QStringLiteral(", ")));
    // For "Last, First" p is 4: left(4) is "Last" and mid(6) starts behind both separator
    // characters. Any further ", " stays in the first name.
    if (p >= 1) {
        m_lastName = value.left(p).trimmed();
        m_firstName = value.mid(p + 2).trimmed();
    } else if (p == 0) {
        m_firstName = value.trimmed();
        m_lastName.clear();
    } else {
        m_lastName = value.trimmed();
        m_firstName.clear();
    }
    // A lone "," does not contain ", " and so lands in the last name, where it is cleared.
    if (m_lastName == QLatin1String(","))
        m_lastName.clear();
    // rebuildFullName makes ", " of two empty names. Given back to this setter, p is 0 and
    // trimming leaves ",", which becomes an empty first name again.
    if (m_firstName == QLatin1String(","))
        m_firstName.clear();
    // Taken from the text instead of rebuilt, so a single name does not gain the ", " that
    // rebuildFullName would add.
    m_fullName = value.left(48).trimmed();
}

void WaitList::setStrLast(const QString &value)
{
    m_lastName = CutThenTrim(value, FieldWidth::PersonName);
    rebuildFullName();
}

void WaitList::setStrFirst(const QString &value)
{
    m_firstName = CutThenTrim(value, FieldWidth::PersonName);
    rebuildFullName();
}

// The separator is there even when a name is empty: "Last" alone gives "Last, ", which
// setStrPerson splits back into the same two names.
void WaitList::rebuildFullName()
{
    m_fullName = m_lastName + QStringLiteral(", ") + m_firstName;
}

void WaitList::setNAttendees(int value)
{
    if (value >= 0)
        m_attendees = value;
}

// Area, permanent flag and link are in no statement of this class, so they reach a caller only
// from memory. The search profile is not among the values copied.
ReservationData WaitList::values() const
{
    ReservationData data;
    data.id = m_requestId;
    data.name = m_name;
    data.start = m_start;
    data.end = m_end;
    data.asset = m_asset;
    data.eventType = m_eventType;
    data.area = m_area;
    data.code1 = m_code1;
    data.code2 = m_code2;
    data.code3 = m_code3;
    data.organization = m_organization;
    data.lastName = m_lastName;
    data.firstName = m_firstName;
    data.person = m_fullName;
    data.attendees = m_attendees;
    data.permanent = m_permanent;
    data.link = m_link;
    return data;
}

void WaitList::setValues(const ReservationData &data)
{
    // Only what changed goes through its setter: names taken from the person as given stay so.
    if (data.name != m_name)
        setStrName(data.name);
    // No comparison is needed for the period: the setters ignore an invalid date, so data without
    // one keeps the entry's own.
    setDtmStart(data.start);
    setDtmEnd(data.end);
    m_asset = data.asset;
    if (data.eventType != m_eventType)
        setStrEvent(data.eventType);
    m_area = data.area;
    if (data.code1 != m_code1)
        setStrCode1(data.code1);
    if (data.code2 != m_code2)
        setStrCode2(data.code2);
    if (data.code3 != m_code3)
        setStrCode3(data.code3);
    if (data.organization != m_organization)
        setStrOrganization(data.organization);
    // Both names go together when either changed, and each setter rebuilds the full name. When
    // neither changed, the full name stays as setStrPerson took it.
    if (data.lastName != m_lastName || data.firstName != m_firstName) {
        setStrLast(data.lastName);
        setStrFirst(data.firstName);
    }
    if (data.attendees != m_attendees)
        setNAttendees(data.attendees);
    m_permanent = data.permanent;
    m_link = data.link;
}

// --- Operations ---------------------------------------------------------------------------

Outcome WaitList::SetCurrent(int requestId)
{
    const Result<DbRows> rows = withRetry(QStringLiteral("Set Current"), [&] {
        return m_db->query(kSelectEntry, {{QStringLiteral("RequestID"), requestId}});
    });
    if (!rows)
        return rows.outcome();
    if (rows->isEmpty())
        return notFound(QStringLiteral("Wait List record not found, possibly deleted by another user"));
    const DbRow &row = rows->first();
    // Assignment starts only after both checks, so a failed load changes nothing. It bypasses the
    // setters: stored texts arrive uncut, and the row's period replaces the old one whatever it
    // holds.
    m_requestId = int(row.integer(QStringLiteral("RequestID")));
    m_name = row.text(QStringLiteral("Name"));
    m_start = row.dateTime(QStringLiteral("Start"));
    m_end = row.dateTime(QStringLiteral("End"));
    // Narrowed to 16 bits, as in SearchProfileList::LoadSearch: a stored 65535 reads as -1.
    m_asset = int(qint16(row.integer(QStringLiteral("AssetID"))));
    m_eventType = row.text(QStringLiteral("EventType"));
    m_searchProfile = row.text(QStringLiteral("SearchProfile"));
    m_code1 = row.text(QStringLiteral("Code1"));
    m_code2 = row.text(QStringLiteral("Code2"));
    m_code3 = row.text(QStringLiteral("Code3"));
    m_organization = row.text(QStringLiteral("Organization"));
    m_lastName = row.text(QStringLiteral("LastName"));
    m_firstName = row.text(QStringLiteral("FirstName"));
    // The query has no full name, so it is put together here, after both names are loaded.
    rebuildFullName();
    m_attendees = int(row.integer(QStringLiteral("Attendees")));
    return Outcome::done();
}

Result<int> WaitList::Add()
{
    return addRow(QStringLiteral("Add"));
}

Result<int> WaitList::addRow(const QString &procedure)
{
    RowValues row;
    // Without an asset the column is left out and the new row gets the column's default. Save
    // writes the 0 instead, because it may have to replace an earlier asset.
    if (m_asset != 0)
        row.put(QStringLiteral("AssetID"), m_asset);
    row.put(QStringLiteral("Start"), Database::toSql(m_start));
    row.put(QStringLiteral("End"), Database::toSql(m_end));
    // putText leaves out an empty text, unlike putAnyText, which Save uses for the fields a user
    // may clear.
    row.putText(QStringLiteral("Name"), m_name);
    row.putText(QStringLiteral("Organization"), m_organization);
    row.putText(QStringLiteral("LastName"), m_lastName);
    row.putText(QStringLiteral("FirstName"), m_firstName);
    row.putText(QStringLiteral("EventType"), m_eventType);
    row.putText(QStringLiteral("SearchProfile"), m_searchProfile);
    row.putText(QStringLiteral("Code1"), m_code1);
    row.putText(QStringLiteral("Code2"), m_code2);
    row.putText(QStringLiteral("Code3"), m_code3);
    row.put(QStringLiteral("Attendees"), m_attendees);
    // Built once, before the retry loop, so each try sends the same statement and parameters.
    const QString sql = row.insertSql(QStringLiteral("ExWaitList"));

    const Result<DbChange> stored = withRetry(procedure, [&] { return m_db->execute(sql, row.params()); });
    if (!stored)
        return stored.outcome();
    // m_requestId is not touched: an entry loaded as 5 whose values are added as row 9 answers 9,
    // and a following Save still updates row 5.
    return int(stored->lastId);
}

Outcome WaitList::Delete()
{
    if (!m_db)
        return m_opened;
    // The number of deleted rows is not looked at, so a row already gone counts as Done.
    // m_requestId keeps its value, so a Save after a Delete matches no row and is refused.
    if (const Result<DbChange> deleted = m_db->execute(QStringLiteral("DELETE FROM ExWaitList WHERE RequestID = :RequestID"),
                                                       {{QStringLiteral("RequestID"), m_requestId}});
        !deleted) {
        return deleted.outcome();
    }
    return Outcome::done();
}

Outcome WaitList::Save()
{
    RowValues row;
    // An empty event name or organization would wipe what the dialog did not show.
    row.putText(QStringLiteral("Name"), m_name);
    row.putText(QStringLiteral("Organization"), m_organization);
    // Names, event type and codes are written even when empty, so clearing one of them clears the
    // stored value too.
    row.putAnyText(QStringLiteral("LastName"), m_lastName);
    row.putAnyText(QStringLiteral("FirstName"), m_firstName);
    row.putAnyText(QStringLiteral("EventType"), m_eventType);
    row.putAnyText(QStringLiteral("Code1"), m_code1);
    row.putAnyText(QStringLiteral("Code2"), m_code2);
    row.putAnyText(QStringLiteral("Code3"), m_code3);
    row.put(QStringLiteral("Attendees"), m_attendees);
    row.put(QStringLiteral("AssetID"), m_asset);
    row.put(QStringLiteral("Start"), Database::toSql(m_start));
    row.put(QStringLiteral("End"), Database::toSql(m_end));
    const QString sql = row.updateSql(QStringLiteral("ExWaitList"), QStringLiteral("RequestID"), m_requestId);

    const Result<DbChange> written = withRetry(QStringLiteral("Save"), [&] { return m_db->execute(sql, row.params()); });
    if (!written)
        return written.outcome();
    // An UPDATE that matches no row is no database error; only the count of affected rows shows
    // that the entry is gone.
    if (written->affected == 0)
        return notFound(QStringLiteral("Record not found, possibly deleted by another user"));
    return Outcome::done();
}

Result<int> WaitList::Copy()
{
    const Result<int> newId = addRow(QStringLiteral("Copy"));
    if (!newId)
        return newId;
    // Loading the new row moves m_requestId to it, so later Save and Delete calls work on the
    // copy. When the load fails, the new row is already stored and the entry keeps its old number.
    if (const Outcome loaded = SetCurrent(*newId); !loaded)
        return loaded;
    return newId;
}

Outcome WaitList::SetFromPerson(const QString &lastName, const QString &firstName)
{
    // Assigned without the setters, so long names are not cut and stay as the person's row has
    // them. They remain set even when the read below fails.
    m_lastName = lastName;
    m_firstName = firstName;
    if (!m_db)
        return m_opened;
    const Result<DbRows> rows =
        m_db->query(QStringLiteral("SELECT Organization, EventType, SearchProfile FROM Person "
                                   "WHERE LastName = :LastName AND FirstName = :FirstName"),
                    {{QStringLiteral("LastName"), lastName}, {QStringLiteral("FirstName"), firstName}});
    if (!rows)
        return rows.outcome();
    // Without a row for the person, organization, event type and search profile keep what the
    // entry held; with one, all three are replaced.
    if (!rows->isEmpty()) {
        const DbRow &row = rows->first();
        m_organization = row.text(QStringLiteral("Organization"));
        m_eventType = row.text(QStringLiteral("EventType"));
        m_searchProfile = row.text(QStringLiteral("SearchProfile"));
    }
    return Outcome::done();
}
