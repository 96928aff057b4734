#include "ActionLog.h"
#include "ChildProcess.h"
#include "Clock.h"
#include "DataFolder.h"
#include "DatabaseUpdate.h"
#include "ScriptedPrompt.h"
#include "SiteUserProgram.h"
#include "SqliteConnection.h"
#include "TestFixture.h"
#include "UpdateFixture.h"
#include "UpdateLog.h"
#include "UpdateProgress.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace UpdateFixture;

namespace {

// Keeps what the update showed, to check the bars and texts at the end.
class RecordingProgress : public UpdateProgress
{
public:
    void showProgress(const QString &text, int done, int total) override
    {
        if (total > 0)
            overall << int(qint64(done) * FullWidth / total);
        if (text.isEmpty())
            return;
        steps << text;
        if (onStep)
            onStep(text);
    }
    void setDetailText(const QString &text) override { details << text; }
    void setTableBar(int twips) override { table = twips; }
    void repaint() override { ++repaints; }

    QStringList steps, details;
    QList<int> overall;
    int table = 15;
    int repaints = 0;
    std::function<void(const QString &)> onStep; // lets a test break something mid-run
};

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString col(Database &db, const QString &sql, const QVariantMap &params = {})
{
    const DbRows rows = db.query(sql, params).valueOr({});
    return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().value(0).toString();
}

} // namespace

class tst_DbUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dataDirectoryFromCommandLine_data();
    void dataDirectoryFromCommandLine();
    void stripQuotes_data();
    void stripQuotes();

    void updateRenumbersAndTranslates();
    void waitingLogEntriesGoToTheLogFirst();
    void waitingLogEntriesStayWaitingWithoutAWritableLog_data();
    void waitingLogEntriesStayWaitingWithoutAWritableLog();
    void updateKeepsTemplateRowsAndMergesAssets();
    void updateSkipsDroppedFieldAndMissingTable();
    void updateLogAndProgress();
    void updateLeavesNoSideFiles();
    void existingBackupReplacedAfterOk();
    void cancelAtBackupLeavesEveryFile();
    void firstInstallation();
    void firstInstallationWithoutTemplate();
    void firstInstallationNeverTakesADatabasesPlace_data();
    void firstInstallationNeverTakesADatabasesPlace();
    void aFilePutAtARenamesNewNameStays_data();
    void aFilePutAtARenamesNewNameStays();
    void everyFileGoesThroughTheFolderJudged_data();
    void everyFileGoesThroughTheFolderJudged();

    void refusesBadInput_data();
    void refusesBadInput();
    void refusesDatabaseOpenElsewhere();
    void pipeAtADatabaseNameIsToldAtOnce_data();
    void pipeAtADatabaseNameIsToldAtOnce();
    void refusesReadOnlyDirectory();
    void refusesMissingDirectory();
    void plantedAtTemplateCopyNamesIsLeftAlone_data();
    void plantedAtTemplateCopyNamesIsLeftAlone();
    void templateCopyHasAFreshHiddenName();
    void logThatIsNotAPlainFileIsRefused_data();
    void logThatIsNotAPlainFileIsRefused();
    void tableMissingInNewDesignIsSkippedOnce();
    void rowsInSmallBatchesGiveTheSameResult();
    void stopMidwayPutsOldDatabaseBack();
    void refusedReservationHasNoNumber();
    void rolledBackBatchStopsTheRun();
    void oldWriteAheadLogIsKeptAndLeftNowhere();
    void emptyOldDatabaseCountsNothing();
    void bothDatabasesHeldWhileTheRowsGoAcross();
    void linksEitherWayAreTranslated_data();
    void linksEitherWayAreTranslated();
    void stretchWithAnUnforeseenRefusalGoesRowByRow();
    void waitListAutoNotesAndOwnQueriesAreKept_data();
    void waitListAutoNotesAndOwnQueriesAreKept();

private:
    DatabaseUpdate::UpdateReport update(ScriptedPrompt &prompt, UpdateProgress *progress = nullptr, int batch = 0);
    QString dir() const { return m_site->dataDir(); }
    // The usual site, with a new design that refuses the reservations matching `when`
    // (a trigger condition) by RAISE(`raise`).
    bool makeSiteRefusing(const QString &when, const QString &raise);
    QString file(const QString &name) const { return QDir(dir()).filePath(name); }
    // The usual site, and the name of a file outside it (in `outside`, not made yet) that
    // links planted in the site may name.
    bool makeSiteAndOutside(const QTemporaryDir &outside, QString *victim)
    {
        *victim = QDir(outside.path()).filePath(QStringLiteral("victim"));
        return outside.isValid() && makeTemplate(dir()) && makeOldDatabase(dir());
    }

    std::unique_ptr<TestDataDir> m_site;
    TestFixture m_fixture;
    ManualClock &m_clock = m_fixture.clock;
    QString m_stamp;
};

void tst_DbUpdate::initTestCase()
{
    m_stamp = UpdateLog::stamp();
}

void tst_DbUpdate::init()
{
    m_site = std::make_unique<TestDataDir>(TestDataDir::Empty);
    QVERIFY(m_site->isValid());
}

void tst_DbUpdate::cleanup()
{
    QFile::setPermissions(dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_site.reset();
}

bool tst_DbUpdate::makeSiteRefusing(const QString &when, const QString &raise)
{
    if (!makeTemplate(dir()) || !makeOldDatabase(dir()))
        return false;
    auto base = open(file(QStringLiteral("DKRBASE.MDB")));
    return base
           && base->execute(QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON Reservation WHEN %1 "
                                           "BEGIN SELECT RAISE(%2); END")
                                .arg(when, raise));
}

DatabaseUpdate::UpdateReport tst_DbUpdate::update(ScriptedPrompt &prompt, UpdateProgress *progress, int batch)
{
    NoProgress none;
    DatabaseUpdate update(dir(), QStringLiteral("/nowhere"), progress ? *progress : none, prompt);
    if (batch > 0)
        update.setBatchSize(batch);
    return update.run();
}

void tst_DbUpdate::dataDirectoryFromCommandLine_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("dir");
    QTest::newRow("plain") << "C:\\DATA"
                           << "C:\\DATA/";
    QTest::newRow("backslash kept") << "C:\\DATA\\"
                                    << "C:\\DATA\\";
    QTest::newRow("slash kept") << "C:\\DATA/"
                                << "C:\\DATA/";
    QTest::newRow("trailing blanks dropped") << "/srv/dkr  "
                                             << "/srv/dkr/";
    QTest::newRow("empty gives program folder") << ""
                                                << "/opt/deskora/";
}

void tst_DbUpdate::dataDirectoryFromCommandLine()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, dir);
    NoProgress none;
    ScriptedPrompt prompt;
    DatabaseUpdate update(commandLine, QStringLiteral("/opt/deskora"), none, prompt);
    QCOMPARE(update.dir(), dir);
}

void tst_DbUpdate::stripQuotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stripped");
    QTest::newRow("quoted") << " \"C:\\DATA\" "
                            << "C:\\DATA";
    QTest::newRow("single quote char") << "\""
                                       << "\"";
    QTest::newRow("open only") << "\"abc"
                               << "\"abc";
    QTest::newRow("empty pair") << "\"\""
                                << "";
}

void tst_DbUpdate::stripQuotes()
{
    QFETCH(QString, text);
    QFETCH(QString, stripped);
    QCOMPARE(DatabaseUpdate::StripQuotes(text), stripped);
}

// Entries of the action log still waiting in the old DKR.MDB (a desk killed after a change)
// reach DKRLOG.MDB under the numbers the rest of the log uses; the new database waits for none.
void tst_DbUpdate::waitingLogEntriesGoToTheLogFirst()
{
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    QVERIFY(Schema::createDatabase(file(QStringLiteral("DKRLOG.MDB")), Schema::Kind::Log));
    {
        auto old = open(file(QStringLiteral("DKR.MDB")));
        QVERIFY(old);
        QVERIFY(run(*old, {QStringLiteral("INSERT INTO LogPending (Nonce, \"Date\", \"User\", Change, Comment, ID, Asset) "
                                          "VALUES (5, '2026-02-01 10:00:00', 'Ann', 'Moved', '<none>', 57, 5)")}));
    }
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, "));
    QCOMPARE(update(prompt).end, DatabaseUpdate::UpdateEnd::Complete);

    auto log = open(file(QStringLiteral("DKRLOG.MDB")));
    QVERIFY(log);
    QCOMPARE(col(*log, QStringLiteral("SELECT group_concat(Change || ' ' || ID || ' ' || \"User\", ',') FROM Log")),
             QStringLiteral("Moved 57 Ann"));
    auto db = open(file(QStringLiteral("DKR.MDB")));
    QVERIFY(db);
    QCOMPARE(col(*db, QStringLiteral("SELECT COUNT(*) FROM LogPending")), QStringLiteral("0"));
    auto kept = open(file(QStringLiteral("DKR.BAK")));
    QVERIFY(kept);
    QCOMPARE(col(*kept, QStringLiteral("SELECT COUNT(*) FROM LogPending")), QStringLiteral("0"));
}

void tst_DbUpdate::waitingLogEntriesStayWaitingWithoutAWritableLog_data()
{
    QTest::addColumn<QString>("log");
    QTest::newRow("no log") << "missing";
    QTest::newRow("a log that may not be written") << "read-only";
    QTest::newRow("a pipe at the log's name") << "pipe";
}

