#include "ChildProcess.h"
#include "Database.h"
#include "DatabaseRepair.h"
#include "DatabaseWrites.h"
#include "PreparedStatement.h"
#include "SiteUser.h"
#include "SiteUserProgram.h"
#include "SqlText.h"
#include "SqliteConnection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <cstdio>
#include <map>
#include <memory>
#include <thread>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The users of a site that share its data folder through their group.
constexpr uid_t SiteOwner = 53101;
constexpr gid_t SiteGroup = 53100;

// A program of one user of the site that opens, reads and writes the database as it is told:
// "open", "look" (whether the file is in use), "read" (the rows of Items), "name" (the name of
// the first), "write" (a row added in a transaction), "die writing" (the program ends amid a
// write); each answered "ok", the count, the name, or why it failed.
SiteUserProgram::Serve desk(const QString &file, Database::Journal journal)
{
    auto db = std::make_shared<std::unique_ptr<Database>>();
    return [db, file, journal](const QByteArray &command) -> QByteArray {
        QString answer = QStringLiteral("ok");
        if (command == "open") {
            Result<std::unique_ptr<Database>> opened = Database::open(file, journal);
            if (opened)
                *db = opened.take();
            else
                answer = opened.reason();
        } else if (command == "look") {
            answer = Database::isOpenElsewhere(file) ? QStringLiteral("held") : QStringLiteral("free");
        } else if (!*db) {
            answer = QStringLiteral("not open");
        } else if (command == "read") {
            const Result<DbRows> rows = (*db)->query(QStringLiteral("SELECT count(*) FROM Items"));
            answer = rows ? rows->first().value(0).toString() : rows.reason();
        } else if (command == "name") {
            const Result<DbRows> rows = (*db)->query(QStringLiteral("SELECT Name FROM Items WHERE ID = 1"));
            answer = rows ? rows->first().value(0).toString() : rows.reason();
        } else if (command == "die writing") {
            // Killed amid a write: the rollback journal it began stays, hot.
            Transaction tx(**db);
            (*db)->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('lost')"));
            ::_exit(0);
        } else if (command == "write") {
            Transaction tx(**db);
            const Result<DbChange> inserted =
                tx.isActive() ? (*db)->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('desk')"))
                              : Result<DbChange>(tx.begun());
            const Outcome committed = inserted ? tx.commit() : inserted.outcome();
            if (!committed)
                answer = committed.reason();
        }
        return answer.toUtf8();
    };
}

} // namespace

class tst_Database : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openMissingFileFailsAndCreatesNothing();
    void openForeignFileReportsDamaged_data();
    void openForeignFileReportsDamaged();
    void createRefusesAnExistingFile();
    void pathWithUriCharactersOpensThatFile();
    void localFileUsesWalAndRollbackOnRequest();
    void networkFileSystems_data();
    void networkFileSystems();

    void parametersBindByNameWithoutCase();
    void textThatLooksLikeAParameterIsNot_data();
    void textThatLooksLikeAParameterIsNot();
    void unboundParameterIsAnError();
    void unknownParameterIsAnError();
    void positionalParametersAreRefused();
    void failedStatementNamesItselfAndTheCause();
    void constraintFailureKeepsSqliteCode();
    void starColumnsAreRecognised_data();
    void starColumnsAreRecognised();
    void cachedStatementFollowsSchemaChange();
    void execOfARowQueryLeavesNothingOpen();

    void dateTimesAndBooleansStoreAsPlainValues();
    void dateTimesBindAsQtWritesThem_data();
    void dateTimesBindAsQtWritesThem();
    void fromSqlReadsStoredText_data();
    void fromSqlReadsStoredText();
    void rowFieldsMatchWithoutCaseAndNullTextIsEmpty();
    void rowsOfOneResultFindEachFieldByName_data();
    void rowsOfOneResultFindEachFieldByName();

    void innerRollbackKeepsOuterWork();
    void guardRollsBackUnlessCommitted();
    void outerRollbackUndoesCommittedInnerWork();
    void secondWriterWaitsForTheFirst();
    void failedCommitReportsAndGuardRollsBack();
    void refusedWritesReachEveryThreadsConnection_data();
    void refusedWritesReachEveryThreadsConnection();
    void readOnlyFileIsWrittenOnceItMayBe();
    void readOnlySpellHealsForEveryUser_data();
    void readOnlySpellHealsForEveryUser();
    void sideFilesLeftWithAnotherModeAreMended_data();
    void sideFilesLeftWithAnotherModeAreMended();
    void plantedSideFileCrossesNoBound_data();
    void plantedSideFileCrossesNoBound();
    void sideFilesGiveNoMoreThanTheDatabase_data();
    void sideFilesGiveNoMoreThanTheDatabase();
    void sideFileThatCannotBeMendedIsToldOnce();
    void mendingKeepsTheLocksOfThisProcess();
    void fileThatIsNotPlainIsRefusedAtOnce_data();
    void fileThatIsNotPlainIsRefusedAtOnce();
    void databaseOpenedPastOurOpenIsRefused();

    void splitScript_data();
    void splitScript();
    void execScriptRunsTriggerBodiesAndQuotedSemicolons();
    void execScriptStopsAtTheFirstFailure();

    void savedQueryIsFoundWithoutCase();
    void missingSavedQueryIsAnError();
    void savedQueryRefusesUnknownParameter();

    void openElsewhereSeesOurConnections();
    void openElsewhereSeesSqliteLocks_data();
    void openElsewhereSeesSqliteLocks();
    void openElsewhereSeesAnotherProcess();
    void openWaitsForTheJournalSwitch();
    void programsOpeningARollbackFileAtOnceAllOpen();

    void repairRebuildsADamagedFile();
    void repairOfAForeignFileFailsAndLeavesIt();
    void repairIsRefusedWhileOpen();
    void repairKeepsTheAccessOfTheFileItReplaces_data();
    void repairKeepsTheAccessOfTheFileItReplaces();
    void repairWorksInTheFolderItOpened();
    void databaseNamedThroughAFolderDescriptorStaysInThatFolder();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A new database with Items(ID, Name, Note) holding `rows` rows.
    std::unique_ptr<Database> makeItems(const QString &name, int rows = 3,
                                        Database::Journal journal = Database::Journal::Auto);
    static qint64 count(Database &db, const QString &table = QStringLiteral("Items"));
    static bool writeFile(const QString &file, const QByteArray &content);
    // The site's data folder, which the site's group may write (the folders on its way open to
    // all), holding DKR.MDB with Items, the group's to read and write. As root the site's users
    // are real users; otherwise they are all this user. The folder's mode, the file's name,
    // mode and owner may be given.
    QString makeSite(Database::Journal journal, mode_t folderMode = 02770, const QString &name = QStringLiteral("DKR.MDB"),
                     mode_t fileMode = 0660, uid_t fileOwner = SiteOwner);
    static QByteArray readFile(const QString &file);
    // Runs the programs of the site's users on `file` step by step (see readOnlySpellHealsForEveryUser),
    // `writable` being the file's mode when it may be written; then checks what was written and
    // what the side files left give.
    void runSiteSteps(const QString &file, Database::Journal journal, mode_t writable, const QStringList &steps);

    std::unique_ptr<QTemporaryDir> m_dir;
};

std::unique_ptr<Database> tst_Database::makeItems(const QString &name, int rows, Database::Journal journal)
{
    {
        Result<std::unique_ptr<Database>> made = Database::create(path(name));
        if (!made) {
            qWarning("%s", qPrintable(made.reason()));
            return nullptr;
        }
        std::unique_ptr<Database> created = made.take();
        created->execute(QStringLiteral("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                        "Name TEXT COLLATE NOCASE, Note TEXT)"));
        Transaction tx(*created);
        for (int i = 1; i <= rows; ++i) {
            created->execute(QStringLiteral("INSERT INTO Items (Name, Note) VALUES (:Name, :Note)"),
                             {{QStringLiteral("Name"), QStringLiteral("Item %1").arg(i)},
                              {QStringLiteral("Note"), QString(200, QChar(u'a' + i % 26))}});
        }
        if (!tx.commit())
            return nullptr;
    }
    Result<std::unique_ptr<Database>> opened = Database::open(path(name), journal);
    return opened ? opened.take() : nullptr;
}

qint64 tst_Database::count(Database &db, const QString &table)
{
    const DbRows rows = *db.query(QStringLiteral("SELECT count(*) AS N FROM ") + table);
    return rows.isEmpty() ? -1 : rows.first().integer(QStringLiteral("n"));
}

bool tst_Database::writeFile(const QString &file, const QByteArray &content)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray tst_Database::readFile(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString tst_Database::makeSite(Database::Journal journal, mode_t folderMode, const QString &name, mode_t fileMode,
                               uid_t fileOwner)
{
    const QByteArray folder = QFile::encodeName(path(QStringLiteral("site")));
    if (!QDir().mkpath(path(QStringLiteral("site"))) || !makeItems(QStringLiteral("site/") + name, 3, journal))
        return {};
    const QByteArray file = folder + '/' + QFile::encodeName(name);
    if (::geteuid() == 0
        && (::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) != 0
            || ::chown(folder.constData(), SiteOwner, SiteGroup) != 0 || ::chown(file.constData(), fileOwner, SiteGroup) != 0))
        return {};
    if (::chmod(folder.constData(), folderMode) != 0 || ::chmod(file.constData(), fileMode) != 0)
        return {};
    return QFile::decodeName(file);
}

void tst_Database::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_Database::cleanup()
{
    m_dir.reset();
}

// ---------------------------------------------------------------------------------------
// Opening

void tst_Database::openMissingFileFailsAndCreatesNothing()
{
    for (const QString &file : {path(QStringLiteral("DKR.MDB")), path(QStringLiteral("gone/DKR.MDB"))}) {
        const Result<std::unique_ptr<Database>> db = Database::open(file);
        QVERIFY(!db);
        QCOMPARE(db.outcome().number(), int(DbError::NotFound));
        QVERIFY2(db.reason().contains(file), qPrintable(db.reason()));
        QVERIFY(!QFile::exists(file));
    }
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void tst_Database::openForeignFileReportsDamaged_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("This is a note, not a database.\r\n").repeated(200);
    QTest::newRow("noise") << QByteArray("\x5a\xa5\x00\x17", 4).repeated(2048);
    QByteArray header("SQLite format 3", 16);
    QTest::newRow("mangled header") << header + QByteArray(4080, '\xff');
}

void tst_Database::openForeignFileReportsDamaged()
{
    QFETCH(QByteArray, content);
    const QString file = path(QStringLiteral("DKR.MDB"));
    QVERIFY(writeFile(file, content));

    const Result<std::unique_ptr<Database>> db = Database::open(file);
    QVERIFY(!db);
    QCOMPARE(db.outcome().number(), int(DbError::Damaged));
    QVERIFY2(db.reason().contains(file), qPrintable(db.reason()));
    QVERIFY(Database::isDamaged(file));
    QCOMPARE(readFile(file), content); // nothing was written to it
}

void tst_Database::createRefusesAnExistingFile()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    db.reset();
    QVERIFY(Database::create(path(QStringLiteral("DKR.MDB"))).isFailed());
    db = Database::open(path(QStringLiteral("DKR.MDB"))).take();
    QVERIFY(db);
    QCOMPARE(count(*db), 3);
}

