#include "IniFile.h"

#include "AtomicFile.h"
#include "NativePath.h"
#include "ProcessLived.h"
#include "SharedFolderFiles.h"
#include "SiteFile.h"
#include "SiteFolder.h"
#include "TextChecksum.h"
#include "WriterLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QMutex>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <functional>
#include <fcntl.h>
#include <climits>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const char Utf8Bom[] = "\xEF\xBB\xBF";
const char Utf16LeBom[] = "\xFF\xFE";
const char Utf16BeBom[] = "\xFE\xFF";

// Windows-1252 at 0x80..0x9F; the five bytes the code page leaves undefined map to the
// control characters of the same number, as Windows converts them, so they survive a
// round trip.
const char16_t Cp1252High[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString withSlashes(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString configHome()
{
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QLatin1String("/.config");
}

// The text of the variables the settings folders come from, as they stand now, in one buffer
// (no variable holds a NUL): DKR_WINDIR where `windows`, and, unless it names the folder,
// XDG_CONFIG_HOME, and HOME unless that is an absolute path. A variable that turns out not to
// count only makes the key longer.
QByteArray folderSources(bool windows)
{
    QByteArray sources;
    if (windows) {
        sources = qgetenv("DKR_WINDIR");
        if (!sources.isEmpty())
            return sources;
    }
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    sources.append('\0').append(xdg);
    if (!xdg.startsWith('/'))
        sources.append('\0').append(qgetenv("HOME"));
    return sources;
}

// The locations of the settings files as the environment last gave them. Every setting read
// asks for the paths of its files; working a path out (decoding the variables, joining the
// parts) is left to a change of the variables it comes from, whose text is compared instead.
struct KeptLocations
{
    // A program asks for a handful of files; the bound keeps one that asks for many from
    // keeping them all.
    static constexpr qsizetype MaxNames = 32;
    struct Names
    {
        QByteArray sources;                           // folderSources() of the locations below
        QList<std::pair<QString, QString>> locations; // the name asked for, its location
    };
    QMutex mutex;
    Names profile; // profileLocation(): a file of the Windows directory
    Names store;   // userStoreLocation(): an application's store
};

KeptLocations &keptLocations()
{
    static const ProcessLived<KeptLocations> instance;
    return *instance;
}

// The location of `name` among `names`, worked out by `work` where the variables `windows`
// names (folderSources) changed since, or it was not asked for yet.
template<typename Work>
QString keptLocation(KeptLocations::Names KeptLocations::*names, bool windows, const QString &name, Work work)
{
    KeptLocations &kept = keptLocations();
    const QByteArray sources = folderSources(windows);
    {
        QMutexLocker lock(&kept.mutex);
        const KeptLocations::Names &known = kept.*names;
        if (known.sources == sources) {
            for (const auto &[asked, location] : known.locations) {
                if (asked == name)
                    return location;
            }
        }
    }
    const QString location = work();
    // Kept only where the variables stayed as they were while it was worked out.
    if (folderSources(windows) != sources)
        return location;
    QMutexLocker lock(&kept.mutex);
    KeptLocations::Names &known = kept.*names;
    if (known.sources != sources || known.locations.size() >= KeptLocations::MaxNames) {
        known.sources = sources;
        known.locations.clear();
    }
    known.locations.append({name, location});
    return location;
}

QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// The text to store so that unquoted() gives `value` back.
QString storedForm(const QString &value)
{
    if (value != unquoted(value))
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

bool isAsciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Whether every high surrogate of `text` is followed by a low one and every low one follows
// a high one: UTF-16 text as valid UTF-16 has it.
bool pairsItsSurrogates(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Whether the bytes of a line before `lead` may all decode to blanks: ASCII blanks, and any
// byte of a character beyond ASCII, which decoding decides (a no-break space is a blank).
bool blanksBefore(const QByteArray &data, qsizetype start, qsizetype lead)
{
    for (qsizetype i = start; i < lead; ++i) {
        const char c = data.at(i);
        if (!isAsciiBlank(c) && static_cast<unsigned char>(c) < 0x80)
            return false;
    }
    return true;
}

// The files as last read by IniFile::current(), by path. Few files are read this way (the
// settings files of one program); the bound only keeps a program that reads many from
// keeping them all.
struct Readings
{
    static constexpr qsizetype MaxFiles = 32;
    QMutex mutex;
    QHash<QString, std::shared_ptr<const IniFile>> files;
};

Readings &readings()
{
    static const ProcessLived<Readings> instance;
    return *instance;
}

std::atomic<quint64> g_diskReads{0};
std::atomic<quint64> g_statusChecks{0};

// The coarsest stamps of a file system a settings file may lie on (FAT's two seconds): a
// file stamped within this of its reading may change again under the same stamps.
constexpr qint64 StampGrainNs = 2'000'000'000;

// A write takes milliseconds; a write lock older than a few seconds was left by a writer
// that was ended (or is stuck), and is taken from it.
constexpr int WriteLockStaleMs = 5000;

// How long a writer waits for the file's writers' lock, and a reader or writer for the file
// itself while another writes it in place, before it gives up and says who holds it.
constexpr int WaitForWritersMs = 10000;
// How often a waiting reader or writer looks again: short beside a write of a few
// milliseconds, long enough not to keep a processor busy.
constexpr int LookAgainEveryMs = 1;

// A settings file that is written in place (see IniFile::setValue) gets its new text first
// in a journal, named after the file's device and inode (".dkr-<device>-<inode>.journal"),
// beside the file itself: in the folder the system found it in, links followed. The file names
// its journal while it stands (an extended attribute), so that a reader or writer through any
// of its names, in any folder, finds it; where the file system keeps no such attributes, it is
// looked for in that same folder. Its first line names the file and the text's size and
// checksum; the text follows. A journal stands for a write that has happened once the file
// names it: a reader takes its text in place of the file's (which its writer may have left half
// written), and the next writer finishes the file from it.
constexpr char JournalAttribute[] = "user.deskora.journal";

// Built in one buffer: every write in place and every reader that finds a journal named asks
// for it.
QByteArray journalName(const struct stat &file, const QByteArray &folder = QByteArray())
{
    QByteArray name;
    name.reserve(folder.size() + 48);
    if (!folder.isEmpty())
        name.append(folder).append('/');
    name.append(".dkr-")
        .append(QByteArray::number(quint64(file.st_dev), 16))
        .append('-')
        .append(QByteArray::number(quint64(file.st_ino), 16))
        .append(".journal");
    return name;
}

QByteArray journalPath(const QByteArray &folder, const struct stat &file)
{
    return journalName(file, folder);
}

// The checksum only tells a journal that damage below the program changed: a journal is
// written whole to a temporary, flushed and then renamed, so its writer never leaves it in part,
// and who may put one there is judged by its owner, group and mode (journalText).
QByteArray journalHead(const QByteArray &text, const struct stat &file)
{
    QByteArray head;
    head.reserve(96);
    head.append("dkr-journal ")
        .append(QByteArray::number(quint64(file.st_dev)))
        .append(' ')
        .append(QByteArray::number(quint64(file.st_ino)))
        .append(' ')
        .append(QByteArray::number(text.size()))
        .append(' ')
        .append(QByteArray::number(TextChecksum(text), 16).rightJustified(16, '0'))
        .append('\n');
    return head;
}

// The folder the file open at `fd` lies in, as the system found it (links followed), or
// that of `path` where the system does not tell.
QByteArray folderOfOpenFile(int fd, const QByteArray &path)
{
    char link[4096];
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(proc.constData(), link, sizeof link);
    return NativeFolderOf(n > 0 && size_t(n) < sizeof link && link[0] == '/' ? QByteArray(link, n) : path);
}

// The journal that the attribute's value (`n` bytes of `value`, or -1) names: only a journal
// of `file` itself, by its name, counts.
std::optional<QByteArray> journalNamedBy(const char *value, ssize_t n, const struct stat &file)
{
    if (n <= 0)
        return std::nullopt;
    const QByteArray journal(value, n);
    const QByteArray name = journalName(file);
    if (!journal.startsWith('/') || journal.size() <= name.size() || !journal.endsWith(name)
        || journal.at(journal.size() - name.size() - 1) != '/')
        return std::nullopt;
    return journal;
}

// Where the journal of the file open at `fd` (reached through the path `pathOf` gives, which
// is asked for only where the file system keeps no attributes) lies, when it has one.
std::optional<QByteArray> journalOf(int fd, const std::function<QByteArray()> &pathOf, const struct stat &file)
{
    char value[PATH_MAX];
    const ssize_t n = ::fgetxattr(fd, JournalAttribute, value, sizeof value);
    if (n < 0 && errno == ENOTSUP)
        return journalPath(folderOfOpenFile(fd, pathOf()), file);
    return journalNamedBy(value, n, file);
}

// The text the whole journal `path` holds for `file`; nothing when there is no journal, or
// none for this file, or none whole.
// A journal counts only as its writers leave it: a plain file of a user who may write the file,
// with the file's group and mode; not one that a member who may not write the file put there.
std::optional<QByteArray> journalText(const QByteArray &path, const struct stat &file)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat journal;
    if (::fstat(fd, &journal) != 0 || !S_ISREG(journal.st_mode) || journal.st_gid != file.st_gid
        || (journal.st_mode & 07777) != (file.st_mode & 07777) || !SiteFile::mayWrite(journal.st_uid, file)) {
        ::close(fd);
        return std::nullopt;
    }
    BoundedRead read = ReadBoundedFile(fd, IniFile::MaxFileBytes + 256);
    ::close(fd);
    if (read.status != BoundedRead::Read)
        return std::nullopt;
    const qsizetype end = read.bytes.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    QByteArray text = read.bytes.mid(end + 1);
    if (read.bytes.left(end + 1) != journalHead(text, file))
        return std::nullopt;
    return text;
}

// Writes `text` as the whole of the file open at `fd`, in place, and flushes it to the disk.
// 0, or the system's error.
int overwrite(int fd, const QByteArray &text)
{
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(fd, text.constData() + done, size_t(text.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += n;
    }
    if (::ftruncate(fd, off_t(text.size())) != 0 || ::fsync(fd) != 0)
        return errno;
    return 0;
}

// Takes the lock `how` (flock) on the file open at `fd`, looking again until `waitMs` passed;
// while it waits, `instead` may end the wait (true). Done once held, or where the file
// system has no such locks; Refused when it could not be had.
Outcome lockOpenFile(int fd, int how, const std::function<bool()> &instead = {})
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(fd, how | LOCK_NB) == 0)
            return Outcome::done();
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return Outcome::done();
        if (instead && instead())
            return Outcome::done();
        if (waited.elapsed() >= WaitForWritersMs)
            return Outcome::refused(QStringLiteral("another program has been writing it for %1 s").arg(WaitForWritersMs / 1000));
        QThread::msleep(LookAgainEveryMs);
    }
}

qint64 nanoseconds(const timespec &t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

qint64 wallClockNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

} // namespace

IniFile::IniFile(const QString &filePath)
    : m_path(filePath)
{
}

QString IniFile::decodeCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(Cp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

bool IniFile::encodeCp1252(const QString &text, QByteArray *out)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
            continue;
        }
        const char16_t *hit = std::find(std::begin(Cp1252High), std::end(Cp1252High), u);
        if (hit == std::end(Cp1252High))
            return false;
        bytes.append(static_cast<char>(0x80 + (hit - std::begin(Cp1252High))));
    }
    *out = bytes;
    return true;
}

