#include "Reservation.h"

#include "ActionLog.h"
#include "Clock.h"
#include "DateValue.h"
#include "ErrorBox.h"
#include "FieldText.h"
#include "Formats.h"
#include "Translate.h"
#include "PreparedStatement.h"
#include "Prompt.h"
#include "ReservationPassword.h"
#include "RowValues.h"
#include "ScopedText.h"

#include "Billing.h"

namespace {

const QString kModule = QStringLiteral("Reservation Class");
// The procedure of the boxes about the action log; a failure of the database under it is
// one of moving a stored change's entry into the log.
const QString kLogWrite = QStringLiteral("Log Write");

// What the error box adds to a failure of the database under `procedure`: which file it is
// about, so the user knows what to mend, and for the action log that the change itself is
// stored and only its entry waits. Nothing for a failure of another kind (a setting).
QString failedFileNote(const Outcome &failure, const QString &procedure, const QString &databasePath,
                       const ActionLog &log, const std::function<QString(const QString &)> &tr)
{
    if (failure.statement().isEmpty())
        return QString();
    if (procedure == kLogWrite)
        return QStringLiteral("\r\n") + log.entryWaits() + QLatin1Char(' ')
               + tr(QStringLiteral("Retry writes it now; Ignore goes on without it."));
    return DatabaseFileLine(failure, databasePath, tr);
}

// "Now" to the second, as the rows store it.
QDateTime nowToSecond()
{
    const QDateTime now = Clock::instance().now();
    const QTime t = now.time();
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
}

} // namespace

const QString Reservation::kInvalidPeriod = QStringLiteral("The period has no start or end, or ends before it starts");
const QString Reservation::kConflict = QStringLiteral("The asset is reserved for part of the period");
const QString Reservation::kNoAsset = QStringLiteral("The asset does not exist");
const QString Reservation::kTooManyAttendees = QStringLiteral("The asset does not hold that many attendees");
const QString Reservation::kRestricted = QStringLiteral("The asset is kept for other areas, event types, "
                                                        "organizations or persons");
const QString Reservation::kClosed = QStringLiteral("The asset is not open for the period");
const QString Reservation::kGoneRow = QStringLiteral("Record not found, possibly deleted by another user");
const QString Reservation::kStaleRow = QStringLiteral("This reservation was changed by another user since it was opened.");
const QString Reservation::kNotStored = QStringLiteral("The record holds no stored reservation");
const QString Reservation::kNoLogName = QStringLiteral("No name was given for the action log");

Reservation::Reservation(Database &db, const ReservationRules &rules)
    : m_db(&db), m_rules(rules), m_log([this](const QString &text) { return tr(text); })
{
}

Reservation::~Reservation() = default;

void Reservation::setDisplayHooks(std::function<void(int)> update, std::function<void(int)> clear)
{
    m_updateDisplay = std::move(update);
    m_clearDisplay = std::move(clear);
}

// --- Properties ---------------------------------------------------------------------------

void Reservation::setURL(const QString &value)
{
    m_data.url = TrimThenCut(value, FieldWidth::Url);
}

void Reservation::setDtmEnd(const QVariant &value)
{
    const QDateTime dt = DateValue(value);
    if (dt.isValid())
        m_data.end = dt;
}

void Reservation::setDtmStart(const QVariant &value)
{
    const QDateTime dt = DateValue(value);
    if (dt.isValid())
        m_data.start = dt;
}

void Reservation::setStrCode1(const QString &value)
{
    m_data.code1 = TrimThenCut(value, FieldWidth::Code);
}

void Reservation::setStrCode2(const QString &value)
{
    m_data.code2 = TrimThenCut(value, FieldWidth::Code);
}

void Reservation::setStrCode3(const QString &value)
{
    m_data.code3 = TrimThenCut(value, FieldWidth::Code);
}

int Reservation::nDuration() const
{
    if (!m_data.start.isValid() || !m_data.end.isValid())
        return 0;
    return int(MinuteBoundaries(m_data.start, m_data.end));
}

void Reservation::setStrEvent(const QString &value)
{
    m_data.eventType = CutThenTrim(value, FieldWidth::ListName);
}

void Reservation::setStrOrganization(const QString &value)
{
    m_data.organization = CutThenTrim(value, FieldWidth::ListName);
}

