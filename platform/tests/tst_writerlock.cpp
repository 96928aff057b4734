#include "SiteUser.h"
#include "WriterLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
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
    // Taken at once: the wait would only end at the bound.
    said = runAs(
        UserB, 022, [&] { return takeAndTell(lockPath, guardedPath, staleMs, staleMs); }, &code);
    QVERIFY2(code == 0, said.constData());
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

QTEST_GUILESS_MAIN(tst_WriterLock)
#include "tst_writerlock.moc"
