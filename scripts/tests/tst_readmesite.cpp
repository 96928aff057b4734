// The README's "A site of several users" as a new site would follow it: every indented line of
// the section run in order as root under a hardened system's umask 077 (the programs installed
// into a prefix and the site made under a folder of /tmp instead of /opt/deskora and
// /srv/deskora), the group named deskora made and alice put in it, and bob too; each logs in
// anew through the section's /etc/profile.d/deskora.sh, alice under umask 077 and bob under
// 022, and gets the site's settings without a word. Then alice calls ringdesk's immediate line
// and is answered,
// runs caretrack's Work Requests report and starts wherabout for the first time: the map shows,
// and nothing is asked; at the kiosk she reserves a room for a person, and by the lines of the
// section "callhop on the site" she runs callhop, which forwards the desks taken now.
//
// The group and the user are made in a copy of /etc that only this test sees: run as root, the
// program starts itself anew in a mount namespace of its own and puts the copy over /etc there,
// so the machine's users and groups stay as they are.

#include "../../locator/ui/tests/KioskReserve.h"
#include "../../reports/tests/ReportTestSupport.h"
#include "BuildTree.h"
#include "CaretrackStart.h"
#include "CrystalReportsPage.h"
#include "Database.h"
#include "LocatorStart.h"
#include "ScreenImage.h"
#include "Settings.h"
#include "SiteUser.h"
#include "TestFixture.h"
#include "frmMain.h"
#include "frmScmain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// The person of the README's group step, and the numbers given to her where the machine has
// no user of that name; and a second person of the site, who logs in under umask 022.
const char *const kUser = "alice";
constexpr uid_t kNewUid = 53110;
const char *const kSecondUser = "bob";
constexpr uid_t kSecondUid = 53111;
// A person of the machine whom the site's group never gets.
const char *const kOutsider = "carol";
constexpr uid_t kOutsiderUid = 53112;
// Set in the program started anew inside its own mount namespace.
const char *const kNamespaceMark = "DESKORA_README_SITE_NAMESPACE";
// The first argument of the program started anew as alice: it runs her steps.
const char *const kUserSteps = "--site-user";

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The commands of the README's section `title`: its indented lines in order, without their
// indent.
QString sectionCommands(const QString &readme, const QString &title)
{
    const qsizetype start = readme.indexOf(QStringLiteral("\n## %1\n").arg(title));
    if (start < 0)
        return QString();
    const qsizetype end = readme.indexOf(QStringLiteral("\n## "), start + 1);
    QStringList commands;
    static const QRegularExpression indented(QStringLiteral("^ {4,}(\\S.*)$"));
    for (const QString &line : readme.mid(start, end - start).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = indented.match(line);
        if (match.hasMatch())
            commands << match.captured(1);
    }
    return commands.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// What `program` said and its exit code, run to its end.
QString run(const QString &program, const QStringList &arguments, int *code, const QString &folder = QString())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // groupadd and usermod, wherever root's search path leaves them out.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), environment.value(QStringLiteral("PATH")) + QStringLiteral(":/usr/sbin:/sbin"));
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
    }
    *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

QString mountNamespace(const char *process)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/ns/mnt").arg(QLatin1String(process)));
}

} // namespace

// alice's steps, in the program started anew as her: wherabout's first start and caretrack's
// report, each as the program starts it, on the site her login names.
class tst_ReadmeSiteUser : public QObject
{
    Q_OBJECT
    TestFixture m_fixture{TestFixture::SystemTime};
    ScriptedPrompt *prompt = &m_fixture.prompt; // nothing expected: any box fails the test

private slots:
    void cleanup() { QVERIFY2(prompt->problems().isEmpty(), qPrintable(prompt->problems().join('\n'))); }

