// What the programs make of the user database, as built and started by the site's users as
// setpriv starts them, on a user database of the test's own (SiteUser): every program tells a
// user database that cannot be read as such, a site in a member's home that the other members
// may not enter by the folder that keeps them out, and refuses root a site whose group lists
// its owner beside a name no account has; and the programs that keep running (callhopc,
// pbxlink, the kiosk) take a member who leaves the site's group for a stranger within a minute
// or so, and tell a user database that stops answering and answers again. The test runs as
// root, as CI runs it.

// The locator's main window, before the kiosk's steps name it: this folder has a frmMain of its own.
#include "../../../locator/ui/frmMain.h"
#include "../../../locator/ui/tests/KioskReserve.h"
#include "BuildTree.h"
#include "DemoSite.h"
#include "LocatorStart.h"
#include "SiteUser.h"
#include "TestFixture.h"
#include "UserDatabase.h"
#include "UserSteps.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr gid_t Site = 53300;
constexpr uid_t Member = 53302;    // runs the programs
constexpr uid_t Owner = 53304;     // owns the site's folders, and leaves the group
constexpr uid_t Keeper = 53306;    // owns a second site's folders, and stays
constexpr uid_t HomeOwner = 53305; // a member whose home others may not enter
constexpr uid_t Sole = 53308;      // owns a site whose group lists it beside a name of nobody
constexpr gid_t SoleGroup = 53309;
const QByteArray SiteLine = "dksite:x:53300:dkmember,dkowner,dkkeeper,dkhome";
// The site's group once dkowner has left it.
const QByteArray SiteLineWithoutOwner = "dksite:x:53300:dkmember,dkkeeper,dkhome";
const QByteArrayList Users{"dkmember:x:53302:53302::/nonexistent:/bin/sh", "dkowner:x:53304:53304::/nonexistent:/bin/sh",
                           "dkhome:x:53305:53305::/nonexistent:/bin/sh", "dkkeeper:x:53306:53306::/nonexistent:/bin/sh",
                           "dksole:x:53308:53308::/nonexistent:/bin/sh"};
const QByteArrayList Groups{SiteLine,
                            "dkmember:x:53302:",
                            "dkowner:x:53304:",
                            "dkhome:x:53305:",
                            "dkkeeper:x:53306:",
                            "dksole:x:53308:",
                            "dksolog:x:53309:dksole,ghost"};
// What a refusal of a folder of dkowner's says once dkowner has left the site's group.
const QString OwnerOutside = QStringLiteral("it belongs to a user outside the site (dkowner)");
// The first argument of this program started anew as the member: it runs the kiosk's steps,
// which say this line on standard output when the kiosk stands, and then wait for a line on
// standard input that says dkowner has left the site's group.
const char *const kKioskSteps = "--kiosk-member";
const char *const kKioskStands = "The kiosk stands.";

// A row for each program that uses the site's folders.
void programRows()
{
    QTest::addColumn<QString>("program");
    for (const char *program : {"dkmain", "caretrack", "wherabout", "wherabout K", "linewatch", "pbxlink", "dbmigrate",
                                "ringdesk", "callhop", "callhopc", "dkschema", "dkfloors"})
        QTest::newRow(program) << QString::fromLatin1(program);
}

// Gives every file and folder below `root`, and `root` itself, the owner `uid` and group `gid`,
// the group the owner's access and folders handing their group down: a site as its members
// keep it.
bool ownAll(const QString &root, uid_t uid, gid_t gid)
{
    QStringList all{root};
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << it.next();
    for (const QString &path : std::as_const(all)) {
        const QByteArray native = QFile::encodeName(path);
        struct stat info;
        if (::lstat(native.constData(), &info) != 0 || ::lchown(native.constData(), uid, gid) != 0)
            return false;
        if (S_ISLNK(info.st_mode))
            continue;
        const mode_t mode = S_ISDIR(info.st_mode) ? 02770 : (info.st_mode & 0700) | ((info.st_mode & 0700) >> 3);
        if (::chmod(native.constData(), mode) != 0)
            return false;
    }
    return true;
}

