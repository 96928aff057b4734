// An update ended at any moment, as by a power failure or kill -9, never loses the site's
// data, and the next run puts the old database back. The test program starts copies of
// itself as the dbmigrate that is ended (see childMain).

#include "Clock.h"
#include "DatabaseUpdate.h"
#include "ScriptedPrompt.h"
#include "SqliteConnection.h"
#include "TestFixture.h"
#include "UpdateFixture.h"
#include "UpdateLog.h"
#include "UpdateProgress.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <unistd.h>

using namespace UpdateFixture;

namespace {

const char ChildUpdate[] = "--child-update"; // <dir> <step> <occurrence> <batch>

// A dbmigrate that stops for good when it reaches the given step for the given time, and
// says so; the test then kills it. It answers OK to the backup warning.
int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[2]);
    const QString step = QString::fromLocal8Bit(argv[3]);
    const int occurrence = QByteArray(argv[4]).toInt();
    ScriptedPrompt prompt;
    if (QFile::exists(QDir(dir).filePath(QStringLiteral("DKR.BAK"))))
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Overwrite?"));
    NoProgress progress;
    DatabaseUpdate update(dir, QString(), progress, prompt);
    update.setBatchSize(QByteArray(argv[5]).toInt());
    int seen = 0;
    update.setStepHook([&](const QString &reached) {
        if (reached != step || ++seen != occurrence)
            return;
        std::printf("at:%s\n", qPrintable(reached));
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    update.run();
    std::puts("finished");
    std::fflush(stdout);
    return 0;
}

// A copy of a database file, with its write-ahead log, that can be read without leaving
// anything beside the original.
class Copy
{
public:
    explicit Copy(const QString &path)
    {
        m_path = m_dir.filePath(QStringLiteral("copy.db"));
        m_ok = QFile::copy(path, m_path);
        if (m_ok && QFile::exists(path + QStringLiteral("-wal")))
            m_ok = QFile::copy(path + QStringLiteral("-wal"), m_path + QStringLiteral("-wal"));
    }
    bool isValid() const { return m_ok; }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_ok = false;
};

// What the site holds, by a digest of every reservation, note and attendee as stored
// (numbers included); "<missing>" for no file.
QString contents(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("<missing>");
    const Copy copy(path);
    SqliteConnection connection(copy.path(), QStringLiteral("rw"));
    if (!copy.isValid() || !connection.isOpen())
        return QStringLiteral("<cannot open>");
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QStringList queries{
        QStringLiteral("SELECT ID, Asset, Start, \"End\", LastName, FirstName, Link FROM Reservation ORDER BY ID"),
        QStringLiteral("SELECT Reservation, Name, \"Note\" FROM \"Note\" ORDER BY \"Key\""),
        QStringLiteral("SELECT ReservationID, LastName, FirstName FROM Attendees ORDER BY AttendeeID"),
    };
    qint64 rows = 0;
    for (const QString &sql : queries) {
        QSqlQuery q(connection.database());
        q.setForwardOnly(true);
        if (!q.exec(sql))
            return QStringLiteral("<cannot read: %1>").arg(q.lastError().text());
        const int columns = q.record().count();
        while (q.next()) {
            ++rows;
            for (int i = 0; i < columns; ++i)
                hash.addData(q.value(i).toString().toUtf8() + '\x1f');
            hash.addData("\x1e");
        }
        hash.addData("\x1d");
    }
    return QStringLiteral("%1 rows %2").arg(rows).arg(QString::fromLatin1(hash.result().toHex()));
}

// A person's look at what is left, as `sqlite3 DKR.MDB 'select count(*) from Reservation'`
// takes it: a plain connection of its own, whose close is the last one and so folds the
// write-ahead log into the file. The count, or -1.
qint64 readByAnotherConnection(const QString &path)
{
    qint64 count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(QStringLiteral("file:") + path + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT count(*) FROM Reservation")) && q.next())
                count = q.value(0).toLongLong();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return count;
}

// The names of the indexes of a file.
QStringList indexes(const QString &path)
{
    const Copy copy(path);
    SqliteConnection connection(copy.path(), QStringLiteral("rw"));
    QSqlQuery q(connection.database());
    QStringList names;
    if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name")))
        while (q.next())
            names << q.value(0).toString();
    return names;
}

} // namespace

class tst_DbUpdateRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void killedAtEachStepThenRunAgain_data();
    void killedAtEachStepThenRunAgain();
    void backupWithoutDatabaseIsPutBack();
    void markerWithoutEitherFileStops();
    void markerThatNamesNoSuchRunRemovesNothing_data();
    void markerThatNamesNoSuchRunRemovesNothing();
    void markerOfACompletedRunNeverUndoes_data();
    void markerOfACompletedRunNeverUndoes();
    void anotherFileAtTheDatabaseAfterAKillStays_data();
    void anotherFileAtTheDatabaseAfterAKillStays();
    void secondRunWhileOneWorksChangesNothing();
    void completeUpdateHasEveryIndexAndNoMarker();

private:
    QString file(const QString &name) const { return QDir(m_site->dataDir()).filePath(name); }
    QString dir() const { return m_site->dataDir(); }
    // Kills a dbmigrate once it reaches `step` for the `occurrence`th time.
    bool killAt(const QString &step, int occurrence);
    DatabaseUpdate::UpdateReport runInProcess(ScriptedPrompt &prompt);
    // A booking written into DKR.MDB by a program that the marker does not hold.
    bool book(const QString &lastName);
    QStringList files() const
    {
        return QDir(dir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    std::unique_ptr<TestDataDir> m_site;
    TestFixture m_fixture;
    ManualClock &m_clock = m_fixture.clock;
    QString m_site0; // what the site held before the first run
};

void tst_DbUpdateRecovery::init()
{
    m_site = std::make_unique<TestDataDir>(TestDataDir::Empty);
    QVERIFY(m_site->isValid());
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    // Enough rows that the transfer commits many times, and pages that are not all at the front.
    auto db = open(file(QStringLiteral("DKR.MDB")));
    QVERIFY(db->execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
        "INSERT INTO Reservation (ID, Asset, LastName, FirstName, Link) SELECT i, 5, 'Filler', hex(randomblob(20)), "
        "CASE WHEN i % 7 = 0 THEN i - 1 ELSE 0 END FROM n")));
    QVERIFY(db->execute(QStringLiteral(
        "INSERT INTO \"Note\" (Reservation, Name, \"Note\") SELECT ID, 'Filler', hex(randomblob(30)) FROM Reservation")));
    db.reset();
    m_site0 = contents(file(QStringLiteral("DKR.MDB")));
    // 3005 reservations, 3007 notes, 1 attendee.
    QVERIFY2(m_site0.startsWith(QStringLiteral("6013 rows")), qPrintable(m_site0));
}

