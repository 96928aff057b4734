#include "SiteUser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <map>
#include <memory>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The copies of what the site's users run that they may not reach where it lies: a folder open
// to every user, removed when the test program ends. A library keeps the name it is asked for
// by, in lib/, which a program started from a copy searches first.
class Copies
{
public:
    Copies()
        : m_dir(QDir::tempPath() + QStringLiteral("/deskora-site-users-XXXXXX"))
    {
        for (const char *sub : {"", "lib", "bin", "files"}) {
            const QString folder = m_dir.filePath(QLatin1String(sub));
            QDir().mkpath(folder);
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        }
    }

    QString libraries() const { return m_dir.filePath(QStringLiteral("lib")); }

    // The copy of `path` in the folder `sub` under the name `name`, made at the first call.
    QString of(const QString &path, const char *sub, const QString &name)
    {
        const QString copy = m_dir.filePath(QLatin1String(sub) + QLatin1Char('/') + name);
        if (!m_made.contains(copy)) {
            QFile::remove(copy);
            QFile::copy(path, copy);
            ::chmod(QFile::encodeName(copy).constData(), QFileInfo(path).isExecutable() ? 0755 : 0644);
            m_made.insert(copy, path);
        }
        return copy;
    }

    // The libraries `binary` loads, by the name each is asked for and where it is found.
    QList<std::pair<QString, QString>> librariesOf(const QString &binary)
    {
        if (!m_loaded.contains(binary)) {
            QProcess ldd;
            ldd.start(QStringLiteral("ldd"), {binary});
            ldd.waitForFinished(60000);
            QList<std::pair<QString, QString>> found;
            static const QRegularExpression line(QStringLiteral("^\\s*(\\S+) => (/\\S+) \\("),
                                                 QRegularExpression::MultilineOption);
            for (const QRegularExpressionMatch &match : line.globalMatch(QString::fromLocal8Bit(ldd.readAllStandardOutput())))
                found.append({match.captured(1), match.captured(2)});
            m_loaded.insert(binary, found);
        }
        return m_loaded.value(binary);
    }

private:
    QTemporaryDir m_dir;
    QHash<QString, QString> m_made;
    QHash<QString, QList<std::pair<QString, QString>>> m_loaded;
};

Copies &copies()
{
    static Copies made;
    return made;
}

// The files among `paths` that the user may not read where they lie.
QSet<QString> unreachable(uid_t uid, gid_t gid, gid_t group, const QStringList &paths)
{
    int code = -1;
    const QByteArray said = SiteUser::run(
        uid, gid, group, 022,
        [&paths] {
            for (const QString &path : paths)
                std::putchar(::access(QFile::encodeName(path).constData(), R_OK) == 0 ? '1' : '0');
            return 0;
        },
        &code);
    QSet<QString> closed;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (i >= said.size() || said.at(i) != '1')
            closed.insert(paths.at(i));
    }
    return closed;
}

// Whether an entry's number is one of the tests' users' or groups'.
bool ofTheTests(const QByteArray &number)
{
    bool isNumber = false;
    const uint id = number.toUInt(&isNumber);
    return isNumber && id >= SiteUser::FirstId && id <= SiteUser::LastId;
}

// A user database of the test program's own: copies of /etc/passwd and /etc/group, mounted over
// the machine's in a mount namespace that only this test program and what it starts from now on
// see, with the entries of the users and groups the test acts as. The machine's entries that
// would meet the test's are left out: those numbered as the tests' users and groups are
// (FirstId to LastId), and those named as the test's are, whose names also leave the machine's
// groups' listings; so the test's users are its own on any machine. The copies are written in
// place as users are added: the mounts hold the copies' files, not their names.
class OwnUserDatabase
{
public:
    // Gives `uid` an entry (primary group `gid`, named dk<uid>) and a place in the listing of
    // `group`, unless the test gave it one already; false where that could not be done.
    bool give(uid_t uid, gid_t gid, gid_t group)
    {
        if (m_users.count(uid) || (m_asIs && ::getpwuid(uid)))
            return true;
        const QByteArray name = "dk" + QByteArray::number(uid);
        m_users[uid] = name + ":x:" + QByteArray::number(uid) + ':' + QByteArray::number(gid) + "::/nonexistent:/bin/sh";
        m_names[uid] = name;
        groupOf(gid);
        if (group != gid)
            groupOf(group).listed.append(name);
        return written();
    }

