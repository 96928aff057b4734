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
    const QString message = readable.reason() + QStringLiteral(".\r\nDKR will shut down.");
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    Prompt::instance().message(message, Prompt::Ok, Prompt::Critical);
    EndProgram(ErrorExitCode);
    return false;
}