void tst_Database::pathWithUriCharactersOpensThatFile()
{
    const QString folder = path(QStringLiteral("a b?c#d%41é"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/DKR.MDB");
    const Result<std::unique_ptr<Database>> created = Database::create(file);
    QVERIFY2(created, qPrintable(created.reason()));
    QVERIFY(QFileInfo(file).size() > 0);
    QVERIFY(!QFile::exists(path(QStringLiteral("a b"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("a b?c#dAé"))));
    const Result<std::unique_ptr<Database>> opened = Database::open(file);
    QVERIFY2(opened, qPrintable(opened.reason()));
}

void tst_Database::localFileUsesWalAndRollbackOnRequest()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    QVERIFY(!Database::isOnNetworkFileSystem(db->path()));
    QCOMPARE(db->query(QStringLiteral("PRAGMA journal_mode"))->value(0).value(0).toString(), QStringLiteral("wal"));
    QCOMPARE(db->query(QStringLiteral("PRAGMA synchronous"))->value(0).value(0).toInt(), 1); // NORMAL
    QCOMPARE(db->query(QStringLiteral("PRAGMA busy_timeout"))->value(0).value(0).toInt(), 10000);
    db.reset();

    db = Database::open(path(QStringLiteral("DKR.MDB")), Database::Journal::Rollback).take();
    QVERIFY(db);
    QCOMPARE(db->query(QStringLiteral("PRAGMA journal_mode"))->value(0).value(0).toString(), QStringLiteral("delete"));
    QCOMPARE(db->query(QStringLiteral("PRAGMA synchronous"))->value(0).value(0).toInt(), 2); // FULL
}

void tst_Database::networkFileSystems_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<bool>("network");
    QTest::newRow("nfs") << 0x6969u << true;
    QTest::newRow("smb") << 0x517Bu << true;
    QTest::newRow("smb2") << 0xFE534D42u << true;
    QTest::newRow("cifs") << 0xFF534D42u << true;
    QTest::newRow("afs") << 0x5346414Fu << true;
    QTest::newRow("coda") << 0x73757245u << true;
    QTest::newRow("ncp") << 0x564Cu << true;
    QTest::newRow("9p") << 0x01021997u << true;
    QTest::newRow("fuse (sshfs)") << 0x65735546u << true;
    QTest::newRow("ceph") << 0x00C36400u << true;
    QTest::newRow("ext4") << 0xEF53u << false;
    QTest::newRow("xfs") << 0x58465342u << false;
    QTest::newRow("btrfs") << 0x9123683Eu << false;
    QTest::newRow("tmpfs") << 0x01021994u << false;
    QTest::newRow("overlayfs") << 0x794C7630u << false;
}

void tst_Database::networkFileSystems()
{
    QFETCH(quint32, type);
    QFETCH(bool, network);
    QCOMPARE(Database::isNetworkFileSystem(type), network);
}

// ---------------------------------------------------------------------------------------
// Statements and parameters

void tst_Database::parametersBindByNameWithoutCase()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    const Result<DbRows> rows = db->query(QStringLiteral("SELECT :RStart AS A, :rstart + 1 AS B, :REnd AS C"),
                                          {{QStringLiteral("rstart"), 10}, {QStringLiteral(":rEND"), 20}});
    QVERIFY2(rows, qPrintable(rows.reason()));
    QCOMPARE(rows->size(), 1);
    QCOMPARE(rows->first().integer(QStringLiteral("A")), 10);
    QCOMPARE(rows->first().integer(QStringLiteral("B")), 11);
    QCOMPARE(rows->first().integer(QStringLiteral("C")), 20);

    Result<DbChange> change =
        db->execute(QStringLiteral("INSERT INTO Items (Name) VALUES (:NAME)"), {{QStringLiteral("name"), "x"}});
    QVERIFY(change);
    QCOMPARE(change->affected, 1);
    QCOMPARE(change->lastId, 4);
    change = db->execute(QStringLiteral("UPDATE Items SET Note = :n WHERE ID <= :Last"),
                         {{QStringLiteral("N"), "y"}, {QStringLiteral("last"), 2}});
    QVERIFY(change);
    QCOMPARE(change->affected, 2);
}

void tst_Database::textThatLooksLikeAParameterIsNot_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("quoted text") << QStringLiteral("SELECT ':y' AS V, :X AS W");
    QTest::newRow("doubled quote") << QStringLiteral("SELECT 'it''s :y' AS V, :X AS W");
    QTest::newRow("block comment") << QStringLiteral("SELECT 1 AS V /* :y */, :X AS W");
    QTest::newRow("line comment") << QStringLiteral("SELECT 2 AS V, -- :y\n :X AS W");
    QTest::newRow("quoted name") << QStringLiteral("SELECT 3 AS \":y\", :X AS W");
    QTest::newRow("bracketed name") << QStringLiteral("SELECT 4 AS [:y], :X AS W");
    QTest::newRow("back-quoted name") << QStringLiteral("SELECT 5 AS `:y`, :X AS W");
}

void tst_Database::textThatLooksLikeAParameterIsNot()
{
    QFETCH(QString, sql);
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    const Result<DbRows> rows = db->query(sql, {{QStringLiteral("x"), 7}});
    QVERIFY2(rows, qPrintable(rows.reason()));
    QCOMPARE(rows->first().integer(QStringLiteral("w")), 7);
    QCOMPARE(SqlText::parseParameters(sql).names, QStringList{QStringLiteral("X")});
}

void tst_Database::unboundParameterIsAnError()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    const Result<DbRows> rows =
        db->query(QStringLiteral("SELECT * FROM Items WHERE ID BETWEEN :Start AND :Stop"), {{QStringLiteral("start"), 1}});
    QVERIFY(!rows);
    QCOMPARE(rows.outcome().number(), int(DbError::MissingParameter));
    QVERIFY2(rows.reason().contains(QStringLiteral("Stop")), qPrintable(rows.reason()));
    const Result<DbChange> removed = db->execute(QStringLiteral("DELETE FROM Items WHERE ID = :ID"));
    QVERIFY(!removed);
    QCOMPARE(removed.outcome().number(), int(DbError::MissingParameter));
    QCOMPARE(count(*db), 3);
}

void tst_Database::unknownParameterIsAnError()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    const Result<DbChange> removed = db->execute(QStringLiteral("DELETE FROM Items WHERE ID = :ID"),
                                                 {{QStringLiteral("ID"), 1}, {QStringLiteral("AssetID"), 2}});
    QVERIFY(!removed);
    QCOMPARE(removed.outcome().number(), int(DbError::NoSuchQuery));
    QVERIFY2(removed.reason().contains(QStringLiteral("AssetID")), qPrintable(removed.reason()));
    QCOMPARE(count(*db), 3);
}

void tst_Database::positionalParametersAreRefused()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    const Result<DbChange> update =
        db->execute(QStringLiteral("UPDATE Items SET Note = ? WHERE ID = :ID"), {{QStringLiteral("ID"), 1}});
    QVERIFY(!update);
    QCOMPARE(update.outcome().number(), int(DbError::Generic));
}

void tst_Database::failedStatementNamesItselfAndTheCause()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    const Result<DbRows> rows =
        db->query(QStringLiteral("SELECT Name FROM NoSuchTable WHERE ID = :ID"), {{QStringLiteral("id"), 1}});
    QVERIFY(!rows);
    // The cause is the reason; the statement is kept apart from it, for standard error alone.
    const QString text = rows.reason();
    QVERIFY2(text.contains(QStringLiteral("no such table")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("SELECT")), qPrintable(text));
    QCOMPARE(rows.outcome().statement(), QStringLiteral("SELECT Name FROM NoSuchTable WHERE ID = :ID"));
    QVERIFY(rows.outcome().diagnostic().endsWith(QStringLiteral(". Statement: SELECT Name FROM NoSuchTable WHERE ID = :ID")));
    // The connection goes on: a later statement runs.
    QCOMPARE(count(*db), 3);
}

void tst_Database::constraintFailureKeepsSqliteCode()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    const Result<DbChange> insert =
        db->execute(QStringLiteral("INSERT INTO Items (ID, Name) VALUES (:ID, 'dup')"), {{QStringLiteral("ID"), 1}});
    QVERIFY(!insert);
    QCOMPARE(insert.outcome().number(), 19); // SQLITE_CONSTRAINT
}

void tst_Database::starColumnsAreRecognised_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("allColumns");
    QTest::newRow("select star") << QStringLiteral("SELECT * FROM Items") << true;
    QTest::newRow("table star") << QStringLiteral("SELECT i.* FROM Items i") << true;
    QTest::newRow("after a column") << QStringLiteral("select ID, * from Items") << true;
    QTest::newRow("distinct star") << QStringLiteral("SELECT DISTINCT * FROM Items") << true;
    QTest::newRow("quoted table star") << QStringLiteral("SELECT \"i\".* FROM Items \"i\"") << true;
    QTest::newRow("returning") << QStringLiteral("INSERT INTO Items (Name) VALUES ('x') RETURNING *") << true;
    QTest::newRow("count") << QStringLiteral("SELECT count( * ) FROM Items") << false;
    QTest::newRow("product") << QStringLiteral("SELECT ID * 2, :N * 3 FROM Items") << false;
    QTest::newRow("star in text") << QStringLiteral("SELECT '*' FROM Items /* * */") << false;
}

void tst_Database::starColumnsAreRecognised()
{
    // Such statements are prepared on every run (see cachedStatementFollowsSchemaChange).
    QFETCH(QString, sql);
    QFETCH(bool, allColumns);
    QCOMPARE(SqlText::parseParameters(sql).allColumns, allColumns);
}

void tst_Database::cachedStatementFollowsSchemaChange()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    const QString sql = QStringLiteral("SELECT * FROM Items WHERE ID = :ID");
    QCOMPARE(db->query(sql, {{QStringLiteral("ID"), 1}})->first().record().count(), 3);
    QVERIFY(db->execute(QStringLiteral("ALTER TABLE Items ADD COLUMN Extra TEXT DEFAULT 'e'")));
    const DbRows rows = *db->query(sql, {{QStringLiteral("ID"), 1}});
    QCOMPARE(rows.first().record().count(), 4);
    QCOMPARE(rows.first().text(QStringLiteral("extra")), QStringLiteral("e"));
}

void tst_Database::execOfARowQueryLeavesNothingOpen()
{
    // With the rollback journal an unfinished read keeps a lock that stops every writer.
    auto reader = makeItems(QStringLiteral("DKR.MDB"), 50, Database::Journal::Rollback);
    QVERIFY(reader);
    auto writer = Database::open(path(QStringLiteral("DKR.MDB")), Database::Journal::Rollback).take();
    QVERIFY(writer);
    writer->setBusyTimeout(0);

    QVERIFY(reader->execute(QStringLiteral("SELECT * FROM Items")));
    Result<DbChange> removed = writer->execute(QStringLiteral("DELETE FROM Items WHERE ID = 1"));
    QVERIFY2(removed, qPrintable(removed.reason()));
    QVERIFY(reader->query(QStringLiteral("SELECT * FROM Items"))->size() == 49);
    removed = writer->execute(QStringLiteral("DELETE FROM Items WHERE ID = 2"));
    QVERIFY2(removed, qPrintable(removed.reason()));
}

// ---------------------------------------------------------------------------------------
// Values