// Entries that cannot reach DKRLOG.MDB wait in the new DKR.MDB as they waited in the old one:
// under the reservation numbers they were written with, which the rest of the log uses, in
// their order, and with what tells a mover which of them the log holds already. Once the log
// is mended the next mover writes each of them once.
void tst_DbUpdate::waitingLogEntriesStayWaitingWithoutAWritableLog()
{
    QFETCH(QString, log);
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    const QString logFile = file(QStringLiteral("DKRLOG.MDB"));
    if (log == QLatin1String("read-only")) {
        QVERIFY(Schema::createDatabase(logFile, Schema::Kind::Log));
        QVERIFY(QFile::setPermissions(logFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        if (const int fd = ::open(QFile::encodeName(logFile).constData(), O_RDWR); fd >= 0) {
            ::close(fd);
            RERUN_WITHOUT_OVERRIDES(); // root writes into it
        }
    } else if (log == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(logFile).constData(), 0444), 0);
    }
    {
        auto old = open(file(QStringLiteral("DKR.MDB")));
        QVERIFY(old);
        // Entry 7 was moved by a mover killed before it removed it: only the log would know.
        QVERIFY(run(*old, {QStringLiteral("INSERT INTO LogPending (PendingID, Nonce, \"Date\", \"User\", Change, Comment, ID, "
                                          "Asset) VALUES (7, 11, '2026-02-01 10:00:00', 'Ann', 'Add', '<none>', 57, 5)"),
                           QStringLiteral("INSERT INTO LogPending (PendingID, Nonce, \"Date\", \"User\", Change, Comment, ID, "
                                          "Asset) VALUES (9, 12, '2026-02-01 10:05:00', 'Bob', 'Moved', '<none>', 57, 6)"),
                           QStringLiteral("INSERT INTO LogPending (PendingID, Nonce, GivenUp, \"Date\", \"User\", Change, "
                                          "Comment, ID, Asset) VALUES (10, 13, 1, '2026-02-01 10:06:00', 'Cy', 'Changed', "
                                          "'<none>', 58, 6)")}));
    }
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, "));
    const DatabaseUpdate::UpdateReport report = update(prompt);
    QCOMPARE(report.end, DatabaseUpdate::UpdateEnd::Complete);
    const QString updateLog = readAll(file(QStringLiteral("dbmigrate.LOG")));
    QVERIFY2(updateLog.contains(QStringLiteral("3 action-log entries waiting in DKR.MDB were not moved to DKRLOG.MDB, "
                                               "so they wait in the new DKR.MDB")),
             qPrintable(updateLog));
    if (log == QLatin1String("pipe"))
        QVERIFY2(updateLog.contains(QStringLiteral("not a plain file")), qPrintable(updateLog));

    const QString waiting = QStringLiteral("SELECT group_concat(PendingID || ' ' || Nonce || ' ' || GivenUp || ' ' || ID || ' ' "
                                           "|| Change || ' ' || \"User\", ',') FROM (SELECT * FROM LogPending ORDER BY PendingID)");
    {
        auto db = open(file(QStringLiteral("DKR.MDB")));
        QVERIFY(db);
        QCOMPARE(col(*db, waiting), QStringLiteral("7 11 0 57 Add Ann,9 12 0 57 Moved Bob,10 13 1 58 Changed Cy"));
    }

    // The log mended, holding entry 7 already: the next mover writes the others that were not
    // given up, once, and the new database waits for nothing.
    QFile::remove(logFile);
    QVERIFY(Schema::createDatabase(logFile, Schema::Kind::Log));
    {
        auto mended = open(logFile);
        QVERIFY(mended);
        QVERIFY(run(*mended, {Schema::logMovedScript(),
                              QStringLiteral("INSERT INTO Log (\"Date\", \"User\", Change, Comment, ID, Asset) "
                                             "VALUES ('2026-02-01 10:00:00', 'Ann', 'Add', '<none>', 57, 5)"),
                              QStringLiteral("INSERT INTO LogMoved (Slot, PendingID, Nonce) VALUES (1, 7, 11)")}));
    }
    // Opened as the programs open it, through its folder judged: the log beside it takes the entries.
    const Result<DataFolder> folder = DataFolder::judge(dir(), SiteFolder::OnRefusal::Ends, DataFolder::Settings::NotRead);
    QVERIFY2(folder, qPrintable(folder.reason()));
    Result<std::unique_ptr<Database>> db = folder->openDatabase(QStringLiteral("DKR.MDB"));
    QVERIFY2(db, qPrintable(db.reason()));
    const Outcome moved = ActionLog::moveWaiting(**db);
    QVERIFY2(moved, qPrintable(moved.reason()));
    QCOMPARE(col(**db, QStringLiteral("SELECT COUNT(*) FROM LogPending")), QStringLiteral("0"));
    auto mended = open(logFile);
    QVERIFY(mended);
    QCOMPARE(col(*mended, QStringLiteral("SELECT group_concat(Change || ' ' || ID || ' ' || \"User\", ',') FROM "
                                         "(SELECT * FROM Log ORDER BY ChangeID)")),
             QStringLiteral("Add 57 Ann,Moved 57 Bob"));
}

void tst_DbUpdate::updateRenumbersAndTranslates()
{
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, "));
    const auto result = update(prompt);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Complete);

    auto db = open(file(QStringLiteral("DKR.MDB")));
    QVERIFY(db);
    // New numbers in the old order, given by the new table: 10, 57, 58, 200 become 1 to 4.
    const DbRows rows = *db->query(QStringLiteral("SELECT ID, LastName, Link FROM Reservation ORDER BY ID"));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0).integer("ID"), 1);
    QCOMPARE(rows.at(1).integer("ID"), 2);
    QCOMPARE(rows.at(1).text("LastName"), QStringLiteral("Jones"));
    QCOMPARE(rows.at(0).integer("Link"), 0); // a Link of 0 stays 0
    QCOMPARE(rows.at(1).integer("Link"), 0); // an empty Link takes the table's default
    QCOMPARE(rows.at(2).integer("Link"), 2); // 57 became 2
    QCOMPARE(rows.at(3).integer("Link"), 0); // 999 named no reservation: cleared

    QCOMPARE(col(*db, QStringLiteral("SELECT Reservation FROM \"Note\" WHERE Name = 'Catering'")), QStringLiteral("2"));
    // The note's own number is the new table's, not the old 500.
    QVERIFY(col(*db, QStringLiteral("SELECT \"Key\" FROM \"Note\" WHERE Name = 'Catering'")) != QStringLiteral("500"));
    // A note of an unknown reservation is still kept, with the reference a new row has.
    QCOMPARE(col(*db, QStringLiteral("SELECT Reservation FROM \"Note\" WHERE Name = 'Orphan'")), QStringLiteral("0"));
    QCOMPARE(col(*db, QStringLiteral("SELECT ReservationID FROM Attendees WHERE LastName = 'Jones'")), QStringLiteral("2"));
    QVERIFY(col(*db, QStringLiteral("SELECT AttendeeID FROM Attendees")) != QStringLiteral("77"));
    QCOMPARE(col(*db, QStringLiteral("SELECT ReservationID FROM MemorizedRepeat")), QStringLiteral("2"));
    QCOMPARE(col(*db, QStringLiteral("SELECT Pattern FROM MemorizedRepeat")), QStringLiteral("W"));
    QCOMPARE(col(*db, QStringLiteral("SELECT ReservationID FROM PCode")), QStringLiteral("1"));
    QCOMPARE(col(*db, QStringLiteral("SELECT Description FROM PCode")), QStringLiteral("project one"));
    // The wait list is the site's own: it is carried over, not emptied.
    QCOMPARE(col(*db, QStringLiteral("SELECT group_concat(RequestID || ':' || Name, ',') FROM ExWaitList")),
             QStringLiteral("3:waiting"));
    // Plain tables keep their keys.
    QCOMPARE(col(*db, QStringLiteral("SELECT \"Key\" FROM WorkOrder")), QStringLiteral("42"));
    QCOMPARE(col(*db, QStringLiteral("SELECT Phone FROM Person")), QStringLiteral("555-0100"));
}

void tst_DbUpdate::updateKeepsTemplateRowsAndMergesAssets()
{
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk);
    update(prompt);

    auto db = open(file(QStringLiteral("DKR.MDB")));
    QVERIFY(db);
    // Asset 1 is in both: one row, the old values where the old row had any.
    QCOMPARE(col(*db, QStringLiteral("SELECT count(*) FROM Asset WHERE AssetID = 1")), QStringLiteral("1"));
    QCOMPARE(col(*db, QStringLiteral("SELECT Name FROM Asset WHERE AssetID = 1")), QStringLiteral("Old Room"));
    QCOMPARE(col(*db, QStringLiteral("SELECT Jack FROM Asset WHERE AssetID = 1")), QStringLiteral("J-T"));
    QCOMPARE(col(*db, QStringLiteral("SELECT Description FROM Asset WHERE AssetID = 1")), QStringLiteral("from the template"));
    QCOMPARE(col(*db, QStringLiteral("SELECT SortOrder FROM Asset WHERE AssetID = 1")), QStringLiteral("7"));
    // Old assets keep their numbers; every asset without an order gets its number as order.
    QCOMPARE(col(*db, QStringLiteral("SELECT Name FROM Asset WHERE AssetID = 5")), QStringLiteral("Desk 5"));
    QCOMPARE(col(*db, QStringLiteral("SELECT SortOrder FROM Asset WHERE AssetID = 5")), QStringLiteral("5"));
    QCOMPARE(col(*db, QStringLiteral("SELECT SortOrder FROM Asset WHERE AssetID = 90")), QStringLiteral("90"));
    // The template's area stays once; the clashing old row is refused, the other one added.
    QCOMPARE(col(*db, QStringLiteral("SELECT group_concat(Name, ',') FROM (SELECT Name FROM Area ORDER BY Name)")),
             QStringLiteral("North,South"));
    QCOMPARE(col(*db, QStringLiteral("SELECT count(*) FROM EventType WHERE Name = 'Meeting'")), QStringLiteral("1"));
}