    // The kiosk's first start: the floor pictures of the site from her own locator settings,
    // which her login copied, and no question.
    void locatorStartsOnTheSitesFloors()
    {
        const QString own = QDir::home().filePath(QStringLiteral(".config/deskora/user/DKRLOCAT.ini"));
        QVERIFY2(QFile::exists(own), qPrintable(own));
        std::unique_ptr<Locator::frmMain> started(Locator::StartLocator({QStringLiteral("wherabout"), QStringLiteral("K")}));
        QVERIFY(started);
        Locator::frmMain &window = *started;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(prompt->problems().isEmpty(), qPrintable(prompt->problems().join('\n')));
        QCOMPARE(window.levels(), 2);
        // The floor shown is one the site drew (larger than the built-in overview), and the
        // screen shows it painted: the rooms' names on it.
        const QLabel *floor = nullptr;
        for (auto *picture : window.findChildren<QLabel *>(QRegularExpression(QStringLiteral("^imgMain\\d+$")))) {
            QVERIFY2(picture->pixmap().width() > 370, qPrintable(picture->objectName()));
            if (picture->isVisible())
                floor = picture;
        }
        QVERIFY(floor);
        const QRect area(floor->mapTo(&window, QPoint(0, 0)), floor->size());
        QVERIFY(window.rect().contains(area));
        QTRY_VERIFY(DarkPixels(ShownImage(window.windowHandle()), area) > 100);
    }

