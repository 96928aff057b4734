#pragma once

#include "ActionLog.h"
#include "Database.h"
#include "HeldValues.h"
#include "Outcome.h"
#include "Prompt.h"
#include "ReservationData.h"
#include "ReservationRules.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// One reservation of table Reservation, and every operation that stores reservations:
// add (with its checks, the blocks of linked assets and the automatic notes), save,
// copy, delete, the notes of a reservation and the action-log entry of each change.
//
// The record owns no connection: the caller hands it the database it works on (dkmain its
// main connection, the telephone program the connection of one call on that call's
// thread) and keeps it open for the record's life. Only the action log's own database
// (DKRLOG.MDB) is opened by the record, at its first log entry.
//
// Every write that must be whole runs in one transaction; no prompt is shown while it is
// open. A database failure rolls the operation back and is then reported (the error box
// of the desk programs, or the error sink of an unattended program); Retry runs the whole
// operation again, Ignore fails it. Operations answer with an Outcome (a new reservation's
// number as a Result): Refused with the reason when a check or the stored row stands in the
// way, Failed with the database's error text and number when a statement failed. A refusal
// by a check is only the answer: nothing is shown for it.
class Reservation
{
public:
    // What a failed operation reports to the error box or the error sink: the error (Failed,
    // with the database's number and text) and where it happened.
    struct Failure
    {
        Outcome error;
        QString procedure; // e.g. "Add", "Check Conflict", "Log Write"
        QString task;      // the step reached, e.g. "Saving Record"
        explicit operator bool() const { return error.isFailed(); }
    };

    explicit Reservation(Database &db, const ReservationRules &rules = {});
    ~Reservation();
    Reservation(const Reservation &) = delete;
    Reservation &operator=(const Reservation &) = delete;

    // --- Choices of the calling program, made before the first operation.
    // The database every query of the record runs on (the telephone program's `dbMainX`).
    void setDbMainX(Database &db) { m_db = &db; }
    Database &database() const { return *m_db; }
    const ReservationRules &rules() const { return m_rules; }
    // Translation of the record's texts, in place of the language table or of the text
    // as written (ReservationRules::languageTable).
    void setTranslator(std::function<QString(const QString &)> translate) { m_translate = std::move(translate); }
    // Asset number to name, for a program that keeps its own list of locations.
    void setAssetNameLookup(std::function<QString(int)> lookup) { m_assetNameLookup = std::move(lookup); }
    // Where the telephone build hands its failures (it shows none).
    void setErrorSink(std::function<void(const Failure &)> sink) { m_errorSink = std::move(sink); }
    // Called with each task text as an operation reaches the step (progress display, tests).
    // It must neither prompt nor touch the database.
    void setTaskHook(std::function<void(const QString &)> hook) { m_taskHook = std::move(hook); }
    // Points where a program that lists reservations on screen refreshes the list:
    // `update` after a row was stored (0: the whole list), `clear` for each row removed.
    void setDisplayHooks(std::function<void(int)> update, std::function<void(int)> clear);

    QString taskText() const { return m_task; }
    const ReservationData &values() const { return m_data; }
    // Takes the values a dialog or program asks for in one call: each value of `data` that
    // differs from the record's goes through its setter's rule below (a text cut to its
    // column, a negative count changing nothing); the period always does, an invalid date
    // changing nothing. The names go together, and the full name follows them; the ID and
    // the full name of `data` are not taken, its password is the hash as values() gives it.
    void setValues(const ReservationData &data);

    // --- Notes
    // Writes one note of the stored reservation, one per name and category (a second call
    // replaces text and cost; no name, Null or empty, is one name); adds a missing category.
    // Nothing when the category or the text is empty. Refused when the record holds no
    // stored reservation (or its row is gone), Failed when the write failed.
    Outcome SetSingleNote(const QString &category, const QString &name, const QString &note, qint64 cost = 0);
    // Writes a standard note the user picked by name, by the same rule of one note per name
    // and category, but also when it has no text: the user asked for it, so it is written
    // with an empty text rather than dropped. Refused, with why, when the note has no name or
    // no category, or as SetSingleNote is; Failed when the write failed.
    Outcome AddPickedNote(const QString &category, const QString &name, const QString &note, qint64 cost);

