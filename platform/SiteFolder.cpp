#include "SiteFolder.h"

#include "AtomicFile.h"
#include "TrustedPath.h"
#include "UserDatabase.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Kept within the namespace: the library is built as one unit, all its sources together.
namespace SiteFolder {
namespace {

// How a message shows a path.
QString shown(const QByteArray &nativePath)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFile::decodeName(nativePath)));
}

UserDatabase &users()
{
    return UserDatabase::instance();
}

// The words that tell this user to log in anew, for the group `group` (of the folder `of`, when
// named) that the user database gives them and this login lacks.
QString logInAnewText(gid_t group, const QByteArray &of)
{
    const QString ofFolder = of.isEmpty() ? QString() : QStringLiteral(" (of the folder %1)").arg(shown(of));
    return QStringLiteral("This login does not hold the group %1%2, which the user database gives %3 (it was given "
                          "since this login began): if that is the site's group, log in anew, then start the program "
                          "again.")
        .arg(users().groupName(group), ofFolder, users().userName(::geteuid()));
}

// Whose site a judged folder is: the group its users share, where this process may take the
// folder's group for it, and why it may not where a new login would mend that or where root
// finds no site in it.
struct Site
{
    std::optional<gid_t> group;
    QString logInAnew; // said where the user database gives this user the group and this login lacks it
    // For root, where the folder's owner is its group's only member: the group makes no site.
    std::optional<uid_t> alone;
    QString aloneInGroup;
    // What the user database did not answer on the way: a judgement that refuses may rest on
    // a question it could not answer, and is told as that instead.
    mutable QStringList unanswered;

    // The answer `answer`, or `otherwise` where the user database gave none (which is noted).
    bool answered(const Result<bool> &answer, bool otherwise) const
    {
        if (answer)
            return *answer;
        noteUnanswered(answer.outcome());
        return otherwise;
    }
    void noteUnanswered(const Outcome &failed) const
    {
        if (!unanswered.contains(failed.reason()))
            unanswered << failed.reason();
    }
};

// The site of the judged folder `folder`. Its group is the site's only where this process holds
// it (for root, where the folder's owner is root, or is in that group by the user database and
// shares it with others, so that root may work on a site whose folders a member or a service
// account owns): anyone may make a folder in a group of their own, and the group would make
// them a user of the site.
Site siteOf(const struct stat &folder)
{
    Site site;
    const gid_t group = folder.st_gid;
    if (UserDatabase::processHolds(group)) {
        site.group = group;
    } else if (::geteuid() == 0) {
        if (folder.st_uid == 0) {
            site.group = group;
        } else if (site.answered(users().memberOf(folder.st_uid, group), false)) {
            if (site.answered(users().sharedWithOthers(folder.st_uid, group), false)) {
                site.group = group;
            } else if (!site.answered(users().groupOfOne(folder.st_uid, group), true)) {
                // A group the owner is listed in alone, not the owner's own group: no site.
                site.alone = folder.st_uid;
                site.aloneInGroup = QStringLiteral("it belongs to %1, and its group %2 has no other member, so it "
                                                   "makes no site for root")
                                        .arg(users().userName(folder.st_uid), users().groupName(group));
            }
        }
    } else if (site.answered(users().memberOf(::geteuid(), group), false)) {
        site.logInAnew = logInAnewText(group, {});
    }
    return site;
}

// Whether `node` belongs to root, this user or a user of the site: a member of its group by
// the user database (its primary group or a listing). The group a node carries says nothing of
// its owner: a folder of the group that hands its group down gives it to whatever anyone makes
// in it, and a former member's folders keep it. Without a site's group, only root and this
// user.
bool ofTheSite(const struct stat &node, const Site &site)
{
    if (node.st_uid == 0 || node.st_uid == ::geteuid())
        return true;
    return site.group && site.answered(users().memberOf(node.st_uid, *site.group), false);
}

// Whether the group write bit of `node` lets anyone but its owner or the site write it: its
// group is not the site's, and not its owner's group of one.
bool otherGroupMayWrite(const struct stat &node, const Site &site)
{
    if (!(node.st_mode & S_IWGRP) || (site.group && node.st_gid == *site.group))
        return false;
    return !site.answered(users().groupOfOne(node.st_uid, node.st_gid), false);
}

// A folder the walk passed through, and what it passed to in it.
struct Passed
{
    QByteArray folder; // as walked, no link in it
    struct stat folderInfo;
    QByteArray node;
    struct stat nodeInfo;
};

