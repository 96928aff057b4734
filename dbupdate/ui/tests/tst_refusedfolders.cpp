// Every program that uses the data folder (or, callhopc, a gateway's folder) refuses at its start
// a folder with the sticky bit and one that users outside the site may write, a folder above it
// that they may write, and a settings folder (of DKR.INI, of the user's own settings) that they
// may write; so do the tools that make a site's databases and floor pictures. Each names the
// folder, what is wrong with it and the command that mends it, through its own way of telling
// (a box, Switch.Log and its window, standard error), shows no window of its work and ends
// with exit code 1. The programs with windows start as their main() starts them; those
// without run as the built programs, in processes of their own.

#include "AppControl.h"
#include "BoxWatch.h"
#include "FilesUnder.h"
#include "BuildTree.h"
#include "CaretrackStart.h"
#include "Clock.h"
#include "DemoSite.h"
#include "DeskStart.h"
#include "ExInits.h"
#include "LinewatchProgram.h"
#include "LocatorStart.h"
#include "PbxlinkStart.h"
#include "Shutdown.h"
#include "Progress.h"
#include "ScriptedPrompt.h"
#include "SiteUser.h"
#include "TestFixture.h"
#include "frmProgress.h"
#include "frmScmain.h"
#include "../../../dbupdate/ui/frmMain.h"
#include "../../../desk/ui/frmMain.h"
#include "../../../launcher/ui/frmMain.h"
#include "../../../locator/ui/frmMain.h"
#include "../../../switchlink/ui/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class tst_RefusedFolders : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoSite> demo;

    // What the program said when started on the demo, and its exit code.
    struct Said
    {
        QString text;
        int code = -1;
    };
    Said startInProcess(const QString &program, TestFixture &fixture);
    // A user of the site's group, as setpriv starts them.
    static constexpr uid_t Member = 53302;
    static constexpr gid_t SiteGroup = 53300;
    // `program` started on the demo, as this test's user or as the user `user` of the site's
    // group; with `withoutProc`, in a mount namespace of its own whose /proc is an empty folder.
    Said runBuilt(const QString &program, const QString &gateway, uid_t user = 0, bool withoutProc = false);