void tst_Database::dateTimesAndBooleansStoreAsPlainValues()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    QVERIFY(db->execute(QStringLiteral("CREATE TABLE T (At TEXT, Day TEXT, Flag INTEGER, Off INTEGER, Empty TEXT)")));
    const QDateTime at(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC);
    QVERIFY(db->execute(QStringLiteral("INSERT INTO T VALUES (:At, :Day, :Flag, :Off, :Empty)"),
                        {{QStringLiteral("at"), at},
                         {QStringLiteral("day"), QDate(2024, 12, 31)},
                         {QStringLiteral("flag"), true},
                         {QStringLiteral("off"), false},
                         {QStringLiteral("empty"), QDateTime()}}));
    const DbRow row = db->query(QStringLiteral("SELECT At, Day, Flag, Off, Empty, typeof(At) AS AtType, "
                                               "typeof(Flag) AS FlagType, typeof(Empty) AS EmptyType FROM T"))
                          ->value(0);
    QCOMPARE(row.text(QStringLiteral("At")), QStringLiteral("2024-03-05 07:08:09"));
    QCOMPARE(row.text(QStringLiteral("AtType")), QStringLiteral("text"));
    QCOMPARE(row.text(QStringLiteral("Day")), QStringLiteral("2024-12-31 00:00:00"));
    QCOMPARE(row.integer(QStringLiteral("Flag")), 1);
    QCOMPARE(row.text(QStringLiteral("FlagType")), QStringLiteral("integer"));
    QVERIFY(row.flag(QStringLiteral("Flag")));
    QCOMPARE(row.integer(QStringLiteral("Off")), 0);
    QCOMPARE(row.text(QStringLiteral("EmptyType")), QStringLiteral("null"));

    const QDateTime back = row.dateTime(QStringLiteral("at"));
    QCOMPARE(back, at);
    QCOMPARE(back.timeSpec(), Qt::UTC);
    QCOMPARE(back.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral("2024-03-05 07:08:09"));
    QVERIFY(!row.dateTime(QStringLiteral("Empty")).isValid());

    // A wall-clock value of another kind keeps its wall-clock figures.
    QCOMPARE(Database::toSql(QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::LocalTime)).toString(),
             QStringLiteral("2024-03-31 02:30:00"));
}

void tst_Database::dateTimesBindAsQtWritesThem_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::newRow("ordinary") << QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC);
    QTest::newRow("milliseconds dropped") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    QTest::newRow("first year") << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("three-digit year") << QDateTime(QDate(999, 10, 2), QTime(10, 0), Qt::UTC);
    QTest::newRow("last four-digit year") << QDateTime(QDate(9999, 12, 31), QTime(12, 0, 1), Qt::UTC);
    QTest::newRow("five-digit year") << QDateTime(QDate(10000, 1, 1), QTime(1, 2, 3), Qt::UTC);
    QTest::newRow("before year 1") << QDateTime(QDate(-5, 6, 7), QTime(8, 9, 10), Qt::UTC);
    QTest::newRow("local time") << QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::LocalTime);
}

void tst_Database::dateTimesBindAsQtWritesThem()
{
    QFETCH(QDateTime, value);
    QCOMPARE(Database::toSql(value).toString(), value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QCOMPARE(Database::toSql(value.date()).toString(),
             value.date().startOfDay(Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void tst_Database::fromSqlReadsStoredText_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QDateTime>("expected");
    const QDate day(2024, 3, 5);
    QTest::newRow("date and time") << QVariant("2024-03-05 07:08:09") << QDateTime(day, QTime(7, 8, 9), Qt::UTC);
    QTest::newRow("date alone") << QVariant("2024-03-05") << QDateTime(day, QTime(0, 0), Qt::UTC);
    QTest::newRow("with T") << QVariant("2024-03-05T07:08:09") << QDateTime(day, QTime(7, 8, 9), Qt::UTC);
    QTest::newRow("no seconds") << QVariant("2024-03-05 07:08") << QDateTime(day, QTime(7, 8), Qt::UTC);
    QTest::newRow("fraction") << QVariant("2024-03-05 07:08:09.25") << QDateTime(day, QTime(7, 8, 9, 250), Qt::UTC);
    QTest::newRow("spaces") << QVariant(" 2024-03-05 07:08:09 ") << QDateTime(day, QTime(7, 8, 9), Qt::UTC);
    QTest::newRow("no such day") << QVariant("2024-02-30 00:00:00") << QDateTime();
    QTest::newRow("no such hour") << QVariant("2024-03-05 25:00:00") << QDateTime();
    QTest::newRow("trailing text") << QVariant("2024-03-05 07:08:09 PM") << QDateTime();
    QTest::newRow("words") << QVariant("next Tuesday") << QDateTime();
    QTest::newRow("empty") << QVariant("") << QDateTime();
    QTest::newRow("null") << QVariant() << QDateTime();
    QTest::newRow("no-break spaces") << QVariant(QStringLiteral("\u00a02024-03-05 07:08:09\u00a0"))
                                     << QDateTime(day, QTime(7, 8, 9), Qt::UTC);
    QTest::newRow("digit of another script") << QVariant(QStringLiteral("2024-03-05 07:08:0\u0669")) << QDateTime();
    QTest::newRow("letter after the seconds") << QVariant(QStringLiteral("2024-03-05 07:08:09\u00e9")) << QDateTime();
    QTest::newRow("letter inside") << QVariant(QStringLiteral("2024-03-05 07\u00e9:09")) << QDateTime();
}

void tst_Database::fromSqlReadsStoredText()
{
    QFETCH(QVariant, stored);
    QFETCH(QDateTime, expected);
    // As a value, and (what a kept statement reads) as the column's UTF-8 bytes.
    QList<QDateTime> read{Database::fromSql(stored)};
    if (!stored.isNull())
        read.append(Database::fromSqlText(stored.toString().toUtf8()));
    for (const QDateTime &value : read) {
        QCOMPARE(value.isValid(), expected.isValid());
        if (expected.isValid()) {
            QCOMPARE(value, expected);
            QCOMPARE(value.timeSpec(), Qt::UTC);
        }
    }
}

void tst_Database::rowFieldsMatchWithoutCaseAndNullTextIsEmpty()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    QVERIFY(db->execute(QStringLiteral("UPDATE Items SET Note = NULL WHERE ID = 2")));
    const DbRow row = db->query(QStringLiteral("SELECT ID, Name, Note FROM Items WHERE ID = 2"))->value(0);
    QCOMPARE(row.text(QStringLiteral("NAME")), QStringLiteral("Item 2"));
    QCOMPARE(row.integer(QStringLiteral("id")), 2);
    QVERIFY(row.isNull(QStringLiteral("note")));
    QCOMPARE(row.text(QStringLiteral("NOTE")), QString());
    QVERIFY(!row.text(QStringLiteral("NOTE")).isNull() || row.text(QStringLiteral("NOTE")).isEmpty());
}

void tst_Database::rowsOfOneResultFindEachFieldByName_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");
    QTest::newRow("as spelt") << QStringLiteral("Name") << QVariant(QStringLiteral("Item 1"))
                              << QVariant(QStringLiteral("Item 2"));
    QTest::newRow("upper") << QStringLiteral("NAME") << QVariant(QStringLiteral("Item 1"))
                           << QVariant(QStringLiteral("Item 2"));
    QTest::newRow("lower") << QStringLiteral("code") << QVariant(1) << QVariant(2);
    // Two fields named alike without regard to case: the first one is the one read.
    QTest::newRow("repeated name, second spelling") << QStringLiteral("CODE") << QVariant(1) << QVariant(2);
    QTest::newRow("repeated name, mixed") << QStringLiteral("cOdE") << QVariant(1) << QVariant(2);
    QTest::newRow("beyond ASCII") << QStringLiteral("ÉTAGE") << QVariant(QStringLiteral("e1"))
                                  << QVariant(QStringLiteral("e2"));
    QTest::newRow("Null") << QStringLiteral("note") << QVariant() << QVariant();
    QTest::newRow("missing") << QStringLiteral("Nam") << QVariant() << QVariant();
    QTest::newRow("missing, longer") << QStringLiteral("Names") << QVariant() << QVariant();
    QTest::newRow("empty") << QString() << QVariant() << QVariant();
}

void tst_Database::rowsOfOneResultFindEachFieldByName()
{
    QFETCH(QString, field);
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    QVERIFY(db->execute(QStringLiteral("UPDATE Items SET Note = NULL WHERE ID IN (1, 2)")));
    const DbRows rows = *db->query(QStringLiteral("SELECT ID AS Code, Name, 'e' || ID AS \"étage\", Note, "
                                                  "Name AS code FROM Items WHERE ID IN (1, 2) ORDER BY ID"));
    QCOMPARE(rows.size(), 2);
    const QList<QVariant> expected{first, second};
    for (int i = 0; i < rows.size(); ++i) {
        if (!first.isValid() && field.compare(QStringLiteral("note"), Qt::CaseInsensitive) != 0)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("DbRow: the result has no field '%1'")
                                                              .arg(field)));
        const QVariant got = rows.at(i).value(field);
        QCOMPARE(got.isNull(), expected.at(i).isNull());
        QCOMPARE(got.toString(), expected.at(i).toString());
        // Null and missing both read as empty text.
        QCOMPARE(rows.at(i).text(field).isEmpty(), expected.at(i).toString().isEmpty());
    }
}

// ---------------------------------------------------------------------------------------
// Transactions

