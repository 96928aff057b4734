#pragma once

#include "Outcome.h"

#include <QString>

// The rule for a folder the site's programs share and rename and remove one another's files
// in: the data folder and a switch gateway's folder. Such a folder is never sticky (the sticky
// bit keeps every user from renaming or removing the files of another, which the programs do
// as their work: a database put back, a log folded in, a request answered, a lock left by a
// program that died) and never writable by users outside the site. The settings folder is not
// one of them: its writers replace only files of their own, and a sticky one serves.
namespace SiteFolder {

// Done when `folder` follows the rule (or does not exist: what needs it says so itself);
// Refused naming the folder, what is wrong and the command that mends it, `what` being how
// the message names the folder ("data folder", "gateway folder").
Outcome check(const QString &folder, const QString &what);

} // namespace SiteFolder