void Reservation::setStrName(const QString &value)
{
    m_data.name = CutThenTrim(value, FieldWidth::EventName);
}

void Reservation::setNAsset(int asset)
{
    if (asset != m_data.asset)
        m_assetName.clear();
    m_data.asset = asset;
}

QString Reservation::strAssetName()
{
    if (m_assetName.isEmpty()) {
        if (m_assetNameLookup) {
            m_assetName = m_assetNameLookup(m_data.asset);
        } else {
            const Result<DbRows> rows = m_db->query(QStringLiteral("SELECT Name FROM Asset WHERE AssetID = :id"),
                                                    {{QStringLiteral("id"), m_data.asset}});
            if (rows) {
                m_assetName = rows->isEmpty() ? QStringLiteral("Not Found ") + QString::number(m_data.asset)
                                              : rows->first().text(QStringLiteral("Name"));
            }
            // A failed lookup leaves the name empty, to be read again at the next call.
        }
    }
    return m_assetName;
}

void Reservation::setStrPerson(const QString &value)
{
    const int p = value.indexOf(QStringLiteral(", "));
    if (p >= 0) {
        // A text that begins with ", " has no last name; the first name follows the comma.
        m_data.lastName = value.left(p).trimmed();
        m_data.firstName = value.mid(p + 2).trimmed();
    } else {
        m_data.lastName = value.trimmed();
        m_data.firstName.clear();
    }
    if (m_data.lastName == QLatin1String(","))
        m_data.lastName.clear();
    if (m_data.firstName == QLatin1String(","))
        m_data.firstName.clear();
    m_data.person = value.left(48).trimmed();
}

namespace {
QString personOf(const QString &last, const QString &first)
{
    return first.isEmpty() ? last : last + QStringLiteral(", ") + first;
}
} // namespace

void Reservation::setStrLast(const QString &value)
{
    m_data.lastName = CutThenTrim(value, FieldWidth::PersonName);
    if (m_data.lastName == QLatin1String(","))
        m_data.lastName.clear();
    m_data.person = personOf(m_data.lastName, m_data.firstName);
}

void Reservation::setStrFirst(const QString &value)
{
    m_data.firstName = CutThenTrim(value, FieldWidth::PersonName);
    if (m_data.firstName == QLatin1String(","))
        m_data.firstName.clear();
    m_data.person = personOf(m_data.lastName, m_data.firstName);
}

void Reservation::setNAttendees(int value)
{
    if (value >= 0)
        m_data.attendees = value;
}

void Reservation::setStrPassword(const QString &clearText)
{
    m_data.password = HashReservationPassword(clearText);
}

void Reservation::setValues(const ReservationData &data)
{
    // Only what changed goes through its setter: a value the record holds as it was loaded
    // or taken from the person (names as given) stays exactly as it is.
    if (data.name != m_data.name)
        setStrName(data.name);
    setDtmStart(data.start);
    setDtmEnd(data.end);
    if (data.asset != m_data.asset)
        setNAsset(data.asset);
    if (data.eventType != m_data.eventType)
        setStrEvent(data.eventType);
    if (data.area != m_data.area)
        setStrArea(data.area);
    if (data.code1 != m_data.code1)
        setStrCode1(data.code1);
    if (data.code2 != m_data.code2)
        setStrCode2(data.code2);
    if (data.code3 != m_data.code3)
        setStrCode3(data.code3);
    if (data.organization != m_data.organization)
        setStrOrganization(data.organization);
    if (data.lastName != m_data.lastName || data.firstName != m_data.firstName) {
        setStrLast(data.lastName);
        setStrFirst(data.firstName);
    }
    if (data.attendees != m_data.attendees)
        setNAttendees(data.attendees);
    m_data.permanent = data.permanent;
    m_data.locked = data.locked;
    m_data.isPrivate = data.isPrivate;
    m_data.password = data.password;
    m_data.link = data.link;
    if (data.url != m_data.url)
        setURL(data.url);
}

// --- Bounds for the dialogs ---------------------------------------------------------------

QDateTime Reservation::EarliestStart()
{
    return neighbour(QStringLiteral("SELECT \"End\" AS Bound FROM Reservation WHERE Asset = :asset AND \"End\" <= :bound "
                                    "ORDER BY \"End\" DESC LIMIT 1"),
                     m_data.start, -5);
}

