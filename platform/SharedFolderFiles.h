#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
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
// regard to case. Hidden files (dot-files), links and other special files are left out. Fails
// when the directory cannot be listed.
Result<QList<QByteArray>> ListFiles(const QString &directory, const QByteArray &extension);

// What holds a name in a folder: the entry's name as listed and a word for what it is ("a
// file", "a folder", "a link", "a special file").
struct TakenName
{
    QByteArray name;
    QString kind;
    bool plainFile = false;
};
// What holds `name` in `directory` in any letter case and of any kind (a link is not
// followed, a hidden file counts); nothing when the name is free or the folder cannot be
// listed.
std::optional<TakenName> FindTakenName(const QString &directory, const QByteArray &name);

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

// Moves the file at `nativePath`, too large to be what its folder holds, aside under its
// name followed by ".too-large", which no reader looks for, so that it is met once; never in
// the place of what lies at that name already: when the name is taken, under the first free
// one of its name followed by ".2.too-large", ".3.too-large", … up to MaxSetAsideNames. A
// link at `nativePath` is moved itself, never what it points to. The new path, or why the
// file stays where it is (numbered ErrorNumber::NotFound when it is gone).
inline constexpr int MaxSetAsideNames = 1000;
Result<QString> SetAsideTooLarge(const QByteArray &nativePath);
// The same under its name followed by `suffix` (".too-large" above), which no reader may look
// for: ".<n><suffix>" where the name is taken.
Result<QString> SetAside(const QByteArray &nativePath, const QByteArray &suffix);

// Whether the two paths name one file (a link at either is not followed).
bool NameOneFile(const QByteArray &first, const QByteArray &second);

// Another name in its folder of the plain file at `nativePath` that readers or movers see
// (hidden names, a write's temporaries, are not counted); nothing when it has none. It is
// being given its new name by a rename that adds that name and then removes the old one
// (Replacement::renameNew, where the file system cannot rename without replacing), or such a
// rename was ended in between, or someone made a second name for it (a hard link). A mover
// finishes its rename; a reader that took the file now would meet it again under the other
// name.
std::optional<QByteArray> OtherName(const QByteArray &nativePath);
// Whether it has one.
bool HasOtherName(const QByteArray &nativePath);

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

    // The last change as an instant (Qt::UTC), never as a local wall-clock time: a clock
    // change would make a file written just now look an hour old, or one an hour old new.
    QDateTime modifiedUtc() const;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The one rule by which every reader of a shared folder tells a file written whole from one
// still being written, judged in absolute time: a file is settled once its last change lies
// FileStamp::SettleSeconds or more before now, both instants (UTC).
//
// A stamp ahead of the reader's clock (the writer's clock, or the file server's, runs ahead)
// says nothing about how long the file has stood still: such a file is settled once the
// reader has seen the same stamp (file, size and last change) for SettleSeconds by its own
// clock. The watch keeps what it saw between looks, so a reader that keeps its watch from
// one pass to the next, or looks twice within a pass, takes such a file after seconds.
class SettleWatch
{
public:
    enum class State {
        Settled,
        Changing, // changed within the last SettleSeconds
        Ahead,    // stamped ahead of now, and not yet seen unchanged for long enough
    };
    struct Judgement
    {
        State state = State::Changing;
        qint64 aheadMs = 0; // how far the stamp lies ahead of now (Ahead only)
    };

    // Judges the file `key` (its path) by its stamp now; `now` is the reader's instant.
    Judgement judge(const QByteArray &key, const FileStamp &stamp, const QDateTime &now);
    // Whether the file is settled by what was seen already, without adding to it (a second
    // look at a file just judged, when it is claimed).
    bool isSettled(const QByteArray &key, const FileStamp &stamp, const QDateTime &now) const;
    // Forgets every file but those of `keys`: what is gone from the folder is not kept.
    void keepOnly(const QList<QByteArray> &keys);

    // The line a reader logs for a file it holds back for its stamp.
    static QString aheadNote(const QString &name, qint64 aheadMs);

    // A file that still has another name is left until that name is gone: a mover that lives
    // finishes its rename at once, one that was killed at its next pass. A wait that outlasts
    // a settled file's time has a name someone else gave it (a backup, an administrator) and
    // lasts for good unless someone is told: the line to log then, once, for the file `key`
    // shown as `shownPath`; none before and after. `now` is the reader's instant.
    std::optional<QString> waitForOtherName(const QByteArray &key, const QString &shownPath, const QByteArray &otherName,
                                            const QDateTime &now);
    // The file `key` has no other name now (any later wait is told again).
    void otherNameGone(const QByteArray &key) { m_otherNames.remove(key); }

    // A file the reader cannot open or read (another user's, made for its maker alone) is
    // left where it is and told once while it stays: whether `key` is to be told now. Once
    // it is gone from the folder (keepOnly), it is told again should it come back.
    bool firstUnreadable(const QByteArray &key);

private:
    struct Seen
    {
        FileStamp stamp;
        QDateTime since; // when the reader first saw this stamp
    };
    QHash<QByteArray, Seen> m_seen;
    struct OtherNameWait
    {
        QDateTime since; // by the reader's clock
        bool told = false;
    };
    QHash<QByteArray, OtherNameWait> m_otherNames;
    QSet<QByteArray> m_unreadable;
};
