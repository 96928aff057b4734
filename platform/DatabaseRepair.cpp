#include "DatabaseRepair.h"

#include "AtomicFile.h"
#include "Database.h"
#include "FileLock.h"
#include "NativePath.h"
#include "Replacement.h"
#include "SiteFile.h"
#include "SqliteConnection.h"
#include "TrustedPath.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool execute(QSqlDatabase &db, const QString &sql, QString *error = nullptr)
{
    QSqlQuery q(db);
    if (q.exec(sql)) {
        q.finish();
        return true;
    }
    if (error)
        *error = SqliteConnection::message(q.lastError());
    return false;
}

// The first column of the first row of a statement without parameters; invalid on failure.
QVariant scalar(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QVariant value;
    if (q.exec(sql) && q.next())
        value = q.value(0);
    q.finish();
    return value;
}

bool readFailed(const QSqlQuery &q)
{
    return q.lastError().type() != QSqlError::NoError;
}

} // namespace

DatabaseRepair::DatabaseRepair(const QString &path)
    : m_path(path)
{
}

DatabaseRepair::DatabaseRepair(std::shared_ptr<const HeldFolder> folder, const QString &name)
    : m_path(folder ? folder->named() + name : name), m_folder(std::move(folder))
{
}

bool DatabaseRepair::fail(const QString &why)
{
    // SQLite names the files by their names through the folder's descriptor.
    m_report = m_folder ? m_folder->shown(why, QFileInfo(m_path).absolutePath() + QLatin1Char('/')) : why;
    return false;
}

