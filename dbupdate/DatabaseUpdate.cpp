#include "DatabaseUpdate.h"

#include "ActionLog.h"
#include "AtomicFile.h"
#include "Database.h"
#include "Formats.h"
#include "GuiMisc.h"
#include "DataFolder.h"
#include "HeldFolder.h"
#include "NativePath.h"
#include "Prompt.h"
#include "Replacement.h"
#include "Schema.h"
#include "Settings.h"
#include "SiteFile.h"
#include "SqlFailure.h"
#include "SqliteConnection.h"
#include "TableWriter.h"
#include "UpdateMarker.h"
#include "UpdateProgress.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int BusyWaitMs = 1000; // how long to wait for a lock before calling the file in use

// The page cache of the new database; a sort that builds an index holds a run of its size.
constexpr int NewCacheKiB = 16384;
// The cache of a connection that only reads a file through once (a check, a count).
constexpr int ReadThroughCacheKiB = 4096;

const QByteArray SqliteHeader("SQLite format 3\0", 16);

// SQLite's side files of a database: the rollback journal, the write-ahead log and its index.
const char *const SideSuffixes[] = {"-journal", "-wal", "-shm"};

// The copy of DKRBASE.MDB is made under a fresh name of this prefix (see AtomicFile):
// nobody can plant a link at it or at its journals beforehand.
const QString TemplateCopyPrefix = QStringLiteral("DKR.MDB.dbmigrate");

// The first `size` bytes of the file, opened without waiting and refused unless it is a plain
// file: a FIFO at a database's name must not block the update. False with why it cannot be read.
bool readHead(const QString &path, qint64 size, QByteArray *head, QString *why)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = SystemErrorText(errno);
        return false;
    }
    struct stat st;
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *why = QStringLiteral("it is not a plain file");
        return false;
    }
    *head = file.read(size);
    return true;
}

// True when the file starts like an SQLite database (an empty file is not one).
bool hasSqliteHeader(const QString &path, QString *why)
{
    QByteArray head;
    if (!readHead(path, SqliteHeader.size(), &head, why))
        return false;
    if (head != SqliteHeader) {
        *why = QStringLiteral("it is not a database file");
        return false;
    }
    return true;
}

// True when the file's header says that it keeps a write-ahead log.
bool usesWriteAheadLog(const QString &path)
{
    QByteArray head;
    QString why;
    if (!readHead(path, 20, &head, &why))
        return false;
    return head.size() == 20 && head.at(18) == 2 && head.at(19) == 2;
}

// Errors after which nothing more can be written or read: the disk, the file or the
// memory failed, or another program took the file.
bool leavesNothingToGoOn(int sqliteCode)
{
    switch (sqliteCode) {
    case 5:  // busy
    case 6:  // locked
    case 7:  // out of memory
    case 8:  // read-only
    case 10: // I/O error
    case 11: // corrupt
    case 13: // disk full
    case 14: // cannot open
    case 26: // not a database
    case ErrorNumber::Damaged:
    case ErrorNumber::Busy:
        return true;
    default:
        return false;
    }
}

// The file `name` of `dir`, found without regard to case; `dir`/`name` when there is none.
QString dataFile(const QString &dir, const QString &name, bool *found = nullptr)
{
    const QString path = JoinPath(dir, name);
    const QString existing = FindExistingFile(path);
    if (found)
        *found = !existing.isEmpty();
    return existing.isEmpty() ? path : existing;
}

} // namespace

DatabaseUpdate::DatabaseUpdate(const QString &commandLine, const QString &programDir,
                               UpdateProgress &progress, Prompt &prompt)
    : m_progress(progress), m_prompt(prompt), m_commandLine(commandLine), m_programDir(programDir)
{
    QString fs = dir();
    fs.replace(QLatin1Char('\\'), QLatin1Char('/'));
    m_fsDir = fs;
}

DatabaseUpdate::~DatabaseUpdate() = default;

QString DatabaseUpdate::GetDataFilePath(const QString &commandLine, const QString &programDir)
{
    return commandLine.isEmpty() ? programDir : commandLine;
}

QString DatabaseUpdate::AddDirSep(const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.endsWith(QLatin1Char('\\')) || trimmed.endsWith(QLatin1Char('/')))
        return path;
    QString kept = path;
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    // The platform's separator stands where the system wrote a backslash.
    return kept + QLatin1Char('/');
}

QString DatabaseUpdate::StripQuotes(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return t.mid(1, t.size() - 2);
    return t;
}

QString DatabaseUpdate::dir() const
{
    return AddDirSep(GetDataFilePath(m_commandLine, m_programDir));
}

const QStringList &DatabaseUpdate::PlainTables()
{
    static const QStringList tables{
        QStringLiteral("Area"), QStringLiteral("Asset/Area"), QStringLiteral("NoteCategory"),
        QStringLiteral("StandardNotes"), QStringLiteral("EventType"), QStringLiteral("Asset/Event"),
        QStringLiteral("EventType/StandardNote"), QStringLiteral("Organization"),
        QStringLiteral("Asset/Organization"), QStringLiteral("Person"), QStringLiteral("Asset/Person"),
        QStringLiteral("Asset/StandardNote"), QStringLiteral("AssetLink"), QStringLiteral("GraphProperties"),
        QStringLiteral("Phones"), QStringLiteral("PrintAttributes"), QStringLiteral("ProfileNote"),
        QStringLiteral("Resource"), QStringLiteral("ResourceChart"), QStringLiteral("ResourceSupply"),
        QStringLiteral("ResourceUse"), QStringLiteral("SearchProfile"), QStringLiteral("Storage"),
        QStringLiteral("PbxGateway"), QStringLiteral("TNPool"), QStringLiteral("WorkOrder")};
    return tables;
}

QString DatabaseUpdate::completeMessage(int exceptions, const QString &dir)
{
    return QStringLiteral("Data Update Complete, %1 Exceptions Encountered, See %2dbmigrate.LOG For Details")
        .arg(exceptions)
        .arg(dir);
}

// ---------------------------------------------------------------------------------------
// The run