void tst_Database::innerRollbackKeepsOuterWork()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"), 0);
    QVERIFY(db);
    {
        Transaction outer(*db);
        QVERIFY(outer.isActive());
        QVERIFY(db->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('outer')")));
        {
            Transaction inner(*db);
            QVERIFY(inner.isActive());
            QCOMPARE(db->transactionDepth(), 2);
            QVERIFY(db->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('inner')")));
            inner.rollback();
        }
        QCOMPARE(db->transactionDepth(), 1);
        {
            Transaction kept(*db);
            QVERIFY(db->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('kept')")));
            QVERIFY(kept.commit());
        }
        QVERIFY(outer.commit());
    }
    QCOMPARE(db->transactionDepth(), 0);
    QStringList names;
    for (const DbRow &row : *db->query(QStringLiteral("SELECT Name FROM Items ORDER BY ID")))
        names << row.text(QStringLiteral("Name"));
    QCOMPARE(names, (QStringList{QStringLiteral("outer"), QStringLiteral("kept")}));
}

void tst_Database::guardRollsBackUnlessCommitted()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"), 0);
    QVERIFY(db);
    {
        Transaction tx(*db);
        QVERIFY(db->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('lost')")));
    }
    QCOMPARE(db->transactionDepth(), 0);
    QCOMPARE(count(*db), 0);
    // The connection is usable for a new transaction afterwards.
    Transaction tx(*db);
    QVERIFY(db->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('kept')")));
    QVERIFY(tx.commit());
    QVERIFY(!tx.commit());
    QCOMPARE(count(*db), 1);
}

void tst_Database::outerRollbackUndoesCommittedInnerWork()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"), 0);
    QVERIFY(db);
    {
        Transaction outer(*db);
        Transaction inner(*db);
        QVERIFY(db->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('inner')")));
        QVERIFY(inner.commit());
    }
    QCOMPARE(count(*db), 0);
    QVERIFY(!db->commit());
    QVERIFY(!db->rollback());
}

void tst_Database::secondWriterWaitsForTheFirst()
{
    auto first = makeItems(QStringLiteral("DKR.MDB"), 0);
    QVERIFY(first);
    auto second = Database::open(path(QStringLiteral("DKR.MDB"))).take();
    QVERIFY(second);
    second->setBusyTimeout(60);

    QVERIFY(first->begin());
    QVERIFY(first->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('first')")));
    QElapsedTimer timer;
    timer.start();
    const Outcome begun = second->begin();
    QVERIFY(!begun);
    QVERIFY(timer.elapsed() >= 50); // it waited the busy time before it gave up
    QCOMPARE(begun.number(), int(DbError::Busy));
    QCOMPARE(second->transactionDepth(), 0);
    // Readers are not blocked by the writer in WAL mode, and see only committed rows.
    QCOMPARE(count(*second), 0);

    QVERIFY(first->commit());
    const Outcome begunLater = second->begin();
    QVERIFY2(begunLater, qPrintable(begunLater.reason()));
    QVERIFY(second->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('second')")));
    QVERIFY(second->commit());
    QCOMPARE(count(*first), 2);
}

// The refusal of every write as a program ends under the update's marker reaches the
// connections of every thread: one that a call line opened and wrote through on its own thread
// before the refusal came writes nothing afterwards, whichever way its write goes, and writes
// again once the refusal is lifted.
void tst_Database::refusedWritesReachEveryThreadsConnection_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("a statement") << "statement";
    QTest::newRow("a kept statement") << "kept";
    QTest::newRow("a script") << "script";
    QTest::newRow("a transaction") << "transaction";
}

void tst_Database::refusedWritesReachEveryThreadsConnection()
{
    QFETCH(QString, way);
    const std::unique_ptr<Database> here = makeItems(QStringLiteral("DKR.MDB"), 0);
    QVERIFY(here);
    const auto lifted = qScopeGuard([] { RefuseDatabaseWrites(false); });
    const QString insert = QStringLiteral("INSERT INTO Items (Name) VALUES (:Name)");
    const auto write = [&](Database &db, const QString &name) -> Outcome {
        if (way == QLatin1String("statement"))
            return db.execute(insert, {{QStringLiteral("Name"), name}}).outcome();
        if (way == QLatin1String("kept")) {
            PreparedStatement statement = db.prepared(insert);
            return statement.bind(QStringLiteral("Name"), name).exec();
        }
        if (way == QLatin1String("script"))
            return db.execScript(QStringLiteral("INSERT INTO Items (Name) VALUES ('%1')").arg(name));
        Transaction transaction(db);
        if (!transaction.isActive())
            return transaction.begun();
        const Result<DbChange> inserted = db.execute(insert, {{QStringLiteral("Name"), name}});
        return inserted ? transaction.commit() : inserted.outcome();
    };

    // The other thread's steps, one at each release of `next`, each answered on `done`.
    QSemaphore next;
    QSemaphore done;
    Outcome before;
    Outcome refused;
    Outcome after;
    std::thread line([&] {
        Result<std::unique_ptr<Database>> opened = Database::open(path(QStringLiteral("DKR.MDB")));
        if (!opened) {
            before = opened.outcome();
            done.release(3);
            return;
        }
        before = write(**opened, QStringLiteral("before"));
        done.release();
        next.acquire();
        refused = write(**opened, QStringLiteral("refused"));
        done.release();
        next.acquire();
        after = write(**opened, QStringLiteral("after"));
        done.release();
    });
    const auto joined = qScopeGuard([&] {
        next.release(2);
        line.join();
    });
    done.acquire();
    QVERIFY2(before, qPrintable(before.reason()));

    RefuseDatabaseWrites(true);
    next.release();
    done.acquire();
    QVERIFY(!refused);
    QCOMPARE(refused.number(), ErrorNumber::ReadOnly);
    QCOMPARE(count(*here), 1);

    RefuseDatabaseWrites(false);
    next.release();
    done.acquire();
    QVERIFY2(after, qPrintable(after.reason()));
    const Result<DbRows> names = here->query(QStringLiteral("SELECT group_concat(Name, ' ') FROM (SELECT Name FROM Items ORDER BY ID)"));
    QVERIFY(names && names->size() == 1);
    QCOMPARE(names->first().value(0).toString(), QStringLiteral("before after"));
}

// A file that may not be written opens for reading, and every write fails as read-only; once
// its permissions are mended, the same connection writes, so that the user's Retry does.
void tst_Database::readOnlyFileIsWrittenOnceItMayBe()
{
    const QString file = path(QStringLiteral("DKR.MDB"));
    QVERIFY(makeItems(QStringLiteral("DKR.MDB")));
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR); fd >= 0) {
        ::close(fd);
        RERUN_WITHOUT_OVERRIDES(); // root writes into it
    }
    Result<std::unique_ptr<Database>> opened = Database::open(file);
    QVERIFY2(opened, qPrintable(opened.reason()));
    Database &db = **opened;
    QCOMPARE(count(db), 3);
    const QString insert = QStringLiteral("INSERT INTO Items (Name) VALUES (:Name)");
    const Result<DbChange> alone = db.execute(insert, {{QStringLiteral("Name"), QStringLiteral("a")}});
    QVERIFY(!alone);
    QCOMPARE(alone.outcome().number(), ErrorNumber::ReadOnly);
    {
        Transaction refused(db);
        const Result<DbChange> inside = db.execute(insert, {{QStringLiteral("Name"), QStringLiteral("a")}});
        QVERIFY(!refused.isActive() || !inside);
        QCOMPARE((refused.isActive() ? inside.outcome() : refused.begun()).number(), ErrorNumber::ReadOnly);
    }

    // The write-ahead log and its shared memory, made by the read-only connection, took the
    // file's permissions of then: the user mends them all, as "chmod u+w DKR.MDB*" does.
    for (const QString &mended : QDir(m_dir->path()).entryList({QStringLiteral("DKR.MDB*")}, QDir::Files))
        QVERIFY(QFile::setPermissions(path(mended), QFile::permissions(path(mended)) | QFile::WriteOwner));
    {
        Transaction written(db);
        QVERIFY2(written.isActive(), qPrintable(written.begun().reason()));
        const Result<DbChange> inside = db.execute(insert, {{QStringLiteral("Name"), QStringLiteral("b")}});
        QVERIFY2(inside, qPrintable(inside.reason()));
        QVERIFY(written.commit());
    }
    QVERIFY(db.execute(insert, {{QStringLiteral("Name"), QStringLiteral("c")}}));
    Result<std::unique_ptr<Database>> other = Database::open(file);
    QVERIFY(other);
    QCOMPARE(count(**other), 5);
}

void tst_Database::readOnlySpellHealsForEveryUser_data()
{
    QTest::addColumn<bool>("wal");
    QTest::addColumn<QStringList>("steps");
    for (const bool wal : {true, false}) {
        const QString journal = wal ? QStringLiteral("WAL") : QStringLiteral("rollback journal");
        QTest::addRow("%s: the writer's Retry", qPrintable(journal))
            << wal
            << QStringList{"A open", "A read", "A write refused", "writable", "A write", "B open", "B write", "A write"};
        QTest::addRow("%s: another user's next program", qPrintable(journal))
            << wal << QStringList{"A open", "A read", "A quit", "writable", "B open", "B write", "A open", "A write"};
        QTest::addRow("%s: the maker's next program", qPrintable(journal))
            << wal << QStringList{"A open", "A read", "A quit", "writable", "A open", "A write", "B open", "B write"};
        QTest::addRow("%s: another user's Retry", qPrintable(journal))
            << wal
            << QStringList{"A open", "A read", "A quit", "B open", "B read", "B write refused", "writable", "B write",
                           "A open", "A write"};
        // The maker's program stays open, idle: nobody may take its side files over meanwhile,
        // and side files made while DKR.MDB gave nobody write give nobody write either, until
        // the maker's own Retry mends them. Where they were made while DKR.MDB gave the group
        // write, they give it still, and another user writes while the maker's program runs.
        if (wal) {
            QTest::addRow("%s: another user's program while the maker's runs", qPrintable(journal))
                << wal
                << QStringList{"A open", "A read", "writable", "B open", "B write refused", "A write", "B write",
                               "B read"};
            QTest::addRow("%s: another user's Retry while the maker's program runs", qPrintable(journal))
                << wal
                << QStringList{"A open", "A read", "B open", "B read", "B write refused",
                               "writable", "B write refused", "A write", "B write"};
            QTest::addRow("%s: side files made before the spell, another user's program while the maker's runs",
                          qPrintable(journal))
                << wal
                << QStringList{"writable", "A open", "A read", "read-only", "B open",
                               "B read", "B write refused", "writable", "B write", "A write"};
        }
    }
}

// DKR.MDB is read-only for a while (a copy, a restore, a permission mended late). A program
// that opens it meanwhile makes its side files with the file's read-only mode. Once the file
// is writable again, the next write works: the same program's Retry and the next program of
// any user of the site, whoever made the side files; while the maker's program runs, once its
// own Retry has mended them.
void tst_Database::readOnlySpellHealsForEveryUser()
{
    QFETCH(bool, wal);
    QFETCH(QStringList, steps);
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    const Database::Journal journal = wal ? Database::Journal::Wal : Database::Journal::Rollback;
    const QString file = makeSite(journal);
    QVERIFY(!file.isEmpty());
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0440), 0);
    runSiteSteps(file, journal, 0660, steps);
}

void tst_Database::sideFilesLeftWithAnotherModeAreMended_data()
{
    QTest::addColumn<bool>("wal");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<QStringList>("steps");
    const QStringList killedWriter{"A open", "A write", "A quit"};
    for (const char *mode : {"0640", "0440"}) {
        QTest::addRow("WAL, group's folder: a killed member's log and shared memory left %s", mode)
            << true << 02770 << 0660
            << killedWriter + QStringList{QStringLiteral("sides ") + mode, "B open", "B write", "B read", "A open", "A write"};
        QTest::addRow("rollback journal, group's folder: a killed member's hot journal left %s", mode)
            << false << 02770 << 0660
            << QStringList{"A open", "A die writing", QStringLiteral("sides ") + mode, "B open", "B read", "B write",
                           "B read"};
        QTest::addRow("WAL, the owner's folder: the owner's log and shared memory left %s", mode)
            << true << 0755 << 0644
            << QStringList{"O open", "O write", "O quit", QStringLiteral("sides ") + mode, "O open", "O write", "O read"};
        QTest::addRow("rollback journal, the owner's folder: the owner's hot journal left %s", mode)
            << false << 0755 << 0644
            << QStringList{"O open", "O die writing", QStringLiteral("sides ") + mode, "O open", "O read", "O write"};
    }
    QTest::newRow("WAL, group's folder: a killed member's log and shared memory left 0666, more than the file gives")
        << true << 02770 << 0660 << killedWriter + QStringList{"sides 0666", "B open", "B write", "B read"};
    QTest::newRow("WAL, the owner's folder: the owner's log and shared memory left 0666, more than the file gives")
        << true << 0755 << 0644
        << QStringList{"O open", "O write", "O quit", "sides 0666", "O open", "O write", "O read"};
    QTest::newRow("WAL, group's folder: a killed member's shared memory left 0600")
        << true << 02770 << 0660 << killedWriter + QStringList{"shm 0600", "B open", "B write", "B read"};
}

// Side files that keep from the site what DKR.MDB gives it, or give more: left so by hand (as
// an older build or a reader's own SQLite program leaves them), by a member's program killed
// amid its work. The next program of any user mends them and writes, and what was committed
// stays.
void tst_Database::sideFilesLeftWithAnotherModeAreMended()
{
    QFETCH(bool, wal);
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(QStringList, steps);
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    const Database::Journal journal = wal ? Database::Journal::Wal : Database::Journal::Rollback;
    const QString file = makeSite(journal, mode_t(folderMode), QStringLiteral("DKR.MDB"), mode_t(fileMode));
    QVERIFY(!file.isEmpty());
    runSiteSteps(file, journal, mode_t(fileMode), steps);
}

