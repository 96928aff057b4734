#include "UpdateMarker.h"

#include "AdministrativeHold.h"
#include "AtomicFile.h"
#include "GuiMisc.h"
#include "NativePath.h"
#include "Replacement.h"
#include "Settings.h"
#include "UserDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The line that begins the record; what comes before it is for people.
const QByteArray RecordStart = "[Update]";
const QByteArray BackupKey = "Backup=";
const QByteArray DatabaseKey = "Database=";
const QByteArray MarkKey = "Mark=";
const QByteArray BeforeKey = "Before=";

// A database's header: its change counter and page count are among these bytes.
constexpr qint64 HeadBytes = 100;
// Where the header keeps the application_id, four bytes with the highest first.
constexpr qsizetype ApplicationIdAt = 68;
// A marker is a few lines: more than this is nothing dbmigrate wrote.
constexpr qint64 MostMarkerBytes = 64 * 1024;

// The file at `path` opened for reading as it is: a link is not followed, and nothing waits
// on a FIFO. -1 with errno set, or with *notPlain when it is no plain file.
int openPlain(const QString &path, struct stat *info, bool *notPlain)
{
    *notPlain = false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *notPlain = errno == ELOOP;
        return -1;
    }
    if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        *notPlain = true;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Up to `most` bytes from the start of `fd`; empty with *failed set when it cannot be read.
QByteArray readUpTo(int fd, qint64 most, bool *failed)
{
    QByteArray bytes(most, Qt::Uninitialized);
    qint64 have = 0;
    while (have < most) {
        const ssize_t got = ::pread(fd, bytes.data() + have, size_t(most - have), have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *failed = true;
            return {};
        }
        if (got == 0)
            break;
        have += got;
    }
    bytes.truncate(have);
    return bytes;
}

QByteArray markerBytes(const QString &text, const UpdateMarker::Record &record)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.endsWith("\r\n"))
        bytes += "\r\n";
    return bytes + RecordStart + "\r\n" + BackupKey + record.backup.text() + "\r\n" + DatabaseKey
           + record.database.text() + "\r\n" + MarkKey + QByteArray::number(record.marks.mark, 16) + "\r\n"
           + BeforeKey + QByteArray::number(record.marks.before, 16) + "\r\n";
}

// The application_id of a database's first bytes; 0 where they are too few.
quint32 applicationId(const QByteArray &head)
{
    if (head.size() < ApplicationIdAt + 4)
        return 0;
    const auto byte = [&](qsizetype i) { return quint32(quint8(head.at(ApplicationIdAt + i))); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// The identity of the file at `path` and its first bytes, read through one descriptor.
Result<std::pair<UpdateMarker::Identity, QByteArray>> inspect(const QString &path)
{
    struct stat info;
    bool notPlain = false;
    const int fd = openPlain(path, &info, &notPlain);
    if (fd < 0)
        return Outcome::failed(notPlain ? QStringLiteral("it is not a plain file") : SystemErrorText(errno));
    bool failed = false;
    const QByteArray head = readUpTo(fd, HeadBytes, &failed);
    const int code = errno;
    ::close(fd);
    if (failed)
        return Outcome::failed(SystemErrorText(code));
    UpdateMarker::Identity identity;
    identity.device = quint64(info.st_dev);
    identity.inode = quint64(info.st_ino);
    identity.size = qint64(info.st_size);
    identity.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    identity.head = QCryptographicHash::hash(head, QCryptographicHash::Sha256).toHex();
    return std::pair{identity, head};
}

// The record of a marker's text; none (invalid identities) when it holds no whole record.
UpdateMarker::Record parseRecord(const QByteArray &bytes)
{
    UpdateMarker::Record record;
    const QByteArray startLine = RecordStart + "\r\n";
    const qsizetype start = bytes.startsWith(startLine) ? 0 : bytes.indexOf("\n" + startLine) + 1;
    if (start <= 0 && !bytes.startsWith(startLine))
        return record;
    const QList<QByteArray> lines = bytes.mid(start).split('\n');
    bool before = false;
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.startsWith(BackupKey))
            record.backup = UpdateMarker::Identity::fromText(line.mid(BackupKey.size()));
        else if (line.startsWith(DatabaseKey))
            record.database = UpdateMarker::Identity::fromText(line.mid(DatabaseKey.size()));
        else if (line.startsWith(MarkKey))
            record.marks.mark = line.mid(MarkKey.size()).toUInt(nullptr, 16);
        else if (line.startsWith(BeforeKey))
            record.marks.before = line.mid(BeforeKey.size()).toUInt(&before, 16);
    }
    // Without both marks it is no whole record.
    if (!before || record.marks.mark == record.marks.before)
        record.marks.mark = 0;
    return record;
}

} // namespace

QByteArray UpdateMarker::Identity::text() const
{
    return QByteArray::number(device) + ':' + QByteArray::number(inode) + ':' + QByteArray::number(size) + ':'
           + QByteArray::number(modifiedNs) + ':' + head;
}