// A program as the site's users start it: its arguments on the demo `demo`, `folder` being the
// data folder it works in and `callScript` ringdesk's call, where the member may read it.
QStringList argumentsOf(const QString &program, const QString &folder, const QString &callScript)
{
    if (program == QLatin1String("wherabout K"))
        return {QStringLiteral("K")};
    if (program == QLatin1String("ringdesk"))
        return {QStringLiteral("--call"), QStringLiteral("Immediate"), callScript};
    if (program == QLatin1String("callhopc"))
        return {QDir(folder).filePath(QStringLiteral("GW1")), QStringLiteral("--once")};
    if (program == QLatin1String("dkschema"))
        return {folder};
    if (program == QLatin1String("dkfloors"))
        return {folder, QDir(folder).filePath(QStringLiteral("floors"))};
    if (program == QLatin1String("dbmigrate"))
        return {folder};
    return {};
}

// Reads what `process` says up to `words` (kept), or up to its end; a bound, not a timing.
QString readUntil(QProcess &process, const QStringList &words, int boundMs = 120000)
{
    QString said;
    const QDeadlineTimer bound(boundMs);
    const auto heard = [&] {
        for (const QString &word : words) {
            if (!said.contains(word))
                return false;
        }
        return true;
    };
    while (!heard() && process.state() != QProcess::NotRunning && !bound.hasExpired()) {
        process.waitForReadyRead(500);
        said += QString::fromLocal8Bit(process.readAll());
    }
    said += QString::fromLocal8Bit(process.readAll());
    return said;
}