void tst_Database::runSiteSteps(const QString &file, Database::Journal journal, mode_t writable,
                                const QStringList &steps)
{
    const QByteArray name = QFile::encodeName(file);
    std::map<QChar, std::unique_ptr<SiteUserProgram>> desks;
    int written = 0;
    for (const QString &step : std::as_const(steps)) {
        if (step == QLatin1String("writable") || step == QLatin1String("read-only")) {
            QCOMPARE(::chmod(name.constData(), step == QLatin1String("writable") ? writable : 0440), 0);
            continue;
        }
        // Side files left with another mode by hand.
        if (step.startsWith(QLatin1String("sides ")) || step.startsWith(QLatin1String("shm "))) {
            const mode_t mode = mode_t(step.section(u' ', 1).toUInt(nullptr, 8));
            const QList<const char *> suffixes = step.startsWith(QLatin1String("shm ")) ? QList<const char *>{"-shm"}
                                                                                        : QList<const char *>{"-wal", "-shm", "-journal"};
            int changed = 0;
            for (const char *suffix : suffixes)
                changed += ::chmod((name + suffix).constData(), mode) == 0 ? 1 : 0;
            QVERIFY2(changed > 0, qPrintable(step + QStringLiteral(": no side file")));
            continue;
        }
        const QChar who = step.at(0);
        const QString what = step.mid(2);
        std::unique_ptr<SiteUserProgram> &desk = desks[who];
        if (what == QLatin1String("quit")) {
            desk.reset();
            continue;
        }
        if (!desk) {
            const uid_t user = who == u'A' ? uid_t(53102) : who == u'B' ? uid_t(53103)
                                                                        : SiteOwner;
            desk = std::make_unique<SiteUserProgram>(user, SiteGroup, ::desk(file, journal));
        }
        const QByteArray answer = desk->ask(what == QLatin1String("write refused") ? "write" : what.toUtf8());
        if (what == QLatin1String("die writing")) {
            desk.reset();
        } else if (what == QLatin1String("write refused")) {
            QVERIFY2(answer.contains("readonly"), qPrintable(step + QStringLiteral(": ") + QString::fromUtf8(answer)));
        } else if (what == QLatin1String("read")) {
            QCOMPARE(answer, QByteArray::number(3 + written));
        } else {
            QVERIFY2(answer == "ok", qPrintable(step + QStringLiteral(": ") + QString::fromUtf8(answer)));
            written += what == QLatin1String("write") ? 1 : 0;
        }
    }
    desks.clear();
    Result<std::unique_ptr<Database>> db = Database::open(file);
    QVERIFY(db);
    QCOMPARE(count(**db), 3 + written);
    // What is left beside the file gives the site what the file gives it, no more.
    struct stat info;
    QCOMPARE(::stat(name.constData(), &info), 0);
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        struct stat side;
        if (::stat((name + suffix).constData(), &side) == 0) {
            QCOMPARE(side.st_mode & 0777, info.st_mode & 0777);
            QCOMPARE(side.st_gid, info.st_gid);
        }
    }
}

void tst_Database::plantedSideFileCrossesNoBound_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("planted");
    QTest::addColumn<int>("folderMode");
    // "written": the writer writes, and reads what the database holds; "read-only": its write is
    // refused as read-only; else its open or write is refused, naming the side file, with these words.
    QTest::addColumn<QString>("holds");
    // Planted while the writer's program runs, between its open and its write.
    QTest::addColumn<bool>("whileRunning");
    const QList<std::pair<const char *, const char *>> names{
        {"DKR.MDB", "-wal"},
        {"DKR.MDB", "-shm"},
        {"DKR.MDB", "-journal"},
        {"DKRLOG.MDB", "-wal"}};
    for (const auto &[database, suffix] : names) {
        for (const int folder : {02770, 03770, 0770}) {
            const bool sticky = folder & S_ISVTX;
            const QString owned = !sticky                            ? QStringLiteral("written")
                                  : QByteArrayView(suffix) == "-shm" ? QStringLiteral("read-only")
                                                                     : QStringLiteral("belongs to user dk53103 (53103)");
            for (const auto &[planted, holds] :
                 QList<std::pair<const char *, QString>>{{"link", QStringLiteral("it is a link")},
                                                         {"hard link", QStringLiteral("another name")},
                                                         {"FIFO", QStringLiteral("not a plain file")},
                                                         {"another owner", owned},
                                                         {"foreign content", owned}}) {
                QTest::addRow("%s%s, %s, folder %o", database, suffix, planted, folder)
                    << database << suffix << planted << folder << holds << false;
            }
        }
    }
    // A journal is opened anew for every write: one planted meanwhile is judged there.
    for (const int folder : {02770, 03770, 0770}) {
        QTest::addRow("DKR.MDB-journal, foreign content while the writer's program runs, folder %o", folder)
            << "DKR.MDB"
            << "-journal"
            << "foreign content" << folder
            << ((folder & S_ISVTX) ? QStringLiteral("belongs to user dk53103 (53103)") : QStringLiteral("written")) << true;
    }
}

// A member of the site who may only read the database (53103) puts something at the name of one
// of its side files, within their own rights: a link to a file of the writer's, a second name of
// a site file they may write, a FIFO, a file of their own with the database file's mode and
// group, or a valid log or journal of their own that changes a name. The writer's program
// (53102, DKR.MDB's owner) never writes through it, never takes what it holds into the
// database, and where it can neither remove nor set it aside it says so, naming the file.
void tst_Database::plantedSideFileCrossesNoBound()
{
    QFETCH(QString, database);
    QFETCH(QString, suffix);
    QFETCH(QString, planted);
    QFETCH(int, folderMode);
    QFETCH(QString, holds);
    QFETCH(bool, whileRunning);
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    constexpr uid_t Writer = 53102;
    constexpr uid_t Member = 53103;
    const Database::Journal journal = suffix == QLatin1String("-journal") ? Database::Journal::Rollback
                                                                          : Database::Journal::Wal;
    const QString file = makeSite(journal, mode_t(folderMode), database, 0640, Writer);
    QVERIFY(!file.isEmpty());
    const QByteArray side = QFile::encodeName(file + suffix);
    const QString original = path(QStringLiteral("original.MDB"));
    QVERIFY(QFile::copy(file, original));

    // What the member may not write: a file of the writer's elsewhere, and a site file of the
    // writer's that the member may write.
    const QString privateFile = path(QStringLiteral("private"));
    const QString siteIni = QFileInfo(file).dir().filePath(QStringLiteral("SITE.INI"));
    QVERIFY(writeFile(privateFile, "the writer's own"));
    QVERIFY(writeFile(siteIni, "[S]\r\nW=1\r\n"));
    QCOMPARE(::chown(QFile::encodeName(privateFile).constData(), Writer, Writer), 0);
    QCOMPARE(::chmod(QFile::encodeName(privateFile).constData(), 0600), 0);
    QCOMPARE(::chown(QFile::encodeName(siteIni).constData(), Writer, SiteGroup), 0);
    QCOMPARE(::chmod(QFile::encodeName(siteIni).constData(), 0660), 0);
    const QString memberFolder = path(QStringLiteral("member"));
    QVERIFY(QDir().mkpath(memberFolder));
    QCOMPARE(::chown(QFile::encodeName(memberFolder).constData(), Member, Member), 0);

    SiteUserProgram writer(Writer, SiteGroup, ::desk(file, journal));
    // Bounds, not timings: a program that hangs on a FIFO is ended there.
    constexpr int AtOnceMs = 5000;
    QByteArray answer = whileRunning ? writer.ask("open", AtOnceMs) : QByteArray("ok");
    QCOMPARE(answer, QByteArray("ok"));

    int code = -1;
    const QByteArray said = SiteUser::run(
        Member, Member, SiteGroup, 022, [&]() -> int {
            const QByteArray name = side;
            if (planted == QLatin1String("link"))
                return ::symlink(QFile::encodeName(privateFile).constData(), name.constData()) == 0 ? 0 : 1;
            if (planted == QLatin1String("hard link"))
                return ::link(QFile::encodeName(siteIni).constData(), name.constData()) == 0 ? 0 : 1;
            if (planted == QLatin1String("FIFO"))
                return ::mkfifo(name.constData(), 0640) == 0 && ::chown(name.constData(), uid_t(-1), SiteGroup) == 0 ? 0 : 1;
            QByteArray content;
            if (planted == QLatin1String("foreign content")) {
                // The member's own copy of the database, changed, its log or journal kept.
                const QString copy = QDir(memberFolder).filePath(QStringLiteral("copy.MDB"));
                if (!QFile::copy(file, copy))
                    return 1;
                Result<std::unique_ptr<Database>> opened = Database::open(copy, journal);
                if (!opened)
                    return 1;
                Database &db = **opened;
                const QString planting = QStringLiteral("UPDATE Items SET Name = 'Planted' WHERE ID = 1");
                if (journal == Database::Journal::Wal) {
                    if (!db.query(QStringLiteral("PRAGMA wal_autocheckpoint = 0")) || !db.execute(planting))
                        return 1;
                    content = readFile(copy + suffix);
                } else {
                    // The journal of a write begun after the change holds the page as changed: played
                    // back, it puts the change in.
                    if (!db.execute(planting) || !db.query(QStringLiteral("PRAGMA synchronous = OFF")))
                        return 1;
                    Transaction tx(db);
                    if (!db.execute(QStringLiteral("UPDATE Items SET Note = 'x' WHERE ID = 1")))
                        return 1;
                    content = readFile(copy + suffix);
                }
                if (content.isEmpty())
                    return 1;
            }
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
            const bool made = fd >= 0 && ::fchown(fd, uid_t(-1), SiteGroup) == 0 && ::fchmod(fd, 0640) == 0
                              && ::write(fd, content.constData(), size_t(content.size())) == content.size();
            if (fd >= 0)
                ::close(fd);
            return made ? 0 : 1;
        },
        &code);
    QVERIFY2(code == 0, said.constData());
    const QByteArray plantedContent = planted == QLatin1String("foreign content") ? readFile(file + suffix) : QByteArray();
    if (!plantedContent.isEmpty() && suffix != QLatin1String("-shm")) {
        // The planted log or journal is valid: beside the database as it was, it changes the name.
        QTemporaryDir check;
        const QString copy = QDir(check.path()).filePath(QStringLiteral("check.MDB"));
        QVERIFY(QFile::copy(original, copy) && writeFile(copy + suffix, plantedContent));
        Result<std::unique_ptr<Database>> db = Database::open(copy, journal);
        QVERIFY2(db, qPrintable(db.reason()));
        QCOMPARE((*db)->query(QStringLiteral("SELECT Name FROM Items WHERE ID = 1"))->first().text(QStringLiteral("Name")),
                 QStringLiteral("Planted"));
    }

    for (const char *command : {"open", "write", "name"}) {
        if (whileRunning && command == QByteArrayView("open"))
            continue;
        answer = writer.ask(command, AtOnceMs);
        if (answer != "ok")
            break;
    }
    if (holds == QLatin1String("written")) {
        QCOMPARE(answer, QByteArray("Item 1"));
        // Whatever the writer left beside the file gives no more than the file.
        for (const char *kept : {"-wal", "-shm", "-journal"}) {
            struct stat info;
            if (::lstat((QFile::encodeName(file) + kept).constData(), &info) == 0) {
                QCOMPARE(info.st_uid, Writer);
                QCOMPARE(info.st_mode & 07777, mode_t(0640));
                QCOMPARE(info.st_gid, SiteGroup);
            }
        }
        // A planted log or journal is kept aside for whoever looks.
        if (!plantedContent.isEmpty() && suffix != QLatin1String("-shm"))
            QCOMPARE(readFile(file + suffix + QStringLiteral(".untrusted")), plantedContent);
    } else if (holds == QLatin1String("read-only")) {
        QVERIFY2(answer.contains("readonly"), answer.constData());
    } else {
        QVERIFY2(answer.contains(side) && answer.contains(holds.toUtf8()), answer.constData());
    }
    // Nothing was written through the planted name, and the database file holds what it held.
    QCOMPARE(readFile(privateFile), QByteArray("the writer's own"));
    QCOMPARE(readFile(siteIni), QByteArray("[S]\r\nW=1\r\n"));
    QTemporaryDir after;
    const QString alone = QDir(after.path()).filePath(QStringLiteral("alone.MDB"));
    QVERIFY(QFile::copy(file, alone));
    Result<std::unique_ptr<Database>> db = Database::open(alone);
    QVERIFY2(db, qPrintable(db.reason()));
    QCOMPARE((*db)->query(QStringLiteral("SELECT Name FROM Items WHERE ID = 1"))->first().text(QStringLiteral("Name")),
             QStringLiteral("Item 1"));
}

void tst_Database::sideFilesGiveNoMoreThanTheDatabase_data()
{
    QTest::addColumn<bool>("wal");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("umask");
    for (const bool wal : {true, false}) {
        for (const int fileMode : {0600, 0640, 0660}) {
            for (const int folderMode : {02770, 0770}) {
                for (const int mask : {022, 077}) {
                    QTest::addRow("%s, file %o, folder %o, umask %03o", wal ? "WAL" : "rollback journal", fileMode,
                                  folderMode, mask)
                        << wal << fileMode << folderMode << mask;
                }
            }
        }
    }
}