bool DatabaseRepair::run()
{
    const QString file = QFileInfo(m_path).fileName();
    // The repair renames and removes files in a folder the site's users share: it works in
    // the folder it opened, through that one descriptor, whatever is put in the folder's place
    // on its path meanwhile. The way there is walked with every link on it judged, unless the
    // folder was judged and held already.
    if (!m_folder) {
        const QString folder = QFileInfo(m_path).absolutePath();
        Result<TrustedPath::Reached> reached = TrustedPath::open(QFile::encodeName(folder), O_PATH);
        if (!reached)
            return fail(reached.outcome().isRefused()
                            ? QStringLiteral("The folder %1 may not be used: %2").arg(folder, reached.reason())
                            : QStringLiteral("Could not find file '%1'.").arg(m_path));
        UniqueFd opened(reached->fd);
        const UniqueFd above(reached->folder); // the folder that holds it: not needed
        struct stat info;
        if (!opened.isValid() || ::fstat(opened.get(), &info) != 0 || !S_ISDIR(info.st_mode))
            return fail(QStringLiteral("Could not find file '%1'.").arg(m_path));
        Result<HeldFolder> held = HeldFolder::hold(std::move(opened));
        if (!held)
            return fail(QStringLiteral("The folder %1 could not be opened: %2.").arg(folder, held.reason()));
        m_folder = std::make_shared<const HeldFolder>(held.take());
    }
    if (!m_folder->isValid())
        return fail(QStringLiteral("Could not find file '%1'.").arg(m_path));
    struct stat info;
    m_name = QFile::encodeName(file);
    m_through = m_folder->path(file);
    if (m_stepHook)
        m_stepHook(QStringLiteral("Folder Opened"));
    // What lies at the name is judged as it is: a link is not followed out of the folder.
    if (::fstatat(m_folder->fd(), m_name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(QStringLiteral("Could not find file '%1'.").arg(m_path));
    if (!S_ISREG(info.st_mode))
        return fail(QStringLiteral("'%1' is not a plain file; it was left as it was.").arg(file));
    if (FileLock::isHeld(m_through)) {
        return fail(QStringLiteral("'%1' is in use by another program or connection. "
                                   "Close it everywhere, then repair it again.")
                        .arg(file));
    }

    removeLeftovers();
    bool built = false;
    {
        SqliteConnection source(m_through, QStringLiteral("rw"));
        if (!source.isOpen())
            return fail(QStringLiteral("Could not open '%1': %2")
                            .arg(file, SqliteConnection::message(source.openError())));
        QSqlDatabase src = source.database();
        if (!readSchema(src)) {
            return fail(QStringLiteral("Nothing of '%1' could be saved: it is not a database, or its list "
                                       "of tables cannot be read (%2). The file was left as it was.")
                            .arg(file, m_report));
        }
        // A fresh name nobody can guess beforehand: no file or link planted in the shared
        // folder can stand in for the rebuilt database or its journals.
        const Result<QString> made = AtomicFile::createTemporary(m_folder->path(), temporaryPrefix());
        if (!made)
            return fail(QStringLiteral("Could not create the rebuilt file beside '%1': %2").arg(file, made.reason()));
        m_tempPath = *made;
        // It holds what the damaged file holds, so from the first row on it is readable by
        // nobody that file withholds it from; it keeps that file's group and mode once it
        // takes its place.
        SiteFile::readyToTakePlaceOf(m_tempPath, m_through);
        {
            SqliteConnection target(m_tempPath, QStringLiteral("rw"));
            QSqlDatabase dst = target.database();
            built = target.isOpen() && build(src, dst);
            if (!target.isOpen())
                m_report = SqliteConnection::message(target.openError());
        }
    }
    if (!built) {
        removeTemporary();
        return fail(QStringLiteral("'%1' could not be rebuilt: %2. The file was left as it was.")
                        .arg(file, m_report));
    }
    if (!swapIn()) {
        removeTemporary();
        return false;
    }
    m_report = QStringLiteral("'%1' was rebuilt: %2 rows saved").arg(file).arg(m_rows);
    if (m_gaps > 0)
        m_report += QStringLiteral("; %1 damaged part(s) could not be read, and the rows there are lost").arg(m_gaps);
    m_report += QStringLiteral(". The damaged file was kept as '%1'.").arg(QFileInfo(m_damagedPath).fileName());
    return true;
}

bool DatabaseRepair::readSchema(QSqlDatabase &source)
{
    QSqlQuery q(source);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master"))) {
        m_report = SqliteConnection::message(q.lastError());
        return false;
    }
    while (q.next()) {
        const QString name = q.value(1).toString();
        // Automatic indexes and SQLite's own tables come with the tables that need them.
        if (q.value(2).isNull() || name.startsWith(QLatin1StringView("sqlite_"), Qt::CaseInsensitive))
            continue;
        m_schema.append({q.value(0).toString(), name, q.value(2).toString()});
    }
    if (readFailed(q)) {
        m_report = SqliteConnection::message(q.lastError());
        q.finish();
        return false;
    }
    q.finish();
    return true;
}

bool DatabaseRepair::build(QSqlDatabase &source, QSqlDatabase &target)
{
    // The page size first: it can only be set on an empty file.
    const QVariant pageSize = scalar(source, QStringLiteral("PRAGMA page_size"));
    if (pageSize.isValid())
        execute(target, QStringLiteral("PRAGMA page_size = %1").arg(pageSize.toLongLong()));
    QString error;
    if (!execute(target, QStringLiteral("BEGIN"), &error))
        return fail(error);
    // Tables and their indexes before the rows (unique indexes drop duplicates that the
    // damage may have made); views and triggers after, so no trigger fires on the copy.
    if (!createObjects(target, QStringLiteral("table")) || !createObjects(target, QStringLiteral("index")))
        return false;
    for (const SchemaEntry &entry : std::as_const(m_schema)) {
        const bool virtualTable = entry.sql.startsWith(QLatin1StringView("CREATE VIRTUAL"), Qt::CaseInsensitive);
        if (entry.type == QLatin1StringView("table") && !virtualTable && !copyTable(source, target, entry.name))
            return false;
    }
    if (!copySequences(source, target))
        return false;
    if (!createObjects(target, QStringLiteral("view")) || !createObjects(target, QStringLiteral("trigger")))
        return false;
    for (const char *pragma : {"user_version", "application_id"}) {
        const QVariant value = scalar(source, QStringLiteral("PRAGMA %1").arg(QLatin1StringView(pragma)));
        if (value.isValid())
            execute(target, QStringLiteral("PRAGMA %1 = %2").arg(QLatin1StringView(pragma)).arg(value.toLongLong()));
    }
    if (!execute(target, QStringLiteral("COMMIT"), &error))
        return fail(error);
    const QVariant check = scalar(target, QStringLiteral("PRAGMA integrity_check"));
    if (check.toString() != QLatin1StringView("ok"))
        return fail(QStringLiteral("the rebuilt file failed its own check (%1)").arg(check.toString()));
    return true;
}

bool DatabaseRepair::createObjects(QSqlDatabase &target, const QString &type)
{
    for (const SchemaEntry &entry : std::as_const(m_schema)) {
        if (entry.type != type)
            continue;
        QString error;
        if (!execute(target, entry.sql, &error))
            return fail(QStringLiteral("%1 %2 could not be made again: %3").arg(type, entry.name, error));
    }
    return true;
}

bool DatabaseRepair::copyTable(QSqlDatabase &source, QSqlDatabase &target, const QString &table)
{
    QStringList columns;
    {
        QSqlQuery info(target);
        info.setForwardOnly(true);
        info.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        info.addBindValue(table);
        if (!info.exec())
            return fail(SqliteConnection::message(info.lastError()));
        while (info.next())
            columns.append(QuotedIdentifier(info.value(0).toString()));
        info.finish();
    }
    if (columns.isEmpty())
        return true;
    const QString name = QuotedIdentifier(table);
    const QString list = columns.join(u',');

    QSqlQuery probeRowid(source);
    const bool hasRowid = probeRowid.prepare(QStringLiteral("SELECT _rowid_ FROM %1 LIMIT 0").arg(name));
    probeRowid.finish();

    const int width = int(columns.size()) + (hasRowid ? 1 : 0);
    QSqlQuery insert(target);
    QStringList marks(width, QStringLiteral("?"));
    if (!insert.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (%2%3) VALUES (%4)")
                            .arg(name, hasRowid ? QStringLiteral("_rowid_,") : QString(), list, marks.join(u','))))
        return fail(SqliteConnection::message(insert.lastError()));
    auto copyRow = [&](const QSqlQuery &from) {
        for (int i = 0; i < width; ++i)
            insert.bindValue(i, from.value(i));
        if (!insert.exec())
            return fail(QStringLiteral("a row of %1 could not be written: %2")
                            .arg(table, SqliteConnection::message(insert.lastError())));
        ++m_rows;
        return true;
    };

    if (!hasRowid) { // read in key order until the damage, if any
        QSqlQuery all(source);
        all.setForwardOnly(true);
        if (all.exec(QStringLiteral("SELECT %1 FROM %2").arg(list, name))) {
            while (all.next()) {
                if (!copyRow(all))
                    return false;
            }
        }
        if (readFailed(all))
            ++m_gaps;
        all.finish();
        return true;
    }

    QSqlQuery up(source);
    QSqlQuery down(source);
    QSqlQuery seek(source);
    for (QSqlQuery *q : {&up, &down, &seek})
        q->setForwardOnly(true);
    up.prepare(QStringLiteral("SELECT _rowid_,%1 FROM %2 WHERE _rowid_ > ? ORDER BY _rowid_").arg(list, name));
    down.prepare(QStringLiteral("SELECT _rowid_,%1 FROM %2 WHERE _rowid_ < ? AND _rowid_ > ? ORDER BY _rowid_ DESC")
                     .arg(list, name));
    seek.prepare(QStringLiteral("SELECT _rowid_ FROM %1 WHERE _rowid_ >= ? ORDER BY _rowid_ LIMIT 1").arg(name));

    constexpr qint64 Lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 Highest = std::numeric_limits<qint64>::max();
    qint64 last = Lowest;     // every row up to here is copied or lost
    qint64 resumeAt = Lowest; // the row a seek found readable last time
    for (;;) {
        up.bindValue(0, last);
        if (up.exec()) {
            while (up.next()) {
                last = up.value(0).toLongLong();
                if (!copyRow(up))
                    return false;
            }
        }
        const bool damaged = readFailed(up);
        up.finish();
        if (!damaged)
            return true;
        ++m_gaps;
        // A row whose key reads but whose content does not: step over it.
        if (resumeAt != Lowest && last < resumeAt)
            last = resumeAt;

        // Find the next readable row past the damage, in growing steps.
        bool found = false;
        qint64 next = 0;
        for (qint64 step = 1; last <= Highest - step; step *= 2) {
            seek.bindValue(0, last + step);
            const bool ran = seek.exec();
            if (ran && seek.next()) {
                next = seek.value(0).toLongLong();
                found = true;
            }
            const bool failed = !ran || readFailed(seek);
            seek.finish();
            if (found || !failed || step > Highest / 2)
                break; // a row, or the plain end of the table
        }
        if (!found)
            return true;

        // The steps may have passed over readable pages: read back from that row.
        down.bindValue(0, next);
        down.bindValue(1, last);
        if (down.exec()) {
            while (down.next()) {
                if (!copyRow(down))
                    return false;
            }
        }
        down.finish();
        last = next - 1;
        resumeAt = next;
    }
}

