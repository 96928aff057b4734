#pragma once

#include "Outcome.h"
#include "UniqueFd.h"

#include <QString>

// A folder worked in through the descriptor it was judged by (SiteFolder::checkHeld), never
// through its path again: a member of the site may put a link to another folder in its place
// on the path at any moment. The *at calls take fd(); whatever opens a file by a name (SQLite,
// a log, a temporary) takes path(name), /proc/self/fd/N/<name>, which the kernel resolves
// through the descriptor (SQLite is kept from following it back to the folder's path by
// SqliteConnection).
class HeldFolder
{
public:
    HeldFolder() = default;

    // Holds the folder open at `folder`, known to the user as `shownAs` (for shown()). Failed, with
    // why, where /proc/self/fd/N does not lead to that folder (no /proc): nothing is then done
    // by the folder's path instead.
    static Result<HeldFolder> hold(UniqueFd folder, const QString &shownAs = QString());

    bool isValid() const { return m_fd.isValid(); }
    int fd() const { return m_fd.get(); }
    // "/proc/self/fd/N/", and the file `name` of the folder through it.
    QString path() const { return m_path; }
    QString path(const QString &name) const { return m_path + name; }
    // `text` with the folder's name through the descriptor (as this program or SQLite, which
    // gives this process's number for "self", writes it) replaced by `folder`, the folder as
    // the user knows it, ending in a separator.
    QString shown(const QString &text, const QString &folder) const;
    // The same with the folder as it was named when it was held (unchanged where it was not).
    QString shown(const QString &text) const { return m_named.isEmpty() ? text : shown(text, m_named); }
    QString named() const { return m_named; }
    // Whether `other` holds this very folder (device and inode).
    bool isSameFolder(const HeldFolder &other) const;

private:
    UniqueFd m_fd;
    QString m_path;
    QString m_named;
};