// The side files a writer's program makes give nobody more than the database file, whatever
// the folder gives a new file and whatever the writer's umask: the file's mode and its group.
void tst_Database::sideFilesGiveNoMoreThanTheDatabase()
{
    QFETCH(bool, wal);
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(int, umask);
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    constexpr uid_t Writer = 53102;
    const Database::Journal journal = wal ? Database::Journal::Wal : Database::Journal::Rollback;
    const QString file = makeSite(journal, mode_t(folderMode), QStringLiteral("DKR.MDB"), mode_t(fileMode), Writer);
    QVERIFY(!file.isEmpty());
    int code = -1;
    // The writer's program writes, and (with the rollback journal, whose journal lives only
    // while it writes) ends amid its next write.
    const QByteArray said = SiteUser::run(
        Writer, Writer, SiteGroup, mode_t(umask),
        [&] {
            Result<std::unique_ptr<Database>> db = Database::open(file, journal);
            if (!db || !(*db)->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('desk')")))
                return 1;
            if (!wal) {
                Transaction tx(**db);
                (*db)->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('lost')"));
                ::_exit(0);
            }
            ::_exit(0); // with its log and shared memory open, as a program that runs
        },
        &code);
    QVERIFY2(code == 0, said.constData());
    int seen = 0;
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        struct stat info;
        if (::lstat((QFile::encodeName(file) + suffix).constData(), &info) != 0)
            continue;
        ++seen;
        QCOMPARE(info.st_uid, Writer);
        QCOMPARE(info.st_mode & 07777, mode_t(fileMode));
        QCOMPARE(info.st_gid, SiteGroup);
    }
    QCOMPARE(seen, wal ? 2 : 1);
}

// In a folder with the sticky bit only a file's owner (and the folder's) may remove or replace
// it: another member's side files that withhold stay, and whoever opens the database is told
// once, naming each file and its owner, however often the program opens it.
void tst_Database::sideFileThatCannotBeMendedIsToldOnce()
{
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    const QString file = makeSite(Database::Journal::Wal, 03770);
    QVERIFY(!file.isEmpty());
    {
        SiteUserProgram killed(53102, SiteGroup, ::desk(file, Database::Journal::Wal));
        QCOMPARE(killed.ask("open"), QByteArray("ok"));
        QCOMPARE(killed.ask("write"), QByteArray("ok"));
    }
    const QByteArray name = QFile::encodeName(file);
    for (const char *suffix : {"-wal", "-shm"})
        QCOMPARE(::chmod((name + suffix).constData(), 0640), 0);
    int code = -1;
    const QByteArray said = SiteUser::run(
        53103, 53103, SiteGroup, 022,
        [&] {
            for (int i = 0; i < 2; ++i) {
                Result<std::unique_ptr<Database>> db = Database::open(file, Database::Journal::Wal);
                if (db)
                    (*db)->query(QStringLiteral("SELECT count(*) FROM Items"));
            }
            return 0;
        },
        &code);
    QCOMPARE(code, 0);
    for (const char *suffix : {"-wal", "-shm"})
        QVERIFY2(said.count("'" + name + suffix + "' of user dk53102 (53102) does not give what") == 1, said.constData());
}

// A second connection of this process opens the database while the first holds its locks on
// its shared memory, which (this user's own) withholds what the file gives. It is mended, and
// not by opening and closing it: closing any descriptor opened for reading or writing a file
// drops every POSIX lock this process holds on it. Another process still finds the first
// connection's lock on the shared memory.
void tst_Database::mendingKeepsTheLocksOfThisProcess()
{
    const QString file = path(QStringLiteral("DKR.MDB"));
    std::unique_ptr<Database> first = makeItems(QStringLiteral("DKR.MDB"), 3, Database::Journal::Wal);
    QVERIFY(first);
    QCOMPARE(count(*first), 3);
    const QByteArray shm = QFile::encodeName(file + QStringLiteral("-shm"));
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    QCOMPARE(::chmod(shm.constData(), 0600), 0);
    // Whether another process finds a lock of this one on the byte every open connection holds
    // in the shared memory.
    const pid_t self = ::getpid();
    const auto locked = [&]() {
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(shm.constData(), O_RDONLY | O_CLOEXEC);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 128; // the dead man's switch
            lock.l_len = 1;
            const bool held = fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK && lock.l_pid == self;
            ::_exit(held ? 0 : 1);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    QVERIFY(locked());
    Result<std::unique_ptr<Database>> second = Database::open(file, Database::Journal::Wal);
    QVERIFY2(second, qPrintable(second.reason()));
    QCOMPARE(count(**second), 3);
    QVERIFY(locked());
    struct stat info;
    QCOMPARE(::stat(shm.constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0644));
    QVERIFY((*second)->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('second')")));
    QCOMPARE(count(*first), 4);
    QVERIFY(locked());
}

void tst_Database::fileThatIsNotPlainIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("wal");
    QTest::addColumn<int>("mode");
    QTest::newRow("write-ahead log") << "DKR.MDB-wal" << true << 0644;
    QTest::newRow("shared memory") << "DKR.MDB-shm" << true << 0644;
    QTest::newRow("shared memory open to all") << "DKR.MDB-shm" << true << 0666;
    QTest::newRow("rollback journal") << "DKR.MDB-journal" << false << 0644;
    QTest::newRow("the database file") << "DKR.MDB" << true << 0644;
}

// A member of the site's group plants a FIFO at the name of the database or of one of its side
// files. Another user's program that opens the database, looks whether it is in use and writes
// it, is told at once that the file is not a plain file, by its name, instead of waiting for a
// writer of the pipe that never comes.
void tst_Database::fileThatIsNotPlainIsRefusedAtOnce()
{
    QFETCH(QString, planted);
    QFETCH(bool, wal);
    QFETCH(int, mode);
    const Database::Journal journal = wal ? Database::Journal::Wal : Database::Journal::Rollback;
    const QString file = makeSite(journal);
    QVERIFY(!file.isEmpty());
    const QString fifo = QFileInfo(file).dir().filePath(planted);
    const QByteArray fifoName = QFile::encodeName(fifo);
    QFile::remove(fifo);
    QCOMPARE(::mkfifo(fifoName.constData(), mode_t(mode)), 0);
    QCOMPARE(::chmod(fifoName.constData(), mode_t(mode)), 0);
    if (::geteuid() == 0)
        QCOMPARE(::chown(fifoName.constData(), SiteOwner, SiteGroup), 0);

    SiteUserProgram desk(::geteuid() == 0 ? uid_t(53102) : ::geteuid(), SiteGroup, ::desk(file, journal));
    // Bounds, not timings: a program that hangs is ended there, before the test's own time-out.
    constexpr int AtOnceMs = 5000;
    const QByteArray looked = desk.ask("look", AtOnceMs);
    QVERIFY2(looked == "free" || looked == "held", looked.constData());
    QByteArray answer = desk.ask("open", AtOnceMs);
    if (answer == "ok")
        answer = desk.ask("write", AtOnceMs);
    QVERIFY2(answer.contains(fifoName) && answer.contains("not a plain file"), answer.constData());
}

void tst_Database::databaseOpenedPastOurOpenIsRefused()
{
    // Qt's driver on a SQLite library of its own opens files with that library's open, which is
    // what SQLite's default open does here. A copy is a file our open has never seen.
    auto made = makeItems(QStringLiteral("DKR.MDB"), 1, Database::Journal::Rollback);
    QVERIFY(made);
    made.reset();
    const QString file = path(QStringLiteral("COPY.MDB"));
    QVERIFY(QFile::copy(path(QStringLiteral("DKR.MDB")), file));
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    QVERIFY(vfs);
    const sqlite3_syscall_ptr ours = vfs->xGetSystemCall(vfs, "open");
    {
        vfs->xSetSystemCall(vfs, "open", nullptr);
        const auto restore = qScopeGuard([&] { vfs->xSetSystemCall(vfs, "open", ours); });
        const Result<std::unique_ptr<Database>> past = Database::open(file, Database::Journal::Rollback);
        QVERIFY(!past);
        QVERIFY2(past.reason().contains(SqliteConnection::unjudgedText(file)), qPrintable(past.reason()));
    }
    QVERIFY(Database::open(file, Database::Journal::Rollback));
}

void tst_Database::failedCommitReportsAndGuardRollsBack()
{
    auto writer = makeItems(QStringLiteral("DKR.MDB"), 0, Database::Journal::Rollback);
    QVERIFY(writer);
    writer->setBusyTimeout(30);
    const QString name = QStringLiteral("reader-for-commit-test");
    {
        // A reader in the middle of a read transaction: the commit cannot take the file.
        QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        reader.setDatabaseName(path(QStringLiteral("DKR.MDB")));
        QVERIFY(reader.open());
        QSqlQuery q(reader);
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM Items")) && q.next());
        q.finish();
        {
            Transaction tx(*writer);
            QVERIFY(tx.isActive());
            QVERIFY(writer->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('never')")));
            const Outcome committed = tx.commit();
            QVERIFY(!committed);
            QCOMPARE(committed.number(), int(DbError::Busy));
            QVERIFY(tx.isActive());
        }
        QCOMPARE(writer->transactionDepth(), 0);
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
        q.finish();
        reader.close();
    }
    QSqlDatabase::removeDatabase(name);
    QCOMPARE(count(*writer), 0);
    Transaction tx(*writer);
    QVERIFY(writer->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('later')")));
    QVERIFY(tx.commit());
    QCOMPARE(count(*writer), 1);
}

// ---------------------------------------------------------------------------------------
// Scripts

void tst_Database::splitScript_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("statements");
    QTest::newRow("two") << QStringLiteral("CREATE TABLE a (x); CREATE TABLE b (y);") << 2;
    QTest::newRow("last without semicolon") << QStringLiteral("SELECT 1;\nSELECT 2") << 2;
    QTest::newRow("empty statements") << QStringLiteral(";; \n ; -- nothing\n") << 0;
    QTest::newRow("semicolon in text") << QStringLiteral("INSERT INTO a VALUES ('x;y'); SELECT 1;") << 2;
    QTest::newRow("semicolon in comments") << QStringLiteral("SELECT 1; -- a; b\n/* c; d */ SELECT 2;") << 2;
    QTest::newRow("trigger") << QStringLiteral("CREATE TRIGGER t AFTER INSERT ON a BEGIN INSERT INTO b VALUES (1); "
                                               "DELETE FROM b; END; SELECT 1;")
                             << 2;
    QTest::newRow("temp trigger with case end")
        << QStringLiteral("create temp trigger t after update on a begin update b set y = case when 1 then 2 end; "
                          "end;\nselect 1;")
        << 2;
    QTest::newRow("table named end") << QStringLiteral("CREATE TABLE \"end\" (x); SELECT 1;") << 2;
}

void tst_Database::splitScript()
{
    QFETCH(QString, script);
    QFETCH(int, statements);
    QCOMPARE(SqlText::splitScript(script).size(), statements);
}

void tst_Database::execScriptRunsTriggerBodiesAndQuotedSemicolons()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"), 0);
    QVERIFY(db);
    const QString script = QStringLiteral(
        "-- the log; of additions\n"
        "CREATE TABLE A (ID INTEGER PRIMARY KEY, Note TEXT DEFAULT 'x;y');\n"
        "CREATE TABLE Log (Msg TEXT);\n"
        "/* one; more */\n"
        "CREATE TRIGGER A_Added AFTER INSERT ON A\n"
        "BEGIN\n"
        "    INSERT INTO Log (Msg) VALUES ('added;' || NEW.ID || NEW.Note);\n"
        "    UPDATE Log SET Msg = CASE WHEN Msg IS NULL THEN 'none' ELSE Msg END;\n"
        "END;\n"
        "CREATE VIEW V AS SELECT ID FROM A\n");
    const Outcome ran = db->execScript(script);
    QVERIFY2(ran, qPrintable(ran.reason()));
    QVERIFY(db->execute(QStringLiteral("INSERT INTO A (ID) VALUES (7)")));
    QCOMPARE(db->query(QStringLiteral("SELECT Msg FROM Log"))->value(0).text(QStringLiteral("msg")),
             QStringLiteral("added;7x;y"));
    QCOMPARE(count(*db, QStringLiteral("V")), 1);
}

void tst_Database::execScriptStopsAtTheFirstFailure()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"), 0);
    QVERIFY(db);
    const Outcome ran = db->execScript(QStringLiteral("CREATE TABLE B (x);\nCREATE TABLE B (x);\nCREATE TABLE C (x);"));
    QVERIFY(!ran);
    QVERIFY2(ran.reason().contains(QStringLiteral("Statement 2")), qPrintable(ran.reason()));
    QVERIFY(db->query(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'C'"))->isEmpty());
}

// ---------------------------------------------------------------------------------------
// Saved queries

static bool addSavedQueries(Database &db)
{
    return db.execScript(QStringLiteral(
               "CREATE TABLE SavedQueries (Name TEXT PRIMARY KEY COLLATE NOCASE, SQL TEXT NOT NULL);"))
           && db.execute(QStringLiteral("INSERT INTO SavedQueries (Name, SQL) VALUES (:Name, :SQL)"),
                         {{QStringLiteral("Name"), QStringLiteral("qryItemsFrom")},
                          {QStringLiteral("SQL"), QStringLiteral("SELECT Name FROM Items WHERE ID >= :FromID ORDER BY ID")}})
           && db.execute(QStringLiteral("INSERT INTO SavedQueries (Name, SQL) VALUES (:Name, :SQL)"),
                         {{QStringLiteral("Name"), QStringLiteral("qryRenameItem")},
                          {QStringLiteral("SQL"), QStringLiteral("UPDATE Items SET Name = :NewName WHERE Name = :OldName")}});
}

void tst_Database::savedQueryIsFoundWithoutCase()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    QVERIFY(addSavedQueries(*db));
    QVERIFY(db->hasSavedQuery(QStringLiteral("QRYITEMSFROM")));

    Result<std::unique_ptr<SavedQuery>> found = db->savedQuery(QStringLiteral("QryItemsFrom"));
    QVERIFY2(found, qPrintable(found.reason()));
    SavedQuery &query = **found;
    QCOMPARE(query.name(), QStringLiteral("qryItemsFrom"));
    QVERIFY(query.setParameter(QStringLiteral("fromid"), 2));
    const Result<DbRows> rows = query.open();
    QVERIFY2(rows, qPrintable(rows.reason()));
    QCOMPARE(rows->size(), 2);
    QCOMPARE(rows->first().text(QStringLiteral("name")), QStringLiteral("Item 2"));

    Result<std::unique_ptr<SavedQuery>> renameFound = db->savedQuery(QStringLiteral("qryrenameitem"));
    QVERIFY(renameFound);
    SavedQuery &rename = **renameFound;
    rename.bind(QStringLiteral("NEWNAME"), QStringLiteral("Renamed")).bind(QStringLiteral("oldname"), QStringLiteral("Item 1"));
    Result<int> affected = rename.execute();
    QVERIFY(affected);
    QCOMPARE(*affected, 1);
    // The same parameter in another case replaces the value, it does not add a second one.
    QVERIFY(rename.setParameter(QStringLiteral("OldName"), QStringLiteral("Item 3")));
    affected = rename.execute();
    QVERIFY(affected);
    QCOMPARE(*affected, 1);
}

void tst_Database::missingSavedQueryIsAnError()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    // Without the table of queries at all, and with it but without the query.
    Result<std::unique_ptr<SavedQuery>> gone = db->savedQuery(QStringLiteral("qryGone"));
    QVERIFY(!gone);
    QCOMPARE(gone.outcome().number(), int(DbError::NoSuchQuery));
    QVERIFY(addSavedQueries(*db));
    gone = db->savedQuery(QStringLiteral("qryGone"));
    QVERIFY(!gone);
    QCOMPARE(gone.outcome().number(), int(DbError::NoSuchQuery));
    QVERIFY2(gone.reason().contains(QStringLiteral("qryGone")), qPrintable(gone.reason()));
    QVERIFY(gone.reason().contains(QStringLiteral("Item not found in this collection")));
    QVERIFY(!db->hasSavedQuery(QStringLiteral("qryGone")));
}

