#include "SiteUser.h"
#include "LockHoldingSwapper.h"
#include "WriterLock.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The site: its group, the owner of its shared folder, and two users of the group.
constexpr gid_t Site = 53100;
constexpr uid_t FolderOwner = 53101;
constexpr uid_t UserA = 53102;
constexpr uid_t UserB = 53103;

// Runs `body` as the site's user `uid` with the umask `mask` (see SiteUser).
SiteUser::Child startAs(uid_t uid, mode_t mask, const std::function<int()> &body)
{
    return SiteUser::start(uid, uid, Site, mask, body);
}

QByteArray runAs(uid_t uid, mode_t mask, const std::function<int()> &body, int *code)
{
    return SiteUser::run(uid, uid, Site, mask, body, code);
}

// Takes the lock, waiting up to `waitMs`, and prints how that went ("done", with "ended" when
// the holder before ended without letting it go; or why not).
int takeAndTell(const QString &lock, const QString &guarded, int staleMs, int waitMs)
{
    WriterLock writerLock(lock, guarded, staleMs);
    const Outcome taken = writerLock.take(waitMs);
    std::printf("%s\n", taken ? (writerLock.previousHolderEnded() ? "done ended" : "done") : qPrintable(taken.reason()));
    return taken ? 0 : 1;
}

} // namespace

// The locks that the programs of a site take around their work on a shared file or folder,
// whoever of the site's users they run as, whatever their umask: a holder that is killed keeps
// nobody out.
class tst_WriterLock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void holderKilledWhileHoldingKeepsNoOtherUserOut_data();
    void holderKilledWhileHoldingKeepsNoOtherUserOut();
    void lockFileNoOtherUserMayOpenIsTakenOnceItStoodForTheBound_data();
    void lockFileNoOtherUserMayOpenIsTakenOnceItStoodForTheBound();
    void holderKilledAtAnyMomentKeepsNoOtherUserOut();
    void whatAMemberPutsAtCallhopcsLockIsNeverWrittenThrough_data();
    void whatAMemberPutsAtCallhopcsLockIsNeverWrittenThrough();
    void readerHoldsNoWriterOff_data();
    void readerHoldsNoWriterOff();

private:
    static void addLocks(std::initializer_list<int> masks);
    struct LockRow
    {
        QString lock;
        QString guarded;
        int staleMs;
        int mask;
    };
    // The lock of the current row of addLocks().
    LockRow lockOfRow() const;
    QString m_folder;
    QString m_file;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_WriterLock::init()
{
    if (::geteuid() != 0)
        QSKIP("only root can act as the site's users");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The site's shared folder, which its group may write; the folders on its way are open
    // to all.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    m_folder = m_dir->filePath(QStringLiteral("site"));
    QVERIFY(QDir().mkpath(m_folder));
    QCOMPARE(::chown(QFile::encodeName(m_folder).constData(), FolderOwner, Site), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_folder).constData(), 02770), 0);
    m_file = QDir(m_folder).filePath(QStringLiteral("DKR.INI"));
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[A]\nk=1\n") == 8);
    file.close();
    QCOMPARE(::chown(QFile::encodeName(m_file).constData(), FolderOwner, Site), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_file).constData(), 0660), 0);
}

// The two locks of a shared folder: the settings file's writers' (guarding the file) and
// callhopc's (guarding the folder it answers), each with its bound.
void tst_WriterLock::addLocks(std::initializer_list<int> masks)
{
    QTest::addColumn<QString>("lock");    // in the site's folder
    QTest::addColumn<QString>("guarded"); // the file in that folder; empty: the folder itself
    QTest::addColumn<int>("staleMs");
    QTest::addColumn<int>("mask");
    for (const int mask : masks) {
        QTest::addRow("settings file's, umask %03o", mask) << "DKR.INI.lock"
                                                           << "DKR.INI" << 5000 << mask;
        QTest::addRow("callhopc's folder's, umask %03o", mask) << ".callhopc.lock" << QString() << int(WriterLock::DefaultStaleMs) << mask;
    }
}