QDateTime Reservation::LatestEnd()
{
    return neighbour(QStringLiteral("SELECT Start AS Bound FROM Reservation WHERE Asset = :asset AND Start >= :bound "
                                    "ORDER BY Start LIMIT 1"),
                     m_data.end, 5);
}

QDateTime Reservation::neighbour(const QString &sql, const QDateTime &from, int yearsWithout)
{
    // Without a neighbour the bound lies years away; a failing lookup gives the same.
    const QDateTime fallback(Clock::instance().today().addYears(yearsWithout), QTime(0, 0), Qt::UTC);
    if (!from.isValid())
        return fallback;
    // Seconds take no part: the bound is compared to the minute.
    const QTime t = from.time();
    const QDateTime bound(from.date(), QTime(t.hour(), t.minute()), Qt::UTC);
    const Result<DbRows> rows =
        m_db->query(sql, {{QStringLiteral("asset"), m_data.asset}, {QStringLiteral("bound"), bound}});
    if (!rows || rows->isEmpty())
        return fallback;
    const QDateTime found = rows->first().dateTime(QStringLiteral("Bound"));
    return found.isValid() ? found : fallback;
}

// --- Loading ------------------------------------------------------------------------------

Outcome Reservation::SetCurrent(int id, const QVariant &)
{
    if (id == -3) {
        m_data.id = -3;
        m_data.name.clear();
        m_data.eventType.clear();
        m_data.area.clear();
        m_data.code1.clear();
        m_data.code2.clear();
        m_data.code3.clear();
        m_data.organization.clear();
        m_data.lastName.clear();
        m_data.firstName.clear();
        m_data.start = nowToSecond();
        m_data.end = nowToSecond();
        setNAsset(0);
        m_data.attendees = 0;
        m_data.permanent = false;
        m_data.isPrivate = false;
        m_data.link = 0;
        m_data.person = QStringLiteral(", ");
        m_placement = {};
        m_written.clear();
        return Outcome::done();
    }

    const QString notFound = QStringLiteral("Reservation not found, possibly deleted by another user");
    const Outcome result = runReported(QStringLiteral("Set Current"), [&]() -> Outcome {
        setTask(QString());
        DbRows rows;
        if (!select(QStringLiteral("SELECT ID, Start, \"End\", Link, Asset, ") + kWrittenColumns
                        + QStringLiteral(" FROM Reservation WHERE ID = :id"),
                    {{QStringLiteral("id"), id}}, &rows))
            return failed();
        if (rows.isEmpty())
            return Outcome::refused(notFound);
        if (!loadRow(rows.first()))
            return failed();
        return Outcome::done();
    });

    if (result.isRefused() && interactive())
        Prompt::instance().message(tr(notFound), Prompt::Ok, Prompt::Exclamation);
    return result;
}

bool Reservation::loadRow(const DbRow &row)
{
    // Fields that the record cannot hold without a value: refuse the row as a whole rather
    // than load half of it.
    for (const char *field : {"Start", "End", "Asset", "Attendees", "Permanent", "Locked"}) {
        if (row.isNull(QLatin1String(field)))
            return fail(QStringLiteral("Invalid use of Null (field %1 of reservation %2)")
                            .arg(QLatin1String(field), row.text(QStringLiteral("ID"))));
    }
    const QDateTime start = row.dateTime(QStringLiteral("Start"));
    const QDateTime end = row.dateTime(QStringLiteral("End"));
    if (!start.isValid() || !end.isValid())
        return fail(QStringLiteral("Type mismatch (a period of reservation %1 is not a date)")
                        .arg(row.text(QStringLiteral("ID"))));

    m_data.id = int(row.integer(QStringLiteral("ID")));
    m_data.start = start;
    m_data.end = end;
    loadAttributes(row);
    m_data.person = m_data.lastName + QStringLiteral(", ") + m_data.firstName;
    m_data.link = int(row.integer(QStringLiteral("Link")));
    m_placement = placement(m_data.start, m_data.end, m_data.asset, m_data.link);
    m_written = writtenValues(row);
    return true;
}

const QString Reservation::kWrittenColumns =
    QStringLiteral("Name, Organization, LastName, FirstName, EventType, Area, Code1, Code2, Code3, Password, URL, "
                   "Attendees, Locked, Private, Permanent");

