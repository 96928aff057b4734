/*
 * Forks a child that takes commands over one pipe and answers over another, a line each way. ask()
 * writes a line and reads the answer byte by byte; end() closes the pipes and reaps the child. The
 * test's pipe ends are kept in one list shared by the objects, which a new child closes.
 */
#include "SiteUserProgram.h"

#include "SiteUser.h"

#include <QElapsedTimer>
#include <QList>

#include <csignal>
#include <cstdio>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The test's ends of the pipes of every program still running: a program started later must
// not hold them, or the earlier one would never see its end.
QList<int> &testEnds()
{
    static QList<int> ends;
    return ends;
}

[[noreturn]] void run(uid_t uid, gid_t group, const SiteUserProgram::Serve &serve, int in, int out)
{
    if (::geteuid() == 0 && !SiteUser::become(uid, uid, group))
        ::_exit(3);
    FILE *commands = ::fdopen(in, "r");
    char line[256];
    while (commands && std::fgets(line, sizeof line, commands)) {
        const QByteArray answer = serve(QByteArray(line).trimmed()).simplified() + '\n';
        if (::write(out, answer.constData(), size_t(answer.size())) != answer.size())
            break;
    }
    ::_exit(0);
}

} // namespace

SiteUserProgram::SiteUserProgram(uid_t uid, gid_t group, Serve serve)
{
    if (::geteuid() == 0)
        SiteUser::giveEntry(uid, uid, group);
    int to[2];
    int from[2];
    if (::pipe(to) != 0 || ::pipe(from) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(to[1]);
        ::close(from[0]);
        for (const int other : std::as_const(testEnds()))
            ::close(other);
        run(uid, group, serve, to[0], from[1]);
    }
    ::close(to[0]);
    ::close(from[1]);
    m_to = to[1];
    m_from = from[0];
    testEnds() << m_to << m_from;
}

SiteUserProgram::~SiteUserProgram()
{
    end();
}

QByteArray SiteUserProgram::ask(const QByteArray &command, int waitMs)
{
    const QByteArray line = QByteArray(command).replace('\n', ' ') + '\n';
    if (m_pid <= 0 || ::write(m_to, line.constData(), size_t(line.size())) != line.size())
        return "no program";
    QByteArray answer;
    QElapsedTimer waited;
    waited.start();
    while (!answer.endsWith('\n')) {
        pollfd ready = {m_from, POLLIN, 0};
        // `waitMs` covers the whole answer, not a single byte: with 20000 given and 15000 gone,
        // the next poll waits at most 5000.
        const int left = int(qMax<qint64>(0, waitMs - waited.elapsed()));
        char byte = 0;
        if (::poll(&ready, 1, left) <= 0 || ::read(m_from, &byte, 1) != 1) {
            ::kill(m_pid, SIGKILL);
            // The kill must come first: waitpid in end() has no time limit, and a child stuck in
            // `serve` would not notice its closed pipe.
            end();
            return "no answer";
        }
        answer.append(byte);
    }
    return answer.trimmed();
}

void SiteUserProgram::end()
{
    if (m_pid <= 0)
        return;
    // Taken off the list along with the closing, as the system reuses descriptor numbers: a later
    // child would otherwise close one that no longer belongs to this pipe.
    testEnds().removeAll(m_to);
    testEnds().removeAll(m_from);
    ::close(m_to);
    ::close(m_from);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}
