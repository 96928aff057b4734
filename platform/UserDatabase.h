#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QDateTime>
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
// A judgement asks of the same owner for every folder of its way, and the programs judge their
// folders at every tick, pass and action: an answer is kept, but for a minute at most (MaxAge)
// from when the user database gave it, so that a member taken out of the site's group is a
// stranger to every running program within a minute. A program renews the answers on its tick
// or pass (renew()), each one older than half a minute, so that a person's action (the kiosk's
// Reserve, on the window's thread) finds them at hand and no slow directory service, nor the
// listing of every user that a group of one needs, holds the person up.
//
// A look-up that fails (a directory service out of reach for a moment) is no answer, and
// neither is the files backend's silence: an unreadable /etc/passwd or /etc/group, or an
// nsswitch line naming a missing source, gives "no entry" for everyone, so a look-up that finds
// no entry while this process's own user (or group) has none either is told as "the user
// database cannot be read". No answer is kept: the next question asks again. Where a question
// kept an answer before, that last good answer serves on for at most ten minutes (LastGoodAge)
// from when it was given, while the program says the user database is not answering (on
// standard error, once as it begins and once as it ends); after that the question fails. A
// user the user database does not know (no entry while this user has one) is no member of any
// group; that answer is not kept either, so a user put back is known at the next question.
// nscd and sssd keep answers of their own on top of these bounds.
class UserDatabase
{
public:
    // A user's entry: its name and primary group.
    struct Entry
    {
        QByteArray name;
        gid_t group;
    };

    // How long an answer serves, and how old one is when a renewal asks again.
    static constexpr qint64 MaxAgeSeconds = 60;
    static constexpr qint64 RenewAfterSeconds = 30;
    // How long the last good answer serves while the user database gives none.
    static constexpr qint64 LastGoodAgeSeconds = 10 * 60;

    // The one user database of this process.
    static UserDatabase &instance();

    // The entry of `user`; nullopt where the user database has none. Failed where it did not
    // answer, or cannot be read.
    Result<std::optional<Entry>> entryOf(uid_t user);
    // Whether `user` belongs to `group`: its primary group, or a group that lists it
    // (getgrouplist of its name). A user without an entry belongs to no group. Failed where
    // the user database did not answer, or cannot be read.
    Result<bool> memberOf(uid_t user, gid_t group);
    // Whether `group` is a group of one of `user`: the user's primary group, whose entry lists
    // no other user with an account, and no other user has it as primary group. Failed where the
    // user database did not answer, or the users could not be listed to be sure of the last.
    Result<bool> groupOfOne(uid_t user, gid_t group);
    // Whether someone besides `user` is in `group`: a user with an account whom the group lists,
    // or who has it as primary group. A listed name with no account is nobody. Failed as
    // groupOfOne is.
    Result<bool> sharedWithOthers(uid_t user, gid_t group);
    // The name of the user or the group, else its number.
    QString userName(uid_t user);
    QString groupName(gid_t group);

    // Asks again each question whose answer is older than half a minute, and forgets those no
    // judgement asked for a while. Called on a program's tick or pass, never in a person's
    // action.
    void renew();
    // While the user database gives no answer and last good answers serve: what it failed with.
    // Empty while it answers.
    QString notAnswering() const;

    // Whether this process holds `group`: as its own group or one of its supplementary groups.
    // Asked of the process, not of the user database: a login holds the groups it was given
    // when it began.
    static bool processHolds(gid_t group);

    // How many times this process asked the system's user database (each getpwuid_r,
    // getpwnam_r, getgrgid_r, getgrouplist and listing of the users): what keeping the answers
    // saves.
    static unsigned long lookUps();

private:
    UserDatabase() = default;

    enum class Others {
        None,
        Some
    };
    Result<Others> othersIn(uid_t user, gid_t group);

    // An answer as the user database gave it, and whether it may be kept (no "no entry" is).
    template<typename Answer>
    struct Looked
    {
        Answer answer;
        bool keep = true;
    };
    // An answer kept: when the user database gave it (for an answer made of others, when it gave
    // the oldest of them), and when a question last used it.
    template<typename Answer>
    struct Kept
    {
        Answer answer;
        QDateTime given;
        QDateTime used;
    };
    // The answers to one kind of question, and the questions the user database left unanswered
    // the last time they were asked (whether or not a last good answer serves for them), with
    // when that was.
    template<typename Key, typename Answer>
    struct Answers
    {
        std::map<Key, Kept<Answer>> kept;
        std::map<Key, QDateTime> unanswered;
    };

    // The answer kept in `answers` for `key` while it is younger than `maxAge` seconds, else the
    // one `lookUp` gives (kept where it may be); where that gives none, the one kept, while it is
    // younger than LastGoodAge, and the user database is told as not answering. `asked`: a
    // question's, not a renewal's.
    template<typename Key, typename Answer, typename LookUp>
    Result<Answer> remembered(Answers<Key, Answer> &answers, const Key &key, LookUp lookUp, qint64 maxAge,
                              bool asked = true);
    // Asks again every question of `answers` older than RenewAfter, and forgets those unused.
    template<typename Key, typename Answer, typename LookUp>
    void renewAll(Answers<Key, Answer> &answers, LookUp lookUp);
    // Notes that `key` of `answers` was answered (`answered`) or not (`reason`, a last good
    // answer serving for it or not), and gives what to tell of the user database as a whole, if
    // anything: under the mutex.
    template<typename Key, typename Answer>
    QString noteAnswered(Answers<Key, Answer> &answers, const Key &key, const QDateTime &now, bool answered,
                         const QString &reason, bool lastGoodServes);
    // Forgets that `key` of `answers` went unanswered, as the question is no longer asked.
    template<typename Key, typename Answer>
    void forgetUnanswered(Answers<Key, Answer> &answers, const Key &key);

    Result<Looked<std::optional<Entry>>> lookUpEntry(uid_t user);
    Result<Looked<std::optional<QByteArray>>> lookUpGroup(gid_t group);
    Result<Looked<bool>> lookUpMember(uid_t user, gid_t group);
    Result<Looked<Others>> lookUpOthers(uid_t user, gid_t group);
    Result<std::optional<Entry>> entryKept(uid_t user, qint64 maxAge);
    Result<std::optional<QByteArray>> groupKept(gid_t group, qint64 maxAge);

    mutable std::mutex m_mutex;
    Answers<uid_t, std::optional<Entry>> m_entries;
    Answers<gid_t, std::optional<QByteArray>> m_groups;
    Answers<std::pair<uid_t, gid_t>, bool> m_members;
    Answers<std::pair<uid_t, gid_t>, Others> m_others;
    // Why the user database last left a question unanswered that a last good answer served
    // for, while any question stays unanswered: what was told.
    QString m_notAnswering;
    size_t m_unanswered = 0;
};

// The user `uid` as a message names them: "user alice (1001)", or "user 1001" for a user the
// user database does not know.
QString UserName(uid_t uid);
