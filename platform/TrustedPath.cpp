#include "TrustedPath.h"

#include "NativePath.h"
#include "SiteFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Why a folder on the walk does not vouch for its owner's links.
enum class FolderVouch {
    Yes,
    // It may have been put in its place by someone other than its owner.
    PlacedByOthers,
    // Reached past a link, and its owner is neither this user, root nor the owner of a link
    // followed on the way.
    PastLink,
};

// A folder the walk stands in: open (O_PATH) at `fd`, as it was judged.
struct WalkedFolder
{
    int fd = -1;
    struct stat info
    {};
    QByteArray path; // as walked, no link in it; empty for the root
    FolderVouch vouch = FolderVouch::Yes;
};

// The parts of `path` to walk, the first last, so that the next part is taken from the back;
// empty parts and "." stay where they are and are left out.
void pushPathParts(std::vector<QByteArray> *left, const QByteArray &path)
{
    const QList<QByteArray> parts = path.split('/');
    for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
        if (!part->isEmpty() && *part != ".")
            left->push_back(*part);
    }
}

// The folders from the root to where the walk stands, each holding the descriptor it was
// judged by: ".." goes back to the folder judged before, never to one found anew by name.
class PathWalk
{
public:
    PathWalk() = default;
    ~PathWalk() { closeAll(); }
    PathWalk(const PathWalk &) = delete;
    PathWalk &operator=(const PathWalk &) = delete;

    // Stands in the root again (a link that names an absolute path). False, errno set, when
    // it cannot be opened.
    bool fromRoot()
    {
        closeAll();
        WalkedFolder root;
        root.fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (root.fd < 0 || ::fstat(root.fd, &root.info) != 0) {
            const int code = errno;
            if (root.fd >= 0)
                ::close(root.fd);
            errno = code;
            return false;
        }
        // Where every path starts: the root speaks for the system, whoever owns it.
        m_folders.push_back(root);
        return true;
    }

    const WalkedFolder &here() const { return m_folders.back(); }

    // The file `name` of the folder it stands in, open at `fd` (-1: none there), with a
    // descriptor of that folder of its own.
    TrustedPath::Reached reached(int fd, const QByteArray &name) const
    {
        return TrustedPath::Reached{fd, pathOf(name), ::fcntl(here().fd, F_DUPFD_CLOEXEC, 0), name, !m_linkOwners.empty()};
    }
    QByteArray pathOf(const QByteArray &name) const { return here().path + '/' + name; }
    QByteArray herePath() const { return m_folders.size() == 1 ? QByteArrayLiteral("/") : here().path; }

    void up()
    {
        if (m_folders.size() > 1) {
            ::close(m_folders.back().fd);
            m_folders.pop_back();
        }
    }

    // Stands in the folder `name` of the folder it stands in, open at `fd` (which it now owns)
    // and described by `info`.
    void enter(int fd, const struct stat &info, const QByteArray &name)
    {
        const WalkedFolder &in = here();
        WalkedFolder folder{fd, info, pathOf(name), FolderVouch::Yes};
        if (!isTrusted(info.st_uid)) {
            if (!m_linkOwners.empty())
                folder.vouch = FolderVouch::PastLink;
            else if (in.vouch != FolderVouch::Yes || (info.st_uid != in.info.st_uid && SiteFile::othersMayWrite(in.info)))
                folder.vouch = FolderVouch::PlacedByOthers;
        }
        m_folders.push_back(folder);
    }

    // Whether a link of `owner` in the folder the walk stands in may be followed.
    bool mayFollow(uid_t owner) const
    {
        return isTrusted(owner) || (here().vouch == FolderVouch::Yes && owner == here().info.st_uid);
    }

    // A link of `owner` was followed: from now on its owner's folders vouch, and only theirs,
    // this user's and root's.
    void followed(uid_t owner)
    {
        if (std::find(m_linkOwners.begin(), m_linkOwners.end(), owner) == m_linkOwners.end())
            m_linkOwners.push_back(owner);
    }

private:
    bool isTrusted(uid_t owner) const
    {
        return owner == 0 || owner == ::geteuid()
               || std::find(m_linkOwners.begin(), m_linkOwners.end(), owner) != m_linkOwners.end();
    }

    void closeAll()
    {
        for (const WalkedFolder &folder : m_folders)
            ::close(folder.fd);
        m_folders.clear();
    }

    std::vector<WalkedFolder> m_folders;
    std::vector<uid_t> m_linkOwners;
};