DatabaseUpdate::UpdateReport DatabaseUpdate::run()
{
    UpdateReport result;
    m_prompt.setBusy(true);
    m_progress.setDetailText(QString());
    m_progress.repaint();

    // The update renames and removes files of other users' programs, and its undo trusts
    // what lies in the folder: nothing of it runs in a folder that is no site's, and all of it
    // runs in the very folder judged, whatever the folder's path names later.
    const Result<DataFolder> judged = DataFolder::judge(m_fsDir);
    if (!judged) {
        result.stoppedAt = QStringLiteral("Session Start");
        result.reason = judged.reason();
        result.message = QStringLiteral("Data Update Stopped: %1 Nothing was changed.").arg(result.reason);
        // Started by hand, the person reads it where they typed as well: the folder may be one
        // this login cannot reach, where a new login mends it.
        std::fprintf(stderr, "dbmigrate: %s\n", qPrintable(result.message));
        std::fflush(stderr);
        m_prompt.message(boxText(result.message), Prompt::Ok, Prompt::Critical);
        m_prompt.setBusy(false);
        return result;
    }
    // A folder that was not there is not looked for again: the run stops at its log.
    m_folder = judged->held();
    if (m_folder)
        m_fsDir = m_folder->path();
    reached(QStringLiteral("Data Folder Judged"));
    // A folder that was not there when it was judged is not looked for again.
    Outcome logOpen = Outcome::failed(SystemErrorText(ENOENT));
    Outcome locked = logOpen;
    if (m_folder) {
        const QString logPath = dataFile(m_fsDir, QStringLiteral("dbmigrate.LOG"));
        logOpen = m_log.open(logPath, dir() + QFileInfo(logPath).fileName());
        locked = m_log.lockForRun(m_fsDir);
    }
    // The undo of an interrupted update is what lets the site's programs run again: it goes
    // on with a log of this user's own when the data directory's cannot be written.
    if (!logOpen && locked && interruptedUpdateFound())
        logOpen = m_log.openElsewhere();
    if (!logOpen || !locked) {
        // Without its log the run could not account for a single failure, and while another
        // run holds the lock it works on these very files: either way nothing is changed.
        result.stoppedAt = QStringLiteral("Session Start");
        if (locked.isRefused())
            result.reason = QStringLiteral("Another dbmigrate is updating the database in %1; wait until it has ended.").arg(dir());
        else if (!logOpen)
            result.reason = QStringLiteral("The log file %1dbmigrate.LOG cannot be written (%2).").arg(dir(), logOpen.reason());
        else
            result.reason = QStringLiteral("The data directory %1 cannot be locked (%2).").arg(dir(), locked.reason());
        result.message = QStringLiteral("Data Update Stopped: %1 Nothing was changed.").arg(result.reason);
        m_log.close();
        m_prompt.message(boxText(result.message), Prompt::Ok, Prompt::Critical);
        m_prompt.setBusy(false);
        return result;
    }
    m_log.event(QStringLiteral("Session Started"));

    bool found = false;
    m_mdbPath = dataFile(m_fsDir, QStringLiteral("DKR.MDB"), &found);
    if (interruptedUpdateFound())
        recoverInterruptedUpdate();
    else if (found)
        runUpdate();
    else
        runFirstInstallation();

    if (m_cancelled) {
        m_log.close();
        m_prompt.setBusy(false);
        result.end = UpdateEnd::Cancelled;
        return result;
    }

    finish();
    result.end = stopped() ? UpdateEnd::Stopped : (m_recovery ? UpdateEnd::Recovered : UpdateEnd::Complete);
    result.firstInstallation = m_firstInstallation;
    result.exceptions = m_exceptions;
    result.stoppedAt = m_stopWhere;
    result.reason = m_stopReason;
    result.oldDatabaseRestored = m_restored;

    m_progress.showOverall(UpdateProgress::FullWidth);
    m_progress.setTableBar(UpdateProgress::FullWidth);
    m_progress.repaint();
    Prompt::Icon icon = Prompt::Information;
    if (stopped()) {
        result.message = stoppedMessage();
        icon = Prompt::Critical;
    } else if (m_recovery && m_completedKept) {
        result.message = QStringLiteral("Interrupted Data Update Found: %1 See %2 For Details").arg(m_recovered, shownLog());
        icon = Prompt::Exclamation;
    } else if (m_recovery) {
        result.message = QStringLiteral("Interrupted Data Update Found: %1 Nothing was updated; run dbmigrate "
                                        "again to update the database. See %2 For Details")
                             .arg(m_recovered, shownLog());
        icon = Prompt::Exclamation;
    } else {
        result.message = completeMessage(m_exceptions, dir());
    }
    if (m_log.writeFailed())
        result.message += QStringLiteral(" (the log could not be written completely)");
    m_prompt.message(boxText(result.message), Prompt::Ok, icon);
    m_log.event(QStringLiteral("Session Ended"));
    m_log.close();
    m_prompt.setBusy(false);
    return result;
}

QString DatabaseUpdate::stoppedMessage() const
{
    QString state;
    if (m_markerWritten)
        state = QStringLiteral(" The programs stay held until dbmigrate has run again and put the old database back.");
    else if (m_restored)
        state = QStringLiteral(" The old database was put back as DKR.MDB.");
    else if (m_firstInstallation)
        state = QStringLiteral(" Nothing was changed.");
    else if (!m_markerRefused.isEmpty())
        state = QStringLiteral(" Nothing was removed; the programs stay held while the marker is there.");
    else if (m_recovery)
        state = QStringLiteral(" The programs stay held until dbmigrate has run to its end.");
    else if (m_swapped)
        state = QStringLiteral(" The old database is kept as DKR.BAK; DKR.MDB is incomplete.");
    else
        state = QStringLiteral(" The old database was left as it was.");
    return QStringLiteral("Data Update Stopped at %1: %2%3 %4 Exceptions Encountered, See %5 For Details")
        .arg(m_stopWhere, m_stopReason, state)
        .arg(m_exceptions)
        .arg(shownLog());
}

QString DatabaseUpdate::shownLog() const
{
    return m_log.isElsewhere() ? m_log.path() + QStringLiteral(" (the log file ") + dir()
                                     + QStringLiteral("dbmigrate.LOG cannot be written)")
                               : dir() + QStringLiteral("dbmigrate.LOG");
}

QString DatabaseUpdate::boxText(const QString &message) const
{
    // A box breaks a line too long for it where the text allows, after a hyphen and at a
    // space too: a space of a folder's name does not break, and a word joiner follows each
    // hyphen. The text reads the same.
    const auto whole = [](QString path) {
        return path.replace(QLatin1Char(' '), QChar(0x00A0)).replace(QLatin1Char('-'), QStringLiteral("-\u2060"));
    };
    QString text = message;
    for (const QString &path : {dir(), m_log.path()}) {
        if (!path.isEmpty())
            text.replace(path, whole(path));
    }
    return text;
}