void tst_DbUpdateRecovery::cleanup()
{
    m_site.reset();
}

bool tst_DbUpdateRecovery::killAt(const QString &step, int occurrence)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QLatin1String(ChildUpdate), dir(), step, QString::number(occurrence), QStringLiteral("400")});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    QByteArray seen;
    while (!seen.contains("at:") && !seen.contains("finished")) {
        if (!child.waitForReadyRead(30000)) {
            qWarning("the child never reached %s", qPrintable(step));
            child.kill();
            child.waitForFinished();
            return false;
        }
        seen += child.readAllStandardOutput();
    }
    child.kill(); // SIGKILL: nothing of the program runs after this
    child.waitForFinished(30000);
    if (!seen.contains("at:")) {
        qWarning("the child finished without reaching %s", qPrintable(step));
        return false;
    }
    return true;
}

DatabaseUpdate::UpdateReport tst_DbUpdateRecovery::runInProcess(ScriptedPrompt &prompt)
{
    NoProgress progress;
    DatabaseUpdate update(dir(), QString(), progress, prompt);
    return update.run();
}

void tst_DbUpdateRecovery::killedAtEachStepThenRunAgain_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QString>("recoveryStep"); // the run that undoes it is killed too; empty: not
    QTest::addColumn<QString>("dataIn");       // the file that holds the site's data after the kill
    // After the kill (and the killed undo), DKR.MDB is read by another connection, as a person
    // checking what is left or a backup copying the file does: its write-ahead log is folded
    // into it.
    QTest::addColumn<bool>("read");

    struct Row
    {
        const char *name;
        const char *step;
        int occurrence;
        const char *recoveryStep;
        const char *dataIn;
    };
    const Row rows[] = {
        {"old backup removed", "Before Marker", 1, "", "DKR.MDB"},
        {"marker written", "Marker Written", 1, "", "DKR.MDB"},
        {"between the renames", "DKR.MDB Renamed", 1, "", "DKR.BAK"},
        {"template in place", "Template In Place", 1, "", "DKR.BAK"},
        {"assets committed", "Committed Asset", 1, "", "DKR.BAK"},
        {"inside the reservations", "Committed Reservation", 4, "", "DKR.BAK"},
        {"inside the notes", "Committed Note", 3, "", "DKR.BAK"},
        {"inside the wait list", "Committed ExWaitList", 1, "", "DKR.BAK"},
        {"after the last table", "Tables Transferred", 1, "", "DKR.BAK"},
        {"indexes rebuilt", "Indexes Rebuilt", 1, "", "DKR.BAK"},
        // The new database is complete and carries its run's mark: the update stands.
        {"new database closed", "New Database Closed", 1, "", "DKR.BAK"},
        {"undo killed after removing DKR.MDB", "Committed Reservation", 2, "Incomplete DKR.MDB Removed", "DKR.BAK"},
        {"undo killed after putting DKR.BAK back", "Tables Transferred", 1, "DKR.BAK Restored", "DKR.BAK"},
        {"undo killed when DKR.MDB was missing", "DKR.MDB Renamed", 1, "DKR.BAK Restored", "DKR.BAK"},
    };
    for (const Row &row : rows) {
        for (const bool read : {false, true}) {
            QTest::addRow("%s%s", row.name, read ? ", then DKR.MDB read" : "")
                << QString::fromLatin1(row.step) << row.occurrence << QString::fromLatin1(row.recoveryStep)
                << QString::fromLatin1(row.dataIn) << read;
        }
    }
}

