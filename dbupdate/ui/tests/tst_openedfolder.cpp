// A data folder opened to others while the programs that keep running work in it, as a member
// of the site runs them: pbxlink at its next pass, and the kiosk at its next Reserve, take
// nothing from it and write nothing into it, whoever put what there meanwhile; they say so on
// standard error (the kiosk on its screen as well) once while it lasts, and go on by themselves
// once it is mended. The programs run as a member of the site's group, with an entry of their
// own in the user database, in processes of their own: pbxlink as it is built, the kiosk in
// this test program started anew as the member (its steps are the class below).

// The locator's main window, before the kiosk's steps name it: this folder has a frmMain of its own.
#include "../../../locator/ui/frmMain.h"
#include "../../../locator/ui/tests/KioskReserve.h"
#include "BuildTree.h"
#include "FilesUnder.h"
#include "Database.h"
#include "DemoSite.h"
#include "IniFile.h"
#include "LocatorStart.h"
#include "Settings.h"
#include "SiteUser.h"
#include "TestFixture.h"
#include "UserSteps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The site's group, a member of it, and a user outside it (known by a number alone).
constexpr gid_t SiteGroup = 53300;
constexpr uid_t Member = 53302;
constexpr uid_t Outsider = 53399;
// The first argument of this program started anew as the member: it runs the kiosk's steps.
const char *const kKioskSteps = "--kiosk-member";

