#pragma once

#include "Outcome.h"
#include "TrustedPath.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct stat;

// One INI file read and written with the rules of the Windows profile calls, which the
// settings files shared with other installations rely on:
//  - sections and keys are matched without regard to case; the first matching section and,
//    inside it, the first matching key win;
//  - a value is taken raw: blanks around it trimmed and one pair of surrounding double or
//    single quotes removed; there are no escapes, lists or inline comments, so ';' and '\'
//    are ordinary characters of a value;
//  - lines without '=', stray text and a '[' without ']' are skipped; lines that start
//    with ';' are comments;
//  - the text is Windows-1252 unless the file starts with a byte-order mark: UTF-8, or
//    UTF-16 in either byte order (Windows' "Unicode" files), which is read and written
//    back as UTF-16; a UTF-16 file that is not valid UTF-16 is refused, naming the file,
//    and so is a file that holds NUL characters, which no text file does.
// A write changes only the line of its own key (or inserts one line at the end of its
// section, or appends the section at the end of the file) and keeps every other byte of
// the file, line ends included. Writers take turns under a lock file, so that two programs
// writing at once do not lose each other's change, and a program that reads at the same moment
// sees the old or the new text, never half of one. A write keeps who may read and write the
// file (owner, group, mode) and every name it has: it goes through a temporary file renamed
// over the old one where the new file keeps all of that (this program may give it the old
// one's owner and group, and the file has one name); else the file is written in place,
// locked (flock) against its readers, which read under a shared lock, and against its writers
// through any name, with the new text first whole in a journal beside it, so that a writer
// ended halfway leaves the old text or the new one to every reader (see setValue).
class IniFile
{
public:
    // The profile calls read into a buffer of 255 characters including the terminating NUL.
    static constexpr int ProfileBufferChars = 255;
    static constexpr int MaxProfileValueLength = ProfileBufferChars - 1;
    // The most a settings file may hold. The programs write a few dozen keys (a few
    // kilobytes) and the profile calls of old read no more than 64 KB; a file larger than
    // 1 MiB is no settings file but something else put at its name (a log, a database, a
    // disk image), and reading it at every setting would cost seconds and gigabytes.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    explicit IniFile(const QString &filePath);

    QString filePath() const { return m_path; }

    // (Re)reads the file. A missing file reads as an empty one and is no error; only an open
    // that finds no such file means missing, so a file being replaced by another program
    // reads as the old or the new file, never as none. Failed, naming the file and why, when
    // it exists but cannot be read, is no plain file (a folder, a pipe, a device: never
    // waited on), holds more than MaxFileBytes, or is no text (invalid UTF-16, NUL bytes);
    // it then reads as empty.
    Outcome load();
    // Takes `bytes` as the file's contents, as load() would have read them (text that came
    // by other means, such as a file read with a size limit).
    void setData(const QByteArray &bytes);
    // How the last load() (or setData) went: Failed, naming the file and why, when it was
    // refused.
    Outcome status() const { return m_status; }
    // The file `filePath` as last read from disk, shared by every caller; the last part of
    // the path is found without regard to case (findFile) whenever it is read. A settings
    // file is read at every setting, and this is what keeps that from costing a reading each
    // time.
    // A reading is kept once the file's stamps lie far enough back that a later change of the
    // same size cannot carry the same ones; until then it is read at every use. A kept
    // reading is taken again only while the file at `filePath` is the one read, unchanged:
    // each use asks the system for the status of the path as it stands at that moment (its
    // device and inode, its size, its last change and last status change to the nanosecond),
    // so a read sees every write that ended before it began, in this process or any other,
    // whatever lies on the path (a link re-pointed, a folder replaced, the file written in
    // place through another name). A file not found under the name asked for (missing, or
    // found in another letter case) is taken as found while its folder's status stays the
    // same as well, or while its folder is not there either (no file can be in it). A kept
    // reading is read again at once after a write through setValue.
    // The reading may have refused the file: status() then says why.
    static std::shared_ptr<const IniFile> current(const QString &filePath);
    // How many times load() went to the disk for a file, and how many times current() asked
    // the system for a file's status, for all files together: what the readings cost, for
    // those who count them.
    static quint64 diskReads();
    static quint64 statusChecks();

    bool exists() const { return m_exists; }
    bool isUtf8() const { return m_utf8; }

