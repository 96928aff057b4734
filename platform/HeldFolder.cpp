/*
 * Turns an open folder descriptor into a path prefix under /proc/self/fd, checked to reach that
 * same folder before it is handed out, and swaps the prefix back for the user's folder name in
 * messages.
 */
#include "HeldFolder.h"

#include "NativePath.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

Result<HeldFolder> HeldFolder::hold(UniqueFd folder, const QString &shownAs)
{
    HeldFolder held;
    // An empty name stays empty, which makes the one-argument shown() return its text unchanged.
    held.m_named = shownAs.isEmpty() || shownAs.endsWith(QLatin1Char('/')) ? shownAs : shownAs + QLatin1Char('/');
    held.m_path = QStringLiteral("/proc/self/fd/%1/").arg(folder.get());
    struct stat open, named;
    if (::fstat(folder.get(), &open) != 0)
        return Outcome::failed(SystemErrorText(errno));
    if (::stat(QFile::encodeName(held.m_path).constData(), &named) != 0 || !SameFile(open, named))
        return Outcome::failed(QStringLiteral("%1 does not lead to it; /proc is needed").arg(held.m_path));
    // Moving keeps the descriptor's number, on which m_path was built.
    held.m_fd = std::move(folder);
    return held;
}

QString HeldFolder::shown(const QString &text, const QString &folder) const
{
    if (!isValid())
        return text;
    QString said = text;
    // With process 812 and descriptor 7, "/proc/812/fd/7/a.db" becomes "/srv/a.db" for folder
    // "/srv/"; the closing slash keeps descriptor 71 from matching.
    said.replace(QStringLiteral("/proc/%1/fd/%2/").arg(::getpid()).arg(m_fd.get()), folder);
    return said.replace(m_path, folder);
}

bool HeldFolder::isSameFolder(const HeldFolder &other) const
{
    struct stat mine, theirs;
    return isValid() && other.isValid() && ::fstat(m_fd.get(), &mine) == 0 && ::fstat(other.m_fd.get(), &theirs) == 0
           && SameFile(mine, theirs);
}