QString native(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// What the refusal of the data folder `data`, opened to others, says to a program that goes on:
// not to start it again, but that it takes the folder up by itself once it is mended.
QString refusalOf(const QString &data)
{
    return QStringLiteral("The data folder %1 may not be used: users outside the site may write it. Mend it with "
                          "\"chmod o-w %1\" (its owner or root): the program goes on by itself once it is mended.")
        .arg(native(data));
}

// The text of the file at `path`, for a failure's message.
QString textOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// The kiosk's steps, in this program started anew as the member, who owns the data folder: the
// kiosk as the README starts it; the folder opened to others by its owner; a person's Reserve
// then books nothing and the kiosk shows why; the folder mended, the same Reserve books.
class tst_OpenedFolderKiosk : public QObject
{
    Q_OBJECT

private slots:
    void reserveBooksNothingWhileTheFolderIsOpen()
    {
        TestFixture fixture(QDateTime::currentDateTime());
        const QString data = QDir::cleanPath(DataDirectory());
        std::unique_ptr<Locator::frmMain> window(Locator::StartLocator({QStringLiteral("wherabout"), QStringLiteral("K")}));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const int before = BookingsOf(QStringLiteral("Ito"), QStringLiteral("Kenji"));
        QVERIFY(before >= 0);

        // The folder opened to others, as its owner may, while the kiosk stands.
        struct stat site;
        QCOMPARE(::stat(QFile::encodeName(data).constData(), &site), 0);
        QVERIFY(setMode(data, 02777));
        const auto mend = qScopeGuard([&] { setMode(data, site.st_mode & 07777); });

        // Ito, Kenji touches his name and Reserve (should the dialog come, he answers it as he
        // would). What the kiosk shows is read while it stands.
        QString said, fault;
        ShownAtReserve(*window, fixture.clock, QStringLiteral("I"), QStringLiteral("Ito, Kenji"), QStringLiteral("1009"),
                       &said, &fault);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(said.startsWith(refusalOf(data)), qPrintable(said));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        // Mended, the same Reserve books, from his profile.
        QVERIFY(setMode(data, site.st_mode & 07777));
        ReserveAtKiosk(*window, QStringLiteral("I"), QStringLiteral("Ito, Kenji"), QStringLiteral("1009"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(BookingsOf(QStringLiteral("Ito"), QStringLiteral("Kenji")), before + 1);
    }
};

class tst_OpenedFolder : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoSite> demo;

    QString dataFolder() const { return QDir::cleanPath(demo->dataDir()); }

    // The demo as a site of the member's: every folder and file the site group's, the folders
    // handing it down, nothing for others; the data folder and the member's own settings the
    // member's.
    void shareWithTheMember()
    {
        const QString root = QDir::cleanPath(demo->root());
        const QString config = QDir::cleanPath(demo->configDir());
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        QStringList paths{root};
        while (it.hasNext())
            paths << QDir::cleanPath(it.next());
        for (const QString &path : std::as_const(paths)) {
            const bool members = path == dataFolder() || path == config || path.startsWith(config + QLatin1Char('/'));
            QCOMPARE(::lchown(QFile::encodeName(path).constData(), members ? Member : 0, SiteGroup), 0);
            if (QFileInfo(path).isSymLink())
                continue;
            QVERIFY(setMode(path, QFileInfo(path).isDir() ? (path == root ? 02750 : 02770) : 0660));
        }
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("only root can act as the site's users");
        QVERIFY(SiteUser::giveEntry(Member, Member, SiteGroup));
    }

    void init()
    {
        demo = std::make_unique<DemoSite>();
        QVERIFY2(demo->isValid(), qPrintable(demo->error()));
        demo->use();
    }

    void cleanup() { demo.reset(); }

    // pbxlink running as the member, a pass a second. The data folder opened to others, and an
    // outsider's DKR.MDB put in the place of the site's, with a due reservation and a gateway
    // row naming a folder of the site beside the data folder: no pass opens it, writes into it
    // or leaves a request built from its rows, and the refusal is said once. Mended, the next
    // pass works on the site's own database again.
    void pbxlinkPassesLeaveAnOpenedFolder()
    {
        const QString data = dataFolder();
        const QString gateway = QDir(data).filePath(QStringLiteral("GW1"));
        const QString outsidersGateway = QDir(demo->root()).filePath(QStringLiteral("GW2"));
        QVERIFY(QDir().mkpath(outsidersGateway));
        IniFile dkrIni(QDir(demo->windowsDir()).filePath(QStringLiteral("DKR.INI")));
        QVERIFY(dkrIni.setValue(QStringLiteral("PbxGateway"), QStringLiteral("Seconds"), QStringLiteral("1")));
        // The outsider's database: the site's as it stands before any pass, its gateway row
        // naming the folder beside.
        const QString outsiders = QDir(demo->root()).filePath(QStringLiteral("outsider.MDB"));
        {
            Result<std::unique_ptr<Database>> site = Database::open(demo->databasePath());
            QVERIFY2(site, qPrintable(site.reason()));
            QVERIFY((*site)->execute(QStringLiteral("VACUUM INTO :file"), {{QStringLiteral("file"), outsiders}}));
            Result<std::unique_ptr<Database>> copy = Database::open(outsiders, Database::Journal::Rollback);
            QVERIFY2(copy, qPrintable(copy.reason()));
            QVERIFY((*copy)->execute(QStringLiteral("UPDATE PbxGateway SET InterfaceDirectory = :folder"),
                                     {{QStringLiteral("folder"), outsidersGateway}}));
        }
        shareWithTheMember();

        QProcess pbxlink;
        pbxlink.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        SiteUser::startProgram(pbxlink, Member, Member, SiteGroup, 022, BuildTree::program(QStringLiteral("pbxlink")), {},
                               environment);
        const auto stop = qScopeGuard([&] {
            pbxlink.terminate();
            if (!pbxlink.waitForFinished(30000))
                pbxlink.kill();
        });
        QString said;
        const auto saidSoFar = [&] {
            said += QString::fromLocal8Bit(pbxlink.readAll());
            return said;
        };
        // Its first pass leaves the requests of the site's due reservations.
        const QStringList sites{QStringLiteral("E0000015.REQ"), QStringLiteral("S0000011.REQ"), QStringLiteral("S0000012.REQ")};
        QTRY_VERIFY2_WITH_TIMEOUT(entries(gateway) == sites,
                                  qPrintable(entries(gateway).join(' ') + QLatin1Char('\n') + saidSoFar()
                                             + textOf(QDir(data).filePath(QStringLiteral("Switch.Log")))),
                                  60000);
        for (const QString &request : sites)
            QVERIFY(QFile::remove(QDir(gateway).filePath(request)));

        // Opened to others; the site's database moved aside (to be given a due reservation
        // again, for the pass after the folder is mended), the outsider's put in its place.
        QVERIFY(setMode(data, 02777));
        // (Its side files go with it: a pass that began before the folder was opened may still
        // hold it.)
        const QString aside = QDir(demo->root()).filePath(QStringLiteral("site.MDB"));
        for (const char *side : {"", "-wal", "-shm"}) {
            const QString from = demo->databasePath() + QLatin1String(side);
            QVERIFY(!QFile::exists(from) || QFile::rename(from, aside + QLatin1String(side)));
        }
        QVERIFY(QFile::copy(outsiders, demo->databasePath()));
        QCOMPARE(::chown(QFile::encodeName(demo->databasePath()).constData(), Outsider, Outsider), 0);
        QVERIFY(setMode(demo->databasePath(), 0666));
        const QMap<QString, QString> planted = FilesUnder(data);

        // The next pass finds it refused, and leaves it so.
        QTRY_VERIFY_WITH_TIMEOUT(saidSoFar().contains(refusalOf(data)) || !entries(outsidersGateway).isEmpty()
                                     || FilesUnder(data) != planted,
                                 60000);
        QVERIFY2(entries(outsidersGateway).isEmpty(), qPrintable(entries(outsidersGateway).join(' ')));
        QCOMPARE(FilesUnder(data), planted);
        QVERIFY2(said.contains(QStringLiteral("pbxlink: ") + refusalOf(data)), qPrintable(said));
        QVERIFY(entries(gateway).isEmpty());

        // Mended: the outsider's file gone, the site's back with a due reservation again.
        {
            Result<std::unique_ptr<Database>> site = Database::open(aside);
            QVERIFY2(site, qPrintable(site.reason()));
            QVERIFY((*site)->execute(QStringLiteral("UPDATE Reservation SET TLockStart = 0 WHERE ID = 11")));
        }
        for (const char *side : {"", "-wal", "-shm"}) {
            const QString planted = demo->databasePath() + QLatin1String(side);
            QVERIFY(!QFile::exists(planted) || QFile::remove(planted));
            const QString kept = aside + QLatin1String(side);
            QVERIFY(!QFile::exists(kept) || QFile::rename(kept, planted));
        }
        QVERIFY(setMode(data, 02770));
        QTRY_VERIFY2_WITH_TIMEOUT(entries(gateway).contains(QStringLiteral("S0000011.REQ")),
                                  qPrintable(entries(gateway).join(' ') + QLatin1Char('\n') + saidSoFar()), 60000);
        QVERIFY(entries(outsidersGateway).isEmpty());
        // Said once while it lasted.
        QCOMPARE(saidSoFar().count(refusalOf(data)), 1);
    }

    // The kiosk, started as the member, while the member opens the data folder to others: see
    // tst_OpenedFolderKiosk. What it said on standard error is read here: the refusal, once.
    void kioskReserveBooksNothingWhileTheFolderIsOpen()
    {
        shareWithTheMember();
        QProcess kiosk;
        kiosk.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        SiteUser::startProgram(kiosk, Member, Member, SiteGroup, 022, QCoreApplication::applicationFilePath(),
                               {QLatin1String(kKioskSteps)}, environment);
        if (!kiosk.waitForFinished(300000)) {
            kiosk.kill();
            kiosk.waitForFinished();
        }
        const QString said = QString::fromLocal8Bit(kiosk.readAll());
        QVERIFY2(UserSteps::passed(kiosk, said), "the kiosk's steps failed (their report above)");
        QCOMPARE(said.count(refusalOf(dataFolder())), 1);
        QVERIFY2(said.contains(QStringLiteral(": ") + refusalOf(dataFolder())), qPrintable(said));
    }
};

int main(int argc, char *argv[])
{
    return UserSteps::main<tst_OpenedFolder, tst_OpenedFolderKiosk>(argc, argv, kKioskSteps);
}

#include "tst_openedfolder.moc"