    // --- Properties
    // End of the reservation before this one on the same asset; today minus 5 years when none.
    QDateTime EarliestStart();
    // Start of the reservation after this one on the same asset; today plus 5 years when none.
    QDateTime LatestEnd();
    void setURL(const QString &value);
    QString URL() const { return m_data.url; }
    void setIsPrivate(bool value) { m_data.isPrivate = value; }
    bool isPrivate() const { return m_data.isPrivate; }
    QString FullName() const { return m_data.person; }
    int Link() const { return m_data.link; }
    void setLink(int value) { m_data.link = value; }
    QDateTime dtmEnd() const { return m_data.end; }
    // Takes a date-time, a date, or a text that reads as one; anything else changes nothing.
    void setDtmEnd(const QVariant &value);
    QDateTime dtmStart() const { return m_data.start; }
    void setDtmStart(const QVariant &value);
    // The user name of the action log; set by programs without a user, so nobody is asked.
    void setLogName(const QString &name) { m_log.setUserName(name); }
    // The name given so far (asked at the first entry): empty until then.
    QString logName() const { return m_log.userName(); }
    void setStrCode1(const QString &value);
    QString strCode1() const { return m_data.code1; }
    void setStrCode2(const QString &value);
    QString strCode2() const { return m_data.code2; }
    void setStrCode3(const QString &value);
    QString strCode3() const { return m_data.code3; }
    // Minutes from start to end, counted as minute boundaries crossed.
    int nDuration() const;
    int nReservation() const { return m_data.id; }
    QString strArea() const { return m_data.area; }
    void setStrArea(const QString &value) { m_data.area = value; }
    void setStrEvent(const QString &value);
    QString strEvent() const { return m_data.eventType; }
    void setStrOrganization(const QString &value);
    QString strOrganization() const { return m_data.organization; }
    QString strName() const { return m_data.name; }
    void setStrName(const QString &value);
    void setNAsset(int asset);
    int nAsset() const { return m_data.asset; }
    // Name of the asset held ("Not Found <n>" when it has no row), read once and kept.
    QString strAssetName();
    void setStrPerson(const QString &value);
    QString strPerson() const { return m_data.person; }
    void setStrLast(const QString &value);
    QString strLast() const { return m_data.lastName; }
    void setStrFirst(const QString &value);
    QString strFirst() const { return m_data.firstName; }
    int nAttendees() const { return m_data.attendees; }
    // A negative count changes nothing.
    void setNAttendees(int value);
    void setNPermanent(bool value) { m_data.permanent = value; }
    bool nPermanent() const { return m_data.permanent; }
    void setNLocked(bool value) { m_data.locked = value; }
    bool nLocked() const { return m_data.locked; }
    bool nIsPassworded() const { return !m_data.password.isEmpty(); }
    // The typed password is kept only as a salted hash; the read gives that hash.
    void setStrPassword(const QString &clearText);
    QString strPassword() const { return m_data.password; }

    // --- Operations
    // Loads the stored reservation `id` (nReservation() is then `id`), or with -3 starts a
    // blank new one (nReservation() -3). Refused when the row is missing (the desk and
    // locator builds say so), the record then unchanged. The second argument is accepted
    // and not used.
    Outcome SetCurrent(int id, const QVariant &unused = QVariant());
    // Stores the record as a new reservation; the new ID. Refused when a check refuses it,
    // Failed when the store failed: then nothing at all is stored.
    Result<int> Add();
    // Copies the notes and attendees of request `requestId` to the stored reservation.
    // Refused when the record holds no stored reservation.
    Outcome AddRequestMisc(int requestId);
    // Removes the stored reservation with its linked rows and logs it. Refused for an ID of
    // 0 or below; Failed, unreported, when the removal failed: the caller reports.
    Outcome Delete();
    // Writes the changed reservation back, in one transaction. Refuses, writing nothing,
    // when another user removed the row or changed its period, asset, link or any value a
    // save writes since this record loaded or last stored it (kStaleRow, kGoneRow): the
    // caller loads it again. The
    // desk shows why; the kiosk and the telephone build show nothing (their callers tell the
    // person in their own words). When only
    // the checks of a move refuse, the desk and telephone builds keep the changed
    // attributes stored; the kiosk stores nothing.
    Outcome Save();
    // Stores a copy of the loaded reservation for the record's current values (new period),
    // with its linked rows other than blocks, its notes and attendees; the new ID.
    Result<int> Copy();
    // Takes the person's names and, when the person is stored, their organization and
    // event type and the event name "Last, First". Failed only when the lookup failed.
    Outcome SetFromPerson(const QString &lastName, const QString &firstName);

    // Before a transaction of the caller's own around operations of this record, inside which
    // nobody is asked anything: asks the user's name for the action log now, while the log is
    // on and no name was given, so that the entries the operations write in it carry the name.
    // Refused (kNoLogName) when the log is on and no name was given: the caller then writes
    // nothing, rather than a change logged under nobody. `caller` is the procedure a setting
    // that is no number is reported under.
    Outcome askLogName(const QString &caller);