tst_WriterLock::LockRow tst_WriterLock::lockOfRow() const
{
    QFETCH(QString, lock);
    QFETCH(QString, guarded);
    QFETCH(int, staleMs);
    QFETCH(int, mask);
    return {QDir(m_folder).filePath(lock), guarded.isEmpty() ? m_folder : QDir(m_folder).filePath(guarded), staleMs, mask};
}

void tst_WriterLock::holderKilledWhileHoldingKeepsNoOtherUserOut_data()
{
    addLocks({022, 077});
}

// User A takes the lock and is killed while holding it. Meanwhile user B is refused, told
// which process holds it; once A is gone, B takes it at once. The lock file has the group and
// access of what it guards, whatever A's umask.
void tst_WriterLock::holderKilledWhileHoldingKeepsNoOtherUserOut()
{
    const auto [lockPath, guardedPath, staleMs, mask] = lockOfRow();
    SiteUser::Child holder = startAs(UserA, mode_t(mask), [&] {
        WriterLock writerLock(lockPath, guardedPath, staleMs);
        if (!writerLock.take(0))
            return 1;
        std::printf("holding\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    });
    QCOMPARE(SiteUser::read(holder, '\n'), QByteArray("holding"));
    int code = 0;
    QByteArray said = runAs(
        UserB, 022, [&] { return takeAndTell(lockPath, guardedPath, staleMs, 50); }, &code);
    QVERIFY2(code == 1 && said.contains(QByteArray("process ") + QByteArray::number(holder.pid)), said.constData());

    QCOMPARE(::kill(holder.pid, SIGKILL), 0);
    QCOMPARE(SiteUser::wait(holder), -2);
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(lockPath).constData(), &info), 0);
    QCOMPARE(info.st_uid, UserA);
    QCOMPARE(info.st_gid, Site);
    QCOMPARE(info.st_mode & 07777, mode_t(0660));
    // Taken at once: the wait would only end at the bound (5 s or 30 s); a few seconds leave
    // room for a busy machine.
    QElapsedTimer taking;
    taking.start();
    said = runAs(
        UserB, 022, [&] { return takeAndTell(lockPath, guardedPath, staleMs, staleMs); }, &code);
    QVERIFY2(code == 0, said.constData());
    QVERIFY2(taking.elapsed() < 3000, qPrintable(QStringLiteral("taken after %1 ms").arg(taking.elapsed())));
    // A holder that ended without letting the lock go may have left its work half done.
    QCOMPARE(said, QByteArray("done ended"));
    said = runAs(
        UserA, mode_t(mask), [&] { return takeAndTell(lockPath, guardedPath, staleMs, 0); }, &code);
    QCOMPARE(said, QByteArray("done"));
}

void tst_WriterLock::lockFileNoOtherUserMayOpenIsTakenOnceItStoodForTheBound_data()
{
    addLocks({077});
}

// A lock file that user B may not even open (an older program made it with A's umask 077,
// or A was killed the instant it made it, before it gave it its access) cannot be tested for
// a holder: B takes it for a leftover once it has stood unchanged for the bound, not before.
void tst_WriterLock::lockFileNoOtherUserMayOpenIsTakenOnceItStoodForTheBound()
{
    const auto [lockPath, guardedPath, staleMs, mask] = lockOfRow();
    int code = 0;
    runAs(
        UserA, mode_t(mask), [&] {
            const int fd = ::open(QFile::encodeName(lockPath).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            return fd >= 0 && ::write(fd, "4242\nolder\nhost\n", 16) == 16 ? 0 : 1;
        },
        &code);
    QCOMPARE(code, 0);
    QByteArray said = runAs(
        UserB, 022, [&] { return takeAndTell(lockPath, guardedPath, staleMs, 50); }, &code);
    QVERIFY2(code == 1 && said.startsWith("another program keeps it locked"), said.constData());

    QFile file(lockPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addMSecs(-staleMs - 1000), QFileDevice::FileModificationTime));
    file.close();
    said = runAs(
        UserB, 022, [&] { return takeAndTell(lockPath, guardedPath, staleMs, 50); }, &code);
    QVERIFY2(code == 0, said.constData());
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(lockPath).constData(), &info), 0);
    QCOMPARE(info.st_uid, UserB);
    QCOMPARE(info.st_mode & 07777, mode_t(0660));
}