void tst_DbUpdateRecovery::killedAtEachStepThenRunAgain()
{
    QFETCH(QString, step);
    QFETCH(int, occurrence);
    QFETCH(QString, recoveryStep);
    QFETCH(QString, dataIn);
    QFETCH(bool, read);
    const QString mdb = file(QStringLiteral("DKR.MDB"));
    const QString bak = file(QStringLiteral("DKR.BAK"));
    const QString marker = file(QStringLiteral("DBMIGRATE.RUN"));
    // A backup of an earlier update, which the user agrees to give up.
    QVERIFY(QFile::copy(file(QStringLiteral("DKRBASE.MDB")), bak));
    const QStringList templateIndexes = indexes(file(QStringLiteral("DKRBASE.MDB")));

    QVERIFY(killAt(step, occurrence));
    // The site's rows are whole in one of the two files.
    QCOMPARE(contents(file(dataIn)), m_site0);
    const bool marked = step != QLatin1String("Before Marker");
    QCOMPARE(QFile::exists(marker), marked);
    if (step == QLatin1String("Tables Transferred")) {
        // Every row is there, but the lookup indexes are not: this file is not complete.
        QVERIFY(indexes(mdb) != templateIndexes);
    }
    const bool completed = step == QLatin1String("New Database Closed");
    if (completed) {
        // Its rows, renumbered, and every index: the update's own work.
        QCOMPARE(contents(bak), m_site0);
        QCOMPARE(indexes(mdb), templateIndexes);
    }
    if (!recoveryStep.isEmpty()) {
        QVERIFY(killAt(recoveryStep, 1));
        const QString holder = QFile::exists(bak) ? bak : mdb;
        QCOMPARE(contents(holder), m_site0);
        QVERIFY(QFile::exists(marker));
    }
    if (read && QFile::exists(mdb)) {
        const bool logged = QFileInfo(mdb + QStringLiteral("-wal")).size() > 0;
        QVERIFY(readByAnotherConnection(mdb) >= 0);
        // What the run had written is in the file now, whatever it was.
        QVERIFY(!QFile::exists(mdb + QStringLiteral("-wal")) || !logged);
    }

    ScriptedPrompt prompt;
    if (completed) {
        // The run after the kill finishes what was left: the marker goes, DKR.MDB stays.
        const QString updated = contents(mdb);
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Interrupted Data Update Found: the update had completed "
                                                              "the new DKR.MDB before it was ended"));
        QCOMPARE(runInProcess(prompt).end, DatabaseUpdate::UpdateEnd::Recovered);
        QVERIFY(prompt.problems().isEmpty());
        QCOMPARE(contents(mdb), updated);
        QCOMPARE(contents(bak), m_site0);
        QCOMPARE(indexes(mdb), templateIndexes);
        QCOMPARE(files(), (QStringList{"DKR.BAK", "DKR.MDB", "DKRBASE.MDB", "dbmigrate.LOG"}));
        QVERIFY(logEvents(dir(), UpdateLog::stamp())
                    .contains(QStringLiteral("Interrupted Data Update Had Completed DKR.MDB, Kept As It Is")));
        return;
    }
    if (!marked) {
        // Nothing was taken away: this run is an ordinary update.
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, 6 Exceptions"));
        QCOMPARE(runInProcess(prompt).end, DatabaseUpdate::UpdateEnd::Complete);
        QCOMPARE(contents(bak), m_site0);
        QVERIFY(prompt.problems().isEmpty());
        // The copy of the template that the ended run had made is gone too.
        QCOMPARE(files(), (QStringList{"DKR.BAK", "DKR.MDB", "DKRBASE.MDB", "dbmigrate.LOG"}));
        return;
    }
    // The run after the kill undoes it, says so, and updates nothing.
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Interrupted Data Update Found: "));
    const auto result = runInProcess(prompt);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Recovered);
    QVERIFY(prompt.problems().isEmpty());
    const QString said = prompt.records().first().text;
    QVERIFY2(said.contains(QStringLiteral("run dbmigrate again")), qPrintable(said));
    QCOMPARE(prompt.records().first().icon, Prompt::Exclamation);
    QCOMPARE(contents(mdb), m_site0);
    QCOMPARE(files(), (QStringList{"DKR.MDB", "DKRBASE.MDB", "dbmigrate.LOG"}));
    const QStringList log = logEvents(dir(), UpdateLog::stamp());
    QVERIFY(log.contains(QStringLiteral("Interrupted Data Update Found")));
    QVERIFY(log.contains(QStringLiteral("Interrupted Data Update Undone")));
    QCOMPARE(log.last(), QStringLiteral("Session Ended"));
    if (dataIn == QLatin1String("DKR.BAK") && recoveryStep != QLatin1String("DKR.BAK Restored")) {
        QVERIFY(result.oldDatabaseRestored);
        QVERIFY(log.contains(QStringLiteral("Restoring DKR.BAK as DKR.MDB Finished")));
    } else {
        QVERIFY(said.contains(QStringLiteral("DKR.MDB had not been changed")));
    }

    // Only now does a run update, and that update is whole.
    ScriptedPrompt again;
    again.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, 6 Exceptions"));
    QCOMPARE(runInProcess(again).end, DatabaseUpdate::UpdateEnd::Complete);
    QCOMPARE(contents(bak), m_site0);
    QCOMPARE(indexes(mdb), templateIndexes);
    auto db = open(mdb);
    QCOMPARE(db->query(QStringLiteral("SELECT count(*) FROM Reservation"))->value(0).value(0).toInt(), 3005);
}