void tst_DbUpdate::updateSkipsDroppedFieldAndMissingTable()
{
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk);
    const auto result = update(prompt);
    // Area North clashes (1), no old Resource table (1), Building dropped in two rows (2),
    // Link 999 unknown (1), a note of reservation 404 (1).
    QCOMPARE(result.exceptions, 6);
    QCOMPARE(prompt.records().size(), 1);
    QCOMPARE(asRead(prompt.records().first().text),
             QStringLiteral("Data Update Complete, 6 Exceptions Encountered, See %1/dbmigrate.LOG For Details").arg(dir()));
    QCOMPARE(prompt.records().first().icon, Prompt::Information);

    const QStringList log = logEvents(dir(), m_stamp);
    const QStringList failures = log.filter(QRegularExpression(QStringLiteral("^\\d+:")));
    QCOMPARE(failures.size(), 6);
    QCOMPARE(failures.filter(QStringLiteral(" Reservation:Building")).size(), 2);
    QVERIFY(failures.filter(QStringLiteral("UNIQUE")).first().contains(QStringLiteral(" Area:Name")));
    QVERIFY(failures.filter(QStringLiteral("Resource")).first().endsWith(QStringLiteral(" Resource:Phone")) || failures.filter(QStringLiteral("Resource")).first().contains(QStringLiteral(" Resource:")));
    QVERIFY(failures.filter(QStringLiteral("Link 999")).first().contains(QStringLiteral(" Reservation:Link")));
    QVERIFY(failures.filter(QStringLiteral("404")).first().contains(QStringLiteral(" Note:Reservation")));
    // Numbered in order.
    for (int i = 0; i < failures.size(); ++i)
        QVERIFY2(failures.at(i).startsWith(QString::number(i + 1) + QLatin1Char(':')), qPrintable(failures.at(i)));

    // The rest of a row with a dropped field is transferred.
    auto db = open(file(QStringLiteral("DKR.MDB")));
    QCOMPARE(col(*db, QStringLiteral("SELECT count(*) FROM Reservation WHERE LastName = 'Jones'")), QStringLiteral("2"));
}

void tst_DbUpdate::updateLogAndProgress()
{
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk);
    RecordingProgress progress;
    update(prompt, &progress);

    QStringList events = logEvents(dir(), m_stamp);
    events.removeIf([](const QString &line) { return line.contains(QRegularExpression(QStringLiteral("^\\d+:"))); });
    QStringList expected{
        "Session Started",
        "DKR.MDB Copying to DKR.BAK Started",
        "DKR.MDB Copying to DKR.BAK Finished, DKRbase.MDB Copying to DKR.MDB Started",
        "DKRbase.MDB Copying to DKR.MDB Finished",
        "Opening DKR.BAK Started",
        "Opening DKR.BAK Finished, Opening DKR.MDB Started",
        "Opening DKR.MDB Finished",
        "Begin Transaction",
        "Transaction begun, opening old Asset Table",
        "Old Asset Table Opened, Opening New Asset Table",
        "Begin Processing Assets",
        "Finished Processing Assets, Closing Recordsets",
        "End Transaction",
    };
    for (const QString &t : DatabaseUpdate::PlainTables()) {
        expected << "Begin Transaction " + t << "Opening Old " + t << "Opening New " + t;
        if (t != QLatin1String("Resource"))
            expected << "Processing Begun " + t;
        expected << "End Transaction " + t;
    }
    for (const QString t : {"AutoNotes", "SavedQueries"})
        expected << "Begin Transaction " + t << "Opening Old " + t << "Opening New " + t << "Processing Begun " + t
                 << "End Transaction " + t;
    expected << "Opening Old Reservation"
             << "Opening New Reservation"
             << "Processing Started Reservation"
             << "Reservation Processing Finished, Begin Processing Links"
             << "Processing Links Finished"
             << "Processing Notes Started " /* two blanks before the time */ << "Processing Notes Finished"
             << "Processing Attendees Started"
             << "Processing Attendees Finished"
             << "Processing Memorized Repeats Started"
             << "Processing Memorized Repeats Finished"
             << "Processing PCode Started"
             << "Processing P Codes Finished"
             << "Processing Wait List Started"
             << "Processing Wait List Finished"
             << "Processing Request Notes Started"
             << "Processing Request Notes Finished"
             << "Processing Request Attendees Started"
             << "Processing Request Attendees Finished"
             << "Clearing Translation Table Started"
             << "Reservation Translation Table Cleared, Reservations Finished"
             << "Closing Old Database"
             << "Old Database Closed, Closing New Database"
             << "New Database Closed"
             << "Session Ended";
    QCOMPARE(events, expected);

    // The overall bar: 0 at the backup, 500 and 1000 around the copy, then 1000 + 200 per plain table.
    QCOMPARE(progress.overall.mid(0, 3), (QList<int>{0, 500, 1000}));
    QCOMPARE(progress.overall.at(3), 1000);
    QCOMPARE(progress.overall.at(3 + 25), 6000);
    QCOMPARE(progress.overall.last(), 6000);
    QCOMPARE(progress.table, 6000);
    QVERIFY(progress.steps.contains(QStringLiteral("Reservations (Longest Step)")));
    QVERIFY(progress.steps.contains(QStringLiteral("Memorized Repeat")));
    QVERIFY(progress.details.contains(QStringLiteral("Processing 4 Records")));
    QVERIFY(progress.details.contains(QStringLiteral("Clearing Reservation Translation Table")));
}

void tst_DbUpdate::updateLeavesNoSideFiles()
{
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    const QByteArray baseBefore = snapshot(dir()).value(QStringLiteral("DKRBASE.MDB")).toLatin1();
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk);
    update(prompt);

    QStringList names = QDir(dir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QCOMPARE(names, (QStringList{"DKR.BAK", "DKR.MDB", "DKRBASE.MDB", "dbmigrate.LOG"}));
    QCOMPARE(snapshot(dir()).value(QStringLiteral("DKRBASE.MDB")).toLatin1(), baseBefore);
    QVERIFY(!Database::isDamaged(file(QStringLiteral("DKR.BAK"))));
    QVERIFY(!Database::isDamaged(file(QStringLiteral("DKR.MDB"))));
    // The new database has the template's design: every table, view and index of it.
    const QString design = QStringLiteral("SELECT group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), ';') "
                                          "FROM (SELECT * FROM sqlite_master ORDER BY type, name)");
    auto base = open(file(QStringLiteral("DKRBASE.MDB")));
    auto updated = open(file(QStringLiteral("DKR.MDB")));
    QCOMPARE(col(*updated, design), col(*base, design));
    QVERIFY(col(*updated, design).contains(QStringLiteral("index ReservationAssetEnd")));
    updated.reset();
    base.reset();
    // The kept database holds the old data as it was.
    auto old = open(file(QStringLiteral("DKR.BAK")));
    QCOMPARE(col(*old, QStringLiteral("SELECT group_concat(ID, ',') FROM (SELECT ID FROM Reservation ORDER BY ID)")), QStringLiteral("10,57,58,200"));
    QCOMPARE(col(*old, QStringLiteral("SELECT count(*) FROM ExWaitList")), QStringLiteral("1"));
}

void tst_DbUpdate::existingBackupReplacedAfterOk()
{
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    QVERIFY(m_site->writeDataFile(QStringLiteral("dkr.bak"), QByteArray(1234, 'x')));
    {
        QFile bak(file(QStringLiteral("dkr.bak")));
        QVERIFY(bak.open(QIODevice::ReadWrite));
        QVERIFY(bak.setFileTime(QDateTime(QDate(2026, 3, 4), QTime(14, 5, 6)), QFileDevice::FileModificationTime));
    }
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("-1234 bytes) Exists, Overwrite?"));
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, 6 Exceptions"));
    const auto result = update(prompt);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Complete);
    const auto &warning = prompt.records().first();
    QCOMPARE(warning.title, QStringLiteral("Backup Warning"));
    QCOMPARE(warning.buttons, Prompt::OkCancel);
    QCOMPARE(warning.icon, Prompt::Exclamation);
    QCOMPARE(warning.defaultAnswer, Prompt::AnswerCancel);
    QCOMPARE(warning.text,
             QStringLiteral("An old Backup file %1/DKR.BAK (3/4/2026 2:05:06 PM-1234 bytes) Exists, Overwrite?").arg(dir()));
    QVERIFY(prompt.records().last().title.isEmpty()); // the program's title
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("dkr.bak"))));
    auto old = open(file(QStringLiteral("DKR.BAK")));
    QVERIFY(old);
    QCOMPARE(col(*old, QStringLiteral("SELECT count(*) FROM Reservation")), QStringLiteral("4"));
    const QStringList log = logEvents(dir(), m_stamp);
    QVERIFY(log.indexOf(QStringLiteral("Old DKR.BAK file Removal Started")) > 0);
    QCOMPARE(log.indexOf(QStringLiteral("Old DKR.BAK file Removal Finished")),
             log.indexOf(QStringLiteral("Old DKR.BAK file Removal Started")) + 1);
}