private slots:
    void initTestCase()
    {
        demo = std::make_unique<DemoSite>();
        QVERIFY2(demo->isValid(), qPrintable(demo->error()));
    }

    void programRefusesTheFolder_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("added");   // the bits given to the folder
        QTest::addColumn<QString>("why"); // what the refusal says is wrong
        QTest::addColumn<QString>("mend");
        for (const char *program : {"dkmain", "caretrack", "wherabout", "wherabout K", "linewatch", "pbxlink",
                                    "dbmigrate", "ringdesk", "callhop", "callhopc", "dkschema", "dkfloors"}) {
            QTest::addRow("%s, a sticky folder", program)
                << program << int(S_ISVTX) << "it has the sticky bit"
                << "chmod -t";
            QTest::addRow("%s, a folder others may write", program)
                << program << int(S_IWOTH) << "users outside the site may write it"
                << "chmod o-w";
        }
    }

    void programRefusesTheFolder()
    {
        QFETCH(QString, program);
        QFETCH(int, added);
        QFETCH(QString, why);
        QFETCH(QString, mend);
        // callhopc answers a gateway's folder, the demo's GW1; every other program works in the
        // data folder.
        const bool gateway = program == QLatin1String("callhopc");
        const QString folder = gateway ? gatewayFolder() : dataFolder();
        const QString named = QStringLiteral("The %1 %2 may not be used: ")
                                  .arg(gateway ? QStringLiteral("gateway folder") : QStringLiteral("data folder"), folder);
        refusedWith(program, folder, mode_t(added), named + why, mend + QLatin1Char(' ') + folder);
    }

    // A folder above the data or gateway folder, the folder of DKR.INI and that of the user's
    // own settings, each opened to others, are refused as the data folder is: whoever may
    // write them may put a folder or a DKR.INI of their own in the place of the site's. The
    // tools that make a site's databases and pictures refuse such a place too.
    void programRefusesTheWay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("place");
        for (const char *program : {"dkmain", "caretrack", "wherabout", "wherabout K", "linewatch", "pbxlink",
                                    "dbmigrate", "ringdesk", "callhop", "callhopc", "dkschema", "dkfloors"}) {
            const bool tool = QByteArray(program).startsWith("dk") && QByteArray(program) != "dkmain";
            if (QByteArray(program) == "callhopc")
                QTest::addRow("%s, the gateway folder's parent", program) << program << "gateway's parent";
            else
                QTest::addRow("%s, the data folder's parent", program) << program << "data's parent";
            if (tool) // they read no settings
                continue;
            QTest::addRow("%s, the folder of DKR.INI", program) << program << "windows";
            QTest::addRow("%s, the user's settings folder", program) << program << "user";
        }
        // Where the user's settings folder is still to be made, the folder it is made in.
        QTest::newRow("dkmain, the folder of the user's settings folder not made yet") << "dkmain"
                                                                                       << "user's parent";
        QTest::newRow("callhop, the folder of the user's settings folder not made yet") << "callhop"
                                                                                        << "user's parent";
    }

    void programRefusesTheWay()
    {
        QFETCH(QString, program);
        QFETCH(QString, place);
        const QString data = dataFolder();
        QString folder;
        QString named;
        if (place == QLatin1String("data's parent")) {
            folder = QDir::cleanPath(demo->root());
            named = QStringLiteral("The folder %1 on the way to the data folder %2 may not be used: ").arg(folder, data);
        } else if (place == QLatin1String("gateway's parent")) {
            folder = data;
            named = QStringLiteral("The folder %1 on the way to the gateway folder %2 may not be used: ")
                        .arg(folder, gatewayFolder());
        } else if (place == QLatin1String("windows")) {
            folder = QDir::cleanPath(demo->windowsDir());
            named = QStringLiteral("The settings folder %1 may not be used: ").arg(folder);
        } else if (place == QLatin1String("user")) {
            folder = QDir::cleanPath(demo->configDir() + QStringLiteral("/deskora/user"));
            named = QStringLiteral("The user's settings folder %1 may not be used: ").arg(folder);
        } else {
            folder = QDir::cleanPath(demo->configDir() + QStringLiteral("/deskora"));
            const QString user = folder + QStringLiteral("/user");
            named = QStringLiteral("The folder %1 on the way to the user's settings folder %2 may not be used: ")
                        .arg(folder, user);
            QVERIFY(QDir().rename(user, user + QStringLiteral(".aside")));
        }
        const auto putBack = qScopeGuard([&] {
            if (place == QLatin1String("user's parent")) {
                const QString user = folder + QStringLiteral("/user");
                QDir(user).removeRecursively(); // made by the program, if it was
                QVERIFY(QDir().rename(user + QStringLiteral(".aside"), user));
            }
        });
        refusedWith(program, folder, S_IWOTH, named + QStringLiteral("users outside the site may write it"),
                    QStringLiteral("chmod o-w ") + folder);
    }

    // A site in a folder of its own under /tmp, which everyone may write but which is sticky,
    // is a site: nobody but its owner (and root) may rename or remove the site's folder there.
    // One that belongs to someone outside the site is not: they may replace what it holds.
    void siteUnderStickyTmp()
    {
        TestFixture fixture;
        demo->use();
        const QString root = QDir::cleanPath(demo->root());
        const QString tmp = QFileInfo(root).absolutePath();
        struct stat above;
        QCOMPARE(::stat(QFile::encodeName(tmp).constData(), &above), 0);
        QVERIFY2((above.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH), qPrintable(tmp));
        struct stat site;
        const QByteArray native = QFile::encodeName(root);
        QCOMPARE(::stat(native.constData(), &site), 0);
        struct stat data;
        QCOMPARE(::stat(QFile::encodeName(dataFolder()).constData(), &data), 0);
        const auto restore = qScopeGuard([&] { QCOMPARE(::chown(native.constData(), site.st_uid, site.st_gid), 0); });

        // A user of the site (a member of the data folder's group by the user database) owns it.
        constexpr uid_t SiteOwner = 53961;
        if (::geteuid() == 0)
            QVERIFY(SiteUser::giveEntry(SiteOwner, SiteOwner, data.st_gid));
        QCOMPARE(::chown(native.constData(), SiteOwner, data.st_gid), 0);
        QCOMPARE(CheckDataFolder(dataFolder()).reason(), QString());
        QCOMPARE(CheckGatewayFolder(gatewayFolder()).reason(), QString());
        for (const QString &program : {QStringLiteral("dkschema"), QStringLiteral("dkfloors")}) {
            const Said said = runBuilt(program, gatewayFolder());
            QVERIFY2(said.code == 0, qPrintable(program + QLatin1String(": ") + said.text));
        }

        // Someone outside it does.
        constexpr uid_t Stranger = 53962;
        if (::geteuid() == 0)
            QVERIFY(SiteUser::giveEntry(Stranger, Stranger, Stranger));
        QCOMPARE(::chown(native.constData(), Stranger, Stranger), 0);
        const QString named =
            QStringLiteral("The folder %1 on the way to the data folder %2 may not be used: it belongs to a user outside the site")
                .arg(root, dataFolder());
        QCOMPARE(CheckDataFolder(dataFolder()).reason().left(named.size()), named);
        QVERIFY(CheckDataFolder(dataFolder()).reason().contains(QStringLiteral("chown root ") + root));
        const Said said = runBuilt(QStringLiteral("dkschema"), gatewayFolder());
        QVERIFY2(said.text.contains(named), qPrintable(said.text));
        QCOMPARE(said.code, 1);
    }

    // pbxlink and callhop keep their logs beside themselves, or in the data folder where they
    // may not write their own (ProgramLog); callhopc keeps its log in its gateway folder, below
    // the data folder. A refusal of the data folder is not written into the folder refused,
    // where nobody looks for why, nor below it, but to standard error and the window (the
    // program's own log elsewhere as well): a log already there keeps its size and content.
    void refusalStaysOutOfTheRefusedFolder_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("log"); // the log the program would write, below the data folder
        QTest::newRow("pbxlink") << "pbxlink"
                                 << "Switch.Log";
        QTest::newRow("callhop") << "callhop"
                                 << "CALLHOP.LOG";
        QTest::newRow("callhopc") << "callhopc"
                                  << "GW1/CALLHOP.LOG";
    }

    void refusalStaysOutOfTheRefusedFolder()
    {
        QFETCH(QString, program);
        QFETCH(QString, log);
        TestFixture fixture;
        demo->use();
        // The program run from a folder whose bits let nobody write it.
        QTemporaryDir place;
        QVERIFY(place.isValid());
        const QString copy = place.filePath(program);
        QVERIFY(QFile::copy(BuildTree::program(program), copy));
        QCOMPARE(::chmod(QFile::encodeName(copy).constData(), 0555), 0);
        QCOMPARE(::chmod(QFile::encodeName(place.path()).constData(), 0555), 0);
        const QString folder = dataFolder();
        // The log is there already, as after an earlier run: a line added to it adds no name.
        const QString logPath = QDir(folder).filePath(log);
        QFile::remove(logPath);
        {
            QFile earlier(logPath);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            QVERIFY(earlier.write("an earlier run's line 1/5/2026 9:00:00 AM\r\n") > 0);
        }
        const auto logGone = qScopeGuard([&] { QFile::remove(logPath); });
        const QByteArray native = QFile::encodeName(folder);
        struct stat before;
        QCOMPARE(::stat(native.constData(), &before), 0);
        QCOMPARE(::chmod(native.constData(), (before.st_mode & 07777) | S_IWOTH), 0);
        const auto restore = qScopeGuard([&] { ::chmod(native.constData(), before.st_mode & 07777); });
        const QMap<QString, QString> filesBefore = FilesUnder(folder);

        const Said said = runBuilt(copy, gatewayFolder());
        const QString refused = program == QLatin1String("callhopc")
                                    ? QStringLiteral("The folder %1 on the way to the gateway folder %2 may not be used")
                                          .arg(folder, gatewayFolder())
                                    : QStringLiteral("The data folder %1 may not be used").arg(folder);
        const QString refusal = refused
                                + QStringLiteral(": users outside the site may write it. Mend it with \"chmod o-w %1\" "
                                                 "(its owner or root), then start the program again.")
                                      .arg(folder);
        // Said on standard error, where an administrator who started it looks.
        QVERIFY2(said.text.contains(refusal), qPrintable(said.text));
        QVERIFY2(said.text.contains(program + QStringLiteral(": ")), qPrintable(said.text));
        QCOMPARE(said.code, 1);
        QCOMPARE(FilesUnder(folder), filesBefore);
    }

    // A program works in the data folder through the folder's descriptor, /proc/self/fd/N/: on a
    // system without /proc (here a mount namespace whose /proc is empty) each program that uses
    // the data folder says so at its start, works in no folder by its path instead, and ends
    // with exit code 1.
    void programStopsWithoutProc_data()
    {
        QTest::addColumn<QString>("program");
        for (const char *program : {"pbxlink", "ringdesk", "callhop", "dkschema", "dkfloors"})
            QTest::newRow(program) << program;
    }

    void programStopsWithoutProc()
    {
        QFETCH(QString, program);
        if (::geteuid() != 0)
            QSKIP("only root can act as the site's users (a mount namespace without /proc)");
        TestFixture fixture;
        demo->use();
        const QMap<QString, QString> filesBefore = FilesUnder(dataFolder());
        const Said said = runBuilt(program, gatewayFolder(), 0, true);
        const QString named = QStringLiteral("The data folder %1 cannot be worked in: ").arg(dataFolder());
        QVERIFY2(said.text.contains(named), qPrintable(said.text));
        QVERIFY2(said.text.contains(QStringLiteral("/proc is needed")), qPrintable(said.text));
        QVERIFY2(said.text.contains(QStringLiteral("Mount /proc")), qPrintable(said.text));
        QCOMPARE(said.code, 1);
        QCOMPARE(FilesUnder(dataFolder()), filesBefore);
    }

    // A way made wholly by someone outside the site, in their own group, under a folder open
    // to all but sticky (as /tmp): their group makes them no user of the site, and every
    // program refuses it at its start, naming the owner (one the user database does not know). The same way in this user's group is
    // the site's.
    void strangersWayIsRefused_data()
    {
        QTest::addColumn<QString>("program");
        for (const char *program : {"dkmain", "caretrack", "wherabout", "wherabout K", "linewatch", "pbxlink",
                                    "dbmigrate", "ringdesk", "callhop", "callhopc", "dkschema", "dkfloors"})
            QTest::newRow(program) << program;
    }

    void strangersWayIsRefused()
    {
        QFETCH(QString, program);
        const QString root = QDir::cleanPath(demo->root());
        QVERIFY2((statOf(QFileInfo(root).absolutePath()).st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH),
                 qPrintable(root));
        // The site's root, its data, gateway and settings folders, all the stranger's.
        const QStringList way{root, dataFolder(), gatewayFolder(), QDir::cleanPath(demo->windowsDir())};
        std::vector<struct stat> before;
        for (const QString &folder : way)
            before.push_back(statOf(folder));
        const auto restore = qScopeGuard([&] {
            for (size_t i = 0; i < before.size(); ++i) {
                ::chown(QFile::encodeName(way.at(int(i))).constData(), before[i].st_uid, before[i].st_gid);
                ::chmod(QFile::encodeName(way.at(int(i))).constData(), before[i].st_mode & 07777);
            }
        });
        // A number the user database has no entry for, in the test's own (as root): whatever
        // the machine's holds.
        constexpr uid_t Stranger = 53399;
        if (::geteuid() == 0)
            QVERIFY(SiteUser::useOwnUserDatabase());
        for (const QString &folder : way)
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), Stranger, Stranger), 0);
        const bool gateway = program == QLatin1String("callhopc");
        const QString judged = gateway ? gatewayFolder() : dataFolder();
        const QString named = QStringLiteral("The %1 %2 may not be used: it belongs to user 53399, whom the user database "
                                             "does not know")
                                  .arg(gateway ? QStringLiteral("gateway folder") : QStringLiteral("data folder"), judged);
        refusedWith(program, judged, 0, named, QStringLiteral("\"chown root %1\" (as root)").arg(judged));
        // A user of this site's group, started as setpriv starts them, is refused the same way.
        const bool built = program == QLatin1String("ringdesk") || program.startsWith(QLatin1String("callhop"))
                           || program == QLatin1String("dkschema") || program == QLatin1String("dkfloors");
        if (built) {
            if (::geteuid() != 0)
                QSKIP("only root can act as the site's users");
            TestFixture fixture;
            demo->use();
            for (const QString &folder : way)
                QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
            const Said said = runBuilt(program, gatewayFolder(), Member);
            QVERIFY2(said.text.contains(named), qPrintable(said.text));
            QCOMPARE(said.code, 1);
        }

        // In this user's group the way is still the stranger's: a folder's group says nothing of
        // its owner. The same way of a member of that group by the user database is the site's.
        for (const QString &folder : way)
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), Stranger, ::getegid()), 0);
        {
            TestFixture fixture;
            demo->use();
            QVERIFY2(CheckDataFolder(dataFolder()).reason().contains(QStringLiteral("user 53399, whom the user database "
                                                                                    "does not know")),
                     qPrintable(CheckDataFolder(dataFolder()).reason()));
        }
        if (::geteuid() != 0)
            QSKIP("only root can act as the site's users");
        constexpr uid_t Listed = 53963;
        QVERIFY(SiteUser::giveEntry(Listed, Listed, ::getegid()));
        for (const QString &folder : way)
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), Listed, ::getegid()), 0);
        {
            TestFixture fixture;
            demo->use();
            QCOMPARE(CheckDataFolder(dataFolder()).reason(), QString());
            QCOMPARE(CheckGatewayFolder(gatewayFolder()).reason(), QString());
        }
        if (program == QLatin1String("dkschema") || program == QLatin1String("dkfloors")) {
            const Said said = runBuilt(program, gatewayFolder());
            QVERIFY2(said.code == 0, qPrintable(program + QLatin1String(": ") + said.text));
        }
    }