void tst_DbUpdateRecovery::backupWithoutDatabaseIsPutBack()
{
    // No marker (it was removed by hand, say), DKR.BAK and no DKR.MDB: not a first
    // installation, which would make an empty database of the template.
    QVERIFY(QFile::rename(file(QStringLiteral("DKR.MDB")), file(QStringLiteral("DKR.BAK"))));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Interrupted Data Update Found: DKR.BAK was put back as DKR.MDB."));
    QCOMPARE(runInProcess(prompt).end, DatabaseUpdate::UpdateEnd::Recovered);
    QVERIFY(prompt.problems().isEmpty());
    QCOMPARE(contents(file(QStringLiteral("DKR.MDB"))), m_site0);
    QCOMPARE(files(), (QStringList{"DKR.MDB", "DKRBASE.MDB", "dbmigrate.LOG"}));
}

void tst_DbUpdateRecovery::markerWithoutEitherFileStops()
{
    QVERIFY(QFile::remove(file(QStringLiteral("DKR.MDB"))));
    QVERIFY(m_site->writeDataFile(QStringLiteral("dbmigrate.run"), "left by an update"));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Neither DKR.MDB nor DKR.BAK"));
    const auto result = runInProcess(prompt);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Stopped);
    QVERIFY(prompt.problems().isEmpty());
    QCOMPARE(prompt.records().first().icon, Prompt::Critical);
    // No empty database takes the site's place, and the programs stay held.
    QCOMPARE(files(), (QStringList{"DKRBASE.MDB", "dbmigrate.LOG", "dbmigrate.run"}));
}

