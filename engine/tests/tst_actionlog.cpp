// The action log: one row in DKRLOG.MDB for each add, change, move and delete, while
// Database/Logging is on.

#include "ActionLog.h"
#include "AppControl.h"
#include "ChildProcess.h"
#include "DataFolder.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "PrintingPrompt.h"
#include "Reservation.h"
#include "ReservationSite.h"
#include "Schema.h"
#include "ScriptedPrompt.h"
#include "Shutdown.h"
#include "SiteUser.h"
#include "SiteUserProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The users of a site that share its data folder through their group.
constexpr uid_t SiteOwner = 53101;
constexpr gid_t SiteGroup = 53100;

// A program of one user of the site with its own connection to DKR.MDB and its own action
// log: "stage <ID>" stores an entry for reservation ID, "move" moves what waits into the log;
// each answered "ok" or why it failed.
SiteUserProgram::Serve logDesk(const QString &mainPath)
{
    auto main = std::make_shared<std::unique_ptr<Database>>();
    auto log = std::make_shared<ActionLog>([](const QString &text) { return text; });
    return [main, log, mainPath](const QByteArray &command) -> QByteArray {
        Outcome done = Outcome::done();
        if (!*main) {
            // Opened as a program opens it, through its folder judged: the log goes beside it.
            const Result<DataFolder> folder =
                DataFolder::judge(QFileInfo(mainPath).absolutePath(), SiteFolder::OnRefusal::Ends, DataFolder::Settings::NotRead);
            if (!folder)
                return folder.reason().toUtf8();
            Result<std::unique_ptr<Database>> opened = folder->openDatabase(QFileInfo(mainPath).fileName());
            if (!opened)
                return opened.reason().toUtf8();
            *main = opened.take();
        }
        if (command.startsWith("stage ")) {
            const Result<DbChange> staged = (*main)->execute(
                QStringLiteral("INSERT INTO LogPending (Nonce, \"Date\", \"User\", Change, Comment, ID, Asset) "
                               "VALUES (:id, '2026-03-02 11:00:00', 'Desk', 'Add', '<none>', :id, 1)"),
                {{QStringLiteral("id"), command.mid(6).toLongLong()}});
            done = staged ? Outcome::done() : staged.outcome();
        } else if (command == "move") {
            done = log->move(**main, false);
        }
        return (done ? QStringLiteral("ok") : done.reason()).toUtf8();
    };
}

// The argument that makes this program a desk that adds a meeting as dkmain's reservation
// dialog adds it (a `Reservation` on the registered main database) and answers its first
// error box Abort (see main).
constexpr char AbortingAdd[] = "--aborting-add";

// What a desk that answered Abort left: its exit code, the boxes it showed, and whether its
// add came back (it must not: Abort ends the program inside the box).
struct AbortedRun
{
    int code = 0;
    QStringList boxes;
    bool returned = false;
    QByteArray output;
};

} // namespace

class tst_ActionLog : public QObject, protected ReservationFixture
{
    Q_OBJECT

private:
    QString logPath() const { return QDir(site->dir().dataDir()).filePath(QStringLiteral("DKRLOG.MDB")); }
    DbRows logRows()
    {
        const Result<std::unique_ptr<Database>> log = Database::open(logPath());
        return log ? (*log)->query(QStringLiteral("SELECT * FROM Log ORDER BY ChangeID")).valueOr({}) : DbRows();
    }
    QStringList logChanges()
    {
        QStringList changes;
        for (const DbRow &row : logRows())
            changes.append(row.text("Change") + QLatin1Char(' ') + row.text("ID"));
        return changes;
    }
    void runOnLog(const QString &sql)
    {
        const Result<std::unique_ptr<Database>> log = Database::open(logPath());
        QVERIFY(log);
        QVERIFY2((*log)->execute(sql), qPrintable(sql));
    }
    qint64 waiting() { return site->count({}, {}, QStringLiteral("LogPending")); }
    // Whether another desk could take DKR.MDB's write lock at once.
    bool writeLockIsFree()
    {
        const Result<std::unique_ptr<Database>> other = Database::open(site->dir().databasePath());
        if (!other)
            return false;
        (*other)->setBusyTimeout(0);
        Transaction tx(**other);
        return tx.isActive();
    }

