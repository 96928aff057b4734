/*
 * Lists a folder that other programs also write to, reads its files within a size limit, moves
 * unwanted ones aside and decides when a file has stood unchanged long enough to be taken. Names
 * are handled as raw bytes, and the listings and stamps look at the directory entry itself, so a
 * link is never taken for the file it points to. FileStamp captures a file's identity, size and
 * modification time. SettleWatch compares such stamps across repeated calls with a caller-given
 * time, keeping its memory per key until keepOnly() drops the keys no longer listed.
 */
#include "SharedFolderFiles.h"

#include "AtomicFile.h"
#include "NativePath.h"
#include "Replacement.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray ListedEntryPath(const QByteArray &directory, const QByteArray &name)
{
    // The name has to be one plain component, so that joining it cannot lead out of the directory;
    // anything else gives an empty path, which callers have to check for.
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/'))
        return QByteArray();
    return directory.endsWith('/') ? directory + name : directory + '/' + name;
}

Result<QList<QByteArray>> ListFiles(const QString &directory, const QByteArray &extension)
{
    const QByteArray dirPath = QFile::encodeName(directory);
    DIR *dir = ::opendir(dirPath.constData());
    if (!dir)
        return Outcome::failed(QStringLiteral("The directory %1 cannot be listed: %2").arg(directory, SystemErrorText(errno)));
    QList<QByteArray> names;
    // Both sides are lowered before they are compared, so "A.TXT" matches ".txt". The name must
    // also be longer than the extension; an empty extension lets every name through that is not
    // hidden.
    const QByteArray wanted = extension.toLower();
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // Dot-files are hidden files, which a directory's file list leaves out.
        if (name.startsWith('.') || name.size() <= wanted.size() || !name.right(wanted.size()).toLower().endsWith(wanted))
            continue;
        // Only what the answering side wrote here: a link could point anywhere.
        struct stat info;
        // Looked up through the open directory rather than by path, so the entry checked is in the
        // folder being listed. An entry that vanished since readdir() is skipped as well.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        names.append(name);
    }
    ::closedir(dir);
    // Sorted without regard to case, with ties broken by bytes: "a.txt" comes before "B.txt", and
    // "A.txt" before "a.txt". The order thus does not depend on how the file system lists its
    // entries.
    std::sort(names.begin(), names.end(), [](const QByteArray &a, const QByteArray &b) {
        const int order = qstricmp(a.constData(), b.constData());
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

// Compares names without regard to case, so "Report.txt" is found taken by "report.TXT"; the
// result carries the spelling on disk. With several such entries the first one listed wins.
// Nothing is also the answer when the folder cannot be opened, so it does not prove that the name
// is free.
std::optional<TakenName> FindTakenName(const QString &directory, const QByteArray &name)
{
    DIR *dir = ::opendir(QFile::encodeName(directory).constData());
    if (!dir)
        return std::nullopt;
    std::optional<TakenName> taken;
    while (const dirent *entry = ::readdir(dir)) {
        if (qstricmp(entry->d_name, name.constData()) != 0)
            continue;
        struct stat info;
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since it was listed
        const QString kind = S_ISREG(info.st_mode)   ? QStringLiteral("a file")
                             : S_ISDIR(info.st_mode) ? QStringLiteral("a folder")
                             : S_ISLNK(info.st_mode) ? QStringLiteral("a link")
                                                     : QStringLiteral("a special file");
        taken = TakenName{QByteArray(entry->d_name), kind, S_ISREG(info.st_mode)};
        break;
    }
    ::closedir(dir);
    return taken;
}

BoundedRead ReadBoundedFile(const QString &path, qint64 maxBytes, LinkAtName link)
{
    return ReadBoundedFile(QFile::encodeName(path), maxBytes, link);
}

BoundedRead ReadBoundedFile(const QByteArray &nativePath, qint64 maxBytes, LinkAtName link)
{
    // A pipe put in the file's place cannot make the read wait.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (link == LinkAtName::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(nativePath.constData(), flags);
    if (fd < 0) {
        BoundedRead result;
        result.error = SystemErrorText(errno);
        return result;
    }
    BoundedRead result = ReadBoundedFile(fd, maxBytes);
    ::close(fd);
    return result;
}

BoundedRead ReadBoundedFile(int fd, qint64 maxBytes)
{
    BoundedRead result;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        result.error = SystemErrorText(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = QStringLiteral("not a plain file");
        return result;
    }
    // The size is looked at first so that a huge file is not read at all; the read itself
    // is bounded too, as the file may grow in between.
    if (info.st_size > maxBytes) {
        result.status = BoundedRead::TooLarge;
        return result;
    }
    // One byte more than allowed, to tell a file at the limit from one beyond it: with maxBytes 10
    // the buffer has 11 bytes, a file of 10 ends the loop with got at 10, and an eleventh byte
    // makes it TooLarge.
    result.bytes.resize(maxBytes + 1);
    qint64 got = 0;
    while (got <= maxBytes) {
        // Reads at explicit offsets, so it starts at the beginning wherever the descriptor stands
        // and leaves that position unmoved. A short read just goes round again; only 0 means the
        // end.
        const ssize_t n = ::pread(fd, result.bytes.data() + got, size_t(maxBytes + 1 - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = SystemErrorText(errno);
            result.bytes.clear();
            return result;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes) {
        result.status = BoundedRead::TooLarge;
        result.bytes.clear();
        return result;
    }
    result.status = BoundedRead::Read;
    result.bytes.resize(got);
    return result;
}

Result<QString> SetAsideTooLarge(const QByteArray &nativePath)
{
    return SetAside(nativePath, QByteArrayLiteral(".too-large"));
}

Result<QString> SetAside(const QByteArray &nativePath, const QByteArray &suffix)
{
    // A name taken already, by an older file set aside or anything else, is passed over for
    // the next: the file must leave its name, and what lies there stays as it is (the rename
    // never replaces, so a name taken meanwhile is passed over too).
    for (int n = 1; n <= MaxSetAsideNames; ++n) {
        // For "a.txt" and the suffix ".too-large" the names tried are "a.txt.too-large", then
        // "a.txt.2.too-large", and so on up to MaxSetAsideNames.
        const QByteArray aside = n == 1 ? nativePath + suffix : nativePath + '.' + QByteArray::number(n) + suffix;
        const Outcome moved = Replacement::renameNew(nativePath, aside);
        if (moved)
            return QFile::decodeName(aside);
        // Only a taken name is worth another try; a failure of any other kind, such as a missing
        // source, goes to the caller as it is.
        if (!moved.isRefused())
            return moved;
    }
    return Outcome::failed(QStringLiteral("its name followed by %1 and by .2%1 to .%2%1 are all taken")
                               .arg(QString::fromLatin1(suffix))
                               .arg(MaxSetAsideNames));
}

// Links are not followed, so a symbolic link and its target count as two files. False also when
// either name cannot be looked up.
bool NameOneFile(const QByteArray &first, const QByteArray &second)
{
    struct stat a;
    struct stat b;
    return ::lstat(first.constData(), &a) == 0 && ::lstat(second.constData(), &b) == 0 && SameFile(a, b);
}

bool HasOtherName(const QByteArray &nativePath)
{
    return OtherName(nativePath).has_value();
}

// Finds a second hard link to a plain file by scanning its own folder for the same file. A link
// count below 2 answers without the scan. A second name that is hidden or lies in another folder
// is not found, so nothing is returned although the count is higher.
std::optional<QByteArray> OtherName(const QByteArray &nativePath)
{
    struct stat info;
    if (::lstat(nativePath.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink < 2)
        return std::nullopt;
    const QByteArray folder = NativeFolderOf(nativePath);
    const QByteArray own = nativePath.mid(nativePath.lastIndexOf('/') + 1);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return std::nullopt;
    std::optional<QByteArray> found;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || own == entry->d_name)
            continue;
        struct stat other;
        if (::fstatat(::dirfd(dir), entry->d_name, &other, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(other, info)) {
            found = QByteArray(entry->d_name);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

namespace {
// Only a plain file has a stamp. As of() does not follow links, a link at the name gives none.
std::optional<FileStamp> stampOf(const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    FileStamp stamp;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}
} // namespace

std::optional<FileStamp> FileStamp::of(const QByteArray &nativePath)
{
    struct stat info;
    if (::lstat(nativePath.constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

// Stamps the file that is open, whatever its name stands for by now.
std::optional<FileStamp> FileStamp::ofDescriptor(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

QDateTime FileStamp::modifiedUtc() const
{
    return QDateTime::fromMSecsSinceEpoch(modifiedNs / 1000000, Qt::UTC);
}

namespace {
constexpr qint64 SettleMs = qint64(FileStamp::SettleSeconds) * 1000;
} // namespace

// A file settles in one of two ways: its stamp is at least SettleMs old, or this watch has seen
// the same stamp for that long by the caller's clock. The second serves stamps from the future:
// one 5000 ms ahead is noted at the first call and reported as Ahead with aheadMs 5000, then
// settles once SettleMs have passed, even if the stamp still lies ahead. Any change to the stamp
// starts the wait again.
SettleWatch::Judgement SettleWatch::judge(const QByteArray &key, const FileStamp &stamp, const QDateTime &now)
{
    const qint64 age = stamp.modifiedUtc().msecsTo(now);
    const auto seen = m_seen.constFind(key);
    if (seen != m_seen.cend() && !(seen->stamp == stamp))
        m_seen.remove(key); // written again: what was seen of it counts no more
    // A stamp ahead of now cannot be trusted: only what the reader itself sees can.
    if (age < 0 && !m_seen.contains(key))
        m_seen.insert(key, Seen{stamp, now});
    Judgement judgement;
    if (isSettled(key, stamp, now)) {
        judgement.state = State::Settled;
    } else if (age < 0) {
        judgement.state = State::Ahead;
        judgement.aheadMs = -age;
    }
    return judgement;
}

bool SettleWatch::isSettled(const QByteArray &key, const FileStamp &stamp, const QDateTime &now) const
{
    if (stamp.modifiedUtc().msecsTo(now) >= SettleMs)
        return true;
    const auto seen = m_seen.constFind(key);
    return seen != m_seen.cend() && seen->stamp == stamp && seen->since.msecsTo(now) >= SettleMs;
}

// To be called with the full current list of keys: whatever is missing from it is forgotten, so a
// file that comes back under the same key starts its waits and its messages afresh.
void SettleWatch::keepOnly(const QList<QByteArray> &keys)
{
    if (m_seen.isEmpty() && m_otherNames.isEmpty() && m_unreadable.isEmpty())
        return;
    const QSet<QByteArray> kept(keys.cbegin(), keys.cend());
    m_seen.removeIf([&kept](const QHash<QByteArray, Seen>::iterator it) { return !kept.contains(it.key()); });
    m_otherNames.removeIf([&kept](const QHash<QByteArray, OtherNameWait>::iterator it) { return !kept.contains(it.key()); });
    m_unreadable.intersect(kept);
}

// True once for a key, until keepOnly() forgets it, so that a caller polling the folder can report
// the file a single time.
bool SettleWatch::firstUnreadable(const QByteArray &key)
{
    if (m_unreadable.contains(key))
        return false;
    m_unreadable.insert(key);
    return true;
}

std::optional<QString> SettleWatch::waitForOtherName(const QByteArray &key, const QString &shownPath,
                                                     const QByteArray &otherName, const QDateTime &now)
{
    // Creates the entry on first sight; its invalid time marks it as new, and the wait counts from
    // this call.
    OtherNameWait &wait = m_otherNames[key];
    if (!wait.since.isValid())
        wait.since = now;
    // A second name that goes away within SettleMs is never mentioned, and one that stays is told
    // of once.
    if (wait.told || wait.since.msecsTo(now) < SettleMs)
        return std::nullopt;
    wait.told = true;
    return shownPath + QStringLiteral(" has another name, ") + QFile::decodeName(otherName)
           + QStringLiteral("; it is taken once that name is gone");
}

QString SettleWatch::aheadNote(const QString &name, qint64 aheadMs)
{
    return QStringLiteral("%1 is stamped %2 s ahead of this computer's clock; it is taken once it has stood "
                          "unchanged for %3 s")
        .arg(name, QString::number(double(aheadMs) / 1000, 'f', 1), QString::number(FileStamp::SettleSeconds));
}
