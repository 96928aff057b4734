#include "SiteFolder.h"

#include "AtomicFile.h"
#include "TrustedPath.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Kept within the namespace: the library is built a few sources at once.
namespace SiteFolder {
namespace {

// How a message shows a path.
QString shown(const QByteArray &nativePath)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFile::decodeName(nativePath)));
}

// Whether `user` belongs to the group `group` by the system's user database (its own group or
// one it is listed in).
bool memberOf(uid_t user, gid_t group)
{
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    if (found->pw_gid == group)
        return true;
    std::vector<gid_t> groups(64);
    int count = int(groups.size());
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(size_t(count));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Whether `node` belongs to root, this user or a user of the site of the group `site`.
bool ofTheSite(const struct stat &node, gid_t site)
{
    return node.st_uid == 0 || node.st_uid == ::geteuid() || node.st_gid == site || memberOf(node.st_uid, site);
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
        way.found = ::fstat(at.fd, &way.info) == 0 && S_ISDIR(way.info.st_mode);
        ::close(at.fd);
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
};

Fault strangerOwns()
{
    return {QStringLiteral("it belongs to a user outside the site"), QStringLiteral("chown root")};
}

// What is wrong with the folder `info` on the way to a site's folder. `next` is what the way
// passes to in it, or null for the settings folder itself, which may be sticky whatever it holds.
Fault judgeOnTheWay(const struct stat &info, const struct stat *next, gid_t site)
{
    if (!ofTheSite(info, site))
        return strangerOwns();
    const bool byOthers = info.st_mode & S_IWOTH;
    const bool byOtherGroup = (info.st_mode & S_IWGRP) && info.st_gid != site;
    if (!byOthers && !byOtherGroup)
        return {};
    // In a sticky folder only the owner of a name may rename or remove it.
    if ((info.st_mode & S_ISVTX) && (!next || ofTheSite(*next, site)))
        return {};
    QStringList wrong;
    QStringList remedy;
    if (byOthers) {
        wrong << QStringLiteral("users outside the site may write it");
        remedy << QStringLiteral("o-w");
    }
    if (byOtherGroup) {
        wrong << QStringLiteral("a group that is not the site's may write it");
        remedy << QStringLiteral("g-w");
    }
    return {wrong.join(QStringLiteral("; ")), QStringLiteral("chmod ") + remedy.join(QLatin1Char(','))};
}

Outcome refusal(const QString &named, const QString &folder, const Fault &fault)
{
    return Outcome::refused(QStringLiteral("The %1 may not be used: %2. Mend it with \"%3 %4\" (its owner or root), "
                                           "then start the program again.")
                                .arg(named, fault.wrong, fault.remedy, folder));
}

// The folders above the folder at the end of `way`, judged as the way's; `what` names that
// folder.
Outcome judgeAbove(const Way &way, gid_t site, const QString &what)
{
    // Owners first: a folder of someone outside the site in a sticky one is named itself, not
    // the sticky folder that holds it.
    for (const bool owners : {true, false}) {
        for (const Passed &passed : way.passed) {
            const Fault fault = owners ? (ofTheSite(passed.folderInfo, site) ? Fault() : strangerOwns())
                                       : judgeOnTheWay(passed.folderInfo, &passed.nodeInfo, site);
            if (!fault.wrong.isEmpty()) {
                const QString above = shown(passed.folder);
                return refusal(QStringLiteral("folder %1 on the way to the %2 %3").arg(above, what, way.named),
                               above, fault);
            }
        }
    }
    return Outcome::done();
}

} // namespace
} // namespace SiteFolder

Outcome SiteFolder::check(const QString &folder, const QString &what)
{
    if (folder.isEmpty())
        return Outcome::done();
    const Way way = walk(folder, what);
    if (!way.walked)
        return way.walked;
    if (!way.found)
        return Outcome::done();
    QStringList wrong;
    QStringList remedy;
    if (way.info.st_mode & S_ISVTX) {
        wrong << QStringLiteral("it has the sticky bit, so no program may rename or remove a file another user's "
                                "program left there");
        remedy << QStringLiteral("-t");
    }
    if (way.info.st_mode & S_IWOTH) {
        wrong << QStringLiteral("users outside the site may write it");
        remedy << QStringLiteral("o-w");
    }
    if (!wrong.isEmpty())
        return refusal(QStringLiteral("%1 %2").arg(what, way.named), way.named,
                       {wrong.join(QStringLiteral("; ")), QStringLiteral("chmod ") + remedy.join(QLatin1Char(','))});
    return judgeAbove(way, way.info.st_gid, what);
}

Outcome SiteFolder::checkSettings(const QString &folder, const QString &what)
{
    if (folder.isEmpty())
        return Outcome::done();
    const Way way = walk(folder, what);
    if (!way.walked)
        return way.walked;
    if (way.found) {
        if (const Fault fault = judgeOnTheWay(way.info, nullptr, way.info.st_gid); !fault.wrong.isEmpty())
            return refusal(QStringLiteral("%1 %2").arg(what, way.named), way.named, fault);
        return judgeAbove(way, way.info.st_gid, what);
    }
    if (way.passed.empty())
        return Outcome::done();
    // A folder not made yet is made in the deepest one there, of whose site it then is.
    const Passed &deepest = way.passed.back();
    if (!S_ISDIR(deepest.nodeInfo.st_mode))
        return Outcome::done();
    const gid_t site = deepest.nodeInfo.st_gid;
    if (const Fault fault = judgeOnTheWay(deepest.nodeInfo, nullptr, site); !fault.wrong.isEmpty()) {
        const QString there = shown(deepest.node);
        return refusal(QStringLiteral("folder %1 on the way to the %2 %3").arg(there, what, way.named), there, fault);
    }
    return judgeAbove(way, site, what);
}