void tst_DbUpdate::cancelAtBackupLeavesEveryFile()
{
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    QVERIFY(m_site->writeDataFile(QStringLiteral("DKR.BAK"), "an older backup"));
    const auto before = snapshot(dir(), {QStringLiteral("dbmigrate.LOG")});
    QTest::qWait(20); // lets a changed file show a different time of change
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerCancel, QStringLiteral("Overwrite?"));
    const auto result = update(prompt);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Cancelled);
    QCOMPARE(prompt.records().size(), 1); // no final message
    QCOMPARE(snapshot(dir(), {QStringLiteral("dbmigrate.LOG")}), before);
    const QStringList log = logEvents(dir(), m_stamp);
    QCOMPARE(log, (QStringList{"Session Started", "Execution Canceled at Backup Removal Started"}));
    // Each event line as written: a blank, the short date and the long time, CR LF.
    QFile raw(file(QStringLiteral("dbmigrate.LOG")));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QCOMPARE(raw.readAll(), QByteArray("Session Started 1/5/2026 9:00:00 AM\r\n"
                                       "Execution Canceled at Backup Removal Started 1/5/2026 9:00:00 AM\r\n"));
}

void tst_DbUpdate::firstInstallation()
{
    QVERIFY(makeTemplate(dir()));
    const QString before = snapshot(dir()).value(QStringLiteral("DKRBASE.MDB")).section(' ', 2);
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, 0 Exceptions Encountered"));
    RecordingProgress progress;
    const auto result = update(prompt, &progress);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Complete);
    QVERIFY(result.firstInstallation);
    QCOMPARE(QDir(dir()).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"DKR.MDB", "dbmigrate.LOG"}));
    QCOMPARE(snapshot(dir()).value(QStringLiteral("DKR.MDB")).section(' ', 2), before);
    QCOMPARE(logEvents(dir(), m_stamp),
             (QStringList{"Session Started", "Renaming DKRBase.MDB to Create a New DKR.MDB", "Session Ended"}));
    QVERIFY(progress.steps.contains(QStringLiteral("Renaming DKRBASE.MDB as DKR.MDB")));
}

void tst_DbUpdate::firstInstallationWithoutTemplate()
{
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("DKRBASE.MDB was not found"));
    const auto result = update(prompt);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Stopped);
    QCOMPARE(result.exceptions, 1);
    QVERIFY(!prompt.records().first().text.contains(QStringLiteral("Complete")));
    QVERIFY(prompt.records().first().text.contains(QStringLiteral("1 Exceptions Encountered")));
    QVERIFY(prompt.records().first().text.contains(QStringLiteral("Nothing was changed.")));
    QCOMPARE(QDir(dir()).entryList(QDir::Files | QDir::Hidden), QStringList{"dbmigrate.LOG"});
}

void tst_DbUpdate::firstInstallationNeverTakesADatabasesPlace_data()
{
    QTest::addColumn<bool>("putBack");
    // A member of the site moved DKR.MDB away, its write-ahead log left in the folder, and puts
    // it back as dbmigrate is about to rename the template: the database and its log stay.
    QTest::newRow("a database put back before the rename") << true;
    // Nothing comes back: the side files of the database that is gone would be taken for the
    // template's own journal, and go.
    QTest::newRow("side files of a database that is gone") << false;
}

void tst_DbUpdate::firstInstallationNeverTakesADatabasesPlace()
{
    QFETCH(bool, putBack);
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    const QString away = file(QStringLiteral("moved-away.mdb"));
    QVERIFY(QFile::rename(file(QStringLiteral("DKR.MDB")), away));
    for (const char *side : {"DKR.MDB-wal", "DKR.MDB-journal"}) {
        QFile log(file(QLatin1String(side)));
        QVERIFY(log.open(QIODevice::WriteOnly));
        QVERIFY(log.write(QByteArray("what the database holds beyond its file: ") + side) > 0);
    }
    const auto template0 = snapshot(dir()).value(QStringLiteral("DKRBASE.MDB")).section(' ', 2);
    auto before = snapshot(dir(), {QStringLiteral("dbmigrate.LOG")});
    before.insert(QStringLiteral("DKR.MDB"), before.take(QStringLiteral("moved-away.mdb")));

    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update "));
    NoProgress progress;
    DatabaseUpdate update(dir(), QStringLiteral("/nowhere"), progress, prompt);
    QStringList steps;
    update.setStepHook([&](const QString &step) {
        steps << step;
        if (putBack && step == QLatin1String("Before Template Renamed"))
            QVERIFY(QFile::rename(away, file(QStringLiteral("DKR.MDB"))));
    });
    const DatabaseUpdate::UpdateReport report = update.run();
    QVERIFY(steps.contains(QStringLiteral("Before Template Renamed")));
    const QString said = prompt.records().value(0).text;
    if (putBack) {
        QCOMPARE(report.end, DatabaseUpdate::UpdateEnd::Stopped);
        QVERIFY2(said.contains(QStringLiteral("A DKR.MDB was put in ")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral(" while dbmigrate ran, by another program or user: it is kept as it stands")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("Nothing was changed.")), qPrintable(said));
        // Every file as it stood, the database and its side files under their names.
        QCOMPARE(snapshot(dir(), {QStringLiteral("dbmigrate.LOG")}), before);
    } else {
        QCOMPARE(report.end, DatabaseUpdate::UpdateEnd::Complete);
        QVERIFY2(said.contains(QStringLiteral("Data Update Complete, 0 Exceptions")), qPrintable(said));
        QCOMPARE(QDir(dir()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"DKR.MDB", "dbmigrate.LOG", "moved-away.mdb"}));
        QCOMPARE(snapshot(dir()).value(QStringLiteral("DKR.MDB")).section(' ', 2), template0);
    }
}

void tst_DbUpdate::aFilePutAtARenamesNewNameStays_data()
{
    QTest::addColumn<QString>("site");  // update, interrupted
    QTest::addColumn<QString>("putAt"); // the step after which the file is put there
    QTest::addColumn<QString>("name");  // the name it is put at: the rename's new name
    QTest::addColumn<QString>("said");
    // Another program or user puts a file at the name a rename of dbmigrate is about to give
    // (a backup copied back, a database restored) after dbmigrate found the name free.
    QTest::newRow("DKR.BAK, before DKR.MDB is kept under it")
        << "update"
        << "Marker Written"
        << "DKR.BAK"
        << "DKR.MDB cannot be renamed to DKR.BAK: a DKR.BAK was put in ";
    QTest::newRow("DKR.MDB, before the template's copy takes it")
        << "update"
        << "DKR.MDB Renamed"
        << "DKR.MDB"
        << "The copy of DKRBASE.MDB cannot be named DKR.MDB: a DKR.MDB was put in ";
    QTest::newRow("DKR.MDB, before an interrupted update's DKR.BAK is put back")
        << "interrupted"
        << "Incomplete DKR.MDB Removed"
        << "DKR.MDB"
        << "DKR.BAK cannot be put back as DKR.MDB";
}

// A rename of dbmigrate never takes the place of a file: the file put at its new name since it
// was found free stays as it was put, the run stops, and every file of the site is kept.
void tst_DbUpdate::aFilePutAtARenamesNewNameStays()
{
    QFETCH(QString, site);
    QFETCH(QString, putAt);
    QFETCH(QString, name);
    QFETCH(QString, said);
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    if (site == QLatin1String("interrupted"))
        QVERIFY(QFile::rename(file(QStringLiteral("DKR.MDB")), file(QStringLiteral("DKR.BAK"))));
    const QString old = site == QLatin1String("interrupted") ? QStringLiteral("DKR.BAK") : QStringLiteral("DKR.MDB");
    // What the old database holds (the update folds its log into it, and moves the entries
    // waiting for the action log: its bytes change, its reservations do not).
    const QString reservations = QStringLiteral("SELECT group_concat(ID || ' ' || LastName, ',') FROM "
                                                "(SELECT ID, LastName FROM Reservation ORDER BY ID)");
    const QString oldDatabase = col(*open(file(old)), reservations);
    QVERIFY(!oldDatabase.isEmpty());
    const QByteArray put = "another program's " + name.toUtf8();

    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update "));
    NoProgress progress;
    DatabaseUpdate update(dir(), QStringLiteral("/nowhere"), progress, prompt);
    bool wasPut = false;
    update.setStepHook([&](const QString &step) {
        if (step != putAt || wasPut)
            return;
        QVERIFY(!QFile::exists(file(name)));
        QFile planted(file(name));
        wasPut = planted.open(QIODevice::NewOnly) && planted.write(put) == put.size();
    });
    const DatabaseUpdate::UpdateReport report = update.run();
    QVERIFY(wasPut);
    const QString message = prompt.records().value(0).text;
    QVERIFY2(report.end == DatabaseUpdate::UpdateEnd::Stopped, qPrintable(message));
    QVERIFY2(message.contains(said), qPrintable(message));
    QFile planted(file(name));
    QVERIFY(planted.open(QIODevice::ReadOnly));
    QCOMPARE(planted.readAll(), put);
    // The old database is kept whole, under the name it had or as DKR.BAK beside the file put.
    const QString kept = name == QLatin1String("DKR.BAK") ? QStringLiteral("DKR.MDB") : QStringLiteral("DKR.BAK");
    QCOMPARE(col(*open(file(kept)), reservations), oldDatabase);
}

void tst_DbUpdate::pipeAtADatabaseNameIsToldAtOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("expect");
    // A search for DKR.MDB finds no ordinary file: a first installation, whose template never
    // takes the name of whatever stands there.
    QTest::newRow("DKR.MDB") << "DKR.MDB" << false << "A DKR.MDB was put in";
    QTest::newRow("DKRBASE.MDB") << "DKRBASE.MDB" << false << "DKRBASE.MDB was not found";
    QTest::newRow("DKR.MDB's write-ahead log") << "DKR.MDB-wal" << false << "-wal': it is not a plain file";
    QTest::newRow("DKR.MDB's journal") << "DKR.MDB-journal" << false << "-journal': it is not a plain file";
}