QString DatabaseUpdate::shown(const QString &text) const
{
    return m_folder ? m_folder->shown(text, dir()) : text;
}

bool DatabaseUpdate::removeInFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    return ::unlinkat(m_folder->fd(), name.constData(), 0) == 0 || errno == ENOENT;
}

Outcome DatabaseUpdate::renameInFolder(const QString &from, const QString &to)
{
    const int folder = m_folder->fd();
    return Replacement::renameNewAt(folder, QFile::encodeName(QFileInfo(from).fileName()), folder,
                                    QFile::encodeName(QFileInfo(to).fileName()));
}

bool DatabaseUpdate::interruptedUpdateFound() const
{
    // An update that did not end leaves its marker, or at least DKR.BAK without DKR.MDB
    // (which is not a first installation).
    bool found = false, backupFound = false;
    dataFile(m_fsDir, QStringLiteral("DKR.MDB"), &found);
    dataFile(m_fsDir, QStringLiteral("DKR.BAK"), &backupFound);
    return !UpdateMarker::find(m_fsDir).isEmpty() || (!found && backupFound);
}

void DatabaseUpdate::finish()
{
    if (stopped()) {
        closeDatabases();
        if (m_swapped && !m_recovery)
            restoreOldDatabase();
        removeTemplateCopy();
        // With the old database back where it was, nothing of the update is left to guard.
        if (m_markerWritten && !m_swapped)
            removeMarker();
        m_log.event(QStringLiteral("Data Update Stopped at ") + m_stopWhere);
    }
    m_lock.reset();
}

void DatabaseUpdate::reached(const QString &step)
{
    if (m_stepHook)
        m_stepHook(step);
}

void DatabaseUpdate::fail(const QString &description)
{
    ++m_exceptions;
    m_log.failure(m_exceptions, shown(description), m_table, m_field);
}

void DatabaseUpdate::stop(const QString &where, const QString &reason, const QString &logged)
{
    fail(logged.isEmpty() ? reason : logged);
    if (!stopped()) {
        m_stopWhere = where;
        m_stopReason = shown(reason);
    }
}

void DatabaseUpdate::failSql(const QSqlError &error, const QString &what)
{
    failDb(SqlFailure(error, what));
}

void DatabaseUpdate::failDb(const Outcome &failure)
{
    // The log names the statement for whoever mends the database; the summary tells what failed.
    failCode(failure.number(), failure.reason(), failure.diagnostic());
}

bool DatabaseUpdate::isFatal(const QSqlError &error)
{
    return leavesNothingToGoOn(SqliteConnection::resultCode(error));
}

Outcome DatabaseUpdate::executeAll(Database &db, const QStringList &statements)
{
    for (const QString &sql : statements) {
        if (const Result<DbChange> done = db.execute(sql); !done)
            return done.outcome();
    }
    return Outcome::done();
}

void DatabaseUpdate::failCode(int code, const QString &text, const QString &logged)
{
    if (leavesNothingToGoOn(code))
        stop(m_table.isEmpty() ? QStringLiteral("Opening") : m_table, text, logged);
    else
        fail(logged.isEmpty() ? text : logged);
}

// ---------------------------------------------------------------------------------------
// First installation

void DatabaseUpdate::runFirstInstallation()
{
    m_firstInstallation = true;
    const QString where = QStringLiteral("Renaming DKRBASE.MDB as DKR.MDB");
    m_log.event(QStringLiteral("Renaming DKRBase.MDB to Create a New DKR.MDB"));
    m_progress.showStep(where);
    m_progress.repaint();

    bool found = false;
    m_basePath = dataFile(m_fsDir, QStringLiteral("DKRBASE.MDB"), &found);
    QString why;
    if (!found) {
        stop(where, QStringLiteral("DKRBASE.MDB was not found in %1.").arg(dir()));
        return;
    }
    if (!hasSqliteHeader(m_basePath, &why)) {
        stop(where, QStringLiteral("DKRBASE.MDB cannot be used: %1.").arg(why));
        return;
    }
    if (Database::isOpenElsewhere(m_basePath)) {
        stop(where, QStringLiteral("DKRBASE.MDB is in use by another program."));
        return;
    }
    if (const Outcome settled = settleSideFiles(m_basePath); !settled) {
        stop(where, QStringLiteral("DKRBASE.MDB cannot be used: %1").arg(settled.reason()));
        return;
    }
    // Every step goes through the descriptor of the data folder judged, and the rename never
    // replaces: a DKR.MDB put back at its name since it was looked for (moved away and back by a
    // member of the site, a copy restored) is the site's database, never to be taken by the
    // template.
    const int folder = m_folder->fd();
    const QByteArray baseName = QFile::encodeName(QFileInfo(m_basePath).fileName());
    const QByteArray mdbName = QFile::encodeName(QFileInfo(m_mdbPath).fileName());
    struct stat base;
    if (::fstatat(folder, baseName.constData(), &base, AT_SYMLINK_NOFOLLOW) != 0) {
        stop(where, QStringLiteral("DKRBASE.MDB cannot be used: %1.").arg(SystemErrorText(errno)));
        return;
    }
    const QString putBack = QStringLiteral("A DKR.MDB was put in %1 while dbmigrate ran, by another program or "
                                           "user: it is kept as it stands, its side files too. Run dbmigrate again "
                                           "to update it.")
                                .arg(dir());
    reached(QStringLiteral("Before Template Renamed"));
    if (const Outcome renamed = Replacement::renameNewAt(folder, baseName, folder, mdbName); renamed.isRefused()) {
        stop(where, putBack);
        return;
    } else if (!renamed) {
        stop(where, QStringLiteral("DKRBASE.MDB cannot be renamed to DKR.MDB: %1.").arg(renamed.reason()));
        return;
    }
    // Side files left under the name by a database that is gone would be taken for the
    // template's own journal: removed only now, while the name holds the template.
    if (removeSideFilesOfTemplate(folder, mdbName, base))
        return;
    // The template goes back, so nothing is changed; a database moved onto the name meanwhile
    // stays where it was put.
    struct stat named;
    if (::fstatat(folder, mdbName.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(named, base))
        stop(where, putBack);
    else if (Replacement::renameNewAt(folder, mdbName, folder, baseName))
        stop(where, QStringLiteral("Old side files of DKR.MDB cannot be removed."));
    else
        stop(where, QStringLiteral("Old side files of DKR.MDB cannot be removed; DKRBASE.MDB stands as DKR.MDB."));
}

bool DatabaseUpdate::removeSideFilesOfTemplate(int folder, const QByteArray &name, const struct stat &renamed)
{
    bool ok = true;
    for (const char *suffix : SideSuffixes) {
        // Looked at again before each: a database moved onto the name meanwhile keeps its own.
        struct stat now;
        if (::fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, renamed))
            return false;
        const QByteArray side = name + suffix;
        if (::unlinkat(folder, side.constData(), 0) != 0 && errno != ENOENT) {
            fail(QStringLiteral("%1 cannot be removed: %2").arg(QFile::decodeName(side), SystemErrorText(errno)));
            ok = false;
        }
    }
    return ok;
}