QVariantList Reservation::writtenValues(const DbRow &row)
{
    QVariantList values;
    for (const QString &column : kWrittenColumns.split(QStringLiteral(", ")))
        values.append(row.value(column));
    return values;
}

Outcome Reservation::readWrittenValues(QVariantList *values)
{
    DbRows rows;
    if (!select(QStringLiteral("SELECT ") + kWrittenColumns + QStringLiteral(" FROM Reservation WHERE ID = :id"),
                {{QStringLiteral("id"), m_data.id}}, &rows))
        return failed();
    *values = rows.isEmpty() ? QVariantList() : writtenValues(rows.first());
    return Outcome::done();
}

Reservation::Placement Reservation::placement(const QDateTime &start, const QDateTime &end, int asset, int link)
{
    // The row holds whole seconds; a Link of 0 or below is no link.
    const auto toSecond = [](const QDateTime &dt) {
        return dt.isValid() ? dt.addMSecs(-dt.time().msec()) : dt;
    };
    return {toSecond(start), toSecond(end), asset, qMax(link, 0), true};
}

void Reservation::loadAttributes(const DbRow &row)
{
    setNAsset(int(row.integer(QStringLiteral("Asset"))));
    m_data.name = row.text(QStringLiteral("Name"));
    m_data.organization = row.text(QStringLiteral("Organization"));
    m_data.lastName = row.text(QStringLiteral("LastName"));
    m_data.firstName = row.text(QStringLiteral("FirstName"));
    m_data.eventType = row.text(QStringLiteral("EventType"));
    m_data.area = row.text(QStringLiteral("Area"));
    m_data.code1 = row.text(QStringLiteral("Code1"));
    m_data.code2 = row.text(QStringLiteral("Code2"));
    m_data.code3 = row.text(QStringLiteral("Code3"));
    m_data.password = row.text(QStringLiteral("Password"));
    m_data.url = row.text(QStringLiteral("URL"));
    m_data.attendees = int(row.integer(QStringLiteral("Attendees")));
    m_data.locked = row.flag(QStringLiteral("Locked"));
    m_data.isPrivate = row.flag(QStringLiteral("Private"));
    m_data.permanent = row.flag(QStringLiteral("Permanent"));
}

Outcome Reservation::SetFromPerson(const QString &lastName, const QString &firstName)
{
    // The names are taken as given: they are the key of the person's row.
    m_data.lastName = lastName;
    m_data.firstName = firstName;
    const Result<DbRows> rows = m_db->query(QStringLiteral("SELECT Organization, EventType FROM Person "
                                                           "WHERE LastName = :last AND FirstName = :first"),
                                            {{QStringLiteral("last"), lastName}, {QStringLiteral("first"), firstName}});
    if (!rows) {
        const ScopedText scope(m_procedure, QStringLiteral("Set From Person"));
        return dbFailed(rows.outcome());
    }
    if (!rows->isEmpty()) {
        m_data.organization = rows->first().text(QStringLiteral("Organization"));
        m_data.eventType = rows->first().text(QStringLiteral("EventType"));
        m_data.name = lastName + QStringLiteral(", ") + firstName;
    }
    return Outcome::done();
}

// --- Failure handling ---------------------------------------------------------------------

Outcome Reservation::runReported(const QString &procedure, const std::function<Outcome()> &attempt)
{
    // Once Abort ends the program nothing more runs: the database may be closed already.
    if (Aborting())
        return endingFailure();
    // A caller that holds a transaction of its own gets the failure back unreported: no
    // box may be shown while its write is open, and only it can run its work again.
    const bool mayReport = m_db->transactionDepth() == 0;
    const QString outer = m_procedure;
    for (;;) {
        m_failure = {};
        m_procedure = procedure;
        const Outcome result = attempt();
        m_procedure = outer;
        if (!m_failure)
            return result;
        if (!mayReport || reportFailure(m_failure) != Prompt::AnswerRetry)
            return failed();
    }
}

Prompt::Answer Reservation::reportFailure(const Failure &failure)
{
    if (!m_rules.attended) {
        if (m_errorSink)
            m_errorSink(failure);
        return Prompt::AnswerIgnore;
    }
    AppError error = FromDatabaseFailure(failure.error);
    error.description += failedFileNote(failure.error, failure.procedure, m_db->path(), m_log,
                                        [this](const QString &text) { return tr(text); });
    return HandleError(error, kModule, failure.procedure,
                       failure.task.isEmpty() ? QStringLiteral("undefined") : failure.task);
}

