// Whose folders the site's programs take for the site's (SiteFolder), judged by real users,
// each in a process of its own as setpriv starts them (SiteUser), on a user database of the
// test's own: copies of /etc/passwd and /etc/group with the test's users, mounted over the
// machine's in a mount namespace that only this test program and its children see, so the
// machine is left as it was found, and asked through the system's C library as the programs
// ask it. The test runs as root, as CI runs it.

#include "Clock.h"
#include "IniFile.h"
#include "SiteFile.h"
#include "SiteFolder.h"
#include "SiteUser.h"
#include "UserDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The site's group and its users: a member and an owner of folders, each in a group of one
// (a user private group), a stranger in a group of one of their own, and two users who share
// one primary group.
constexpr gid_t Site = 53300;
constexpr uid_t Member = 53302;
constexpr uid_t Owner = 53303;
constexpr uid_t Stranger = 53304;
constexpr uid_t Sharing = 53305; // primary group Shared, with Other
constexpr uid_t Other = 53306;
constexpr gid_t Shared = 53305;
constexpr uid_t Listing = 53307; // a group of its own that lists the member too
constexpr uid_t Former = 53308;  // was in the site's group once, and made folders then
constexpr uid_t Alone = 53309;   // the only member of a group of its own besides its own group
constexpr gid_t AloneGroup = 53310;
constexpr uid_t Unasked = 53311; // a member whose folders only children of the test judge
constexpr uid_t Leaving = 53312; // a member taken out of the site's group while the test runs
constexpr uid_t Ghosted = 53313; // listed in a group of its own beside a name with no account
constexpr gid_t GhostGroup = 53314;
constexpr uid_t Unknown = 53399; // a number the user database has no entry for
const QByteArrayList Entries{
    "dkmember:x:53302:53302::/nonexistent:/bin/sh", "dkowner:x:53303:53303::/nonexistent:/bin/sh",
    "dkstranger:x:53304:53304::/nonexistent:/bin/sh", "dksharing:x:53305:53305::/nonexistent:/bin/sh",
    "dkother:x:53306:53305::/nonexistent:/bin/sh", "dklisting:x:53307:53307::/nonexistent:/bin/sh",
    "dkformer:x:53308:53308::/nonexistent:/bin/sh", "dkalone:x:53309:53309::/nonexistent:/bin/sh",
    "dkunasked:x:53311:53311::/nonexistent:/bin/sh", "dkleaving:x:53312:53312::/nonexistent:/bin/sh",
    "dkghosted:x:53313:53313::/nonexistent:/bin/sh"};
const QByteArray SiteGroupLine = "dksite:x:53300:dkmember,dkowner,dksharing,dklisting,dkunasked";
const QByteArrayList Groups{SiteGroupLine + ",dkleaving",
                            "dkmember:x:53302:",
                            "dkowner:x:53303:",
                            "dkstranger:x:53304:",
                            "dkshared:x:53305:",
                            "dklisting:x:53307:dkmember",
                            "dkformer:x:53308:",
                            "dkalone:x:53309:",
                            "dkalonegroup:x:53310:dkalone",
                            "dkunasked:x:53311:",
                            "dkleaving:x:53312:",
                            "dkghosted:x:53313:",
                            "dkghostgroup:x:53314:dkghosted"};

// What the judgement said of `folder` as the user `uid` (primary group its own, the one other
// group `group`): "done", or the refusal.
QString judgedBy(uid_t uid, gid_t group, const QString &folder, bool settings,
                 SiteFolder::OnRefusal onRefusal = SiteFolder::OnRefusal::Ends)
{
    int code = -1;
    const QByteArray said = SiteUser::run(
        uid, uid, group, 022,
        [&] {
            const Outcome judged = settings ? SiteFolder::checkSettings(folder, QStringLiteral("settings folder"), onRefusal)
                                            : SiteFolder::check(folder, QStringLiteral("data folder"), onRefusal);
            std::printf("%s", judged ? "done" : qPrintable(judged.reason()));
            return 0;
        },
        &code);
    return code == 0 ? QString::fromLocal8Bit(said) : QStringLiteral("(exit %1) ").arg(code) + QString::fromLocal8Bit(said);
}

QString judgedHere(const QString &folder, bool settings, SiteFolder::OnRefusal onRefusal = SiteFolder::OnRefusal::Ends)
{
    const Outcome judged = settings ? SiteFolder::checkSettings(folder, QStringLiteral("settings folder"), onRefusal)
                                    : SiteFolder::check(folder, QStringLiteral("data folder"), onRefusal);
    return judged ? QStringLiteral("done") : judged.reason();
}

// Waits, in a child, until this user may read `path` (`readable`) or may not: the test program
// changes its mode meanwhile. False where that did not come within a generous bound.
bool waitUntilReadable(const char *path, bool readable)
{
    for (int i = 0; i < 20000; ++i) {
        if ((::access(path, R_OK) == 0) == readable)
            return true;
        QThread::msleep(1);
    }
    return false;
}

} // namespace

