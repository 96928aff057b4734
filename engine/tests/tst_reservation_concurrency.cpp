// Several programs adding at once: the checks and the rows of one add are one whole. The
// test program starts copies of itself as the rival programs (see childMain).

#include "ChildProcess.h"
#include "Reservation.h"
#include "ReservationSite.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {

const char ChildAdd[] = "--child-add";   // <db> <asset> <start> <end>: add when told "go"
const char ChildHang[] = "--child-hang"; // <db> <asset> <start> <end>: stop for good inside the add
const char ChildMove[] = "--child-move"; // <db> <id> <seed>: load and move at each "go"

// A rival program: opens the database, says "ready", and adds one reservation.
int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6)
        return 2;
    const bool hang = std::strcmp(argv[1], ChildHang) == 0;
    Result<std::unique_ptr<Database>> opened = Database::open(QString::fromLocal8Bit(argv[2]));
    if (!opened)
        return 3;
    std::unique_ptr<Database> db = opened.take();
    // The unattended build: nothing in it may wait for a user.
    Reservation r(*db, UnattendedReservationRules);
    r.SetCurrent(-3);
    r.setNAsset(QByteArray(argv[3]).toInt());
    r.setDtmStart(Database::fromSql(QString::fromLatin1(argv[4])));
    r.setDtmEnd(Database::fromSql(QString::fromLatin1(argv[5])));
    r.setStrEvent(QStringLiteral("Meeting"));
    if (hang) {
        // Once the reservation row and the first block are written, stop until killed.
        r.setTaskHook([](const QString &task) {
            if (task == QLatin1String("Updating Display List: Linked Asset"))
                ChildProcess::stopUntilKilled("inside");
        });
    } else {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 4;
    }
    std::printf("id:%d\n", r.Add().valueOr(-1));
    std::fflush(stdout);
    return 0;
}

// A rival desk moving one reservation: at each "go" it loads the reservation and saves it at
// another period and, now and then, in the other room; "end" makes it say how many of its
// saves were stored and how many were refused because the other desk had been first.
int moverMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5)
        return 2;
    Result<std::unique_ptr<Database>> opened = Database::open(QString::fromLocal8Bit(argv[2]));
    if (!opened)
        return 3;
    std::unique_ptr<Database> db = opened.take();
    const int id = QByteArray(argv[3]).toInt();
    const int seed = QByteArray(argv[4]).toInt();
    // The first desk waits for the write lock as every program does; the second does not
    // wait but tries again at once, so it takes the lock the moment the first lets go.
    if (seed == 2)
        db->setBusyTimeout(0);
    int stored = 0, refused = 0;
    char line[16];
    for (int round = 0;; ++round) {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        if (!std::fgets(line, sizeof line, stdin))
            return 4;
        if (std::strncmp(line, "go", 2) != 0)
            break;
        Reservation r(*db, UnattendedReservationRules);
        if (!r.SetCurrent(id))
            return 5;
        const int step = round * 7 + seed * 13;
        const QDateTime start(QDate(2026, 4, 1 + step % 28), QTime(8 + step % 9, 0), Qt::UTC);
        r.setDtmStart(start);
        r.setDtmEnd(start.addSecs(3600 * (1 + step % 3)));
        if ((round + seed) % 5 == 0)
            r.setNAsset(r.nAsset() == 1 ? 3 : 1);
        bool busy = false;
        r.setErrorSink([&](const Reservation::Failure &failure) { busy = failure.error.number() == ErrorNumber::Busy; });
        Outcome result;
        do {
            busy = false;
            result = r.Save();
        } while (busy);
        // Refused because the other program changed or removed the row: it must load again.
        if (result)
            ++stored;
        else if (result.reason() == Reservation::kStaleRow || result.reason() == Reservation::kGoneRow)
            ++refused;
    }
    std::printf("stored:%d refused:%d\n", stored, refused);
    std::fflush(stdout);
    return 0;
}

} // namespace