// The folder at the end of the way to `folder`, judged through the descriptor the walk reached
// it by, and the folders the walk passed through on the way.
struct Way
{
    QString named;      // the folder as a message names it
    Outcome walked;     // Refused, said whole, where a link on the way may not be followed
    bool found = false; // the folder exists and is a folder
    struct stat info
    {}; // the folder itself, when found
    std::vector<Passed> passed;
    UniqueFd fd; // the folder itself as it was judged, when found
};

Way walk(const QString &folder, const QString &what)
{
    Way way;
    way.named = shown(QFile::encodeName(QDir(folder).absolutePath()));
    Result<AtomicFile::Reached> reached = TrustedPath::open(
        QFile::encodeName(folder), O_PATH,
        [&way](const QByteArray &in, const struct stat &inInfo, const QByteArray &node, const struct stat &nodeInfo) {
            way.passed.push_back({in, inInfo, node, nodeInfo});
        });
    if (!reached) {
        // A folder that cannot be reached (not there, not to be entered) is for what needs it
        // to say; a link that may not be followed is the way's own fault.
        if (reached.outcome().isRefused())
            way.walked = Outcome::refused(
                QStringLiteral("The %1 %2 may not be used: %3").arg(what, way.named, reached.outcome().reason()));
        return way;
    }
    const AtomicFile::Reached at = reached.take();
    if (at.fd >= 0) {
        way.fd = UniqueFd(at.fd);
        way.found = ::fstat(at.fd, &way.info) == 0 && S_ISDIR(way.info.st_mode);
    }
    if (at.folder >= 0)
        ::close(at.folder);
    return way;
}

// What is wrong with a folder and the command that mends it; empty when nothing is.
struct Fault
{
    QString wrong;
    QString remedy;
    // Whether it is whose the folder is or who may write it that is wrong: a login that lacks
    // the site's group sees the site's folders as strangers'.
    bool ofWhom = false;
};

Fault strangerOwns(const struct stat &info, const Site &site)
{
    if (site.alone == info.st_uid)
        return {site.aloneInGroup, QStringLiteral("chown root"), true};
    // A user the user database does not know may be one it cannot tell of just now: the entry
    // is asked for, and a question it leaves unanswered makes the refusal a failure to judge.
    const Result<std::optional<UserDatabase::Entry>> owner = users().entryOf(info.st_uid);
    if (!owner)
        site.noteUnanswered(owner.outcome());
    else if (!*owner)
        return {QStringLiteral("it belongs to user %1, whom the user database does not know (a user of the site needs "
                               "an entry there)")
                    .arg(info.st_uid),
                QStringLiteral("chown root"), true};
    return {QStringLiteral("it belongs to a user outside the site (%1)").arg(users().userName(info.st_uid)),
            QStringLiteral("chown root"), true};
}

// What the write bits of the folder `info` let others do, for a folder nobody else may write.
Fault writableByOthers(const struct stat &info, const Site &site)
{
    QStringList wrong;
    QStringList remedy;
    if (info.st_mode & S_IWOTH) {
        wrong << QStringLiteral("users outside the site may write it");
        remedy << QStringLiteral("o-w");
    }
    const bool byOtherGroup = otherGroupMayWrite(info, site);
    if (byOtherGroup) {
        wrong << QStringLiteral("a group that is not the site's may write it (%1)").arg(users().groupName(info.st_gid));
        remedy << QStringLiteral("g-w");
    }
    if (wrong.isEmpty())
        return {};
    return {wrong.join(QStringLiteral("; ")), QStringLiteral("chmod ") + remedy.join(QLatin1Char(',')), byOtherGroup};
}

// What is wrong with the folder `info` on the way to a site's folder. `next` is what the way
// passes to in it, or null for the settings folder itself, which may be sticky whatever it holds.
Fault judgeOnTheWay(const struct stat &info, const struct stat *next, const Site &site)
{
    if (!ofTheSite(info, site))
        return strangerOwns(info, site);
    const Fault written = writableByOthers(info, site);
    if (written.wrong.isEmpty())
        return {};
    // In a sticky folder only the owner of a name may rename or remove it.
    if ((info.st_mode & S_ISVTX) && (!next || ofTheSite(*next, site)))
        return {};
    return written;
}