// A member of the site's group planted a FIFO at the name of a database or of its side file:
// the update is told at once, and a stopped one changes nothing. Run in a process of its own,
// which is ended when it does not answer at once (a bound, not a timing: a hang fails here,
// before the test's time-out).
void tst_DbUpdate::pipeAtADatabaseNameIsToldAtOnce()
{
    QFETCH(QString, name);
    QFETCH(bool, complete);
    QFETCH(QString, expect);
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    QFile::remove(file(name));
    QCOMPARE(::mkfifo(QFile::encodeName(file(name)).constData(), 0644), 0);
    const auto before = snapshot(dir(), {QStringLiteral("dbmigrate.LOG")});
    SiteUserProgram program(::geteuid(), ::getegid(), [this](const QByteArray &) -> QByteArray {
        ScriptedPrompt prompt;
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update "));
        const DatabaseUpdate::UpdateReport report = update(prompt);
        return (report.end == DatabaseUpdate::UpdateEnd::Stopped ? "stopped: " : "ended: ")
               + (prompt.records().isEmpty() ? QByteArray() : prompt.records().first().text.toUtf8());
    });
    const QByteArray answer = program.ask("update", 5000);
    QVERIFY2(answer.startsWith(complete ? "ended: " : "stopped: ") && answer.contains(expect.toUtf8()), answer.constData());
    if (!complete)
        QCOMPARE(snapshot(dir(), {QStringLiteral("dbmigrate.LOG")}), before);
}

void tst_DbUpdate::everyFileGoesThroughTheFolderJudged_data()
{
    QTest::addColumn<QString>("site");   // update, first, interrupted
    QTest::addColumn<QString>("swapAt"); // the step at which the folder's path is pointed elsewhere
    QTest::addColumn<bool>("stopped");   // the update is stopped midway and puts the old database back
    QTest::addColumn<int>("end");
    QTest::addColumn<QStringList>("left"); // what the judged folder holds after the run
    const QStringList updated{"DKR.BAK", "DKR.MDB", "DKRBASE.MDB", "dbmigrate.LOG"};
    const QStringList installed{"DKR.MDB", "dbmigrate.LOG"};
    const QStringList putBack{"DKR.MDB", "DKRBASE.MDB", "dbmigrate.LOG"};
    const int complete = int(DatabaseUpdate::UpdateEnd::Complete);
    // A member of the site who may rename in the folder above the data folder puts a link to
    // another folder (one only root may enter) in its place while root's dbmigrate runs.
    QTest::newRow("an update, swapped as soon as the folder was judged")
        << QStringLiteral("update") << "Data Folder Judged" << false << complete << updated;
    QTest::newRow("an update, swapped before the old database is kept")
        << QStringLiteral("update") << "Before Marker" << false << complete << updated;
    QTest::newRow("an update stopped midway, swapped before the old database is put back")
        << QStringLiteral("update") << "Data Folder Judged" << true << int(DatabaseUpdate::UpdateEnd::Stopped) << putBack;
    QTest::newRow("a first installation, swapped as soon as the folder was judged")
        << QStringLiteral("first") << "Data Folder Judged" << false << complete << installed;
    QTest::newRow("a first installation, swapped just before the template is renamed")
        << QStringLiteral("first") << "Before Template Renamed" << false << complete << installed;
    QTest::newRow("an interrupted update undone, swapped as soon as the folder was judged")
        << QStringLiteral("interrupted") << "Data Folder Judged" << false << int(DatabaseUpdate::UpdateEnd::Recovered)
        << QStringList{"DKR.MDB", "DKRBASE.MDB", "dbmigrate.LOG"};
}

// dbmigrate works in the folder it judged: once the judgement is made, a link put in the data
// folder's place on its path (by whoever may rename in the folder above it) leads no step of
// the run elsewhere. Nothing is made, renamed, removed or written in the link's target, which
// holds the same files, and the run's work is done in the folder judged.
void tst_DbUpdate::everyFileGoesThroughTheFolderJudged()
{
    QFETCH(QString, site);
    QFETCH(QString, swapAt);
    QFETCH(bool, stopped);
    QFETCH(int, end);
    QFETCH(QStringList, left);
    QVERIFY(makeTemplate(dir()));
    if (site != QLatin1String("first"))
        QVERIFY(makeOldDatabase(dir()));
    if (site == QLatin1String("interrupted"))
        QVERIFY(QFile::rename(file(QStringLiteral("DKR.MDB")), file(QStringLiteral("DKR.BAK"))));
    if (stopped) {
        // Enough reservations that their pages lie behind everything read before them.
        auto db = open(file(QStringLiteral("DKR.MDB")));
        QVERIFY(db->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                                           "INSERT INTO Reservation (ID, LastName, Name) SELECT i, 'Filler', hex(randomblob(40)) FROM n")));
    }
    // The link's target holds a copy of every file of the site, which a run by the folder's
    // path would take for the site's own.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QVERIFY(QFile::setPermissions(elsewhere.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QStringList files = QDir(dir()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : files)
        QVERIFY(QFile::copy(file(name), QDir(elsewhere.path()).filePath(name)));
    const auto listing = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    };
    const QStringList namesBefore = listing(elsewhere.path());
    const auto before = snapshot(elsewhere.path());

    const QString data = QDir::cleanPath(dir());
    const QString judged = data + QStringLiteral(".judged");
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update "));
    RecordingProgress progress;
    progress.onStep = [&](const QString &step) {
        if (!stopped || step != QLatin1String("Reservations (Longest Step)"))
            return;
        // The disk fails under the kept database while its reservations are read.
        QFile bak(QDir(judged).filePath(QStringLiteral("DKR.BAK")));
        QVERIFY(bak.open(QIODevice::ReadWrite));
        bak.seek(8192);
        bak.write(QByteArray(int(bak.size() - 8192), char(0x5a)));
    };
    DatabaseUpdate update(dir(), QStringLiteral("/nowhere"), progress, prompt);
    bool swapped = false;
    update.setStepHook([&](const QString &step) {
        if (step != swapAt || swapped)
            return;
        swapped = true;
        QVERIFY(QFile::rename(data, judged));
        QVERIFY(QFile::link(elsewhere.path(), data));
    });
    const DatabaseUpdate::UpdateReport report = update.run();
    QVERIFY(swapped);
    const QString said = prompt.records().value(0).text;
    QCOMPARE(listing(elsewhere.path()), namesBefore);
    QCOMPARE(snapshot(elsewhere.path()), before);
    QVERIFY2(int(report.end) == end, qPrintable(said));
    // The run's work was done where it judged, and its messages name the folder as typed.
    QCOMPARE(QDir(judged).entryList(QDir::Files, QDir::Name), left);
    QVERIFY2(!said.contains(QStringLiteral("/proc/")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("/data/dbmigrate.LOG For Details")), qPrintable(said));
    if (stopped) {
        // The old database, damaged under the run, is back in its place.
        QVERIFY(report.oldDatabaseRestored);
    } else {
        auto database = open(QDir(judged).filePath(QStringLiteral("DKR.MDB")));
        QVERIFY(database);
        QVERIFY(col(*database, QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt() > 0);
    }
    QFile log(QDir(judged).filePath(QStringLiteral("dbmigrate.LOG")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    QVERIFY2(logged.contains("Session Ended"), logged.constData());
    QVERIFY2(!logged.contains("/proc/"), logged.constData());
    QVERIFY(QFile::remove(data));
    QVERIFY(QFile::rename(judged, data));
}

void tst_DbUpdate::refusesBadInput_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expect");
    QTest::newRow("foreign file as DKR.MDB") << "foreign"
                                             << "DKR.MDB cannot be updated: it is not a database file";
    QTest::newRow("damaged DKR.MDB") << "damaged"
                                     << "DKR.MDB is damaged";
    QTest::newRow("database of another program") << "other"
                                                 << "not a reservation database";
    QTest::newRow("no DKRBASE.MDB") << "nobase"
                                    << "DKRBASE.MDB was not found";
    QTest::newRow("DKRBASE.MDB not a database") << "badbase"
                                                << "DKRBASE.MDB cannot be used";
    QTest::newRow("DKRBASE.MDB of another program")
        << "otherbase"
        << "DKRBASE.MDB is not an empty reservation database: it has no Reservation table.";
    // The copy of the template cannot be opened: the database's own reason is given.
    QTest::newRow("damaged DKRBASE.MDB") << "damagedbase"
                                         << "' is not a database or is damaged: ";
}

void tst_DbUpdate::refusesBadInput()
{
    QFETCH(QString, kind);
    QFETCH(QString, expect);
    // A database of some other program under one of the system's names.
    const auto makeForeign = [&](const QString &name) {
        Result<std::unique_ptr<Database>> db = Database::create(file(name));
        return db && (*db)->execute(QStringLiteral("CREATE TABLE Invoices (No INTEGER)"));
    };
    // Keeps the header, scrambles the pages behind it.
    const auto scramble = [&](const QString &name) {
        QFile f(file(name));
        if (!f.open(QIODevice::ReadWrite))
            return false;
        const qint64 size = f.size();
        return f.seek(4096) && f.write(QByteArray(int(size - 4096), char(0x5a))) == size - 4096;
    };
    if (kind != QLatin1String("nobase")) {
        if (kind == QLatin1String("badbase")) {
            QVERIFY(m_site->writeDataFile(QStringLiteral("DKRBASE.MDB"), "MZ not a database at all"));
        } else if (kind == QLatin1String("otherbase")) {
            QVERIFY(makeForeign(QStringLiteral("DKRBASE.MDB")));
        } else if (kind == QLatin1String("damagedbase")) {
            QVERIFY(makeTemplate(dir()));
            QVERIFY(scramble(QStringLiteral("DKRBASE.MDB")));
        } else {
            QVERIFY(makeTemplate(dir()));
        }
    }
    if (kind == QLatin1String("foreign")) {
        QVERIFY(m_site->writeDataFile(QStringLiteral("DKR.MDB"), QByteArray(4096, 'Q')));
    } else if (kind == QLatin1String("damaged")) {
        QVERIFY(makeOldDatabase(dir()));
        QVERIFY(scramble(QStringLiteral("DKR.MDB")));
    } else if (kind == QLatin1String("other")) {
        QVERIFY(makeForeign(QStringLiteral("DKR.MDB")));
    } else {
        QVERIFY(makeOldDatabase(dir()));
    }
    const auto before = snapshot(dir(), {QStringLiteral("dbmigrate.LOG")});
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, expect);
    const auto result = update(prompt);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Stopped);
    QVERIFY(prompt.records().first().text.startsWith(QStringLiteral("Data Update Stopped at ")));
    QVERIFY(prompt.records().first().text.contains(QStringLiteral("The old database was left as it was.")));
    QCOMPARE(prompt.records().first().icon, Prompt::Critical);
    if (kind != QLatin1String("damaged")) // the check itself may roll a journal into a damaged file
        QCOMPARE(snapshot(dir(), {QStringLiteral("dbmigrate.LOG")}), before);
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("DKR.BAK"))));
    const QStringList log = logEvents(dir(), m_stamp);
    QVERIFY(log.last() == QStringLiteral("Session Ended"));
}