void IniFile::clearText()
{
    m_data.clear();
    m_status = Outcome::done();
    m_utf8 = false;
    m_utf16 = 0;
    m_version.reset();
}

Outcome IniFile::load()
{
    clearText();
    // Opened and read in one step: a file another program is replacing has a name at every
    // moment, while asking first whether it exists may meet the old file as it goes and take
    // it for none. Without waiting, so that a pipe put at its name cannot hold the program.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ++g_diskReads;
    if (fd < 0) {
        m_exists = false;
        if (errno == ENOENT)
            return m_status;
        const int code = errno;
        QString text = QStringLiteral("Cannot read %1: %2").arg(m_path, SystemErrorText(code));
        // A member whose login began before the user was put in the site's group meets this
        // first, before any folder is judged (a new login mends it), and so does a user kept out
        // by a folder on the way (a member's home): the folder is named.
        if (code == EACCES) {
            if (const QString why = SiteFolder::whyUnreachable(m_path); !why.isEmpty())
                text += QStringLiteral(". ") + why;
        }
        m_status = Outcome::failed(text);
        return m_status;
    }
    const Outcome read = readOpen(fd, true);
    ::close(fd);
    return read;
}

Outcome IniFile::readOpen(int fd, bool waitForWriters)
{
    m_exists = true;
    struct stat info;
    const bool known = ::fstat(fd, &info) == 0;
    const std::optional<Version> before = known ? std::optional(versionOf(info)) : std::nullopt;
    // A writer that writes the file in place holds it locked (flock) meanwhile: the text is
    // read under a shared lock, or taken whole from the writer's journal (the file may be half
    // written: by this writer now, or by one that was ended halfway).
    std::optional<QByteArray> committed;
    if (known && S_ISREG(info.st_mode) && waitForWriters) {
        const auto native = [this] { return QFile::encodeName(m_path); };
        const auto journalled = [&] {
            const std::optional<QByteArray> journal = journalOf(fd, native, info);
            return journal && (committed = journalText(*journal, info));
        };
        const Outcome locked = lockOpenFile(fd, LOCK_SH, journalled);
        if (!locked) {
            m_status = Outcome::failed(QStringLiteral("Cannot read %1: %2").arg(m_path, locked.reason()));
            return m_status;
        }
        if (!committed)
            journalled();
    }
    BoundedRead read;
    if (committed) {
        read.status = BoundedRead::Read;
        read.bytes = std::move(*committed);
    } else {
        read = ReadBoundedFile(fd, MaxFileBytes);
    }
    // A file written while it was read is read again at its next use.
    if (before && versionOf(fd) == before)
        m_version = before;
    if (read.status == BoundedRead::TooLarge) {
        m_status = Outcome::failed(QStringLiteral("Cannot read %1: it holds more than %2 bytes, more than any "
                                                  "settings file")
                                       .arg(m_path)
                                       .arg(MaxFileBytes));
        return m_status;
    }
    if (read.status != BoundedRead::Read) {
        m_status = Outcome::failed(QStringLiteral("Cannot read %1: %2").arg(m_path, read.error));
        return m_status;
    }
    take(std::move(read.bytes));
    return m_status;
}