bool tst_DbUpdateRecovery::book(const QString &lastName)
{
    auto db = open(file(QStringLiteral("DKR.MDB")));
    return db && db->execute(QStringLiteral("INSERT INTO Reservation (Asset, LastName, FirstName) VALUES (5, :last, 'Since')"), {{QStringLiteral("last"), lastName}});
}

void tst_DbUpdateRecovery::markerThatNamesNoSuchRunRemovesNothing_data()
{
    QTest::addColumn<QString>("marker"); // what lies at DBMIGRATE.RUN: planted, or left by a killed run
    QTest::addColumn<QString>("told");   // what does not match, as the box and the log say it

    const QString noRecord = QStringLiteral("it holds no record of the update it stands for");
    QTest::newRow("an empty file") << "empty" << noRecord;
    QTest::newRow("a file of other text") << "garbage" << noRecord;
    QTest::newRow("the marker an older dbmigrate wrote") << "older" << noRecord;
    QTest::newRow("a record with a line cut short") << "cut" << noRecord;
    // Which of its files tells it apart depends on whether the system gave the new files the
    // numbers the earlier ones had.
    QTest::newRow("the record of an earlier run") << "earlier run"
                                                  << "";
    QTest::newRow("the record of an earlier run without its mark, as an older dbmigrate wrote it")
        << "earlier run, no mark" << noRecord;
}