void stop(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The kiosk's steps, in this program started anew as the member: the kiosk as the README starts
// it, which judges its data folder (dkowner's, as every folder on its way) at its load and
// stands; told that dkowner has left the site's group, it lets more than the minute an answer
// of the user database serves pass on its clock; a person's Reserve then books nothing, and
// the kiosk shows why.
class tst_UserDatabaseAnswersKiosk : public QObject
{
    Q_OBJECT

private slots:
    void reserveOnceTheOwnerLeftBooksNothing()
    {
        TestFixture fixture(QDateTime::currentDateTime());
        std::unique_ptr<Locator::frmMain> window(Locator::StartLocator({QStringLiteral("wherabout"), QStringLiteral("K")}));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const int before = BookingsOf(QStringLiteral("Ito"), QStringLiteral("Kenji"));
        QVERIFY(before >= 0);
        std::printf("%s\n", kKioskStands);
        std::fflush(stdout);
        char told[64];
        QVERIFY(std::fgets(told, sizeof told, stdin));

        fixture.clock.advance(UserDatabase::MaxAgeSeconds + 1);
        // Ito, Kenji touches his name and Reserve (should the dialog come, he answers it as he
        // would). What the kiosk shows is read while it stands.
        QString said, fault;
        ShownAtReserve(*window, fixture.clock, QStringLiteral("I"), QStringLiteral("Ito, Kenji"), QStringLiteral("1009"),
                       &said, &fault);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(said.contains(QStringLiteral("may not be used: ") + OwnerOutside), qPrintable(said));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(BookingsOf(QStringLiteral("Ito"), QStringLiteral("Kenji")), before);
    }
};

class tst_UserDatabaseAnswers : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoSite> m_demo;
    QString m_home; // the member's
    // ringdesk's call, in the member's home: the source tree may lie in a folder only its
    // owner may enter, as CI's clone may.
    QString m_callScript;

    QString data() const { return QDir::cleanPath(m_demo->dataDir()); }

    // The environment of a program the member starts on the demo `demo`.
    QProcessEnvironment environmentOf(const DemoSite &demo) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home);
        environment.insert(QStringLiteral("DKR_WINDIR"), QDir::cleanPath(demo.windowsDir()));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir::cleanPath(demo.configDir()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        return environment;
    }

    // Starts `program` on the demo, as the member or (`asRoot`) as this test's root.
    void start(QProcess &process, const QString &program, const QStringList &arguments, bool asRoot,
               const DemoSite &demo, const QStringList &before = {}) const
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        const QString path = BuildTree::program(program.section(QLatin1Char(' '), 0, 0));
        if (asRoot) {
            process.setProcessEnvironment(environmentOf(demo));
            process.start(path, arguments);
        } else {
            SiteUser::startProgram(process, Member, Member, Site, 022, path, arguments, environmentOf(demo), before);
        }
    }

    // What `program` says as it starts on the demo (up to `words`, or its end), and that it
    // showed no window of its work: a program with one waits in its box.
    QString startedSays(const QString &program, const QString &folder, bool asRoot, const QStringList &words)
    {
        QProcess process;
        start(process, program, argumentsOf(program, folder, m_callScript), asRoot, *m_demo);
        if (!process.waitForStarted())
            return QStringLiteral("(not started)");
        const QString said = readUntil(process, words);
        stop(process);
        return said;
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("only root can act as the site's users and give them a user database of the test's own");
        QVERIFY(SiteUser::giveEntries(Users, Groups));
        m_demo = std::make_unique<DemoSite>();
        QVERIFY2(m_demo->isValid(), qPrintable(m_demo->error()));
        QVERIFY(ownAll(m_demo->root(), Owner, Site));
        m_home = QDir(m_demo->root()).filePath(QStringLiteral("home-member"));
        QVERIFY(QDir().mkpath(m_home));
        QCOMPARE(::chown(QFile::encodeName(m_home).constData(), Member, Member), 0);
        m_callScript = QDir(m_home).filePath(QStringLiteral("immediate.call"));
        QVERIFY(QFile::copy(QStringLiteral(DESKORA_SOURCE_DIR "/data/calls/immediate.call"), m_callScript));
        QCOMPARE(::chown(QFile::encodeName(m_callScript).constData(), Member, Member), 0);
    }

    // Every program the member starts with a user database that cannot be read (the C
    // library's files backend gives "no entry" for everyone, the member too): it says so, and
    // nothing of a stranger or of "chown root" to a folder that is a member's.
    void unreadableUserDatabaseIsTold_data() { programRows(); }

    void unreadableUserDatabaseIsTold()
    {
        QFETCH(QString, program);
        const QString passwd = SiteUser::userDatabaseFile(QStringLiteral("passwd"));
        QVERIFY(!passwd.isEmpty());
        QCOMPARE(::chmod(QFile::encodeName(passwd).constData(), 0), 0);
        const auto readable = qScopeGuard([&] { ::chmod(QFile::encodeName(passwd).constData(), 0644); });
        const QString told = QStringLiteral("the user database cannot be read: it gives no entry for user 53304, nor for "
                                            "this user (53302)");
        const QString said = startedSays(program, data(), false, {told});
        QVERIFY2(said.contains(told), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("outside the site")) && !said.contains(QStringLiteral("chown")),
                 qPrintable(said));
    }

    // The site's data folder in a member's home of mode 0750 of the member's own group, DKR.INI
    // outside it: every program the member starts names the home as the folder it may not
    // enter and how to let the site's users through, never "chown root" of the member's home;
    // ringdesk says it on standard error, not only "We are sorry" on its line.
    void homeTheSiteMayNotEnter_data() { programRows(); }

    void homeTheSiteMayNotEnter()
    {
        QFETCH(QString, program);
        const QString home = QDir(m_demo->root()).filePath(QStringLiteral("home5b"));
        const QString moved = home + QStringLiteral("/data");
        QVERIFY(QDir().mkdir(home));
        QCOMPARE(::chown(QFile::encodeName(home).constData(), HomeOwner, HomeOwner), 0);
        QCOMPARE(::chmod(QFile::encodeName(home).constData(), 0750), 0);
        QVERIFY(QDir().rename(data(), moved));
        // DKR.INI and the user's own settings (which callhop reads alone) name the moved folder.
        const QStringList files{QDir(m_demo->windowsDir()).filePath(QStringLiteral("DKR.INI")),
                                QDir(m_demo->configDir()).filePath(QStringLiteral("deskora/user/DKR.ini"))};
        QList<QByteArray> settings;
        for (const QString &file : files) {
            settings << readFile(file);
            QVERIFY2(settings.last().contains("Database=" + QFile::encodeName(data()) + "\r\n"), qPrintable(file));
            QFile named(file);
            QVERIFY(named.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray text = QByteArray(settings.last())
                                        .replace("Database=" + QFile::encodeName(data()) + "\r\n",
                                                 "Database=" + QFile::encodeName(moved) + "\r\n");
            QCOMPARE(named.write(text), text.size());
        }
        const auto back = qScopeGuard([&] {
            for (int i = 0; i < files.size(); ++i) {
                QFile file(files.at(i));
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write(settings.at(i));
            }
            QDir().rename(moved, data());
            QDir().rmdir(home);
        });
        const QString told = QStringLiteral("The folder %1 on the way may not be entered by dkmember (it belongs to dkhome, "
                                            "its group is dkhome, its mode 0750): let the site's users through with "
                                            "\"chmod o+x %1\" (its owner or root), or move the site out of it.")
                                 .arg(home);
        const QString said = startedSays(program, moved, false, {told});
        QVERIFY2(said.contains(told), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("chown")), qPrintable(said));
    }

    // Root starting a program on a site whose folders a member owns, in a group that lists that
    // member beside a name no account has (solog:x:…:site08,ghost): the group has one member,
    // and makes no site for root.
    void groupListingANameOfNobodyMakesNoSiteForRoot_data() { programRows(); }

    void groupListingANameOfNobodyMakesNoSiteForRoot()
    {
        QFETCH(QString, program);
        QVERIFY(ownAll(m_demo->root(), Sole, SoleGroup));
        const auto back = qScopeGuard([&] { QVERIFY(ownAll(m_demo->root(), Owner, Site)); });
        const QString told = QStringLiteral("it belongs to dksole, and its group dksolog has no other member, so it makes "
                                            "no site for root");
        const QString said = startedSays(program, data(), true, {told});
        QVERIFY2(said.contains(told), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Your reservation is confirmed")), qPrintable(said));
    }

    // The kiosk, started by the member on the site whose folders dkowner owns, while dkowner
    // leaves the site's group: a person's Reserve, once more than the minute an answer of the
    // user database serves has passed, books nothing; the refusal is on its screen (its steps,
    // in this program started anew as the member, are tst_UserDatabaseAnswersKiosk) and once
    // on standard error.
    void kioskAsksAnewAtReserve()
    {
        const auto listedBack = qScopeGuard([] { SiteUser::giveEntries({}, {SiteLine}); });
        QProcess kiosk;
        SiteUser::startProgram(kiosk, Member, Member, Site, 022, QCoreApplication::applicationFilePath(),
                               {QLatin1String(kKioskSteps)}, environmentOf(*m_demo));
        const auto stopped = qScopeGuard([&] { stop(kiosk); });
        QVERIFY(kiosk.waitForStarted());
        QString report = readUntil(kiosk, {QLatin1String(kKioskStands)}, 300000);
        QVERIFY2(report.contains(QLatin1String(kKioskStands)), qPrintable(report + kiosk.readAllStandardError()));

        QVERIFY(SiteUser::giveEntries({}, {SiteLineWithoutOwner}));
        kiosk.write("dkowner has left\n");
        if (!kiosk.waitForFinished(300000))
            stop(kiosk);
        report += QString::fromLocal8Bit(kiosk.readAllStandardOutput());
        const QString errors = QString::fromLocal8Bit(kiosk.readAllStandardError());
        QVERIFY2(UserSteps::passed(kiosk, report + errors), "the kiosk's steps failed (their report above)");
        QCOMPARE(errors.count(QStringLiteral("may not be used: ") + OwnerOutside), 1);
    }

    // The programs that keep running, started by the member: on the first site, whose gateway
    // folders belong to a member who then leaves the site's group, callhopc and pbxlink refuse
    // them at a pass a minute or so later, as a callhopc or pbxlink started then would; on a
    // second site, in a mount namespace of their own whose /etc/passwd then cannot be read for a
    // while, they say that the user database is not answering, and that it answers again once it
    // can be read. All at once: each waits for a pass more than a minute on.
    void runningProgramsAskAnew()
    {
        const QString passwd = SiteUser::userDatabaseFile(QStringLiteral("passwd"));
        QVERIFY(!passwd.isEmpty());
        const auto listedBack = qScopeGuard([] { SiteUser::giveEntries({}, {SiteLine}); });
        // callhopc serves a gateway folder of its own on each site, pbxlink the demo's GW1:
        // pbxlink's requests are not for this callhopc, which has no adaptor.
        const QString served = data() + QStringLiteral("/GW2");
        QVERIFY(QDir().mkdir(served));
        QVERIFY(ownAll(served, Owner, Site));
        const auto servedGone = qScopeGuard([&] { QDir(served).removeRecursively(); });
        // A pass every five seconds.
        const QString ini = QDir(m_demo->windowsDir()).filePath(QStringLiteral("DKR.INI"));
        const QByteArray settings = readFile(ini);
        const auto settingsBack = qScopeGuard([&] {
            QFile file(ini);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(settings);
        });
        {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(file.write("[PbxGateway]\r\nSeconds=5\r\n") > 0);
        }

        // The second site, a member's who stays, seen through a /etc/passwd of its own.
        DemoSite second;
        QVERIFY2(second.isValid(), qPrintable(second.error()));
        QVERIFY(ownAll(second.root(), Keeper, Site));
        {
            QFile file(QDir(second.windowsDir()).filePath(QStringLiteral("DKR.INI")));
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(file.write("[PbxGateway]\r\nSeconds=5\r\n") > 0);
        }
        const QString ownPasswd = QDir(second.root()).filePath(QStringLiteral("passwd"));
        QVERIFY(QFile::copy(passwd, ownPasswd));
        QCOMPARE(::chmod(QFile::encodeName(ownPasswd).constData(), 0644), 0);
        const QStringList ownNamespace{QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                       QStringLiteral("private"), QStringLiteral("--"), QStringLiteral("sh"),
                                       QStringLiteral("-c"), QStringLiteral("mount --bind \"$0\" /etc/passwd && exec \"$@\""),
                                       ownPasswd};
        const QString secondData = QDir::cleanPath(second.dataDir());
        const QString secondServed = secondData + QStringLiteral("/GW2");
        QVERIFY(QDir().mkdir(secondServed));
        QVERIFY(ownAll(secondServed, Keeper, Site));

        // An answer in each gateway folder of pbxlink, which its passes take.
        const QString answer = data() + QStringLiteral("/GW1/S0000001.ANS");
        const QString secondAnswer = secondData + QStringLiteral("/GW1/S0000001.ANS");
        for (const QString &file : {answer, secondAnswer}) {
            QFile left(file);
            QVERIFY(left.open(QIODevice::WriteOnly) && left.write("[CHECKIN]\r\nResult=OK\r\n") > 0);
        }
        QVERIFY(ownAll(answer, Owner, Site));
        QVERIFY(ownAll(secondAnswer, Keeper, Site));

        QProcess callhopc;
        QProcess pbxlink;
        QProcess callhopcSecond;
        QProcess pbxlinkSecond;
        const auto stopped = qScopeGuard([&] {
            for (QProcess *process : {&callhopc, &pbxlink, &callhopcSecond, &pbxlinkSecond})
                stop(*process);
        });
        start(callhopc, QStringLiteral("callhopc"), {served}, false, *m_demo);
        start(pbxlink, QStringLiteral("pbxlink"), {}, false, *m_demo);
        start(callhopcSecond, QStringLiteral("callhopc"), {secondServed}, false, second, ownNamespace);
        start(pbxlinkSecond, QStringLiteral("pbxlink"), {}, false, second, ownNamespace);
        for (QProcess *process : {&callhopc, &pbxlink, &callhopcSecond, &pbxlinkSecond})
            QVERIFY(process->waitForStarted());
        // Each at work: callhopc has begun its log, pbxlink has taken an answer left in its
        // gateway folder at a pass.
        const QString switchLog = data() + QStringLiteral("/Switch.Log");
        QTRY_VERIFY_WITH_TIMEOUT(readFile(served + QStringLiteral("/CALLHOP.LOG")).contains("Started:"), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(readFile(secondServed + QStringLiteral("/CALLHOP.LOG")).contains("Started:"), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(answer) && !QFileInfo::exists(secondAnswer), 60000);
        const qint64 passedBefore = QFileInfo(switchLog).size();

        // The owner of the first site's folders leaves the group; the second site's user
        // database cannot be read.
        QVERIFY(SiteUser::giveEntries({}, {SiteLineWithoutOwner}));
        QCOMPARE(::chmod(QFile::encodeName(ownPasswd).constData(), 0), 0);

        const QString outside = OwnerOutside;
        const QString notAnswering = QStringLiteral("the user database is not answering (the user database cannot be read");
        const QString answersAgain = QStringLiteral("the user database answers again.");
        QString callhopcSaid;
        QString pbxlinkSaid;
        QString secondCallhopcSaid;
        QString secondPbxlinkSaid;
        bool readableAgain = false;
        // Bounds, not timings: a program that never tells fails here.
        const QDeadlineTimer bound(200000);
        while (!bound.hasExpired()) {
            QTest::qWait(500);
            callhopcSaid += QString::fromLocal8Bit(callhopc.readAll());
            pbxlinkSaid += QString::fromLocal8Bit(pbxlink.readAll());
            secondCallhopcSaid += QString::fromLocal8Bit(callhopcSecond.readAll());
            secondPbxlinkSaid += QString::fromLocal8Bit(pbxlinkSecond.readAll());
            if (!readableAgain && secondCallhopcSaid.contains(notAnswering) && secondPbxlinkSaid.contains(notAnswering)) {
                QCOMPARE(::chmod(QFile::encodeName(ownPasswd).constData(), 0644), 0);
                readableAgain = true;
            }
            if (callhopcSaid.contains(outside) && pbxlinkSaid.contains(outside)
                && secondCallhopcSaid.contains(answersAgain) && secondPbxlinkSaid.contains(answersAgain))
                break;
        }
        // Each goes on, and says so: the folder mended, its next pass takes it up again.
        const auto mended = [](const QString &folder) {
            return QStringLiteral(". Mend it with \"chown root %1\" (as root): the program goes on by itself once it is "
                                  "mended.")
                .arg(folder);
        };
        QVERIFY2(callhopcSaid.contains(QStringLiteral("The gateway folder %1 may not be used: ").arg(served) + outside
                                       + mended(served)),
                 qPrintable(callhopcSaid));
        // The data folder, the former member's too, is refused as a whole: said on standard error,
        // and nothing is written into it, its log neither.
        QVERIFY2(pbxlinkSaid.contains(QStringLiteral("The data folder %1 may not be used: ").arg(data()) + outside
                                      + mended(data())),
                 qPrintable(pbxlinkSaid));
        for (const QString &said : {callhopcSaid, pbxlinkSaid})
            QVERIFY2(!said.contains(QStringLiteral("start the program again")), qPrintable(said));
        QVERIFY2(!readFile(switchLog).mid(passedBefore).contains(outside.toUtf8()), readFile(switchLog).constData());
        for (const QString &said : {secondCallhopcSaid, secondPbxlinkSaid}) {
            QVERIFY2(said.contains(notAnswering) && said.indexOf(answersAgain) > said.indexOf(notAnswering),
                     qPrintable(secondCallhopcSaid + QStringLiteral("\n---\n") + secondPbxlinkSaid));
            QVERIFY2(!said.contains(QStringLiteral("may not be used")), qPrintable(said));
        }
        // Both still run: a refused gateway is passed over, and a user database not answering
        // is told, not an end.
        for (QProcess *process : {&callhopc, &pbxlink, &callhopcSecond, &pbxlinkSecond})
            QCOMPARE(process->state(), QProcess::Running);
    }
};

int main(int argc, char *argv[])
{
    return UserSteps::main<tst_UserDatabaseAnswers, tst_UserDatabaseAnswersKiosk>(argc, argv, kKioskSteps);
}

#include "tst_userdatabaseanswers.moc"
