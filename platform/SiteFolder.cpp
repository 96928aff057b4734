#include "SiteFolder.h"

#include "AtomicFile.h"
#include "TrustedPath.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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

// The system's user database, asked once a run for each answer: the judgement runs at every
// tick of every program, and a group of one needs the whole list of users.
class UserDatabase
{
public:
    // Whether `user` belongs to the group `group` (its own group or one it is listed in).
    bool memberOf(uid_t user, gid_t group) { return remembered(m_members, user, group, lookUpMember); }

    // Whether `group` is a group of one of `user`: the user's primary group, its entry lists
    // nobody else, and no other user has it as primary group. False where the users cannot be
    // listed to be sure of the last.
    bool groupOfOne(uid_t user, gid_t group)
    {
        const std::optional<Entry> entry = entryOf(user);
        return entry && entry->group == group && remembered(m_others, user, group, lookUpOthers) == Others::None;
    }

    // Whether someone besides `user` is in `group` by the user database (listed in it, or with
    // it as primary group); false where the users cannot be listed to be sure.
    bool sharedWithOthers(uid_t user, gid_t group)
    {
        return remembered(m_others, user, group, lookUpOthers) == Others::Some;
    }

    // The name of the user or the group, else its number.
    static QString userName(uid_t user)
    {
        const std::optional<Entry> entry = entryOf(user);
        return entry ? QString::fromLocal8Bit(entry->name) : QString::number(user);
    }
    static QString groupName(gid_t group)
    {
        std::vector<char> buffer(65536);
        struct group entry;
        struct group *found = nullptr;
        if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            return QString::fromLocal8Bit(found->gr_name);
        return QString::number(group);
    }

private:
    enum class Others {
        None,
        Some,
        Unknown
    };

    // A user's entry: its name and primary group.
    struct Entry
    {
        QByteArray name;
        gid_t group;
    };

    static std::optional<Entry> entryOf(uid_t user)
    {
        std::vector<char> buffer(16384);
        struct passwd entry;
        struct passwd *found = nullptr;
        if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
            return std::nullopt;
        return Entry{found->pw_name, found->pw_gid};
    }

    // The answer kept in `answers` for the user and the group, looked up at the first question.
    template<typename Answer>
    Answer remembered(std::map<std::pair<uid_t, gid_t>, Answer> &answers, uid_t user, gid_t group,
                      Answer (*lookUp)(uid_t, gid_t))
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        const auto key = std::make_pair(user, group);
        if (const auto known = answers.find(key); known != answers.end())
            return known->second;
        return answers.emplace(key, lookUp(user, group)).first->second;
    }

    static bool lookUpMember(uid_t user, gid_t group)
    {
        const std::optional<Entry> entry = entryOf(user);
        if (!entry)
            return false;
        if (entry->group == group)
            return true;
        std::vector<gid_t> groups(64);
        int count = int(groups.size());
        if (::getgrouplist(entry->name.constData(), entry->group, groups.data(), &count) < 0) {
            groups.resize(size_t(count));
            if (::getgrouplist(entry->name.constData(), entry->group, groups.data(), &count) < 0)
                return false;
        }
        groups.resize(size_t(count));
        return std::find(groups.begin(), groups.end(), group) != groups.end();
    }

    static Others lookUpOthers(uid_t user, gid_t group)
    {
        const std::optional<Entry> owner = entryOf(user);
        const QByteArray name = owner ? owner->name : QByteArray();
        std::vector<char> buffer(65536);
        struct group groupEntry;
        struct group *groupFound = nullptr;
        if (::getgrgid_r(group, &groupEntry, buffer.data(), buffer.size(), &groupFound) != 0 || !groupFound)
            return Others::Unknown;
        for (char **member = groupFound->gr_mem; *member; ++member) {
            if (name != *member)
                return Others::Some;
        }
        // Whether anyone else has it as primary group: the whole list, read to its clean end. A
        // directory service that refuses to be listed ends it with an error, and nothing is
        // known. The list is the process's one, so it is read by one caller at a time.
        static std::mutex listing;
        const std::lock_guard<std::mutex> guard(listing);
        ::setpwent();
        Others answer = Others::None;
        for (;;) {
            struct passwd entry;
            struct passwd *other = nullptr;
            const int code = ::getpwent_r(&entry, buffer.data(), buffer.size(), &other);
            if (code == ENOENT || (code == 0 && !other))
                break;
            if (code != 0) {
                answer = Others::Unknown; // ERANGE, or a database that cannot be listed
                break;
            }
            if (other->pw_gid == group && other->pw_uid != user) {
                answer = Others::Some;
                break;
            }
        }
        ::endpwent();
        return answer;
    }

    std::mutex m_mutex;
    std::map<std::pair<uid_t, gid_t>, bool> m_members;
    std::map<std::pair<uid_t, gid_t>, Others> m_others;
};

UserDatabase &users()
{
    static UserDatabase database;
    return database;
}