class tst_SiteFolder : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Makes the folders of `names` (each below the one before) in `in`, each with `uid`,
    // `gid` and `mode`.
    void makeWay(const QString &in, const QStringList &names, uid_t uid, gid_t gid, mode_t mode)
    {
        QString folder = in;
        for (const QString &name : names) {
            folder += QLatin1Char('/') + name;
            const QByteArray native = QFile::encodeName(folder);
            QVERIFY2(::mkdir(native.constData(), 0700) == 0 || errno == EEXIST, qPrintable(folder));
            QCOMPARE(::chown(native.constData(), uid, gid), 0);
            QCOMPARE(::chmod(native.constData(), mode), 0);
        }
    }

    // What the user `uid` (the one other group `group`) is told of the site `site`, laid out as
    // the README lays it out: by the judgement of its data folder, of its gateway folder GW1 and
    // of its settings folder, and by the first read of its DKR.INI; "done" where nothing is
    // wrong.
    static QStringList judgedAll(uid_t uid, gid_t group, const QString &site)
    {
        int code = -1;
        const QByteArray said = SiteUser::run(
            uid, uid, group, 022,
            [&] {
                const Outcome data = SiteFolder::check(site + QStringLiteral("/data"), QStringLiteral("data folder"));
                const Outcome gateway =
                    SiteFolder::check(site + QStringLiteral("/data/GW1"), QStringLiteral("gateway folder"));
                const Outcome settings =
                    SiteFolder::checkSettings(site + QStringLiteral("/windows"), QStringLiteral("settings folder"));
                IniFile file(site + QStringLiteral("/windows/DKR.INI"));
                const Outcome read = file.load();
                for (const Outcome &outcome : {data, gateway, settings, read})
                    std::printf("%s\n", outcome ? "done" : qPrintable(outcome.reason()));
                return 0;
            },
            &code);
        return code == 0 ? QString::fromLocal8Bit(said).split(QLatin1Char('\n')) : QStringList{QString::fromLocal8Bit(said)};
    }

    // How each of judgedAll's four begins where this login may not reach the site `site`.
    static QStringList unreached(const QString &site)
    {
        return {QStringLiteral("The data folder %1/data may not be used: this login may not reach it. ").arg(site),
                QStringLiteral("The gateway folder %1/data/GW1 may not be used: this login may not reach it. ").arg(site),
                QStringLiteral("The settings folder %1/windows may not be used: this login may not reach it. ").arg(site),
                QStringLiteral("Cannot read %1/windows/DKR.INI: Permission denied. ").arg(site)};
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("only root can act as the site's users and give them a user database of the test's own");
        // The test's own users, in its own user database (SiteUser): copies mounted over the
        // machine's in this process's own mount namespace, without the machine's entries of the
        // test's numbers and names.
        QVERIFY2(SiteUser::giveEntries(Entries, Groups), "the test's own user database could not be made");
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/tst_sitefolder-XXXXXX"));
        QVERIFY(m_dir->isValid());
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        const passwd *member = ::getpwnam("dkmember");
        QVERIFY2(member && member->pw_uid == Member, "the test's user database is not the one the system reads");
        const group *site = ::getgrgid(Site);
        QVERIFY(site && QByteArray(site->gr_name) == "dksite");
        QVERIFY(!::getpwuid(Unknown));

        // The folder every way lies in, sticky and open to all as /tmp.
        makeWay(m_dir->path(), {QStringLiteral("tmp")}, 0, 0, 01777);
    }

    // A way made wholly by a stranger in their own group, under a folder open to all but
    // sticky: their group does not make them a user of the site, for a member or for root.
    // The same way in the site's group is the site's for a member; for root only where its
    // owner is listed in that group.
    void wayOfAStranger_data()
    {
        QTest::addColumn<uid_t>("owner");
        QTest::addColumn<gid_t>("group");
        QTest::addColumn<uid_t>("judge"); // 0: root, the test itself
        QTest::addColumn<QString>("said");
        const QString refused = QStringLiteral("it belongs to a user outside the site (dkstranger)");
        QTest::newRow("the stranger's group, judged by a member") << Stranger << gid_t(Stranger) << Member << refused;
        QTest::newRow("the stranger's group, judged by root") << Stranger << gid_t(Stranger) << uid_t(0) << refused;
        // The site's group on a folder says nothing of its owner: a folder that hands its group
        // down gives it to whatever anyone makes in it.
        QTest::newRow("the site's group, judged by a member") << Stranger << Site << Member << refused;
        QTest::newRow("the site's group and a member's, judged by a member") << Owner << Site << Member << "done";
        QTest::newRow("the site's group and a former member's, judged by a member")
            << Former << Site << Member << "it belongs to a user outside the site (dkformer)";
        QTest::newRow("the site's group and a former member's, judged by root")
            << Former << Site << uid_t(0) << "it belongs to a user outside the site (dkformer)";
        QTest::newRow("the site's group and a member's, judged by root") << Owner << Site << uid_t(0) << "done";
        QTest::newRow("the site's group and a stranger's, judged by root") << Stranger << Site << uid_t(0) << refused;
    }

    void wayOfAStranger()
    {
        QFETCH(uid_t, owner);
        QFETCH(gid_t, group);
        QFETCH(uid_t, judge);
        QFETCH(QString, said);
        const QString tmp = path(QStringLiteral("tmp"));
        const QString site = tmp + QStringLiteral("/site-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        const auto gone = qScopeGuard([&] { QDir(site).removeRecursively(); });
        makeWay(tmp, {QFileInfo(site).fileName()}, owner, group, 0755);
        makeWay(site, {QStringLiteral("data")}, owner, group, 0755);
        makeWay(site, {QStringLiteral("windows")}, owner, group, 0755);
        for (const QString &folder : {QStringLiteral("data"), QStringLiteral("windows")}) {
            const bool settings = folder == QLatin1String("windows");
            const QString judged = judge ? judgedBy(judge, Site, site + QLatin1Char('/') + folder, settings)
                                         : judgedHere(site + QLatin1Char('/') + folder, settings);
            QVERIFY2(said == QLatin1String("done") ? judged == said : judged.contains(said),
                     qPrintable(folder + QStringLiteral(": ") + judged));
            if (said != QLatin1String("done"))
                QVERIFY2(judged.contains(QStringLiteral("\"chown root ")) && judged.contains(QStringLiteral("(as root)"))
                             && !judged.contains(QStringLiteral("its owner or root")),
                         qPrintable(judged));
        }
    }

    // A folder above the site that a group may write, where that group is its owner's alone:
    // nobody but its owner can write it, so it is judged as the owner's. Where the group is
    // another user's primary group too, or lists someone else, it is a group like any other.
    void groupOfOneAboveTheSite_data()
    {
        QTest::addColumn<uid_t>("owner");
        QTest::addColumn<gid_t>("group");
        QTest::addColumn<uid_t>("judge");
        QTest::addColumn<QString>("said");
        QTest::newRow("its owner's, judged by the owner") << Owner << gid_t(Owner) << Owner << "done";
        QTest::newRow("its owner's, judged by another member") << Owner << gid_t(Owner) << Member << "done";
        QTest::newRow("its owner's, judged by root") << Owner << gid_t(Owner) << uid_t(0) << "done";
        QTest::newRow("a stranger's") << Stranger << gid_t(Stranger) << Member
                                      << "it belongs to a user outside the site (dkstranger)";
        QTest::newRow("another user's primary group too")
            << Sharing << Shared << Member << "a group that is not the site's may write it (dkshared)";
        QTest::newRow("a group that lists another user")
            << Listing << gid_t(Listing) << Member << "a group that is not the site's may write it (dklisting)";
    }

    void groupOfOneAboveTheSite()
    {
        QFETCH(uid_t, owner);
        QFETCH(gid_t, group);
        QFETCH(uid_t, judge);
        QFETCH(QString, said);
        const QString home = path(QStringLiteral("home-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        const auto gone = qScopeGuard([&] { QDir(home).removeRecursively(); });
        makeWay(m_dir->path(), {QFileInfo(home).fileName()}, owner, group, 0775);
        makeWay(home, {QStringLiteral("site"), QStringLiteral("data")}, 0, Site, 02775);
        const QString data = home + QStringLiteral("/site/data");
        const QString judged = judge ? judgedBy(judge, Site, data, false) : judgedHere(data, false);
        QVERIFY2(said == QLatin1String("done") ? judged == said : judged.contains(said), qPrintable(judged));
        if (said != QLatin1String("done"))
            QVERIFY2(judged.startsWith(QStringLiteral("The folder %1 on the way to the data folder").arg(home)),
                     qPrintable(judged));
    }

    // A member whose login began before the user database gave them the site's group does not
    // hold it: the site's folders are strangers' to that login, and the refusal says to log in
    // anew.
    void loginOlderThanTheGroupIsToldToLogInAnew()
    {
        const QString site = path(QStringLiteral("site-of-a-new-member"));
        const auto gone = qScopeGuard([&] { QDir(site).removeRecursively(); });
        makeWay(m_dir->path(), {QFileInfo(site).fileName()}, Owner, Site, 02775);
        makeWay(site, {QStringLiteral("data")}, Owner, Site, 02775);
        const QString data = site + QStringLiteral("/data");
        QCOMPARE(judgedBy(Member, Site, data, false), QStringLiteral("done"));
        const QString judged = judgedBy(Member, Member, data, false); // the site's group not held
        QVERIFY2(judged.startsWith(QStringLiteral("The data folder %1 may not be used: it belongs to a user outside the "
                                                  "site (dkowner)")
                                       .arg(data)),
                 qPrintable(judged));
        QVERIFY2(judged.contains(QStringLiteral("This login does not hold the group dksite, which the user database "
                                                "gives dkmember")),
                 qPrintable(judged));
        QVERIFY2(judged.contains(QStringLiteral("log in anew")), qPrintable(judged));
        // A stranger to the group is told no such thing.
        const QString stranger = judgedBy(Stranger, Stranger, data, false);
        QVERIFY2(stranger.contains(QStringLiteral("belongs to a user outside the site (dkowner)")), qPrintable(stranger));
        QVERIFY2(!stranger.contains(QStringLiteral("log in anew")), qPrintable(stranger));
    }

    // A refusal ends on what follows the mending: a new start where the program ends on it
    // (its start, a check that ends it); where it goes on and judges the folder again at its
    // next use, that it goes on by itself. A login that a new one would mend needs a new start
    // either way.
    void refusalSaysWhatFollowsTheMending_data()
    {
        QTest::addColumn<QString>("faulty"); // the folder at fault in the site ("": the site's own)
        QTest::addColumn<int>("mode");       // its mode, the others' 02770
        QTest::addColumn<QString>("judged"); // the folder judged: the data folder, or a settings folder
        QTest::addColumn<QString>("mend");   // the command and who may give it, %1 the faulty folder
        QTest::addColumn<bool>("older");     // judged by a login older than the site's group
        QTest::addColumn<bool>("goesOn");
        const QString chmod = QStringLiteral("\"chmod %1 %2\" (its owner or root)");
        const struct
        {
            const char *name;
            QString faulty;
            int mode;
            QString judged;
            QString mend;
            bool older;
        } faults[] = {
            {"the data folder sticky", "data", 03770, "data", chmod.arg("-t"), false},
            {"a folder above others may write", "", 02777, "data", chmod.arg("o-w"), false},
            {"the settings folder others may write", "windows", 0777, "windows", chmod.arg("o-w"), false},
            {"the folder a settings folder is made in others may write", "windows", 0777, "windows/user",
             chmod.arg("o-w"), false},
            {"a login older than the site's group", "data", 02775, "data", "\"chown root %1\" (as root)", true},
        };
        for (const auto &fault : faults) {
            for (const bool goesOn : {false, true}) {
                QTest::addRow("%s, the program %s", fault.name, goesOn ? "goes on" : "ends")
                    << fault.faulty << fault.mode << fault.judged << fault.mend << fault.older << goesOn;
            }
        }
    }

    void refusalSaysWhatFollowsTheMending()
    {
        QFETCH(QString, faulty);
        QFETCH(int, mode);
        QFETCH(QString, judged);
        QFETCH(QString, mend);
        QFETCH(bool, older);
        QFETCH(bool, goesOn);
        const QString site = path(QStringLiteral("site-mended"));
        const auto gone = qScopeGuard([&] { QDir(site).removeRecursively(); });
        // Root's site; for the older login a member's, whose folders that login takes for a
        // stranger's.
        const uid_t owner = older ? Owner : 0;
        makeWay(m_dir->path(), {QFileInfo(site).fileName()}, owner, Site, faulty.isEmpty() ? mode_t(mode) : 02775);
        for (const QString &folder : {QStringLiteral("data"), QStringLiteral("windows")})
            makeWay(site, {folder}, owner, Site, folder == faulty ? mode_t(mode) : 02770);
        const QString folder = site + QLatin1Char('/') + judged;
        const bool settings = judged != QLatin1String("data");
        const SiteFolder::OnRefusal onRefusal = goesOn ? SiteFolder::OnRefusal::GoesOn : SiteFolder::OnRefusal::Ends;
        const QString said = older ? judgedBy(Member, Member, folder, settings, onRefusal) // the group not held
                                   : judgedHere(folder, settings, onRefusal);
        const QString mending = QStringLiteral("Mend it with ")
                                + mend.arg(faulty.isEmpty() ? site : site + QLatin1Char('/') + faulty);
        const QString then = goesOn ? QStringLiteral(": the program goes on by itself once it is mended.")
                                    : QStringLiteral(", then start the program again.");
        QVERIFY2(said.contains(mending + then), qPrintable(said));
        QVERIFY2(!said.contains(goesOn ? QStringLiteral("), then start the program again") : QStringLiteral("goes on")),
                 qPrintable(said));
        // A new login needs a new start, whatever the program does.
        QCOMPARE(said.contains(QStringLiteral("log in anew, then start the program again.")), older);
    }

    // Someone outside the site makes a whole way in a folder of the site's group that hands its
    // group down and that others may write (a 2770 folder someone made 0777 keeps its
    // set-group-id bit), then moves it into a sticky folder: every folder of it carries the
    // site's group, and it is still the outsider's.
    void outsidersWayMadeInASetgidFolder()
    {
        const QString open = path(QStringLiteral("open-setgid"));
        const QString moved = path(QStringLiteral("tmp/evil"));
        const auto gone = qScopeGuard([&] {
            QDir(open).removeRecursively();
            QDir(moved).removeRecursively();
        });
        makeWay(m_dir->path(), {QFileInfo(open).fileName()}, 0, Site, 02777);
        const QString made = open + QStringLiteral("/evil");
        int code = -1;
        const QByteArray said = SiteUser::run(
            Stranger, Stranger, Stranger, 022,
            [&] {
                for (const QString &folder : {made, made + QStringLiteral("/data"), made + QStringLiteral("/windows")}) {
                    if (::mkdir(QFile::encodeName(folder).constData(), 0755) != 0)
                        return 1;
                }
                return ::rename(QFile::encodeName(made).constData(), QFile::encodeName(moved).constData()) == 0 ? 0 : 2;
            },
            &code);
        QVERIFY2(code == 0, said.constData());
        for (const QString &folder : {moved, moved + QStringLiteral("/data")}) {
            struct stat info;
            QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
            QCOMPARE(info.st_uid, Stranger);
            QCOMPARE(info.st_gid, Site); // handed down
        }
        const QString outside = QStringLiteral("it belongs to a user outside the site (dkstranger)");
        for (const uid_t judge : {Member, uid_t(0)}) {
            for (const bool settings : {false, true}) {
                const QString folder = moved + (settings ? QStringLiteral("/windows") : QStringLiteral("/data"));
                const QString judged = judge ? judgedBy(judge, Site, folder, settings) : judgedHere(folder, settings);
                QVERIFY2(judged.contains(outside), qPrintable(judged));
                QVERIFY2(judged.contains(QStringLiteral("\"chown root ")), qPrintable(judged));
            }
        }
    }

    // Root works on a site whose folders a member owns where the member shares the group with
    // others; where the owner is the group's only member the group makes no site, and root is
    // told so, not that the owner is outside a site. A name the group lists that no account
    // has is nobody: anyone may write one into a listing.
    void rootToldOfAGroupWithoutOtherMembers_data()
    {
        QTest::addColumn<uid_t>("owner");
        QTest::addColumn<gid_t>("group");
        QTest::addColumn<QByteArray>("listing"); // the group's entry, where the row gives it one
        QTest::addColumn<QString>("said");
        QTest::newRow("its owner listed alone")
            << Alone << AloneGroup << QByteArray()
            << "it belongs to dkalone, and its group dkalonegroup has no other member, so it makes no site for root";
        QTest::newRow("beside a name with no account")
            << Ghosted << GhostGroup << QByteArray("dkghostgroup:x:53314:dkghosted,ghost")
            << "it belongs to dkghosted, and its group dkghostgroup has no other member, so it makes no site for root";
        QTest::newRow("beside a member with an account")
            << Ghosted << GhostGroup << QByteArray("dkghostgroup:x:53314:dkghosted,ghost,dkmember") << "done";
    }

    void rootToldOfAGroupWithoutOtherMembers()
    {
        QFETCH(uid_t, owner);
        QFETCH(gid_t, group);
        QFETCH(QByteArray, listing);
        QFETCH(QString, said);
        if (!listing.isEmpty())
            QVERIFY(SiteUser::giveEntries({}, {listing}));
        const auto listedBack = qScopeGuard([&] {
            if (!listing.isEmpty())
                SiteUser::giveEntries({}, {"dkghostgroup:x:53314:dkghosted"});
        });
        const QString site = path(QStringLiteral("site-of-one-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        const auto gone = qScopeGuard([&] { QDir(site).removeRecursively(); });
        makeWay(m_dir->path(), {QFileInfo(site).fileName()}, owner, group, 02770);
        makeWay(site, {QStringLiteral("data")}, owner, group, 02770);
        // Judged in a child, which asks the user database anew: this process keeps its answers
        // for a minute.
        int code = -1;
        const QByteArray judged = SiteUser::run(
            0, 0, 0, 022,
            [&] {
                std::printf("%s", qPrintable(judgedHere(site + QStringLiteral("/data"), false)));
                return 0;
            },
            &code);
        QCOMPARE(code, 0);
        if (said == QLatin1String("done")) {
            QCOMPARE(QString::fromLocal8Bit(judged), said);
            return;
        }
        QVERIFY2(judged.contains(said.toLocal8Bit()), judged.constData());
        QVERIFY2(!judged.contains("outside the site"), judged.constData());
        QVERIFY2(judged.contains("\"chown root "), judged.constData());
    }

    // A user database that cannot be read (the C library's files backend on an unreadable
    // /etc/passwd or /etc/group gives "no entry" for everyone, this user too) makes no member a
    // stranger: the check says the user database cannot be read, keeps nothing of it, and the
    // next check, once it can be read, passes in the same process.
    void unreadableUserDatabaseIsToldAndNotKept_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("/etc/passwd") << "passwd";
        QTest::newRow("/etc/group") << "group";
    }

    void unreadableUserDatabaseIsToldAndNotKept()
    {
        QFETCH(QString, file);
        const QString copy = SiteUser::userDatabaseFile(file);
        QVERIFY(!copy.isEmpty());
        const QByteArray system = "/etc/" + file.toLatin1();
        const auto readable = qScopeGuard([&] { ::chmod(QFile::encodeName(copy).constData(), 0644); });
        const QString site = path(QStringLiteral("site-unreadable-%1").arg(file));
        const auto gone = qScopeGuard([&] { QDir(site).removeRecursively(); });
        // Its owner is listed in the site's group, not given it as primary group.
        makeWay(m_dir->path(), {QFileInfo(site).fileName()}, Unasked, Site, 02770);
        makeWay(site, {QStringLiteral("data")}, Unasked, Site, 02770);
        const QString data = site + QStringLiteral("/data");
        QCOMPARE(::chmod(QFile::encodeName(copy).constData(), 0), 0);
        const SiteUser::Child child = SiteUser::start(Member, Member, Site, 022, [&] {
            // A day on: nothing this process learnt before the fork serves the child.
            ManualClock clock(QDateTime::currentDateTimeUtc().addDays(1));
            Clock::setInstance(&clock);
            const Outcome unread = SiteFolder::check(data, QStringLiteral("data folder"));
            std::printf("%s\n", unread ? "done" : qPrintable(unread.reason()));
            std::fflush(stdout);
            if (!waitUntilReadable(system.constData(), true))
                return 1;
            const Outcome read = SiteFolder::check(data, QStringLiteral("data folder"));
            std::printf("%s\n", read ? "done" : qPrintable(read.reason()));
            return 0;
        });
        QVERIFY(child.pid > 0);
        const QByteArray unread = SiteUser::read(child, '\n');
        QCOMPARE(::chmod(QFile::encodeName(copy).constData(), 0644), 0);
        const QByteArray read = SiteUser::read(child).trimmed();
        QCOMPARE(SiteUser::wait(child), 0);
        QVERIFY2(unread.startsWith(QStringLiteral("The data folder %1 cannot be judged now: the user database cannot be "
                                                  "read: it gives no entry for ")
                                       .arg(data)
                                       .toLocal8Bit()),
                 unread.constData());
        QVERIFY2(unread.contains(file == QLatin1String("passwd") ? "nor for this user (53302)"
                                                                 : "nor for this process's group (53302)"),
                 unread.constData());
        QVERIFY2(unread.contains("The next check asks again."), unread.constData());
        QVERIFY2(!unread.contains("outside the site") && !unread.contains("chown"), unread.constData());
        QCOMPARE(read, QByteArray("done"));
    }

    // An owner the user database does not know, while it knows this user: told as such, and
    // still no user of the site.
    void unknownOwnerIsToldAsSuch()
    {
        const QString site = path(QStringLiteral("site-of-an-unknown"));
        const auto gone = qScopeGuard([&] { QDir(site).removeRecursively(); });
        makeWay(m_dir->path(), {QFileInfo(site).fileName()}, 0, Site, 02775);
        makeWay(site, {QStringLiteral("data")}, Unknown, Site, 02770);
        const QString data = site + QStringLiteral("/data");
        for (const uid_t judge : {Member, uid_t(0)}) {
            const QString judged = judge ? judgedBy(judge, Site, data, false) : judgedHere(data, false);
            QVERIFY2(judged.startsWith(QStringLiteral("The data folder %1 may not be used: it belongs to user 53399, whom "
                                                      "the user database does not know")
                                           .arg(data)),
                     qPrintable(judged));
        }
    }

    // An answer of the user database serves a minute at most: a member taken out of the site's
    // group is a stranger at the first check more than a minute later, in the same process.
    // Within the minute a check asks nothing; a renewal (a program's tick) asks again what is
    // older than half a minute, and a check after it asks nothing while that is younger than
    // a minute.
    void answersServeAMinuteAtMost()
    {
        ManualClock clock;
        Clock::setInstance(&clock);
        const auto realClock = qScopeGuard([] { Clock::setInstance(nullptr); });
        const auto listedBack = qScopeGuard([] { SiteUser::giveEntries({}, {SiteGroupLine + ",dkleaving"}); });
        const QString site = path(QStringLiteral("site-of-a-leaving-member"));
        const auto gone = qScopeGuard([&] { QDir(site).removeRecursively(); });
        makeWay(m_dir->path(), {QFileInfo(site).fileName()}, Leaving, Site, 02770);
        makeWay(site, {QStringLiteral("data")}, Leaving, Site, 02770);
        const QString data = site + QStringLiteral("/data");
        UserDatabase &users = UserDatabase::instance();

        QCOMPARE(judgedHere(data, false), QStringLiteral("done"));
        QVERIFY(SiteUser::giveEntries({}, {SiteGroupLine})); // taken out of the group
        clock.advance(20);
        unsigned long asked = UserDatabase::lookUps();
        QCOMPARE(judgedHere(data, false), QStringLiteral("done"));
        QCOMPARE(UserDatabase::lookUps(), asked);
        clock.advance(41);
        const QString refused = judgedHere(data, false);
        QVERIFY2(refused.contains(QStringLiteral("it belongs to a user outside the site (dkleaving)")), qPrintable(refused));

        QVERIFY(SiteUser::giveEntries({}, {SiteGroupLine + ",dkleaving"}));
        clock.advance(61);
        QCOMPARE(judgedHere(data, false), QStringLiteral("done"));
        clock.advance(31);
        asked = UserDatabase::lookUps();
        users.renew();
        QVERIFY(UserDatabase::lookUps() > asked);
        clock.advance(25); // 56 s after the first answers, 25 s after their renewal
        asked = UserDatabase::lookUps();
        QCOMPARE(judgedHere(data, false), QStringLiteral("done"));
        QCOMPARE(UserDatabase::lookUps(), asked);
        clock.advance(36); // a minute after the renewal, and no renewal since
        QCOMPARE(judgedHere(data, false), QStringLiteral("done"));
        QVERIFY(UserDatabase::lookUps() > asked);
    }

    // A running program whose user database stops answering (it cannot be read) judges on the
    // last good answers for ten minutes at most, saying meanwhile that the user database is not
    // answering; then the check fails saying it cannot be read; once it can, the next check
    // passes, and the program says so. In one process, as the site's member, on a clock the
    // child moves.
    void lastGoodAnswersServeTenMinutesAtMost()
    {
        const QString copy = SiteUser::userDatabaseFile(QStringLiteral("passwd"));
        QVERIFY(!copy.isEmpty());
        const auto readable = qScopeGuard([&] { ::chmod(QFile::encodeName(copy).constData(), 0644); });
        const QString site = path(QStringLiteral("site-not-answering"));
        const auto gone = qScopeGuard([&] { QDir(site).removeRecursively(); });
        makeWay(m_dir->path(), {QFileInfo(site).fileName()}, Unasked, Site, 02770);
        makeWay(site, {QStringLiteral("data")}, Unasked, Site, 02770);
        const QString data = site + QStringLiteral("/data");
        const SiteUser::Child child = SiteUser::start(Member, Member, Site, 022, [&] {
            ManualClock clock;
            Clock::setInstance(&clock);
            UserDatabase &users = UserDatabase::instance();
            const auto judged = [&] {
                const Outcome outcome = SiteFolder::check(data, QStringLiteral("data folder"));
                return outcome ? QStringLiteral("done") : outcome.reason();
            };
            std::printf("first: %s\n", qPrintable(judged()));
            std::fflush(stdout);
            if (!waitUntilReadable("/etc/passwd", false))
                return 1;
            clock.advance(31);
            users.renew();
            const QString renewed = judged();
            std::printf("renewed: %s|%s\n", qPrintable(renewed), qPrintable(users.notAnswering()));
            clock.advance(9 * 60 + 20); // 9 min 51 s since the last answer
            users.renew();
            std::printf("nine minutes: %s\n", qPrintable(judged()));
            clock.advance(10);
            std::printf("ten minutes: %s\n", qPrintable(judged()));
            std::fflush(stdout);
            std::fflush(stderr);
            if (!waitUntilReadable("/etc/passwd", true))
                return 1;
            const QString read = judged();
            std::printf("readable: %s|%s\n", qPrintable(read), qPrintable(users.notAnswering()));
            return 0;
        });
        QVERIFY(child.pid > 0);
        QByteArray said = SiteUser::read(child, '\n');
        QCOMPARE(said, QByteArray("first: done"));
        QCOMPARE(::chmod(QFile::encodeName(copy).constData(), 0), 0);
        said = SiteUser::read(child, '\n');
        QVERIFY2(said.startsWith("tst_sitefolder: the user database is not answering (the user database cannot be read"),
                 said.constData()); // on standard error, once
        said = SiteUser::read(child, '\n');
        QVERIFY2(said.startsWith("renewed: done|the user database cannot be read"), said.constData());
        said = SiteUser::read(child, '\n');
        QCOMPARE(said, QByteArray("nine minutes: done"));
        said = SiteUser::read(child, '\n');
        QVERIFY2(said.startsWith(QStringLiteral("ten minutes: The data folder %1 cannot be judged now: the user database "
                                                "cannot be read")
                                     .arg(data)
                                     .toLocal8Bit()),
                 said.constData());
        QCOMPARE(::chmod(QFile::encodeName(copy).constData(), 0644), 0);
        said = SiteUser::read(child).trimmed();
        QCOMPARE(SiteUser::wait(child), 0);
        QVERIFY2(said.endsWith("readable: done|"), said.constData());
        QVERIFY2(said.contains("the user database answers again."), said.constData());
    }

    // A site inside a member's home that the site's other users may not enter (mode 0750 of
    // the member's own group): the folder that keeps them out is named, with what lets them
    // through (o+x, or g+x where this login holds its group) or moving the site, by the
    // judgement of each folder and by the first read of DKR.INI; never "chown root" of the
    // member's folder.
    void homeTheSiteMayNotEnter_data()
    {
        QTest::addColumn<uid_t>("owner");
        QTest::addColumn<gid_t>("group");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("remedy");
        QTest::newRow("a member's home of its own group") << Owner << gid_t(Owner) << 0750 << "o+x";
        QTest::newRow("a folder of the site's group without its search bit") << Owner << Site << 0740 << "g+x";
    }

    void homeTheSiteMayNotEnter()
    {
        QFETCH(uid_t, owner);
        QFETCH(gid_t, group);
        QFETCH(int, mode);
        QFETCH(QString, remedy);
        const QString home = path(QStringLiteral("home-closed-%1").arg(remedy));
        const auto gone = qScopeGuard([&] { QDir(home).removeRecursively(); });
        makeWay(m_dir->path(), {QFileInfo(home).fileName()}, owner, group, mode_t(mode));
        makeWay(home, {QStringLiteral("site"), QStringLiteral("data"), QStringLiteral("GW1")}, 0, Site, 02770);
        makeWay(home + QStringLiteral("/site"), {QStringLiteral("windows")}, 0, Site, 02770);
        const QString site = home + QStringLiteral("/site");
        {
            QFile file(site + QStringLiteral("/windows/DKR.INI"));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[Files]\r\n") > 0);
        }
        const QStringList lines = judgedAll(Member, Site, site);
        QCOMPARE(lines.size(), 4);
        const QStringList named = unreached(site);
        const QString why = QStringLiteral("The folder %1 on the way may not be entered by dkmember (it belongs to "
                                           "dkowner, its group is %2, its mode %3): let the site's users through with "
                                           "\"chmod %4 %1\" (its owner or root), or move the site out of it.")
                                .arg(home, group == Site ? QStringLiteral("dksite") : QStringLiteral("dkowner"))
                                .arg(mode, 4, 8, QLatin1Char('0'))
                                .arg(remedy);
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(lines.at(i).startsWith(named.at(i) + why), qPrintable(lines.at(i)));
            QVERIFY2(!lines.at(i).contains(QStringLiteral("chown")), qPrintable(lines.at(i)));
        }
    }

    // What the user database answered is kept: a second check of the same folders within the
    // minute asks it nothing, where a directory service would be asked at every tick.
    void secondCheckAsksNothing()
    {
        const QString home = path(QStringLiteral("home-asked-once"));
        const auto gone = qScopeGuard([&] { QDir(home).removeRecursively(); });
        // A group of one above, as a member's home: the whole list of users is read for it.
        makeWay(m_dir->path(), {QFileInfo(home).fileName()}, Unasked, gid_t(Unasked), 0775);
        makeWay(home, {QStringLiteral("site"), QStringLiteral("data")}, Unasked, Site, 02770);
        makeWay(home + QStringLiteral("/site"), {QStringLiteral("windows")}, Unasked, Site, 03770);
        const QString site = home + QStringLiteral("/site");
        for (const uid_t judge : {Member, uid_t(0)}) {
            int code = -1;
            const QByteArray said = SiteUser::run(
                judge, judge, judge ? Site : 0, 022,
                [&] {
                    const auto both = [&] {
                        const Outcome data = SiteFolder::check(site + QStringLiteral("/data"), QStringLiteral("data folder"));
                        const Outcome settings =
                            SiteFolder::checkSettings(site + QStringLiteral("/windows"), QStringLiteral("settings folder"));
                        return !data ? data : settings;
                    };
                    const unsigned long before = UserDatabase::lookUps();
                    const Outcome first = both();
                    const unsigned long firstAsked = UserDatabase::lookUps() - before;
                    const Outcome second = both();
                    std::printf("%s %lu %lu", first && second ? "done" : qPrintable(first.reason() + second.reason()),
                                firstAsked, UserDatabase::lookUps() - before - firstAsked);
                    return 0;
                },
                &code);
            const QList<QByteArray> words = said.split(' ');
            QVERIFY2(code == 0 && words.size() == 3 && words.at(0) == "done", said.constData());
            QVERIFY2(words.at(1).toULong() > 0, said.constData()); // the first check asked
            QCOMPARE(words.at(2), QByteArray("0"));
        }
    }

    // The same login on a site laid out as the README lays it out (its root 0750, its folders
    // 2770, all root's and the site's group): the login may not even reach the folders, and is
    // told to log in anew, naming the group of the folder that keeps it out, by the judgement
    // and by the first read of DKR.INI alike. Others are told what the system says.
    void loginOlderThanTheGroupOnTheReadmeLayout()
    {
        const QString site = path(QStringLiteral("srv-deskora"));
        const auto gone = qScopeGuard([&] { QDir(site).removeRecursively(); });
        makeWay(m_dir->path(), {QFileInfo(site).fileName()}, 0, Site, 0750);
        makeWay(site, {QStringLiteral("data"), QStringLiteral("GW1")}, 0, Site, 02770);
        makeWay(site, {QStringLiteral("windows")}, 0, Site, 02770);
        const QString ini = site + QStringLiteral("/windows/DKR.INI");
        {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[Files]\r\n") > 0);
        }
        QCOMPARE(::chown(QFile::encodeName(ini).constData(), 0, Site), 0);
        QCOMPARE(::chmod(QFile::encodeName(ini).constData(), 0660), 0);
        QCOMPARE(judgedAll(Member, Site, site), QStringList({"done", "done", "done", "done"}));
        const QString logInAnew = QStringLiteral("This login does not hold the group dksite (of the folder %1), which "
                                                 "the user database gives dkmember (it was given since this login "
                                                 "began): if that is the site's group, log in anew")
                                      .arg(site);
        const QStringList older = judgedAll(Member, Member, site);
        QCOMPARE(older.size(), 4);
        const QStringList named = unreached(site);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(older.at(i).startsWith(named.at(i) + logInAnew), qPrintable(older.at(i)));
        // Someone the user database does not give the group is told nothing of logging in.
        const QStringList stranger = judgedAll(Stranger, Stranger, site);
        QCOMPARE(stranger.size(), 4);
        QCOMPARE(stranger.mid(0, 3), QStringList({"done", "done", "done"})); // what needs it says so
        QCOMPARE(stranger.at(3), QStringLiteral("Cannot read %1: Permission denied").arg(ini));
    }

    // Who may leave a file that another user's program takes to stand for one of the site's:
    // the group's write bit counts for members by the user database alone, never for a user
    // it does not know, whose file may carry the group all the same.
    void groupWriteCountsForMembersAlone()
    {
        struct stat file
        {};
        file.st_uid = 0;
        file.st_gid = Site;
        file.st_mode = S_IFREG | 0660;
        QVERIFY(SiteFile::mayWrite(Member, file));
        QVERIFY(SiteFile::mayWrite(Listing, file));
        QVERIFY(!SiteFile::mayWrite(Stranger, file));
        QVERIFY(!SiteFile::mayWrite(Former, file));
        QVERIFY(!::getpwuid(Unknown));
        QVERIFY(!SiteFile::mayWrite(Unknown, file)); // known by a number alone
        file.st_mode = S_IFREG | 0666;
        QVERIFY(SiteFile::mayWrite(Unknown, file));
    }

    // A link on the way that may not be followed is told as what it is: nothing is written.
    void linkOnTheWayIsToldWithoutAWrite()
    {
        const QString site = path(QStringLiteral("site-with-a-link"));
        const auto gone = qScopeGuard([&] { QDir(site).removeRecursively(); });
        makeWay(m_dir->path(), {QFileInfo(site).fileName()}, 0, Site, 02775);
        makeWay(site, {QStringLiteral("real")}, 0, Site, 02775);
        const QString link = site + QStringLiteral("/windows");
        QVERIFY(QFile::link(site + QStringLiteral("/real"), link));
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), Member, Site), 0);
        const QString judged = judgedBy(Owner, Site, link, true);
        QVERIFY2(judged.startsWith(QStringLiteral("The settings folder %1 may not be used: the link %1 belongs to").arg(link)),
                 qPrintable(judged));
        QVERIFY2(!judged.contains(QStringLiteral("Cannot write")), qPrintable(judged));
    }
};

QTEST_GUILESS_MAIN(tst_SiteFolder)
#include "tst_sitefolder.moc"