    bool containsSection(const QString &section) const;
    bool contains(const QString &section, const QString &key) const;
    // The stored value in full, or defaultValue when the section or key is missing.
    // A key present with an empty value gives empty text, not the default.
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    // What GetPrivateProfileString hands back: value() cut to the profile buffer, so a
    // value (or default) longer than 254 characters comes back as its first 254.
    QString profileString(const QString &section, const QString &key,
                          const QString &defaultValue) const;

    // Sets one key and saves the file at once; the file is read again under the lock first,
    // so changes of other programs since load() are kept. A null value removes the key
    // (an empty, non-null value stores an empty value). Missing directories are created.
    // A value that would not read back as written (blanks at its ends, surrounding quotes)
    // is written inside one pair of double quotes, which a read removes again.
    // The temporary file a write fills is named after the file it replaces; a write also
    // removes the temporaries of that file that a writer ended halfway left behind.
    // A file another user owns, whose group this program cannot give, or that has other
    // (hard) names is written in place: the new text goes first into a journal beside the
    // name written through (".dkr-<device>-<inode>.journal", with the file's group and mode),
    // which the file itself then names, then into the file; the journal is removed. While
    // the file names a whole journal, readers through any of its names take its text, and the
    // next writer through any name finishes the file from it. A journal counts only when its
    // owner may write the file (or is root) and it has the file's group and mode. A writer
    // that another holds off for 10 s (the writers' lock, or the file itself) is refused,
    // naming who holds the lock where the lock file tells it. The writers' lock ("<file>.lock",
    // with the file's group, open to those who may write the file and to nobody else) is one
    // the system lets go when its holder ends: a writer killed at any moment keeps no user of
    // the site from writing. Only a user who may write the file takes it, so a user who may only
    // read the file gets the system's "Permission denied" at once and holds no writer off; what
    // is no lock of the writers at the lock's name (a link, a pipe, a second name of another
    // file, a file others may open) is replaced, never written through, or, where this user may
    // not remove it, the write is refused naming the lock file and its owner (see WriterLock).
    // A link at the file's name is followed only when it belongs to this user, root or the
    // folder's owner; another is refused, naming it. The path is walked and judged once
    // (AtomicFile::openTrusted), and the write goes through the descriptor of the folder the
    // walk judged, its lock, temporary, journal, flush, rename and removals alike: a folder put
    // in the place of one on the path afterwards changes nothing. Once the lock is held, what
    // was put at the file's name while this writer waited (a link, a pipe, another file) is
    // judged as it stands then, and the file written in place, or whose access and text a new
    // file takes, is the file judged.
    // Failed, with why, when the file cannot be read or written, or the text cannot be
    // stored in it (a line break, a character outside the file's code page); refused, the
    // file left as it was, when the file would grow past MaxFileBytes, which every reader
    // refuses.
    Outcome setValue(const QString &section, const QString &key, const QString &value);
    // One key of a setValues().
    struct Edit
    {
        QString section;
        QString key;
        QString value;
    };
    // Sets each key in turn as setValue does, in one write: the file read, edited and written
    // once, under one lock, with one flush. Nothing is written when one of them is refused.
    Outcome setValues(const QList<Edit> &edits);
    Outcome removeKey(const QString &section, const QString &key) { return setValue(section, key, QString()); }
    // Sets one key as setValue does, in the text held alone: nothing is read or saved. For
    // a file composed here and written by other means; data() gives its bytes.
    Outcome edit(const QString &section, const QString &key, const QString &value);
    QByteArray data() const { return m_data; }

    // The folder that stands in for the Windows directory (DKR.INI, win.ini): the
    // environment variable DKR_WINDIR, else $XDG_CONFIG_HOME/deskora/windows.
    static QString windowsDirectory();
    // The per-user settings store of one application: $XDG_CONFIG_HOME/deskora/user/<app>.ini.
    static QString userStoreDirectory();
    static QString userStorePath(const QString &appName);
    // The file a profile call means by fileName: a name or relative path lies in the
    // Windows directory; '\' counts as a separator. An existing file is found by name
    // without regard to case (DKR.INI finds dkr.ini).
    static QString profilePath(const QString &fileName);
    // The same before the name is looked up, as current() takes it (which looks it up only
    // when it reads the file).
    static QString profileLocation(const QString &fileName);
    static QString userStoreLocation(const QString &appName);
    // The path of the file `name` in `dir`, found without regard to case; dir/name as given
    // when no such file exists. '\' in either part counts as a separator.
    static QString findFile(const QString &dir, const QString &name);
    // `dir` and `name` with one '/' between them; '\' in either counts as a separator and
    // a trailing separator of `dir` is not doubled. An empty `dir` gives `name`.
    static QString joinPath(const QString &dir, const QString &name);

