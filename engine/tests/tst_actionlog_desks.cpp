// The action log of several desks booking at once: every stored change has its entry, once
// and in the order the changes were stored, and a desk killed at any moment leaves its change
// and its entry both or neither; a mover stopped after writing the log and before removing
// what it wrote leaves nothing to be written twice. The test program starts copies of itself
// as the desks and movers (see main).

#include "ActionLog.h"
#include "ChildProcess.h"
#include "Reservation.h"
#include "ReservationSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

const char ChildDesk[] = "--desk";   // <db> <w|r> <name> <seed> <rounds>: adds and moves bookings
const char ChildMove[] = "--move";   // <db> <w|r> <name> <id> <asset> <start> <stop>: moves one booking
const char ChildMover[] = "--mover"; // <db> <w|r>: moves the entries waiting into the log

Database::Journal journalOf(const char *letter)
{
    return letter[0] == 'r' ? Database::Journal::Rollback : Database::Journal::Wal;
}

// A desk: at each round adds a booking in one of five rooms, or moves one of the stored
// bookings to another room or time; a negative count of rounds goes on until it is killed.
// It ends saying how many adds and moves it stored.
int deskMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 7)
        return 2;
    Result<std::unique_ptr<Database>> opened = Database::open(QString::fromLocal8Bit(argv[2]), journalOf(argv[3]));
    if (!opened)
        return 3;
    std::unique_ptr<Database> db = opened.take();
    const QString name = QString::fromLocal8Bit(argv[4]);
    QRandomGenerator random(QByteArray(argv[5]).toUInt());
    const int rounds = QByteArray(argv[6]).toInt();
    int adds = 0, moves = 0;
    for (int round = 0; rounds < 0 || round < rounds; ++round) {
        const QDateTime start(QDate(2026, 4, 1 + random.bounded(20)), QTime(8 + random.bounded(10), 0), Qt::UTC);
        const int asset = 1 + random.bounded(5);
        const DbRows ids = db->query(QStringLiteral("SELECT ID FROM Reservation")).valueOr({});
        Reservation r(*db, UnattendedReservationRules);
        r.setLogName(name);
        if (ids.isEmpty() || random.bounded(3) == 0) {
            r.SetCurrent(-3);
            r.setNAsset(asset);
            r.setDtmStart(start);
            r.setDtmEnd(start.addSecs(3600));
            r.setStrEvent(QStringLiteral("Meeting"));
            r.setStrName(name);
            if (r.Add())
                ++adds;
            continue;
        }
        if (!r.SetCurrent(int(ids.at(random.bounded(int(ids.size()))).integer(QStringLiteral("ID")))))
            continue;
        // Every move stored moves the booking: each is a change of its place or time.
        if (r.nAsset() == asset && r.dtmStart() == start)
            continue;
        r.setNAsset(asset);
        r.setDtmStart(start);
        r.setDtmEnd(start.addSecs(3600));
        if (r.Save())
            ++moves;
    }
    std::printf("adds:%d moves:%d\n", adds, moves);
    std::fflush(stdout);
    return 0;
}

