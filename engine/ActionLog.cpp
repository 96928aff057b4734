#include "ActionLog.h"

#include "AppControl.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "Prompt.h"
#include "RowValues.h"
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

Outcome ActionLog::write(Entry &entry, bool mayAsk)
{
    if (const Outcome opened = open(mayAsk); !opened)
        return opened;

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

    if (!entry.asked) {
        entry.asked = true;
        QString comment;
        if (mayAsk) {
            bool ok = false;
            const int comments = ReadSettingInt(SettingKeys::DatabaseComments, &ok);
            if (!ok)
                return Outcome::failed(QStringLiteral("Type mismatch (setting Database/Comments is not a number)"),
                                       ErrorNumber::Generic);
            if (comments != 0) {
                comment = Prompt::instance().input(m_translate(QStringLiteral("Enter Comment for the log file")),
                                                   entry.action, m_lastComment, &ok);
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
    row.put(QStringLiteral("User"), m_userName);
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
    if (const Result<DbChange> inserted = m_db->execute(row.insertSql(QStringLiteral("Log")), row.params()); !inserted)
        return inserted.outcome();
    return Outcome::done();
}

Outcome ActionLog::open(bool mayAsk)
{
    if (m_db)
        return Outcome::done();
    const QString path = m_path.isEmpty() ? DataFile(kLogFile) : m_path;
    for (;;) {
        Result<std::unique_ptr<Database>> opened = Database::open(path);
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
            AppControl::requestQuit();
            return ending;
        }
        // Any other failure to open: the box names the error number in place of a module.
        if (ReportError(FromDatabaseFailure(error), QString::number(error.number()))
            == Prompt::AnswerRetry)
            continue;
        AppControl::requestQuit();
        return ending;
    }
}