// ---------------------------------------------------------------------------------------
// Update: keeping the old database and putting the template in its place

void DatabaseUpdate::runUpdate()
{
    m_progress.showOverall(0);
    m_progress.setTableBar(0);
    m_fill2 = 0;
    if (!checkFiles())
        return;
    bool hadBackup = false;
    m_bakPath = dataFile(m_fsDir, QStringLiteral("DKR.BAK"), &hadBackup);
    if (hadBackup && !askAboutOldBackup()) {
        m_log.event(QStringLiteral("Execution Canceled at Backup Removal Started"));
        m_cancelled = true;
        return;
    }
    // The template is made ready first: taking the lock folds the old file's log into it,
    // which must not happen for an update that a bad template stops anyway.
    if (!prepareTemplateCopy() || !lockOldDatabase())
        return;
    moveWaitingLogEntries();

    if (hadBackup) {
        m_log.event(QStringLiteral("Old DKR.BAK file Removal Started"));
        m_progress.showStep(QStringLiteral("Removing old DKR.BAK file"));
        m_progress.repaint();
        if (::unlinkat(m_folder->fd(), QFile::encodeName(QFileInfo(m_bakPath).fileName()).constData(), 0) != 0) {
            stop(QStringLiteral("Removing old DKR.BAK file"),
                 QStringLiteral("The old DKR.BAK cannot be removed: %1.").arg(SystemErrorText(errno)));
            return;
        }
        m_log.event(QStringLiteral("Old DKR.BAK file Removal Finished"));
    }
    // The backup takes the name the system writes, whatever the case of the file it replaces.
    m_bakPath = JoinPath(m_fsDir, QStringLiteral("DKR.BAK"));
    // Up to here DKR.MDB is whole and in its place: a run ended now loses at most the old
    // DKR.BAK that the user agreed to give up. From here on the marker says otherwise.
    reached(QStringLiteral("Before Marker"));
    if (!writeMarker() || !swapFiles() || !openDatabases())
        return;

    transferAssets();
    setAsideIndexes();
    for (int i = 0; i < PlainTables().size() && !stopped(); ++i)
        transferPlain(PlainTables().at(i), 1000 + 5000 * i / 25);
    if (!stopped())
        transferPlain(QStringLiteral("AutoNotes"), UpdateProgress::FullWidth);
    if (!stopped())
        transferPlain(QStringLiteral("SavedQueries"), UpdateProgress::FullWidth, KeyClash::KeepTemplateRow,
                      QStringLiteral("Name"));
    if (!stopped())
        transferReservations();
    if (!stopped())
        translateLinks();
    if (!stopped())
        transferNotes();
    if (!stopped())
        transferDependent(QStringLiteral("Attendees"), QStringLiteral("Attendees"),
                          QStringLiteral("Processing Attendees Started"),
                          QStringLiteral("Processing Attendees Finished"), QStringLiteral("AttendeeID"));
    if (!stopped())
        transferDependent(QStringLiteral("MemorizedRepeat"), QStringLiteral("Memorized Repeat"),
                          QStringLiteral("Processing Memorized Repeats Started"),
                          QStringLiteral("Processing Memorized Repeats Finished"), QString());
    if (!stopped())
        transferDependent(QStringLiteral("PCode"), QStringLiteral("PCode"),
                          QStringLiteral("Processing PCode Started"),
                          QStringLiteral("Processing P Codes Finished"), QString());
    if (!stopped())
        transferWaitList();
    if (!stopped())
        transferDependent(QStringLiteral("RequestNote"), QStringLiteral("Request Notes"),
                          QStringLiteral("Processing Request Notes Started"),
                          QStringLiteral("Processing Request Notes Finished"), QString(), QStringLiteral("RequestID"),
                          RequestMap);
    if (!stopped())
        transferDependent(QStringLiteral("RequestAttendees"), QStringLiteral("Request Attendees"),
                          QStringLiteral("Processing Request Attendees Started"),
                          QStringLiteral("Processing Request Attendees Finished"), QString(),
                          QStringLiteral("RequestID"), RequestMap);
    if (!stopped() && m_logEntriesLeft)
        carryWaitingLogEntries();
    if (stopped())
        return;
    reached(QStringLiteral("Tables Transferred"));
    // The indexes belong to a complete database: without them every program would crawl.
    rebuildIndexes();
    if (stopped())
        return;
    reached(QStringLiteral("Indexes Rebuilt"));
    clearMap();
    m_log.event(QStringLiteral("Closing Old Database"));
    if (m_attached && m_new->execute(QStringLiteral("DETACH DATABASE old")))
        m_attached = false;
    m_old.reset();
    m_log.event(QStringLiteral("Old Database Closed, Closing New Database"));
    if (!closeNewDatabase())
        return;
    m_log.event(QStringLiteral("New Database Closed"));
    reached(QStringLiteral("New Database Closed"));
    if (!removeMarker())
        stop(QStringLiteral("Closing New Database"), QStringLiteral("The update marker cannot be removed."));
}