Outcome refusal(const QString &named, const QString &folder, const Fault &fault, const Site &site,
                OnRefusal onRefusal)
{
    // A refusal that may rest on a question the user database left unanswered is not told: a
    // member's folder is not a stranger's because a directory service was out of reach.
    if (!site.unanswered.isEmpty())
        return Outcome::failed(QStringLiteral("The %1 cannot be judged now: %2. The next check asks again.")
                                   .arg(named, site.unanswered.join(QStringLiteral("; "))));
    // Only root may give a folder away; its owner or root may change its bits.
    const QString who = fault.remedy.startsWith(QLatin1String("chown")) ? QStringLiteral("as root")
                                                                        : QStringLiteral("its owner or root");
    // A program that goes on takes the folder up by itself at its next use; one that ends needs
    // a new start. A new login needs one either way.
    const QString then = onRefusal == OnRefusal::GoesOn ? QStringLiteral(": the program goes on by itself once it is mended.")
                                                        : QStringLiteral(", then start the program again.");
    QString text = QStringLiteral("The %1 may not be used: %2. Mend it with \"%3 %4\" (%5)%6")
                       .arg(named, fault.wrong, fault.remedy, folder, who, then);
    if (fault.ofWhom && !site.logInAnew.isEmpty())
        text += QLatin1Char(' ') + site.logInAnew;
    return Outcome::refused(text);
}

// The folders above the folder at the end of `way`, judged as the way's; `what` names that
// folder.
Outcome judgeAbove(const Way &way, const Site &site, const QString &what, OnRefusal onRefusal)
{
    // Owners first: a folder of someone outside the site in a sticky one is named itself, not
    // the sticky folder that holds it.
    for (const bool owners : {true, false}) {
        for (const Passed &passed : way.passed) {
            const Fault fault = owners ? (ofTheSite(passed.folderInfo, site) ? Fault() : strangerOwns(passed.folderInfo, site))
                                       : judgeOnTheWay(passed.folderInfo, &passed.nodeInfo, site);
            if (!fault.wrong.isEmpty()) {
                const QString above = shown(passed.folder);
                return refusal(QStringLiteral("folder %1 on the way to the %2 %3").arg(above, what, way.named),
                               above, fault, site, onRefusal);
            }
        }
    }
    return Outcome::done();
}

// The folder (or the file itself) that keeps this process from reading or entering
// `nativePath`, where one does: the first on the way, from the root, that may not be entered,
// or the end of the way where it may not be read. The system tells the group of a folder that
// may not be entered, through the folder that holds it.
struct Blocker
{
    QByteArray path;
    struct stat info;
    bool onTheWay; // a folder above the end, not the end itself
};

std::optional<Blocker> blockerOf(const QByteArray &nativePath)
{
    const auto mayNot = [](const QByteArray &path, int mode) {
        return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS) != 0 && errno == EACCES;
    };
    const QList<QByteArray> parts = nativePath.split('/');
    QByteArray here = "/";
    for (qsizetype i = 0; i < parts.size(); ++i) {
        struct stat info;
        if (::stat(here.constData(), &info) != 0)
            return std::nullopt;
        if (S_ISDIR(info.st_mode) && mayNot(here, X_OK))
            return Blocker{here, info, here != nativePath};
        if (parts.at(i).isEmpty())
            continue;
        here = here == "/" ? "/" + parts.at(i) : here + '/' + parts.at(i);
    }
    struct stat info;
    if (::stat(here.constData(), &info) != 0)
        return std::nullopt;
    if (mayNot(here, S_ISDIR(info.st_mode) ? R_OK | X_OK : R_OK))
        return Blocker{here, info, false};
    return std::nullopt;
}

// The groups this process holds: its own and its supplementary groups.
std::vector<gid_t> heldGroups()
{
    std::vector<gid_t> groups{::getegid()};
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> more(static_cast<size_t>(count));
        const int got = ::getgroups(count, more.data());
        if (got > 0)
            groups.insert(groups.end(), more.begin(), more.begin() + got);
    }
    return groups;
}

// Whether `node` belongs to a fellow of this user: not root nor this user, and a member by the
// user database of a group this process holds other than the node's own group.
bool fellowOwns(const struct stat &node)
{
    if (node.st_uid == 0 || node.st_uid == ::geteuid())
        return false;
    for (const gid_t group : heldGroups()) {
        if (group != node.st_gid && users().memberOf(node.st_uid, group).valueOr(false))
            return true;
    }
    return false;
}

} // namespace
} // namespace SiteFolder

