#include "ErrorBox.h"

#include "AppControl.h"
#include "Database.h"
#include "Translate.h"
#include "Progress.h"
#include "Prompt.h"
#include "Shutdown.h"

#include <QDebug>
#include <QDir>

QString ErrorBoxText(const AppError &error, const std::optional<QString> &module,
                     const std::optional<QString> &procedure, const std::optional<QString> &task)
{
    static const QString lineBreak = QStringLiteral("\r\n");
    QString text = error.description;
    if (module)
        text += lineBreak + QStringLiteral("Module = ") + *module;
    if (procedure)
        text += lineBreak + QStringLiteral("Procedure = ") + *procedure;
    if (task)
        text += lineBreak + QStringLiteral("Task = ") + *task;
    return text;
}

namespace {
// Error boxes up, one over another.
int g_boxesUp = 0;

// One line on standard error for `error`, telling `what` with the box's captions.
void logError(const AppError &error, const QString &what, const std::optional<QString> &module,
              const std::optional<QString> &procedure, const std::optional<QString> &task)
{
    const QString captions = ErrorBoxText(AppError{}, module, procedure, task).replace(QStringLiteral("\r\n"), QStringLiteral("; "));
    qWarning().noquote() << error.source + QStringLiteral(" Error ") + QString::number(error.number) + QStringLiteral(": ") + what
                                + captions;
}
} // namespace

bool ErrorBoxUp()
{
    return g_boxesUp > 0;
}

bool Aborting()
{
    return AppControl::ending();
}

void LogPassedOver(const QString &text)
{
    qWarning().noquote() << QStringLiteral("Not told, as the program is ending: ") + text;
}

void LogErrorDetail(const AppError &error, const std::optional<QString> &module,
                    const std::optional<QString> &procedure, const std::optional<QString> &task)
{
    if (error.detail.isEmpty() || error.detail == error.description)
        return;
    // The box speaks to the user; the statement behind it is for whoever mends the program.
    logError(error, error.detail, module, procedure, task);
}

Prompt::Answer ReportError(const AppError &error, std::optional<QString> module,
                           std::optional<QString> procedure, std::optional<QString> task)
{
    LogErrorDetail(error, module, procedure, task);
    if (Aborting()) {
        // The program ends (the user chose Abort, or the shutdown check ended it): a failure of
        // a window going meanwhile (its save, say) is logged and passed over, never asked.
        logError(error, error.description, module, procedure, task);
        return Prompt::AnswerIgnore;
    }
    const QString text = ErrorBoxText(error, module, procedure, task);
    ++g_boxesUp;
    const Prompt::Answer answer = Prompt::instance().message(
        text, Prompt::AbortRetryIgnore, Prompt::Exclamation, error.source + QStringLiteral(" Error"));
    --g_boxesUp;
    if (answer == Prompt::AnswerAbort) {
        // Abort ends the program at once, without a further question, and the exit code
        // tells a script that it ended on an error. The operation that asked never goes on:
        // its windows and its database are gone.
        EndProgramAtOnce(ErrorExitCode);
        return answer;
    }
    ShowProgress(QString());
    return answer;
}

Prompt::Answer HandleError(const AppError &error, const QString &module, const QString &procedure,
                           const QString &task)
{
    return ReportError(error, module, procedure, task.isEmpty() ? QStringLiteral("undefined") : task);
}

QString DatabaseFileLine(const Outcome &failure, const QString &path,
                         const std::function<QString(const QString &)> &translate)
{
    if (failure.statement().isEmpty())
        return QString();
    return QStringLiteral("\r\n") + translate(QStringLiteral("Database file: %1")).arg(QDir::toNativeSeparators(path));
}

namespace {

// What failed, and what the user may do about it (empty where nothing helps at once).
struct FailureWords
{
    QString cause;
    QString remedy;
};

FailureWords databaseFailureWords(const Outcome &failure)
{
    switch (failure.number()) {
    case ErrorNumber::Busy:
        return {Translate(QStringLiteral("The database is in use by another program.")),
                Translate(QStringLiteral("Try again in a moment."))};
    case ErrorNumber::DiskFull:
        return {Translate(QStringLiteral("The disk that holds the database is full.")),
                Translate(QStringLiteral("Make room on it, then try again."))};
    case ErrorNumber::ReadOnly:
        return {Translate(QStringLiteral("The database file is read-only, so nothing can be stored in it.")), QString()};
    case ErrorNumber::Permission:
        return {Translate(QStringLiteral("This program is not permitted to write to the database file.")), QString()};
    case ErrorNumber::IoError:
        return {Translate(QStringLiteral("The disk that holds the database could not be read or written.")), QString()};
    case ErrorNumber::CantOpen:
        return {Translate(QStringLiteral("The database file, or the journal kept beside it, could not be opened.")),
                QString()};
    default:
        return {failure.reason(), QString()};
    }
}

} // namespace

QString DatabaseFailureInWords(const Outcome &failure)
{
    const FailureWords words = databaseFailureWords(failure);
    return words.remedy.isEmpty() ? words.cause : words.cause + QLatin1Char(' ') + words.remedy;
}

QString DatabaseFailureCause(const Outcome &failure)
{
    return databaseFailureWords(failure).cause;
}

AppError FromDatabaseFailure(const Outcome &failure)
{
    return AppError{failure.number(), DatabaseFailureInWords(failure), QStringLiteral("Database"), failure.diagnostic()};
}

QString InUsersWords(const Outcome &outcome)
{
    if (!outcome.isFailed())
        return outcome.reason();
    const AppError error = FromOutcome(outcome);
    LogErrorDetail(error);
    return error.description;
}

AppError FromOutcome(const Outcome &failure)
{
    // A failure of the database layer names its statement: the box words it as any other
    // database failure, and the statement goes to the log.
    if (!failure.statement().isEmpty())
        return FromDatabaseFailure(failure);
    return AppError{failure.number(), failure.reason(), QStringLiteral("Deskora"), {}};
}
