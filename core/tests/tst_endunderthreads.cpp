// A program's end that comes while its other threads work on (a call line, a pass): Qt's X
// platform plug-in ends the process with exit(1) when its display goes away, and exit() runs
// the destructors of static objects on the main thread while the other threads go on. Nothing
// of the project that those threads use may be destroyed under them.

#include "AppControl.h"
#include "AppendFile.h"
#include "BuildTree.h"
#include "ChildProcess.h"
#include "Clock.h"
#include "Database.h"
#include "Formats.h"
#include "OutsideEnds.h"
#include "Prompt.h"
#include "Settings.h"
#include "Translate.h"
#include "UserDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace {

// The argument that makes this program the one whose end comes under its threads (see main),
// followed by how the end comes and the site's data folder.
constexpr char ThreadsAtTheEnd[] = "--threads-at-the-end";

constexpr int Threads = 3;
// Rounds each thread has done.
std::array<std::atomic<int>, Threads> g_rounds{};

// One round of what a call line or a pass does with the objects the project keeps for the
// process: the user database, the settings files and what settings keep, a database opened,
// read and closed, the clock and the local zone, the prompt, the formats, the translations, a
// log that cannot be written (told once), an end hook.
void round(const QString &data, int thread)
{
    UserDatabase &users = UserDatabase::instance();
    (void)users.userName(::getuid());
    (void)users.groupName(::getgid());
    (void)users.memberOf(::getuid(), ::getgid());
    (void)ReadSetting(QStringLiteral("DKR"), QStringLiteral("Database"), QStringLiteral("Logging"), QStringLiteral("0"));
    (void)ReadSetting(QStringLiteral("DKR"), QStringLiteral("Lines"), QStringLiteral("Line%1").arg(thread), QString());
    if (thread == 0)
        (void)WriteDkrIni(QStringLiteral("Lines"), QStringLiteral("Line0"), QString::number(g_rounds[0]));
    if (Result<std::unique_ptr<Database>> opened = Database::open(QDir(data).filePath(QStringLiteral("DKR.MDB")))) {
        const std::unique_ptr<Database> db = opened.take();
        (void)db->query(QStringLiteral("SELECT count(*) FROM Items"));
        db->close();
    }
    const QDateTime now = Clock::instance().now();
    (void)Clock::wallClockOf(QDateTime::currentDateTimeUtc());
    (void)ShortDate(now.date());
    (void)LongTime(now.time());
    (void)Translate(QStringLiteral("Monday"));
    Prompt::instance().setBusy(false);
    (void)AppendFile::appendToLog(QDir(data).filePath(QStringLiteral("missing/LINE.LOG")), "a line\n");
    EndHook hook([] {});
    ++g_rounds[thread];
}