// Whether this process holds the group `group`: its own or one of its supplementary groups.
bool processHolds(gid_t group)
{
    if (::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(std::max(count, 0)));
    return count > 0 && ::getgroups(count, groups.data()) == count
           && std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Whose site a judged folder is: the group its users share, where this process may take the
// folder's group for it, and why it may not where a new login would mend that.
struct Site
{
    std::optional<gid_t> group;
    QString logInAnew; // said where the user database gives this user the group and this login lacks it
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
    if (processHolds(group)) {
        site.group = group;
    } else if (::geteuid() == 0) {
        if (folder.st_uid == 0
            || (users().memberOf(folder.st_uid, group) && users().sharedWithOthers(folder.st_uid, group)))
            site.group = group;
    } else if (users().memberOf(::geteuid(), group)) {
        site.logInAnew = QStringLiteral("This login does not hold the group %1, which the user database gives %2 "
                                        "(it was given since this login began): if that is the site's group, log in "
                                        "anew, then start the program again.")
                             .arg(users().groupName(group), users().userName(::geteuid()));
    }
    return site;
}

// Whether `node` belongs to root, this user or a user of the site: a member of its group by
// the user database, or the owner of a node that carries that group (only a member of a group,
// or root, can give a file that group). Without a site's group, only root and this user.
bool ofTheSite(const struct stat &node, const Site &site)
{
    if (node.st_uid == 0 || node.st_uid == ::geteuid())
        return true;
    return site.group && (node.st_gid == *site.group || users().memberOf(node.st_uid, *site.group));
}

// Whether the group write bit of `node` lets anyone but its owner or the site write it: its
// group is not the site's, and not its owner's group of one.
bool otherGroupMayWrite(const struct stat &node, const Site &site)
{
    if (!(node.st_mode & S_IWGRP) || (site.group && node.st_gid == *site.group))
        return false;
    return !users().groupOfOne(node.st_uid, node.st_gid);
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
    // Whether it is whose the folder is or who may write it that is wrong: a login that lacks
    // the site's group sees the site's folders as strangers'.
    bool ofWhom = false;
};

Fault strangerOwns(const struct stat &info)
{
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
        return strangerOwns(info);
    const Fault written = writableByOthers(info, site);
    if (written.wrong.isEmpty())
        return {};
    // In a sticky folder only the owner of a name may rename or remove it.
    if ((info.st_mode & S_ISVTX) && (!next || ofTheSite(*next, site)))
        return {};
    return written;
}

Outcome refusal(const QString &named, const QString &folder, const Fault &fault, const Site &site)
{
    // Only root may give a folder away; its owner or root may change its bits.
    const QString who = fault.remedy.startsWith(QLatin1String("chown")) ? QStringLiteral("as root")
                                                                        : QStringLiteral("its owner or root");
    QString text = QStringLiteral("The %1 may not be used: %2. Mend it with \"%3 %4\" (%5), then start the program "
                                  "again.")
                       .arg(named, fault.wrong, fault.remedy, folder, who);
    if (fault.ofWhom && !site.logInAnew.isEmpty())
        text += QLatin1Char(' ') + site.logInAnew;
    return Outcome::refused(text);
}

// The folders above the folder at the end of `way`, judged as the way's; `what` names that
// folder.
Outcome judgeAbove(const Way &way, const Site &site, const QString &what)
{
    // Owners first: a folder of someone outside the site in a sticky one is named itself, not
    // the sticky folder that holds it.
    for (const bool owners : {true, false}) {
        for (const Passed &passed : way.passed) {
            const Fault fault = owners ? (ofTheSite(passed.folderInfo, site) ? Fault() : strangerOwns(passed.folderInfo))
                                       : judgeOnTheWay(passed.folderInfo, &passed.nodeInfo, site);
            if (!fault.wrong.isEmpty()) {
                const QString above = shown(passed.folder);
                return refusal(QStringLiteral("folder %1 on the way to the %2 %3").arg(above, what, way.named),
                               above, fault, site);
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
    const Site site = siteOf(way.info);
    const QString named = QStringLiteral("%1 %2").arg(what, way.named);
    // Its owner is judged as those of the folders above: whoever owns it may let anyone in.
    if (!ofTheSite(way.info, site))
        return refusal(named, way.named, strangerOwns(way.info), site);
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
                       site);
    return judgeAbove(way, site, what);
}

Outcome SiteFolder::checkSettings(const QString &folder, const QString &what)
{
    if (folder.isEmpty())
        return Outcome::done();
    const Way way = walk(folder, what);
    if (!way.walked)
        return way.walked;
    if (way.found) {
        const Site site = siteOf(way.info);
        if (const Fault fault = judgeOnTheWay(way.info, nullptr, site); !fault.wrong.isEmpty())
            return refusal(QStringLiteral("%1 %2").arg(what, way.named), way.named, fault, site);
        return judgeAbove(way, site, what);
    }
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
                       site);
    }
    return judgeAbove(way, site, what);
}