void tst_DbUpdate::refusesDatabaseOpenElsewhere()
{
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    auto holder = open(file(QStringLiteral("DKR.MDB")));
    QVERIFY(holder);
    const auto before = snapshot(dir(), {QStringLiteral("dbmigrate.LOG"), QStringLiteral("DKR.MDB-wal"),
                                         QStringLiteral("DKR.MDB-shm")});
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("DKR.MDB is in use by another program"));
    const auto result = update(prompt);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Stopped);
    QCOMPARE(snapshot(dir(), {QStringLiteral("dbmigrate.LOG"), QStringLiteral("DKR.MDB-wal"),
                              QStringLiteral("DKR.MDB-shm")}),
             before);
    QCOMPARE(col(*holder, QStringLiteral("SELECT count(*) FROM Reservation")), QStringLiteral("4"));
}

void tst_DbUpdate::refusesReadOnlyDirectory()
{
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    ScriptedPrompt warm; // the log exists already, as after an earlier run
    QVERIFY(m_site->writeDataFile(QStringLiteral("dbmigrate.LOG"), ""));
    const auto before = snapshot(dir(), {QStringLiteral("dbmigrate.LOG")});
    QVERIFY(QFile::setPermissions(dir(), QFile::ReadOwner | QFile::ExeOwner));
    {
        QFile probe(file(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            RERUN_WITHOUT_OVERRIDES(); // root writes into it
        }
    }
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("cannot be written"));
    const auto result = update(prompt);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Stopped);
    QCOMPARE(snapshot(dir(), {QStringLiteral("dbmigrate.LOG")}), before);
}

void tst_DbUpdate::refusesMissingDirectory()
{
    NoProgress none;
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("dbmigrate.LOG cannot be written"));
    DatabaseUpdate update(file(QStringLiteral("no/such/folder")), QString(), none, prompt);
    const auto result = update.run();
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Stopped);
    QVERIFY(prompt.records().first().text.contains(QStringLiteral("Nothing was changed")));
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("no"))));
}

void tst_DbUpdate::plantedAtTemplateCopyNamesIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("links") << "links";
    QTest::newRow("folder") << "folder";
}

void tst_DbUpdate::plantedAtTemplateCopyNamesIsLeftAlone()
{
    // The copy of the template once had a name anyone could know beforehand. Links planted
    // at it and at its journals' names (one to a file, the others to names that do not
    // exist yet), or a folder in its place, neither get written nor hold the update up.
    QFETCH(QString, kind);
    QTemporaryDir elsewhere;
    QString victim;
    QVERIFY(makeSiteAndOutside(elsewhere, &victim));
    const QString oldName = file(QStringLiteral("DKR.MDB.dbmigrate-new"));
    if (kind == QLatin1String("links")) {
        QVERIFY(QFile::copy(file(QStringLiteral("DKR.MDB")), victim));
        QVERIFY(QFile::link(victim, oldName));
        for (const char *suffix : {"-journal", "-wal", "-shm"})
            QVERIFY(QFile::link(victim + QLatin1String(suffix), oldName + QLatin1String(suffix)));
    } else {
        QVERIFY(QDir(dir()).mkdir(QStringLiteral("DKR.MDB.dbmigrate-new")));
        QVERIFY(QFile::copy(file(QStringLiteral("DKR.MDB")), QDir(oldName).filePath(QStringLiteral("kept"))));
    }
    const auto before = snapshot(elsewhere.path());
    const auto planted = snapshot(oldName);

    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete"));
    QCOMPARE(update(prompt).end, DatabaseUpdate::UpdateEnd::Complete);
    QVERIFY(prompt.problems().isEmpty());
    QCOMPARE(snapshot(elsewhere.path()), before);
    QCOMPARE(snapshot(oldName), planted);
    auto updated = open(file(QStringLiteral("DKR.MDB")));
    QCOMPARE(col(*updated, QStringLiteral("SELECT count(*) FROM Reservation")), QStringLiteral("4"));
}

void tst_DbUpdate::templateCopyHasAFreshHiddenName()
{
    // Nobody can know the copy's name before the run makes it, and no reader of the folder
    // takes it for one of its files.
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    const QStringList own{"DKR.BAK", "DKR.MDB", "DKRBASE.MDB", "dbmigrate.LOG", "DBMIGRATE.RUN"};
    QStringList copies;
    for (int run = 0; run < 2; ++run) {
        ScriptedPrompt prompt;
        if (run > 0)
            prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Overwrite?"));
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete"));
        NoProgress none;
        DatabaseUpdate update(dir(), QString(), none, prompt);
        update.setStepHook([&](const QString &step) {
            if (step != QLatin1String("Marker Written"))
                return;
            QStringList others = QDir(dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &name : own)
                others.removeAll(name);
            copies << others;
        });
        QCOMPARE(update.run().end, DatabaseUpdate::UpdateEnd::Complete);
        QVERIFY(prompt.problems().isEmpty());
    }
    QCOMPARE(copies.size(), 2);
    for (const QString &name : std::as_const(copies)) {
        QVERIFY2(name.startsWith(QLatin1String(".DKR.MDB.dbmigrate-")) && name.endsWith(QLatin1String(".part")),
                 qPrintable(name));
    }
    QVERIFY(copies.first() != copies.last());
}

void tst_DbUpdate::logThatIsNotAPlainFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a file") << "link";
    QTest::newRow("link to nothing") << "dangling";
    QTest::newRow("named pipe") << "pipe";
}

void tst_DbUpdate::logThatIsNotAPlainFileIsRefused()
{
    // The log lies in the shared data directory: whatever is planted at its name is neither
    // written through nor waited for, and the run changes nothing.
    QFETCH(QString, kind);
    QTemporaryDir elsewhere;
    QString victim;
    QVERIFY(makeSiteAndOutside(elsewhere, &victim));
    const QString log = file(QStringLiteral("dbmigrate.LOG"));
    if (kind == QLatin1String("link")) {
        QVERIFY(QFile::copy(file(QStringLiteral("DKRBASE.MDB")), victim));
        QVERIFY(QFile::link(victim, log));
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(QFile::link(victim, log));
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);
    }
    const auto before = snapshot(dir());
    const auto victimBefore = snapshot(elsewhere.path());

    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("dbmigrate.LOG cannot be written"));
    QCOMPARE(update(prompt).end, DatabaseUpdate::UpdateEnd::Stopped);
    QVERIFY(prompt.problems().isEmpty());
    QVERIFY(prompt.records().first().text.contains(QStringLiteral("Nothing was changed")));
    QCOMPARE(snapshot(dir()), before);
    QCOMPARE(snapshot(elsewhere.path()), victimBefore);
}

void tst_DbUpdate::tableMissingInNewDesignIsSkippedOnce()
{
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    {
        auto base = open(file(QStringLiteral("DKRBASE.MDB")));
        QVERIFY(base->execute(QStringLiteral("DROP TABLE PCode")));
        QVERIFY(base->execute(QStringLiteral("DROP TABLE Storage")));
    }
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, 8 Exceptions"));
    const auto result = update(prompt);
    QCOMPARE(result.exceptions, 8);
    const QStringList failures = logEvents(dir(), m_stamp).filter(QStringLiteral("has no table"));
    QCOMPARE(failures.size(), 3); // Resource (old design), Storage and PCode (new design)
    auto db = open(file(QStringLiteral("DKR.MDB")));
    QCOMPARE(col(*db, QStringLiteral("SELECT count(*) FROM MemorizedRepeat")), QStringLiteral("1"));
}

void tst_DbUpdate::rowsInSmallBatchesGiveTheSameResult()
{
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("6 Exceptions"));
    const auto result = update(prompt, nullptr, 1);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Complete);
    auto db = open(file(QStringLiteral("DKR.MDB")));
    QCOMPARE(col(*db, QStringLiteral("SELECT group_concat(Link, ',') FROM (SELECT Link FROM Reservation ORDER BY ID)")),
             QStringLiteral("0,0,2,0"));
    QCOMPARE(col(*db, QStringLiteral("SELECT count(*) FROM \"Note\"")), QStringLiteral("2"));
}

