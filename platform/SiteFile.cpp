#include "SiteFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

unsigned SiteFile::madeNew(int fd, const QByteArray &nativePath)
{
    const qsizetype slash = nativePath.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArrayLiteral(".") : slash == 0 ? QByteArrayLiteral("/")
                                                                              : nativePath.left(slash);
    struct stat shared;
    struct stat made;
    if (::stat(folder.constData(), &shared) != 0 || (shared.st_mode & S_IWGRP) == 0 || ::fstat(fd, &made) != 0)
        return 0;
    // Without the set-group-id bit on the folder the file has the maker's own group: it is
    // given the folder's, which a maker outside that group cannot give. Then the file stays
    // as the umask made it: read and write for a group that is not the site's would open it
    // to the wrong people.
    if (made.st_gid != shared.st_gid && ::fchown(fd, uid_t(-1), shared.st_gid) != 0)
        return 0;
    constexpr mode_t Site = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;
    return ::fchmod(fd, (made.st_mode & 0777) | Site) == 0 ? Site : 0;
}

void SiteFile::takesPlaceOf(int fd, const struct stat &previous)
{
    // The owner first: a change of owner or group may take the set-id bits away. Only root
    // gives a file away; anyone gives one of their own groups.
    if (::fchown(fd, ::geteuid() == 0 ? previous.st_uid : uid_t(-1), previous.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), previous.st_gid);
    ::fchmod(fd, previous.st_mode & 07777);
}

bool SiteFile::giveGroupAndMode(int fd, gid_t group, mode_t mode)
{
    // The group first: a change of group may take the set-id bits away. A group this user is
    // no member of cannot be given: the file keeps the one it has.
    const bool grouped = ::fchownat(fd, "", uid_t(-1), group, AT_EMPTY_PATH) == 0;
    if (::fchmod(fd, mode) == 0)
        return grouped;
    // A descriptor that only names the file (O_PATH) takes no fchmod; the file it names does.
    return errno == EBADF && ::chmod(("/proc/self/fd/" + QByteArray::number(fd)).constData(), mode) == 0 && grouped;
}

void SiteFile::takesPlaceOf(const QString &path, const QString &previous)
{
    struct stat before;
    if (::lstat(QFile::encodeName(previous).constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        takesPlaceOf(fd, before);
    ::close(fd);
}

namespace {

// Whether the user `uid` is a member of the group `gid`. A user the system does not know is
// taken for one: the files asked about have the group already, which a user other than root
// gives a file only as a member (or makes it in a folder of that group that only its members
// may write).
bool isMember(uid_t uid, gid_t gid)
{
    passwd entry;
    passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return true;
    if (found->pw_gid == gid)
        return true;
    constexpr int MaxGroups = 256;
    int count = MaxGroups;
    std::vector<gid_t> groups(MaxGroups);
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0)
        return true;
    return std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

} // namespace

bool SiteFile::mayWrite(uid_t uid, const struct stat &file)
{
    if (uid == 0)
        return true;
    if (uid == file.st_uid)
        return file.st_mode & S_IWUSR;
    if (isMember(uid, file.st_gid))
        return file.st_mode & S_IWGRP;
    return file.st_mode & S_IWOTH;
}
