#include "ActionLog.h"

#include "AppControl.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "Prompt.h"
#include "RowValues.h"
#include "Schema.h"
#include "Settings.h"
#include "Shutdown.h"

#include <QRandomGenerator>

namespace {

const QString kLogFile = QStringLiteral("dkrlog.mdb");
// The messages about a damaged log name the file, then a blank, then the translated text.
const QString kLogFilePrefix = QStringLiteral("dkrlog.mdb ");
const QString kNoComment = QStringLiteral("<none>");
// An input box that keeps coming back empty belongs to a program without a user (its
// prompt answers by itself); past this many answers the entry is written without a name.
constexpr int kMaxNameQuestions = 50;
// The fields of table Log an entry carries, the same in LogPending.
const QStringList kLogColumns{
    QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Change"), QStringLiteral("Comment"),
    QStringLiteral("ID"), QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Name"),
    QStringLiteral("Asset"), QStringLiteral("EventType"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
    QStringLiteral("Organization"), QStringLiteral("Area"), QStringLiteral("Code1"), QStringLiteral("Link"),
    QStringLiteral("Attendees"), QStringLiteral("Permanent")};

// The log is kept the way the database whose changes it holds is: a site whose DKR.MDB keeps
// the rollback journal (a network share) keeps it for the log too.
Database::Journal journalOf(Database &main)
{
    const Result<DbRows> mode = main.query(QStringLiteral("PRAGMA journal_mode"));
    const bool wal = mode && !mode->isEmpty()
                     && mode->first().value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    return wal ? Database::Journal::Wal : Database::Journal::Rollback;
}

QVariant dateOrNull(const QDateTime &value)
{
    return value.isValid() ? QVariant(value) : QVariant();
}

} // namespace

ActionLog::ActionLog(std::function<QString(const QString &)> translate)
    : m_translate(std::move(translate))
{
}

ActionLog::~ActionLog() = default;

Result<bool> ActionLog::isOn()
{
    bool ok = false;
    const int logging = ReadSettingInt(SettingKeys::DatabaseLogging, &ok);
    if (!ok)
        return Outcome::failed(QStringLiteral("Type mismatch (setting Database/Logging is not a number)"),
                               ErrorNumber::Generic);
    return logging != 0;
}

Outcome ActionLog::ask(const QString &action, bool mayAsk)
{
    for (int asked = 0; mayAsk && m_userName.isEmpty() && asked < kMaxNameQuestions; ++asked) {
        bool answered = false;
        const QString name = Prompt::instance().input(m_translate(QStringLiteral("Enter your name for the log file")),
                                                      m_translate(QStringLiteral("Deskora Action Log")), QString(),
                                                      &answered);
        if (AppControl::quitRequested())
            break;
        if (answered)
            m_userName = name;
    }

    QString comment;
    if (mayAsk) {
        bool ok = false;
        const int comments = ReadSettingInt(SettingKeys::DatabaseComments, &ok);
        if (!ok)
            return Outcome::failed(QStringLiteral("Type mismatch (setting Database/Comments is not a number)"),
                                   ErrorNumber::Generic);
        if (comments != 0) {
            comment = Prompt::instance().input(m_translate(QStringLiteral("Enter Comment for the log file")), action,
                                               m_lastComment, &ok);
            if (!ok)
                comment.clear();
        }
    }
    m_comment = comment.isEmpty() ? kNoComment : comment;
    m_lastComment = m_comment;
    return Outcome::done();
}

Result<qint64> ActionLog::stage(Database &main, const Entry &entry)
{
    // A database made before the queue gets it here, inside the change's transaction.
    if (m_stagingOn != &main) {
        if (const Outcome made = main.execScript(Schema::logPendingScript()); !made)
            return made;
        m_stagingOn = &main;
    }
    const ReservationData &v = entry.values;
    RowValues row;
    // Tells this entry from one given the same number by a database restored or replaced
    // after the log moved it.
    row.put(QStringLiteral("Nonce"), qint64(QRandomGenerator::system()->generate64() >> 1));
    row.put(QStringLiteral("Date"), entry.when);
    row.put(QStringLiteral("User"), m_userName);
    row.putText(QStringLiteral("Change"), entry.action.left(10));
    row.put(QStringLiteral("Comment"), m_comment.isEmpty() ? kNoComment : m_comment);
    row.put(QStringLiteral("ID"), v.id);
    row.put(QStringLiteral("Start"), dateOrNull(v.start));
    row.put(QStringLiteral("End"), dateOrNull(v.end));
    row.putText(QStringLiteral("Name"), v.name);
    row.put(QStringLiteral("Asset"), v.asset);
    row.putText(QStringLiteral("EventType"), v.eventType);
    row.putText(QStringLiteral("LastName"), v.lastName);
    row.putText(QStringLiteral("FirstName"), v.firstName);
    row.putText(QStringLiteral("Organization"), v.organization);
    row.putText(QStringLiteral("Area"), v.area);
    row.putText(QStringLiteral("Code1"), v.code1);
    row.put(QStringLiteral("Link"), v.link);
    row.put(QStringLiteral("Attendees"), v.attendees);
    row.putFlag(QStringLiteral("Permanent"), v.permanent);
    const Result<DbChange> inserted = main.execute(row.insertSql(QStringLiteral("LogPending")), row.params());
    if (!inserted)
        return inserted.outcome();
    return inserted->lastId;
}

Outcome ActionLog::move(Database &main, bool mayAsk)
{
    // Nothing waiting (the usual case of a writer whose entry another mover took): the log is
    // neither opened nor locked.
    const Result<DbRows> waiting = main.query(QStringLiteral("SELECT 1 FROM LogPending LIMIT 1"));
    if (!waiting) {
        // A database made before the queue, where no entry was ever written: nothing waits.
        const Result<DbRows> table = main.query(
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'LogPending'"));
        return table && table->isEmpty() ? Outcome::done() : waiting.outcome();
    }
    if (waiting->isEmpty())
        return Outcome::done();
    if (const Outcome opened = open(mayAsk, journalOf(main)); !opened)
        return opened;
    return moveInto(*m_db, main);
}

Outcome ActionLog::moveWaiting(Database &main, const QString &logPath)
{
    ActionLog log([](const QString &text) { return text; });
    log.setPath(logPath);
    return log.move(main, false);
}

Outcome ActionLog::moveInto(Database &log, Database &main)
{
    if (const Outcome made = log.execScript(Schema::logMovedScript()); !made)
        return made;
    qint64 last = 0;
    {
        // The log's write lock, held from reading which entry was moved last to the commit of
        // the rows after it: two movers take turns, the second finding what the first moved.
        Transaction tx(log);
        if (!tx.isActive())
            return tx.begun();
        const Result<DbRows> marker = log.query(QStringLiteral("SELECT PendingID, Nonce FROM LogMoved WHERE Slot = 1"));
        if (!marker)
            return marker.outcome();
        // Every entry stored so far: numbers are given under the main database's write lock, so
        // no entry numbered below one read here can still be on its way.
        const Result<DbRows> entries = main.query(QStringLiteral("SELECT * FROM LogPending ORDER BY PendingID"));
        if (!entries)
            return entries.outcome();
        if (entries->isEmpty())
            return tx.commit();
        // The last entry moved, still here: a mover before ended between its commit on the log
        // and removing what it moved. It and every entry before it are in the log already.
        qint64 moved = 0;
        if (!marker->isEmpty()) {
            const qint64 markId = marker->first().integer(QStringLiteral("PendingID"));
            const qint64 markNonce = marker->first().integer(QStringLiteral("Nonce"));
            for (const DbRow &entry : *entries) {
                if (entry.integer(QStringLiteral("PendingID")) == markId
                    && entry.integer(QStringLiteral("Nonce")) == markNonce)
                    moved = markId;
            }
        }
        for (const DbRow &entry : *entries) {
            if (entry.integer(QStringLiteral("PendingID")) <= moved || entry.flag(QStringLiteral("GivenUp")))
                continue;
            RowValues row;
            // Unset fields stay unset, keeping the table's defaults.
            for (const QString &column : kLogColumns) {
                const QVariant value = entry.value(column);
                if (!value.isNull())
                    row.put(column, value);
            }
            if (const Result<DbChange> inserted = log.execute(row.insertSql(QStringLiteral("Log")), row.params());
                !inserted)
                return inserted.outcome();
        }
        const DbRow &newest = entries->last();
        last = newest.integer(QStringLiteral("PendingID"));
        if (last > moved) {
            const Result<DbChange> marked = log.execute(
                QStringLiteral("INSERT OR REPLACE INTO LogMoved (Slot, PendingID, Nonce) VALUES (1, :id, :nonce)"),
                {{QStringLiteral("id"), last}, {QStringLiteral("nonce"), newest.integer(QStringLiteral("Nonce"))}});
            if (!marked)
                return marked.outcome();
        }
        if (const Outcome committed = tx.commit(); !committed)
            return committed;
    }
    // In the log now: a failure here leaves them for the next mover to remove.
    Transaction tx(main);
    if (!tx.isActive())
        return Outcome::done();
    if (main.execute(QStringLiteral("DELETE FROM LogPending WHERE PendingID <= :id"), {{QStringLiteral("id"), last}}))
        tx.commit();
    return Outcome::done();
}

Outcome ActionLog::giveUp(Database &main, const QList<qint64> &pending)
{
    // Marked, not removed: the entry may be the last one a mover killed before removing its
    // rows has moved, which tells the next mover what not to write again.
    Transaction tx(main);
    if (!tx.isActive())
        return tx.begun();
    for (const qint64 id : pending) {
        if (const Result<DbChange> marked = main.execute(
                QStringLiteral("UPDATE LogPending SET GivenUp = 1 WHERE PendingID = :id"), {{QStringLiteral("id"), id}});
            !marked)
            return marked.outcome();
    }
    return tx.commit();
}

Outcome ActionLog::open(bool mayAsk, Database::Journal journal)
{
    if (m_db)
        return Outcome::done();
    const QString path = m_path.isEmpty() ? DataFile(kLogFile) : m_path;
    for (;;) {
        Result<std::unique_ptr<Database>> opened = Database::open(path, journal);
        if (opened) {
            m_db = opened.take();
            return Outcome::done();
        }
        const Outcome &error = opened.outcome();
        // Without a user nobody can be asked: the entry is not written and the failure
        // goes to the program's error sink.
        if (!mayAsk)
            return error;

        // The user was told, and the program is ending: nothing is left to report.
        const Outcome ending = Outcome::refused(kLogFilePrefix + QStringLiteral("could not be opened"));
        if (error.number() == ErrorNumber::Damaged) {
            const Outcome repaired =
                AskAndRepair(path, kLogFilePrefix + m_translate(QStringLiteral(" appears to be corrupted, attempt to repair?")),
                             kLogFilePrefix + m_translate(QStringLiteral("cannot be opened exclusively")), Prompt::Critical);
            if (repaired)
                continue;
            if (repaired.isFailed())
                Prompt::instance().message(kLogFilePrefix + m_translate(QStringLiteral("could not be repaired")),
                                           Prompt::Ok);
            EndProgramAtOnce(ErrorExitCode);
            return ending;
        }
        // Any other failure to open: the box names the error number in place of a module.
        if (ReportError(FromDatabaseFailure(error), QString::number(error.number()))
            == Prompt::AnswerRetry)
            continue;
        // Ignore: the program cannot go on without its log. The open is asked in the middle of
        // an operation, whose windows and database the orderly exit unloads: it ends at once,
        // as Abort has ended it already.
        if (!Aborting())
            EndProgramAtOnce(ErrorExitCode);
        return ending;
    }
}