// User A takes the settings file's lock, holds it for a moment and lets it go, over and over,
// and is killed at a random moment, forty times, under umask 022 and 077, the lock file made anew now and then:
// each time user B takes the lock within its bound.
void tst_WriterLock::holderKilledAtAnyMomentKeepsNoOtherUserOut()
{
    constexpr int StaleMs = 5000;
    const QString lockPath = m_file + QStringLiteral(".lock");
    QRandomGenerator random(20261216);
    int ended = 0;
    for (int kill = 0; kill < 40; ++kill) {
        if (kill % 4 == 0)
            QFile::remove(lockPath);
        SiteUser::Child holder = startAs(UserA, kill % 2 ? 077 : 022, [&] {
            std::printf("started\n");
            std::fflush(stdout);
            for (;;) {
                WriterLock writerLock(lockPath, m_file, StaleMs);
                // Held for a while, as for a write of the file.
                if (writerLock.take(StaleMs))
                    QThread::usleep(300);
            }
            return 0;
        });
        QCOMPARE(SiteUser::read(holder, '\n'), QByteArray("started"));
        QThread::usleep(random.bounded(1000, 20000));
        QCOMPARE(::kill(holder.pid, SIGKILL), 0);
        QCOMPARE(SiteUser::wait(holder), -2);
        int code = 0;
        const QByteArray said = runAs(
            UserB, 022, [&] { return takeAndTell(lockPath, m_file, StaleMs, StaleMs + 1000); }, &code);
        QVERIFY2(code == 0, qPrintable(QStringLiteral("after kill %1: %2").arg(kill).arg(QString::fromLocal8Bit(said))));
        ended += said == "done ended";
    }
    qInfo("%d of 40 kills left the lock taken", ended);
}

void tst_WriterLock::whatAMemberPutsAtCallhopcsLockIsNeverWrittenThrough_data()
{
    QTest::addColumn<QString>("put"); // what member B puts at the lock's name
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("mask");   // user A's, who takes the lock
    QTest::addColumn<bool>("taken"); // else refused, naming the lock file and its owner
    const QStringList puts = {QStringLiteral("a link to the log"), QStringLiteral("a link swapped in while A waits"),
                              QStringLiteral("a hard link to the log"), QStringLiteral("a FIFO"),
                              QStringLiteral("a file with the right bits of B's")};
    for (const int folderMode : {02770, 03770, 0770}) {
        for (const int mask : {022, 077}) {
            for (const QString &put : puts) {
                // In a sticky folder A may not remove what B put there; a lock file with the
                // right bits is a lock file all the same.
                const bool taken = folderMode != 03770 || put.startsWith(QLatin1String("a file"));
                QTest::addRow("%s, folder %04o, umask %03o: %s", qPrintable(put), folderMode, mask,
                              taken ? "taken, the log untouched" : "refused, naming it and its owner")
                    << put << folderMode << mask << taken;
            }
        }
    }
}

