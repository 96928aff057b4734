// Whose folders the site's programs take for the site's (SiteFolder), judged by real users,
// each in a process of its own as setpriv starts them (SiteUser), on a user database of the
// test's own: copies of /etc/passwd and /etc/group with the test's users, mounted over the
// machine's in a mount namespace that only this test program and its children see, so the
// machine is left as it was found. The test runs as root, as CI runs it.

#include "IniFile.h"
#include "SiteFile.h"
#include "SiteFolder.h"
#include "SiteUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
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
const char *const Entries[] = {
    "dkmember:x:53302:53302::/nonexistent:/bin/sh", "dkowner:x:53303:53303::/nonexistent:/bin/sh",
    "dkstranger:x:53304:53304::/nonexistent:/bin/sh", "dksharing:x:53305:53305::/nonexistent:/bin/sh",
    "dkother:x:53306:53305::/nonexistent:/bin/sh", "dklisting:x:53307:53307::/nonexistent:/bin/sh",
    "dkformer:x:53308:53308::/nonexistent:/bin/sh", "dkalone:x:53309:53309::/nonexistent:/bin/sh",
    "dkunasked:x:53311:53311::/nonexistent:/bin/sh"};
const char *const Groups[] = {"dksite:x:53300:dkmember,dkowner,dksharing,dklisting,dkunasked",
                              "dkmember:x:53302:",
                              "dkowner:x:53303:",
                              "dkstranger:x:53304:",
                              "dkshared:x:53305:",
                              "dklisting:x:53307:dkmember",
                              "dkformer:x:53308:",
                              "dkalone:x:53309:",
                              "dkalonegroup:x:53310:dkalone",
                              "dkunasked:x:53311:"};

// The user database as the system answers it, each question counted, and failing while
// `g_unanswered` is set, as a directory service out of reach does: the test program's own
// definitions come before the C library's for every library it loads.
std::atomic<unsigned long> g_asked{0};
std::atomic<bool> g_unanswered{false};

template<typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// What the judgement said of `folder` as the user `uid` (primary group its own, the one other
// group `group`): "done", or the refusal.
QString judgedBy(uid_t uid, gid_t group, const QString &folder, bool settings)
{
    int code = -1;
    const QByteArray said = SiteUser::run(
        uid, uid, group, 022,
        [&] {
            const Outcome judged = settings ? SiteFolder::checkSettings(folder, QStringLiteral("settings folder"))
                                            : SiteFolder::check(folder, QStringLiteral("data folder"));
            std::printf("%s", judged ? "done" : qPrintable(judged.reason()));
            return 0;
        },
        &code);
    return code == 0 ? QString::fromLocal8Bit(said) : QStringLiteral("(exit %1) ").arg(code) + QString::fromLocal8Bit(said);
}

QString judgedHere(const QString &folder, bool settings)
{
    const Outcome judged = settings ? SiteFolder::checkSettings(folder, QStringLiteral("settings folder"))
                                    : SiteFolder::check(folder, QStringLiteral("data folder"));
    return judged ? QStringLiteral("done") : judged.reason();
}

} // namespace

