#pragma once

#include "Outcome.h"
#include "TrustedPath.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

struct stat;

// Files written whole or not at all, in folders that other programs and other people share.
//
// A file is first written under a fresh temporary name in the target's own folder and then
// renamed over the target in one step, so a reader polling the folder never sees half a file
// and a kill at any moment leaves the old file or the new one. The temporary name is created
// exclusively (never an existing file, never through a link someone planted), is not
// predictable, starts with a dot and ends in ".part", so no reader's pattern ("*.req",
// "*.ANS", any case) ever picks it up; it names the file it is for
// (".dkr-<name>-<random>.part"), so that what a writer ended halfway left can be told apart
// from the temporaries of other files.
//
// A temporary holds what the finished file will hold, so it is made readable by nobody the
// finished file is not: with the mode of the file it replaces, or what a new file gets.
// Its writer locks it (flock) as soon as it is made and holds the lock until it has its final
// name; the lock goes away with the writer, however it ends. A temporary removed as a
// leftover while its writer paused between making and locking it is seen gone once the lock
// is held, and made anew. So a temporary that nobody holds and that has stood unchanged for
// longer than a writer pauses is what a writer ended halfway left, and its writer's kind
// removes it (removeLeftoverTemporaries) without ever taking a living writer's work: a locked
// temporary that still has its name is never removed. A temporary the cleaning user may not
// open (another user's, that user's umask or the file's mode keeping others out) cannot be
// tested for its lock: it is left to a pass that can open it, its own user's.
class AtomicFile
{
public:
    enum class Target {
        // A link at the target's name is replaced by the file: nothing is written through it
        // (exchange folders, where anyone may plant one).
        ReplaceLink,
        // Only a plain file (or nothing) at the target's name is replaced: a link or any
        // other kind of file there is refused and left as it is, neither written through nor
        // put out of the way (request and answer files, whose folders anyone may write to).
        PlainFile,
        // The target's name must be free: nothing of that name, not even a plain file, is
        // ever replaced.
        NewFile,
    };

    enum class Sync {
        // Flushed to the disk before the rename: the new file survives a power failure whole.
        ToDisk,
        // Left to the system's cache: a killed program still leaves the old file or the new
        // one, but a power failure may leave an empty file. For files written by the
        // thousand whose loss costs no more than the database's own last commits.
        Cached,
    };

    enum class Access {
        // A file it replaces keeps who may read and write it; a new file gets what a new file
        // of its folder gets (SiteFile).
        OfReplaced,
        // The same, and the folder's group may read and write it as it may a new file of the
        // folder, whoever made what it replaces: for a file the whole site must read (an
        // answer written over another user's request, a copy of an answer). Others get no
        // more than the replaced file gave them.
        OpenToSite,
    };

    // Writes `bytes` as the whole file at `path`. A file it replaces keeps its mode, and its
    // group where this process may give it (a group it belongs to), and its owner where this
    // process may give that (root): replacementKeeps() tells beforehand whether all of it is
    // kept. A new file gets what SiteFile gives a new file of its folder. When nothing was
    // changed the reason names the path and why: Refused (with PlainFile and NewFile) when the
    // name was taken by what the target does not replace, Failed otherwise.
    static Outcome write(const QString &path, const QByteArray &bytes, Target target = Target::ReplaceLink,
                         Sync sync = Sync::ToDisk, Access access = Access::OfReplaced);
    // The same for a path given as the file system's bytes (a name read from a directory
    // that need not be valid text).
    static Outcome write(const QByteArray &nativePath, const QByteArray &bytes, Target target = Target::ReplaceLink,
                         Sync sync = Sync::ToDisk, Access access = Access::OfReplaced);

    // The longest a writer leaves its temporary unchanged while it fills and renames it: a
    // temporary unchanged for longer, that no writer holds, was left by one ended halfway.
    static constexpr qint64 WriterPauseMs = 5000;

    // Removes the temporaries that write() made for the file `path`, that no living writer
    // holds and that have not changed for `unchangedForMs`: what writers that were ended
    // halfway left; 0 takes them whatever their age (a caller that saw their writers end). For
    // the writers of one file that take a lock of their own around each write, and call this
    // while they hold it: the folder is looked through only when `writerMayHaveEnded` (the
    // caller found that lock left by a writer) or an earlier call left a mark that temporaries
    // were still to be removed. So a write costs one status call here, whatever the folder
    // holds; a temporary too new to be removed yet is removed by a later write.
    static void removeLeftoverTemporaries(const QString &path, qint64 unchangedForMs, bool writerMayHaveEnded);
    // The same for the file `name` of the folder open at `folder` (O_PATH will do): the folder
    // is listed and the temporaries removed through that descriptor.
    static void removeLeftoverTemporariesIn(int folder, const QByteArray &name, qint64 unchangedForMs,
                                            bool writerMayHaveEnded);
    // The same for every file of `directory` whose name `isOwn` accepts (the names the
    // caller alone writes there; a name cut to fit a temporary's name is given cut), looking
    // through the folder at each call: for a writer that goes through its folder anyway.
    static void removeLeftoverTemporaries(const QString &directory, const std::function<bool(QByteArrayView name)> &isOwn,
                                          qint64 unchangedForMs = WriterPauseMs);