// Member B of the site puts something at the name of callhopc's lock in the folder it answers,
// whose log names people: user A's lock is never written or truncated through it. What is no
// lock of the folder's writers is put out of the way and the lock made anew; where A may not
// remove it (a sticky folder), A is refused, told the lock file and its owner. The log keeps
// every byte.
void tst_WriterLock::whatAMemberPutsAtCallhopcsLockIsNeverWrittenThrough()
{
    QFETCH(QString, put);
    QFETCH(int, folderMode);
    QFETCH(int, mask);
    QFETCH(bool, taken);
    QCOMPARE(::chmod(QFile::encodeName(m_folder).constData(), mode_t(folderMode)), 0);
    const QString lockPath = QDir(m_folder).filePath(QStringLiteral(".callhopc.lock"));
    const QByteArray lock = QFile::encodeName(lockPath);
    const QString logPath = QDir(m_folder).filePath(QStringLiteral("CALLHOP.LOG"));
    const QByteArray logged = QByteArray("12/16/26 09:14 Ann Example forwarded to 2201\n").repeated(5).left(223);
    {
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::WriteOnly) && log.write(logged) == logged.size());
    }
    QCOMPARE(::chown(QFile::encodeName(logPath).constData(), FolderOwner, Site), 0);
    QCOMPARE(::chmod(QFile::encodeName(logPath).constData(), 0660), 0);
    const QByteArray log = QFile::encodeName(logPath);

    int code = 0;
    QByteArray said;
    if (put.startsWith(QLatin1String("a link swapped"))) {
        // B holds the lock as a writer of the folder, A waits for it, B puts a link to the log
        // in its place and lets it go.
        LockHoldingSwapper planter(UserB, Site, lockPath, m_folder, lock, log);
        QCOMPARE(planter.hold(), QByteArray("held"));
        SiteUser::Child waiter = startAs(UserA, mode_t(mask), [&] {
            return takeAndTell(lockPath, m_folder, WriterLock::DefaultStaleMs, 10000);
        });
        QVERIFY(SiteUser::waitsForLock(waiter.pid, lockPath));
        QCOMPARE(planter.swapAndLetGo(), QByteArray("swapped"));
        said = SiteUser::read(waiter).trimmed();
        code = SiteUser::wait(waiter);
    } else {
        runAs(
            UserB, 022,
            [&] {
                if (put.startsWith(QLatin1String("a link to")))
                    return ::symlink(log.constData(), lock.constData()) == 0 ? 0 : 1;
                if (put.startsWith(QLatin1String("a hard link")))
                    return ::link(log.constData(), lock.constData()) == 0 ? 0 : 1;
                if (put == QLatin1String("a FIFO"))
                    return ::mkfifo(lock.constData(), 0660) == 0 ? 0 : 1;
                const int fd = ::open(lock.constData(), O_WRONLY | O_CREAT | O_EXCL, 0660);
                return fd >= 0 && ::fchown(fd, uid_t(-1), Site) == 0 && ::fchmod(fd, 0660) == 0 ? 0 : 1;
            },
            &code);
        QCOMPARE(code, 0);
        said = runAs(
            UserA, mode_t(mask), [&] { return takeAndTell(lockPath, m_folder, WriterLock::DefaultStaleMs, 0); }, &code);
    }

    QFile after(logPath);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), logged);
    struct stat info;
    QCOMPARE(::lstat(lock.constData(), &info), 0);
    if (!taken) {
        const uid_t owner = put.startsWith(QLatin1String("a hard link")) ? FolderOwner : UserB;
        QVERIFY2(code == 1 && said.contains(lock) && said.contains(QByteArray::number(owner)), said.constData());
        return;
    }
    QVERIFY2(code == 0, said.constData());
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_nlink, nlink_t(1));
    QCOMPARE(info.st_uid, put.startsWith(QLatin1String("a file")) ? UserB : UserA);
    QCOMPARE(info.st_gid, Site);
    QCOMPARE(info.st_mode & 07777, mode_t(0660));
}

void tst_WriterLock::readerHoldsNoWriterOff_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QString>("guarded"); // empty: the folder itself
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<uint>("guardedOwner");
    QTest::addColumn<int>("guardedMode");  // of the file guarded
    QTest::addColumn<QString>("lockFile"); // what stands at the lock's name while the reader holds it
    QTest::addColumn<uint>("writer");
    QTest::addColumn<QString>("writerGets"); // "done", or what a refusal names
    const QString settings = QStringLiteral("DKR.INI.lock");
    const QString callhopc = QStringLiteral(".callhopc.lock");
    const QString older = QStringLiteral("an older build's, open to the group, of the writer");
    const QString readers = QStringLiteral("the reader's own");
    QTest::newRow("settings file 0640, sticky folder: the reader cannot take the lock at all")
        << settings << "DKR.INI" << 03770 << uint(FolderOwner) << 0640 << QString() << uint(FolderOwner) << "done";
    QTest::newRow("settings file 0640, sticky folder: an older build's lock file held by the reader is replaced")
        << settings << "DKR.INI" << 03770 << uint(FolderOwner) << 0640 << older << uint(FolderOwner) << "done";
    QTest::newRow("settings file 0640, folder 2770: the reader's own lock file, held, is replaced")
        << settings << "DKR.INI" << 02770 << uint(FolderOwner) << 0640 << readers << uint(FolderOwner) << "done";
    QTest::newRow("settings file 0640, sticky folder: the reader's own lock file, held, is replaced by the folder's owner")
        << settings << "DKR.INI" << 03770 << uint(FolderOwner) << 0640 << readers << uint(FolderOwner) << "done";
    QTest::newRow("settings file 0640 of a member, sticky folder: the reader's own lock file is refused, named")
        << settings << "DKR.INI" << 03770 << uint(UserA) << 0640 << readers << uint(UserA) << "53103";
    QTest::newRow("callhopc's folder 2750: an older build's lock file held by a reader of the folder is replaced")
        << callhopc << QString() << 02750 << uint(FolderOwner) << 0 << older << uint(FolderOwner) << "done";
}

