#include "HeldFolder.h"

#include "NativePath.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

Result<HeldFolder> HeldFolder::hold(UniqueFd folder)
{
    HeldFolder held;
    held.m_path = QStringLiteral("/proc/self/fd/%1/").arg(folder.get());
    struct stat open, named;
    if (::fstat(folder.get(), &open) != 0)
        return Outcome::failed(SystemErrorText(errno));
    if (::stat(QFile::encodeName(held.m_path).constData(), &named) != 0 || !SameFile(open, named))
        return Outcome::failed(QStringLiteral("%1 does not lead to it; /proc is needed").arg(held.m_path));
    held.m_fd = std::move(folder);
    return held;
}

QString HeldFolder::shown(const QString &text, const QString &folder) const
{
    if (!isValid())
        return text;
    QString said = text;
    said.replace(QStringLiteral("/proc/%1/fd/%2/").arg(::getpid()).arg(m_fd.get()), folder);
    return said.replace(m_path, folder);
}