// The parts still to walk, in order, as a path below `walked`.
QByteArray pathWithRest(QByteArray walked, const std::vector<QByteArray> &left)
{
    for (auto part = left.crbegin(); part != left.crend(); ++part)
        walked += '/' + *part;
    return walked;
}

} // namespace

Result<TrustedPath::Reached> TrustedPath::open(const QByteArray &nativePath, int flags, const Passing &passing)
{
    const auto fail = [](int code) -> Result<Reached> { return Outcome::failed(SystemErrorText(code)); };
    QByteArray path = nativePath;
    if (!path.startsWith('/')) {
        char folder[PATH_MAX];
        if (!::getcwd(folder, sizeof folder))
            return fail(errno);
        path = QByteArray(folder) + '/' + path;
    }
    PathWalk walk;
    if (!walk.fromRoot())
        return fail(errno);
    std::vector<QByteArray> left;
    pushPathParts(&left, path);
    // As the system follows them, at most 40 links; a name that changes between its looks is
    // looked at again, a few times.
    constexpr int MaxLinks = 40;
    constexpr int MostLooksAgain = 10;
    int links = 0;
    int looksAgain = 0;
    while (!left.empty()) {
        const QByteArray name = left.back();
        left.pop_back();
        const bool last = left.empty();
        if (name == "..") {
            walk.up();
            continue;
        }
        // Never through a link, never waiting on a pipe: what is opened is what has the name in
        // the folder judged. Only the last part is opened as asked; the others are only looked at.
        const int fd = ::openat(walk.here().fd, name.constData(), (last ? flags : O_PATH) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            return last ? walk.reached(-1, name) : Reached{-1, pathWithRest(walk.pathOf(name), left), -1, QByteArray(), false};
        if (fd >= 0 && last && (flags & O_PATH) == 0)
            return walk.reached(fd, name);
        if (fd < 0 && errno != ELOOP)
            return fail(errno);
        // A link (or, with O_PATH, whatever is there): judged through a descriptor of the very
        // link that is read, so that a link put in its place between the two is never followed.
        const int node = fd >= 0 ? fd : ::openat(walk.here().fd, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        const auto lookAgain = [&] {
            left.push_back(name);
            return ++looksAgain <= MostLooksAgain;
        };
        if (node < 0) {
            if (errno == ENOENT && lookAgain())
                continue;
            return fail(errno == ENOENT ? EAGAIN : errno);
        }
        struct stat info;
        if (::fstat(node, &info) != 0) {
            const int code = errno;
            ::close(node);
            return fail(code);
        }
        if (passing)
            passing(walk.herePath(), walk.here().info, walk.pathOf(name), info);
        if (S_ISDIR(info.st_mode) && !last) {
            walk.enter(node, info, name);
            continue;
        }
        if (!S_ISLNK(info.st_mode)) {
            if (last && fd >= 0)
                return walk.reached(fd, name); // asked for with O_PATH: the file itself
            ::close(node);
            if (!last)
                return fail(ENOTDIR);
            if (lookAgain()) // the link was replaced by a file meanwhile
                continue;
            return fail(EAGAIN);
        }
        const QByteArray linkPath = walk.pathOf(name);
        if (!walk.mayFollow(info.st_uid)) {
            ::close(node);
            const WalkedFolder &in = walk.here();
            QString why = QStringLiteral("belongs to neither this user, root nor the owner of its folder");
            if (info.st_uid == in.info.st_uid && in.vouch == FolderVouch::PlacedByOthers)
                why = QStringLiteral("belongs to the owner of its folder, a folder that someone other than this "
                                     "user or root may have put in its place");
            else if (info.st_uid == in.info.st_uid)
                why = QStringLiteral("belongs to the owner of its folder, which belongs to neither this user, root "
                                     "nor the owner of a link that leads there");
            return Outcome::refused(QStringLiteral("the link %1 %2").arg(QFile::decodeName(linkPath), why));
        }
        if (links++ == MaxLinks) {
            ::close(node);
            return fail(ELOOP);
        }
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlinkat(node, "", target.data(), size_t(target.size()));
        const int code = errno;
        ::close(node);
        if (n < 0)
            return fail(code);
        if (n == target.size())
            return fail(ENAMETOOLONG);
        if (n == 0)
            return fail(ENOENT);
        target.truncate(n);
        walk.followed(info.st_uid);
        if (target.startsWith('/') && !walk.fromRoot())
            return fail(errno);
        pushPathParts(&left, target);
    }
    // The path ends in a folder (".." last, or the root): the folder itself is opened as asked.
    const int fd = ::openat(walk.here().fd, ".", flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    return Reached{fd, walk.herePath(), -1, QByteArray(), false};
}