    // After a transaction of the caller's own around operations of this record has committed:
    // moves the action-log entries they wrote in it (with any others waiting) into the log,
    // reporting a failure as the operations do; Ignore leaves them for the next writer. Nothing
    // when they wrote none (the log is off).
    void moveWaitingLog();

    // --- Reasons of the refusals (untranslated; Save's own refusals are shown translated)
    static const QString kInvalidPeriod; // no start or end, or the end before the start
    static const QString kConflict;      // another reservation holds the asset then
    static const QString kNoAsset;       // the asset has no row
    static const QString kTooManyAttendees;
    static const QString kRestricted; // the asset is kept for other areas, types, ...
    static const QString kClosed;     // the asset is not open then
    static const QString kGoneRow;    // Save: the row was removed by another user
    static const QString kStaleRow;   // Save: the row was changed by another user
    static const QString kNotStored;  // the record holds no stored reservation
    static const QString kNoLogName;  // the log is on and the user gave no name for it

    // --- Checks (also offered to callers that test without storing)
    // Done when the asset is free for the period apart from row `leaveOut`, Refused
    // (kConflict) when it is not. Each argument left out takes the record's own ID, asset,
    // start and end. Blocks (BlockEventType, letter case counting) may overlap blocks; nothing
    // else overlaps anything.
    Outcome CheckScheduleConflict(std::optional<int> leaveOut = std::nullopt, std::optional<int> asset = std::nullopt,
                                  std::optional<QDateTime> start = std::nullopt,
                                  std::optional<QDateTime> end = std::nullopt);
    // Occupancy and the area, event-type, organization and person restrictions of the asset.
    Outcome CheckAsset();
    // The opening hours of the asset at the start and at the end, by weekday and season.
    Outcome CheckOpen();
    // Removes the automatic notes of the stored reservation (notes named after them).
    Outcome RemoveAutoNotes();

private:
    // A linked row that moves with the reservation: it began and ended with it.
    struct Follower
    {
        int id;
        int asset;
        QString eventType;
    };

    // Where the stored row stood when this record last loaded or wrote it, to the second.
    struct Placement
    {
        QDateTime start;
        QDateTime end;
        int asset = 0;
        int link = 0;
        bool known = false;
        bool operator==(const Placement &) const = default;
    };
    static Placement placement(const QDateTime &start, const QDateTime &end, int asset, int link);
    // The columns a save writes besides the period, asset and link, and their stored values
    // in a row that holds them.
    static const QString kWrittenColumns;
    static QVariantList writtenValues(const DbRow &row);
    Outcome readWrittenValues(QVariantList *values);

    // Building blocks of the operations; each answers Failed with m_failure set when the
    // database failed, Refused when a check refused.
    // The add's checks of its period and asset, which write nothing.
    Outcome checkAdd();
    Result<int> addInTransaction();
    Outcome saveInTransaction(bool *moved);
    Outcome saveAttributes(const QString &storedEvent);
    // The steps of moving the reservation to its new period or asset: the linked rows that
    // move with it, every check before the first row moves, the reservation's own row, the
    // blocks of the linked assets, the linked rows.
    Outcome saveMove(bool timeChanged, bool assetChanged, const QDateTime &oldStart, const QDateTime &oldEnd);
    Outcome findFollowers(const QDateTime &oldStart, const QDateTime &oldEnd, bool assetChanged,
                          QList<Follower> *followers);
    Outcome checkMove(bool assetChanged, const QList<Follower> &followers, DbRows *links);
    Outcome moveOwnRow();
    Outcome replaceBlocks(const DbRows &links);
    Outcome moveFollowers(const QList<Follower> &followers);
    Result<int> copyInTransaction(int sourceId);
    Outcome conflictFree(std::optional<int> leaveOut, std::optional<int> asset, std::optional<QDateTime> start,
                         std::optional<QDateTime> end);
    Outcome assetAllowed();
    Outcome assetOpen();
    Result<int> insertRow(bool block, int blockAsset);
    bool addAutoNotes();
    bool writeSingleNote(const QString &category, const QString &name, const QString &note, qint64 cost);
    bool writeNote(const QString &category, const QString &name, const QString &note, qint64 cost);
    // withoutText: a note without text is written too (a picked one), not passed over.
    Outcome storeNote(const QString &category, const QString &name, const QString &note, qint64 cost, bool withoutText);
    bool removeReservation(int id);
    bool copyReservationNotes(int fromId, int toId);
    bool copyReservationAttendees(int fromId, int toId);
    bool loadRow(const DbRow &row);
    void loadAttributes(const DbRow &row);
    void putSharedAttributes(class RowValues &values) const;
    QDateTime neighbour(const QString &sql, const QDateTime &from, int yearsWithout);