// A desk moving one booking. With <stop> 1 it says "stored" once its change is stored and
// before its entry reaches the log, and waits there for a line.
int moveMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 9)
        return 2;
    Result<std::unique_ptr<Database>> opened = Database::open(QString::fromLocal8Bit(argv[2]), journalOf(argv[3]));
    if (!opened)
        return 3;
    std::unique_ptr<Database> db = opened.take();
    Reservation r(*db, UnattendedReservationRules);
    r.setLogName(QString::fromLocal8Bit(argv[4]));
    if (!r.SetCurrent(QByteArray(argv[5]).toInt()))
        return 4;
    if (std::strcmp(argv[8], "1") == 0) {
        r.setTaskHook([&](const QString &task) {
            if (task != QLatin1String("Log File") || db->transactionDepth() != 0)
                return;
            std::puts("stored");
            std::fflush(stdout);
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                std::exit(5);
        });
    }
    const QDateTime start = Database::fromSql(QString::fromLatin1(argv[7]));
    r.setNAsset(QByteArray(argv[6]).toInt());
    r.setDtmStart(start);
    r.setDtmEnd(start.addSecs(3600));
    std::printf("saved:%d\n", r.Save().isDone() ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

// A mover alone, as a program moves the entries another program left waiting. It says "moved:1"
// once they are in the log and removed from DKR.MDB.
int moverMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    Result<std::unique_ptr<Database>> opened = Database::open(QString::fromLocal8Bit(argv[2]), journalOf(argv[3]));
    if (!opened)
        return 3;
    std::printf("moved:%d\n", ActionLog::moveWaiting(**opened).isDone() ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

} // namespace

class tst_ActionLogDesks : public QObject, protected ReservationFixture
{
    Q_OBJECT

private:
    // DKR.MDB opened again with `journal`, as every desk of the run opens it.
    void useJournal(const QString &journal)
    {
        m_journal = journal;
        site->db.reset();
        site->db = Database::open(site->dir().databasePath(), journalOf(qPrintable(journal))).take();
        QVERIFY(site->db);
    }
    std::unique_ptr<Database> openLog()
    {
        return Database::open(QDir(site->dir().dataDir()).filePath(QStringLiteral("DKRLOG.MDB")),
                              journalOf(qPrintable(m_journal)))
            .take();
    }
    std::unique_ptr<QProcess> startDesk(int number, int seed, int rounds)
    {
        return ChildProcess::startSelf({QLatin1String(ChildDesk), site->dir().databasePath(), m_journal,
                                        QStringLiteral("desk%1").arg(number), QString::number(seed),
                                        QString::number(rounds)});
    }
    std::unique_ptr<QProcess> startMove(const QString &name, int id, int asset, const QDateTime &start, bool stop)
    {
        return ChildProcess::startSelf({QLatin1String(ChildMove), site->dir().databasePath(), m_journal, name,
                                        QString::number(id), QString::number(asset),
                                        Database::toSql(start).toString(), stop ? QStringLiteral("1") : QStringLiteral("0")});
    }
    std::unique_ptr<QProcess> startMover()
    {
        return ChildProcess::startSelf({QLatin1String(ChildMover), site->dir().databasePath(), m_journal});
    }
    // The log's entries of booking `id`, in their order: "<change> <user> <room> <start>".
    static QStringList entriesOf(Database &log, int id)
    {
        QStringList entries;
        for (const DbRow &entry : log.query(QStringLiteral("SELECT * FROM Log WHERE ID = :id ORDER BY ChangeID"),
                                            {{QStringLiteral("id"), id}})
                                      .valueOr({})) {
            entries.append(QStringLiteral("%1 %2 %3 %4")
                               .arg(entry.text("Change"), entry.text("User"))
                               .arg(entry.integer("Asset"))
                               .arg(entry.text("Start")));
        }
        return entries;
    }
    // Whether `pid` holds a lock on the file at `path` (/proc/locks: asking with a descriptor of
    // our own would drop this process's locks on the file when it is closed).
    static bool holdsLock(pid_t pid, const QString &path)
    {
        struct stat file
        {};
        if (::stat(QFile::encodeName(path).constData(), &file) != 0)
            return false;
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly))
            return false;
        const QByteArray inode = ':' + QByteArray::number(quint64(file.st_ino));
        for (const QByteArray &line : locks.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 5 && fields.at(4).toLongLong() == pid && fields.at(5).endsWith(inode))
                return true;
        }
        return false;
    }
    // Stops `process` where it holds no lock on the database files, the bookings' or the log's:
    // with the rollback journal a mover stopped in the moment it reads one would keep every
    // writer of it from committing. (With WAL a connection keeps a lock on the file all along,
    // which holds no writer back.)
    bool stopHoldingNoLock(QProcess &process, const QStringList &paths)
    {
        const auto pid = pid_t(process.processId());
        const auto holdsAny = [&] {
            return std::any_of(paths.begin(), paths.end(), [&](const QString &path) { return holdsLock(pid, path); });
        };
        for (int tries = 0; tries < 100; ++tries) {
            ::kill(pid, SIGSTOP);
            if (m_journal != QLatin1String("r") || !holdsAny())
                return true;
            ::kill(pid, SIGCONT);
            QTest::qWait(1);
        }
        return false;
    }
    static void killNow(QProcess &process)
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(20000);
    }

    // What the bookings and the log disagree on; empty when every booking's last entry shows
    // its room and time, every booking has exactly one "Add" entry and no entry names a booking
    // that was never stored.
    QString disagreements(std::unique_ptr<Database> &log)
    {
        QStringList found;
        QHash<qint64, DbRow> last;
        QHash<qint64, int> addEntries;
        for (const DbRow &entry : log->query(QStringLiteral("SELECT * FROM Log ORDER BY ChangeID")).valueOr({})) {
            last.insert(entry.integer("ID"), entry);
            if (entry.text("Change") == QLatin1String("Add"))
                ++addEntries[entry.integer("ID")];
        }
        const DbRows bookings = site->rows(QStringLiteral("SELECT * FROM Reservation ORDER BY ID"));
        QSet<qint64> stored;
        for (const DbRow &booking : bookings) {
            const qint64 id = booking.integer("ID");
            stored.insert(id);
            if (addEntries.value(id) != 1)
                found.append(QStringLiteral("booking %1 has %2 Add entries").arg(id).arg(addEntries.value(id)));
            const auto entry = last.constFind(id);
            if (entry == last.cend()) {
                found.append(QStringLiteral("booking %1 has no entry").arg(id));
                continue;
            }
            if (entry->integer("Asset") != booking.integer("Asset") || entry->text("Start") != booking.text("Start")
                || entry->text("End") != booking.text("End")) {
                found.append(QStringLiteral("booking %1 in room %2 at %3; its last entry (%4 by %5) room %6 at %7")
                                 .arg(id)
                                 .arg(booking.integer("Asset"))
                                 .arg(booking.text("Start"), entry->text("Change"), entry->text("User"))
                                 .arg(entry->integer("Asset"))
                                 .arg(entry->text("Start")));
            }
        }
        for (auto it = last.cbegin(); it != last.cend(); ++it) {
            if (!stored.contains(it.key()))
                found.append(QStringLiteral("entry for booking %1, never stored").arg(it.key()));
        }
        // Entry by entry against the changes as they were stored: a doubled, lost or misordered
        // entry anywhere fails, not only one that is a booking's last.
        const auto describe = [](const DbRow &row, const char *kind) {
            return QStringLiteral("%1 of booking %2, room %3 at %4 to %5")
                .arg(row.text(kind))
                .arg(row.integer("ID"))
                .arg(row.integer("Asset"))
                .arg(row.text("Start"), row.text("End"));
        };
        const DbRows changes =
            site->rows(QStringLiteral("SELECT Kind, ID, Asset, Start, \"End\" FROM StoredChange ORDER BY Seq"));
        const DbRows entries =
            log->query(QStringLiteral("SELECT Change, ID, Asset, Start, \"End\" FROM Log ORDER BY ChangeID")).valueOr({});
        for (qsizetype i = 0; i < qMax(changes.size(), entries.size()); ++i) {
            const QString change = i < changes.size() ? describe(changes.at(i), "Kind") : QStringLiteral("none");
            const QString entry = i < entries.size() ? describe(entries.at(i), "Change") : QStringLiteral("none");
            if (change != entry) {
                found.append(QStringLiteral("change %1 of %2 stored: %3; log entry %1 of %4: %5")
                                 .arg(i + 1)
                                 .arg(changes.size())
                                 .arg(change)
                                 .arg(entries.size())
                                 .arg(entry));
                break;
            }
        }
        qInfo("%d bookings, %d changes, %d log entries", int(bookings.size()), int(changes.size()), int(entries.size()));
        if (bookings.size() < 5)
            found.append(QStringLiteral("only %1 bookings stored").arg(bookings.size()));
        return found.mid(0, 10).join(QLatin1Char('\n'));
    }