void tst_DbUpdate::stopMidwayPutsOldDatabaseBack()
{
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    // Enough reservations that their pages lie behind everything read before them.
    {
        auto db = open(file(QStringLiteral("DKR.MDB")));
        QVERIFY(db->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                                           "INSERT INTO Reservation (ID, LastName, Name) SELECT i, 'Filler', hex(randomblob(40)) FROM n")));
    }
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Stopped at Reservation"));
    RecordingProgress progress;
    qint64 bakSize = 0;
    progress.onStep = [&](const QString &step) {
        if (step != QLatin1String("Reservations (Longest Step)"))
            return;
        // The disk fails under the kept database while its reservations are read.
        QFile bak(file(QStringLiteral("DKR.BAK")));
        QVERIFY(bak.open(QIODevice::ReadWrite));
        bakSize = QFileInfo(bak).size();
        bak.seek(8192);
        bak.write(QByteArray(int(bak.size() - 8192), char(0x5a)));
    };
    const auto result = update(prompt, &progress);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Stopped);
    QCOMPARE(result.stoppedAt, QStringLiteral("Reservation"));
    QVERIFY(result.oldDatabaseRestored);
    QVERIFY(prompt.records().first().text.contains(QStringLiteral("The old database was put back as DKR.MDB.")));
    QVERIFY(!prompt.records().first().text.contains(QStringLiteral("Complete")));
    // The incomplete new file is gone, and the old one is DKR.MDB again.
    QCOMPARE(QDir(dir()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"DKR.MDB", "DKRBASE.MDB", "dbmigrate.LOG"}));
    QCOMPARE(QFileInfo(file(QStringLiteral("DKR.MDB"))).size(), bakSize);
    const QStringList log = logEvents(dir(), m_stamp);
    QVERIFY(log.contains(QStringLiteral("Restoring DKR.BAK as DKR.MDB Finished")));
    QVERIFY(log.contains(QStringLiteral("Data Update Stopped at Reservation")));
    QCOMPARE(log.last(), QStringLiteral("Session Ended"));
}

void tst_DbUpdate::refusedReservationHasNoNumber()
{
    // The new design refuses old reservation 57 (Jones without a link).
    QVERIFY(makeSiteRefusing(QStringLiteral("NEW.LastName = 'Jones' AND NEW.Link = 0"),
                             QStringLiteral("ABORT, 'refused by the new design'")));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, "));
    const auto result = update(prompt);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Complete);
    // Over the usual six: the refused row, the link to it, and its note, attendee and repeat.
    QCOMPARE(result.exceptions, 11);

    auto db = open(file(QStringLiteral("DKR.MDB")));
    QVERIFY(db);
    // 10, 58 and 200 are stored as 1, 2 and 3; 58 took the number the refused row would have had.
    QCOMPARE(col(*db, QStringLiteral("SELECT group_concat(ID || ':' || LastName || ':' || Link, ',') "
                                     "FROM (SELECT * FROM Reservation ORDER BY ID)")),
             QStringLiteral("1:Smith:0,2:Jones:0,3:Brown:0"));
    // Whatever referred to 57 names no reservation now, rather than the one that has its number.
    QCOMPARE(col(*db, QStringLiteral("SELECT Reservation FROM \"Note\" WHERE Name = 'Catering'")), QStringLiteral("0"));
    QCOMPARE(col(*db, QStringLiteral("SELECT ReservationID FROM Attendees WHERE LastName = 'Jones'")), QStringLiteral("0"));
    QCOMPARE(col(*db, QStringLiteral("SELECT ReservationID || ':' || Pattern FROM MemorizedRepeat")), QStringLiteral("0:W"));
    QCOMPARE(col(*db, QStringLiteral("SELECT ReservationID FROM PCode")), QStringLiteral("1"));

    const QStringList failures = logEvents(dir(), m_stamp).filter(QRegularExpression(QStringLiteral("^\\d+:")));
    QCOMPARE(failures.filter(QStringLiteral("refused by the new design")).size(), 1);
    QVERIFY(failures.filter(QStringLiteral("Link 57 ")).first().contains(QStringLiteral(" Reservation:Link")));
    QVERIFY(failures.filter(QStringLiteral("Reservation 57 ")).first().contains(QStringLiteral(" Note:Reservation")));
    QCOMPARE(failures.filter(QStringLiteral(" Attendees:ReservationID")).size(), 1);
    QCOMPARE(failures.filter(QStringLiteral(" MemorizedRepeat:ReservationID")).size(), 1);
}

void tst_DbUpdate::rolledBackBatchStopsTheRun()
{
    // A refusal that takes the whole open transaction with it: the rows written before it
    // in the same batch are gone, so the run must not go on as if they were stored.
    QVERIFY(makeSiteRefusing(QStringLiteral("NEW.LastName = 'Brown'"),
                             QStringLiteral("ROLLBACK, 'refused with the batch'")));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Stopped at Reservation"));
    const auto result = update(prompt);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Stopped);
    QVERIFY(result.oldDatabaseRestored);
    QVERIFY(!prompt.records().first().text.contains(QStringLiteral("Complete")));
    auto db = open(file(QStringLiteral("DKR.MDB")));
    QCOMPARE(col(*db, QStringLiteral("SELECT group_concat(ID, ',') FROM (SELECT ID FROM Reservation ORDER BY ID)")),
             QStringLiteral("10,57,58,200"));
}

void tst_DbUpdate::oldWriteAheadLogIsKeptAndLeftNowhere()
{
    QVERIFY(makeTemplate(dir()));
    // The old database as a program that stopped mid-work leaves it: the last reservation
    // lies only in the write-ahead log beside the file.
    QTemporaryDir elsewhere;
    QVERIFY(makeOldDatabase(elsewhere.path()));
    const QString oldPath = QDir(elsewhere.path()).filePath(QStringLiteral("DKR.MDB"));
    {
        Result<std::unique_ptr<Database>> opened = Database::open(oldPath, Database::Journal::Wal);
        QVERIFY2(opened, qPrintable(opened.reason()));
        const std::unique_ptr<Database> writer = opened.take();
        QVERIFY(writer->execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
        QVERIFY(writer->execute(QStringLiteral("INSERT INTO Reservation (ID, Asset, LastName) VALUES (300, 5, 'OnlyInLog')")));
        QVERIFY(QFileInfo(oldPath + QStringLiteral("-wal")).size() > 0);
        QVERIFY(QFile::copy(oldPath, file(QStringLiteral("DKR.MDB"))));
        QVERIFY(QFile::copy(oldPath + QStringLiteral("-wal"), file(QStringLiteral("DKR.MDB-wal"))));
    }
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, 6 Exceptions"));
    QCOMPARE(update(prompt).end, DatabaseUpdate::UpdateEnd::Complete);

    QCOMPARE(QDir(dir()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"DKR.BAK", "DKR.MDB", "DKRBASE.MDB", "dbmigrate.LOG"}));
    auto old = open(file(QStringLiteral("DKR.BAK")));
    QCOMPARE(col(*old, QStringLiteral("SELECT count(*) FROM Reservation WHERE ID = 300")), QStringLiteral("1"));
    old.reset();
    auto db = open(file(QStringLiteral("DKR.MDB")));
    QCOMPARE(col(*db, QStringLiteral("SELECT ID FROM Reservation WHERE LastName = 'OnlyInLog'")), QStringLiteral("5"));
}

void tst_DbUpdate::emptyOldDatabaseCountsNothing()
{
    QVERIFY(makeTemplate(dir()));
    const Outcome made = Schema::createDatabase(file(QStringLiteral("DKR.MDB")), Schema::Kind::Main);
    QVERIFY2(made, qPrintable(made.reason()));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, 0 Exceptions Encountered"));
    RecordingProgress progress;
    const auto result = update(prompt, &progress);
    QCOMPARE(result.end, DatabaseUpdate::UpdateEnd::Complete);
    // An empty Asset table is a count of 0, not a failure to move through it.
    QCOMPARE(result.exceptions, 0);
    QCOMPARE(progress.details.first(), QString()); // cleared at the start
    QVERIFY(progress.details.contains(QStringLiteral("Processing 0 Records")));
    auto db = open(file(QStringLiteral("DKR.MDB")));
    QCOMPARE(col(*db, QStringLiteral("SELECT group_concat(AssetID, ',') FROM (SELECT AssetID FROM Asset ORDER BY AssetID)")),
             QStringLiteral("1,90"));
}

void tst_DbUpdate::bothDatabasesHeldWhileTheRowsGoAcross()
{
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, 6 Exceptions"));
    NoProgress progress;
    DatabaseUpdate update(dir(), QStringLiteral("/nowhere"), progress, prompt);
    update.setBatchSize(1);
    QStringList commits, written, read;
    update.setStepHook([&](const QString &step) {
        if (!step.startsWith(QLatin1String("Committed ")))
            return;
        // Between two statements of the transfer another program, which does not wait,
        // tries to change the kept database and to read the new one.
        commits << step;
        SqliteConnection old(file(QStringLiteral("DKR.BAK")), QStringLiteral("rw"), 0);
        QSqlQuery change(old.database());
        if (old.isOpen() && change.exec(QStringLiteral("UPDATE Reservation SET LastName = 'Changed'")))
            written << step;
        change.finish();
        SqliteConnection fresh(file(QStringLiteral("DKR.MDB")), QStringLiteral("rw"), 0);
        QSqlQuery look(fresh.database());
        if (fresh.isOpen() && look.exec(QStringLiteral("SELECT count(*) FROM Reservation")) && look.next())
            read << step;
        look.finish();
    });
    QCOMPARE(update.run().end, DatabaseUpdate::UpdateEnd::Complete);
    QVERIFY(commits.contains(QStringLiteral("Committed Reservation")));
    QVERIFY(commits.contains(QStringLiteral("Committed Note")));
    QCOMPARE(written, QStringList());
    QCOMPARE(read, QStringList());
    auto old = open(file(QStringLiteral("DKR.BAK")));
    QCOMPARE(col(*old, QStringLiteral("SELECT count(*) FROM Reservation WHERE LastName = 'Changed'")), QStringLiteral("0"));
}