    // At the kiosk, as the README's demo books: a person's letter, the person, Reserve, their
    // code on the keypad and OK with the dialog's own choices; the site's locator settings give
    // the kiosk its Reserve, and the booking is stored from now to midnight. Kenji Ito (1009)
    // holds nothing today, where Grace Adams holds the room her call above booked.
    void kioskReservesForAPerson()
    {
        std::unique_ptr<Locator::frmMain> window(Locator::StartLocator({QStringLiteral("wherabout"), QStringLiteral("K")}));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QDateTime before = QDateTime::currentDateTime();
        ReserveAtKiosk(*window, QStringLiteral("I"), QStringLiteral("Ito, Kenji"), QStringLiteral("1009"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(prompt->problems().isEmpty(), qPrintable(prompt->problems().join('\n')));

        Result<std::unique_ptr<Database>> opened = Database::open(DatabasePath());
        QVERIFY2(opened, qPrintable(opened.reason()));
        const QDateTime midnight(before.date().addDays(1), QTime(0, 0), Qt::UTC);
        const DbRows booked = *(*opened)->query(
            QStringLiteral("SELECT A.Name AS Room FROM Reservation R JOIN Asset A ON A.AssetID = R.Asset "
                           "WHERE R.LastName = 'Ito' AND R.FirstName = 'Kenji' AND R.\"End\" = :midnight"),
            {{QStringLiteral("midnight"), midnight}});
        QCOMPARE(booked.size(), 1);
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblThere"))->text(), booked.first().text(QStringLiteral("Room")));
    }

    // caretrack's CR Reports, Work Requests, Run Report: the report file lies in the data
    // folder and the report is shown.
    void workRequestsReportRuns()
    {
        QPointer<ServiceCenter::frmScmain> window = ServiceCenter::StartCaretrack({QStringLiteral("caretrack")});
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *tabs = window->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        QVERIFY(tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QLatin1String("CR Reports"))
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
        ServiceCenter::CrystalReportsPage *page = window->crystalPage();
        QVERIFY(page->isVisible());
        auto *workRequests = page->findChild<QRadioButton *>(QStringLiteral("optReport1"));
        QVERIFY(workRequests && workRequests->isVisible());
        QCOMPARE(workRequests->text(), QStringLiteral("Work Requests"));
        // On its round mark: the button reaches wider than its caption.
        QTest::mouseClick(workRequests, Qt::LeftButton, {}, QPoint(workRequests->height() / 2, workRequests->height() / 2));
        QVERIFY(workRequests->isChecked());
        auto *runReport = page->findChild<QPushButton *>(QStringLiteral("Command3"));
        QVERIFY(runReport->isEnabled());
        KeptPreview preview;
        QTest::mouseClick(runReport, Qt::LeftButton, {}, runReport->rect().center());
        QVERIFY2(prompt->problems().isEmpty(), qPrintable(prompt->problems().join('\n')));
        QCOMPARE(preview.documents.size(), 1);
        QCOMPARE(preview.documents.first().title, QStringLiteral("Work Requests"));
        QVERIFY(!preview.documents.first().pages.isEmpty());
        window->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    }
};

class tst_ReadmeSite : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_prefix;
    QString m_site;
    QString m_home;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    QString m_secondHome;
    gid_t m_secondGid = 0;
    QString m_outsiderHome;
    gid_t m_outsiderGid = 0;
    bool m_etcMounted = false;

    QString path(const QString &name) const { return QDir(m_tmp->path()).filePath(name); }

    // `command` run by `user` as a login of theirs runs it: a clean environment, `umask`, their
    // home, the groups the system gives them, and the site's /etc/profile.d/deskora.sh read.
    static QString asUser(const char *user, gid_t gid, const QString &home, const char *umask, const QString &command,
                          int *code)
    {
        return run(QStringLiteral("setpriv"), loginOf(user, gid, home, umask, command, QStringLiteral("--init-groups")),
                   code);
    }
    // setpriv's arguments for `command` run as asUser runs it, `groups` giving the login its
    // groups.
    static QStringList loginOf(const char *user, gid_t gid, const QString &home, const char *umask,
                               const QString &command, const QString &groups)
    {
        return {QStringLiteral("--reuid=%1").arg(QLatin1String(user)), QStringLiteral("--regid=%1").arg(gid),
                groups, QStringLiteral("--inh-caps=-all"), QStringLiteral("--"),
                QStringLiteral("env"), QStringLiteral("-i"), QStringLiteral("HOME=") + home,
                QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("LANG=en_US.UTF-8"),
                QStringLiteral("ASAN_OPTIONS=detect_leaks=0"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                QStringLiteral("umask %1 && cd \"$HOME\" && . /etc/profile.d/deskora.sh && ").arg(QLatin1String(umask))
                    + command};
    }
    QString asAlice(const QString &command, int *code) { return asUser(kUser, m_gid, m_home, "077", command, code); }

    // A person of the site on this machine: their numbers, made where the machine has no user
    // of that name, and their home.
    bool addUser(const char *name, uid_t newUid, const QString &home, uid_t *uid, gid_t *gid)
    {
        if (const passwd *known = ::getpwnam(name)) {
            *uid = known->pw_uid;
            *gid = known->pw_gid;
        } else {
            QFile users(QStringLiteral("/etc/passwd"));
            if (!users.open(QIODevice::Append))
                return false;
            users.write(QStringLiteral("%1:x:%2:%2::%3:/bin/sh\n").arg(QLatin1String(name)).arg(newUid).arg(home).toLocal8Bit());
            *uid = newUid;
            *gid = newUid;
        }
        return QDir().mkpath(home) && ::chown(QFile::encodeName(home).constData(), *uid, *gid) == 0
               && QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Octal mode and group of `name`, as "0640 deskora".
    static QString modeAndGroup(const QString &name)
    {
        struct stat status
        {};
        if (::stat(QFile::encodeName(name).constData(), &status) != 0)
            return QStringLiteral("missing");
        const group *owner = ::getgrgid(status.st_gid);
        return QStringLiteral("%1 %2")
            .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'))
            .arg(owner ? QString::fromLocal8Bit(owner->gr_name) : QString::number(status.st_gid));
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("only root can act as the site's users and make the README's group");
        // /etc is replaced in this process's own mount namespace only.
        QVERIFY2(mountNamespace("self") != mountNamespace("1"),
                 "not in a mount namespace of its own: the machine's /etc is left alone");
        m_tmp = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/dkr-readmesite-XXXXXX"));
        QVERIFY(m_tmp->isValid());
        QVERIFY(QFile::setPermissions(m_tmp->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                         | QFile::ExeOther));
        int code = -1;
        QString said = run(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral("/etc"), path(QStringLiteral("etc"))}, &code);
        QVERIFY2(code == 0, qPrintable(said));
        // Without the machine's users and groups of the tests' numbers: the test's own are made
        // with them where the machine lacks the README's names.
        for (const char *file : {"passwd", "group"}) {
            QFile copy(path(QStringLiteral("etc/") + QLatin1String(file)));
            QVERIFY(copy.open(QIODevice::ReadWrite));
            const QByteArray text = copy.readAll();
            const QByteArray kept = QByteArray(file) == "passwd" ? SiteUser::passwdWithoutTests(text, {})
                                                                 : SiteUser::groupWithoutTests(text, {}, {});
            QVERIFY(copy.resize(0) && copy.seek(0) && copy.write(kept) == kept.size());
        }
        said = run(QStringLiteral("mount"), {QStringLiteral("--bind"), path(QStringLiteral("etc")), QStringLiteral("/etc")}, &code);
        QVERIFY2(code == 0, qPrintable(said));
        m_etcMounted = true;
        SiteUser::userDatabaseIsTheTests();

        // A fresh machine: no group deskora yet, and alice, a person of the site.
        if (::getgrnam("deskora")) {
            said = run(QStringLiteral("groupdel"), {QStringLiteral("deskora")}, &code);
            QVERIFY2(code == 0, qPrintable(said));
        }
        m_home = path(QStringLiteral("home"));
        QVERIFY(addUser(kUser, kNewUid, m_home, &m_uid, &m_gid));
        m_secondHome = path(QStringLiteral("home-bob"));
        uid_t secondUid = 0;
        QVERIFY(addUser(kSecondUser, kSecondUid, m_secondHome, &secondUid, &m_secondGid));
        m_outsiderHome = path(QStringLiteral("home-carol"));
        uid_t outsiderUid = 0;
        QVERIFY(addUser(kOutsider, kOutsiderUid, m_outsiderHome, &outsiderUid, &m_outsiderGid));
        // The folder that stands for /srv, which every machine has, open to all as it is there.
        QVERIFY(QDir().mkpath(path(QStringLiteral("srv"))));
        QVERIFY(QFile::setPermissions(path(QStringLiteral("srv")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                       | QFile::ReadGroup | QFile::ExeGroup
                                                                       | QFile::ReadOther | QFile::ExeOther));
    }

    void cleanupTestCase()
    {
        if (m_etcMounted) {
            int code = -1;
            run(QStringLiteral("umount"), {QStringLiteral("/etc")}, &code);
        }
    }

    // Every indented line of the section, in order, as root under umask 077 from a folder whose
    // `build` is this build; the prefix and the site moved under the test's folder. Each file
    // the users read gets its mode from the command that makes it, whatever root's umask.
    void sectionRunsAsRoot()
    {
        QString commands = sectionCommands(readText(QStringLiteral(DESKORA_SOURCE_DIR "/README.md")),
                                           QStringLiteral("A site of several users"));
        QVERIFY2(commands.contains(QLatin1String("cmake --install build --prefix /opt/deskora")), qPrintable(commands));
        QVERIFY(commands.contains(QLatin1String("groupadd deskora")));
        QVERIFY(commands.contains(QLatin1String("/etc/profile.d/deskora.sh")));
        m_prefix = path(QStringLiteral("opt/deskora"));
        m_site = path(QStringLiteral("srv/deskora"));
        commands.replace(QStringLiteral("/opt/deskora"), m_prefix).replace(QStringLiteral("/srv/deskora"), m_site);
        const QString source = path(QStringLiteral("source"));
        QVERIFY(QDir().mkpath(source));
        QVERIFY(QFile::link(BuildTree::dir(), QDir(source).filePath(QStringLiteral("build"))));
        int code = -1;
        const QString said = run(QStringLiteral("bash"), {QStringLiteral("-e"), QStringLiteral("-c"), QStringLiteral("umask 077\n") + commands},
                                 &code, source);
        QVERIFY2(code == 0, qPrintable(commands + QStringLiteral("\nsaid:\n") + said));
        QCOMPARE(modeAndGroup(m_site + QStringLiteral("/data/floors/DKRLOCAT.ini")), QStringLiteral("0640 deskora"));
        QCOMPARE(modeAndGroup(QStringLiteral("/etc/profile.d/deskora.sh")).left(4), QStringLiteral("0644"));
        const group *site = ::getgrnam("deskora");
        QVERIFY(site);
        QStringList members;
        for (char **member = site->gr_mem; *member; ++member)
            members << QString::fromLocal8Bit(*member);
        QVERIFY2(members.contains(QLatin1String(kUser)), qPrintable(members.join(QLatin1Char(' '))));
        QVERIFY(QFile::exists(m_site + QStringLiteral("/data/floors/Level2.png")));
        // The README's group step for the site's second person.
        const QString added = run(QStringLiteral("usermod"), {QStringLiteral("-a"), QStringLiteral("-G"), QStringLiteral("deskora"), QLatin1String(kSecondUser)}, &code);
        QVERIFY2(code == 0, qPrintable(added));
    }

    // The section's login file acts for the group's logins alone: a person outside the group,
    // and alice in a login that began before she was put in it, are told nothing and get no
    // settings folder (alice gets the copy at her next login, below).
    void loginOutsideTheGroupGetsNothing()
    {
        QVERIFY(!m_site.isEmpty());
        int code = -1;
        QString said = asUser(kOutsider, m_outsiderGid, m_outsiderHome, "022", QStringLiteral("true"), &code);
        QVERIFY2(code == 0 && said.isEmpty(), qPrintable(said));
        QVERIFY(!QFileInfo::exists(m_outsiderHome + QStringLiteral("/.config/deskora")));
        said = run(QStringLiteral("setpriv"),
                   loginOf(kUser, m_gid, m_home, "077", QStringLiteral("true"), QStringLiteral("--groups=%1").arg(m_gid)),
                   &code);
        QVERIFY2(code == 0 && said.isEmpty(), qPrintable(said));
        QVERIFY(!QFileInfo::exists(m_home + QStringLiteral("/.config/deskora")));
    }

    // Every person of the site, whatever their umask, gets the site's settings at their login,
    // said nothing: the shared settings folder, the programs' folder and their own copy of the
    // locator's settings, which is theirs.
    void everyUserGetsTheSettings_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("umask");
        QTest::newRow("alice, umask 077") << QString::fromLatin1(kUser) << "077";
        QTest::newRow("bob, umask 022") << QString::fromLatin1(kSecondUser) << "022";
    }
    void everyUserGetsTheSettings()
    {
        QFETCH(QString, user);
        QFETCH(QString, umask);
        QVERIFY(!m_site.isEmpty());
        const bool first = user == QLatin1String(kUser);
        const QString home = first ? m_home : m_secondHome;
        const QByteArray name = user.toLatin1();
        int code = -1;
        const QString login = asUser(name.constData(), first ? m_gid : m_secondGid, home, qPrintable(umask),
                                     QStringLiteral("echo \"$DKR_WINDIR\"; command -v wherabout"), &code);
        QVERIFY2(code == 0, qPrintable(login));
        QCOMPARE(login, m_site + QStringLiteral("/windows\n") + m_prefix + QStringLiteral("/bin/wherabout\n"));
        const QString own = home + QStringLiteral("/.config/deskora/user/DKRLOCAT.ini");
        QCOMPARE(readText(own), readText(m_site + QStringLiteral("/data/floors/DKRLOCAT.ini")));
        QFileInfo copy(own);
        QCOMPARE(copy.ownerId(), first ? m_uid : ::getpwnam(name.constData())->pw_uid);
    }

    // The README's call of the immediate line, as alice calls it: answered, and the room booked.
    void immediateCallIsAnswered()
    {
        QVERIFY(!m_site.isEmpty());
        int code = -1;
        const QString said =
            asAlice(QStringLiteral("ringdesk --call Immediate %1/share/deskora/data/calls/immediate.call --log").arg(m_prefix), &code);
        QVERIFY2(code == 0, qPrintable(said));
        QVERIFY2(!said.contains(QLatin1String("not available"), Qt::CaseInsensitive), qPrintable(said));
        QVERIFY2(said.contains(QLatin1String("\"Your reservation is confirmed\"")), qPrintable(said));
    }

    // wherabout's first start and caretrack's report, by this program started anew as alice in
    // the environment her login gives.
    void locatorAndReportAsAlice()
    {
        QVERIFY(!m_site.isEmpty());
        int code = -1;
        const QString login = asAlice(QStringLiteral("env"), &code);
        QVERIFY2(code == 0, qPrintable(login));
        QProcessEnvironment environment;
        for (const QString &line : login.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals > 0)
                environment.insert(line.left(equals), line.mid(equals + 1));
        }
        QVERIFY2(environment.value(QStringLiteral("DKR_WINDIR")) == m_site + QStringLiteral("/windows"), qPrintable(login));
        // What every test runs with: headless, its time-out, the sanitizers' options.
        const QProcessEnvironment mine = QProcessEnvironment::systemEnvironment();
        for (const QString &key : mine.keys()) {
            if (key.startsWith(QLatin1String("QT")) || key.endsWith(QLatin1String("SAN_OPTIONS")))
                environment.insert(key, mine.value(key));
        }
        const group *site = ::getgrnam("deskora");
        QVERIFY(site);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        SiteUser::startProgram(process, m_uid, m_gid, site->gr_gid, 077, QCoreApplication::applicationFilePath(),
                               {QLatin1String(kUserSteps)}, environment);
        QVERIFY(process.waitForStarted());
        QVERIFY(process.waitForFinished(300000));
        const QString said = QString::fromLocal8Bit(process.readAll());
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, qPrintable(said));
        QVERIFY2(said.contains(QLatin1String("Totals: 5 passed, 0 failed, 0 skipped")), qPrintable(said));
    }