    // Runs this program as a desk adding Jo Smith's meeting on the test's site, answering Abort.
    static AbortedRun addAndAbortInAChild()
    {
        AbortedRun run;
        run.code = ChildProcess::runSelf({QLatin1String(AbortingAdd)}, QProcessEnvironment(), &run.output);
        for (const QByteArray &line : run.output.split('\n')) {
            if (line.startsWith("box: "))
                run.boxes.append(QString::fromLocal8Bit(line.mid(5)));
            run.returned = run.returned || line.startsWith("returned");
        }
        return run;
    }
    static void checkEndedOnAbort(const AbortedRun &run, const QString &procedure)
    {
        QVERIFY2(!run.output.contains("Sanitizer") && !run.output.contains("runtime error"), run.output.constData());
        QVERIFY2(run.boxes.size() == 1 && run.boxes.first().contains(QStringLiteral("Procedure = ") + procedure),
                 run.output.constData());
        QVERIFY2(!run.returned, run.output.constData());
        QCOMPARE(run.code, ErrorExitCode);
    }

public:
    // In the child: the add of dkmain's reservation dialog on the main database the program
    // opened, with the program's end installed; the first error box is answered Abort.
    static int addAndAbort(int argc, char **argv)
    {
        QCoreApplication app(argc, argv);
        TestFixture fixture(At(2026, 3, 2, 12, 0));
        InstallProgramEnd();
        PrintingPrompt prompt;
        if (!OpenMainDatabase())
            return 3;
        Reservation r(*dbMain());
        r.setLogName(QStringLiteral("Ida"));
        r.SetCurrent(-3);
        r.setNAsset(1);
        r.setDtmStart(At(2026, 3, 3, 9, 0));
        r.setDtmEnd(At(2026, 3, 3, 11, 0));
        r.setStrName(QStringLiteral("Review"));
        r.setStrEvent(QStringLiteral("Meeting"));
        r.setStrLast(QStringLiteral("Smith"));
        r.setStrFirst(QStringLiteral("Jo"));
        const Result<int> added = r.Add();
        PrintingPrompt::print(QStringLiteral("returned: ") + (added ? QString::number(*added) : added.reason()));
        return 0;
    }

private slots:
    void init()
    {
        AppControl::reset();
        QVERIFY(startSite({QStringLiteral("Room 1")}));
    }
    void cleanup()
    {
        const QString problems = finishSite();
        AppControl::reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void loggingOffTouchesNothing()
    {
        site->setting("[Database]\r\nLogging=0\r\nComments=1\r\n");
        QVERIFY(QFile::remove(logPath())); // it need not even exist
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        r.setStrCode1(QStringLiteral("x"));
        QVERIFY(r.Save());
        QVERIFY(r.Delete());
        QVERIFY(prompt->records().isEmpty());
        QVERIFY(!QFile::exists(logPath()));
    }

    void oneNamePromptPerRecord()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        prompt->expectInput(QStringLiteral("Ann"), false, QStringLiteral("Enter your name for the log file"));
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        r.setStrCode1(QStringLiteral("x"));
        QVERIFY(r.Save());
        r.setDtmEnd(At(2026, 3, 3, 12, 0));
        QVERIFY(r.Save());
        QVERIFY(r.Delete());
        QCOMPARE(prompt->records().size(), 1);
        QCOMPARE(prompt->records().first().title, QStringLiteral("Deskora Action Log"));

        const DbRows rows = logRows();
        QCOMPARE(rows.size(), 4);
        const QStringList changes{QStringLiteral("Add"), QStringLiteral("Changed"), QStringLiteral("Moved"),
                                  QStringLiteral("Delete")};
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].text("Change"), changes[i]);
            QCOMPARE(rows[i].text("User"), QStringLiteral("Ann"));
            QCOMPARE(rows[i].text("Comment"), QStringLiteral("<none>"));
            QCOMPARE(rows[i].integer("ID"), id);
        }
        const DbRow &add = rows.first();
        QCOMPARE(add.dateTime("Date"), site->clock().now());
        QCOMPARE(add.dateTime("Start"), At(2026, 3, 3, 9, 0));
        QCOMPARE(add.text("Name"), QStringLiteral("Review"));
        QCOMPARE(add.text("LastName"), QStringLiteral("Smith"));
        QCOMPARE(add.integer("Asset"), 1);
        // Empty texts stay unwritten.
        QVERIFY(add.isNull("Area"));
        QVERIFY(add.isNull("Code1"));
        QCOMPARE(rows[1].text("Code1"), QStringLiteral("x"));
        QCOMPARE(rows[3].dateTime("End"), At(2026, 3, 3, 12, 0));

        // Another record asks again.
        prompt->expectInput(QStringLiteral("Bo"));
        Reservation other(*site->db);
        QVERIFY(site->addMeeting(other, 1, At(2026, 3, 5, 9, 0), At(2026, 3, 5, 10, 0)) > 0);
        QCOMPARE(logRows().last().text("User"), QStringLiteral("Bo"));
    }

    void emptyOrCancelledNameAsksAgain()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        prompt->expectInput(QString());
        prompt->expectInput(QStringLiteral("typed"), true);
        prompt->expectInput(QStringLiteral("Cy"));
        Reservation r(*site->db);
        QVERIFY(site->addMeeting(r) > 0);
        QCOMPARE(logRows().first().text("User"), QStringLiteral("Cy"));
    }

    void presetNameAsksNobody()
    {
        site->setting("[Database]\r\nLogging=1\r\nComments=1\r\n");
        Reservation r(*site->db, UnattendedReservationRules);
        r.setLogName(QStringLiteral("Tele-Reservation"));
        QVERIFY(site->addMeeting(r) > 0);
        QVERIFY(prompt->records().isEmpty());
        QCOMPARE(logRows().first().text("User"), QStringLiteral("Tele-Reservation"));
        QCOMPARE(logRows().first().text("Comment"), QStringLiteral("<none>"));
    }

    void commentsAreAskedForEachAction()
    {
        site->setting("[Database]\r\nLogging=1\r\nComments=1\r\n");
        prompt->expectInput(QStringLiteral("Di"));
        prompt->expectInput(QStringLiteral("booked by phone"), false, QStringLiteral("Enter Comment for the log file"));
        prompt->expectInput(QString());
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        QCOMPARE(prompt->records().at(1).title, QStringLiteral("Add"));
        QVERIFY(r.Delete());
        QCOMPARE(prompt->records().at(2).title, QStringLiteral("Delete"));
        const DbRows rows = logRows();
        QCOMPARE(rows[0].text("Comment"), QStringLiteral("booked by phone"));
        QCOMPARE(rows[1].text("Comment"), QStringLiteral("<none>"));
    }

    // The name and the comment are asked before the change takes the write lock: other desks
    // book meanwhile.
    void questionsAreAskedBeforeTheWriteLock()
    {
        site->setting("[Database]\r\nLogging=1\r\nComments=1\r\n");
        // The script's answers, given once another desk was seen to take the lock meanwhile.
        struct WatchingPrompt : ScriptedPrompt
        {
            std::function<void()> whileAsked;
            QString input(const QString &text, const QString &title, const QString &defaultText, bool *ok) override
            {
                whileAsked();
                return ScriptedPrompt::input(text, title, defaultText, ok);
            }
        } watching;
        bool free = true;
        watching.whileAsked = [&] { free = free && writeLockIsFree(); };
        watching.expectInput(QStringLiteral("Di"));
        watching.expectInput(QStringLiteral("first"));
        watching.expectInput(QStringLiteral("later"));
        const auto restore = qScopeGuard([&] { Prompt::setInstance(prompt); });
        Reservation r(*site->db);
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        r.setDtmEnd(At(2026, 3, 3, 12, 0));
        QVERIFY(r.Save());
        QVERIFY(free);
        QVERIFY(watching.problems().isEmpty());
        QCOMPARE(watching.records().size(), 3);
        QCOMPARE(watching.records().at(2).title, QStringLiteral("Moved"));
        const DbRows rows = logRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].text("Comment"), QStringLiteral("later"));
        QCOMPARE(rows[1].dateTime("End"), At(2026, 3, 3, 12, 0));
        QCOMPARE(waiting(), 0);
    }

    // An add the checks refuse is refused before its user is asked a name for the log, and
    // logs nothing; the next add that can be made asks it.
    void refusedAddAsksNoName_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::newRow("taken") << true;
        QTest::newRow("closed at that hour") << false;
    }
    void refusedAddAsksNoName()
    {
        QFETCH(bool, taken);
        site->setting("[Database]\r\nLogging=1\r\n");
        if (taken)
            site->reservation(1, At(2026, 3, 3, 8, 0), At(2026, 3, 3, 10, 0));
        else
            site->asset(2, QStringLiteral("Hall"), {{QStringLiteral("LimitHours"), 1}, {QStringLiteral("TuesdayOpen"), 720}, {QStringLiteral("TuesdayClose"), 1020}});
        Reservation r(*site->db);
        QCOMPARE(site->addMeeting(r, taken ? 1 : 2), -1);
        QVERIFY2(prompt->records().isEmpty(), qPrintable(prompt->problems().join('\n')));
        const Result<int> again = r.Add();
        QCOMPARE(again.reason(), taken ? Reservation::kConflict : Reservation::kClosed);
        QVERIFY2(prompt->records().isEmpty(), qPrintable(prompt->problems().join('\n')));
        QVERIFY(logRows().isEmpty());

        prompt->expectInput(QStringLiteral("Ann"), false, QStringLiteral("Enter your name for the log file"));
        QVERIFY(site->addMeeting(r, 1, At(2026, 3, 4, 9, 0), At(2026, 3, 4, 10, 0)) > 0);
        QCOMPARE(logRows().size(), 1);
    }

    // Changes made inside a caller's transaction are logged only when it commits: a location's
    // deletion that fails halfway, or a merge given up, leaves no entry of what it undid. The
    // entries wait in DKR.MDB until the caller moves them after its commit.
    void changesOfATransactionRolledBackLeaveNoEntry_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("committed") << true;
        QTest::newRow("rolled back") << false;
    }
    void changesOfATransactionRolledBackLeaveNoEntry()
    {
        QFETCH(bool, commit);
        site->setting("[Database]\r\nLogging=1\r\n");
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("Hal"));
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        {
            Transaction outer(*site->db);
            QVERIFY(outer.isActive());
            r.setStrCode1(QStringLiteral("x"));
            QVERIFY(r.Save());
            r.setDtmStart(At(2026, 3, 10, 9, 0));
            r.setDtmEnd(At(2026, 3, 10, 10, 0));
            const int copy = r.Copy().valueOr(-1);
            QVERIFY(copy > 0);
            QVERIFY(r.Delete());
            // Nothing reaches the log before the transaction is stored.
            QCOMPARE(logRows().size(), 1);
            if (commit)
                QVERIFY(outer.commit());
        }
        // What the caller does once its transaction is over.
        r.moveWaitingLog();
        const QString add = QStringLiteral("Add %1").arg(id);
        const QStringList expected =
            commit ? QStringList{add, QStringLiteral("Changed %1").arg(id), QStringLiteral("Add %1").arg(id + 1),
                                 QStringLiteral("Delete %1").arg(id + 1)}
                   : QStringList{add};
        QCOMPARE(logChanges(), expected);
        QCOMPARE(waiting(), 0);
        QCOMPARE(site->count(), 1);
    }

    // The "Log Write" box decides when the entry cannot be written: Retry writes it once the
    // log is mended, Ignore keeps the change without it. No box is open under the write lock.
    // Abort ends the program (a desk of its own, adding as dkmain's dialog adds): the change
    // stays stored and its entry waits, for the next change to move once the log is mended.
    void logThatCannotBeWrittenAsksRetryIgnoreOrAbort_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Retry") << int(Prompt::AnswerRetry);
        QTest::newRow("Ignore") << int(Prompt::AnswerIgnore);
        QTest::newRow("Abort") << int(Prompt::AnswerAbort);
    }
    void logThatCannotBeWrittenAsksRetryIgnoreOrAbort()
    {
        QFETCH(int, answer);
        const bool retry = answer == Prompt::AnswerRetry;
        site->setting("[Database]\r\nLogging=1\r\n");
        runOnLog(QStringLiteral("ALTER TABLE Log RENAME TO Elsewhere"));
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("Ida"));
        int id = 0;
        if (answer == Prompt::AnswerAbort) {
            const AbortedRun run = addAndAbortInAChild();
            checkEndedOnAbort(run, QStringLiteral("Log Write"));
            const DbRows added = site->rows(QStringLiteral("SELECT ID FROM Reservation"));
            QCOMPARE(added.size(), 1);
            id = int(added.first().integer("ID"));
            QCOMPARE(site->count(QStringLiteral("GivenUp = 0"), {}, QStringLiteral("LogPending")), 1);
            QVERIFY(r.SetCurrent(id));
        } else {
            bool free = false;
            prompt->expectMessage(Prompt::Answer(answer), QStringLiteral("Procedure = Log Write"), [&] {
                free = writeLockIsFree();
                if (retry)
                    runOnLog(QStringLiteral("ALTER TABLE Elsewhere RENAME TO Log"));
            });
            id = site->addMeeting(r);
            QVERIFY(id > 0);
            QVERIFY(free);
        }
        QCOMPARE(site->count(), 1);
        if (!retry)
            runOnLog(QStringLiteral("ALTER TABLE Elsewhere RENAME TO Log"));
        QCOMPARE(logChanges(), retry ? QStringList{QStringLiteral("Add %1").arg(id)} : QStringList());
        // The next change is logged again, after an entry left waiting; one given up is never
        // written.
        r.setStrCode1(QStringLiteral("y"));
        QVERIFY(r.Save());
        const QString add = QStringLiteral("Add %1").arg(id);
        const QString changed = QStringLiteral("Changed %1").arg(id);
        QCOMPARE(logChanges(), (answer == Prompt::AnswerIgnore ? QStringList{changed} : QStringList{add, changed}));
        QCOMPARE(waiting(), 0);
    }

    // Entries a writer left in DKR.MDB (killed after its commit, or after moving them but
    // before removing them) are moved by the next writer, in their order, and never twice.
    void entriesLeftBehindAreMovedOnceInTheirOrder_data()
    {
        QTest::addColumn<QString>("marker"); // what LogMoved holds of the entry left behind
        QTest::addColumn<bool>("inLog");     // whether it was moved already
        QTest::addColumn<bool>("givenUp");   // Ignore on the "Log Write" box
        QTest::newRow("killed before moving") << QString() << false << false;
        QTest::newRow("killed before removing") << QStringLiteral("same") << true << false;
        QTest::newRow("same number of another database") << QStringLiteral("other") << false << false;
        QTest::newRow("given up") << QString() << false << true;
    }
    void entriesLeftBehindAreMovedOnceInTheirOrder()
    {
        QFETCH(QString, marker);
        QFETCH(bool, inLog);
        QFETCH(bool, givenUp);
        site->setting("[Database]\r\nLogging=1\r\n");
        site->run(QStringLiteral("INSERT INTO LogPending (PendingID, Nonce, GivenUp, \"Date\", \"User\", Change, Comment, "
                                 "ID, Asset, Permanent) VALUES (7, 4242, :givenUp, '2026-03-02 11:00:00', 'Kim', 'Moved', "
                                 "'<none>', 900, 1, 0)"),
                  {{QStringLiteral("givenUp"), givenUp ? 1 : 0}});
        if (inLog)
            runOnLog(QStringLiteral("INSERT INTO Log (\"Date\", \"User\", Change, Comment, ID, Asset) "
                                    "VALUES ('2026-03-02 11:00:00', 'Kim', 'Moved', '<none>', 900, 1)"));
        if (!marker.isEmpty())
            runOnLog(QStringLiteral("INSERT INTO LogMoved (Slot, PendingID, Nonce) VALUES (1, 7, %1)")
                         .arg(marker == QLatin1String("same") ? 4242 : 99));
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("Lu"));
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        QCOMPARE(waiting(), 0);
        if (givenUp) {
            QCOMPARE(logChanges(), QStringList{QStringLiteral("Add %1").arg(id)});
            return;
        }
        QCOMPARE(logChanges(), (QStringList{QStringLiteral("Moved 900"), QStringLiteral("Add %1").arg(id)}));
        QCOMPARE(logRows().first().text("User"), QStringLiteral("Kim"));
        QVERIFY(logRows().first().isNull("Name")); // unset fields stay unset
    }

    // An entry's fields reach table Log as they were when the change was stored; a field the
    // entry leaves unset (an empty text) keeps the table's default, whatever the log's maker
    // chose for it.
    void entryCarriesItsFieldsAndLeavesUnsetOnesToTheTable_data()
    {
        QTest::addColumn<bool>("texts");
        QTest::newRow("every field given") << true;
        QTest::newRow("texts left empty") << false;
    }
    void entryCarriesItsFieldsAndLeavesUnsetOnesToTheTable()
    {
        QFETCH(bool, texts);
        runOnLog(QStringLiteral("DROP TABLE Log"));
        runOnLog(QStringLiteral(
            "CREATE TABLE Log (ChangeID INTEGER PRIMARY KEY AUTOINCREMENT, \"Date\" TEXT, \"User\" TEXT, Change TEXT, "
            "Comment TEXT, ID INTEGER DEFAULT 0, Start TEXT, \"End\" TEXT, Name TEXT DEFAULT 'no name', Asset INTEGER "
            "DEFAULT 0, EventType TEXT DEFAULT 'no type', LastName TEXT DEFAULT 'no last', FirstName TEXT DEFAULT "
            "'no first', Organization TEXT DEFAULT 'no organization', Area TEXT DEFAULT 'no area', Code1 TEXT DEFAULT "
            "'no code', Link INTEGER DEFAULT 0, Attendees INTEGER DEFAULT 0, Permanent INTEGER NOT NULL DEFAULT 0)"));
        site->setting("[Database]\r\nLogging=1\r\n");
        site->clock().set(At(2026, 3, 2, 12, 30));
        auto r = site->record(1, At(2026, 3, 4, 8, 0), At(2026, 3, 4, 17, 30), texts ? QStringLiteral("Meeting") : QString());
        r->setLogName(QStringLiteral("Ines"));
        if (texts) {
            r->setStrName(QStringLiteral("Board"));
            r->setStrLast(QStringLiteral("Okafor"));
            r->setStrFirst(QStringLiteral("Ines"));
            r->setStrOrganization(QStringLiteral("Finance"));
            r->setStrArea(QStringLiteral("North"));
            r->setStrCode1(QStringLiteral("C-17"));
        }
        r->setNAttendees(12);
        r->setNPermanent(true);
        const int id = r->Add().valueOr(-1);
        QVERIFY(id > 0);
        const DbRows rows = logRows();
        QCOMPARE(rows.size(), 1);
        const DbRow &entry = rows.first();
        QStringList fields;
        for (const char *field : {"Date", "User", "Change", "Comment", "ID", "Start", "End", "Name", "Asset", "EventType",
                                  "LastName", "FirstName", "Organization", "Area", "Code1", "Link", "Attendees",
                                  "Permanent"})
            fields.append(QLatin1String(field) + QLatin1Char('=') + entry.text(QLatin1String(field)));
        QStringList expected{QStringLiteral("Date=2026-03-02 12:30:00"), QStringLiteral("User=Ines"),
                             QStringLiteral("Change=Add"), QStringLiteral("Comment=<none>"),
                             QStringLiteral("ID=%1").arg(id), QStringLiteral("Start=2026-03-04 08:00:00"),
                             QStringLiteral("End=2026-03-04 17:30:00")};
        expected += texts ? QStringList{QStringLiteral("Name=Board"), QStringLiteral("Asset=1"),
                                        QStringLiteral("EventType=Meeting"), QStringLiteral("LastName=Okafor"),
                                        QStringLiteral("FirstName=Ines"), QStringLiteral("Organization=Finance"),
                                        QStringLiteral("Area=North"), QStringLiteral("Code1=C-17")}
                          : QStringList{QStringLiteral("Name=no name"), QStringLiteral("Asset=1"),
                                        QStringLiteral("EventType=no type"), QStringLiteral("LastName=no last"),
                                        QStringLiteral("FirstName=no first"), QStringLiteral("Organization=no organization"),
                                        QStringLiteral("Area=no area"), QStringLiteral("Code1=no code")};
        expected += QStringList{QStringLiteral("Link=0"), QStringLiteral("Attendees=12"), QStringLiteral("Permanent=1")};
        QCOMPARE(fields, expected);
    }

    // A site whose databases were made before the log's queue: the tables are made as needed.
    void databasesMadeBeforeTheQueueGetItsTables()
    {
        site->run(QStringLiteral("DROP TABLE LogPending"));
        runOnLog(QStringLiteral("DROP TABLE LogMoved"));
        site->setting("[Database]\r\nLogging=1\r\n");
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("Mo"));
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        QCOMPARE(logChanges(), QStringList{QStringLiteral("Add %1").arg(id)});
        QCOMPARE(waiting(), 0);
    }

    void actionWordIsCutToTenCharacters()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("Ed"));
        r.setTranslator([](const QString &text) {
            return text == QLatin1String("Add") ? QStringLiteral("Hinzugefuegt") : text;
        });
        QVERIFY(site->addMeeting(r) > 0);
        QCOMPARE(logRows().first().text("Change"), QStringLiteral("Hinzugefue"));
    }

    void copyLogsEachStoredRowAfterItsTransaction()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("Fay"));
        const int id = site->addMeeting(r);
        site->asset(3, QStringLiteral("Room 3"));
        site->reservation(3, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 11, 0), QStringLiteral("Guest Extension"), id);
        r.setDtmStart(At(2026, 3, 9, 9, 0));
        r.setDtmEnd(At(2026, 3, 9, 10, 0));
        const int copyId = r.Copy().valueOr(-1);
        QVERIFY(copyId > 0);
        const DbRows rows = logRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].integer("ID"), copyId);
        QCOMPARE(rows[2].text("EventType"), QStringLiteral("Guest Extension"));
        QCOMPARE(rows[2].integer("Link"), copyId);
    }

    // Database/Logging that is no number goes to the box of the add, before its transaction:
    // Retry reads it again, Ignore stores the reservation without an entry, Abort ends the
    // program (a desk of its own, adding as dkmain's dialog adds) with nothing stored.
    void settingThatIsNoNumberIsReported_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Retry") << int(Prompt::AnswerRetry);
        QTest::newRow("Ignore") << int(Prompt::AnswerIgnore);
        QTest::newRow("Abort") << int(Prompt::AnswerAbort);
    }
    void settingThatIsNoNumberIsReported()
    {
        QFETCH(int, answer);
        site->setting("[Database]\r\nLogging=often\r\n");
        if (answer == Prompt::AnswerAbort) {
            checkEndedOnAbort(addAndAbortInAChild(), QStringLiteral("Add"));
            QCOMPARE(site->count(), 0);
            QCOMPARE(waiting(), 0);
            QCOMPARE(logChanges(), QStringList());
            return;
        }
        prompt->expectMessage(Prompt::Answer(answer), QStringLiteral("Procedure = Add"), [&] {
            if (answer == Prompt::AnswerRetry)
                site->setting("[Database]\r\nLogging=1\r\n");
        });
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("Ida"));
        const int id = site->addMeeting(r);
        QVERIFY(id > 0);
        QCOMPARE(site->count(), 1);
        QCOMPARE(logChanges(), answer == Prompt::AnswerRetry ? QStringList{QStringLiteral("Add %1").arg(id)} : QStringList());
    }

    // Where nothing ends the process (no end handler, as in a test), a Reservation on the main
    // database that Abort closed under it runs nothing more, and gives no entry up.
    void withoutAnEndHandlerNothingRunsAfterAbort_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<bool>("stored");
        QTest::newRow("Logging=often") << QByteArray("[Database]\r\nLogging=often\r\n") << "Add" << false;
        QTest::newRow("Log Write") << QByteArray("[Database]\r\nLogging=1\r\n") << "Log Write" << true;
    }
    void withoutAnEndHandlerNothingRunsAfterAbort()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, procedure);
        QFETCH(bool, stored);
        site->setting(settings);
        runOnLog(QStringLiteral("ALTER TABLE Log RENAME TO Elsewhere"));
        SetMainDatabase(site->dir().openMain());
        const auto closed = qScopeGuard([] { CloseAllDatabases(); });
        prompt->expectMessage(Prompt::AnswerAbort, QStringLiteral("Procedure = ") + procedure);
        Reservation r(*dbMain());
        r.setLogName(QStringLiteral("Ida"));
        QCOMPARE(site->addMeeting(r) > 0, stored);
        // Closed, never destroyed: the operation that asked still holds it.
        QVERIFY(dbMain() && !dbMain()->isOpen());
        QVERIFY(Aborting());
        QCOMPARE(AppControl::exitCode(), ErrorExitCode);
        // Nothing more is asked, and the record answers without touching the closed database.
        QVERIFY(!r.Save());
        QVERIFY(!r.Delete());
        QCOMPARE(prompt->records().size(), 1);
        QCOMPARE(site->count(), stored ? 1 : 0);
        QCOMPARE(site->count(QStringLiteral("GivenUp = 0"), {}, QStringLiteral("LogPending")), stored ? 1 : 0);
    }

    void missingLogDatabaseEndsTheProgram()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        QVERIFY(QFile::remove(logPath()));
        prompt->expectMessage(Prompt::AnswerIgnore);
        int unloads = 0;
        SetWindowUnloader([&unloads] { ++unloads; });
        const auto noUnloader = qScopeGuard([] { SetWindowUnloader({}); });
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("Gil"));
        QVERIFY(site->addMeeting(r) > 0);
        // Ended at once, on an error, the way Abort ends it, closing no window; the entry
        // waits.
        QVERIFY(AppControl::quitRequested());
        QVERIFY(Aborting());
        QCOMPARE(AppControl::exitCode(), ErrorExitCode);
        QCOMPARE(unloads, 0);
        QCOMPARE(site->count(QStringLiteral("GivenUp = 0"), {}, QStringLiteral("LogPending")), 1);
        QVERIFY(!QFile::exists(logPath())); // never created by the programs
        // The box keeps the open's words and the error number in place of a module, and says
        // that the booking is stored and only its entry waits: the person does not book again.
        QCOMPARE(prompt->records().size(), 1);
        const QString missing = QDir::toNativeSeparators(QDir(site->dir().dataDir()).filePath(QStringLiteral("dkrlog.mdb")));
        QCOMPARE(prompt->records().first().text,
                 QStringLiteral("Could not find file '%1'.\r\nThe change is stored; its entry for the action log waits, "
                                "as the log %1 could not take it.\r\nModule = 2")
                     .arg(missing));
    }

    void damagedLogAsksToRepairAndEndsWhenDeclined()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("This is a note, not a database.\r\n").repeated(200));
        file.close();
        prompt->expectMessage(Prompt::AnswerNo);
        int unloads = 0;
        SetWindowUnloader([&unloads] { ++unloads; });
        const auto noUnloader = qScopeGuard([] { SetWindowUnloader({}); });
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("Gil"));
        QVERIFY(site->addMeeting(r) > 0);
        QCOMPARE(unloads, 0); // ended at once, closing no window
        QCOMPARE(prompt->records().size(), 1);
        QCOMPARE(prompt->records().first().text,
                 QStringLiteral("dkrlog.mdb  appears to be corrupted, attempt to repair?"));
        QCOMPARE(prompt->records().first().icon, Prompt::Question);
        QVERIFY(AppControl::quitRequested());
        QVERIFY(Aborting());
        QCOMPARE(AppControl::exitCode(), ErrorExitCode);
    }

    void logThatIsNotAPlainFileIsToldAtOnce_data()
    {
        QTest::addColumn<bool>("attended");
        QTest::newRow("a desk") << true;
        QTest::newRow("an unattended program") << false;
    }
    // A member of the site planted a FIFO at DKRLOG.MDB's name. The booking is stored, and the
    // log's open fails at once, naming the file, as any failure to open the log does: a desk's
    // error box, whose Ignore ends the program; an unattended program's failure, its entry
    // waiting. Run in a process of its own, which is ended when it does not answer at once.
    void logThatIsNotAPlainFileIsToldAtOnce()
    {
        QFETCH(bool, attended);
        site->setting("[Database]\r\nLogging=1\r\n");
        QVERIFY(QFile::remove(logPath()));
        const QByteArray fifo = QFile::encodeName(logPath());
        QCOMPARE(::mkfifo(fifo.constData(), 0444), 0);
        // This program again, in a process of its own that is ended when it does not answer at
        // once: a bound, not a timing, so that a hang fails here before the test's time-out.
        SiteUserProgram program(::geteuid(), ::getegid(), [this, attended](const QByteArray &) -> QByteArray {
            QString told;
            const auto tell = [&](const Reservation &r, int id) {
                told += QStringLiteral("stored %1, waiting %2, ended %3: ")
                            .arg(id > 0 && r.nReservation() == id)
                            .arg(waiting())
                            .arg(AppControl::quitRequested());
            };
            if (attended) {
                prompt->expectMessage(Prompt::AnswerIgnore);
                Reservation r(*site->db);
                r.setLogName(QStringLiteral("Gil"));
                tell(r, site->addMeeting(r));
                for (const ScriptedPrompt::Record &record : prompt->records())
                    told += record.text;
            } else {
                Reservation r(*site->db, UnattendedReservationRules);
                r.setErrorSink(
                    [&](const Reservation::Failure &f) { told += f.procedure + QStringLiteral(": ") + f.error.reason(); });
                tell(r, site->addMeeting(r));
            }
            return told.toUtf8();
        });
        const QByteArray told = program.ask("add", 5000);
        QVERIFY2(told.contains(fifo) && told.contains("not a plain file"), told.constData());
        if (attended)
            QVERIFY2(told.startsWith("stored 1, waiting ") && told.contains(", ended 1: "), told.constData());
        else
            QVERIFY2(told.startsWith("Log Write: ") && told.contains("stored 1, waiting 1, ended 0:"), told.constData());
    }

    void readOnlyLogHealsForEveryUser_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("the same program's next move")
            << 02770 << QStringList{"A stage 1", "A move refused", "writable", "A stage 2", "A move", "B stage 3", "B move"};
        QTest::newRow("another user's next booking")
            << 02770
            << QStringList{"A stage 1", "A move refused", "A quit", "writable", "B stage 2", "B move", "A stage 3", "A move"};
        // The program that made the side files stays open, idle: nobody may take them over
        // meanwhile, and side files made while the log gave nobody write give nobody write
        // either, until that program's own next move mends them. Where they were made while the
        // log gave the group write, they give it still.
        QTest::newRow("another user's booking while the maker's program runs")
            << 02770
            << QStringList{"A stage 1", "A move refused", "writable", "B stage 2", "B move refused",
                           "A stage 3", "A move", "B stage 4", "B move"};
        QTest::newRow("side files made before the spell, another user's booking while the maker's program runs")
            << 02770
            << QStringList{"writable", "A stage 1", "A move", "read-only", "B stage 2", "B move refused",
                           "writable", "B stage 3", "B move", "A stage 4", "A move"};
        // Side files left withholding by hand, as an older build or a reader's own SQLite program
        // leaves them, by a program that ended without closing the log.
        for (const char *mode : {"0640", "0440"}) {
            QTest::addRow("a member's side files left %s, another user's booking", mode)
                << 02770
                << QStringList{"writable", "A stage 1", "A move", "A quit", QStringLiteral("sides ") + mode,
                               "B stage 2", "B move", "A stage 3", "A move"};
            QTest::addRow("the owner's side files left %s in the owner's folder, the owner's next booking", mode)
                << 0755
                << QStringList{"writable", "O stage 1", "O move", "O quit", QStringLiteral("sides ") + mode,
                               "O stage 2", "O move"};
        }
    }
    // DKRLOG.MDB (WAL, as on a local disk) is read-only for a while: a program that writes the
    // log meanwhile leaves its entries waiting and side files of the log with its read-only
    // mode. Once the log is writable again, the next move, of the same program or of another
    // user's, writes every entry stored meanwhile, in order; while the program that made the
    // side files runs, once its own next move has mended them. Side files left withholding by
    // other means are mended alike.
    void readOnlyLogHealsForEveryUser()
    {
        QFETCH(int, folderMode);
        QFETCH(QStringList, steps);
        if (::geteuid() != 0)
            QSKIP("only root can act as the site's users");
        const mode_t writable = folderMode == 0755 ? 0644 : 0660;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("site"));
        QVERIFY(QDir().mkpath(folder));
        const QString main = QDir(folder).filePath(QStringLiteral("DKR.MDB"));
        const QString log = QDir(folder).filePath(QStringLiteral("DKRLOG.MDB"));
        QVERIFY(Schema::createDatabase(main, Schema::Kind::Main));
        QVERIFY(Schema::createDatabase(log, Schema::Kind::Log));
        for (const QString &made : {main, log}) {
            Result<std::unique_ptr<Database>> db = Database::open(made, Database::Journal::Wal);
            QVERIFY(db);
            if (made == main)
                QVERIFY((*db)->execScript(Schema::logPendingScript()));
        }
        // The desks judge the folder as the programs do: its owner and they are users of the site.
        for (const uid_t user : {SiteOwner, uid_t(53102), uid_t(53103)})
            QVERIFY(SiteUser::giveEntry(user, user, SiteGroup));
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), SiteOwner, SiteGroup), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
        for (const QString &made : {main, log}) {
            QCOMPARE(::chown(QFile::encodeName(made).constData(), SiteOwner, SiteGroup), 0);
            QCOMPARE(::chmod(QFile::encodeName(made).constData(), writable), 0);
        }
        QCOMPARE(::chmod(QFile::encodeName(log).constData(), 0440), 0);

        std::map<QChar, std::unique_ptr<SiteUserProgram>> desks;
        QStringList staged;
        for (const QString &step : std::as_const(steps)) {
            if (step == QLatin1String("writable") || step == QLatin1String("read-only")) {
                QCOMPARE(::chmod(QFile::encodeName(log).constData(), step == QLatin1String("writable") ? writable : 0440), 0);
                continue;
            }
            if (step.startsWith(QLatin1String("sides "))) {
                const mode_t mode = mode_t(step.mid(6).toUInt(nullptr, 8));
                int changed = 0;
                for (const char *suffix : {"-wal", "-shm"})
                    changed += ::chmod(QFile::encodeName(log + QLatin1String(suffix)).constData(), mode) == 0 ? 1 : 0;
                QVERIFY2(changed == 2, qPrintable(step));
                continue;
            }
            const QChar who = step.at(0);
            std::unique_ptr<SiteUserProgram> &desk = desks[who];
            if (step.endsWith(QLatin1String("quit"))) {
                desk.reset();
                continue;
            }
            if (!desk)
                desk = std::make_unique<SiteUserProgram>(
                    who == u'A' ? uid_t(53102) : who == u'B' ? uid_t(53103)
                                                             : SiteOwner,
                    SiteGroup, logDesk(main));
            const bool refused = step.endsWith(QLatin1String(" refused"));
            const QString command = refused ? step.mid(2).chopped(8) : step.mid(2);
            const QByteArray answer = desk->ask(command.toUtf8());
            if (refused)
                QVERIFY2(answer.contains("readonly"), qPrintable(step + QStringLiteral(": ") + QString::fromUtf8(answer)));
            else
                QVERIFY2(answer == "ok", qPrintable(step + QStringLiteral(": ") + QString::fromUtf8(answer)));
            if (command.startsWith(QLatin1String("stage ")))
                staged.append(QStringLiteral("Add ") + command.mid(6));
        }
        desks.clear();
        Result<std::unique_ptr<Database>> written = Database::open(log);
        QVERIFY(written);
        QStringList changes;
        for (const DbRow &row : (*written)->query(QStringLiteral("SELECT * FROM Log ORDER BY ChangeID")).valueOr({}))
            changes.append(row.text("Change") + QLatin1Char(' ') + row.text("ID"));
        QCOMPARE(changes, staged);
    }

    void unattendedProgramSkipsAMissingLog()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        QVERIFY(QFile::remove(logPath()));
        Reservation r(*site->db, UnattendedReservationRules);
        QStringList failures;
        r.setErrorSink([&](const Reservation::Failure &f) { failures.append(f.procedure); });
        QVERIFY(site->addMeeting(r) > 0);
        QCOMPARE(failures, QStringList{QStringLiteral("Log Write")});
        QVERIFY(!AppControl::quitRequested());
        QVERIFY(prompt->records().isEmpty());
        // Nobody decided to give the entry up: it waits for the next writer of the log.
        QCOMPARE(site->count(QStringLiteral("GivenUp = 0"), {}, QStringLiteral("LogPending")), 1);
    }

    // An unattended program whose moves fail while the log cannot be written gives no entry
    // up: once the log is mended, the next booking moves every booking's entry stored
    // meanwhile, in the order they were stored.
    void unattendedProgramKeepsEntriesUntilTheLogIsMended()
    {
        site->setting("[Database]\r\nLogging=1\r\n");
        Reservation r(*site->db, UnattendedReservationRules);
        int failures = 0;
        r.setErrorSink([&](const Reservation::Failure &) { ++failures; });
        QList<int> ids;
        const auto book = [&](int day) {
            const int id = site->addMeeting(r, 1, At(2026, 3, day, 9, 0), At(2026, 3, day, 10, 0));
            QVERIFY(id > 0);
            ids.append(id);
        };
        book(3);
        runOnLog(QStringLiteral("ALTER TABLE Log RENAME TO Elsewhere"));
        book(4);
        book(5);
        QCOMPARE(failures, 2);
        QCOMPARE(waiting(), 2);
        runOnLog(QStringLiteral("ALTER TABLE Elsewhere RENAME TO Log"));
        book(6);
        QStringList added;
        for (const int id : ids)
            added.append(QStringLiteral("Add %1").arg(id));
        QCOMPARE(logChanges(), added);
        QCOMPARE(waiting(), 0);
        QVERIFY(prompt->records().isEmpty());
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], AbortingAdd) == 0)
        return tst_ActionLog::addAndAbort(argc, argv);
    QCoreApplication app(argc, argv);
    tst_ActionLog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_actionlog.moc"