bool DatabaseUpdate::checkFiles()
{
    const QString where = QStringLiteral("Checking the files");
    QString why;
    // A folder that cannot take a new file cannot take the backup or the new database either.
    {
        QTemporaryFile probe(JoinPath(m_fsDir, QStringLiteral(".dbmigrate-XXXXXX")));
        if (!probe.open()) {
            stop(where, QStringLiteral("The data directory %1 cannot be written: %2.").arg(dir(), probe.errorString()));
            return false;
        }
    }
    bool found = false;
    m_basePath = dataFile(m_fsDir, QStringLiteral("DKRBASE.MDB"), &found);
    if (!found) {
        stop(where, QStringLiteral("DKRBASE.MDB was not found in %1.").arg(dir()));
        return false;
    }
    if (!hasSqliteHeader(m_basePath, &why)) {
        stop(where, QStringLiteral("DKRBASE.MDB cannot be used: %1.").arg(why));
        return false;
    }
    if (!hasSqliteHeader(m_mdbPath, &why)) {
        stop(where, QStringLiteral("DKR.MDB cannot be updated: %1.").arg(why));
        return false;
    }
    if (Database::isOpenElsewhere(m_mdbPath)) {
        stop(where, QStringLiteral("DKR.MDB is in use by another program; close every program that uses it."));
        return false;
    }
    return true;
}

bool DatabaseUpdate::askAboutOldBackup()
{
    const QFileInfo info(m_bakPath);
    // The file's wall-clock time, carried zone-less like every date-time of the system.
    const QDateTime local = info.lastModified();
    const QDateTime changed(local.date(), local.time(), Qt::UTC);
    const QString text = QStringLiteral("An old Backup file %1DKR.BAK (%2-%3 bytes) Exists, Overwrite?")
                             .arg(dir(), GeneralDate(changed))
                             .arg(info.size());
    // Cancel is the default: a hasty Enter must not throw the old backup away.
    return m_prompt.messageWithDefault(text, Prompt::OkCancel, Prompt::Exclamation, QStringLiteral("Backup Warning"),
                                       Prompt::AnswerCancel)
           == Prompt::AnswerOk;
}

bool DatabaseUpdate::lockOldDatabase()
{
    const QString where = QStringLiteral("Checking DKR.MDB");
    const QString inUse = QStringLiteral("DKR.MDB is in use by another program; close every program that uses it.");
    // Opened in the journal mode it has, so that the checks change nothing in a file that
    // turns out not to be fit for the update.
    const Database::Journal journal = usesWriteAheadLog(m_mdbPath) ? Database::Journal::Wal
                                                                   : Database::Journal::Rollback;
    Result<std::unique_ptr<Database>> opened = Database::open(m_folder, QFileInfo(m_mdbPath).fileName(), journal);
    if (!opened) {
        if (opened.outcome().number() == ErrorNumber::Busy)
            stop(where, inUse);
        else if (opened.outcome().number() == ErrorNumber::Damaged)
            stop(where, QStringLiteral("DKR.MDB is damaged or not a database: %1").arg(opened.reason()));
        else
            stop(where, QStringLiteral("DKR.MDB cannot be opened: %1").arg(opened.reason()));
        return false;
    }
    m_lock = opened.take();
    m_lock->setBusyTimeout(BusyWaitMs);
    // The check reads the whole file once: a cache would only fill.
    (void)m_lock->execute(QStringLiteral("PRAGMA cache_size = -%1").arg(ReadThroughCacheKiB));
    const Result<DbRows> check = m_lock->query(QStringLiteral("PRAGMA quick_check"));
    if (!check || check->isEmpty() || check->first().value(0).toString() != QLatin1String("ok")) {
        const QString detail = check ? (check->isEmpty() ? QString() : check->first().value(0).toString())
                                     : check.reason();
        m_lock.reset();
        stop(where, QStringLiteral("DKR.MDB is damaged (%1); repair it before the update.").arg(detail));
        return false;
    }
    if (TableWriter::columns(m_lock->connection(), QStringLiteral("Reservation")).isEmpty()
        && TableWriter::columns(m_lock->connection(), QStringLiteral("Asset")).isEmpty()) {
        m_lock.reset();
        stop(where, QStringLiteral("DKR.MDB is not a reservation database (it has neither an Asset nor a Reservation table)."));
        return false;
    }
    // The rollback journal leaves nothing beside the file: a write-ahead log is checkpointed
    // into it now (which needs every other connection gone), so the renamed file holds all
    // of its data and no side file is left behind for the new DKR.MDB to inherit. Then the
    // exclusive lock is held until the files are swapped: no other program can open the
    // old file meanwhile.
    const Result<DbRows> mode = m_lock->query(QStringLiteral("PRAGMA journal_mode = DELETE"));
    if (!mode || mode->isEmpty()
        || mode->first().value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0
        || !executeAll(*m_lock, {QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"), QStringLiteral("BEGIN EXCLUSIVE"),
                                 QStringLiteral("COMMIT")})) {
        m_lock.reset();
        stop(where, inUse);
        return false;
    }
    return true;
}

void DatabaseUpdate::moveWaitingLogEntries()
{
    // A database made before the action log's queue has nothing waiting.
    if (TableWriter::columns(m_lock->connection(), QStringLiteral("LogPending")).isEmpty())
        return;
    const Result<DbRows> waiting = m_lock->query(QStringLiteral("SELECT COUNT(*) FROM LogPending"));
    const qint64 entries = waiting && !waiting->isEmpty() ? waiting->first().value(0).toLongLong() : 0;
    if (entries == 0)
        return;
    m_log.event(QStringLiteral("Moving Waiting Log Entries Started"));
    if (const Outcome moved = ActionLog::moveWaiting(*m_lock); !moved) {
        m_logEntriesLeft = true;
        fail(QStringLiteral("%1 action-log entries waiting in DKR.MDB were not moved to DKRLOG.MDB, "
                            "so they wait in the new DKR.MDB: %2")
                 .arg(entries)
                 .arg(moved.reason()));
    }
    m_log.event(QStringLiteral("Moving Waiting Log Entries Finished"));
}

void DatabaseUpdate::carryWaitingLogEntries()
{
    // A template made before the action log's queue gets it, as the engine would give it.
    if (const Outcome made = m_new->execScript(Schema::logPendingScript()); !made) {
        failDb(made);
        return;
    }
    transferPlain(QStringLiteral("LogPending"), UpdateProgress::FullWidth);
}

Outcome DatabaseUpdate::settleSideFiles(const QString &path)
{
    const QFileInfo wal(path + QStringLiteral("-wal"));
    if (!wal.exists() || wal.size() == 0)
        return Outcome::done();
    // A write-ahead log with content holds part of the data: fold it into the file first.
    Result<std::unique_ptr<Database>> db = Database::open(m_folder, QFileInfo(path).fileName());
    if (!db)
        return db.outcome();
    if (const Result<DbChange> folded = (*db)->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); !folded)
        return folded.outcome();
    return Outcome::done();
}