void IniFile::take(QByteArray bytes)
{
    m_data = std::move(bytes);
    if (const Outcome text = fromUtf16(); !text) {
        m_status = text;
        m_data.clear();
        return;
    }
    // Text holds no NUL: such a file is binary, and read as text every setting in it would
    // silently be missing.
    if (m_data.contains('\0')) {
        m_status = Outcome::failed(
            QStringLiteral("Cannot read %1: it holds NUL bytes, so it is no text file").arg(m_path));
        m_data.clear();
        return;
    }
    parse();
}

IniFile::Version IniFile::versionOf(const struct stat &info)
{
    return Version{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), nanoseconds(info.st_mtim),
                   nanoseconds(info.st_ctim)};
}

std::optional<IniFile::Version> IniFile::versionOf(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return versionOf(info);
}

std::optional<IniFile::Version> IniFile::versionOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return versionOf(info);
}

std::shared_ptr<const IniFile> IniFile::current(const QString &filePath)
{
    Readings &kept = readings();
    std::shared_ptr<const IniFile> last;
    {
        QMutexLocker lock(&kept.mutex);
        last = kept.files.value(filePath);
    }
    if (last && last->stillStands())
        return last;

    const QString asked = joinPath(QString(), filePath);
    const QString folder = QFileInfo(asked).absolutePath();
    // Asked before the file is looked for in it: an entry made there afterwards, under any
    // letter case, gives the folder another version. A folder not there at all holds no file
    // under any letter case until it is made, which its status then tells.
    struct stat folderInfo;
    const QByteArray folderNative = QFile::encodeName(folder);
    const bool folderFound = ::stat(folderNative.constData(), &folderInfo) == 0;
    const bool folderMissing = !folderFound && errno == ENOENT;
    const std::optional<Version> folderVersion = folderFound ? std::optional(versionOf(folderInfo)) : std::nullopt;
    const qint64 readAt = wallClockNs();
    auto file = std::make_shared<IniFile>(findFile(QString(), filePath));
    file->load();
    file->m_lookup.native = QFile::encodeName(file->m_path);
    file->m_lookup.underItsName = file->m_exists && file->m_path == asked;
    file->m_lookup.folder = folderNative;
    file->m_lookup.folderVersion = folderVersion;
    file->m_lookup.folderMissing = folderMissing && !file->m_exists;
    // Kept only when its stamps lie far enough back that a change after this reading gives
    // it other stamps, whatever the file system's clock grain (the stamps of the status
    // change as well: a writer may set the last change back). A file not found under the
    // name asked for (missing, or found in another letter case) is found the same way while
    // its folder's entries stay as they were, which the folder's own stamps tell, or while
    // there is no folder.
    const auto settled = [readAt](const std::optional<Version> &version) {
        return version && std::max(version->modifiedNs, version->changedNs) < readAt - StampGrainNs;
    };
    const bool keep = file->m_lookup.underItsName ? settled(file->m_version)
                      : file->m_lookup.folderMissing
                          ? bool(file->status())
                          : settled(folderVersion) && (file->m_exists ? settled(file->m_version) : bool(file->status()));
    QMutexLocker lock(&kept.mutex);
    if (keep) {
        if (kept.files.size() >= Readings::MaxFiles)
            kept.files.clear();
        kept.files.insert(filePath, file);
    } else {
        kept.files.remove(filePath);
    }
    return file;
}