    // The section "callhop on the site", run by alice after her login, with mcasim standing in
    // for the adaptor on the port her settings name (keying at a tenth of its usual pace): the
    // run forwards the desks taken now, and logs into the data folder.
    void callhopForwardsAsAlice()
    {
        QVERIFY(!m_site.isEmpty());
        QString commands = sectionCommands(readText(QStringLiteral(DESKORA_SOURCE_DIR "/README.md")),
                                           QStringLiteral("callhop on the site"));
        QVERIFY2(commands.contains(QLatin1String("Device=/dev/ttyS0")), qPrintable(commands));
        QVERIFY2(commands.contains(QLatin1String("\ncallhop\n")), qPrintable(commands));
        const QString port = m_home + QStringLiteral("/mca");
        commands.replace(QStringLiteral("/srv/deskora"), m_site)
            .replace(QStringLiteral("Device=/dev/ttyS0"),
                     QStringLiteral("Device=%1\\r\\nKeyPause=0.03\\r\\nRecordPause=0.1").arg(port));
        // The login's steps end their line: the simulator alone goes to the background.
        const QString script = QStringLiteral("true\n"
                                              "mcasim --link %1 > %1.said 2>&1 & simulator=$!\n"
                                              "for i in $(seq 600); do [ -e %1 ] && break; sleep 0.1; done\n"
                                              "export QT_QPA_PLATFORM=offscreen\n"
                                              "%2"
                                              "code=$?\nkill $simulator; wait $simulator; cat %1.said; exit $code\n")
                                   .arg(port, commands);
        int code = -1;
        const QString said = asAlice(script, &code);
        QVERIFY2(code == 0, qPrintable(script + QStringLiteral("\nsaid:\n") + said));
        QVERIFY2(said.contains(QLatin1String("dialled #72")), qPrintable(said));
        QFile log(m_site + QStringLiteral("/data/CALLHOP.LOG"));
        QVERIFY2(log.open(QIODevice::ReadOnly) && log.size() > 0, qPrintable(log.fileName()));
    }

