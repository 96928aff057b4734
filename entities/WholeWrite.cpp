/*
 * Runs a caller's writes in a loop that ends on success, on a refusal, or on any answer to the
 * error box but Retry. The transaction lives in an inner block, so it has ended before the box
 * waits for the user. Failed reads from elsewhere take the same route to the box, while a refusal
 * with a text goes to a plain message box.
 */
#include "WholeWrite.h"

#include "AppControl.h"
#include "Database.h"
#include "ErrorBox.h"
#include "Prompt.h"

namespace {

// The error the box shows: the failure's, or a general one when it has no description.
Outcome failureOf(const Outcome &failure, const QString &general)
{
    // A failure without a reason would open an empty box, so the general text and number stand in.
    if (failure.reason().isEmpty())
        return Outcome::failed(general, ErrorNumber::Generic);
    return failure.asFailure();
}

const QString kModule = QStringLiteral("Internal Data");
const QString kNotRead = QStringLiteral("The database could not be read");

Outcome report(const Outcome &error, const QString &module, const QString &procedure, const QString &task,
               Prompt::Answer *answer = nullptr)
{
    Prompt::instance().setBusy(false);
    const Prompt::Answer given = HandleError(FromDatabaseFailure(error), module, procedure,
                                             task.isEmpty() ? QStringLiteral("undefined") : task);
    if (answer)
        *answer = given;
    return error;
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
        // Declared inside the loop, so a retry starts with an empty task, and outside the
        // transaction's block, since the report needs both afterwards.
        QString task;
        Outcome failure;
        {
            Transaction tx(db);
            if (!tx.isActive()) {
                failure = tx.begun();
            } else {
                const Outcome result = body(&task);
                // Leaving here destroys the uncommitted transaction, and no box opens.
                if (result.isRefused())
                    return result;
                // A failed commit replaces the body's Done and is reported like a failed body.
                failure = result.isDone() ? tx.commit() : result;
                if (failure.isDone())
                    return result;
            }
        } // rolled back here, before anything is shown
        Prompt::Answer answer = Prompt::AnswerIgnore;
        const Outcome reported = report(failureOf(failure, QStringLiteral("The changes could not be stored")), module,
                                        procedure, task, &answer);
        // Once the program is asked to quit, Retry no longer repeats the body.
        if (answer != Prompt::AnswerRetry || AppControl::quitRequested())
            return reported;
    }
}

Outcome ReportDbFailure(const Outcome &failure, const QString &procedure, const QString &task)
{
    return report(failureOf(failure, kNotRead), kModule, procedure, task);
}

Outcome RefuseWithMessage(const QString &reason, Prompt::Icon icon)
{
    Prompt::instance().message(reason, Prompt::Ok, icon);
    return Outcome::refused(reason);
}
