#include "SiteFile.h"

#include "NativePath.h"
#include "UserDatabase.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The mode bits `mode` leaves once `others` is applied.
mode_t allowedTo(mode_t mode, SiteFile::Others others)
{
    return others == SiteFile::Others::Nothing ? mode & ~mode_t(S_IRWXO) : mode;
}

Outcome systemFailure(int code)
{
    return Outcome::failed(SystemErrorText(code));
}

} // namespace

unsigned SiteFile::madeNew(int fd, const QByteArray &nativePath)
{
    return madeNew(fd, nativePath, Others::AsUmaskLeaves);
}

namespace {

// What madeNew gives a file, or a folder (its group enters it too: `site`), made in the folder
// `shared` describes (nullptr: one that could not be looked at).
unsigned giveWhatTheFolderGives(int fd, const struct stat *shared, SiteFile::Others others, mode_t site)
{
    struct stat made;
    if (::fstat(fd, &made) != 0)
        return 0;
    // A folder keeps the set-group-id bit its folder handed down.
    const mode_t asMade = made.st_mode & 07777;
    const auto madeByUmask = [&] {
        if (allowedTo(asMade, others) != asMade)
            ::fchmod(fd, allowedTo(asMade, others));
        return 0u;
    };
    if (!shared || (shared->st_mode & S_IWGRP) == 0)
        return madeByUmask();
    // Without the set-group-id bit on the folder the file has the maker's own group: it is
    // given the folder's, which a maker outside that group cannot give (giveGroupAndMode).
    if (!SiteFile::giveGroupAndMode(fd, shared->st_gid, allowedTo(asMade | site, others)))
        return 0;
    return site;
}

} // namespace

mode_t SiteFile::creationMode(Others others)
{
    return allowedTo(0666, others);
}

namespace {

// What madeNew gives a file made in the folder `folder` describes.
unsigned giveWhatTheFolderGivesAFile(int fd, const struct stat *folder, SiteFile::Others others)
{
    return giveWhatTheFolderGives(fd, folder, others, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP);
}

// The folder `nativePath` lies in, looked at into *info; nullptr when it cannot be.
const struct stat *folderOf(const QByteArray &nativePath, struct stat *info)
{
    return ::stat(NativeFolderOf(nativePath).constData(), info) == 0 ? info : nullptr;
}

} // namespace

unsigned SiteFile::madeNew(int fd, const QByteArray &nativePath, Others others)
{
    struct stat folder;
    return giveWhatTheFolderGivesAFile(fd, folderOf(nativePath, &folder), others);
}

unsigned SiteFile::madeNewIn(int fd, int folder, Others others)
{
    struct stat info;
    return giveWhatTheFolderGivesAFile(fd, ::fstat(folder, &info) == 0 ? &info : nullptr, others);
}

Outcome SiteFile::makeFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(QDir::cleanPath(QDir(path).absolutePath()));
    std::vector<QByteArray> missing;
    struct stat info;
    for (QByteArray folder = native; ::lstat(folder.constData(), &info) != 0; folder = NativeFolderOf(folder)) {
        if (errno != ENOENT || folder == NativeFolderOf(folder))
            return systemFailure(errno);
        missing.push_back(folder);
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        if (::mkdir(folder->constData(), 0777) != 0) {
            if (errno == EEXIST)
                continue; // made by another program meanwhile: theirs, as it is
            return systemFailure(errno);
        }
        const int fd = ::open(folder->constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return systemFailure(errno);
        struct stat in;
        giveWhatTheFolderGives(fd, folderOf(*folder, &in), Others::AsUmaskLeaves, S_IRWXU | S_IRWXG);
        ::close(fd);
    }
    if (::stat(native.constData(), &info) != 0)
        return systemFailure(errno);
    if (!S_ISDIR(info.st_mode))
        return Outcome::failed(QStringLiteral("%1 is not a folder").arg(path));
    return Outcome::done();
}

void SiteFile::takesPlaceOf(int fd, const struct stat &previous)
{
    takesPlaceOf(fd, previous, Others::AsUmaskLeaves);
}

void SiteFile::takesPlaceOf(int fd, const struct stat &previous, Others others)
{
    // The owner first: a change of owner or group may take the set-id bits away. Only root
    // gives a file away; anyone gives one of their own groups.
    if (::geteuid() == 0)
        (void)::fchown(fd, previous.st_uid, uid_t(-1));
    giveGroupAndMode(fd, previous.st_gid, allowedTo(previous.st_mode & 07777, others));
}