    // Entries as lines of /etc/passwd and /etc/group, each in place of the test's own of that
    // number; false where they could not be given.
    bool give(const QByteArrayList &users, const QByteArrayList &groups)
    {
        for (const QByteArray &line : users) {
            const QList<QByteArray> fields = line.split(':');
            if (fields.size() < 7)
                return false;
            const uid_t uid = uid_t(fields.at(2).toUInt());
            m_users[uid] = line;
            m_names[uid] = fields.at(0);
            groupOf(gid_t(fields.at(3).toUInt()));
        }
        for (const QByteArray &line : groups) {
            const QList<QByteArray> fields = line.split(':');
            if (fields.size() < 4)
                return false;
            Group &group = groupOf(gid_t(fields.at(2).toUInt()));
            group.name = fields.at(0);
            group.listed = fields.at(3).isEmpty() ? QByteArrayList() : fields.at(3).split(',');
        }
        return written();
    }

    bool mounted() { return m_mounted || mount(); }

    // The test program's user database is its own already: a user it has stays as it is.
    void takeAsIs() { m_asIs = true; }

    QString file(const QString &name) const { return m_mounted ? m_dir.filePath(name) : QString(); }

private:
    struct Group
    {
        QByteArray name; // empty: dk<gid>, or the machine's for a group outside the tests' numbers
        QByteArrayList listed;
    };

    Group &groupOf(gid_t gid) { return m_groups[gid]; }

    bool written()
    {
        return mounted() && write(QStringLiteral("passwd"), passwdText()) && write(QStringLiteral("group"), groupText());
    }

