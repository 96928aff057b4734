#include "WholeWrite.h"

#include "AppControl.h"
#include "Database.h"
#include "ErrorBox.h"
#include "Prompt.h"

WriteResult WriteWhole(Database &db, const QString &procedure,
                       const std::function<WriteResult(QString *task)> &body)
{
    for (;;) {
        QString task;
        DbError error;
        {
            Transaction tx(db);
            if (!tx.isActive()) {
                error = db.lastError();
            } else {
                const WriteResult result = body(&task);
                if (result == WriteResult::Refused)
                    return WriteResult::Refused;
                if (result == WriteResult::Done && tx.commit())
                    return WriteResult::Done;
                error = db.lastError();
            }
        } // rolled back here, before anything is shown
        if (!error)
            error = {DbError::Generic, QStringLiteral("The changes could not be stored")};
        Prompt::instance().setBusy(false);
        const int answer = HandleError(FromDbError(error), QStringLiteral("Internal Data"), procedure,
                                       task.isEmpty() ? QStringLiteral("undefined") : task);
        if (answer != Prompt::AnswerRetry || AppControl::quitRequested())
            return WriteResult::Failed;
    }
}

int ReportDbFailure(Database &db, const QString &procedure, const QString &task)
{
    DbError error = db.lastError();
    if (!error)
        error = {DbError::Generic, QStringLiteral("The database could not be read")};
    Prompt::instance().setBusy(false);
    return HandleError(FromDbError(error), QStringLiteral("Internal Data"), procedure,
                       task.isEmpty() ? QStringLiteral("undefined") : task);
}
