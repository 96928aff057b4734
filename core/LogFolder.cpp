/*
 * Builds log folders and turns one into a path for a single write. choose() and gateway() set the
 * flags that reach() reads: a flagged folder is judged on each call, and a refusal comes back in
 * place of a path.
 */
#include "LogFolder.h"

#include "DataFolder.h"
#include "ProgramLog.h"
#include "Settings.h"
#include "Shutdown.h"

LogFolder LogFolder::choose(const QString &programDirectory, const QString &dataDirectory)
{
    LogFolder folder(ProgramLog::chooseDirectory(programDirectory, dataDirectory));
    // Compared as text, so a program directory spelt the same as the data directory counts as the
    // data folder too.
    folder.m_dataFolder = folder.m_directory == dataDirectory;
    return folder;
}

LogFolder LogFolder::gateway(const QString &directory)
{
    LogFolder folder(directory);
    folder.m_gateway = true;
    return folder;
}

QString LogFolder::path(const QString &name) const
{
    return JoinPath(m_directory, name);
}

QString LogFolder::Reached::path(const QString &name) const
{
    return JoinPath(m_folder, name);
}

Result<LogFolder::Reached> LogFolder::reach() const
{
    Reached reached;
    // A plain folder needs no judging, so m_held stays null.
    if (!m_dataFolder && !m_gateway) {
        reached.m_folder = m_directory;
        return reached;
    }
    const Result<DataFolder> judged = m_gateway ? JudgeGatewayFolder(m_directory, SiteFolder::OnRefusal::GoesOn)
                                                : DataFolder::judge(m_directory, SiteFolder::OnRefusal::GoesOn);
    if (!judged)
        return judged.outcome();
    reached.m_folder = judged->folderPath();
    reached.m_held = judged->held();
    return reached;
}
