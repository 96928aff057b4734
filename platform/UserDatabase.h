#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <utility>

// The system's user database (its users and groups, from local files or a directory service),
// as the site's rules ask it: who a user is, whether a user is a member of a group, whether a
// group is one user's alone, and the names that messages show. The one place that asks it.
//
// A site's programs ask at every tick and at every pass over a folder, and a group of one needs
// the whole list of users: each answer found is kept for the run. A look-up that fails (a
// directory service out of reach for a moment) is not an answer: it is told as what failed,
// and the next question asks again.
class UserDatabase
{
public:
    // A user's entry: its name and primary group.
    struct Entry
    {
        QByteArray name;
        gid_t group;
    };

    // The one user database of this process.
    static UserDatabase &instance();

    // The entry of `user`; nullopt where the user database has none. Failed where it did not
    // answer.
    Result<std::optional<Entry>> entryOf(uid_t user);
    // Whether `user` belongs to `group`: its primary group, or a group that lists it
    // (getgrouplist of its name). A user without an entry belongs to no group. Failed where
    // the user database did not answer.
    Result<bool> memberOf(uid_t user, gid_t group);
    // Whether `group` is a group of one of `user`: the user's primary group, whose entry lists
    // nobody else, and no other user has it as primary group. Failed where the user database
    // did not answer, or the users could not be listed to be sure of the last.
    Result<bool> groupOfOne(uid_t user, gid_t group);
    // Whether someone besides `user` is in `group` (listed in it, or with it as primary group).
    // Failed as groupOfOne is.
    Result<bool> sharedWithOthers(uid_t user, gid_t group);
    // The name of the user or the group, else its number.
    QString userName(uid_t user);
    QString groupName(gid_t group);

    // Whether this process holds `group`: as its own group or one of its supplementary groups.
    // Asked of the process, not of the user database: a login holds the groups it was given
    // when it began.
    static bool processHolds(gid_t group);

    // How many times this process asked the system's user database (each getpwuid_r,
    // getgrgid_r, getgrouplist and listing of the users): what keeping the answers saves.
    static unsigned long lookUps();

private:
    UserDatabase() = default;

    enum class Others {
        None,
        Some
    };
    Result<Others> othersIn(uid_t user, gid_t group);

    // The answer kept in `answers` for `key`, found by `lookUp` at the first question; a
    // failure is handed back and not kept.
    template<typename Key, typename Answer, typename LookUp>
    Result<Answer> remembered(std::map<Key, Answer> &answers, const Key &key, LookUp lookUp);

    std::mutex m_mutex;
    std::map<uid_t, std::optional<Entry>> m_entries;
    std::map<gid_t, std::optional<QByteArray>> m_groupNames;
    std::map<std::pair<uid_t, gid_t>, bool> m_members;
    std::map<std::pair<uid_t, gid_t>, Others> m_others;
};
