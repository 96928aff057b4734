#include "UserDatabase.h"

#include "NativePath.h"
#include "ProcessLived.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

// Kept within a namespace of their own: the library is built a few sources at once.
namespace UserDatabaseLookUps {
namespace {

std::atomic<unsigned long> g_lookUps{0};

// The outcome of a look-up that got no answer: what was asked, and the system's reason.
Outcome noAnswer(const QString &asked, int code)
{
    return Outcome::failed(QStringLiteral("the user database gave no answer for %1 (%2)")
                               .arg(asked, code ? SystemErrorText(code) : QStringLiteral("no reason given")));
}

// Calls a reentrant look-up `call(buffer, size)` with a buffer that grows while the answer does
// not fit; its code (0: answered, the entry found or not).
template<typename Call>
int withBuffer(std::vector<char> &buffer, Call call)
{
    for (;;) {
        ++g_lookUps;
        const int code = call(buffer.data(), buffer.size());
        if (code != ERANGE || buffer.size() >= (size_t(1) << 24))
            return code;
        buffer.resize(buffer.size() * 4);
    }
}

} // namespace
} // namespace UserDatabaseLookUps

UserDatabase &UserDatabase::instance()
{
    static const ProcessLived<UserDatabase> database(new UserDatabase);
    return *database;
}

unsigned long UserDatabase::lookUps()
{
    return UserDatabaseLookUps::g_lookUps;
}

template<typename Key, typename Answer, typename LookUp>
Result<Answer> UserDatabase::remembered(std::map<Key, Answer> &answers, const Key &key, LookUp lookUp)
{
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        if (const auto known = answers.find(key); known != answers.end())
            return known->second;
    }
    // Looked up unlocked: a look-up may ask another question of this database (a user's entry
    // for its groups), and a slow directory service holds up only the thread that asks.
    Result<Answer> found = lookUp();
    if (!found)
        return found;
    const std::lock_guard<std::mutex> guard(m_mutex);
    return answers.emplace(key, *found).first->second;
}

Result<std::optional<UserDatabase::Entry>> UserDatabase::entryOf(uid_t user)
{
    return remembered(m_entries, user, [user]() -> Result<std::optional<Entry>> {
        std::vector<char> buffer(16384);
        struct passwd entry;
        struct passwd *found = nullptr;
        const int code = UserDatabaseLookUps::withBuffer(buffer, [&](char *data, size_t size) {
            return ::getpwuid_r(user, &entry, data, size, &found);
        });
        if (code != 0)
            return UserDatabaseLookUps::noAnswer(QStringLiteral("user %1").arg(user), code);
        if (!found)
            return std::optional<Entry>();
        return std::optional<Entry>(Entry{found->pw_name, found->pw_gid});
    });
}

Result<bool> UserDatabase::memberOf(uid_t user, gid_t group)
{
    return remembered(m_members, std::make_pair(user, group), [this, user, group]() -> Result<bool> {
        const Result<std::optional<Entry>> entry = entryOf(user);
        if (!entry)
            return entry.outcome();
        if (!*entry)
            return false;
        const Entry &known = **entry;
        if (known.group == group)
            return true;
        std::vector<gid_t> groups(64);
        int count = int(groups.size());
        ++UserDatabaseLookUps::g_lookUps;
        if (::getgrouplist(known.name.constData(), known.group, groups.data(), &count) < 0) {
            // Too few places: `count` now says how many it needs.
            groups.resize(size_t(std::max(count, 1)));
            ++UserDatabaseLookUps::g_lookUps;
            if (::getgrouplist(known.name.constData(), known.group, groups.data(), &count) < 0)
                return UserDatabaseLookUps::noAnswer(QStringLiteral("the groups of %1").arg(QString::fromLocal8Bit(known.name)), errno);
        }
        groups.resize(size_t(count));
        return std::find(groups.begin(), groups.end(), group) != groups.end();
    });
}

Result<UserDatabase::Others> UserDatabase::othersIn(uid_t user, gid_t group)
{
    return remembered(m_others, std::make_pair(user, group), [this, user, group]() -> Result<Others> {
        const Result<std::optional<Entry>> owner = entryOf(user);
        if (!owner)
            return owner.outcome();
        const QByteArray name = *owner ? (*owner)->name : QByteArray();
        std::vector<char> buffer(65536);
        struct group groupEntry;
        struct group *groupFound = nullptr;
        const int code = UserDatabaseLookUps::withBuffer(buffer, [&](char *data, size_t size) {
            return ::getgrgid_r(group, &groupEntry, data, size, &groupFound);
        });
        if (code != 0)
            return UserDatabaseLookUps::noAnswer(QStringLiteral("group %1").arg(group), code);
        if (groupFound) {
            for (char **member = groupFound->gr_mem; *member; ++member) {
                if (name != *member)
                    return Others::Some;
            }
        }
        // Whether anyone else has it as primary group: the whole list, read to its clean end. A
        // directory service that refuses to be listed ends it with an error, and nothing is
        // known. The list is the process's one, so it is read by one caller at a time.
        static std::mutex listing;
        const std::lock_guard<std::mutex> guard(listing);
        ::setpwent();
        Result<Others> answer = Others::None;
        for (;;) {
            struct passwd entry;
            struct passwd *other = nullptr;
            const int listed = UserDatabaseLookUps::withBuffer(buffer, [&](char *data, size_t size) {
                return ::getpwent_r(&entry, data, size, &other);
            });
            if (listed == ENOENT || (listed == 0 && !other))
                break;
            if (listed != 0) {
                answer = UserDatabaseLookUps::noAnswer(QStringLiteral("the list of its users"), listed);
                break;
            }
            if (other->pw_gid == group && other->pw_uid != user) {
                answer = Others::Some;
                break;
            }
        }
        ::endpwent();
        return answer;
    });
}

Result<bool> UserDatabase::groupOfOne(uid_t user, gid_t group)
{
    const Result<std::optional<Entry>> entry = entryOf(user);
    if (!entry)
        return entry.outcome();
    if (!*entry || (*entry)->group != group)
        return false;
    const Result<Others> others = othersIn(user, group);
    if (!others)
        return others.outcome();
    return *others == Others::None;
}

Result<bool> UserDatabase::sharedWithOthers(uid_t user, gid_t group)
{
    const Result<Others> others = othersIn(user, group);
    if (!others)
        return others.outcome();
    return *others == Others::Some;
}

QString UserDatabase::userName(uid_t user)
{
    const Result<std::optional<Entry>> entry = entryOf(user);
    return entry && *entry ? QString::fromLocal8Bit((*entry)->name) : QString::number(user);
}

QString UserDatabase::groupName(gid_t group)
{
    const Result<std::optional<QByteArray>> name =
        remembered(m_groupNames, group, [group]() -> Result<std::optional<QByteArray>> {
            std::vector<char> buffer(65536);
            struct group entry;
            struct group *found = nullptr;
            const int code = UserDatabaseLookUps::withBuffer(buffer, [&](char *data, size_t size) {
                return ::getgrgid_r(group, &entry, data, size, &found);
            });
            if (code != 0)
                return UserDatabaseLookUps::noAnswer(QStringLiteral("group %1").arg(group), code);
            return found ? std::optional<QByteArray>(found->gr_name) : std::nullopt;
        });
    return name && *name ? QString::fromLocal8Bit(**name) : QString::number(group);
}

bool UserDatabase::processHolds(gid_t group)
{
    if (::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}