    // The same, the file made with the mode of `like`, and its group and owner where this
    // process may give them (a side file that holds what `like` holds), a link at `nativePath`
    // replaced, flushed to the disk.
    static Outcome writeLike(const QByteArray &nativePath, const QByteArray &bytes, const struct stat &like);
    // write() (`like` nullptr) or writeLike() of the file `name` of the folder open at `folder`
    // (O_PATH will do; TrustedPath::Reached), whose path `folderPath` names it in messages:
    // every step goes through that descriptor, so a folder put in its place on the path
    // meanwhile changes nothing.
    static Outcome writeIn(int folder, const QByteArray &folderPath, const QByteArray &name, const QByteArray &bytes,
                           const struct stat *like);

    // A file reached at the end of the links at a path (TrustedPath::Reached).
    using Reached = TrustedPath::Reached;
    // Opens the file at the end of the links at `nativePath`, link by link, with `flags`
    // (O_RDONLY, O_RDWR or O_PATH; never through a link, never waiting on a pipe). The path is
    // walked a part at a time from the root (TrustedPath), every link on it judged, in a folder
    // part as at the last name: a link is followed only when it belongs to this user, to root or
    // to the owner of the folder it lies in, where that folder vouches for its owner (one that
    // others may have put in its place, or one past a link that is neither root's, this user's
    // nor the owner's of a link followed, does not); any other is one a member of a shared folder
    // may have put there to steer the write elsewhere, and is refused, naming it. Each link is
    // judged and read through a descriptor of that link itself (its owner by fstat, its target
    // by readlinkat), each part opened relative to the descriptor of the folder judged before
    // it, and the file at the end without following: a link, file or folder put in the place of
    // one between the looks is judged anew, never taken on the word of the one judged before.
    // So what the descriptor reads and writes is the file judged; the caller owns it. Its path
    // holds no link. Failed, naming `nativePath` and the system's reason, when the file cannot
    // be opened so.
    static Result<Reached> openTrusted(const QByteArray &nativePath, int flags);
    // The path at the end of the links at `nativePath` (`nativePath` itself when it is no link),
    // judged as openTrusted() judges them. Only a path: a writer that must write the file
    // judged opens it with openTrusted().
    static Result<QByteArray> followTrustedLinks(const QByteArray &nativePath);

    // Whether a file that write() puts in the place of `file` keeps who may read and write it
    // (owner, group and mode) and every name it has: false when `file` has other names (they
    // would keep the old file), another owner, or a group this process cannot give.
    static bool replacementKeeps(const struct stat &file);

    // Creates a new, empty file with an unpredictable name in `directory` (".<prefix>-<random>.part")
    // for a caller that fills it by its own means and renames it itself; its path, or why no
    // file could be made. It gets what a new file of its folder gets (SiteFile), but nothing
    // for others, from the moment it is made (Replacement::openTemporary): what it will hold
    // is not known yet. A caller that puts it in another file's place gives it that file's
    // access (Replacement::putInPlace).
    static Result<QString> createTemporary(const QString &directory, const QString &prefix);
    // The same, holding a copy of the file `source` (not flushed to the disk). Nothing is
    // left behind when the copy could not be made whole.
    static Result<QString> copyToTemporary(const QString &source, const QString &directory, const QString &prefix);
    // Removes every file that createTemporary or copyToTemporary made with `prefix` in
    // `directory`, and the files named after them (a database's journals): the remains of a
    // program that was ended before it renamed or removed them. A link there is removed
    // itself; what it names is left alone.
    static void removeTemporaries(const QString &directory, const QString &prefix);

    // Creates the file `path` holding `bytes`, as a new file of its folder (SiteFile), and
    // flushes it and its folder's entry to the disk. Fails when a file or a link of that name
    // exists. Failed with the system's reason
    // and nothing left behind when it cannot be made.
    static Outcome createNew(const QString &path, const QByteArray &bytes);

    // Flushes a file's data to the disk (Replacement::syncOpenFile). Failed with the system's
    // reason when the system could not.
    static Outcome syncFile(const QString &path);
    // Writes all of `bytes` to the open file `fd`, through short writes and interruptions, with
    // plain system calls only (safe where nothing else may run: a signal's or an exit's end).
    static bool writeAll(int fd, QByteArrayView bytes);

private:
    static Outcome write(const QByteArray &nativePath, const QByteArray &bytes, Target target, Sync sync,
                         Access access, const struct stat *like);
    static Outcome writeIn(int folder, const QByteArray &folderPath, const QByteArray &name, const QByteArray &bytes,
                           Target target, Sync sync, Access access, const struct stat *like);
};