UpdateMarker::Identity UpdateMarker::Identity::fromText(const QByteArray &text)
{
    const QList<QByteArray> fields = text.trimmed().split(':');
    Identity identity;
    if (fields.size() != 5)
        return identity;
    bool ok[4] = {};
    Identity read;
    read.device = fields.at(0).toULongLong(&ok[0]);
    read.inode = fields.at(1).toULongLong(&ok[1]);
    read.size = fields.at(2).toLongLong(&ok[2]);
    read.modifiedNs = fields.at(3).toLongLong(&ok[3]);
    read.head = fields.at(4);
    const bool hex = read.head.size() == 64
                     && std::all_of(read.head.cbegin(), read.head.cend(), [](char c) {
                            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                        });
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || read.size < 0 || !hex)
        return identity;
    return read;
}

QString UpdateMarker::name()
{
    return QString::fromLatin1(UpdateMarkerName);
}

QString UpdateMarker::find(const QString &dir)
{
    return FindExistingFile(JoinPath(dir, name()));
}

Outcome UpdateMarker::write(const QString &dir, const QString &text, const Record &record)
{
    // Exclusive: a marker that is there already belongs to an update that is not ours.
    return AtomicFile::createNew(JoinPath(dir, name()), markerBytes(text, record));
}

Outcome UpdateMarker::remove(const QString &dir)
{
    const QString path = find(dir);
    if (path.isEmpty())
        return Outcome::done();
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return Outcome::failed(SystemErrorText(errno));
    return Replacement::syncFolder(dir);
}

Result<UpdateMarker::Identity> UpdateMarker::identify(const QString &path)
{
    const auto inspected = inspect(path);
    if (!inspected)
        return inspected.outcome();
    return inspected->first;
}

Result<UpdateMarker::RunMark> UpdateMarker::newMark(const QString &path)
{
    const auto inspected = inspect(path);
    if (!inspected)
        return inspected.outcome();
    RunMark marks;
    marks.before = applicationId(inspected->second);
    // Drawn anew for every run: no other run's file carries it.
    while (marks.mark == 0 || marks.mark == marks.before)
        marks.mark = QRandomGenerator::system()->generate();
    return marks;
}

Result<UpdateMarker::RunFile> UpdateMarker::namesRun(const QString &dir, const QString &database, const QString &backup)
{
    const QString path = find(dir);
    if (path.isEmpty())
        return Outcome::refused(QStringLiteral("it is not there"));
    // Read through the descriptor it is judged by: a marker swapped meanwhile is not read.
    struct stat marker;
    bool notPlain = false;
    const int fd = openPlain(path, &marker, &notPlain);
    if (fd < 0)
        return Outcome::refused(notPlain ? QStringLiteral("it is not a plain file")
                                         : QStringLiteral("it cannot be read (%1)").arg(SystemErrorText(errno)));
    bool failed = false;
    const QByteArray bytes = readUpTo(fd, MostMarkerBytes, &failed);
    const int code = errno;
    ::close(fd);
    if (failed)
        return Outcome::refused(QStringLiteral("it cannot be read (%1)").arg(SystemErrorText(code)));
    const Record record = parseRecord(bytes);
    if (!record.backup.isValid() || !record.database.isValid() || record.marks.mark == 0)
        return Outcome::refused(QStringLiteral("it holds no record of the update it stands for"));

    const auto mdb = inspect(database);
    if (!mdb)
        return Outcome::refused(QStringLiteral("DKR.MDB cannot be read (%1)").arg(mdb.reason()));
    // The run's marker and its new database are the same user's (root gives the database to
    // the owner of the old one): anyone else who makes a marker could not have removed
    // DKR.MDB themselves, and a record is easily copied.
    struct stat owner;
    if (::lstat(QFile::encodeName(database).constData(), &owner) != 0)
        return Outcome::refused(QStringLiteral("DKR.MDB cannot be read (%1)").arg(SystemErrorText(errno)));
    if (marker.st_uid != 0 && marker.st_uid != owner.st_uid)
        return Outcome::refused(QStringLiteral("it was made by %1, who is neither root nor the owner of DKR.MDB, %2")
                                    .arg(UserName(marker.st_uid), UserName(owner.st_uid)));
    const Result<Identity> bak = identify(backup);
    if (!bak)
        return Outcome::refused(QStringLiteral("DKR.BAK cannot be read (%1)").arg(bak.reason()));
    if (record.backup != *bak)
        return Outcome::refused(QStringLiteral("DKR.BAK is not the file that update kept"));
    if (!record.database.sameFile(mdb->first))
        return Outcome::refused(QStringLiteral("DKR.MDB is not the file that update made"));
    // The mark is read from the file itself, never from its write-ahead log: a run killed
    // after the commit that holds it, before anything folded the log in, is undone. Whoever
    // reads the file changes neither where it lies nor what its header holds there.
    const quint32 held = applicationId(mdb->second);
    if (held == record.marks.mark)
        return RunFile::Complete;
    if (held != record.marks.before)
        return Outcome::refused(QStringLiteral("DKR.MDB carries the mark of another update"));
    return RunFile::Incomplete;
}