void tst_Database::savedQueryRefusesUnknownParameter()
{
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    QVERIFY(addSavedQueries(*db));
    Result<std::unique_ptr<SavedQuery>> query = db->savedQuery(QStringLiteral("qryItemsFrom"));
    QVERIFY(query);
    const Outcome set = (*query)->setParameter(QStringLiteral("ToID"), 3);
    QVERIFY(!set);
    QCOMPARE(set.number(), int(DbError::NoSuchQuery));
    QVERIFY(set.reason().contains(QStringLiteral("ToID")));
    // Opening without the one parameter it has fails rather than reading a Null.
    const Result<DbRows> rows = (*query)->open();
    QVERIFY(!rows);
    QCOMPARE(rows.outcome().number(), int(DbError::MissingParameter));
}

// ---------------------------------------------------------------------------------------
// Who holds the file

void tst_Database::openElsewhereSeesOurConnections()
{
    const QString file = path(QStringLiteral("DKR.MDB"));
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    QCOMPARE(count(*db), 3);
    QVERIFY(Database::isOpenElsewhere(file));
    auto second = Database::open(file, Database::Journal::Auto).take();
    QVERIFY(second);
    db.reset();
    QVERIFY(Database::isOpenElsewhere(file));
    second->close();
    QVERIFY(!Database::isOpenElsewhere(file));
    QVERIFY(!second->isOpen());
    QVERIFY(second->execute(QStringLiteral("DELETE FROM Items")).isFailed());
    second.reset();
    QVERIFY(!Database::isOpenElsewhere(file));
    QVERIFY(!Database::isOpenElsewhere(path(QStringLiteral("missing.mdb"))));

    // A connection closed through the Qt handle no longer counts either.
    auto third = Database::open(file).take();
    QVERIFY(third);
    QVERIFY(Database::isOpenElsewhere(file));
    third->connection().close();
    QVERIFY(!Database::isOpenElsewhere(file));
}

void tst_Database::openElsewhereSeesSqliteLocks_data()
{
    QTest::addColumn<bool>("wal");
    QTest::newRow("wal") << true;
    QTest::newRow("rollback journal") << false;
}

void tst_Database::openElsewhereSeesSqliteLocks()
{
    // A connection that is not ours (another program's, seen through SQLite's own locks).
    QFETCH(bool, wal);
    const QString file = path(QStringLiteral("DKR.MDB"));
    QVERIFY(makeItems(QStringLiteral("DKR.MDB"), 3,
                      wal ? Database::Journal::Wal : Database::Journal::Rollback));
    QVERIFY(!Database::isOpenElsewhere(file));
    const QString name = QStringLiteral("foreign-connection");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(file);
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM Items")) && q.next());
        q.finish();
        QVERIFY(Database::isOpenElsewhere(file)); // in a write transaction
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
        q.finish();
        // An idle WAL connection keeps its shared-memory lock; an idle connection with the
        // rollback journal holds no lock at all, so nobody can see it.
        QCOMPARE(Database::isOpenElsewhere(file), wal);
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    QVERIFY(!Database::isOpenElsewhere(file));
}

void tst_Database::openElsewhereSeesAnotherProcess()
{
    // Another program with the file open but idle, with the rollback journal: only our own
    // mark shows it.
    const QString file = path(QStringLiteral("DKR.MDB"));
    QVERIFY(makeItems(QStringLiteral("DKR.MDB"), 3, Database::Journal::Rollback));
    int ready[2];
    int release[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(release) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        int status = 1;
        {
            const Result<std::unique_ptr<Database>> db = Database::open(file, Database::Journal::Rollback);
            if (db && (*db)->query(QStringLiteral("SELECT * FROM Items")).valueOr({}).size() == 3)
                status = 0;
            const char byte = char(status);
            if (::write(ready[1], &byte, 1) != 1)
                status = 1;
            char done;
            while (::read(release[0], &done, 1) > 0) {
            }
        }
        ::_exit(status);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char byte = 1;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    QCOMPARE(int(byte), 0);
    QVERIFY(Database::isOpenElsewhere(file));
    ::close(release[1]);
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(!Database::isOpenElsewhere(file));
}

void tst_Database::openWaitsForTheJournalSwitch()
{
    // Another program is writing to a file with the rollback journal (a database put back
    // from a backup is one). Switching the journal needs the file to itself, and SQLite
    // gives up on that switch at once instead of waiting: the open must wait for it.
    const QString file = path(QStringLiteral("DKR.MDB"));
    QVERIFY(makeItems(QStringLiteral("DKR.MDB"), 3, Database::Journal::Rollback));
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(ready[0]);
        int status = 1;
        {
            Result<std::unique_ptr<Database>> opened = Database::open(file, Database::Journal::Rollback);
            std::unique_ptr<Database> db = opened ? opened.take() : nullptr;
            if (db && db->begin() && db->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('held')"))) {
                const char byte = 0;
                if (::write(ready[1], &byte, 1) == 1) {
                    // Long enough for the other open to meet the lock; far below its busy time.
                    QThread::msleep(400);
                    status = db->commit().isDone() ? 0 : 2;
                }
            }
        }
        ::_exit(status);
    }
    ::close(ready[1]);
    char byte = 1;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    ::close(ready[0]);
    Result<std::unique_ptr<Database>> opened = Database::open(file);
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY2(opened, qPrintable(opened.reason()));
    std::unique_ptr<Database> db = opened.take();
    QCOMPARE(db->query(QStringLiteral("PRAGMA journal_mode"))->value(0).value(0).toString(), QStringLiteral("wal"));
    QCOMPARE(count(*db), 4);
}

void tst_Database::programsOpeningARollbackFileAtOnceAllOpen()
{
    // Several programs starting together on a file with the rollback journal: each one's
    // open switches the journal, and every one of them must open.
    constexpr int Programs = 8;
    const QString file = path(QStringLiteral("DKR.MDB"));
    QVERIFY(makeItems(QStringLiteral("DKR.MDB"), 3, Database::Journal::Rollback));
    for (int round = 0; round < 4; ++round) {
        {
            // Back to the rollback journal for the next round.
            const Result<std::unique_ptr<Database>> db = Database::open(file, Database::Journal::Rollback);
            QVERIFY2(db, qPrintable(db.reason()));
        }
        int go[2];
        QVERIFY(::pipe(go) == 0);
        QList<pid_t> children;
        for (int i = 0; i < Programs; ++i) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                ::close(go[1]);
                char byte;
                while (::read(go[0], &byte, 1) > 0) {
                }
                int status = 1;
                {
                    const Result<std::unique_ptr<Database>> db = Database::open(file);
                    if (db && (*db)->query(QStringLiteral("SELECT * FROM Items")).valueOr({}).size() == 3)
                        status = 0;
                }
                ::_exit(status);
            }
            children << child;
        }
        ::close(go[0]);
        ::close(go[1]); // every child starts now
        int opened = 0;
        for (pid_t child : std::as_const(children)) {
            int status = -1;
            QCOMPARE(::waitpid(child, &status, 0), child);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                ++opened;
        }
        QCOMPARE(opened, Programs);
    }
}

// ---------------------------------------------------------------------------------------
// Repair