// The undo takes DKR.MDB away only when the marker names it as the interrupted run's own. A
// marker someone made beside the database, or one of an earlier run, is told in the box and
// the log, and every file stays as it is, the marker too.
void tst_DbUpdateRecovery::markerThatNamesNoSuchRunRemovesNothing()
{
    QFETCH(QString, marker);
    QFETCH(QString, told);
    const QString mdb = file(QStringLiteral("DKR.MDB"));
    const QString bak = file(QStringLiteral("DKR.BAK"));
    const QString markerPath = file(QStringLiteral("DBMIGRATE.RUN"));

    QByteArray earlier;
    if (marker.startsWith(QLatin1String("earlier run"))) {
        // A run killed once its tables were done, undone; its marker's text kept aside.
        QVERIFY(killAt(QStringLiteral("Indexes Rebuilt"), 1));
        QFile left(markerPath);
        QVERIFY(left.open(QIODevice::ReadOnly));
        earlier = left.readAll();
        QVERIFY(earlier.contains("[Update]"));
        ScriptedPrompt undo;
        undo.expectMessage(Prompt::AnswerOk, QStringLiteral("Interrupted Data Update Found: "));
        QCOMPARE(runInProcess(undo).end, DatabaseUpdate::UpdateEnd::Recovered);
    }
    // An update that ran to its end, and a booking since: DKR.BAK holds the site before
    // the update, DKR.MDB everything since.
    ScriptedPrompt update;
    update.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete"));
    QCOMPARE(runInProcess(update).end, DatabaseUpdate::UpdateEnd::Complete);
    QVERIFY(book(QStringLiteral("Booked")));
    QByteArray planted;
    if (marker == QLatin1String("garbage"))
        planted = "left by an update\r\n[Update]\r\nBackup=\r\n";
    else if (marker == QLatin1String("older"))
        planted = "dbmigrate started updating the database DKR.MDB of this folder on 1/5/2026 9:00:00 AM.\r\n"
                  "If dbmigrate is not running, the update was interrupted: run dbmigrate again.\r\n";
    else if (marker == QLatin1String("cut"))
        planted = "[Update]\r\nBackup=2049:1234:8192:1767600000000000000\r\nDatabase=2049:1235\r\n";
    else if (marker == QLatin1String("earlier run"))
        planted = earlier;
    else if (marker == QLatin1String("earlier run, no mark"))
        planted = earlier.left(earlier.indexOf("Mark="));
    QVERIFY(m_site->writeDataFile(QStringLiteral("DBMIGRATE.RUN"), planted));
    const QString site = contents(mdb);
    QVERIFY2(site.contains(QStringLiteral(" rows ")), qPrintable(site));
    const QString kept = contents(bak);
    QCOMPARE(kept, m_site0);
    const QStringList before = files();

    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Stopped at Undoing an Interrupted Update: "));
    const DatabaseUpdate::UpdateReport result = runInProcess(prompt);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Stopped);
    QVERIFY(prompt.problems().isEmpty());
    QVERIFY(!result.oldDatabaseRestored);
    const QString said = asRead(prompt.records().first().text);
    QCOMPARE(prompt.records().first().icon, Prompt::Critical);
    const QString named = QStringLiteral("The update marker %1DBMIGRATE.RUN does not name this DKR.MDB as the "
                                         "interrupted update's own: ")
                              .arg(DatabaseUpdate::AddDirSep(dir()));
    QVERIFY2(said.contains(named + told), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("remove the marker by hand")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Nothing was removed; the programs stay held while the marker is there.")),
             qPrintable(said));
    // Nothing was removed or put back; the booking is there.
    QCOMPARE(contents(mdb), site);
    QCOMPARE(contents(bak), kept);
    QCOMPARE(files(), before);
    QFile log(file(QStringLiteral("dbmigrate.LOG")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QString logged = QString::fromUtf8(log.readAll());
    logged = logged.mid(logged.lastIndexOf(QStringLiteral("Session Started"))); // this run's lines
    QVERIFY2(logged.contains(named + told), qPrintable(logged));
    QVERIFY(!logged.contains(QStringLiteral("Restoring DKR.BAK as DKR.MDB Started")));

    // The way out the box gives: the marker removed by hand, the programs write again.
    QVERIFY(QFile::remove(markerPath));
    QVERIFY(book(QStringLiteral("After")));
}

void tst_DbUpdateRecovery::markerOfACompletedRunNeverUndoes_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("read"); // DKR.MDB read by another connection before the next run
    for (const bool read : {false, true}) {
        const char *then = read ? ", DKR.MDB read" : "";
        QTest::addRow("a finished run's marker, linked away during the run and put back after it%s", then)
            << "put back" << read;
        QTest::addRow("a run killed with its DKR.MDB complete, booked into since%s", then) << "killed" << read;
    }
}