void tst_DbUpdate::linksEitherWayAreTranslated_data()
{
    QTest::addColumn<int>("batch");
    QTest::newRow("one batch") << 0;
    QTest::newRow("a row a batch") << 1;
    QTest::newRow("two rows a batch") << 2;
}

void tst_DbUpdate::linksEitherWayAreTranslated()
{
    // A link to a reservation stored before it, one to a reservation stored after it, and
    // one to a reservation that the update does not transfer, in every split of batches.
    QFETCH(int, batch);
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    {
        auto old = open(file(QStringLiteral("DKR.MDB")));
        QVERIFY(run(*old, {QStringLiteral("INSERT INTO Reservation (ID, LastName, Link) VALUES (300, 'Ahead', 302), "
                                          "(301, 'Behind', 300), (302, 'Target', 0), (303, 'Nowhere', 1234)")}));
    }
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, 7 Exceptions"));
    QCOMPARE(update(prompt, nullptr, batch).end, DatabaseUpdate::UpdateEnd::Complete);
    auto db = open(file(QStringLiteral("DKR.MDB")));
    // 10, 57, 58, 200 are 1 to 4; 300 to 303 are 5 to 8.
    QCOMPARE(col(*db, QStringLiteral("SELECT group_concat(ID || ':' || Link, ',') FROM (SELECT * FROM Reservation ORDER BY ID)")),
             QStringLiteral("1:0,2:0,3:2,4:0,5:7,6:5,7:0,8:0"));
    const QStringList failures = logEvents(dir(), m_stamp).filter(QRegularExpression(QStringLiteral("^\\d+:")));
    QCOMPARE(failures.filter(QStringLiteral("names no transferred reservation")).size(), 2);
    QVERIFY(failures.filter(QStringLiteral("Link 999 ")).first().startsWith(QStringLiteral("5:")));
    QVERIFY(failures.filter(QStringLiteral("Link 1234 ")).first().startsWith(QStringLiteral("6:")));
}

void tst_DbUpdate::stretchWithAnUnforeseenRefusalGoesRowByRow()
{
    // Duplicates among the old rows themselves clash with each other only in the new table:
    // the stretch that holds them is refused whole, and its rows are copied one by one
    // with the clash counted once.
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    {
        auto old = open(file(QStringLiteral("DKR.MDB")));
        QVERIFY(run(*old, {QStringLiteral("CREATE TABLE Areas2 AS SELECT * FROM Area"), QStringLiteral("DROP TABLE Area"),
                           QStringLiteral("CREATE TABLE Area (Name TEXT)"),
                           QStringLiteral("INSERT INTO Area (Name) VALUES ('East'), ('West'), ('east'), ('North'), ('Up')")}));
    }
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, 7 Exceptions"));
    QCOMPARE(update(prompt).end, DatabaseUpdate::UpdateEnd::Complete);
    auto db = open(file(QStringLiteral("DKR.MDB")));
    QCOMPARE(col(*db, QStringLiteral("SELECT group_concat(Name, ',') FROM (SELECT Name FROM Area ORDER BY rowid)")),
             QStringLiteral("North,East,West,Up"));
    const QStringList failures = logEvents(dir(), m_stamp).filter(QRegularExpression(QStringLiteral("^\\d+:")));
    QCOMPARE(failures.filter(QStringLiteral(" Area:Name")).size(), 2);
    for (int i = 0; i < failures.size(); ++i)
        QVERIFY2(failures.at(i).startsWith(QString::number(i + 1) + QLatin1Char(':')), qPrintable(failures.at(i)));
}

void tst_DbUpdate::waitListAutoNotesAndOwnQueriesAreKept_data()
{
    QTest::addColumn<int>("batch");
    QTest::newRow("one batch") << 0;
    QTest::newRow("a row a batch") << 1;
}

void tst_DbUpdate::waitListAutoNotesAndOwnQueriesAreKept()
{
    // A site's wait list with the notes and attendees of its requests, one request that would
    // move reservation 57 and one that names a reservation that does not exist, its automatic
    // notes, a saved query of its own and one of the template's queries that it had changed.
    // The template holds request 8 itself, so the site's request 8 needs a new number.
    QFETCH(int, batch);
    QVERIFY(makeTemplate(dir()));
    QVERIFY(makeOldDatabase(dir()));
    {
        auto base = open(file(QStringLiteral("DKRBASE.MDB")));
        addWaitListEntry(*base, {.id = 8, .name = "template request"});
    }
    const QString ownQuery = QStringLiteral("SELECT ID, Start FROM Reservation WHERE EventType = 'Setup'");
    {
        auto old = open(file(QStringLiteral("DKR.MDB")));
        addWaitListEntry(*old, {.id = 7, .asset = 5, .name = "moves 57", .last = "Jones", .first = "Bob", .more = {{"MoveID", 57}, {"Priority", 2}}});
        addWaitListEntry(*old, {.id = 8, .name = "moves nothing known", .more = {{"MoveID", 999}}});
        addWaitListEntry(*old, {.id = 9, .name = "no move", .more = {{"MoveID", 0}}});
        QVERIFY(run(*old, {QStringLiteral("INSERT INTO RequestNote (RequestID, Name, \"Note\", Cost) VALUES "
                                          "(7, 'Catering', 'coffee', 25000), (7, 'Setup', 'u-shape', 0), (3, 'Parking', 'one', 0)"),
                           QStringLiteral("INSERT INTO RequestAttendees (RequestID, LastName, FirstName) VALUES "
                                          "(7, 'Lee', 'Ann'), (8, 'Kim', 'Sam')"),
                           QStringLiteral("INSERT INTO AutoNotes (AssetID, EventType, StandardNote) VALUES "
                                          "(5, 'Meeting', 'Catering'), (1, 'Setup', 'Chairs')"),
                           QStringLiteral("INSERT INTO SavedQueries (Name, SQL) VALUES ('ServiceReservations', :sql)"), QStringLiteral("UPDATE SavedQueries SET SQL = 'SELECT 1' WHERE Name = 'FuturePerson'")},
                    {{}, {}, {}, {{"sql", ownQuery}}}));
    }
    const QString templateQuery = [this] {
        auto base = open(file(QStringLiteral("DKRBASE.MDB")));
        return col(*base, QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = 'FuturePerson'"));
    }();

    ScriptedPrompt prompt;
    // The usual six, and the request that would move a reservation the update does not know.
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("Data Update Complete, 7 Exceptions"));
    QCOMPARE(update(prompt, nullptr, batch).end, DatabaseUpdate::UpdateEnd::Complete);
    auto db = open(file(QStringLiteral("DKR.MDB")));
    QVERIFY(db);

    // Reservation 57 is 2 now; 999 names none, so that request moves nothing.
    // The site's other requests keep their numbers; 8 gets one after them all.
    QCOMPARE(col(*db, QStringLiteral("SELECT group_concat(RequestID || ':' || Name || ':' || MoveID, ',') "
                                     "FROM (SELECT * FROM ExWaitList ORDER BY RequestID)")),
             QStringLiteral("3:waiting:0,7:moves 57:2,8:template request:0,9:no move:0,10:moves nothing known:0"));
    QCOMPARE(col(*db, QStringLiteral("SELECT AssetID || ':' || LastName || ':' || Priority FROM ExWaitList WHERE RequestID = 7")),
             QStringLiteral("5:Jones:2"));
    // The notes and attendees stay with their requests, also with the one renumbered.
    QCOMPARE(col(*db, QStringLiteral("SELECT group_concat(RequestID || ':' || Name || ':' || \"Note\" || ':' || Cost, ',') "
                                     "FROM (SELECT * FROM RequestNote ORDER BY rowid)")),
             QStringLiteral("7:Catering:coffee:25000,7:Setup:u-shape:0,3:Parking:one:0"));
    QCOMPARE(col(*db, QStringLiteral("SELECT group_concat(RequestID || ':' || LastName, ',') "
                                     "FROM (SELECT * FROM RequestAttendees ORDER BY rowid)")),
             QStringLiteral("7:Lee,10:Kim"));
    QCOMPARE(col(*db, QStringLiteral("SELECT group_concat(AssetID || ':' || EventType || ':' || StandardNote, ',') "
                                     "FROM (SELECT * FROM AutoNotes ORDER BY rowid)")),
             QStringLiteral("5:Meeting:Catering,1:Setup:Chairs"));
    // The site's own query comes along; the template's own keeps the template's text.
    QCOMPARE(col(*db, QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = 'ServiceReservations'")), ownQuery);
    QCOMPARE(col(*db, QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = 'FuturePerson'")), templateQuery);

    const QStringList failures = logEvents(dir(), m_stamp).filter(QRegularExpression(QStringLiteral("^\\d+:")));
    const QStringList move = failures.filter(QStringLiteral("MoveID 999 names no transferred reservation; set to 0"));
    QCOMPARE(move.size(), 1);
    QVERIFY2(move.first().endsWith(QStringLiteral(" ExWaitList:MoveID")), qPrintable(move.first()));
}

QTEST_GUILESS_MAIN(tst_DbUpdate)
#include "tst_dbupdate.moc"
