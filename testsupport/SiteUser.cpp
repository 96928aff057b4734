#include "SiteUser.h"

#include <cerrno>
#include <cstdio>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace SiteUser {

bool become(uid_t uid, gid_t gid, gid_t group)
{
    const gid_t groups[] = {group};
    return ::setgroups(1, groups) == 0 && ::setresgid(gid, gid, gid) == 0 && ::setresuid(uid, uid, uid) == 0;
}

Child start(uid_t uid, gid_t gid, gid_t group, mode_t mask, const std::function<int()> &body)
{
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

bool mayRun(uid_t uid, gid_t gid, gid_t group, const char *program)
{
    int code = -1;
    run(
        uid, gid, group, 022, [program] { return ::access(program, X_OK) == 0 ? 0 : 1; }, &code);
    return code == 0;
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

} // namespace SiteUser