bool Reservation::interactive() const
{
    return m_rules.attended && m_db->transactionDepth() == 0;
}

QString Reservation::tr(const QString &text) const
{
    if (m_translate)
        return m_translate(text);
    return m_rules.languageTable ? Translate(text) : text;
}

void Reservation::setTask(const QString &task)
{
    m_task = task;
    if (m_taskHook)
        m_taskHook(task);
}

void Reservation::updateDisplay(int id) const
{
    if (m_updateDisplay)
        m_updateDisplay(id);
}

void Reservation::clearDisplay(int id) const
{
    if (m_clearDisplay)
        m_clearDisplay(id);
}

Outcome Reservation::endingFailure()
{
    return Outcome::failed(QStringLiteral("The program is ending"), ErrorNumber::Generic);
}

Outcome Reservation::failed() const
{
    if (!m_failure)
        return Outcome::failed(QStringLiteral("A statement failed"), ErrorNumber::Generic);
    return m_failure.error;
}

Outcome Reservation::dbFailed(const Outcome &failure)
{
    fail(failure);
    return failed();
}

bool Reservation::committed(Transaction &tx)
{
    if (const Outcome done = tx.commit(); !done)
        return fail(done);
    return true;
}

bool Reservation::fail(const Outcome &failure)
{
    m_failure = {failure.asFailure(), m_procedure, m_task};
    return false;
}

bool Reservation::fail(const QString &text)
{
    return fail(Outcome::failed(text));
}

// The record's statements run over and over (each add checks twice, a copy per day): they
// stay prepared on the connection.
bool Reservation::select(const QString &sql, const QVariantMap &params, DbRows *rows)
{
    PreparedStatement q = m_db->prepared(sql);
    Result<DbRows> read = q.bindAll(params).readAll();
    if (!read)
        return fail(q.outcome());
    *rows = read.take();
    return true;
}

bool Reservation::exec(const QString &sql, const QVariantMap &params, int *affected, qint64 *lastId)
{
    PreparedStatement q = m_db->prepared(sql);
    q.bindAll(params);
    return ran(q, affected, lastId);
}

bool Reservation::exec(const QString &sql, const RowValues &row, int *affected, qint64 *lastId)
{
    PreparedStatement q = m_db->prepared(sql);
    row.bindTo(q);
    return ran(q, affected, lastId);
}

bool Reservation::ran(PreparedStatement &q, int *affected, qint64 *lastId)
{
    if (!q.exec())
        return fail(q.outcome());
    if (affected)
        *affected = q.affected();
    if (lastId)
        *lastId = q.lastId();
    return true;
}

bool Reservation::openSaved(const QString &name, const QVariantMap &params, DbRows *rows)
{
    PreparedStatement q = m_db->preparedQuery(name);
    Result<DbRows> read = q.bindAll(params).readAll();
    if (!read)
        return fail(q.outcome());
    *rows = read.take();
    return true;
}

bool Reservation::execSaved(const QString &name, const QVariantMap &params)
{
    PreparedStatement q = m_db->preparedQuery(name);
    return q.bindAll(params).exec() || fail(q.outcome());
}

// --- The action log -----------------------------------------------------------------------

bool Reservation::logIsOn(const QString &caller)
{
    // The setting belongs to the operation that logs, not to the log: Ignore logs nothing.
    bool on = false;
    const Outcome read = runReported(caller, [&]() -> Outcome {
        const Result<bool> logging = ActionLog::isOn();
        if (!logging) {
            fail(logging.reason());
            return failed();
        }
        on = *logging;
        return Outcome::done();
    });
    return read && on;
}

Outcome Reservation::askLogName(const QString &caller)
{
    if (!m_rules.attended || !m_log.userName().isEmpty())
        return Outcome::done();
    const ScopedText task(m_task, QStringLiteral("Log File"));
    if (!logIsOn(caller))
        return Outcome::done();
    if (interactive()) {
        HeldValues::Holder held;
        holdWhileAsked(held, caller);
        m_log.askName();
    }
    if (m_log.userName().isEmpty())
        return Outcome::refused(kNoLogName);
    return Outcome::done();
}

