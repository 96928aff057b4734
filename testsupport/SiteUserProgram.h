#pragma once

#include <QByteArray>

#include <functional>

#include <sys/types.h>

// A program of one user of a shared site, in a process of its own forked from the test, that
// does what it is told a line at a time and answers each line with one line: a second desk
// that opens, reads and writes the site's files between the test's own steps.
//
// As root it runs as the user `uid` with the primary group `uid` and the site's group `group`,
// as setpriv --reuid --regid --groups starts a program; otherwise as the test's own user. The
// state it keeps between lines lives in what `serve` holds (shared pointers captured by value
// are the program's own after the fork).
class SiteUserProgram
{
public:
    using Serve = std::function<QByteArray(const QByteArray &command)>;

    SiteUserProgram(uid_t uid, gid_t group, Serve serve);
    // Ends the program as a user closes it.
    ~SiteUserProgram();
    SiteUserProgram(const SiteUserProgram &) = delete;
    SiteUserProgram &operator=(const SiteUserProgram &) = delete;

    // The answer to `command` (its line breaks become blanks); "no answer" when none came
    // within `waitMs`, and the program is ended then.
    QByteArray ask(const QByteArray &command, int waitMs = 20000);

private:
    void end();

    pid_t m_pid = -1;
    int m_to = -1;
    int m_from = -1;
};