    bool mount()
    {
        if (!m_dir.isValid() || ::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return false;
        for (const char *file : {"passwd", "group"}) {
            const QString system = QStringLiteral("/etc/") + QLatin1String(file);
            QFile from(system);
            if (!from.open(QIODevice::ReadOnly))
                return false;
            (QByteArray(file) == "passwd" ? m_passwd : m_group) = from.readAll();
            const QString copy = m_dir.filePath(QLatin1String(file));
            if (!write(QLatin1String(file), QByteArray()))
                return false;
            ::chmod(QFile::encodeName(copy).constData(), 0644);
            if (::mount(QFile::encodeName(copy).constData(), QFile::encodeName(system).constData(), nullptr, MS_BIND,
                        nullptr)
                != 0)
                return false;
        }
        m_mounted = true;
        return write(QStringLiteral("passwd"), passwdText()) && write(QStringLiteral("group"), groupText());
    }

    QSet<QByteArray> names() const
    {
        QSet<QByteArray> all;
        for (const auto &[uid, name] : m_names)
            all.insert(name);
        return all;
    }

    QSet<QByteArray> groupNames() const
    {
        QSet<QByteArray> all;
        for (const auto &[gid, group] : m_groups)
            all.insert(group.name.isEmpty() ? "dk" + QByteArray::number(gid) : group.name);
        return all;
    }

    // The machine's users but those that would meet the test's, then the test's own.
    QByteArray passwdText() const
    {
        QByteArray text = SiteUser::passwdWithoutTests(m_passwd, names());
        for (const auto &[uid, line] : m_users)
            text += line + '\n';
        return text;
    }

    // The machine's groups but those that would meet the test's, with the test's users in
    // those they were given; then the test's own.
    QByteArray groupText() const
    {
        QByteArray text;
        std::set<gid_t> found;
        for (const QByteArray &line : SiteUser::groupWithoutTests(m_group, names(), groupNames()).split('\n')) {
            QList<QByteArray> fields = line.split(':');
            if (line.isEmpty())
                continue;
            bool isNumber = false;
            const gid_t gid = fields.size() >= 4 ? gid_t(fields.at(2).toUInt(&isNumber)) : 0;
            if (isNumber && m_groups.count(gid) && !found.count(gid)) {
                found.insert(gid);
                QByteArrayList listed = fields.at(3).isEmpty() ? QByteArrayList() : fields.at(3).split(',');
                listed += m_groups.at(gid).listed;
                fields[3] = listed.join(',');
            }
            text += fields.join(':') + '\n';
        }
        for (const auto &[gid, group] : m_groups) {
            if (!found.count(gid))
                text += (group.name.isEmpty() ? "dk" + QByteArray::number(gid) : group.name) + ":x:"
                        + QByteArray::number(gid) + ':' + group.listed.join(',') + '\n';
        }
        return text;
    }

    // Writes the copy `file` in place.
    bool write(const QString &file, const QByteArray &text)
    {
        QFile copy(m_dir.filePath(file));
        return copy.open(QIODevice::WriteOnly | QIODevice::Truncate) && copy.write(text) == text.size();
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/deskora-user-database-XXXXXX")};
    bool m_mounted = false;
    bool m_asIs = false;
    QByteArray m_passwd;
    QByteArray m_group;
    std::map<uid_t, QByteArray> m_users; // the test's users' lines
    std::map<uid_t, QByteArray> m_names;
    std::map<gid_t, Group> m_groups;
};

OwnUserDatabase &ownUserDatabase()
{
    static OwnUserDatabase database;
    return database;
}

} // namespace

namespace SiteUser {

bool giveEntry(uid_t uid, gid_t gid, gid_t group)
{
    return ::geteuid() != 0 || ownUserDatabase().give(uid, gid, group);
}

bool giveEntries(const QByteArrayList &users, const QByteArrayList &groups)
{
    return ::geteuid() == 0 && ownUserDatabase().give(users, groups);
}

QByteArray passwdWithoutTests(const QByteArray &text, const QSet<QByteArray> &users)
{
    QByteArray kept;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (line.isEmpty()
            || (fields.size() >= 4 && (users.contains(fields.at(0)) || ofTheTests(fields.at(2)) || ofTheTests(fields.at(3)))))
            continue;
        kept += line + '\n';
    }
    return kept;
}

QByteArray groupWithoutTests(const QByteArray &text, const QSet<QByteArray> &users, const QSet<QByteArray> &groups)
{
    QByteArray kept;
    for (const QByteArray &line : text.split('\n')) {
        QList<QByteArray> fields = line.split(':');
        if (line.isEmpty())
            continue;
        if (fields.size() >= 4) {
            if (groups.contains(fields.at(0)) || ofTheTests(fields.at(2)))
                continue;
            QByteArrayList listed;
            for (const QByteArray &name : fields.at(3).split(',')) {
                if (!name.isEmpty() && !users.contains(name))
                    listed.append(name);
            }
            fields[3] = listed.join(',');
        }
        kept += fields.join(':') + '\n';
    }
    return kept;
}

void userDatabaseIsTheTests()
{
    ownUserDatabase().takeAsIs();
}

bool useOwnUserDatabase()
{
    return ::geteuid() == 0 && ownUserDatabase().mounted();
}

QString userDatabaseFile(const QString &name)
{
    return ::geteuid() == 0 ? ownUserDatabase().file(name) : QString();
}

bool become(uid_t uid, gid_t gid, gid_t group)
{
    const gid_t groups[] = {group};
    return ::setgroups(1, groups) == 0 && ::setresgid(gid, gid, gid) == 0 && ::setresuid(uid, uid, uid) == 0;
}

Child start(uid_t uid, gid_t gid, gid_t group, mode_t mask, const std::function<int()> &body)
{
    giveEntry(uid, gid, group);
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        if (!become(uid, gid, group)) {
            std::puts("cannot become the user");
            std::fflush(stdout);
            ::_exit(3);
        }
        ::umask(mask);
        const int code = body();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    ::close(out[1]);
    if (pid < 0) {
        ::close(out[0]);
        return {};
    }
    return {pid, out[0]};
}

QByteArray read(const Child &child, char until)
{
    QByteArray said;
    char c;
    for (ssize_t n; (n = ::read(child.output, &c, 1)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (until && c == until))
            break;
        said.append(c);
    }
    return said;
}

int wait(const Child &child)
{
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ::close(child.output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

void startProgram(QProcess &process, uid_t uid, gid_t gid, gid_t group, mode_t mask, const QString &program,
                  const QStringList &arguments, QProcessEnvironment environment, const QStringList &before)
{
    giveEntry(uid, gid, group);
    Copies &made = copies();
    // What the program loads: its libraries, those put before them and theirs; and the files
    // the sanitizers read at its end.
    QStringList preloaded = environment.value(QStringLiteral("LD_PRELOAD")).split(QRegularExpression(QStringLiteral("[: ]")), Qt::SkipEmptyParts);
    QList<std::pair<QString, QString>> libraries = made.librariesOf(program);
    for (const QString &library : std::as_const(preloaded))
        libraries += made.librariesOf(library);
    static const QStringList Sanitizers{QStringLiteral("ASAN_OPTIONS"), QStringLiteral("LSAN_OPTIONS"),
                                        QStringLiteral("UBSAN_OPTIONS")};
    static const QRegularExpression suppressions(QStringLiteral("suppressions=([^:]+)"));
    QStringList files;
    for (const QString &options : Sanitizers) {
        const QRegularExpressionMatch match = suppressions.match(environment.value(options));
        if (match.hasMatch())
            files.append(match.captured(1));
    }
    QStringList paths{program};
    paths += preloaded;
    paths += files;
    for (const auto &library : std::as_const(libraries))
        paths.append(library.second);
    const QSet<QString> closed = unreachable(uid, gid, group, paths);

    QString runnable = program;
    if (closed.contains(program))
        runnable = made.of(program, "bin", QFileInfo(program).fileName());
    for (QString &library : preloaded) {
        if (closed.contains(library))
            library = made.of(library, "lib", QFileInfo(library).fileName());
    }
    if (!preloaded.isEmpty())
        environment.insert(QStringLiteral("LD_PRELOAD"), preloaded.join(QLatin1Char(':')));
    bool copiedLibrary = false;
    for (const auto &[name, path] : std::as_const(libraries)) {
        if (closed.contains(path)) {
            made.of(path, "lib", name);
            copiedLibrary = true;
        }
    }
    if (copiedLibrary) {
        const QString before = environment.value(QStringLiteral("LD_LIBRARY_PATH"));
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                           made.libraries() + (before.isEmpty() ? QString() : QLatin1Char(':') + before));
    }
    for (const QString &options : Sanitizers) {
        QString value = environment.value(options);
        const QRegularExpressionMatch match = suppressions.match(value);
        if (!match.hasMatch() || !closed.contains(match.captured(1)))
            continue;
        value.replace(match.capturedStart(1), match.capturedLength(1),
                      made.of(match.captured(1), "files", QFileInfo(match.captured(1)).fileName()));
        environment.insert(options, value);
    }

    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QStringLiteral("/"));
    QStringList command{QStringLiteral("--reuid=%1").arg(uid),
                        QStringLiteral("--regid=%1").arg(gid),
                        QStringLiteral("--groups=%1").arg(group),
                        QStringLiteral("--inh-caps=-all"),
                        QStringLiteral("--"),
                        QStringLiteral("/bin/sh"),
                        QStringLiteral("-c"),
                        QStringLiteral("umask %1 && exec \"$0\" \"$@\"").arg(uint(mask), 3, 8, QLatin1Char('0')),
                        runnable};
    if (before.isEmpty())
        process.start(QStringLiteral("setpriv"), command + arguments);
    else
        process.start(before.first(), before.mid(1) + QStringList{QStringLiteral("setpriv")} + command + arguments);
}

QByteArray run(uid_t uid, gid_t gid, gid_t group, mode_t mask, const std::function<int()> &body, int *code)
{
    const Child child = start(uid, gid, group, mask, body);
    if (child.pid < 0) {
        *code = -1;
        return "cannot start a child";
    }
    const QByteArray said = read(child).trimmed();
    *code = wait(child);
    return said;
}

bool waitsForLock(pid_t pid, const QString &lockFile, int withinMs)
{
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    QElapsedTimer waited;
    waited.start();
    do {
        // Its state, the third field after the command's name in parentheses: a process that
        // ended (a zombie, or gone) waits for nothing.
        QFile stat(proc + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray fields = stat.readAll();
        const qsizetype afterName = fields.lastIndexOf(')');
        if (afterName < 0 || fields.mid(afterName + 2, 1) == "Z")
            return false;
        // The lock file as it is named now, among the files the process keeps open.
        struct stat lock;
        if (::stat(QFile::encodeName(lockFile).constData(), &lock) == 0) {
            const QByteArray descriptors = QFile::encodeName(proc) + "/fd";
            bool kept = false;
            if (DIR *dir = ::opendir(descriptors.constData())) {
                while (const dirent *entry = ::readdir(dir)) {
                    struct stat open;
                    kept = kept
                           || (::stat((descriptors + '/' + entry->d_name).constData(), &open) == 0 && !S_ISDIR(open.st_mode)
                               && open.st_dev == lock.st_dev && open.st_ino == lock.st_ino);
                }
                ::closedir(dir);
            }
            if (kept)
                return true;
        }
        QThread::msleep(2);
    } while (waited.elapsed() < withinMs);
    return false;
}

} // namespace SiteUser