extern "C" {

int getpwuid_r(uid_t uid, struct passwd *entry, char *buffer, size_t size, struct passwd **found)
{
    using Real = int (*)(uid_t, struct passwd *, char *, size_t, struct passwd **);
    static const Real real = next<Real>("getpwuid_r");
    ++g_asked;
    if (g_unanswered) {
        *found = nullptr;
        return EIO;
    }
    return real(uid, entry, buffer, size, found);
}

int getgrgid_r(gid_t gid, struct group *entry, char *buffer, size_t size, struct group **found)
{
    using Real = int (*)(gid_t, struct group *, char *, size_t, struct group **);
    static const Real real = next<Real>("getgrgid_r");
    ++g_asked;
    if (g_unanswered) {
        *found = nullptr;
        return EIO;
    }
    return real(gid, entry, buffer, size, found);
}

int getgrouplist(const char *user, gid_t group, gid_t *groups, int *count)
{
    using Real = int (*)(const char *, gid_t, gid_t *, int *);
    static const Real real = next<Real>("getgrouplist");
    ++g_asked;
    return real(user, group, groups, count);
}

} // extern "C"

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

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("only root can act as the site's users and give them a user database of the test's own");
        // The test's own users, in copies of the user database mounted over the machine's
        // in this process's own mount namespace (main() made it).
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/tst_sitefolder-XXXXXX"));
        QVERIFY(m_dir->isValid());
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        const auto withEntries = [this](const char *system, const char *copy, const auto &entries) {
            QFile from{QLatin1String(system)};
            QVERIFY(from.open(QIODevice::ReadOnly));
            QByteArray text = from.readAll();
            if (!text.isEmpty() && !text.endsWith('\n'))
                text += '\n';
            for (const char *entry : entries)
                text += QByteArray(entry) + '\n';
            QFile to(path(QLatin1String(copy)));
            QVERIFY(to.open(QIODevice::WriteOnly) && to.write(text) == text.size());
            to.close();
            QCOMPARE(::chmod(QFile::encodeName(to.fileName()).constData(), 0644), 0);
            QVERIFY2(::mount(QFile::encodeName(to.fileName()).constData(), system, nullptr, MS_BIND, nullptr) == 0,
                     std::strerror(errno));
        };
        withEntries("/etc/passwd", "passwd", Entries);
        withEntries("/etc/group", "group", Groups);
        const passwd *member = ::getpwnam("dkmember");
        QVERIFY2(member && member->pw_uid == Member, "the test's user database is not the one the system reads");
        const group *site = ::getgrgid(Site);
        QVERIFY(site && QByteArray(site->gr_name) == "dksite");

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
    // told so, not that the owner is outside a site.
    void rootToldOfAGroupWithoutOtherMembers()
    {
        const QString site = path(QStringLiteral("site-of-one"));
        const auto gone = qScopeGuard([&] { QDir(site).removeRecursively(); });
        makeWay(m_dir->path(), {QFileInfo(site).fileName()}, Alone, AloneGroup, 02770);
        makeWay(site, {QStringLiteral("data")}, Alone, AloneGroup, 02770);
        const QString judged = judgedHere(site + QStringLiteral("/data"), false);
        QVERIFY2(judged.contains(QStringLiteral("it belongs to dkalone, and its group dkalonegroup has no other "
                                                "member, so it makes no site for root")),
                 qPrintable(judged));
        QVERIFY2(!judged.contains(QStringLiteral("outside the site")), qPrintable(judged));
        QVERIFY2(judged.contains(QStringLiteral("\"chown root ")), qPrintable(judged));
    }

    // A user database that does not answer (a directory service out of reach for a moment)
    // makes no member a stranger: the check says what failed, keeps nothing of it, and the next
    // check asks again.
    void unansweredLookUpIsNotKept()
    {
        const QString site = path(QStringLiteral("site-asked-again"));
        const auto gone = qScopeGuard([&] { QDir(site).removeRecursively(); });
        // Its owner is asked about in children alone, which start with what this process
        // learnt and keep what they learn.
        makeWay(m_dir->path(), {QFileInfo(site).fileName()}, Unasked, Site, 02770);
        makeWay(site, {QStringLiteral("data")}, Unasked, Site, 02770);
        const QString data = site + QStringLiteral("/data");
        for (const uid_t judge : {Member, uid_t(0)}) {
            int code = -1;
            // Root not in the site's group: its site is one whose owner shares the group.
            const QByteArray said = SiteUser::run(
                judge, judge, judge ? Site : 0, 022,
                [&] {
                    g_unanswered = true;
                    const Outcome unanswered = SiteFolder::check(data, QStringLiteral("data folder"));
                    g_unanswered = false;
                    const Outcome answered = SiteFolder::check(data, QStringLiteral("data folder"));
                    std::printf("%s|%s", unanswered ? "done" : qPrintable(unanswered.reason()),
                                answered ? "done" : qPrintable(answered.reason()));
                    return unanswered.isFailed() ? 0 : 1;
                },
                &code);
            const QList<QByteArray> both = said.split('|');
            QVERIFY2(code == 0 && both.size() == 2, said.constData());
            QVERIFY2(both.at(0).startsWith(QStringLiteral("The data folder %1 cannot be judged now: the user database "
                                                          "gave no answer for user")
                                               .arg(data)
                                               .toLocal8Bit()),
                     said.constData());
            QVERIFY2(both.at(0).contains("The next check asks again."), said.constData());
            QVERIFY2(!both.at(0).contains("outside the site"), said.constData());
            QCOMPARE(both.at(1), QByteArray("done"));
        }
    }

    // What the user database answered is kept for the run: a second check of the same folders
    // asks it nothing, where a directory service would be asked at every tick.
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
                    const unsigned long before = g_asked;
                    const Outcome first = both();
                    const unsigned long firstAsked = g_asked - before;
                    const Outcome second = both();
                    std::printf("%s %lu %lu", first && second ? "done" : qPrintable(first.reason() + second.reason()),
                                firstAsked, g_asked - before - firstAsked);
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
        const auto judgedAll = [&](uid_t uid, gid_t group) {
            int code = -1;
            const QByteArray said = SiteUser::run(
                uid, uid, group, 022,
                [&] {
                    const Outcome data = SiteFolder::check(site + QStringLiteral("/data"), QStringLiteral("data folder"));
                    const Outcome gateway =
                        SiteFolder::check(site + QStringLiteral("/data/GW1"), QStringLiteral("gateway folder"));
                    const Outcome settings =
                        SiteFolder::checkSettings(site + QStringLiteral("/windows"), QStringLiteral("settings folder"));
                    IniFile file(ini);
                    const Outcome read = file.load();
                    for (const Outcome &outcome : {data, gateway, settings, read})
                        std::printf("%s\n", outcome ? "done" : qPrintable(outcome.reason()));
                    return 0;
                },
                &code);
            return code == 0 ? QString::fromLocal8Bit(said).split(QLatin1Char('\n')) : QStringList{QString::fromLocal8Bit(said)};
        };
        QCOMPARE(judgedAll(Member, Site), QStringList({"done", "done", "done", "done"}));
        const QString logInAnew = QStringLiteral("This login does not hold the group dksite (of the folder %1), which "
                                                 "the user database gives dkmember (it was given since this login "
                                                 "began): if that is the site's group, log in anew")
                                      .arg(site);
        const QStringList older = judgedAll(Member, Member);
        QCOMPARE(older.size(), 4);
        const QStringList named{QStringLiteral("The data folder %1/data may not be used: this login may not reach it. "),
                                QStringLiteral("The gateway folder %1/data/GW1 may not be used: this login may not "
                                               "reach it. "),
                                QStringLiteral("The settings folder %1/windows may not be used: this login may not "
                                               "reach it. "),
                                QStringLiteral("Cannot read %1/windows/DKR.INI: Permission denied. ")};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(older.at(i).startsWith(named.at(i).arg(site) + logInAnew), qPrintable(older.at(i)));
        // Someone the user database does not give the group is told nothing of logging in.
        const QStringList stranger = judgedAll(Stranger, Stranger);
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
        QVERIFY(!::getpwuid(53399));
        QVERIFY(!SiteFile::mayWrite(53399, file)); // known by a number alone
        file.st_mode = S_IFREG | 0666;
        QVERIFY(SiteFile::mayWrite(53399, file));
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

int main(int argc, char **argv)
{
    // As root, the test works in a mount namespace of its own, where it mounts its user
    // database over the machine's; nothing it mounts is seen outside.
    if (::geteuid() == 0
        && (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)) {
        std::perror("tst_sitefolder: a mount namespace of its own");
        return 1;
    }
    QCoreApplication app(argc, argv);
    tst_SiteFolder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sitefolder.moc"