bool DatabaseUpdate::removeSideFiles(const QString &path)
{
    // Side files under the new database's name would be taken for its own journal.
    bool ok = true;
    for (const char *suffix : SideSuffixes) {
        const QString side = path + QLatin1String(suffix);
        if (!removeInFolder(side)) {
            fail(QStringLiteral("%1 cannot be removed: %2").arg(QFileInfo(side).fileName(), SystemErrorText(errno)));
            ok = false;
        }
    }
    return ok;
}

bool DatabaseUpdate::prepareTemplateCopy()
{
    const QString where = QStringLiteral("Copying DKRBASE.MDB as DKR.MDB");
    if (const Outcome settled = settleSideFiles(m_basePath); !settled) {
        stop(where, QStringLiteral("DKRBASE.MDB cannot be used: %1").arg(settled.reason()));
        return false;
    }
    // The copy is made under a name no program opens, checked, and only then put in place.
    // A copy that an ended run left behind is of no use to anyone.
    AtomicFile::removeTemporaries(m_fsDir, TemplateCopyPrefix);
    const Result<QString> copied = AtomicFile::copyToTemporary(m_basePath, m_fsDir, TemplateCopyPrefix);
    if (!copied) {
        stop(where, QStringLiteral("DKRBASE.MDB cannot be copied: %1.").arg(copied.reason()));
        return false;
    }
    m_templateCopy = *copied;
    // In the journal mode the new database is written in (openDatabases), so that putting it
    // to use changes nothing in the file that the marker records.
    Result<std::unique_ptr<Database>> opened = Database::open(m_folder, QFileInfo(m_templateCopy).fileName(), Database::Journal::Wal);
    bool usable = opened.hasValue();
    QString problem = opened.reason();
    if (usable) {
        // Closed again before the copy can be removed or put in place.
        const std::unique_ptr<Database> copy = opened.take();
        const Result<DbRows> check = copy->query(QStringLiteral("PRAGMA quick_check"));
        usable = check && !check->isEmpty() && check->first().value(0).toString() == QLatin1String("ok");
        if (!usable)
            problem = check ? QStringLiteral("it is damaged") : check.reason();
        if (usable) {
            usable = !TableWriter::columns(copy->connection(), QStringLiteral("Reservation")).isEmpty();
            problem = QStringLiteral("it has no Reservation table");
        }
    }
    if (!usable) {
        removeTemplateCopy();
        stop(where, QStringLiteral("DKRBASE.MDB is not an empty reservation database: %1.").arg(problem));
        return false;
    }
    return true;
}

void DatabaseUpdate::removeTemplateCopy()
{
    if (m_templateCopy.isEmpty())
        return;
    removeInFolder(m_templateCopy);
    removeSideFiles(m_templateCopy);
    m_templateCopy.clear();
}

bool DatabaseUpdate::swapFiles()
{
    m_progress.showStep(QStringLiteral("Saving DKR.MDB as DKR.BAK"));
    m_progress.repaint();
    m_log.event(QStringLiteral("DKR.MDB Copying to DKR.BAK Started"));
    // The old DKR.BAK is gone: a file at the name now was put there since, and stays.
    if (const Outcome renamed = renameInFolder(m_mdbPath, m_bakPath); !renamed) {
        stop(QStringLiteral("Saving DKR.MDB as DKR.BAK"),
             renamed.isRefused() ? QStringLiteral("DKR.MDB cannot be renamed to DKR.BAK: a DKR.BAK was put in %1 "
                                                  "while dbmigrate ran, by another program or user; it is kept.")
                                       .arg(dir())
                                 : QStringLiteral("DKR.MDB cannot be renamed to DKR.BAK: %1.").arg(renamed.reason()));
        return false;
    }
    m_swapped = true;
    if (!syncDataDirectory(QStringLiteral("Saving DKR.MDB as DKR.BAK")))
        return false;
    reached(QStringLiteral("DKR.MDB Renamed"));
    m_log.event(QStringLiteral("DKR.MDB Copying to DKR.BAK Finished, DKRbase.MDB Copying to DKR.MDB Started"));

    const QString where = QStringLiteral("Copying DKRBASE.MDB as DKR.MDB");
    m_progress.showStep(where);
    m_progress.showOverall(500);
    m_progress.repaint();
    if (!removeSideFiles(m_mdbPath)) {
        stop(where, QStringLiteral("Old side files of DKR.MDB cannot be removed."));
        return false;
    }
    // The new database is the site's as the old one was, whoever runs the update. The name was
    // just made free: a DKR.MDB there now was put there since, and stays.
    if (const Outcome placed = Replacement::putInPlace(m_templateCopy, m_mdbPath, m_bakPath); !placed) {
        stop(where, placed.isRefused()
                        ? QStringLiteral("The copy of DKRBASE.MDB cannot be named DKR.MDB: a DKR.MDB was put in %1 "
                                         "while dbmigrate ran, by another program or user; it is kept.")
                              .arg(dir())
                        : QStringLiteral("The copy of DKRBASE.MDB cannot be named DKR.MDB: %1.").arg(placed.reason()));
        return false;
    }
    m_templateCopy.clear();
    m_ownDatabase = true;
    if (!syncDataDirectory(where))
        return false;
    reached(QStringLiteral("Template In Place"));
    m_log.event(QStringLiteral("DKRbase.MDB Copying to DKR.MDB Finished"));
    // The old file may go free now: it is DKR.BAK, which no program opens.
    m_lock.reset();
    m_progress.showOverall(1000);
    return true;
}