class tst_ReservationConcurrency : public QObject, protected ReservationFixture
{
    Q_OBJECT

private:
    std::unique_ptr<QProcess> startChild(const char *mode, int asset, const QDateTime &start, const QDateTime &end)
    {
        return ChildProcess::startSelf({QLatin1String(mode), site->dir().databasePath(), QString::number(asset),
                                        Database::toSql(start).toString(), Database::toSql(end).toString()});
    }
    static int resultOf(QProcess &process)
    {
        if (!process.waitForFinished(30000))
            return -100;
        const QByteArray out = process.readAllStandardOutput();
        const int at = out.indexOf("id:");
        return at < 0 ? -200 : out.mid(at + 3).trimmed().toInt();
    }

private slots:
    void init() { QVERIFY(startSite({QStringLiteral("Room 1"), QStringLiteral("Projector")})); }
    void cleanup()
    {
        const QString problems = finishSite();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void twoProgramsAddOverlappingReservations()
    {
        site->link(1, 2);
        // Several rounds, each on a day of its own; in each exactly one program may win.
        for (int day = 10; day < 14; ++day) {
            auto first = startChild(ChildAdd, 1, At(2026, 3, day, 9, 0), At(2026, 3, day, 10, 0));
            auto second = startChild(ChildAdd, 1, At(2026, 3, day, 9, 30), At(2026, 3, day, 10, 30));
            QVERIFY(ChildProcess::waitForLine(*first, "ready"));
            QVERIFY(ChildProcess::waitForLine(*second, "ready"));
            first->write("go\n");
            second->write("go\n");
            first->closeWriteChannel();
            second->closeWriteChannel();
            const int a = resultOf(*first);
            const int b = resultOf(*second);
            QVERIFY2((a > 0) != (b > 0), qPrintable(QStringLiteral("results %1 and %2").arg(a).arg(b)));
            QVERIFY(qMin(a, b) == -1);
            const QVariantMap period{{QStringLiteral("s"), At(2026, 3, day)}, {QStringLiteral("e"), At(2026, 3, day + 1)}};
            QCOMPARE(site->count(QStringLiteral("Start >= :s AND Start < :e AND Asset = 1"), period), 1);
            QCOMPARE(site->count(QStringLiteral("Start >= :s AND Start < :e AND Asset = 2"), period), 1);
        }
    }

    // Two desks moving one reservation at once, round after round: each save finds the row
    // where its record last saw it or is refused, so the blocks of linked assets always
    // stand where their reservation stands.
    void twoProgramsMoveOneReservation()
    {
        site->asset(3, QStringLiteral("Room 3"));
        site->asset(4, QStringLiteral("Screen"));
        site->link(1, 2);
        site->link(3, 4);
        auto r = site->record(1, At(2026, 4, 1, 9, 0), At(2026, 4, 1, 10, 0), QStringLiteral("Meeting"));
        const int id = r->Add().valueOr(-1);
        QVERIFY(id > 0);
        const auto startMover = [&](int seed) {
            auto process = std::make_unique<QProcess>();
            process->setProgram(QCoreApplication::applicationFilePath());
            process->setArguments({QLatin1String(ChildMove), site->dir().databasePath(), QString::number(id),
                                   QString::number(seed)});
            process->start();
            return process;
        };
        const std::unique_ptr<QProcess> movers[] = {startMover(1), startMover(2)};
        // Between two rounds no save is under way: the block stands where its reservation
        // stands, on the asset linked to the reservation's.
        const auto blockFollows = [&]() -> QString {
            const DbRow main = site->row(id);
            const DbRows blocks = site->rows(QStringLiteral("SELECT * FROM Reservation WHERE Link = :id"),
                                             {{QStringLiteral("id"), id}});
            if (blocks.size() != 1)
                return QStringLiteral("%1 blocks").arg(blocks.size());
            const DbRow &block = blocks.first();
            if (block.integer("Asset") != (main.integer("Asset") == 1 ? 2 : 4)
                || block.text("EventType") != QLatin1String("UNAVAILABLE")
                || block.text("Start") != main.text("Start") || block.text("End") != main.text("End")) {
                return QStringLiteral("block on %1 at %2 to %3, reservation on %4 at %5 to %6")
                    .arg(block.text("Asset"), block.text("Start"), block.text("End"), main.text("Asset"),
                         main.text("Start"), main.text("End"));
            }
            return QString();
        };
        // Both are let go together in each round, so their saves meet.
        for (int round = 0; round < 200; ++round) {
            for (const auto &mover : movers)
                QVERIFY(ChildProcess::waitForLine(*mover, "ready"));
            const QString wrong = blockFollows();
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(wrong)));
            // Written through at once: a buffered "go" would wait for the next read.
            for (const auto &mover : movers) {
                mover->write("go\n");
                QVERIFY(mover->waitForBytesWritten(20000));
            }
        }
        int stored = 0;
        for (const auto &mover : movers) {
            QVERIFY(ChildProcess::waitForLine(*mover, "ready"));
            mover->write("end\n");
            mover->closeWriteChannel();
            QVERIFY(mover->waitForFinished(30000));
            QCOMPARE(mover->exitCode(), 0);
            const QByteArray out = mover->readAllStandardOutput();
            const int at = out.indexOf("stored:");
            QVERIFY2(at >= 0, out.constData());
            stored += out.mid(at + 7).split(' ').first().toInt();
        }
        QVERIFY(stored > 0);
        const QString wrong = blockFollows();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void twoConnectionsOfOneProgram()
    {
        // The second connection waits for the first one's add, then finds the conflict.
        Result<std::unique_ptr<Database>> opened = Database::open(site->dir().databasePath());
        QVERIFY2(opened, qPrintable(opened.reason()));
        std::unique_ptr<Database> other = opened.take();
        auto mine = site->record(1, At(2026, 3, 20, 9, 0), At(2026, 3, 20, 10, 0), QStringLiteral("Meeting"));
        Reservation theirs(*other, UnattendedReservationRules);
        theirs.SetCurrent(-3);
        theirs.setNAsset(1);
        theirs.setDtmStart(At(2026, 3, 20, 9, 59));
        theirs.setDtmEnd(At(2026, 3, 20, 11, 0));
        QVERIFY(mine->Add().hasValue());
        QVERIFY(theirs.Add().isRefused());
        QCOMPARE(site->count(), 1);
    }

    void programKilledInsideAnAddLeavesNothing()
    {
        site->link(1, 2);
        auto child = startChild(ChildHang, 1, At(2026, 3, 20, 9, 0), At(2026, 3, 20, 10, 0));
        QVERIFY(ChildProcess::waitForLine(*child, "inside"));
        // Its row and block are written but not committed: nobody sees them.
        QCOMPARE(site->count(), 0);
        child->kill();
        QVERIFY(child->waitForFinished(20000));
        QCOMPARE(site->count(), 0);
        // The lock died with the program: the same period can be reserved at once.
        auto r = site->record(1, At(2026, 3, 20, 9, 0), At(2026, 3, 20, 10, 0), QStringLiteral("Meeting"));
        const int id = r->Add().valueOr(-1);
        QVERIFY(id > 0);
        QCOMPARE(site->count(), 2);
        QCOMPARE(site->count(QStringLiteral("Link = :id"), {{QStringLiteral("id"), id}}), 1);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && (std::strcmp(argv[1], ChildAdd) == 0 || std::strcmp(argv[1], ChildHang) == 0))
        return childMain(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], ChildMove) == 0)
        return moverMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_ReservationConcurrency test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reservation_concurrency.moc"
