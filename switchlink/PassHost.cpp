#include "PassHost.h"

#include "SwitchErrors.h"

void PassHost::logError(const AppError &error, const QString &phrase, const QString &task)
{
    countError();
    PostMessage(SwitchErrors::errorLine(error) + phrase + task);
}