bool DatabaseUpdate::openDatabases()
{
    m_log.event(QStringLiteral("Opening DKR.BAK Started"));
    Result<std::unique_ptr<Database>> old = Database::open(m_folder, QFileInfo(m_bakPath).fileName(), Database::Journal::Rollback);
    if (!old) {
        stop(QStringLiteral("Opening DKR.BAK"), QStringLiteral("DKR.BAK cannot be opened: %1").arg(old.reason()));
        return false;
    }
    m_old = old.take();
    // Read-only and held: nothing writes the kept database, not even by mistake.
    (void)m_old->execute(QStringLiteral("PRAGMA query_only = 1"));
    // This connection only counts rows and reads the few that go across one by one; the
    // copy reads the file through the new database's connection.
    (void)m_old->execute(QStringLiteral("PRAGMA cache_size = -%1").arg(ReadThroughCacheKiB));
    (void)m_old->execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    // The first read takes the lock, which the exclusive mode then keeps to the end.
    (void)m_old->query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    m_log.event(QStringLiteral("Opening DKR.BAK Finished, Opening DKR.MDB Started"));
    // The write-ahead log even on a network folder (this connection alone uses the file): what
    // the run writes stays in it until the file is closed, so that the file itself is the copy
    // of the template that the marker records until then, and a run killed meanwhile is
    // undone. Where the log cannot be had the file is written in place; a run killed then
    // leaves a DKR.MDB the marker does not name, which the next run leaves alone and tells.
    Result<std::unique_ptr<Database>> fresh = Database::open(m_folder, QFileInfo(m_mdbPath).fileName(), Database::Journal::Wal);
    if (!fresh) {
        stop(QStringLiteral("Opening DKR.MDB"), QStringLiteral("DKR.MDB cannot be opened: %1").arg(fresh.reason()));
        return false;
    }
    m_new = fresh.take();
    (void)m_new->execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    // The memory of the update stays the same whatever the site's size: every cache is
    // bounded, and the translation tables and the sorts that build the indexes go to
    // temporary files (not the memory) as they outgrow their caches. The tables fill in
    // the order of their keys, so a moderate cache holds what they touch.
    (void)m_new->execute(QStringLiteral("PRAGMA cache_size = -%1").arg(NewCacheKiB));
    (void)m_new->execute(QStringLiteral("PRAGMA temp_store = FILE"));
    // Building an index sorts its table in runs of the cache's size, one at a time: helper
    // threads would each hold a run of their own, and on a busy machine they were slower.
    (void)m_new->execute(QStringLiteral("PRAGMA threads = 0"));
    // The incomplete file is nobody's until the marker goes, so its write-ahead log is folded
    // in once, when it is closed, not at every commit of a batch.
    (void)m_new->execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    if (!attachOldDatabase())
        return false;
    m_log.event(QStringLiteral("Opening DKR.MDB Finished"));
    return true;
}

void DatabaseUpdate::closeDatabases()
{
    m_lookups.clear();
    m_remember.reset();
    m_rememberRequest.reset();
    m_pending.reset();
    while (m_new && m_new->transactionDepth() > 0)
        m_new->rollback();
    m_old.reset();
    m_new.reset();
}

void DatabaseUpdate::restoreOldDatabase()
{
    m_log.event(QStringLiteral("Restoring DKR.BAK as DKR.MDB Started"));
    // Only the update's own DKR.MDB goes: a file put at the name before the update's copy took
    // it is another program's or user's, and stays with its side files (the rename below then
    // keeps DKR.BAK too).
    if (m_ownDatabase) {
        if (!removeInFolder(m_mdbPath)) {
            fail(QStringLiteral("The incomplete DKR.MDB cannot be removed: %1.").arg(SystemErrorText(errno)));
            return;
        }
        // The incomplete file's write-ahead log must not be laid over the old database.
        if (!removeSideFiles(m_mdbPath))
            return;
        m_ownDatabase = false;
    }
    reached(QStringLiteral("Incomplete DKR.MDB Removed"));
    // The name was just made free: a DKR.MDB there now was put there since, and stays.
    if (const Outcome renamed = renameInFolder(m_bakPath, m_mdbPath); !renamed) {
        fail(renamed.isRefused() ? QStringLiteral("DKR.BAK cannot be renamed to DKR.MDB: a DKR.MDB was put in %1 while "
                                                  "dbmigrate ran, by another program or user; both are kept.")
                                       .arg(dir())
                                 : QStringLiteral("DKR.BAK cannot be renamed to DKR.MDB: %1.").arg(renamed.reason()));
        return;
    }
    if (const Outcome synced = Replacement::syncFolderAt(m_folder->fd()); !synced) {
        fail(QStringLiteral("The data directory cannot be written to the disk: %1.").arg(synced.reason()));
        return;
    }
    m_swapped = false;
    m_restored = true;
    m_log.event(QStringLiteral("Restoring DKR.BAK as DKR.MDB Finished"));
    reached(QStringLiteral("DKR.BAK Restored"));
}

// ---------------------------------------------------------------------------------------
// The update marker and the files on the disk

bool DatabaseUpdate::writeMarker()
{
    const QString where = QStringLiteral("Saving DKR.MDB as DKR.BAK");
    m_markerText = QStringLiteral(
                       "dbmigrate started updating the database DKR.MDB of this folder on %1.\r\n"
                       "While this file exists no Deskora program runs on this folder.\r\n"
                       "If dbmigrate is not running, the update was interrupted: run dbmigrate again.\r\n"
                       "It puts the old database back as DKR.MDB and removes this file; the run after it updates.\r\n"
                       "The lines below name the files of this update: only while they match does dbmigrate\r\n"
                       "remove DKR.MDB.\r\n")
                       .arg(UpdateLog::stamp());
    // The run as the marker records it: the old DKR.MDB keeps what identifies it when it is
    // renamed DKR.BAK, the copy of the template keeps where it lies when it is renamed
    // DKR.MDB, and the mark is what the completed file will carry.
    const Result<UpdateMarker::Identity> backup = UpdateMarker::identify(m_mdbPath);
    const Result<UpdateMarker::Identity> database = UpdateMarker::identify(m_templateCopy);
    const Result<UpdateMarker::RunMark> mark = UpdateMarker::newMark(m_templateCopy);
    if (!backup || !database || !mark) {
        stop(where, QStringLiteral("The files of the update cannot be read: %1.")
                        .arg(!backup ? backup.reason() : !database ? database.reason()
                                                                   : mark.reason()));
        return false;
    }
    m_markerRecord = {*backup, *database, *mark};
    if (const Outcome written = UpdateMarker::write(m_fsDir, m_markerText, m_markerRecord); !written) {
        stop(where, QStringLiteral("The update marker %1%2 cannot be written: %3.")
                        .arg(dir(), UpdateMarker::name(), written.reason()));
        return false;
    }
    m_markerWritten = true;
    reached(QStringLiteral("Marker Written"));
    return true;
}

bool DatabaseUpdate::removeMarker()
{
    if (const Outcome removed = UpdateMarker::remove(m_fsDir); !removed) {
        fail(QStringLiteral("The update marker %1%2 cannot be removed: %3.")
                 .arg(dir(), UpdateMarker::name(), removed.reason()));
        return false;
    }
    m_markerWritten = false;
    return true;
}

