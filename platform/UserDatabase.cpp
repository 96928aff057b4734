#include "UserDatabase.h"

#include "Clock.h"
#include "NativePath.h"
#include "ProcessLived.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>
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

// The outcome of a look-up that found no entry where this process's own user or group has none
// either: the files backend's silence (an unreadable /etc/passwd or /etc/group, a source that
// nsswitch names and that is missing) gives "no entry" for everyone.
Outcome cannotBeRead(const QString &asked)
{
    return Outcome::failed(QStringLiteral("the user database cannot be read: it gives no entry for %1").arg(asked));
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

// The C library's entry of the user `user` (null where it has none) in `entry` and `buffer`:
// the look-up's code.
int passwdOf(uid_t user, std::vector<char> &buffer, struct passwd &entry, struct passwd *&found)
{
    return withBuffer(buffer, [&](char *data, size_t size) { return ::getpwuid_r(user, &entry, data, size, &found); });
}

int groupOf(gid_t group, std::vector<char> &buffer, struct group &entry, struct group *&found)
{
    return withBuffer(buffer, [&](char *data, size_t size) { return ::getgrgid_r(group, &entry, data, size, &found); });
}

// Whether the user database has an entry for `user`: 1 it has, 0 it has none, else the look-up's
// error code negated.
int userKnown(uid_t user)
{
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    if (const int code = passwdOf(user, buffer, entry, found))
        return -code;
    return found ? 1 : 0;
}

int groupKnown(gid_t group)
{
    std::vector<char> buffer(65536);
    struct group entry;
    struct group *found = nullptr;
    if (const int code = groupOf(group, buffer, entry, found))
        return -code;
    return found ? 1 : 0;
}

// Why the user database gave no entry for the user `user` (asked as `asked`): it does not know
// them (nothing: this user has an entry), or it cannot be read, or it did not answer.
std::optional<Outcome> noEntryForUser(uid_t user, const QString &asked)
{
    const uid_t self = ::geteuid();
    if (user == self)
        return cannotBeRead(QStringLiteral("this user (%1)").arg(self));
    const int known = userKnown(self);
    if (known < 0)
        return noAnswer(QStringLiteral("user %1").arg(self), -known);
    if (known == 0)
        return cannotBeRead(QStringLiteral("%1, nor for this user (%2)").arg(asked).arg(self));
    return std::nullopt;
}

std::optional<Outcome> noEntryForGroup(gid_t group)
{
    const gid_t own = ::getegid();
    const QString asked = QStringLiteral("group %1").arg(group);
    if (group == own)
        return cannotBeRead(QStringLiteral("this process's group (%1)").arg(own));
    const int known = groupKnown(own);
    if (known < 0)
        return noAnswer(QStringLiteral("group %1").arg(own), -known);
    if (known == 0)
        return cannotBeRead(QStringLiteral("%1, nor for this process's group (%2)").arg(asked).arg(own));
    return std::nullopt;
}

// The name of the program, as standard error names it.
QByteArray programName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QByteArray("deskora") : name.toLocal8Bit();
}

void tell(const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", programName().constData(), text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace
} // namespace UserDatabaseLookUps

using namespace UserDatabaseLookUps;

UserDatabase &UserDatabase::instance()
{
    static const ProcessLived<UserDatabase> database(new UserDatabase);
    return *database;
}

unsigned long UserDatabase::lookUps()
{
    return g_lookUps;
}

namespace UserDatabaseLookUps {
namespace {

// While a look-up runs on this thread: the oldest moment the user database gave an answer that
// the look-up used. An answer made of others (a membership of a user's entry) is no younger than
// the oldest of them, so a last good answer does not live on in one made of it.
thread_local QDateTime *t_oldestUsed = nullptr;

void noteUsed(const QDateTime &given)
{
    if (t_oldestUsed && given < *t_oldestUsed)
        *t_oldestUsed = given;
}

// The span of one look-up: from `now`, made older by every answer it uses.
class LookUpSpan
{
public:
    explicit LookUpSpan(const QDateTime &now)
        : m_oldest(now), m_outer(std::exchange(t_oldestUsed, &m_oldest))
    {
    }
    ~LookUpSpan()
    {
        t_oldestUsed = m_outer;
        noteUsed(m_oldest);
    }
    LookUpSpan(const LookUpSpan &) = delete;
    LookUpSpan &operator=(const LookUpSpan &) = delete;

