/*
 * Shared behaviour for every host: errors are counted before they are posted, and settings and the
 * instant come from readSetting and the process clock.
 */
#include "PassHost.h"

#include "Clock.h"
#include "SwitchErrors.h"

void PassHost::logError(const Outcome &error, const QString &phrase, const QString &task)
{
    countError();
    PostMessage(SwitchErrors::errorLine(error) + phrase + task);
}

QString PassHost::setting(const SettingKey &key, const QString &def)
{
    return readSetting(QString::fromLatin1(key.section), QString::fromLatin1(key.key), def);
}

QDateTime PassHost::instant() const
{
    return Clock::instance().instant();
}