private:
    QString dataFolder() const { return QDir::cleanPath(demo->dataDir()); }
    static struct stat statOf(const QString &path)
    {
        struct stat info
        {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return info;
    }
    QString gatewayFolder() const { return QDir(dataFolder()).filePath(QStringLiteral("GW1")); }

    // Starts `program` on the demo with the bits `added` given to `folder`: it must refuse,
    // saying `says` and `mend`, and end with exit code 1, having made or removed nothing in
    // the folder it works in.
    void refusedWith(const QString &program, const QString &folder, mode_t added, const QString &says,
                     const QString &mend)
    {
        TestFixture fixture;
        demo->use();
        const QByteArray native = QFile::encodeName(folder);
        struct stat before;
        QCOMPARE(::stat(native.constData(), &before), 0);
        // The folder as the demo made it passes: only the bit under test is wrong.
        QCOMPARE(before.st_mode & (S_ISVTX | S_IWOTH), mode_t(0));
        if (added)
            QCOMPARE(::chmod(native.constData(), (before.st_mode & 07777) | added), 0);
        const auto restore = qScopeGuard([&] { ::chmod(native.constData(), before.st_mode & 07777); });
        const bool gateway = program == QLatin1String("callhopc");
        const QString worked = gateway ? gatewayFolder() : dataFolder();
        const QMap<QString, QString> filesBefore = FilesUnder(worked);

        const bool built = program == QLatin1String("ringdesk") || program.startsWith(QLatin1String("callhop"))
                           || program == QLatin1String("dkschema") || program == QLatin1String("dkfloors");
        const Said said = built ? runBuilt(program, gatewayFolder()) : startInProcess(program, fixture);
        QVERIFY2(said.text.contains(says), qPrintable(said.text));
        QVERIFY2(said.text.contains(mend), qPrintable(said.text));
        // Ended on it, the program is started again once the folder is mended.
        QVERIFY2(said.text.contains(QStringLiteral("), then start the program again.")), qPrintable(said.text));
        QVERIFY2(!said.text.contains(QStringLiteral("goes on by itself")), qPrintable(said.text));
        if (program == QLatin1String("pbxlink")) // one sentence ends where the next begins
            QVERIFY2(said.text.contains(QStringLiteral("start the program again. pbxlink will shut down.")),
                     qPrintable(said.text));
        QCOMPARE(said.code, 1);
        // Nothing was made, removed or changed there.
        QCOMPARE(FilesUnder(worked), filesBefore);
    }
};

