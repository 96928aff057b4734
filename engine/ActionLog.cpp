#include "ActionLog.h"

#include "AppControl.h"
#include "DataFolder.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "Prompt.h"
#include "PreparedStatement.h"
#include "ProcessLived.h"
#include "Schema.h"
#include "Settings.h"
#include "Shutdown.h"

#include <QDir>
#include <QRandomGenerator>

#include <utility>
#include <vector>

namespace {

const QString kLogFile = QStringLiteral("dkrlog.mdb");
// The messages about a damaged log name the file, then a blank, then the translated text.
const QString kLogFilePrefix = QStringLiteral("dkrlog.mdb ");
const QString kNoComment = QStringLiteral("<none>");
// An input box that keeps coming back empty belongs to a program without a user (its
// prompt answers by itself); past this many answers the entry is written without a name.
constexpr int kMaxNameQuestions = 50;
// The fields of table Log an entry carries, the same in LogPending, in the order the
// statements below name them.
const ProcessLived<const QStringList> kLogColumns(new QStringList{
    QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Change"), QStringLiteral("Comment"),
    QStringLiteral("ID"), QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Name"),
    QStringLiteral("Asset"), QStringLiteral("EventType"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
    QStringLiteral("Organization"), QStringLiteral("Area"), QStringLiteral("Code1"), QStringLiteral("Link"),
    QStringLiteral("Attendees"), QStringLiteral("Permanent")});
constexpr int kLogColumnCount = 18;

enum class Listed {
    Columns,   // "Date", "User" ...
    Parameters // :Date, :User ...
};
// The log's columns that `present` holds (a bit each, in the order of kLogColumns), listed for
// a statement.
QString logColumnList(Listed listed, quint32 present = ~0u)
{
    QStringList names;
    for (int i = 0; i < kLogColumnCount; ++i) {
        if (present & (1u << i))
            names.append(listed == Listed::Columns ? QuotedIdentifier(kLogColumns->at(i))
                                                   : QLatin1Char(':') + kLogColumns->at(i));
    }
    return names.join(QStringLiteral(", "));
}

// The statements of the queue, each kept prepared by its connection and bound by position. The
// columns are named, never "*": a statement that reads "*" is prepared afresh on every run.
// Staging runs while the change holds the database's write lock, so it is one statement.
const ProcessLived<const QString> kStageSql(
    new QString(QStringLiteral("INSERT INTO LogPending (Nonce, %1) VALUES (:Nonce, %2)")
                    .arg(logColumnList(Listed::Columns), logColumnList(Listed::Parameters))));
const QString kAnyWaitingSql = QStringLiteral("SELECT 1 FROM LogPending LIMIT 1");
const QString kMarkerSql = QStringLiteral("SELECT PendingID, Nonce FROM LogMoved WHERE Slot = 1");
const QString kMarkedWaitingSql = QStringLiteral("SELECT 1 FROM LogPending WHERE PendingID = :id AND Nonce = :nonce");
// The entries after the last one moved; the log's fields follow the first three columns.
const ProcessLived<const QString> kWaitingSql(new QString(
    QStringLiteral("SELECT PendingID, Nonce, GivenUp, %1 FROM LogPending WHERE PendingID > :moved ORDER BY PendingID")
        .arg(logColumnList(Listed::Columns))));
constexpr int kWaitingLogColumn = 3;
const QString kMarkSql =
    QStringLiteral("INSERT OR REPLACE INTO LogMoved (Slot, PendingID, Nonce) VALUES (1, :id, :nonce)");
const QString kRemoveMovedSql = QStringLiteral("DELETE FROM LogPending WHERE PendingID <= :id");

// The row of table Log for an entry whose fields `present` (a bit per column of kLogColumns)
// hold a value: a field the entry left unset stays unset, keeping the table's default. An
// entry has one of a few shapes; the text of each is made once per thread and handed out
// again, so that the log's connection finds its kept statement by the text's address.
QString logInsertSql(quint32 present)
{
    constexpr size_t MaxShapes = 32; // beyond, a shape's text is made each time
    static thread_local std::vector<std::pair<quint32, QString>> shapes;
    for (const auto &shape : shapes) {
        if (shape.first == present)
            return shape.second;
    }
    const QString sql = QStringLiteral("INSERT INTO Log (%1) VALUES (%2)")
                            .arg(logColumnList(Listed::Columns, present), logColumnList(Listed::Parameters, present));
    if (shapes.size() < MaxShapes)
        shapes.emplace_back(present, sql);
    return sql;
}

// Text that is written only when not empty: Null, keeping the column unset.
QString textOrNull(const QString &text)
{
    return text.isEmpty() ? QString() : text;
}

// The log is kept the way the database whose changes it holds is: a site whose DKR.MDB keeps
// the rollback journal (a network share) keeps it for the log too.
Database::Journal journalOf(Database &main)
{
    const Result<DbRows> mode = main.query(QStringLiteral("PRAGMA journal_mode"));
    const bool wal = mode && !mode->isEmpty()
                     && mode->first().value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    return wal ? Database::Journal::Wal : Database::Journal::Rollback;
}

} // namespace

ActionLog::ActionLog(std::function<QString(const QString &)> translate)
    : m_translate(std::move(translate))
{
}

ActionLog::~ActionLog() = default;

QString ActionLog::path() const
{
    if (m_db)
        return m_db->path();
    return m_path.isEmpty() ? DataFile(kLogFile) : m_path;
}

QString ActionLog::entryWaits() const
{
    return m_translate(QStringLiteral("The change is stored; its entry for the action log waits, as the log %1 could "
                                      "not take it."))
        .arg(QDir::toNativeSeparators(path()));
}

Result<bool> ActionLog::isOn()
{
    bool ok = false;
    const int logging = ReadSettingInt(SettingKeys::DatabaseLogging, &ok);
    if (!ok)
        return Outcome::failed(QStringLiteral("Type mismatch (setting Database/Logging is not a number)"),
                               ErrorNumber::Generic);
    return logging != 0;
}

void ActionLog::askName()
{
    for (int asked = 0; m_userName.isEmpty() && asked < kMaxNameQuestions; ++asked) {
        bool answered = false;
        const QString name = Prompt::instance().input(m_translate(QStringLiteral("Enter your name for the log file")),
                                                      m_translate(QStringLiteral("Deskora Action Log")), QString(),
                                                      &answered);
        if (AppControl::quitRequested())
            break;
        if (answered)
            m_userName = name;
    }
}

Outcome ActionLog::ask(const QString &action, bool mayAsk)
{
    QString comment;
    if (mayAsk) {
        askName();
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
    PreparedStatement q = main.prepared(*kStageSql);
    // Bound by position, in the statement's order. The nonce tells this entry from one given the
    // same number by a database restored or replaced after the log moved it; an empty text stays
    // unset.
    q.bind(0, qint64(QRandomGenerator::global()->generate64() >> 1))
        .bind(1, entry.when)
        .bind(2, m_userName)
        .bind(3, textOrNull(entry.action.left(10)))
        .bind(4, m_comment.isEmpty() ? kNoComment : m_comment)
        .bind(5, v.id)
        .bind(6, v.start)
        .bind(7, v.end)
        .bind(8, textOrNull(v.name))
        .bind(9, v.asset)
        .bind(10, textOrNull(v.eventType))
        .bind(11, textOrNull(v.lastName))
        .bind(12, textOrNull(v.firstName))
        .bind(13, textOrNull(v.organization))
        .bind(14, textOrNull(v.area))
        .bind(15, textOrNull(v.code1))
        .bind(16, v.link)
        .bind(17, v.attendees)
        .bind(18, v.permanent);
    if (const Outcome staged = q.exec(); !staged)
        return staged;
    return q.lastId();
}

Outcome ActionLog::move(Database &main, bool mayAsk)
{
    // Nothing waiting (the usual case of a writer whose entry another mover took): the log is
    // neither opened nor locked.
    {
        PreparedStatement waiting = main.prepared(kAnyWaitingSql);
        const bool any = waiting.next();
        if (waiting.outcome().isFailed()) {
            // A database made before the queue, where no entry was ever written: nothing waits.
            const Result<DbRows> table = main.query(
                QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'LogPending'"));
            return table && table->isEmpty() ? Outcome::done() : waiting.outcome();
        }
        if (!any)
            return Outcome::done();
    }
    const bool opening = !m_db;
    if (const Outcome opened = opening ? open(mayAsk, main) : Outcome::done(); !opened)
        return opened;
    // A log made before LogMoved gets it once, when its connection is opened; should that
    // fail, the next move opens the log again and tries once more.
    if (opening) {
        if (const Outcome made = m_db->execScript(Schema::logMovedScript()); !made) {
            m_db.reset();
            return made;
        }
    }
    return moveInto(*m_db, main);
}

Outcome ActionLog::moveWaiting(Database &main)
{
    ActionLog log([](const QString &text) { return text; });
    return log.move(main, false);
}

Outcome ActionLog::moveInto(Database &log, Database &main)
{
    qint64 last = 0;
    {
        // The log's write lock, held from reading which entry was moved last to the commit of
        // the rows after it: two movers take turns, the second finding what the first moved.
        Transaction tx(log);
        if (!tx.isActive())
            return tx.begun();
        qint64 markId = 0;
        qint64 markNonce = 0;
        bool marked = false;
        {
            PreparedStatement marker = log.prepared(kMarkerSql);
            marked = marker.next();
            if (marker.outcome().isFailed())
                return marker.outcome();
            if (marked) {
                markId = marker.integer(0);
                markNonce = marker.integer(1);
            }
        }
        // The last entry moved, still here: a mover before ended between its commit on the log
        // and removing what it moved. It and every entry before it are in the log already.
        qint64 moved = 0;
        if (marked) {
            PreparedStatement still = main.prepared(kMarkedWaitingSql);
            if (still.bind(0, markId).bind(1, markNonce).next())
                moved = markId;
            else if (still.outcome().isFailed())
                return still.outcome();
        }
        // Every entry stored since: numbers are given under the main database's write lock, so
        // no entry numbered below one read here can still be on its way. Each is written as
        // it is read, its cells as SQLite holds them straight from one statement into the other.
        last = moved;
        qint64 lastNonce = 0;
        PreparedStatement entries = main.prepared(*kWaitingSql);
        entries.bind(0, moved);
        while (entries.next()) {
            last = entries.integer(0);
            lastNonce = entries.integer(1);
            if (entries.flag(2)) // given up
                continue;
            PreparedStatement::Cell fields[kLogColumnCount];
            quint32 present = 0;
            for (int i = 0; i < kLogColumnCount; ++i) {
                fields[i] = entries.cell(kWaitingLogColumn + i);
                if (fields[i].type != PreparedStatement::Storage::Null)
                    present |= 1u << i;
            }
            PreparedStatement insert = log.prepared(logInsertSql(present));
            for (int i = 0, position = 0; i < kLogColumnCount; ++i) {
                if (present & (1u << i))
                    insert.bind(position++, fields[i]);
            }
            if (const Outcome inserted = insert.exec(); !inserted)
                return inserted;
        }
        if (entries.outcome().isFailed())
            return entries.outcome();
        if (last == 0)
            return tx.commit();
        if (last > moved) {
            PreparedStatement mark = log.prepared(kMarkSql);
            if (const Outcome written = mark.bind(0, last).bind(1, lastNonce).exec(); !written)
                return written;
        }
        if (const Outcome committed = tx.commit(); !committed)
            return committed;
    }
    // In the log now: a failure here leaves them for the next mover to remove.
    Transaction tx(main);
    if (!tx.isActive())
        return Outcome::done();
    if (main.prepared(kRemoveMovedSql).bind(0, last).exec())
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

Outcome ActionLog::open(bool mayAsk, Database &main)
{
    if (m_db)
        return Outcome::done();
    const Database::Journal journal = journalOf(main);
    for (;;) {
        const Result<DataFolder> folder = DataFolder::beside(main, DataDirectory());
        m_path = folder ? folder->shownPath(kLogFile) : DataFile(kLogFile);
        Result<std::unique_ptr<Database>> opened = OpenDatabaseIn(folder, kLogFile, journal);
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
                AskAndRepair(*folder, kLogFile, kLogFilePrefix + m_translate(QStringLiteral(" appears to be corrupted, attempt to repair?")),
                             kLogFilePrefix + m_translate(QStringLiteral("cannot be opened exclusively")), Prompt::Critical);
            if (repaired)
                continue;
            if (repaired.isFailed())
                Prompt::instance().message(kLogFilePrefix + m_translate(QStringLiteral("could not be repaired")),
                                           Prompt::Ok);
            EndProgramAtOnce(ErrorExitCode);
            return ending;
        }
        // Any other failure to open: the box names the error number in place of a module. The
        // log is opened only to move the entries of a change already stored: the box says so,
        // or the person would make the change again.
        AppError told = FromDatabaseFailure(error);
        told.description += QStringLiteral("\r\n") + entryWaits();
        if (ReportError(told, QString::number(error.number())) == Prompt::AnswerRetry)
            continue;
        // Ignore: the program cannot go on without its log. The open is asked in the middle of
        // an operation, whose windows and database the orderly exit unloads: it ends at once,
        // as Abort has ended it already.
        if (!Aborting())
            EndProgramAtOnce(ErrorExitCode);
        return ending;
    }
}
