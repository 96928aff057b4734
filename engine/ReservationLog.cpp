// The action log: one row in DKRLOG.MDB for each addition, change, move and deletion made
// through the Reservation record, while Database/Logging is on.

#include "Reservation.h"

#include "AppControl.h"
#include "Clock.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "Prompt.h"
#include "RowValues.h"
#include "ScopedText.h"
#include "Settings.h"

namespace {

const QString kLogFile = QStringLiteral("dkrlog.mdb");
// The messages about a damaged log name the file, then a blank, then the translated text.
const QString kLogFilePrefix = QStringLiteral("dkrlog.mdb ");
const QString kNoComment = QStringLiteral("<none>");
// An input box that keeps coming back empty belongs to a program without a user (its
// prompt answers by itself); past this many answers the entry is written without a name.
constexpr int kMaxNameQuestions = 50;

QVariant dateOrNull(const QDateTime &value)
{
    return value.isValid() ? QVariant(value) : QVariant();
}

} // namespace

void Reservation::logAction(const QString &action, const QString &caller)
{
    PendingLog entry{action, caller, Clock::instance().now(), m_data, QString(), false};
    if (m_deferLog) {
        // A copy writes its entries after its transaction: the log may ask the user.
        m_pendingLogs.append(entry);
        return;
    }
    runReported(QStringLiteral("Log Write"), [&]() -> int { return writeLog(entry) ? 1 : kFailed; }, 0);
}

void Reservation::flushLogs()
{
    QList<PendingLog> entries;
    entries.swap(m_pendingLogs);
    setTask(QStringLiteral("Log File"));
    for (PendingLog &entry : entries)
        runReported(QStringLiteral("Log Write"), [&]() -> int { return writeLog(entry) ? 1 : kFailed; }, 0);
}

bool Reservation::writeLog(PendingLog &entry)
{
    bool ok = false;
    const int logging = ReadSettingInt(SettingKeys::DatabaseLogging, &ok);
    if (!ok) {
        const ScopedText scope(m_procedure, entry.caller);
        return fail(QStringLiteral("Type mismatch (setting Database/Logging is not a number)"));
    }
    if (logging == 0)
        return true;
    if (!openLogDatabase())
        return false;

    const bool mayAsk = interactive();
    for (int asked = 0; mayAsk && m_logName.isEmpty() && asked < kMaxNameQuestions; ++asked) {
        bool answered = false;
        const QString name = Prompt::instance().input(tr(QStringLiteral("Enter your name for the log file")),
                                                      tr(QStringLiteral("Deskora Action Log")), QString(), &answered);
        if (AppControl::quitRequested())
            break;
        if (answered)
            m_logName = name;
    }

    if (!entry.asked) {
        entry.asked = true;
        QString comment;
        if (mayAsk) {
            const int comments = ReadSettingInt(SettingKeys::DatabaseComments, &ok);
            if (!ok)
                return fail(QStringLiteral("Type mismatch (setting Database/Comments is not a number)"));
            if (comments != 0) {
                comment = Prompt::instance().input(tr(QStringLiteral("Enter Comment for the log file")), entry.action,
                                                   m_lastComment, &ok);
                if (!ok)
                    comment.clear();
            }
        }
        entry.comment = comment.isEmpty() ? kNoComment : comment;
        m_lastComment = entry.comment;
    }

    const ReservationData &v = entry.values;
    RowValues row;
    row.put(QStringLiteral("Date"), entry.when);
    row.put(QStringLiteral("User"), m_logName);
    row.putText(QStringLiteral("Change"), entry.action.left(10));
    row.put(QStringLiteral("Comment"), entry.comment);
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
    if (!m_logDb->exec(row.insertSql(QStringLiteral("Log")), row.params()))
        return fail(m_logDb->lastError());
    return true;
}

bool Reservation::openLogDatabase()
{
    if (m_logDb)
        return true;
    const QString path = m_logPath.isEmpty() ? DataFile(kLogFile) : m_logPath;
    for (;;) {
        DbError error;
        m_logDb = Database::open(path, &error);
        if (m_logDb)
            return true;
        // Without a user nobody can be asked: the entry is not written and the failure
        // goes to the program's error sink.
        if (!interactive())
            return fail(error);

        if (error.code == DbError::Damaged) {
            switch (AskAndRepair(path, kLogFilePrefix + tr(QStringLiteral(" appears to be corrupted, attempt to repair?")),
                                 kLogFilePrefix + tr(QStringLiteral("cannot be opened exclusively")), Prompt::Critical)) {
            case RepairResult::Repaired:
                continue;
            case RepairResult::Declined:
            case RepairResult::InUse:
                AppControl::requestQuit();
                return false;
            case RepairResult::Failed:
                Prompt::instance().message(kLogFilePrefix + tr(QStringLiteral("could not be repaired")), Prompt::Ok);
                AppControl::requestQuit();
                return false;
            }
        }
        // Any other failure to open: the box names the error number in place of a module.
        ReportError(FromDbError(error), QString::number(error.code));
        if (ErrorBoxAnswer == Prompt::AnswerRetry)
            continue;
        AppControl::requestQuit();
        return false;
    }
}