// A member of the site who may only read what a lock guards (the settings file, 0640, or the
// folder callhopc answers) never holds its writers off: the reader is refused the lock as it is
// refused the write, and a lock file the reader holds, of an older build that let the group open
// it or of the reader's own making, is put out of the way, so the writer takes its lock at once.
// Only where a sticky folder keeps the writer from removing it is the writer refused, told the
// lock file and its owner.
void tst_WriterLock::readerHoldsNoWriterOff()
{
    QFETCH(QString, lock);
    QFETCH(QString, guarded);
    QFETCH(int, folderMode);
    QFETCH(uint, guardedOwner);
    QFETCH(int, guardedMode);
    QFETCH(QString, lockFile);
    QFETCH(uint, writer);
    QFETCH(QString, writerGets);
    QCOMPARE(::chmod(QFile::encodeName(m_folder).constData(), mode_t(folderMode)), 0);
    const QString guardedPath = guarded.isEmpty() ? m_folder : QDir(m_folder).filePath(guarded);
    if (!guarded.isEmpty()) {
        QCOMPARE(::chown(QFile::encodeName(guardedPath).constData(), guardedOwner, Site), 0);
        QCOMPARE(::chmod(QFile::encodeName(guardedPath).constData(), mode_t(guardedMode)), 0);
    }
    const QString lockPath = QDir(m_folder).filePath(lock);
    const QByteArray native = QFile::encodeName(lockPath);
    constexpr uid_t Reader = UserB;

    int code = 0;
    QByteArray said;
    std::optional<SiteUser::Child> holder;
    const auto stopHolder = qScopeGuard([&holder] {
        if (holder) {
            ::kill(holder->pid, SIGKILL);
            SiteUser::wait(*holder);
        }
    });
    if (lockFile.isEmpty()) {
        said = runAs(
            Reader, 022, [&] { return takeAndTell(lockPath, guardedPath, 5000, 0); }, &code);
        QVERIFY2(code == 1 && said == "Permission denied", said.constData());
        QVERIFY(!QFileInfo::exists(lockPath));
    } else {
        if (lockFile == QLatin1String("an older build's, open to the group, of the writer")) {
            QFile made(lockPath);
            QVERIFY(made.open(QIODevice::WriteOnly));
            made.close();
            QCOMPARE(::chown(native.constData(), writer, Site), 0);
            QCOMPARE(::chmod(native.constData(), 0640), 0);
        }
        holder = startAs(Reader, 022, [&] {
            const int fd = ::open(native.constData(), lockFile.startsWith(QLatin1String("the reader's")) ? O_RDONLY | O_CREAT | O_EXCL : O_RDONLY, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                return 1;
            std::printf("holding\n");
            std::fflush(stdout);
            for (;;)
                ::pause();
        });
        QCOMPARE(SiteUser::read(*holder, '\n'), QByteArray("holding"));
    }
    // At once: the writer does not wait for the lock at all.
    said = runAs(
        uid_t(writer), 022, [&] { return takeAndTell(lockPath, guardedPath, 5000, 0); }, &code);
    if (writerGets != QLatin1String("done")) {
        QVERIFY2(code == 1 && said.contains(native) && said.contains(writerGets.toUtf8()), said.constData());
        return;
    }
    QVERIFY2(code == 0 && said.startsWith("done"), said.constData());
    // The lock file now lets in the writers alone.
    struct stat info;
    QCOMPARE(::lstat(native.constData(), &info), 0);
    QCOMPARE(info.st_uid, uid_t(writer));
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
}

QTEST_GUILESS_MAIN(tst_WriterLock)
#include "tst_writerlock.moc"