private slots:
    void init()
    {
        QVERIFY(startSite({QStringLiteral("Room 1"), QStringLiteral("Room 2"), QStringLiteral("Room 3"),
                           QStringLiteral("Room 4"), QStringLiteral("Room 5")}));
        site->setting("[Database]\r\nLogging=1\r\n");
        // Each change of a booking's place or time, in the order the changes were stored, by the
        // statement that stores it: kept or lost with the change, as its entry must be.
        const Outcome recorded = site->db->execScript(QStringLiteral(
            "CREATE TABLE StoredChange (Seq INTEGER PRIMARY KEY AUTOINCREMENT, Kind TEXT, ID INTEGER, Asset INTEGER, "
            "Start TEXT, \"End\" TEXT);\n"
            "CREATE TRIGGER StoredAdd AFTER INSERT ON Reservation BEGIN "
            "INSERT INTO StoredChange (Kind, ID, Asset, Start, \"End\") VALUES ('Add', NEW.ID, NEW.Asset, NEW.Start, "
            "NEW.\"End\"); END;\n"
            "CREATE TRIGGER StoredMove AFTER UPDATE OF Asset, Start, \"End\" ON Reservation "
            "WHEN OLD.Asset IS NOT NEW.Asset OR OLD.Start IS NOT NEW.Start OR OLD.\"End\" IS NOT NEW.\"End\" BEGIN "
            "INSERT INTO StoredChange (Kind, ID, Asset, Start, \"End\") VALUES ('Moved', NEW.ID, NEW.Asset, NEW.Start, "
            "NEW.\"End\"); END;\n"));
        QVERIFY2(recorded, qPrintable(recorded.reason()));
    }
    void cleanup()
    {
        const QString problems = finishSite();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void sixDesksKeepEachBookingAndItsLastEntryTogether_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<bool>("kills");
        QTest::newRow("WAL") << QStringLiteral("w") << false;
        QTest::newRow("rollback journal") << QStringLiteral("r") << false;
        QTest::newRow("WAL, desks killed") << QStringLiteral("w") << true;
        QTest::newRow("rollback journal, desks killed") << QStringLiteral("r") << true;
    }
    void sixDesksKeepEachBookingAndItsLastEntryTogether()
    {
        QFETCH(QString, journal);
        QFETCH(bool, kills);
        useJournal(journal);
        constexpr int Desks = 6;
        std::unique_ptr<QProcess> desks[Desks];
        int seed = int(QRandomGenerator::global()->bounded(100000));
        qInfo("seed %d", seed);
        for (int i = 0; i < Desks; ++i)
            desks[i] = startDesk(i + 1, seed++, kills ? -1 : 20);
        int adds = 0, moves = 0;
        if (kills) {
            // A desk killed every 0.1 to 0.9 s, wherever it is, and another one started: for
            // 5 s, and on while fewer than five bookings are stored (a loaded machine starts
            // the desks slowly), so that the check below has kills among stored changes.
            QElapsedTimer running;
            running.start();
            int killed = 0;
            while (running.elapsed() < 5000 || (site->count() < 5 && running.elapsed() < 120000)) {
                QTest::qWait(100 + int(QRandomGenerator::global()->bounded(800)));
                const int i = int(QRandomGenerator::global()->bounded(Desks));
                killNow(*desks[i]);
                ++killed;
                desks[i] = startDesk(i + 1, seed++, -1);
            }
            for (auto &desk : desks)
                killNow(*desk);
            qInfo("%d desks killed", killed + Desks);
        } else {
            for (auto &desk : desks) {
                // Six writers take turns at one file; on a loaded machine a desk may wait its
                // turn long, though each wait is bounded by the busy time-out.
                QVERIFY(desk->waitForFinished(400000));
                QCOMPARE(desk->exitCode(), 0);
                const QByteArray out = desk->readAllStandardOutput();
                int a = 0, m = 0;
                QCOMPARE(std::sscanf(out.constData(), "adds:%d moves:%d", &a, &m), 2);
                adds += a;
                moves += m;
            }
            // Each writer moved its entry, or found it moved by another.
            QCOMPARE(site->count({}, {}, QStringLiteral("LogPending")), 0);
        }
        // What a desk killed after its commit left waiting goes with the next writer's entry.
        QVERIFY(ActionLog::moveWaiting(*site->db));
        QCOMPARE(site->count({}, {}, QStringLiteral("LogPending")), 0);

        std::unique_ptr<Database> log = openLog();
        QVERIFY(log);
        const QString wrong = disagreements(log);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        if (!kills) {
            const auto count = [&](const char *where) {
                const DbRows rows =
                    log->query(QStringLiteral("SELECT COUNT(*) AS n FROM Log WHERE ") + QLatin1String(where)).valueOr({});
                return rows.isEmpty() ? -1 : int(rows.first().integer("n"));
            };
            QCOMPARE(count("Change = 'Add'"), adds);
            QCOMPARE(count("Change IN ('Moved', 'Changed')"), moves);
        }
    }

    // One desk stops once its move is stored and before its entry reaches the log; another
    // desk moves the same booking meanwhile. The entries stand in the order of the moves,
    // whether the first desk goes on or is killed there.
    void entriesStandInTheOrderTheChangesWereStored_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<bool>("killed");
        QTest::newRow("WAL, goes on") << QStringLiteral("w") << false;
        QTest::newRow("WAL, killed") << QStringLiteral("w") << true;
        QTest::newRow("rollback journal, goes on") << QStringLiteral("r") << false;
        QTest::newRow("rollback journal, killed") << QStringLiteral("r") << true;
    }
    void entriesStandInTheOrderTheChangesWereStored()
    {
        QFETCH(QString, journal);
        QFETCH(bool, killed);
        useJournal(journal);
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("lead"));
        const int id = site->addMeeting(r, 1, At(2026, 4, 1, 9, 0), At(2026, 4, 1, 10, 0));
        QVERIFY(id > 0);

        auto first = startMove(QStringLiteral("desk-a"), id, 2, At(2026, 4, 5, 10, 0), true);
        QVERIFY(ChildProcess::waitForLine(*first, "stored"));
        QCOMPARE(site->row(id).integer("Asset"), 2);
        auto second = startMove(QStringLiteral("desk-b"), id, 3, At(2026, 4, 6, 11, 0), false);
        QVERIFY(second->waitForFinished(60000));
        QVERIFY(second->readAllStandardOutput().contains("saved:1"));
        if (killed) {
            killNow(*first);
        } else {
            first->write("go\n");
            QVERIFY(first->waitForFinished(60000));
            QVERIFY(first->readAllStandardOutput().contains("saved:1"));
        }

        QCOMPARE(site->count({}, {}, QStringLiteral("LogPending")), 0);
        std::unique_ptr<Database> log = openLog();
        QVERIFY(log);
        const QStringList entries = entriesOf(*log, id);
        QCOMPARE(entries, (QStringList{QStringLiteral("Add lead 1 2026-04-01 09:00:00"),
                                       QStringLiteral("Moved desk-a 2 2026-04-05 10:00:00"),
                                       QStringLiteral("Moved desk-b 3 2026-04-06 11:00:00")}));
    }

    // A real mover stopped between its commit on DKRLOG.MDB and removing the entries it wrote
    // from DKR.MDB (it waits for DKR.MDB's write lock, held here), killed there or left
    // stopped; the next mover writes each entry once: the new one, not the three again.
    void secondMoverWritesNothingTheFirstWrote_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<bool>("killed");
        QTest::newRow("WAL, killed") << QStringLiteral("w") << true;
        QTest::newRow("WAL, stopped, then goes on") << QStringLiteral("w") << false;
        QTest::newRow("rollback journal, killed") << QStringLiteral("r") << true;
        QTest::newRow("rollback journal, stopped, then goes on") << QStringLiteral("r") << false;
    }
    void secondMoverWritesNothingTheFirstWrote()
    {
        QFETCH(QString, journal);
        QFETCH(bool, killed);
        useJournal(journal);
        Reservation r(*site->db);
        r.setLogName(QStringLiteral("lead"));
        int id = -1;
        {
            // Stored inside a transaction of the caller, which moves their entries itself
            // once it commits: here nobody does, and they wait.
            Transaction tx(*site->db);
            id = site->addMeeting(r, 1, At(2026, 4, 1, 9, 0), At(2026, 4, 1, 10, 0));
            QVERIFY(id > 0);
            for (const int room : {2, 3}) {
                r.setNAsset(room);
                QVERIFY(r.Save());
            }
            QVERIFY(tx.commit());
        }
        QCOMPARE(site->count({}, {}, QStringLiteral("LogPending")), 3);

        std::unique_ptr<Database> holder =
            Database::open(site->dir().databasePath(), journalOf(qPrintable(journal))).take();
        QVERIFY(holder);
        auto held = std::make_unique<Transaction>(*holder);
        QVERIFY(held->isActive());
        std::unique_ptr<QProcess> first = startMover();
        std::unique_ptr<Database> log = openLog();
        QVERIFY(log);
        const auto logged = [&] {
            const DbRows rows = log->query(QStringLiteral("SELECT COUNT(*) AS n FROM Log")).valueOr({});
            return rows.isEmpty() ? -1 : int(rows.first().integer("n"));
        };
        QTRY_COMPARE_WITH_TIMEOUT(logged(), 3, 20000);
        if (killed)
            killNow(*first);
        else
            QVERIFY(stopHoldingNoLock(*first, {site->dir().databasePath(),
                                               QDir(site->dir().dataDir()).filePath(QStringLiteral("DKRLOG.MDB"))}));
        auto resume = qScopeGuard([&] {
            if (!killed) {
                ::kill(pid_t(first->processId()), SIGCONT);
                first->waitForFinished(20000);
            }
        });
        // Written and marked moved in one commit; not removed yet.
        QCOMPARE(site->count({}, {}, QStringLiteral("LogPending")), 3);
        const DbRows marker = log->query(QStringLiteral("SELECT PendingID FROM LogMoved")).valueOr({});
        QCOMPARE(marker.size(), 1);
        QCOMPARE(marker.first().integer("PendingID"),
                 site->rows(QStringLiteral("SELECT MAX(PendingID) AS id FROM LogPending")).value(0).integer("id"));
        held.reset();

        // The next change's writer moves what waits: its own entry and the three.
        r.setNAsset(4);
        r.setDtmStart(At(2026, 4, 2, 14, 0));
        r.setDtmEnd(At(2026, 4, 2, 15, 0));
        QVERIFY(r.Save());
        if (!killed) {
            resume.dismiss();
            ::kill(pid_t(first->processId()), SIGCONT);
            QVERIFY(first->waitForFinished(30000));
            QVERIFY(first->readAllStandardOutput().startsWith("moved:"));
        }

        QCOMPARE(site->count({}, {}, QStringLiteral("LogPending")), 0);
        // Every entry of the log is the booking's.
        const QStringList entries = entriesOf(*log, id);
        QCOMPARE(log->query(QStringLiteral("SELECT ChangeID FROM Log")).valueOr({}).size(), entries.size());
        QCOMPARE(entries, (QStringList{QStringLiteral("Add lead 1 2026-04-01 09:00:00"),
                                       QStringLiteral("Moved lead 2 2026-04-01 09:00:00"),
                                       QStringLiteral("Moved lead 3 2026-04-01 09:00:00"),
                                       QStringLiteral("Moved lead 4 2026-04-02 14:00:00")}));
    }

private:
    QString m_journal = QStringLiteral("w");
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], ChildDesk) == 0)
        return deskMain(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], ChildMove) == 0)
        return moveMain(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], ChildMover) == 0)
        return moverMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_ActionLogDesks test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_actionlog_desks.moc"
