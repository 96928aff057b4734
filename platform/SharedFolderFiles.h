#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// File helpers for folders shared with programs that poll them or write into them: the
// listing, the bounded read and the stamp that tells a settled file from one still written.

// The path of a name that a directory listing gave: always inside `directory`, since the
// name is taken literally (a "\" in it is an ordinary character here, never a separator).
// Empty for names that are not plain entry names ("", ".", "..", anything with a "/").
// Names are the file system's bytes, which need not be valid text.
QByteArray ListedEntryPath(const QByteArray &directory, const QByteArray &name);

// The names (as the file system's bytes, which need not be valid text) of the regular files
// in `directory` whose name ends in `extension` without regard to case, in name order without
// regard to case. Hidden files (dot-files), links and other special files are left out. False when the directory
// cannot be listed.
bool ListFiles(const QString &directory, const QByteArray &extension, QList<QByteArray> *names);

// A file read whole up to a size, for the files of shared folders that anyone can make
// large: `bytes` when `status` is Read; TooLarge when the file holds more than the limit,
// also when it grows while it is read; Unreadable with the reason in `error`, also for
// anything but a plain file (a folder, a pipe, a device), which is never waited on.
struct BoundedRead
{
    enum Status {
        Read,
        Unreadable,
        TooLarge
    };
    Status status = Unreadable;
    QByteArray bytes;
    QString error;
};

// What a link at the file's own name does. A caller that has checked where the name leads
// (LiesInItsFolder) follows it; one that found a plain file in a listing refuses a link put
// in its place since, which could point anywhere.
enum class LinkAtName {
    Follow,
    Refuse
};
BoundedRead ReadBoundedFile(const QString &path, qint64 maxBytes, LinkAtName link);
BoundedRead ReadBoundedFile(const QByteArray &nativePath, qint64 maxBytes, LinkAtName link);
// The same from an open descriptor (of a claimed file), read from its start.
BoundedRead ReadBoundedFile(int fd, qint64 maxBytes);

// Which file a name holds, its size and its last change: what tells whether a file that
// another program writes into a shared folder is still being written.
struct FileStamp
{
    // A file is taken as written whole once it has not changed for this long.
    static constexpr int SettleSeconds = 2;

    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch

    // The plain file at `nativePath` (a link is not followed); nothing for anything else.
    static std::optional<FileStamp> of(const QByteArray &nativePath);
    static std::optional<FileStamp> ofDescriptor(int fd);

    // Whether the last change lies SettleSeconds or more before `now`, a time of the
    // program's clock (a local wall-clock time). A change dated after `now` is not settled.
    bool settledAt(const QDateTime &now) const;
    // The last change as a local wall-clock time, the clock's kind of value.
    QDateTime modified() const;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
