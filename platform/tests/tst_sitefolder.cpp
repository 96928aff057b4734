// Whose folders the site's programs take for the site's (SiteFolder), judged by real users,
// each in a process of its own as setpriv starts them (SiteUser), on a user database of the
// test's own: copies of /etc/passwd and /etc/group with the test's users, mounted over the
// machine's in a mount namespace that only this test program and its children see, so the
// machine is left as it was found. The test runs as root, as CI runs it.

#include "SiteFolder.h"
#include "SiteUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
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
const char *const Entries[] = {
    "dkmember:x:53302:53302::/nonexistent:/bin/sh", "dkowner:x:53303:53303::/nonexistent:/bin/sh",
    "dkstranger:x:53304:53304::/nonexistent:/bin/sh", "dksharing:x:53305:53305::/nonexistent:/bin/sh",
    "dkother:x:53306:53305::/nonexistent:/bin/sh", "dklisting:x:53307:53307::/nonexistent:/bin/sh"};
const char *const Groups[] = {"dksite:x:53300:dkmember,dkowner,dksharing,dklisting",
                              "dkmember:x:53302:",
                              "dkowner:x:53303:",
                              "dkstranger:x:53304:",
                              "dkshared:x:53305:",
                              "dklisting:x:53307:dkmember"};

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
        QTest::newRow("the site's group, judged by a member") << Stranger << Site << Member << "done";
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