bool IniFile::stillStands() const
{
    // Asked of the path as it is now, through whatever links and folders lie on it at this
    // moment: a link re-pointed, a folder on the way replaced, the file replaced or written
    // in place (through any of its names) all give another version.
    const auto unchanged = [](const QByteArray &path, const std::optional<Version> &version) {
        ++g_statusChecks;
        struct stat info;
        return version && ::stat(path.constData(), &info) == 0 && versionOf(info) == *version;
    };
    if (m_lookup.underItsName)
        return unchanged(m_lookup.native, m_version);
    if (m_lookup.folderMissing) {
        ++g_statusChecks;
        struct stat info;
        return ::stat(m_lookup.folder.constData(), &info) != 0 && errno == ENOENT;
    }
    return unchanged(m_lookup.folder, m_lookup.folderVersion) && (!m_exists || unchanged(m_lookup.native, m_version));
}

quint64 IniFile::diskReads()
{
    return g_diskReads;
}

quint64 IniFile::statusChecks()
{
    return g_statusChecks;
}

void IniFile::forgetReadings()
{
    Readings &kept = readings();
    QMutexLocker lock(&kept.mutex);
    kept.files.clear();
}

Outcome IniFile::fromUtf16()
{
    m_utf16 = 0;
    QStringDecoder::Encoding encoding;
    if (m_data.startsWith(Utf16LeBom))
        encoding = QStringDecoder::Utf16LE;
    else if (m_data.startsWith(Utf16BeBom))
        encoding = QStringDecoder::Utf16BE;
    else
        return Outcome::done();
    QStringDecoder decode(encoding, QStringDecoder::Flag::Stateless);
    const QString text = decode(QByteArrayView(m_data).sliced(2));
    // The decoder passes a surrogate without its partner through as it stands: looked for
    // here, since such text cannot be written back as UTF-8 nor read as what was meant.
    if (decode.hasError() || m_data.size() % 2 != 0 || !pairsItsSurrogates(text)) {
        return Outcome::failed(
            QStringLiteral("Cannot read %1: it begins as UTF-16 text but is not valid UTF-16").arg(m_path));
    }
    m_utf16 = int(encoding);
    m_data = Utf8Bom + text.toUtf8();
    return Outcome::done();
}

QString IniFile::decode(QByteArrayView bytes) const
{
    return m_utf8 ? QString::fromUtf8(bytes) : decodeCp1252(bytes);
}

void IniFile::setData(const QByteArray &bytes)
{
    m_data = bytes;
    m_exists = true;
    m_status = fromUtf16();
    if (!m_status)
        m_data.clear();
    parse();
}

void IniFile::parse()
{
    // Nothing is kept per line: a lookup scans the bytes for the '[' and '=' that its lines
    // must hold, so reading a key costs one scan of the file and no memory beyond it,
    // whatever the file holds.
    m_utf8 = m_data.startsWith(Utf8Bom);
}

qsizetype IniFile::bodyStart() const
{
    return m_utf8 ? 3 : 0;
}

IniFile::Line IniFile::lineAt(qsizetype pos, Detail detail) const
{
    Line line;
    line.start = pos;
    const qsizetype nl = m_data.indexOf('\n', pos);
    line.next = nl < 0 ? m_data.size() : nl + 1;
    line.end = nl < 0 ? m_data.size() : nl;
    if (line.end > line.start && m_data.at(line.end - 1) == '\r')
        --line.end;

    // '[', ']', '=', ';' and the line ends are single bytes in both encodings, so lines can
    // be told apart on bytes: blank lines and, when only sections are looked for, lines that
    // cannot be a section header are never decoded.
    qsizetype first = line.start;
    while (first < line.end && isAsciiBlank(m_data.at(first)))
        ++first;
    if (first == line.end) {
        line.kind = LineKind::Blank;
        return line;
    }
    const char lead = m_data.at(first);
    if (detail == Detail::SectionsOnly && lead != '[' && static_cast<unsigned char>(lead) < 0x80) {
        line.kind = LineKind::Malformed; // not a section; what else it is does not matter here
        return line;
    }

    const QString text = decode(QByteArrayView(m_data).sliced(line.start, line.end - line.start)).trimmed();
    if (text.isEmpty()) {
        line.kind = LineKind::Blank;
    } else if (text.startsWith(QLatin1Char(';'))) {
        line.kind = LineKind::Comment;
    } else if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0) {
            line.kind = LineKind::Malformed;
        } else {
            line.kind = LineKind::Section;
            line.name = text.mid(1, close - 1).trimmed();
        }
    } else {
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : text.left(eq).trimmed();
        if (key.isEmpty()) {
            line.kind = LineKind::Malformed;
        } else {
            line.kind = LineKind::Key;
            line.name = key;
            if (detail == Detail::Full)
                line.value = unquoted(text.mid(eq + 1));
        }
    }
    return line;
}