bool DatabaseUpdate::syncDataDirectory(const QString &where)
{
    // A rename is only safe from a power failure once the folder is on the disk.
    const Outcome synced = Replacement::syncFolderAt(m_folder->fd());
    if (synced)
        return true;
    stop(where, QStringLiteral("The data directory cannot be written to the disk: %1.").arg(synced.reason()));
    return false;
}

bool DatabaseUpdate::closeNewDatabase()
{
    // The commit that completes the file carries the run's mark: from the moment it is in the
    // file, the marker's run stands and no undo removes the file. Closing folds the
    // write-ahead log into the file; the marker may go only once all of it is on the disk.
    const QString where = QStringLiteral("Closing New Database");
    const qint32 mark = qint32(m_markerRecord.marks.mark); // SQLite keeps the application_id signed
    if (const Result<DbChange> marked = m_new->execute(QStringLiteral("PRAGMA application_id = %1").arg(mark));
        !marked) {
        failDb(marked.outcome());
        if (!stopped())
            stop(where, QStringLiteral("The new DKR.MDB cannot be marked complete: %1").arg(marked.reason()));
        return false;
    }
    m_new.reset();
    if (QFileInfo::exists(m_mdbPath + QStringLiteral("-wal"))) {
        stop(where, QStringLiteral("The new DKR.MDB could not be closed completely."));
        return false;
    }
    if (const Outcome synced = AtomicFile::syncFile(m_mdbPath); !synced) {
        stop(where, QStringLiteral("The new DKR.MDB cannot be written to the disk: %1.").arg(synced.reason()));
        return false;
    }
    return syncDataDirectory(where);
}

// ---------------------------------------------------------------------------------------
// An interrupted update

void DatabaseUpdate::recoverInterruptedUpdate()
{
    m_recovery = true;
    const QString where = QStringLiteral("Undoing an Interrupted Update");
    m_log.event(QStringLiteral("Interrupted Data Update Found"));
    m_progress.showStep(where);
    m_progress.repaint();

    bool found = false, backupFound = false;
    m_mdbPath = dataFile(m_fsDir, QStringLiteral("DKR.MDB"), &found);
    m_bakPath = dataFile(m_fsDir, QStringLiteral("DKR.BAK"), &backupFound);
    QString why;
    if (backupFound) {
        // The marker goes down only after the old DKR.BAK is gone, so DKR.BAK holds the
        // data the interrupted run started from, and DKR.MDB (if any) is what it made of it.
        if (!hasSqliteHeader(m_bakPath, &why)) {
            stop(where, QStringLiteral("DKR.BAK cannot be put back: %1. DKR.MDB and DKR.BAK were left as they were; "
                                       "put the site's own backup in place as DKR.MDB.")
                            .arg(why));
            return;
        }
        // Only the DKR.MDB that the marker's run made, and had not completed, is taken away: a
        // marker someone made beside the database would otherwise cost the site its data, and
        // the marker of a run that completed its file (put back after the run) its update.
        if (found) {
            const Result<UpdateMarker::RunFile> named = UpdateMarker::namesRun(m_fsDir, m_mdbPath, m_bakPath);
            if (named && *named == UpdateMarker::RunFile::Complete) {
                keepCompletedUpdate();
                return;
            }
            if (!named) {
                m_markerRefused = named.reason();
                stop(where,
                     QStringLiteral("The update marker %1%2 does not name this DKR.MDB as the interrupted update's own: "
                                    "%3. Check DKR.MDB: if it holds the site's data, remove the marker by hand; if it "
                                    "is the incomplete database of an interrupted update, put DKR.BAK in its place by "
                                    "hand, then remove the marker.")
                         .arg(dir(), UpdateMarker::name(), named.reason()));
                return;
            }
        }
        if (Database::isOpenElsewhere(m_bakPath) || (found && Database::isOpenElsewhere(m_mdbPath))) {
            stop(where, QStringLiteral("DKR.MDB or DKR.BAK is in use by another program; close every program that uses it."));
            return;
        }
        m_progress.showStep(QStringLiteral("Restoring DKR.BAK as DKR.MDB"));
        m_progress.repaint();
        // The marker named the DKR.MDB found as the interrupted run's own (or there is none).
        m_ownDatabase = found;
        restoreOldDatabase();
        if (!m_restored) {
            stop(where, QStringLiteral("DKR.BAK cannot be put back as DKR.MDB."));
            return;
        }
        m_recovered = found ? QStringLiteral("the incomplete DKR.MDB was removed and DKR.BAK was put back as DKR.MDB.")
                            : QStringLiteral("DKR.BAK was put back as DKR.MDB.");
    } else if (found) {
        // Ended before it renamed DKR.MDB: that is still the site's database, untouched.
        m_log.event(QStringLiteral("DKR.MDB Was Not Changed, Kept As It Is"));
        m_recovered = QStringLiteral("DKR.MDB had not been changed and was kept as it is.");
    } else {
        stop(where, QStringLiteral("Neither DKR.MDB nor DKR.BAK is in %1; put the site's own backup in place as DKR.MDB, "
                                   "then run dbmigrate again.")
                        .arg(dir()));
        return;
    }
    // A copy of the template that the interrupted run had not yet put in place.
    AtomicFile::removeTemporaries(m_fsDir, TemplateCopyPrefix);
    if (!removeMarker()) {
        stop(where, QStringLiteral("The update marker cannot be removed."));
        return;
    }
    m_log.event(QStringLiteral("Interrupted Data Update Undone"));
}

void DatabaseUpdate::keepCompletedUpdate()
{
    // The run was ended between completing DKR.MDB and removing its marker: what is left to
    // do is what it would have done next.
    m_log.event(QStringLiteral("Interrupted Data Update Had Completed DKR.MDB, Kept As It Is"));
    m_completedKept = true;
    AtomicFile::removeTemporaries(m_fsDir, TemplateCopyPrefix);
    if (!removeMarker()) {
        stop(QStringLiteral("Undoing an Interrupted Update"), QStringLiteral("The update marker cannot be removed."));
        return;
    }
    m_recovered = QStringLiteral("the update had completed the new DKR.MDB before it was ended, so DKR.MDB was kept "
                                 "as it is; DKR.BAK holds the database it started from.");
}