    // Windows-1252, for the files without a byte-order mark. encodeCp1252 gives false when
    // the text holds a character outside the code page.
    static QString decodeCp1252(QByteArrayView bytes);
    static bool encodeCp1252(const QString &text, QByteArray *out);

private:
    enum class LineKind {
        Blank,
        Comment,
        Section,
        Key,
        Malformed
    };
    // How much of a line lineAt() works out: only whether it is a section header (cheapest),
    // the section or key name, or the value as well.
    enum class Detail {
        SectionsOnly,
        Names,
        Full
    };
    struct Line
    {
        LineKind kind = LineKind::Blank;
        qsizetype start = -1; // first byte of the line (-1: no such line)
        qsizetype end = 0;    // first byte of its line end (or of the end of data)
        qsizetype next = 0;   // first byte of the following line
        QString name;         // section or key name
        QString value;        // key value, trimmed and unquoted
    };

    // What tells one version of the file from another (see current()).
    struct Version
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        friend bool operator==(const Version &, const Version &) = default;
    };

    // How current() found the file, for telling at a later use whether its reading stands.
    struct Lookup
    {
        QByteArray native;                    // the file's path as the system takes it
        bool underItsName = false;            // found under the very name asked for
        QByteArray folder;                    // the folder it was looked for in
        std::optional<Version> folderVersion; // the folder's, before the file was looked for
        bool folderMissing = false;           // no folder at all at that path then
    };

    void parse();
    // Whether the file current() read is still the one at its path, unchanged (see current()).
    bool stillStands() const;
    static Version versionOf(const struct stat &info);
    static std::optional<Version> versionOf(int fd);
    static std::optional<Version> versionOf(const QString &path);
    static void forgetReadings();
    // The first section header at or after `pos`; kind Blank when there is none.
    Line nextSection(qsizetype pos) const;
    // Turns the bytes of a UTF-16 file into UTF-8 ones, which the rest works on; Failed
    // when they are not valid UTF-16.
    Outcome fromUtf16();
    // Forgets the text held, as before a reading.
    void clearText();
    // Reads the file open at `fd` (see load()); `waitForWriters` unless this program holds it
    // locked for its own write.
    Outcome readOpen(int fd, bool waitForWriters);
    // setValue() under the writers' lock, for the file `reached` (its fd -1: none yet), the
    // write going through the descriptor of the folder the walk judged; `lockFound` as
    // removeLeftovers() takes it.
    Outcome setOpen(const TrustedPath::Reached &reached, const QList<Edit> &edits, bool lockFound);
    // The same for a file written in place.
    Outcome setInPlace(const TrustedPath::Reached &reached, const QList<Edit> &edits, bool lockFound);
    // applyEdit() of each edit in turn, on the text the one before left.
    Result<QByteArray> applyEdits(const QList<Edit> &edits);
    // Takes the bytes read (or given) as the file's text, or refuses them (m_status).
    void take(QByteArray bytes);
    qsizetype bodyStart() const;
    Line lineAt(qsizetype pos, Detail detail) const;
    QString decode(QByteArrayView bytes) const;
    // The first section of that name; kind Blank when there is none.
    Line findSection(const QString &section) const;
    // The first key of that name in the section found by findSection(); kind Blank when
    // there is none.
    Line findKey(const Line &section, const QString &key) const;
    bool lastLineIsBlank() const;
    QByteArray lineEnd() const;
    Result<QByteArray> encodeText(const QString &text) const;
    // The file's bytes with the key set (the file's encoding may become UTF-8 when it was
    // empty and the text needs it: m_utf8).
    Result<QByteArray> applyEdit(const QString &section, const QString &key, const QString &value);
    // The bytes the file holds for the text `data` (the file's own encoding); refused, naming
    // the key written, when they are more than a reader takes (MaxFileBytes).
    Result<QByteArray> fileBytes(const QByteArray &data, const QString &section, const QString &key) const;
    // Under the write lock of the file `name` of the folder open at `folder`: removes the
    // temporaries of its writes that no writer is filling any more.
    static void removeLeftovers(int folder, const QByteArray &name, bool lockFound);

    QString m_path;
    QByteArray m_data;
    bool m_exists = false;
    bool m_utf8 = false;
    // 0 for a file read as it stands, else the UTF-16 encoding it is written back in.
    int m_utf16 = 0;
    Outcome m_status;
    // The version load() read; nothing when it cannot be told (the file changed while read).
    std::optional<Version> m_version;
    Lookup m_lookup;
};