tst_RefusedFolders::Said tst_RefusedFolders::startInProcess(const QString &program, TestFixture &fixture)
{
    Said said;
    ScriptedPrompt prompt;
    if (program != QLatin1String("linewatch") && program != QLatin1String("pbxlink"))
        prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("may not be used"));
    // linewatch installs Qt's prompt itself as it starts, pbxlink asks in Qt's boxes.
    BoxWatch boxes;
    QString shown; // pbxlink's window, which shows the refusal while it waits to end
    fixture.clock.setWatch([&shown] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *label = window->findChild<QLabel *>(QStringLiteral("lblMessage")); label && window->isVisible())
                shown = label->text();
        }
    });
    // The programs of the splash have their progress window, as StartSplashProgram gives it.
    const bool splash = program == QLatin1String("dkmain") || program == QLatin1String("caretrack")
                        || program.startsWith(QLatin1String("wherabout"));
    if (splash)
        InstallProgressWindow();
    const auto noProgress = qScopeGuard([] {
        SetProgressDisplay(nullptr);
        Clock::setPaintHook(nullptr);
    });
    QWidget *window = nullptr;
    if (program == QLatin1String("dkmain")) {
        window = Desk::StartDesk();
    } else if (program == QLatin1String("caretrack")) {
        window = ServiceCenter::StartCaretrack({QStringLiteral("caretrack")});
    } else if (program.startsWith(QLatin1String("wherabout"))) {
        window = Locator::StartLocator(program.split(QLatin1Char(' ')), {});
    } else if (program == QLatin1String("linewatch")) {
        Linewatch::LinewatchProgram linewatch(BuildTree::programFolder());
        if (linewatch.start(QStringLiteral("ACKI")))
            window = linewatch.window();
    } else if (program == QLatin1String("pbxlink")) {
        window = Pbxlink::StartPbxlink();
    } else {
        DbMigrate::frmMain migrate(demo->dataDir(), QString());
        const DatabaseUpdate::UpdateReport report = migrate.load();
        said.code = report.end == DatabaseUpdate::UpdateEnd::Stopped ? 1 : 0;
    }
    fixture.clock.setWatch({});
    if (program != QLatin1String("dbmigrate")) {
        // The program's work never started: no window of it, the quit asked with the error's code.
        if (window)
            said.text = QStringLiteral("(the program showed its window) ");
        said.code = AppControl::quitRequested() ? AppControl::exitCode() : -1;
    }
    QStringList texts = boxes.texts;
    for (const ScriptedPrompt::Record &record : prompt.records())
        texts << record.text;
    // One box says it; pbxlink, which runs unattended, says it in its window (and Switch.Log).
    if (program == QLatin1String("pbxlink"))
        texts << shown;
    else if (texts.size() != 1)
        said.text += QStringLiteral("(%1 boxes) ").arg(texts.size());
    said.text += texts.join(QLatin1Char('\n'));
    if (!prompt.problems().isEmpty())
        said.text += QStringLiteral("\n(prompt: ") + prompt.problems().join(QLatin1Char(' ')) + QLatin1Char(')');
    CloseAllDatabases();
    AppControl::reset();
    TestFixture::forgetProgramQuit();
    return said;
}