// A marker that stands for a run that completed its DKR.MDB never takes that DKR.MDB away,
// nor what was booked into it since: the next run removes the marker and keeps the file.
void tst_DbUpdateRecovery::markerOfACompletedRunNeverUndoes()
{
    QFETCH(QString, how);
    QFETCH(bool, read);
    const QString mdb = file(QStringLiteral("DKR.MDB"));
    const QString bak = file(QStringLiteral("DKR.BAK"));
    const QString markerPath = file(QStringLiteral("DBMIGRATE.RUN"));
    const QString kept = file(QStringLiteral("kept/DBMIGRATE.RUN"));
    QVERIFY(QDir(dir()).mkdir(QStringLiteral("kept")));
    if (how == QLatin1String("put back")) {
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete"));
        NoProgress progress;
        DatabaseUpdate update(dir(), QString(), progress, prompt);
        update.setStepHook([&](const QString &step) {
            // A second name of the marker, as one who may write the folder makes it.
            if (step == QLatin1String("Tables Transferred"))
                (void)::link(QFile::encodeName(markerPath).constData(), QFile::encodeName(kept).constData());
        });
        QCOMPARE(update.run().end, DatabaseUpdate::UpdateEnd::Complete);
        QVERIFY(!QFile::exists(markerPath));
        QVERIFY(QFileInfo(kept).isFile() && !QFileInfo(kept).isSymLink());
    } else {
        QVERIFY(killAt(QStringLiteral("New Database Closed"), 1));
        QVERIFY(QFile::exists(markerPath));
    }
    QVERIFY(book(QStringLiteral("Booked")));
    if (read)
        QVERIFY(readByAnotherConnection(mdb) > 3000);
    if (how == QLatin1String("put back"))
        QCOMPARE(::link(QFile::encodeName(kept).constData(), QFile::encodeName(markerPath).constData()), 0);
    const QString site = contents(mdb);
    QVERIFY2(site.startsWith(QStringLiteral("6014 rows")), qPrintable(site));

    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Interrupted Data Update Found: the update had completed"));
    const DatabaseUpdate::UpdateReport result = runInProcess(prompt);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Recovered);
    QVERIFY(prompt.problems().isEmpty());
    QVERIFY(!result.oldDatabaseRestored);
    QCOMPARE(contents(mdb), site);
    QCOMPARE(contents(bak), m_site0);
    QVERIFY(!QFile::exists(markerPath));
    QVERIFY(book(QStringLiteral("After")));
}

void tst_DbUpdateRecovery::anotherFileAtTheDatabaseAfterAKillStays_data()
{
    QTest::addColumn<QString>("from"); // the file a copy of which is put at DKR.MDB
    QTest::newRow("a copy of DKRBASE.MDB") << "DKRBASE.MDB";
    // The old database, as the update left it aside: it carries the mark the killed run's
    // DKR.MDB had before its tables were done.
    QTest::newRow("the old database restored by rename") << "DKR.BAK";
}

