#include "ErrorBox.h"

#include "AppControl.h"
#include "Progress.h"
#include "Prompt.h"
#include "Shutdown.h"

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

Prompt::Answer ReportError(const AppError &error, std::optional<QString> module,
                           std::optional<QString> procedure, std::optional<QString> task)
{
    const QString text = ErrorBoxText(error, module, procedure, task);
    const Prompt::Answer answer = Prompt::instance().message(
        text, Prompt::AbortRetryIgnore, Prompt::Exclamation, error.source + QStringLiteral(" Error"));
    if (answer == Prompt::AnswerAbort) {
        // Abort ends the program at once, without a further question, and the exit code
        // tells a script that it ended on an error.
        UnloadAll();
        AppControl::requestQuit(ErrorExitCode);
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

AppError FromDatabaseFailure(const Outcome &failure)
{
    return AppError{failure.number(), failure.reason(), QStringLiteral("Database")};
}

AppError FromOutcome(const Outcome &failure)
{
    return AppError{failure.number(), failure.reason(), QStringLiteral("Deskora")};
}