IniFile::Line IniFile::nextSection(qsizetype pos) const
{
    // Only a line holding '[' with nothing but blanks before it can be a header: the lines
    // between are skipped at the speed of a byte search, however many they are.
    pos = std::max(pos, bodyStart());
    while (pos < m_data.size()) {
        const qsizetype bracket = m_data.indexOf('[', pos);
        if (bracket < 0)
            break;
        const qsizetype start = std::max(pos, m_data.lastIndexOf('\n', bracket) + 1);
        if (blanksBefore(m_data, start, bracket)) {
            Line line = lineAt(start, Detail::SectionsOnly);
            if (line.kind == LineKind::Section)
                return line;
        }
        const qsizetype nl = m_data.indexOf('\n', bracket);
        pos = nl < 0 ? m_data.size() : nl + 1;
    }
    return Line();
}

IniFile::Line IniFile::findSection(const QString &section) const
{
    for (Line line = nextSection(bodyStart()); line.kind == LineKind::Section; line = nextSection(line.next)) {
        if (sameName(line.name, section))
            return line;
    }
    return Line();
}

IniFile::Line IniFile::findKey(const Line &section, const QString &key) const
{
    if (section.kind != LineKind::Section || key.isEmpty())
        return Line();
    const Line following = nextSection(section.next);
    const qsizetype end = following.kind == LineKind::Section ? following.start : m_data.size();
    // A key's line holds '=': only those lines are looked at, and of them only the ones
    // whose first character can be the key's (an ASCII one is told from the raw byte).
    const char16_t keyLead = key.front().unicode();
    for (qsizetype pos = section.next; pos < end;) {
        const qsizetype eq = m_data.indexOf('=', pos);
        if (eq < 0 || eq >= end)
            break;
        const qsizetype start = std::max(pos, m_data.lastIndexOf('\n', eq) + 1);
        const qsizetype nl = m_data.indexOf('\n', eq);
        pos = nl < 0 ? m_data.size() : nl + 1;
        qsizetype first = start;
        while (first < eq && isAsciiBlank(m_data.at(first)))
            ++first;
        const auto lead = static_cast<unsigned char>(m_data.at(first));
        if (keyLead < 0x80 && lead < 0x80 && QChar(keyLead).toLower() != QChar(lead).toLower())
            continue;
        const Line line = lineAt(start, Detail::Names);
        if (line.kind == LineKind::Key && sameName(line.name, key))
            return lineAt(start, Detail::Full);
    }
    return Line();
}

bool IniFile::containsSection(const QString &section) const
{
    return findSection(section).kind == LineKind::Section;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return findKey(findSection(section), key).kind == LineKind::Key;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Line line = findKey(findSection(section), key);
    if (line.kind != LineKind::Key)
        return defaultValue;
    // Never null, so a caller can tell an empty stored value from a missing one.
    return line.value.isNull() ? QString(QLatin1String("")) : line.value;
}

QString IniFile::profileString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return value(section, key, defaultValue).left(MaxProfileValueLength);
}