// After a kill in the middle of an update, someone puts another database at DKR.MDB by a
// rename (a copy of the template, the old database restored from DKR.BAK) and books into it.
// That file is not the one the killed run made, whatever its header holds: the next run takes
// it for nothing of the update's, says so and removes nothing.
void tst_DbUpdateRecovery::anotherFileAtTheDatabaseAfterAKillStays()
{
    QFETCH(QString, from);
    const QString mdb = file(QStringLiteral("DKR.MDB"));
    QVERIFY(killAt(QStringLiteral("Committed Reservation"), 2));
    QVERIFY(QFile::exists(file(QStringLiteral("DBMIGRATE.RUN"))));
    const QString put = file(QStringLiteral("put.MDB"));
    QVERIFY(QFile::copy(file(from), put));
    // The killed run's write-ahead log goes with the file it served.
    for (const char *side : {"-wal", "-shm"})
        QFile::remove(mdb + QLatin1String(side));
    QCOMPARE(::rename(QFile::encodeName(put).constData(), QFile::encodeName(mdb).constData()), 0);
    QVERIFY(book(QStringLiteral("Booked")));
    const QString site = contents(mdb);
    QVERIFY2(site.contains(QStringLiteral(" rows ")), qPrintable(site));
    const QString kept = contents(file(QStringLiteral("DKR.BAK")));
    const QStringList before = files();

    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Stopped at Undoing an Interrupted Update: "));
    const DatabaseUpdate::UpdateReport result = runInProcess(prompt);
    QVERIFY(prompt.problems().isEmpty());
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Stopped);
    QVERIFY(!result.oldDatabaseRestored);
    const QString said = prompt.records().first().text;
    QVERIFY2(said.contains(QStringLiteral("DKR.MDB is not the file that update made")), qPrintable(said));
    QCOMPARE(contents(mdb), site);
    QCOMPARE(contents(file(QStringLiteral("DKR.BAK"))), kept);
    QCOMPARE(files(), before);
}

void tst_DbUpdateRecovery::secondRunWhileOneWorksChangesNothing()
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QLatin1String(ChildUpdate), dir(), QStringLiteral("Committed Reservation"),
                        QStringLiteral("2"), QStringLiteral("400")});
    child.start();
    QByteArray seen;
    while (!seen.contains("at:")) {
        QVERIFY(child.waitForReadyRead(30000));
        seen += child.readAllStandardOutput();
    }
    const auto before = snapshot(dir(), {QStringLiteral("dbmigrate.LOG")});
    {
        // The other run is alive: its files are not an interrupted update to undo.
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Another dbmigrate is updating the database"));
        QCOMPARE(runInProcess(prompt).end, DatabaseUpdate::UpdateEnd::Stopped);
        QVERIFY(prompt.problems().isEmpty());
        QVERIFY(prompt.records().first().text.contains(QStringLiteral("Nothing was changed.")));
    }
    QCOMPARE(snapshot(dir(), {QStringLiteral("dbmigrate.LOG")}), before);
    child.kill();
    child.waitForFinished(30000);
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Interrupted Data Update Found: "));
    QCOMPARE(runInProcess(prompt).end, DatabaseUpdate::UpdateEnd::Recovered);
    QCOMPARE(contents(file(QStringLiteral("DKR.MDB"))), m_site0);
}

void tst_DbUpdateRecovery::completeUpdateHasEveryIndexAndNoMarker()
{
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, 6 Exceptions"));
    QStringList steps;
    NoProgress progress;
    DatabaseUpdate update(dir(), QString(), progress, prompt);
    update.setStepHook([&](const QString &step) {
        if (!step.startsWith(QLatin1String("Committed ")))
            steps << step + (QFile::exists(file(QStringLiteral("DBMIGRATE.RUN"))) ? QStringLiteral(" marked") : QString());
    });
    QCOMPARE(update.run().end, DatabaseUpdate::UpdateEnd::Complete);
    // The marker lies there from before the first rename until all of it is done.
    QCOMPARE(steps, (QStringList{"Data Folder Judged", "Before Marker", "Marker Written marked", "DKR.MDB Renamed marked",
                                 "Template In Place marked", "Tables Transferred marked", "Indexes Rebuilt marked",
                                 "New Database Closed marked"}));
    QCOMPARE(files(), (QStringList{"DKR.BAK", "DKR.MDB", "DKRBASE.MDB", "dbmigrate.LOG"}));
    QCOMPARE(indexes(file(QStringLiteral("DKR.MDB"))), indexes(file(QStringLiteral("DKRBASE.MDB"))));
    QCOMPARE(contents(file(QStringLiteral("DKR.BAK"))), m_site0);
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], ChildUpdate) == 0)
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_DbUpdateRecovery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dbupdate_recovery.moc"
