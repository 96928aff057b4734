#pragma once

#include "Outcome.h"

#include <QByteArray>

#include <functional>

struct stat;

// The walk behind AtomicFile::openTrusted: a path opened a part at a time from the root, every
// link on it, at whatever part, judged before it is followed.
//
// Each part is opened without following a link (O_PATH | O_NOFOLLOW), relative to the
// descriptor of the folder before it, so what is judged is what is used: no name is looked up
// twice, and a folder put in the place of one already passed changes nothing. A link is
// followed only when it belongs to this user or to root, or to the owner of the folder it lies
// in where that folder vouches for its owner's links. A folder vouches when its owner is this
// user or root. Along the path as it was asked for, one of another user vouches too when it lies
// in a folder that vouches and either belongs to the same owner or may be written by nobody
// but its owner (SiteFile::othersMayWrite): only someone trusted can have put it there. A member
// who may write the folder it lies in could have put a folder of their own in its place,
// holding a link of their own to another user's file, so such a folder does not vouch. Past a
// link, a folder vouches only when its owner is root, this user or the owner of a link followed
// on the way: that owner chose where the link leads, and nobody else's folder there speaks for
// them.
class TrustedPath
{
public:
    // A file reached at the end of the links at a path: open at `fd` (-1 when nothing is at
    // the end, where a new file would be made), found at `path`, as `name` in the folder open
    // (O_PATH) at `folder`, the very folder the walk judged (-1 where the path ends in a
    // folder, or where a folder on it is missing). The caller owns both descriptors.
    struct Reached
    {
        int fd = -1;
        QByteArray path;
        int folder = -1;
        QByteArray name;
        // Whether a link was followed on the way: where none was, the path leads nowhere else
        // unless a folder on it is put in another's place.
        bool throughLink = false;
    };

    // What the walk passes through, one call a step: the folder it stands in (`folder` as
    // walked, no link in it, "/" for the root; `folderInfo` as it was judged) and the folder or
    // link in it the way goes on through, or the file it ends at (`node`, `nodeInfo`).
    using Passing = std::function<void(const QByteArray &folder, const struct stat &folderInfo, const QByteArray &node,
                                       const struct stat &nodeInfo)>;

    // What AtomicFile::openTrusted answers, for the same arguments, its failures and refusals
    // without the path asked for (the caller says what it was for: a write, a check); `passing`,
    // when given, is told each step.
    static Result<Reached> open(const QByteArray &nativePath, int flags, const Passing &passing = {});
};