void Reservation::holdWhileAsked(HeldValues::Holder &held, const QString &action)
{
    QStringList values;
    const auto add = [&](const QString &field, const QString &value) {
        if (!value.isEmpty())
            values.append(tr(field) + QStringLiteral(" \"") + value + QLatin1Char('"'));
    };
    add(QStringLiteral("Name"), m_data.name);
    add(QStringLiteral("Person"), m_data.lastName.isEmpty() && m_data.firstName.isEmpty()
                                      ? QString()
                                      : m_data.lastName + QStringLiteral(", ") + m_data.firstName);
    add(QStringLiteral("Location"), strAssetName());
    add(QStringLiteral("From"), m_data.start.isValid() ? GeneralDate(m_data.start) : QString());
    add(QStringLiteral("Until"), m_data.end.isValid() ? GeneralDate(m_data.end) : QString());
    held.hold(tr(QStringLiteral("the reservation (%1)")).arg(action), values);
    held.setLeft(tr(QStringLiteral("It was waiting for the name for its action log entry, and a reservation is "
                                   "stored only with its log entry.")));
}

void Reservation::prepareLog(const QString &action, const QString &caller)
{
    // Without a check before the name nothing here refuses.
    askForLog(action, caller, {});
}

Outcome Reservation::prepareAddLog(const QString &action, const std::function<Outcome()> &checks)
{
    if (const Outcome asked = askForLog(action, QStringLiteral("Add"), checks); !asked)
        return asked;
    // A person stands at the program: the add is logged under their name, or not made.
    if (m_logging && interactive() && m_log.userName().isEmpty())
        return Outcome::refused(kNoLogName);
    return Outcome::done();
}

Outcome Reservation::askForLog(const QString &action, const QString &caller, const std::function<Outcome()> &beforeName)
{
    m_logging = false;
    m_logStaged.clear();
    // Asked here, before the operation's transaction takes the database's write lock.
    const ScopedText task(m_task, QStringLiteral("Log File"));
    if (!logIsOn(caller))
        return Outcome::done();
    if (!interactive()) {
        // Nobody to ask, or a caller's transaction already holds the lock: "<none>".
        m_logging = m_log.ask(action, false).isDone();
        return Outcome::done();
    }
    // A person keys their name only for a change that can be made: a kiosk's user who typed
    // it and was then refused would have typed for nothing, and been asked again next time.
    if (beforeName && m_log.userName().isEmpty()) {
        if (const Outcome checked = beforeName(); !checked)
            return checked;
    }
    HeldValues::Holder held;
    holdWhileAsked(held, action);
    const Outcome asked = runReported(kLogWrite, [&]() -> Outcome {
        const Outcome answered = m_log.ask(action, true);
        return answered.isFailed() ? dbFailed(answered) : answered;
    });
    m_logging = asked.isDone();
    return Outcome::done();
}

bool Reservation::logAction(const QString &action)
{
    if (!m_logging)
        return true;
    setTask(QStringLiteral("Log File"));
    const Result<qint64> staged = m_log.stage(*m_db, {action, Clock::instance().now(), m_data});
    if (!staged)
        return fail(staged.outcome());
    m_logStaged.append(*staged);
    return true;
}

void Reservation::finishLog()
{
    setTask(QStringLiteral("Log File"));
    const QList<qint64> staged = std::exchange(m_logStaged, {});
    if (staged.isEmpty())
        return;
    // The entries are stored only with the caller's transaction: the caller moves them once
    // it commits (moveWaitingLog), or the next writer of the log does.
    if (m_db->transactionDepth() > 0) {
        m_logWaiting = true;
        return;
    }
    // Only a person's Ignore gives the change's entries up: the change stays stored without
    // them. A program that nobody runs, and one that ends on Abort, decided nothing: their
    // entries wait, with those of others, for the next writer of the log.
    if (moveLog().isFailed() && m_rules.attended && !Aborting())
        (void)ActionLog::giveUp(*m_db, staged);
}

void Reservation::moveWaitingLog()
{
    if (!m_logWaiting || m_db->transactionDepth() > 0)
        return;
    m_logWaiting = false;
    (void)moveLog();
}

Outcome Reservation::moveLog()
{
    const ScopedText task(m_task, QStringLiteral("Log File"));
    return runReported(kLogWrite, [&]() -> Outcome {
        const Outcome done = m_log.move(*m_db, interactive());
        return done.isFailed() ? dbFailed(done) : done;
    });
}