void tst_Database::repairRebuildsADamagedFile()
{
    const QString file = path(QStringLiteral("DKR.MDB"));
    {
        auto db = makeItems(QStringLiteral("DKR.MDB"), 2000);
        QVERIFY(db);
        QVERIFY(db->execScript(QStringLiteral(
            "CREATE INDEX ItemsName ON Items (Name);\n"
            "CREATE TABLE Log (Msg TEXT);\n"
            "CREATE TRIGGER ItemsAdded AFTER INSERT ON Items BEGIN INSERT INTO Log VALUES (NEW.Name); END;\n"
            "DELETE FROM Items WHERE ID > 1990;")));
        QVERIFY(!Database::isDamaged(file));
    }
    QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));

    // Overwrite one page in the middle of the table.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 pages = f.size() / 4096;
    QVERIFY(pages > 60);
    QVERIFY(f.seek(4096 * 40));
    f.write(QByteArray(4096, '\xa5'));
    f.close();
    QVERIFY(Database::isDamaged(file));
    {
        auto db = Database::open(file).take();
        QVERIFY(db);
        const Result<DbRows> rows = db->query(QStringLiteral("SELECT * FROM Items"));
        QVERIFY(!rows);
        QCOMPARE(rows.outcome().number(), int(DbError::Damaged));
    }

    const Result<QString> repaired = Database::repair(file);
    QVERIFY2(repaired, qPrintable(repaired.reason()));
    QVERIFY2(repaired->contains(QStringLiteral("DKR.MDB.damaged")), qPrintable(*repaired));
    QVERIFY(QFile::exists(file + QStringLiteral(".damaged")));
    QVERIFY(Database::isDamaged(file + QStringLiteral(".damaged")));
    QVERIFY(!Database::isDamaged(file));
    QVERIFY(!QFile::exists(file + QStringLiteral(".repairing")));

    Result<std::unique_ptr<Database>> opened = Database::open(file);
    QVERIFY2(opened, qPrintable(opened.reason()));
    std::unique_ptr<Database> db = opened.take();
    const qint64 saved = count(*db);
    QVERIFY2(saved > 1900 && saved < 1990, qPrintable(QString::number(saved)));
    // Rows past the damaged page are saved too, with their keys.
    QCOMPARE(db->query(QStringLiteral("SELECT Name FROM Items WHERE ID = 1990"))->value(0).text(QStringLiteral("Name")),
             QStringLiteral("Item 1990"));
    // Index, trigger and the key counter came along; the copy fired no trigger.
    QCOMPARE(count(*db, QStringLiteral("Log")), 0);
    const Result<DbChange> added = db->execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('new')"));
    QVERIFY(added);
    QCOMPARE(added->lastId, 2001);
    QCOMPARE(count(*db, QStringLiteral("Log")), 1);
    QCOMPARE(db->query(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'ItemsName'"))->size(), 1);
    db.reset();

    // A second repair keeps the first damaged copy and numbers the next.
    const Result<QString> again = Database::repair(file);
    QVERIFY2(again, qPrintable(again.reason()));
    QVERIFY(QFile::exists(file + QStringLiteral(".damaged2")));
    QVERIFY(QFile::exists(file + QStringLiteral(".damaged")));
}

void tst_Database::repairOfAForeignFileFailsAndLeavesIt()
{
    const QString file = path(QStringLiteral("DKR.MDB"));
    const QByteArray content = QByteArray("Plain text, no database here.\n").repeated(300);
    QVERIFY(writeFile(file, content));

    const Result<QString> repaired = Database::repair(file);
    QVERIFY(!repaired);
    QVERIFY2(repaired.reason().contains(QStringLiteral("not a database")), qPrintable(repaired.reason()));
    QCOMPARE(readFile(file), content);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("DKR.MDB")});
}

void tst_Database::repairIsRefusedWhileOpen()
{
    const QString file = path(QStringLiteral("DKR.MDB"));
    auto db = makeItems(QStringLiteral("DKR.MDB"));
    QVERIFY(db);
    const Result<QString> repaired = Database::repair(file);
    QVERIFY(!repaired);
    QVERIFY2(repaired.reason().contains(QStringLiteral("in use")), qPrintable(repaired.reason()));
    QVERIFY(!QFile::exists(file + QStringLiteral(".damaged")));
    QCOMPARE(count(*db), 3);
}

void tst_Database::repairKeepsTheAccessOfTheFileItReplaces_data()
{
    QTest::addColumn<int>("mode"); // the database file's, which the site gave it
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("repairer"); // 0: this user, 1: another member, 2: the file's owner, a member
    for (const int mode : {0640, 0666, 0660}) {
        for (const int mask : {022, 077})
            QTest::addRow("%04o, umask %03o", mode, mask) << mode << mask << 0;
    }
    QTest::newRow("0660 of the site's owner, repaired by another member, umask 077") << 0660 << 077 << 1;
    QTest::newRow("0664 of the site's owner, repaired by another member, umask 077") << 0664 << 077 << 1;
    QTest::newRow("0440, read-only, repaired by its owner, umask 022") << 0440 << 022 << 2;
}

// A repaired database is the file it replaced as far as access goes: the site's group keeps
// what it had, and others get neither more nor less, whoever repairs it with whatever umask.
// A file its own owner may only read is rebuilt all the same.
void tst_Database::repairKeepsTheAccessOfTheFileItReplaces()
{
    QFETCH(int, mode);
    QFETCH(int, umask);
    QFETCH(int, repairer);
    const QString file = makeSite(Database::Journal::Auto);
    QVERIFY(!file.isEmpty());
    const QByteArray native = QFile::encodeName(file);
    // As root the members are real users; otherwise all of them are this user.
    const bool asMember = repairer != 0 && ::geteuid() == 0;
    constexpr uid_t Member = 53102;
    if (asMember && repairer == 2)
        QCOMPARE(::chown(native.constData(), Member, SiteGroup), 0);
    QCOMPARE(::chmod(native.constData(), mode_t(mode)), 0);
    struct stat before;
    QCOMPARE(::lstat(native.constData(), &before), 0);

    const auto repair = [&file] {
        const Result<QString> repaired = Database::repair(file);
        if (!repaired)
            std::printf("%s\n", qPrintable(repaired.reason()));
        return repaired ? 0 : 1;
    };
    if (asMember) {
        int code = -1;
        const QByteArray said = SiteUser::run(Member, Member, SiteGroup, mode_t(umask), repair, &code);
        QVERIFY2(code == 0, said.constData());
    } else {
        const mode_t was = ::umask(mode_t(umask));
        const int code = repair();
        ::umask(was);
        QCOMPARE(code, 0);
    }
    struct stat after;
    QCOMPARE(::lstat(native.constData(), &after), 0);
    QVERIFY(after.st_ino != before.st_ino);
    QCOMPARE(int(after.st_mode & 07777), mode);
    QCOMPARE(after.st_gid, before.st_gid);
    // Only root gives a file away: another member's repair is that member's file.
    QCOMPARE(after.st_uid, asMember ? Member : before.st_uid);
    QVERIFY(QFile::exists(file + QStringLiteral(".damaged")));
    Result<std::unique_ptr<Database>> opened = Database::open(file);
    QVERIFY2(opened, qPrintable(opened.reason()));
    QCOMPARE(count(**opened), 3);
}

// A member of the site who may rename in the folder above the damaged file's puts a link to
// another folder (one only root may enter, holding the same files) in its place once the repair
// has opened it: the repair saves, renames and removes in the folder it opened, and nothing in
// the link's target is made, renamed, removed or written.
void tst_Database::repairWorksInTheFolderItOpened()
{
    const QString site = path(QStringLiteral("site"));
    QVERIFY(QDir().mkpath(site));
    const QString file = path(QStringLiteral("site/DKR.MDB"));
    QVERIFY(makeItems(QStringLiteral("site/DKR.MDB"), 2000));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() / 4096 > 60);
        QVERIFY(f.seek(4096 * 40));
        f.write(QByteArray(4096, '\xa5'));
    }
    QVERIFY(Database::isDamaged(file));
    // A journal the repair moves aside with the damaged file, and a left-over temporary of a
    // repair cut short, which it removes: both by name in the link's target too.
    QVERIFY(writeFile(file + QStringLiteral("-journal"), QByteArray()));
    QVERIFY(writeFile(path(QStringLiteral("site/.DKR.MDB.repairing-0123456789abcdef.part")), QByteArray("left")));

    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QVERIFY(QFile::setPermissions(elsewhere.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QStringList names = QDir(site).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        QVERIFY(QFile::copy(QDir(site).filePath(name), QDir(elsewhere.path()).filePath(name)));
    const auto contents = [](const QString &folder) {
        QStringList seen;
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &info : entries)
            seen << info.fileName() + QLatin1Char(' ') + QString::fromLatin1(QCryptographicHash::hash(readFile(info.filePath()), QCryptographicHash::Sha1).toHex());
        return seen;
    };
    const QStringList before = contents(elsewhere.path());

    const QString judged = site + QStringLiteral(".judged");
    DatabaseRepair repair(file);
    bool swapped = false;
    repair.setStepHook([&](const QString &step) {
        if (step != QLatin1String("Folder Opened"))
            return;
        swapped = QFile::rename(site, judged) && QFile::link(elsewhere.path(), site);
    });
    const bool repaired = repair.run();
    QVERIFY(swapped);
    QVERIFY2(repaired, qPrintable(repair.report()));
    QCOMPARE(contents(elsewhere.path()), before);
    QCOMPARE(QDir(judged).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"DKR.MDB", "DKR.MDB.damaged", "DKR.MDB.damaged-journal"}));
    QVERIFY(!Database::isDamaged(QDir(judged).filePath(QStringLiteral("DKR.MDB"))));
    QVERIFY2(!repair.report().contains(QStringLiteral("/proc/")), qPrintable(repair.report()));
    QVERIFY(QFile::remove(site));
    QVERIFY(QFile::rename(judged, site));
}

// A database named through the descriptor of its folder (/proc/self/fd/N/<name>) is kept so by
// SQLite, which would otherwise follow the descriptor's entry to the folder's path as it was at
// the open: a journal it makes later lands in that folder, whatever a member of the site has
// put in the folder's place on its path since.
void tst_Database::databaseNamedThroughAFolderDescriptorStaysInThatFolder()
{
    const QString held = path(QStringLiteral("held"));
    const QString judged = held + QStringLiteral(".judged");
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(held) && QDir().mkpath(elsewhere));
    const int folder = ::open(QFile::encodeName(held).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    const auto closeFolder = qScopeGuard([folder] { ::close(folder); });
    const QString through = QStringLiteral("/proc/self/fd/%1/items.mdb").arg(folder);
    {
        Result<std::unique_ptr<Database>> made = Database::create(through);
        QVERIFY2(made, qPrintable(made.reason()));
        QVERIFY((*made)->execute(QStringLiteral("CREATE TABLE Items (Name TEXT)")));
    }
    Result<std::unique_ptr<Database>> opened = Database::open(through, Database::Journal::Rollback);
    QVERIFY2(opened, qPrintable(opened.reason()));
    std::unique_ptr<Database> db = opened.take();
    // The journal stays after each commit, where it was made.
    QVERIFY(db->query(QStringLiteral("PRAGMA journal_mode = PERSIST")));
    QVERIFY(db->execute(QStringLiteral("INSERT INTO Items VALUES ('before')")));

    QVERIFY(QFile::rename(held, judged));
    QVERIFY(QFile::link(elsewhere, held));
    for (const char *name : {"after", "again"}) {
        const Result<DbChange> added =
            db->execute(QStringLiteral("INSERT INTO Items VALUES (:Name)"), {{QStringLiteral("Name"), QLatin1String(name)}});
        QVERIFY2(added, qPrintable(added.reason()));
    }
    db.reset();
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(QDir(judged).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"items.mdb", "items.mdb-journal"}));
    Result<std::unique_ptr<Database>> again = Database::open(QDir(judged).filePath(QStringLiteral("items.mdb")));
    QVERIFY2(again, qPrintable(again.reason()));
    QCOMPARE(count(**again, QStringLiteral("Items")), 3);
    QVERIFY(QFile::remove(held));
}

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