    const QDateTime &oldest() const { return m_oldest; }

private:
    QDateTime m_oldest;
    QDateTime *m_outer;
};

} // namespace
} // namespace UserDatabaseLookUps

template<typename Key, typename Answer>
QString UserDatabase::noteAnswered(Answers<Key, Answer> &answers, const Key &key, const QDateTime &now, bool answered,
                                   const QString &reason, bool lastGoodServes)
{
    if (answered) {
        if (answers.unanswered.erase(key) && --m_unanswered == 0 && !m_notAnswering.isEmpty()) {
            m_notAnswering.clear();
            return QStringLiteral("the user database answers again.");
        }
        return {};
    }
    if (answers.unanswered.insert_or_assign(key, now).second)
        ++m_unanswered;
    // A question with no answer to fall back on fails, and what asked it says so.
    if (!lastGoodServes)
        return {};
    const bool began = m_notAnswering.isEmpty();
    m_notAnswering = reason;
    if (!began)
        return {};
    return QStringLiteral("the user database is not answering (%1); the answers it gave in the last ten minutes serve "
                          "meanwhile.")
        .arg(reason);
}

template<typename Key, typename Answer>
void UserDatabase::forgetUnanswered(Answers<Key, Answer> &answers, const Key &key)
{
    if (answers.unanswered.erase(key) && --m_unanswered == 0)
        m_notAnswering.clear();
}

template<typename Key, typename Answer, typename LookUp>
Result<Answer> UserDatabase::remembered(Answers<Key, Answer> &answers, const Key &key, LookUp lookUp, qint64 maxAge,
                                        bool asked)
{
    const QDateTime now = Clock::instance().instant();
    // A clock set back leaves an answer "from the future": it is asked again.
    const auto younger = [&now](const Kept<Answer> &kept, qint64 seconds) {
        const qint64 age = kept.given.secsTo(now);
        return age >= 0 && age < seconds;
    };
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        if (const auto known = answers.kept.find(key); known != answers.kept.end() && younger(known->second, maxAge)) {
            if (asked)
                known->second.used = now;
            noteUsed(known->second.given);
            return known->second.answer;
        }
    }
    // Looked up unlocked: a look-up may ask another question of this database (a user's entry
    // for its groups), and a slow directory service holds up only the thread that asks.
    std::optional<Result<Looked<Answer>>> found;
    QDateTime given;
    {
        const LookUpSpan span(now);
        found = lookUp();
        given = span.oldest();
    }
    QString said;
    std::optional<Result<Answer>> answer;
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        const auto known = answers.kept.find(key);
        if (*found) {
            const Looked<Answer> &looked = **found;
            if (looked.keep) {
                const QDateTime used = asked || known == answers.kept.end() ? now : known->second.used;
                answers.kept.insert_or_assign(key, Kept<Answer>{looked.answer, given, used});
            } else if (known != answers.kept.end()) {
                answers.kept.erase(known);
            }
            said = noteAnswered(answers, key, now, true, QString(), false);
            answer = looked.answer;
        } else {
            const bool lastGood = known != answers.kept.end() && younger(known->second, LastGoodAgeSeconds);
            said = noteAnswered(answers, key, now, false, found->reason(), lastGood);
            if (lastGood) {
                if (asked)
                    known->second.used = now;
                noteUsed(known->second.given);
                answer = known->second.answer;
            } else {
                if (known != answers.kept.end())
                    answers.kept.erase(known);
                answer = found->outcome();
            }
        }
    }
    if (!said.isEmpty())
        tell(said);
    return *answer;
}