    // The action log of an operation: before its transaction, whether it logs and what the
    // user adds (`caller` is the procedure a setting that is no number is reported under); in
    // it, each entry (false, with the failure recorded, when it cannot be written); after its
    // commit, the entries moved into the log.
    // A change, a copy or a removal logs what it changes in any case, under the name the user
    // gave or under none: nothing the user answers here stops it.
    void prepareLog(const QString &action, const QString &caller);
    // An add's: `checks` run before the user is asked their name, and their refusal ends the add
    // unasked; Refused with kNoLogName when the user was asked and gave no name, as an add, not
    // yet made, can still be left undone.
    Outcome prepareAddLog(const QString &action, const std::function<Outcome()> &checks);
    // What both share: whether the log is on, the name and comment asked; Done, or the refusal
    // of `beforeName` (when given), which runs before the user is asked their name.
    Outcome askForLog(const QString &action, const QString &caller, const std::function<Outcome()> &beforeName);
    // Whether Database/Logging is on; a setting that is no number is reported under `caller`.
    bool logIsOn(const QString &caller);
    // While a person is asked the name (and comment) for the log, the change waits for it, and
    // is stored only with its entry: `held` tells an end at once what waits, under `action`.
    void holdWhileAsked(HeldValues::Holder &held, const QString &action);
    bool logAction(const QString &action);
    void finishLog();
    // Moves the entries waiting in the database into the log, with the "Log Write" box.
    Outcome moveLog();

    // Runs `attempt` until it succeeds, is refused, or the user stops retrying; a failure
    // is reported (unless a caller's transaction is open) and given back.
    Outcome runReported(const QString &procedure, const std::function<Outcome()> &attempt);
    Prompt::Answer reportFailure(const Failure &failure);
    bool interactive() const;
    QString tr(const QString &text) const;
    void setTask(const QString &task);
    void updateDisplay(int id) const;
    void clearDisplay(int id) const;

    // Database calls that record a failure under the current procedure and task.
    // The statement wrappers answer whether the statement ran; failed() then gives the
    // failure just recorded as the operation's answer.
    Outcome failed() const;
    // The answer of an operation asked for once Abort ends the program: it runs nothing.
    static Outcome endingFailure();
    // Records a failed database call and answers with it.
    Outcome dbFailed(const Outcome &failure);
    // Commits `tx`; a failure is recorded (the transaction then rolls back when it goes).
    bool committed(Transaction &tx);
    bool select(const QString &sql, const QVariantMap &params, DbRows *rows);
    bool exec(const QString &sql, const QVariantMap &params, int *affected = nullptr, qint64 *lastId = nullptr);
    // A row's statement (RowValues::insertSql or updateSql) with the row's values.
    bool exec(const QString &sql, const class RowValues &row, int *affected = nullptr, qint64 *lastId = nullptr);
    // Runs `q`, its values bound: what exec() gives.
    bool ran(class PreparedStatement &q, int *affected, qint64 *lastId);
    bool openSaved(const QString &name, const QVariantMap &params, DbRows *rows);
    bool execSaved(const QString &name, const QVariantMap &params);
    bool fail(const Outcome &failure);
    bool fail(const QString &text);

    Database *m_db;
    ReservationRules m_rules;
    ReservationData m_data;
    Placement m_placement;
    // What the stored row held of the columns a save writes when this record last loaded or
    // wrote it; empty when not known (a record just added or copied), and then not compared.
    QVariantList m_written;
    // The refusal Save shows the user after its transaction (empty: none to show).
    QString m_refusalToShow;
    // The rows the running operation writes or moves together (a save's moved rows, an
    // add's or copy's new rows): they never conflict with one another. Empty between
    // operations.
    QSet<int> m_operationRows;
    QString m_assetName; // cache of strAssetName, always of m_data.asset
    QString m_task;
    QString m_procedure;
    Failure m_failure;

    std::function<QString(const QString &)> m_translate;
    std::function<QString(int)> m_assetNameLookup;
    std::function<void(const Failure &)> m_errorSink;
    std::function<void(const QString &)> m_taskHook;
    std::function<void(int)> m_updateDisplay;
    std::function<void(int)> m_clearDisplay;

    ActionLog m_log;
    // Whether the running operation logs, and the entries it wrote in its transaction.
    bool m_logging = false;
    QList<qint64> m_logStaged;
    // Entries were written inside a caller's transaction: moveWaitingLog moves them.
    bool m_logWaiting = false;
};
