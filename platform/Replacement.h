#pragma once

#include "AppControl.h"
#include "Outcome.h"
#include "SiteFile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

// The one way a file of the site is put in the place of another (or given a name that must be
// free): every writer that replaces a file goes through it.
//
// begin() makes a temporary beside the target (".<prefix>-<random>.part", made exclusively,
// never through a link), locked (flock) until it has its final name, so no pass that removes a
// writer's leftovers takes it (AtomicFile::removeLeftoverTemporaries). It is made with a mode
// decided here, never by its caller, so that nobody it is not for opens it from its first
// byte: the target's (less what a file that names people withholds from others, and less the
// group's where the temporary is made with another group than the target's), or, where there
// is no target, one that gives others nothing. It is then given the access it is to have: the
// target's (its group and mode), or a new file's of its folder. The writer fills it through
// fd(). commit() flushes it to the disk, gives it its access again as the target's name stands
// now (a new file gives others what the umask leaves them only then, once it is whole), puts
// it in place (a rename, or one that never replaces where the name must be free) and flushes
// the folder's entries, so the new name survives a power failure (a folder that cannot be
// flushed leaves the new name in place all the same). A temporary whose name no longer names
// the file open at fd() (removed or replaced by another program) as commit looks, just
// before the rename, is not renamed; the rename goes by name, so a swap between the two is
// not seen. Whatever is not committed (a failure, a writer that gives up) is removed as the
// object goes; a writer killed between the steps leaves a temporary that nobody holds, the
// leftover removal's to take, and the target as it was.
class Replacement
{
public:
    enum class Place {
        // Whatever holds the target's name is replaced in one step (a link too, never written
        // through).
        Replace,
        // The name must be free: anything of that name, a plain file too, refuses (renameNew).
        FreeName,
    };

    enum class Sync {
        // Flushed to the disk, the file and then its folder's entries.
        ToDisk,
        // Left to the system's cache: a killed program still leaves the old file or the new
        // one, but a power failure may leave an empty file.
        Cached,
    };

    // Gives the temporary open at `fd`, in the folder open at `folder`, its access.
    using GiveAccess = std::function<void(int fd, int folder)>;

    // A temporary for `target` that has what the plain file of that name has (a link there
    // is not followed and gives nothing), else what a new file of its folder gets; `others`
    // as SiteFile says. At commit it is given that again, as the name stands then (with
    // Place::FreeName what a new file of the folder gets). Failed with the system's reason.
    // The folder is opened once, here: every later step goes through that descriptor.
    static Result<Replacement> begin(const QByteArray &target, const QByteArray &prefix, SiteFile::Others others);
    // A temporary given its access by `give` before anything is written to it; commit gives
    // it nothing more. It is made as the one above is, with others as the umask leaves them.
    static Result<Replacement> begin(const QByteArray &target, const QByteArray &prefix, const GiveAccess &give);
    // The same for the file `target` of the folder open at `folder` (a descriptor of its own is
    // kept; O_PATH will do), whose path `folderPath` names it in messages: the temporary is
    // made, checked, renamed, flushed and removed through that descriptor, never by a path, so
    // a folder put in its place on the path meanwhile changes nothing.
    static Result<Replacement> beginIn(int folder, const QByteArray &folderPath, const QByteArray &target,
                                       const QByteArray &prefix, SiteFile::Others others);
    static Result<Replacement> beginIn(int folder, const QByteArray &folderPath, const QByteArray &target,
                                       const QByteArray &prefix, const GiveAccess &give);

    Replacement(Replacement &&other) noexcept;
    Replacement &operator=(Replacement &&other) = delete;
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;
    // Removes the temporary unless it was committed.
    ~Replacement();

    // The temporary, open for writing, and its path (for messages: it is never used by it).
    int fd() const { return m_fd; }
    QByteArray temporary() const;
    QByteArray target() const;

    // Puts the temporary in the target's place as described above. Refused (Place::FreeName)
    // when the name is taken; Failed with the system's reason otherwise. Either way nothing of
    // the temporary is left, and the target is as it was.
    Outcome commit(Place place = Place::Replace, Sync sync = Sync::ToDisk);