template<typename Key, typename Answer, typename LookUp>
void UserDatabase::renewAll(Answers<Key, Answer> &answers, LookUp lookUp)
{
    const QDateTime now = Clock::instance().instant();
    std::vector<Key> due;
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        for (auto kept = answers.kept.begin(); kept != answers.kept.end();) {
            // A question no judgement asked for as long as a last good answer serves is
            // forgotten: the program no longer works where it was asked.
            const qint64 unused = kept->second.used.secsTo(now);
            if (unused < 0 || unused >= LastGoodAgeSeconds) {
                forgetUnanswered(answers, kept->first);
                kept = answers.kept.erase(kept);
                continue;
            }
            const qint64 age = kept->second.given.secsTo(now);
            if (age < 0 || age >= RenewAfterSeconds)
                due.push_back(kept->first);
            ++kept;
        }
        // A question left unanswered with no answer kept is asked again by the next judgement
        // that needs it, if any; one no judgement asked again for as long is forgotten.
        std::vector<Key> forgotten;
        for (const auto &[key, when] : answers.unanswered) {
            const qint64 since = when.secsTo(now);
            if (!answers.kept.count(key) && (since < 0 || since >= LastGoodAgeSeconds))
                forgotten.push_back(key);
        }
        for (const Key &key : forgotten)
            forgetUnanswered(answers, key);
    }
    for (const Key &key : due)
        remembered(
            answers, key, [&] { return lookUp(key); }, RenewAfterSeconds, false);
}

void UserDatabase::renew()
{
    // Entries and group names first: the other answers are made of them.
    renewAll(m_entries, [this](uid_t user) { return lookUpEntry(user); });
    renewAll(m_groups, [this](gid_t group) { return lookUpGroup(group); });
    renewAll(m_members, [this](const std::pair<uid_t, gid_t> &key) { return lookUpMember(key.first, key.second); });
    renewAll(m_others, [this](const std::pair<uid_t, gid_t> &key) { return lookUpOthers(key.first, key.second); });
}

QString UserDatabase::notAnswering() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_notAnswering;
}

Result<UserDatabase::Looked<std::optional<UserDatabase::Entry>>> UserDatabase::lookUpEntry(uid_t user)
{
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    if (const int code = passwdOf(user, buffer, entry, found))
        return noAnswer(QStringLiteral("user %1").arg(user), code);
    if (found)
        return Looked<std::optional<Entry>>{Entry{found->pw_name, found->pw_gid}};
    if (const std::optional<Outcome> why = noEntryForUser(user, QStringLiteral("user %1").arg(user)))
        return *why;
    return Looked<std::optional<Entry>>{std::nullopt, false};
}

Result<UserDatabase::Looked<std::optional<QByteArray>>> UserDatabase::lookUpGroup(gid_t group)
{
    std::vector<char> buffer(65536);
    struct ::group entry;
    struct ::group *found = nullptr;
    if (const int code = groupOf(group, buffer, entry, found))
        return noAnswer(QStringLiteral("group %1").arg(group), code);
    if (found)
        return Looked<std::optional<QByteArray>>{QByteArray(found->gr_name)};
    if (const std::optional<Outcome> why = noEntryForGroup(group))
        return *why;
    return Looked<std::optional<QByteArray>>{std::nullopt, false};
}

Result<std::optional<UserDatabase::Entry>> UserDatabase::entryKept(uid_t user, qint64 maxAge)
{
    return remembered(
        m_entries, user, [this, user] { return lookUpEntry(user); }, maxAge);
}

Result<std::optional<QByteArray>> UserDatabase::groupKept(gid_t group, qint64 maxAge)
{
    return remembered(
        m_groups, group, [this, group] { return lookUpGroup(group); }, maxAge);
}

Result<std::optional<UserDatabase::Entry>> UserDatabase::entryOf(uid_t user)
{
    return entryKept(user, MaxAgeSeconds);
}

