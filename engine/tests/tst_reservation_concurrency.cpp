// Several programs adding at once: the checks and the rows of one add are one whole. The
// test program starts copies of itself as the rival programs (see childMain).

#include "Reservation.h"
#include "ReservationSite.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

const char ChildAdd[] = "--child-add";   // <db> <asset> <start> <end>: add when told "go"
const char ChildHang[] = "--child-hang"; // <db> <asset> <start> <end>: stop for good inside the add

// A rival program: opens the database, says "ready", and adds one reservation.
int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6)
        return 2;
    const bool hang = std::strcmp(argv[1], ChildHang) == 0;
    DbError error;
    std::unique_ptr<Database> db = Database::open(QString::fromLocal8Bit(argv[2]), &error);
    if (!db)
        return 3;
    // The unattended build: nothing in it may wait for a user.
    Reservation r(*db, Reservation::Build::Telephone);
    r.SetCurrent(-3);
    r.setNAsset(QByteArray(argv[3]).toInt());
    r.setDtmStart(Database::fromSql(QString::fromLatin1(argv[4])));
    r.setDtmEnd(Database::fromSql(QString::fromLatin1(argv[5])));
    r.setStrEvent(QStringLiteral("Meeting"));
    if (hang) {
        // Once the reservation row and the first block are written, stop until killed.
        r.setTaskHook([](const QString &task) {
            if (task == QLatin1String("Updating Display List: Linked Asset")) {
                std::fputs("inside\n", stdout);
                std::fflush(stdout);
                // Blocks on a pipe that the test never writes to; the test kills this program.
                char line[16];
                for (;;) {
                    if (!std::fgets(line, sizeof line, stdin))
                        std::this_thread::sleep_for(std::chrono::seconds(1));
                }
            }
        });
    } else {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 4;
    }
    std::printf("id:%d\n", r.Add());
    std::fflush(stdout);
    return 0;
}

} // namespace

class TstReservationConcurrency : public QObject, protected ReservationFixture
{
    Q_OBJECT

private:
    std::unique_ptr<QProcess> startChild(const char *mode, int asset, const QDateTime &start, const QDateTime &end)
    {
        auto process = std::make_unique<QProcess>();
        process->setProgram(QCoreApplication::applicationFilePath());
        process->setArguments({QLatin1String(mode), site->dir().databasePath(), QString::number(asset),
                               Database::toSql(start).toString(), Database::toSql(end).toString()});
        process->start();
        return process;
    }
    static bool waitForLine(QProcess &process, const QByteArray &line)
    {
        QByteArray seen;
        while (!seen.contains(line)) {
            if (!process.waitForReadyRead(20000))
                return false;
            seen += process.readAllStandardOutput();
        }
        return true;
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
            QVERIFY(waitForLine(*first, "ready"));
            QVERIFY(waitForLine(*second, "ready"));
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

    void twoConnectionsOfOneProgram()
    {
        // The second connection waits for the first one's add, then finds the conflict.
        DbError error;
        std::unique_ptr<Database> other = Database::open(site->dir().databasePath(), &error);
        QVERIFY(other);
        auto mine = site->record(1, At(2026, 3, 20, 9, 0), At(2026, 3, 20, 10, 0), QStringLiteral("Meeting"));
        Reservation theirs(*other, Reservation::Build::Telephone);
        theirs.SetCurrent(-3);
        theirs.setNAsset(1);
        theirs.setDtmStart(At(2026, 3, 20, 9, 59));
        theirs.setDtmEnd(At(2026, 3, 20, 11, 0));
        QVERIFY(mine->Add() > 0);
        QCOMPARE(theirs.Add(), -1);
        QCOMPARE(site->count(), 1);
    }

    void programKilledInsideAnAddLeavesNothing()
    {
        site->link(1, 2);
        auto child = startChild(ChildHang, 1, At(2026, 3, 20, 9, 0), At(2026, 3, 20, 10, 0));
        QVERIFY(waitForLine(*child, "inside"));
        // Its row and block are written but not committed: nobody sees them.
        QCOMPARE(site->count(), 0);
        child->kill();
        QVERIFY(child->waitForFinished(20000));
        QCOMPARE(site->count(), 0);
        // The lock died with the program: the same period can be reserved at once.
        auto r = site->record(1, At(2026, 3, 20, 9, 0), At(2026, 3, 20, 10, 0), QStringLiteral("Meeting"));
        const int id = r->Add();
        QVERIFY(id > 0);
        QCOMPARE(site->count(), 2);
        QCOMPARE(site->count(QStringLiteral("Link = :id"), {{QStringLiteral("id"), id}}), 1);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && (std::strcmp(argv[1], ChildAdd) == 0 || std::strcmp(argv[1], ChildHang) == 0))
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TstReservationConcurrency test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reservation_concurrency.moc"