// Registered after the end's own handler: exit() runs it after the destructors of everything
// the threads made, and before that handler ends the process. The threads go on for two more
// rounds each meanwhile, as they may for as long as exit() takes.
void watchTheThreadsGoOn()
{
    std::array<int, Threads> seen{};
    for (int i = 0; i < Threads; ++i)
        seen[i] = g_rounds[i];
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (int i = 0; i < Threads; ++i) {
        while (g_rounds[i] < seen[i] + 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf("the threads went on under exit()\n");
    std::fflush(stdout);
}

// In the child: a program (linewatch by name) whose end comes as `how` says while three
// threads keep using the objects above: "exit" (exit(1) alone, as any exit() of a library
// would), "plug-in" (as Qt's X platform plug-in ends it: its warning, then exit(1)).
int threadsAtTheEnd(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("linewatch"));
    const QByteArray how = argv[2];
    const QString data = QString::fromLocal8Bit(argv[3]);
    // Qt's own registry of connections and its SQLite driver, made before the end is installed
    // as in a program whose main database is open: what exit() would destroy of Qt's is not
    // the project's, and its end comes before exit() begins where Qt ends it (the plug-in's row).
    {
        QSqlDatabase warm = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("warm"));
        warm.setDatabaseName(QStringLiteral(":memory:"));
        warm.open();
        QSqlQuery(QStringLiteral("SELECT 1"), warm).next();
        warm.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("warm"));
    InstallOutsideEnds(SignalEnd::AtOnce);
    std::atexit(watchTheThreadsGoOn);

    for (int i = 0; i < Threads; ++i) {
        std::thread([data, i] {
            for (;;)
                round(data, i);
        }).detach();
    }
    // Every object the threads use is made.
    for (int i = 0; i < Threads; ++i) {
        while (g_rounds[i] < 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (how == "plug-in")
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
    std::exit(1);
}

// The errors valgrind reports with a frame in the project's code: its sources (valgrind is
// told to print whole paths), its libraries or this program.
QStringList errorsInTheProject(const QByteArray &report)
{
    QStringList found;
    QString block;
    const auto close = [&] {
        if (block.contains(QLatin1String(DESKORA_SOURCE_DIR)) || block.contains(QLatin1String("libdeskora_"))
            || block.contains(QLatin1String("tst_endunderthreads")))
            found.append(block);
        block.clear();
    };
    static const QRegularExpression prefix(QStringLiteral("^==\\d+== ?"));
    for (const QString &line : QString::fromLocal8Bit(report).split(QLatin1Char('\n'))) {
        if (!prefix.match(line).hasMatch())
            continue;
        const QString text = QString(line).remove(prefix);
        if (text.isEmpty())
            close();
        else if (!text.startsWith(QLatin1Char(' ')) && block.isEmpty())
            block = text;
        else if (!block.isEmpty())
            block += QLatin1Char('\n') + text;
    }
    close();
    // The summary and the program's own lines are no errors.
    found.removeIf([](const QString &text) { return !text.contains(QLatin1String("   at ")); });
    return found;
}

} // namespace

class tst_EndUnderThreads : public QObject
{
    Q_OBJECT

private slots:
    // The program ends as its display goes away while three threads keep using the user
    // database, the settings files, a database opened and closed, the clock and the other
    // objects kept for the process: exit code 1, the display's loss said, and no error in the
    // project's code, though the threads go on under exit() (under valgrind, or built with
    // AddressSanitizer). Where Qt's plug-in ends the program, the end comes with its warning,
    // before exit() runs anything.
    void nothingTheThreadsUseIsDestroyedUnderThem_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("wentOn");
        QTest::newRow("exit(1) alone") << "exit" << true;
        QTest::newRow("Qt's X plug-in") << "plug-in" << false;
    }
    void nothingTheThreadsUseIsDestroyedUnderThem()
    {
        QFETCH(QString, how);
        QFETCH(bool, wentOn);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString data = dir.filePath(QStringLiteral("data"));
        const QString windows = dir.filePath(QStringLiteral("windows"));
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(windows));
        {
            Result<std::unique_ptr<Database>> made = Database::create(QDir(data).filePath(QStringLiteral("DKR.MDB")));
            QVERIFY2(made, qPrintable(made.reason()));
            QVERIFY((*made)->execute(QStringLiteral("CREATE TABLE Items (ID INTEGER PRIMARY KEY, Name TEXT)")));
        }
        QFile ini(QDir(windows).filePath(QStringLiteral("DKR.INI")));
        QVERIFY(ini.open(QIODevice::WriteOnly) && ini.write("[Database]\nLogging=0\n[Lines]\nLine1=A\n") > 0);
        ini.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DKR_WINDIR"), windows);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        const QStringList arguments{QLatin1String(ThreadsAtTheEnd), how, data};
        QProcess child;
        child.setProcessEnvironment(environment);
        // Built with AddressSanitizer, the child finds a use of what was freed by itself, and
        // cannot run under valgrind.
        if (BuildTree::sanitized()) {
            child.start(QCoreApplication::applicationFilePath(), arguments);
        } else {
            const QString tool = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
            QVERIFY2(!tool.isEmpty(), "valgrind is not installed (scripts/install-deps.sh installs it)");
            child.start(tool, QStringList{QStringLiteral("--leak-check=no"), QStringLiteral("--fullpath-after="),
                                          QCoreApplication::applicationFilePath()}
                                  + arguments);
        }
        QVERIFY(child.waitForStarted());
        // Under valgrind the program runs tens of times slower.
        QVERIFY(child.waitForFinished(420000));
        const QByteArray output = child.readAllStandardOutput();
        const QByteArray errors = child.readAllStandardError();
        const QByteArray both = output + errors;
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 1, both.constData());
        QVERIFY2(errors.contains("linewatch: the display went away; the program ends without storing anything.\n"),
                 both.constData());
        QCOMPARE(output.contains("the threads went on under exit()\n"), wentOn);
        const QStringList found = errorsInTheProject(errors);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n\n"))));
        QVERIFY2(!errors.contains("ERROR: AddressSanitizer") && !errors.contains("runtime error:"), errors.constData());
    }
};

int main(int argc, char *argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], ThreadsAtTheEnd) == 0)
        return threadsAtTheEnd(argc, argv);
    QCoreApplication app(argc, argv);
    tst_EndUnderThreads test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_endunderthreads.moc"
