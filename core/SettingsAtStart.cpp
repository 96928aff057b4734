#include "SettingsAtStart.h"

#include "ErrorBox.h"
#include "Prompt.h"
#include "Shutdown.h"

#include <cstdio>

bool CheckSettingsAtStart(SettingsFiles files)
{
    const Outcome readable = CheckSettingsFiles(files);
    if (readable)
        return true;
    // A reason that is a sentence of its own (to log in anew) ends with its own stop.
    const QString reason = readable.reason();
    const QString message =
        reason + (reason.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + QStringLiteral("\r\nDKR will shut down.");
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    Prompt::instance().message(message, Prompt::Ok, Prompt::Critical);
    EndProgram(ErrorExitCode);
    return false;
}