QString SiteFolder::whyUnreachable(const QString &path)
{
    if (path.isEmpty() || ::geteuid() == 0)
        return {};
    const std::optional<Blocker> blocker = blockerOf(QFile::encodeName(QDir::cleanPath(QDir(path).absolutePath())));
    if (!blocker)
        return {};
    const gid_t group = blocker->info.st_gid;
    const bool held = UserDatabase::processHolds(group);
    if (!held && users().memberOf(::geteuid(), group).valueOr(false))
        return logInAnewText(group, blocker->path);
    // The end of the way that may not be read is told by what reads it, in the system's words.
    if (!blocker->onTheWay)
        return {};
    // A folder above the site that the site's users may not enter: one of a group this login
    // holds without its search bit, or a fellow's (a member's home of mode 0750 in the member's
    // own group). It is opened to them, or the site moved out of it; whose it is stays as it
    // is. Any other (root's, as the README's site keeps everyone else out) is what needs it to
    // tell, as a stranger's program meets it.
    if (!held && !fellowOwns(blocker->info))
        return {};
    const QString folder = shown(blocker->path);
    return QStringLiteral("The folder %1 on the way may not be entered by %2 (it belongs to %3, its group is %4, its "
                          "mode %5): let the site's users through with \"chmod %6 %1\" (its owner or root), or move "
                          "the site out of it.")
        .arg(folder, users().userName(::geteuid()), users().userName(blocker->info.st_uid), users().groupName(group))
        .arg(blocker->info.st_mode & 07777, 4, 8, QLatin1Char('0'))
        .arg(held ? QStringLiteral("g+x") : QStringLiteral("o+x"));
}

namespace SiteFolder {
namespace {

// A folder the walk did not reach, or that is no folder: what needs it says so itself, unless
// this login may not reach it for want of a group the user database gives this user, which a new
// login mends, or for a folder on the way that the site's users may not enter.
Outcome unreached(const QString &folder, const QString &what, const Way &way)
{
    if (const QString why = whyUnreachable(folder); !why.isEmpty())
        return Outcome::refused(
            QStringLiteral("The %1 %2 may not be used: this login may not reach it. %3").arg(what, way.named, why));
    return Outcome::done();
}

} // namespace
} // namespace SiteFolder

Outcome SiteFolder::check(const QString &folder, const QString &what, OnRefusal onRefusal)
{
    return checkHeld(folder, what, onRefusal).outcome();
}

Result<UniqueFd> SiteFolder::checkHeld(const QString &folder, const QString &what, OnRefusal onRefusal)
{
    if (folder.isEmpty())
        return UniqueFd();
    Way way = walk(folder, what);
    if (!way.walked)
        return way.walked;
    if (!way.found) {
        if (const Outcome reached = unreached(folder, what, way); !reached)
            return reached;
        return UniqueFd();
    }
    const Site site = siteOf(way.info);
    const QString named = QStringLiteral("%1 %2").arg(what, way.named);
    // Its owner is judged as those of the folders above: whoever owns it may let anyone in.
    if (!ofTheSite(way.info, site))
        return refusal(named, way.named, strangerOwns(way.info, site), site, onRefusal);
    QStringList wrong;
    QStringList remedy;
    if (way.info.st_mode & S_ISVTX) {
        wrong << QStringLiteral("it has the sticky bit, so no program may rename or remove a file another user's "
                                "program left there");
        remedy << QStringLiteral("-t");
    }
    const Fault written = writableByOthers(way.info, site);
    if (!written.wrong.isEmpty()) {
        wrong << written.wrong;
        remedy << written.remedy.mid(written.remedy.indexOf(QLatin1Char(' ')) + 1);
    }
    if (!wrong.isEmpty())
        return refusal(named, way.named,
                       {wrong.join(QStringLiteral("; ")), QStringLiteral("chmod ") + remedy.join(QLatin1Char(',')),
                        written.ofWhom},
                       site, onRefusal);
    if (const Outcome above = judgeAbove(way, site, what, onRefusal); !above)
        return above;
    return std::move(way.fd);
}

Outcome SiteFolder::checkSettings(const QString &folder, const QString &what, OnRefusal onRefusal)
{
    if (folder.isEmpty())
        return Outcome::done();
    const Way way = walk(folder, what);
    if (!way.walked)
        return way.walked;
    if (way.found) {
        const Site site = siteOf(way.info);
        if (const Fault fault = judgeOnTheWay(way.info, nullptr, site); !fault.wrong.isEmpty())
            return refusal(QStringLiteral("%1 %2").arg(what, way.named), way.named, fault, site, onRefusal);
        return judgeAbove(way, site, what, onRefusal);
    }
    if (const Outcome reached = unreached(folder, what, way); !reached)
        return reached;
    if (way.passed.empty())
        return Outcome::done();
    // A folder not made yet is made in the deepest one there, of whose site it then is.
    const Passed &deepest = way.passed.back();
    if (!S_ISDIR(deepest.nodeInfo.st_mode))
        return Outcome::done();
    const Site site = siteOf(deepest.nodeInfo);
    if (const Fault fault = judgeOnTheWay(deepest.nodeInfo, nullptr, site); !fault.wrong.isEmpty()) {
        const QString there = shown(deepest.node);
        return refusal(QStringLiteral("folder %1 on the way to the %2 %3").arg(there, what, way.named), there, fault,
                       site, onRefusal);
    }
    return judgeAbove(way, site, what, onRefusal);
}