tst_RefusedFolders::Said tst_RefusedFolders::runBuilt(const QString &program, const QString &gateway, uid_t user,
                                                      bool withoutProc)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments;
    const QString data = QDir::cleanPath(demo->dataDir());
    const QString name = QFileInfo(program).fileName();
    if (name == QLatin1String("ringdesk")) {
        // A copy in the site's root, which its users may reach: the source tree may lie in a
        // folder only its owner may enter (a clone of CI's).
        const QString script = QDir(demo->root()).filePath(QStringLiteral("immediate.call"));
        if (!QFileInfo::exists(script)) {
            QFile::copy(QStringLiteral(DESKORA_SOURCE_DIR "/data/calls/immediate.call"), script);
            ::chmod(QFile::encodeName(script).constData(), 0644);
        }
        arguments << QStringLiteral("--call") << QStringLiteral("Immediate") << script;
    } else if (name == QLatin1String("callhopc"))
        arguments << gateway << QStringLiteral("--once");
    else if (name == QLatin1String("dkschema"))
        arguments << data;
    else if (name == QLatin1String("dkfloors"))
        arguments << data << QDir(data).filePath(QStringLiteral("floors"));
    // A program named by its path runs from there.
    const QString path = program.contains(QLatin1Char('/')) ? program : BuildTree::program(program);
    if (user)
        SiteUser::startProgram(child, user, user, SiteGroup, 022, path, arguments);
    else if (withoutProc)
        child.start(QStringLiteral("unshare"), QStringList{QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                                           QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                                                           QStringLiteral("mount -t tmpfs none /proc && exec \"$0\" \"$@\""),
                                                           path}
                                                   + arguments);
    else
        child.start(path, arguments);
    Said said;
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        said.text = QStringLiteral("(did not end) ");
    }
    said.text += QString::fromLocal8Bit(child.readAll());
    said.code = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
    return said;
}

QTEST_MAIN(tst_RefusedFolders)
#include "tst_refusedfolders.moc"