QByteArray IniFile::lineEnd() const
{
    const qsizetype nl = m_data.indexOf('\n');
    if (nl < 0)
        return QByteArrayLiteral("\r\n");
    return (nl > 0 && m_data.at(nl - 1) == '\r') ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

Result<QByteArray> IniFile::encodeText(const QString &text) const
{
    if (m_utf8)
        return text.toUtf8();
    QByteArray bytes;
    if (encodeCp1252(text, &bytes))
        return bytes;
    return Outcome::refused(QStringLiteral("Cannot store \"%1\" in %2: the file's code page (Windows-1252) "
                                           "has no such character")
                                .arg(text, m_path));
}

Result<QByteArray> IniFile::applyEdit(const QString &section, const QString &key, const QString &value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (sectionName.isEmpty() || sectionName.contains(QLatin1Char(']')) || hasLineBreak(sectionName)) {
        return Outcome::refused(QStringLiteral("Cannot write to %1: invalid section name \"%2\"").arg(m_path, section));
    }
    if (keyName.isEmpty() || keyName.contains(QLatin1Char('=')) || hasLineBreak(keyName)
        || keyName.startsWith(QLatin1Char('[')) || keyName.startsWith(QLatin1Char(';'))) {
        return Outcome::refused(QStringLiteral("Cannot write to %1: invalid key name \"%2\"").arg(m_path, key));
    }
    if (hasLineBreak(value)) {
        return Outcome::refused(QStringLiteral("Cannot write %1/%2 to %3: a value cannot hold a line break")
                                    .arg(sectionName, keyName, m_path));
    }

    QByteArray result = m_data;
    const Line s = findSection(sectionName);
    const Line k = findKey(s, keyName);

    if (value.isNull()) {
        // Removing a key that is not there changes nothing.
        if (k.kind == LineKind::Key)
            result.remove(k.start, k.next - k.start);
        return result;
    }

    const QString stored = storedForm(value);
    if (m_data.size() <= bodyStart()) {
        // An empty or new file takes Windows-1252 unless the text needs more.
        QByteArray probe;
        if (!m_utf8 && !encodeCp1252(sectionName + keyName + stored, &probe)) {
            m_utf8 = true;
            result.prepend(Utf8Bom);
        }
    }

    if (k.kind == LineKind::Key) {
        // Keep the key as spelled and the spacing around '=' ; replace only the value.
        qsizetype valueStart = m_data.indexOf('=', k.start) + 1;
        while (valueStart < k.end && (m_data.at(valueStart) == ' ' || m_data.at(valueStart) == '\t'))
            ++valueStart;
        const Result<QByteArray> bytes = encodeText(stored);
        if (!bytes)
            return bytes;
        result.replace(valueStart, k.end - valueStart, *bytes);
        return result;
    }

    const QByteArray eol = lineEnd();
    Result<QByteArray> encodedEntry = encodeText(keyName + QLatin1Char('=') + stored);
    if (!encodedEntry)
        return encodedEntry;
    QByteArray entry = encodedEntry.take() + eol;

    if (s.kind == LineKind::Section) {
        // After the last non-blank line of the section, so blank lines that part it from
        // the next section stay where they are.
        Line last = s;
        for (qsizetype pos = s.next; pos < m_data.size();) {
            const Line line = lineAt(pos, Detail::Names);
            if (line.kind == LineKind::Section)
                break;
            if (line.kind != LineKind::Blank)
                last = line;
            pos = line.next;
        }
        if (last.next == last.end) // the file ends on this line without a line end
            entry.prepend(eol);
        result.insert(last.next, entry);
        return result;
    }

    const Result<QByteArray> header = encodeText(QLatin1Char('[') + sectionName + QLatin1Char(']'));
    if (!header)
        return header;
    const qsizetype resultBody = result.startsWith(Utf8Bom) ? 3 : 0;
    if (result.size() > resultBody) {
        if (!result.endsWith('\n'))
            result.append(eol);
        if (!lastLineIsBlank())
            result.append(eol);
    }
    result.append(*header + eol + entry);
    return result;
}

bool IniFile::lastLineIsBlank() const
{
    if (m_data.size() <= bodyStart())
        return false;
    qsizetype end = m_data.size();
    if (m_data.endsWith('\n'))
        --end;
    const qsizetype start = end > 0 ? m_data.lastIndexOf('\n', end - 1) + 1 : 0;
    return lineAt(std::max(start, bodyStart()), Detail::Names).kind == LineKind::Blank;
}

Result<QByteArray> IniFile::fileBytes(const QByteArray &data, const QString &section, const QString &key) const
{
    QByteArray bytes = data;
    if (m_utf16 != 0) {
        // Written back in the file's own encoding, byte-order mark first.
        QStringEncoder encode(QStringEncoder::Encoding(m_utf16), QStringEncoder::Flag::WriteBom);
        bytes = encode(QString::fromUtf8(QByteArrayView(data).sliced(qstrlen(Utf8Bom))));
    }
    // Every reader refuses a file larger than this: written, it would stop every program.
    if (bytes.size() > MaxFileBytes) {
        return Outcome::refused(QStringLiteral("Cannot write %1/%2 to %3: the file would hold more than %4 bytes, "
                                               "more than any settings file")
                                    .arg(section.trimmed(), key.trimmed(), m_path)
                                    .arg(MaxFileBytes));
    }
    return bytes;
}

Outcome IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    return setValues({Edit{section, key, value}});
}

Result<QByteArray> IniFile::applyEdits(const QList<Edit> &edits)
{
    if (edits.size() == 1)
        return applyEdit(edits.first().section, edits.first().key, edits.first().value);
    // Each edit on the text the one before left; the text held stays as it was read.
    const QByteArray read = m_data;
    const auto restore = qScopeGuard([this, &read] {
        m_data = read;
        parse();
    });
    for (const Edit &edit : edits) {
        const Result<QByteArray> edited = applyEdit(edit.section, edit.key, edit.value);
        if (!edited)
            return edited;
        m_data = *edited;
        parse();
    }
    return m_data;
}