bool DatabaseRepair::copySequences(QSqlDatabase &source, QSqlDatabase &target)
{
    // Keep the counters of AUTOINCREMENT keys, so numbers of deleted rows are not reused.
    if (!scalar(target, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'")).isValid())
        return true;
    QSqlQuery read(source);
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("SELECT name, seq FROM sqlite_sequence")))
        return true; // counters lost: new keys continue after the highest row kept
    QSqlQuery update(target);
    update.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"));
    QSqlQuery insert(target);
    insert.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? "
                                  "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?)"));
    while (read.next()) {
        const QVariant name = read.value(0);
        const QVariant seq = read.value(1);
        update.bindValue(0, seq);
        update.bindValue(1, name);
        insert.bindValue(0, name);
        insert.bindValue(1, seq);
        insert.bindValue(2, name);
        if (!update.exec())
            return fail(QStringLiteral("the key counters could not be kept: %1")
                            .arg(SqliteConnection::message(update.lastError())));
        if (!insert.exec())
            return fail(QStringLiteral("the key counters could not be kept: %1")
                            .arg(SqliteConnection::message(insert.lastError())));
    }
    read.finish();
    return true;
}

bool DatabaseRepair::swapIn()
{
    const int folder = m_folder->fd();
    const auto exists = [folder](const QByteArray &name) {
        struct stat info;
        return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    };
    const QByteArray base = m_name + ".damaged";
    QByteArray damaged = base;
    for (int n = 2; exists(damaged) || exists(damaged + "-wal") || exists(damaged + "-journal"); ++n)
        damaged = base + QByteArray::number(n);
    m_damagedPath = m_path + QFile::decodeName(damaged.mid(m_name.size()));
    // A second name for the damaged file, so that the rename below replaces the old name
    // in one step and no moment passes without a file there.
    if (::linkat(folder, m_name.constData(), folder, damaged.constData(), 0) != 0
        && !QFile::copy(m_through, m_folder->path(QFile::decodeName(damaged)))) {
        return fail(QStringLiteral("The damaged file could not be kept as '%1'; nothing was changed.")
                        .arg(m_damagedPath));
    }
    // Journals of the old file must never meet the new one: they go with the damaged file,
    // under names found free above.
    for (const char *suffix : {"-wal", "-journal"}) {
        const QByteArray journal = m_name + suffix;
        if (exists(journal) && !Replacement::renameNewAt(folder, journal, folder, damaged + suffix)
            && ::unlinkat(folder, journal.constData(), 0) != 0) {
            return fail(QStringLiteral("The journal '%1' could not be moved aside; the file was left as it was.")
                            .arg(m_path + QLatin1StringView(suffix)));
        }
    }
    ::unlinkat(folder, (m_name + "-shm").constData(), 0);
    if (const Outcome placed = Replacement::putInPlace(m_tempPath, m_through); !placed)
        return fail(QStringLiteral("The rebuilt file could not replace '%1': %2").arg(m_path, placed.reason()));
    return true;
}

QString DatabaseRepair::temporaryPrefix() const
{
    return QFileInfo(m_path).fileName() + QStringLiteral(".repairing");
}

void DatabaseRepair::removeLeftovers()
{
    // The remains of a repair that was cut short.
    AtomicFile::removeTemporaries(m_folder->path(), temporaryPrefix());
}

void DatabaseRepair::removeTemporary()
{
    if (m_tempPath.isEmpty())
        return;
    const QByteArray name = QFile::encodeName(QFileInfo(m_tempPath).fileName());
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        ::unlinkat(m_folder->fd(), (name + suffix).constData(), 0);
}