    // alice with a login that began before she was put in the group (the user database lists
    // her in deskora, the login lacks it), as the README's group step warns: no program of the
    // site can reach its folders, and every one says to log in anew, naming the group, where
    // she reads it. The programs with windows wait in their box once they have said it.
    void loginOlderThanTheGroupIsToldToLogInAnew_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *program : {"dkmain", "caretrack", "wherabout", "wherabout K", "pbxlink", "linewatch", "callhop"})
            QTest::newRow(program) << QString::fromLatin1(program);
        QTest::newRow("ringdesk") << QStringLiteral("ringdesk --call Immediate %1/share/deskora/data/calls/immediate.call");
        QTest::newRow("callhopc") << QStringLiteral("callhopc %1/data/GW1 --once");
        QTest::newRow("dbmigrate") << QStringLiteral("dbmigrate %1/data");
    }
    void loginOlderThanTheGroupIsToldToLogInAnew()
    {
        QFETCH(QString, command);
        QVERIFY(!m_site.isEmpty());
        if (command.contains(QLatin1String("%1")))
            command = command.arg(command.startsWith(QLatin1String("ringdesk")) ? m_prefix : m_site);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("setpriv"),
                      loginOf(kUser, m_gid, m_home, "077", QStringLiteral("export QT_QPA_PLATFORM=offscreen; exec ") + command,
                              QStringLiteral("--groups=%1").arg(m_gid)));
        QVERIFY(process.waitForStarted());
        const auto ended = qScopeGuard([&] {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished();
            }
        });
        const QString logInAnew = QStringLiteral("This login does not hold the group deskora");
        QString said;
        // Up to its end, or up to the words, after which a program with a window waits in its box.
        QDeadlineTimer bound(120000); // a bound, not a timing: a program that never says it fails here
        while (!said.contains(QLatin1String("log in anew")) && process.state() != QProcess::NotRunning
               && !bound.hasExpired()) {
            process.waitForReadyRead(1000);
            said += QString::fromLocal8Bit(process.readAll());
        }
        process.waitForFinished(0);
        said += QString::fromLocal8Bit(process.readAll());
        QVERIFY2(said.contains(logInAnew), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("which the user database gives alice")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("log in anew, then start the program again")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("again..")), qPrintable(said));
        if (process.state() == QProcess::NotRunning)
            QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() != 0, qPrintable(said));
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], kUserSteps) == 0) {
        QApplication app(argc, argv);
        tst_ReadmeSiteUser steps;
        QStringList arguments = app.arguments();
        arguments.removeAt(1);
        return QTest::qExec(&steps, arguments);
    }
    // As root, the test runs in a mount namespace of its own, where it puts a copy over /etc.
    if (::geteuid() == 0 && !std::getenv(kNamespaceMark)) {
        ::setenv(kNamespaceMark, "1", 1);
        std::vector<char *> command{const_cast<char *>("unshare"), const_cast<char *>("--mount"),
                                    const_cast<char *>("--propagation"), const_cast<char *>("private"),
                                    const_cast<char *>("--"), const_cast<char *>("/proc/self/exe")};
        static char self[4096];
        const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (length > 0) {
            self[length] = '\0';
            command.back() = self;
        }
        for (int i = 1; i < argc; ++i)
            command.push_back(argv[i]);
        command.push_back(nullptr);
        ::execvp("unshare", command.data());
        std::perror("tst_readmesite: unshare");
        return 1;
    }
    QApplication app(argc, argv);
    tst_ReadmeSite test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_readmesite.moc"