Result<UserDatabase::Looked<bool>> UserDatabase::lookUpMember(uid_t user, gid_t group)
{
    const Result<std::optional<Entry>> entry = entryKept(user, MaxAgeSeconds);
    if (!entry)
        return entry.outcome();
    // A user the user database does not know is nobody's fellow; asked again next time, as
    // the user may be put back.
    if (!*entry)
        return Looked<bool>{false, false};
    const Entry &known = **entry;
    if (known.group == group)
        return Looked<bool>{true};
    std::vector<gid_t> groups(64);
    int count = int(groups.size());
    ++g_lookUps;
    if (::getgrouplist(known.name.constData(), known.group, groups.data(), &count) < 0) {
        // Too few places: `count` now says how many it needs.
        groups.resize(size_t(std::max(count, 1)));
        ++g_lookUps;
        if (::getgrouplist(known.name.constData(), known.group, groups.data(), &count) < 0)
            return noAnswer(QStringLiteral("the groups of %1").arg(QString::fromLocal8Bit(known.name)), errno);
    }
    groups.resize(size_t(count));
    if (std::find(groups.begin(), groups.end(), group) != groups.end())
        return Looked<bool>{true};
    // getgrouplist gives the primary group alone where the groups cannot be read: a "no" holds
    // only where the group database knows the group, or knows this process's own.
    const Result<std::optional<QByteArray>> named = groupKept(group, MaxAgeSeconds);
    if (!named)
        return named.outcome();
    return Looked<bool>{false, named->has_value()};
}

Result<UserDatabase::Looked<UserDatabase::Others>> UserDatabase::lookUpOthers(uid_t user, gid_t group)
{
    const Result<std::optional<Entry>> owner = entryKept(user, MaxAgeSeconds);
    if (!owner)
        return owner.outcome();
    const QByteArray name = *owner ? (*owner)->name : QByteArray();
    std::vector<char> buffer(65536);
    struct ::group groupEntry;
    struct ::group *groupFound = nullptr;
    if (const int code = groupOf(group, buffer, groupEntry, groupFound))
        return noAnswer(QStringLiteral("group %1").arg(group), code);
    if (!groupFound) {
        if (const std::optional<Outcome> why = noEntryForGroup(group))
            return *why;
    } else {
        // A name the group lists counts where it is a user's: anyone may write a name into a
        // listing that no account has, and nobody logs in as it.
        std::vector<char> accountBuffer(16384);
        for (char **member = groupFound->gr_mem; *member; ++member) {
            if (name == *member)
                continue;
            struct passwd account;
            struct passwd *accountFound = nullptr;
            const int asked = withBuffer(accountBuffer, [&](char *data, size_t size) {
                return ::getpwnam_r(*member, &account, data, size, &accountFound);
            });
            if (asked != 0)
                return noAnswer(QStringLiteral("user %1").arg(QString::fromLocal8Bit(*member)), asked);
            if (accountFound)
                return Looked<Others>{Others::Some};
        }
    }
    // Whether anyone else has it as primary group: the whole list, read to its clean end. A
    // directory service that refuses to be listed ends it with an error, and nothing is
    // known. The list is the process's one, so it is read by one caller at a time.
    static std::mutex listing;
    const std::lock_guard<std::mutex> guard(listing);
    ::setpwent();
    Result<Looked<Others>> answer = Looked<Others>{Others::None};
    for (;;) {
        struct passwd entry;
        struct passwd *other = nullptr;
        const int listed = withBuffer(buffer, [&](char *data, size_t size) {
            return ::getpwent_r(&entry, data, size, &other);
        });
        if (listed == ENOENT || (listed == 0 && !other))
            break;
        if (listed != 0) {
            answer = noAnswer(QStringLiteral("the list of its users"), listed);
            break;
        }
        if (other->pw_gid == group && other->pw_uid != user) {
            answer = Looked<Others>{Others::Some};
            break;
        }
    }
    ::endpwent();
    return answer;
}

Result<bool> UserDatabase::memberOf(uid_t user, gid_t group)
{
    return remembered(
        m_members, std::make_pair(user, group), [this, user, group] { return lookUpMember(user, group); },
        MaxAgeSeconds);
}

Result<UserDatabase::Others> UserDatabase::othersIn(uid_t user, gid_t group)
{
    return remembered(
        m_others, std::make_pair(user, group), [this, user, group] { return lookUpOthers(user, group); },
        MaxAgeSeconds);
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
    const Result<std::optional<QByteArray>> name = groupKept(group, MaxAgeSeconds);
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

QString UserName(uid_t uid)
{
    const Result<std::optional<UserDatabase::Entry>> entry = UserDatabase::instance().entryOf(uid);
    if (entry && *entry)
        return QStringLiteral("user %1 (%2)").arg(QString::fromLocal8Bit((*entry)->name)).arg(uid);
    return QStringLiteral("user %1").arg(uid);
}
