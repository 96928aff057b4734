#include "WholeWrite.h"

#include "AppControl.h"
#include "Database.h"
#include "ErrorBox.h"
#include "Prompt.h"

namespace {

// The error the box shows: the database's, or a general one when it has none.
DbError failureOf(const Database &db, const QString &general)
{
    DbError error = db.lastError();
    if (!error)
        error = {DbError::Generic, general};
    return error;
}

const QString kModule = QStringLiteral("Internal Data");

Outcome report(const DbError &error, const QString &module, const QString &procedure, const QString &task,
               Prompt::Answer *answer = nullptr)
{
    Prompt::instance().setBusy(false);
    const Prompt::Answer given = HandleError(FromDbError(error), module, procedure,
                                             task.isEmpty() ? QStringLiteral("undefined") : task);
    if (answer)
        *answer = given;
    return Outcome::failed(error.text, error.code);
}

} // namespace

Outcome WriteWhole(Database &db, const QString &procedure, const std::function<Outcome(QString *task)> &body)
{
    return WriteWhole(db, procedure, kModule, body);
}

Outcome WriteWhole(Database &db, const QString &procedure, const QString &module,
                   const std::function<Outcome(QString *task)> &body)
{
    for (;;) {
        QString task;
        DbError error;
        {
            Transaction tx(db);
            if (!tx.isActive()) {
                error = failureOf(db, QStringLiteral("The changes could not be stored"));
            } else {
                const Outcome result = body(&task);
                if (result.isRefused())
                    return result;
                if (result.isDone() && tx.commit())
                    return result;
                error = result.isFailed() && !result.reason().isEmpty() && !db.lastError()
                            ? DbError{result.number() ? result.number() : int(DbError::Generic), result.reason()}
                            : failureOf(db, QStringLiteral("The changes could not be stored"));
            }
        } // rolled back here, before anything is shown
        Prompt::Answer answer = Prompt::AnswerIgnore;
        const Outcome failure = report(error, module, procedure, task, &answer);
        if (answer != Prompt::AnswerRetry || AppControl::quitRequested())
            return failure;
    }
}

Outcome ReportDbFailure(Database &db, const QString &procedure, const QString &task)
{
    return report(failureOf(db, QStringLiteral("The database could not be read")), kModule, procedure, task);
}

Outcome RefuseWithMessage(const QString &reason, Prompt::Icon icon)
{
    Prompt::instance().message(reason, Prompt::Ok, icon);
    return Outcome::refused(reason);
}
