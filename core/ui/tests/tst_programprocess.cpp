// The programs with windows as they start, run as processes: an end that comes before they
// are under way (no display to reach, a signal in their first moment) ends them cleanly and
// leaves nothing behind, their private runtime folder included.

#include "BuildTree.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// A program with windows, and what it is started with.
struct Program
{
    const char *row;
    const char *name;
    QStringList arguments;
};

const QList<Program> &programs()
{
    static const QList<Program> all{
        {"dkmain", "dkmain", {}},
        {"caretrack", "caretrack", {}},
        {"the kiosk", "wherabout", {QStringLiteral("K")}},
        {"wherabout", "wherabout", {}},
        {"pbxlink", "pbxlink", {}},
        {"linewatch", "linewatch", {QStringLiteral("ACKI")}},
        {"callhop", "callhop", {}},
        {"callhopc", "callhopc", {}},
        {"dbmigrate", "dbmigrate", {}},
    };
    return all;
}

const Program *program(const QString &row)
{
    for (const Program &each : programs()) {
        if (row == QLatin1String(each.row))
            return &each;
    }
    return nullptr;
}

// A start as a desktop's autostart or a timer makes it: no login session's runtime folder,
// the program's temporary files in a folder of the test's own, and settings and data of the
// test's own (empty: the program stops at its first check, and waits there where it asks).
QProcessEnvironment startedAlone(const QTemporaryDir &dir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("DKR_WINDIR"), dir.filePath(QStringLiteral("windows")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    return environment;
}

QStringList leftIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// A watch for the first name made in a folder, seen within a fraction of a millisecond.
class FirstMade
{
public:
    explicit FirstMade(const QString &folder)
        : m_fd(::inotify_init1(IN_CLOEXEC))
    {
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FirstMade()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FirstMade(const FirstMade &) = delete;
    FirstMade &operator=(const FirstMade &) = delete;

    bool isWatching() const { return m_fd >= 0; }
    // Whether a name was made within a minute.
    bool wait()
    {
        pollfd watched{m_fd, POLLIN, 0};
        return ::poll(&watched, 1, 60000) == 1;
    }

private:
    int m_fd;
};

} // namespace

class tst_ProgramProcess : public QObject
{
    Q_OBJECT

private slots:
    // Started where the display cannot be reached (a DISPLAY naming no X server, as after a
    // logout, or none named): exit code 1, standard error naming the display, and nothing left
    // in TMPDIR, where Qt alone aborts (134) and leaves the runtime folder.
    void noDisplayToReachEndsCleanly_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("named");
        for (const Program &each : programs())
            QTest::addRow("%s", each.row) << QString::fromLatin1(each.row) << true;
        for (const char *row : {"dkmain", "linewatch", "the kiosk"})
            QTest::addRow("%s, no display named", row) << QString::fromLatin1(row) << false;
    }
    void noDisplayToReachEndsCleanly()
    {
        QFETCH(QString, row);
        QFETCH(bool, named);
        const Program *started = program(row);
        QVERIFY(started);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
        QProcessEnvironment environment = startedAlone(dir);
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A display whose socket is a path in the test's own folder, where none is.
        const QString display = dir.filePath(QStringLiteral("nothing/X:0"));
        if (named)
            environment.insert(QStringLiteral("DISPLAY"), display);
        else
            environment.remove(QStringLiteral("DISPLAY"));

        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(BuildTree::program(QString::fromLatin1(started->name)), started->arguments);
        QVERIFY(process.waitForStarted());
        QVERIFY(process.waitForFinished(60000));
        const QByteArray errors = process.readAllStandardError();
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 1, errors.constData());
        const QByteArray said = named ? QByteArray(started->name) + ": the display \"" + QFile::encodeName(display)
                                            + "\" (DISPLAY) cannot be reached; the program ends.\n"
                                      : QByteArray(started->name) + ": no display is named (DISPLAY is empty); the program ends.\n";
        QVERIFY2(errors.contains(said), errors.constData());
        QCOMPARE(leftIn(dir.filePath(QStringLiteral("tmp"))), QStringList());
    }

    // SIGTERM at moments of the program's first 50 ms, from its first instruction to its
    // application object and beyond (a logout as it starts), and the moment its runtime folder
    // is made in TMPDIR: it ends with 143, or from the system's hand before it had made
    // anything, or by itself where its own end came first, and leaves nothing in TMPDIR.
    // Whatever the moment, nothing may be left.
    void aSignalInTheFirstMomentLeavesNothing_data()
    {
        QTest::addColumn<QString>("row");
        for (const char *row : {"dkmain", "linewatch", "the kiosk", "callhop"})
            QTest::addRow("%s", row) << QString::fromLatin1(row);
    }
    void aSignalInTheFirstMomentLeavesNothing()
    {
        QFETCH(QString, row);
        const Program *started = program(row);
        QVERIFY(started);
        // -1: as soon as the runtime folder is made.
        for (const int delay : {-1, 0, 1, 2, 4, 6, 8, 10, 13, 16, 20, 25, 30, 35, 40, 45, 50}) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
            FirstMade made(dir.filePath(QStringLiteral("tmp")));
            QVERIFY(made.isWatching());
            QProcess process;
            process.setProcessEnvironment(startedAlone(dir));
            process.start(BuildTree::program(QString::fromLatin1(started->name)), started->arguments);
            QVERIFY(process.waitForStarted());
            if (delay < 0)
                QVERIFY(made.wait());
            else
                QThread::msleep(delay);
            ::kill(pid_t(process.processId()), SIGTERM);
            const QString moment =
                delay < 0 ? QStringLiteral("as its runtime folder was made") : QStringLiteral("after %1 ms").arg(delay);
            QVERIFY2(process.waitForFinished(60000), qPrintable(moment));
            const QByteArray errors = process.readAllStandardError();
            // Its own end where it came first (a program that ends at its first check, as
            // pbxlink does without a database, may be past it).
            const bool ended = process.exitStatus() == QProcess::NormalExit
                                   ? process.exitCode() == 128 + SIGTERM || process.exitCode() < 128
                                   : process.exitCode() == SIGTERM;
            QVERIFY2(ended, qPrintable(QStringLiteral("%1: exit %2, %3")
                                           .arg(moment)
                                           .arg(process.exitCode())
                                           .arg(QString::fromLocal8Bit(errors))));
            const QStringList left = leftIn(dir.filePath(QStringLiteral("tmp")));
            QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("%1: %2 left, exit %3 (%4), %5")
                                                    .arg(moment, left.join(u' '))
                                                    .arg(process.exitCode())
                                                    .arg(process.exitStatus())
                                                    .arg(QString::fromLocal8Bit(errors))));
        }
    }
};

QTEST_GUILESS_MAIN(tst_ProgramProcess)
#include "tst_programprocess.moc"