    // A temporary that was filled by its name (by SQLite, a printer) put in `target`'s place
    // as commit() puts one, opened here without following a link: anything but a plain file
    // there is not renamed. Its owner, this writer, keeps reading and writing it until then.
    static Outcome putInPlace(const QString &temporary, const QString &target,
                              SiteFile::Others others = SiteFile::Others::AsUmaskLeaves);
    // The same with the access of the file at `accessOf` (SiteFile::takesPlaceOf), given once
    // before it is put in place: a new database in the place of the one just moved aside to
    // `accessOf`. The name `target` must be free (Place::FreeName): a file put at it since the
    // old one was moved aside is another program's or user's and stays; Refused then.
    static Outcome putInPlace(const QString &temporary, const QString &target, const QString &accessOf);

    // How many letters a temporary's random part has.
    static constexpr int TemporaryRandomLength = 16;

    // Creates a new temporary file in `directory` (".<prefix>-<random>.part") exclusively, for
    // a file that is not there yet or that its maker fills by its name: it gives others
    // nothing, whatever the umask, and its group no more than the umask leaves it; its path
    // goes to *path. -1 with errno set when it cannot be made.
    static int openTemporary(const QByteArray &directory, const QByteArray &prefix, QByteArray *path);

    // Renames `from` to `to` without ever replacing a file of the name `to`: Refused when that
    // name is taken; Failed with the system's reason (NotFound when `from` is missing).
    // Where the file system cannot rename without replacing, the file is given the name `to`
    // as a second name (which fails when the name is taken) and then loses the name `from`,
    // but only while `from` still names the file that was linked: a file that another
    // program moved onto `from` in between stays. (No system call removes a name only while
    // it names a given file: a file moved onto `from` between the last look at it and the
    // removal, a window of two system calls, would still go.) A rename ended between the
    // two steps leaves one file under both names; renaming it again finishes it.
    static Outcome renameNew(const QByteArray &from, const QByteArray &to);
    // The same for the name `from` in the folder open at `fromDir` and the name `to` in the
    // folder open at `toDir` (O_PATH will do): every step goes through those descriptors, so a
    // folder put in the place of either on its path meanwhile changes nothing.
    static Outcome renameNewAt(int fromDir, const QByteArray &from, int toDir, const QByteArray &to);

    // Flushes a folder's entries (renames, new and removed files), or the file open as `fd`, to
    // the disk; a file system that cannot flush a folder keeps nothing to flush. Failed with
    // the system's reason when the system could not.
    static Outcome syncFolder(const QString &directory);
    // The same for the folder open at `folder` (O_PATH will do).
    static Outcome syncFolderAt(int folder);
    static Outcome syncOpenFile(int fd);

private:
    Replacement(int folder, QByteArray folderPath, int fd, QByteArray temporary, QByteArray target,
                std::optional<SiteFile::Others> again);
    // A new temporary of the folder open at `folder` (".<prefix>-<random>.part", its name to
    // *name), made exclusively with the permissions `mode` (less the umask).
    static int openTemporaryIn(int folder, const QByteArray &prefix, QByteArray *name, mode_t mode);
    // The same, locked (flock) and with its name still its own once the lock is held: from the
    // moment it has a name no pass of removeLeftoverTemporaries takes it while this writer
    // lives (a "dkr-<file>" prefix names the file it is for). The open descriptor, which holds
    // the lock.
    static int openLockedTemporary(int folder, const QByteArray &prefix, QByteArray *name, mode_t mode);
    // The temporary for `target` as every begin makes it.
    static Result<Replacement> made(int folder, const QByteArray &folderPath, const QByteArray &target,
                                    const QByteArray &prefix, std::optional<SiteFile::Others> others);
    // A temporary filled by its name taken over as a replacement of this writer's and committed.
    static Outcome adoptByName(const QString &temporary, const QString &target, std::optional<SiteFile::Others> again,
                               Place place);

    // The folder the temporary and the target lie in, and its path for messages.
    int m_folder = -1;
    QByteArray m_folderPath;
    int m_fd = -1;
    // The names of the temporary and of the target in that folder.
    QByteArray m_temporary;
    QByteArray m_target;
    // What commit gives the temporary again as the target's name stands then; nothing where
    // the writer gave it its access.
    std::optional<SiteFile::Others> m_again;
    bool m_committed = false;
    // The temporary removed at an end at once too, while it is not committed.
    EndHook m_removal;

    // Removes the temporary unless it was committed or its name no longer names it.
    void removeTemporary();
};