bool SiteFile::giveGroupAndMode(int fd, gid_t group, mode_t mode)
{
    // The group first: a change of group may take the set-id bits away. A group that cannot
    // be given leaves the file its own, which gets nothing.
    bool grouped = ::fchownat(fd, "", uid_t(-1), group, AT_EMPTY_PATH) == 0;
    if (!grouped) {
        struct stat info;
        grouped = ::fstat(fd, &info) == 0 && info.st_gid == group;
        if (!grouped)
            mode &= ~mode_t(S_IRWXG);
    }
    if (::fchmod(fd, mode) == 0)
        return grouped;
    // A descriptor that only names the file (O_PATH) takes no fchmod; the file it names does.
    return errno == EBADF && ::chmod(("/proc/self/fd/" + QByteArray::number(fd)).constData(), mode) == 0 && grouped;
}

void SiteFile::keepsStanding(int fd, const struct stat &info, Others others)
{
    const mode_t mode = info.st_mode & 07777;
    if (allowedTo(mode, others) != mode && (::geteuid() == 0 || ::geteuid() == info.st_uid))
        ::fchmod(fd, allowedTo(mode, others));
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

bool SiteFile::mayWrite(uid_t uid, const struct stat &file)
{
    if (uid == 0)
        return true;
    if (uid == file.st_uid)
        return file.st_mode & S_IWUSR;
    // A user the user database does not know, or does not answer for, is no member: the
    // group a file carries says nothing of its owner (a folder that hands its group down gives
    // it to whatever anyone makes in it).
    if (UserDatabase::instance().memberOf(uid, file.st_gid).valueOr(false))
        return file.st_mode & S_IWGRP;
    return file.st_mode & S_IWOTH;
}

bool SiteFile::othersMayWrite(const struct stat &folder)
{
    // Its group's members and everyone else may write it only by these bits (mayWrite).
    return folder.st_mode & (S_IWGRP | S_IWOTH);
}

bool SiteFile::readyToTakePlaceOf(int fd, const QByteArray &temporary, const QByteArray &target, Others others)
{
    struct stat there;
    if (::lstat(target.constData(), &there) == 0 && S_ISREG(there.st_mode)) {
        takesPlaceOf(fd, there, others);
        return true;
    }
    madeNew(fd, temporary, others);
    return false;
}

bool SiteFile::readyToTakePlaceIn(int fd, int folder, const QByteArray &target, Others others)
{
    struct stat there;
    if (::fstatat(folder, target.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(there.st_mode)) {
        takesPlaceOf(fd, there, others);
        return true;
    }
    madeNewIn(fd, folder, others);
    return false;
}

namespace {

// This process's umask, as the system tells it without changing it (umask() sets one, which
// another thread making a file meanwhile would get); where it does not tell, one that leaves
// others nothing.
mode_t currentUmask()
{
    constexpr mode_t KeepsOthersOut = 077;
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return KeepsOthersOut;
    char text[4096];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return KeepsOthersOut;
    text[n] = '\0';
    constexpr char Key[] = "\nUmask:";
    const char *line = std::strstr(text, Key);
    if (!line)
        return KeepsOthersOut;
    const char *value = line + sizeof Key - 1;
    char *end = nullptr;
    const unsigned long mask = std::strtoul(value, &end, 8);
    return end == value ? KeepsOthersOut : mode_t(mask & 0777);
}

} // namespace

void SiteFile::givesOthersWhatTheUmaskLeaves(int fd)
{
    struct stat info;
    const mode_t others = 0666 & ~currentUmask() & S_IRWXO;
    if (others != 0 && ::fstat(fd, &info) == 0 && (info.st_mode & S_IRWXO) != others)
        ::fchmod(fd, (info.st_mode & 07777 & ~mode_t(S_IRWXO)) | others);
}

void SiteFile::readyToTakePlaceOf(const QString &temporary, const QString &target)
{
    const QByteArray native = QFile::encodeName(temporary);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        readyToTakePlaceOf(fd, native, QFile::encodeName(target));
        if (::fstat(fd, &info) == 0 && (info.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR))
            ::fchmod(fd, (info.st_mode & 07777) | S_IRUSR | S_IWUSR);
    }
    ::close(fd);
}