Outcome IniFile::setValues(const QList<Edit> &edits)
{
    if (edits.isEmpty())
        return Outcome::done();
    m_status = Outcome::done();
    const QString folder = QFileInfo(m_path).absolutePath();
    if (const Outcome made = SiteFile::makeFolder(folder); !made)
        return Outcome::failed(QStringLiteral("Cannot write %1: cannot create the folder %2").arg(m_path, folder));
    const QByteArray asked = QFile::encodeName(m_path);
    // The path is walked once, every link on it judged (AtomicFile::openTrusted), and from then
    // on the write goes through the descriptor of the folder the walk judged, never by a path:
    // its lock, its temporary, its journal, its flush, its rename and its removals. A folder
    // put in the place of one on the path afterwards changes nothing. The lock lies beside the
    // file the walk reached, so writers reaching it through links share it. Once it is held, the
    // file at the name in that folder is compared with the one opened (another writer may have
    // replaced it meanwhile, and is then opened anew through the folder); a link put there
    // while this writer waited is judged by a walk anew, and so is a path that led through a
    // link.
    constexpr int MostTurns = 10;
    for (int turn = 0; turn < MostTurns; ++turn) {
        Result<AtomicFile::Reached> walked = AtomicFile::openTrusted(asked, O_RDWR);
        if (!walked)
            return walked.outcome();
        AtomicFile::Reached reached = walked.take();
        const auto closeAll = qScopeGuard([&reached] {
            if (reached.fd >= 0)
                ::close(reached.fd);
            if (reached.folder >= 0)
                ::close(reached.folder);
        });
        if (reached.folder < 0)
            return Outcome::failed(QStringLiteral("Cannot write %1: %2").arg(m_path, SystemErrorText(ENOENT)));
        WriterLock lock(reached.folder, reached.name + ".lock", reached.name, reached.path + ".lock", WriteLockStaleMs);
        if (const Outcome locked = lock.take(WaitForWritersMs); !locked) {
            const QString why = QStringLiteral("Cannot write %1: %2").arg(m_path, locked.reason());
            return locked.isRefused() ? Outcome::refused(why) : Outcome::failed(why);
        }
        // A link on the way may have been pointed elsewhere while this writer waited: the file
        // it leads to now is locked and judged anew.
        if (reached.throughLink) {
            const Result<QByteArray> leads = AtomicFile::followTrustedLinks(asked);
            if (!leads)
                return leads.outcome();
            if (*leads != reached.path)
                continue;
        }
        struct stat named;
        const bool there = ::fstatat(reached.folder, reached.name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0;
        if (!there && errno != ENOENT)
            return Outcome::failed(QStringLiteral("Cannot write %1: %2").arg(m_path, SystemErrorText(errno)));
        struct stat opened;
        const bool same = there ? reached.fd >= 0 && ::fstat(reached.fd, &opened) == 0 && SameFile(opened, named)
                                : reached.fd < 0;
        if (!same) {
            if (there && S_ISLNK(named.st_mode))
                continue;
            if (reached.fd >= 0)
                ::close(std::exchange(reached.fd, -1));
            if (there) {
                reached.fd = ::openat(reached.folder, reached.name.constData(),
                                      O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (reached.fd < 0 && (errno == ENOENT || errno == ELOOP))
                    continue;
                if (reached.fd < 0)
                    return Outcome::failed(QStringLiteral("Cannot write %1: %2").arg(m_path, SystemErrorText(errno)));
            }
        }
        // A writer that ended without letting the lock go may have ended halfway through its write.
        const bool lockFound = lock.previousHolderEnded();
        removeLeftovers(reached.folder, reached.name, lockFound);
        return setOpen(reached, edits, lockFound);
    }
    return Outcome::refused(
        QStringLiteral("Cannot write %1: it was put in another place each time its writers' lock was taken").arg(m_path));
}

namespace {

// Removes the journal at `journal`, as a file names it: through the folder open at `folder`
// where it lies there (`folderPath`), by its path where it lies in another folder of the file.
void removeJournal(int folder, const QByteArray &folderPath, const QByteArray &journal)
{
    const qsizetype slash = journal.lastIndexOf('/');
    if (slash >= 0 && QByteArrayView(journal).first(slash) == folderPath)
        ::unlinkat(folder, journal.constData() + slash + 1, 0);
    else
        ::unlink(journal.constData());
}

} // namespace

Outcome IniFile::setOpen(const TrustedPath::Reached &reached, const QList<Edit> &edits, bool lockFound)
{
    const int fd = reached.fd;
    // A file that a new one put in its place would not keep who may read and write it, or
    // all of its names, is written in place.
    struct stat there;
    const bool replaced = fd >= 0 && ::fstat(fd, &there) == 0 && S_ISREG(there.st_mode);
    if (replaced && !AtomicFile::replacementKeeps(there))
        return setInPlace(reached, edits, lockFound);
    clearText();
    m_exists = false;
    if (fd >= 0) {
        ++g_diskReads;
        if (const Outcome read = readOpen(fd, true); !read)
            return read;
    }
    const Result<QByteArray> edited = applyEdits(edits);
    if (!edited)
        return edited.outcome();
    if (m_exists && *edited == m_data)
        return Outcome::done();
    const Result<QByteArray> bytes = fileBytes(*edited, edits.last().section, edits.last().key);
    if (!bytes)
        return bytes.outcome();
    // Whatever was read of any file before is read anew: this program's own write must
    // show at once, also where the file's stamps could not tell it.
    forgetReadings();
    // A journal of the file replaced (its text was read above) stands for nothing once it is.
    const auto reachedThrough = [&reached] { return reached.path; };
    const std::optional<QByteArray> journal = replaced ? journalOf(fd, reachedThrough, there) : std::nullopt;
    // The new file takes the place of the one judged and read, with its access; a settings file
    // shared through a link stays shared: the file the link names is replaced.
    const QByteArray folderPath = NativeFolderOf(reached.path);
    const Outcome saved =
        AtomicFile::writeIn(reached.folder, folderPath, reached.name, *bytes, replaced ? &there : nullptr);
    if (!saved)
        return saved;
    if (journal)
        removeJournal(reached.folder, folderPath, *journal);
    m_data = *edited;
    m_exists = true;
    parse();
    return Outcome::done();
}

Outcome IniFile::setInPlace(const TrustedPath::Reached &reached, const QList<Edit> &edits, bool lockFound)
{
    const int fd = reached.fd;
    const auto fail = [this](int code) {
        return Outcome::failed(QStringLiteral("Cannot write %1: %2").arg(m_path, SystemErrorText(code)));
    };
    // The writers through every name of the file, and its readers, wait on the file itself.
    if (const Outcome locked = lockOpenFile(fd, LOCK_EX); !locked)
        return Outcome::refused(QStringLiteral("Cannot write %1: %2").arg(m_path, locked.reason()));
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return fail(errno);
    const QByteArray folderPath = NativeFolderOf(reached.path);
    // A writer ended halfway, after the file named its journal: its write is finished first.
    const auto reachedThrough = [&reached] { return reached.path; };
    if (const std::optional<QByteArray> leftAt = journalOf(fd, reachedThrough, info)) {
        if (const std::optional<QByteArray> left = journalText(*leftAt, info)) {
            if (const int code = overwrite(fd, *left))
                return fail(code);
        }
        removeJournal(reached.folder, folderPath, *leftAt);
        if (::fremovexattr(fd, JournalAttribute) != 0 && errno != ENODATA && errno != ENOTSUP)
            return fail(errno);
    }
    clearText();
    if (const Outcome read = readOpen(fd, false); !read)
        return read;
    const Result<QByteArray> edited = applyEdits(edits);
    if (!edited)
        return edited.outcome();
    if (*edited == m_data)
        return Outcome::done();
    const Result<QByteArray> bytes = fileBytes(*edited, edits.last().section, edits.last().key);
    if (!bytes)
        return bytes.outcome();
    forgetReadings();
    // The new text whole in the journal first, flushed, readable by whom the file is, and named
    // by the file, flushed too: from then on the write has happened, whatever becomes of this
    // writer. It is written in the folder the walk judged; the file names it where the system
    // finds that folder now, for readers through its every name.
    const QByteArray journal = journalName(info);
    const QByteArray named = folderOfOpenFile(fd, reached.path) + '/' + journal;
    AtomicFile::removeLeftoverTemporariesIn(reached.folder, journal, WriteLockStaleMs, lockFound);
    if (const Outcome kept = AtomicFile::writeIn(reached.folder, folderPath, journal, journalHead(*bytes, info) + *bytes, &info);
        !kept)
        return Outcome::failed(QStringLiteral("Cannot write %1: %2").arg(m_path, kept.reason()));
    const bool attributed = ::fsetxattr(fd, JournalAttribute, named.constData(), size_t(named.size()), 0) == 0;
    if ((!attributed && errno != ENOTSUP) || (attributed && ::fsync(fd) != 0)) {
        const int code = errno;
        ::unlinkat(reached.folder, journal.constData(), 0);
        return fail(code);
    }
    if (const int code = overwrite(fd, *bytes))
        return fail(code);
    ::unlinkat(reached.folder, journal.constData(), 0);
    if (attributed)
        ::fremovexattr(fd, JournalAttribute);
    m_data = *edited;
    m_exists = true;
    parse();
    return Outcome::done();
}

void IniFile::removeLeftovers(int folder, const QByteArray &name, bool lockFound)
{
    // Every writer of the file fills its temporary while it holds the file's lock, which is
    // held here: a temporary of the file is a writer's that ended halfway, or of one whose
    // lock was taken from it as stale. That one is spared while it still writes: it holds
    // its temporary's lock, and only a temporary unchanged for longer than the file's lock
    // may stand unchanged is removed, judged as that lock itself is judged. A writer ended
    // halfway leaves its name in the lock file too: only then is the folder looked through.
    AtomicFile::removeLeftoverTemporariesIn(folder, name, WriteLockStaleMs, lockFound);
}

Outcome IniFile::edit(const QString &section, const QString &key, const QString &value)
{
    const Result<QByteArray> edited = applyEdit(section, key, value);
    if (!edited)
        return edited.outcome();
    if (const Result<QByteArray> bytes = fileBytes(*edited, section, key); !bytes)
        return bytes.outcome();
    m_status = Outcome::done();
    m_data = *edited;
    m_exists = true;
    parse();
    return Outcome::done();
}

QString IniFile::windowsDirectory()
{
    const QString dir = qEnvironmentVariable("DKR_WINDIR");
    if (!dir.isEmpty())
        return withSlashes(dir);
    return configHome() + QLatin1String("/deskora/windows");
}

QString IniFile::userStoreDirectory()
{
    return configHome() + QLatin1String("/deskora/user");
}

QString IniFile::userStorePath(const QString &appName)
{
    return findFile(QString(), userStoreLocation(appName));
}

QString IniFile::userStoreLocation(const QString &appName)
{
    return keptLocation(&KeptLocations::store, false, appName,
                        [&] { return joinPath(userStoreDirectory(), appName + QLatin1String(".ini")); });
}

QString IniFile::profilePath(const QString &fileName)
{
    return findFile(QString(), profileLocation(fileName));
}

QString IniFile::profileLocation(const QString &fileName)
{
    return keptLocation(&KeptLocations::profile, true, fileName, [&] {
        const QString name = withSlashes(fileName);
        if (QDir::isAbsolutePath(name))
            return name;
        return joinPath(windowsDirectory(), name);
    });
}

QString IniFile::joinPath(const QString &dir, const QString &name)
{
    QString folder = withSlashes(dir);
    QString fileName = withSlashes(name);
    if (folder.isEmpty())
        return fileName;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    while (fileName.startsWith(QLatin1Char('/')))
        fileName.remove(0, 1);
    if (folder.endsWith(QLatin1Char('/')))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

QString IniFile::findFile(const QString &dir, const QString &name)
{
    const QString path = joinPath(dir, name);
    if (QFileInfo::exists(path))
        return path;

    // Only the last part is looked up without regard to case; a relative name such as
    // "sub/x.ini" is matched in its own folder.
    const QFileInfo wanted(path);
    const QString prefix = path.left(path.size() - wanted.fileName().size());
    // Whatever kind of file has the name (a FIFO too): the one who opens it judges it.
    const QStringList entries =
        wanted.dir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (sameName(entry, wanted.fileName()))
            return prefix + entry;
    }
    return path;
}
