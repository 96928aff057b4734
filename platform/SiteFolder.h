#pragma once

#include "Outcome.h"
#include "UniqueFd.h"

#include <QString>

// The rule for a folder the site's programs share and rename and remove one another's files
// in: the data folder and a switch gateway's folder. Such a folder is never sticky (the sticky
// bit keeps every user from renaming or removing the files of another, which the programs do
// as their work: a database put back, a log folded in, a request answered, a lock left by a
// program that died) and never writable by users outside the site. The settings folders (that
// of DKR.INI, a user's own) are not of them: their writers replace only files of their own,
// and a sticky one serves.
//
// A folder is no safer than the folders above it: whoever may rename a folder on the way may
// put a folder of their own in the place of the site's, and the programs would work in it. So
// the folder itself and every folder above, up to the root, is judged as a login daemon judges
// the way to a user's keys: it belongs to root, this user or a user of the site, and nobody
// else may write it (neither users outside the site nor a group that is not the site's; a
// group only its owner is in, as most systems give each user, is its owner's alone), unless it
// is sticky and what lies in it on the way belongs to root, this user or a user of the site
// (as /tmp holding a site's folder: nobody else may rename or remove that one).
//
// A site is one this user belongs to. Its group is the group of the folder judged only where
// this process holds that group (for root: where the folder's owner is root, or is in that group
// by the system's user database along with others, so that root may work on a site whose
// folders a member or a service account owns; where the owner is the group's only member, root
// is told that the group makes no site). A user of the site is then one the user database
// gives that group (its primary group, or a group that lists it): every folder and link on the
// way, and the folder itself, belongs to root, this user or such a user, and anyone else is
// outside the site, whatever group their folders carry (a folder that hands its group down
// gives it to whatever anyone makes in it, and a former member's folders keep it). A user known
// by a number alone is nobody's fellow. Otherwise only root and this user are of the site, and
// a group's write bit lets others write: anyone may make a whole way of folders in a group of
// their own. A refusal that a new login would mend (the user database gives this user the
// folder's group, this login does not hold it) says so, as does a folder this login may not
// reach for that reason, and a folder on the way that the site's users may not enter is named
// with what opens it. The user database's answers serve a minute at most (UserDatabase); a
// question it left unanswered refuses nothing: the check fails saying so, and the next one
// asks again. An owner it does not know is told as such.
//
// The way is walked as AtomicFile::openTrusted walks it, every folder judged through the
// descriptor it is entered by, a link on the way judged and followed by the same rules, and
// the folders that hold a link judged as much as those it leads to.
namespace SiteFolder {

// What the program does on a refusal, which the refusal's last words tell: it ends (every
// program's start, and a check that ends the program), so the folder mended needs a new start;
// or it goes on, judges the folder again at its next use by itself (a pass, a call, a tick) and
// takes it up once it is mended.
enum class OnRefusal {
    Ends,
    GoesOn,
};

// Done when `folder` follows the rule of a shared folder and every folder above it that of
// the way (or when it does not exist or may not be reached: what needs it says so itself,
// except to a login that a new one would let in, and where a folder on the way may not be
// entered: whyUnreachable); Refused naming the folder, what is wrong
// and the command that mends it, `what` being how the message names the folder ("data
// folder", "gateway folder"), then what follows the mending (`onRefusal`); Failed where the
// user database did not answer a question the judgement needed.
Outcome check(const QString &folder, const QString &what, OnRefusal onRefusal = OnRefusal::Ends);

// check(), and with Done the descriptor (O_PATH) the folder was judged through, for a program
// that works in the folder after the judgement: every later step goes through it (the *at
// calls, or a path that resolves through it, /proc/self/fd/N/<name>), so a folder put in the
// judged one's place on its path meanwhile changes nothing. No descriptor (not valid) where
// the folder does not exist.
Result<UniqueFd> checkHeld(const QString &folder, const QString &what, OnRefusal onRefusal = OnRefusal::Ends);

// Done when the settings folder `folder` and every folder above it follow the rule of the way
// (the folder itself may be sticky; where it does not exist yet, the folders above that do);
// Refused as check() is.
Outcome checkSettings(const QString &folder, const QString &what, OnRefusal onRefusal = OnRefusal::Ends);

// Where `path`, a file or folder of the site, may not be read or entered for a folder on its
// way (or its own mode) whose group the user database gives this user while this login lacks
// it (a login that began before the user was put in the group): the words that say to log in
// anew, naming that group and that folder. Where a folder on the way may not be entered
// otherwise (a member's home of mode 0750 holding the site): the words that name it and how to
// let the site's users through (chmod g+x where this login holds its group, o+x otherwise), or
// to move the site out of it. Empty otherwise, and for root.
QString whyUnreachable(const QString &path);

} // namespace SiteFolder
