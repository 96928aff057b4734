#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment that starts a program as on a file system that cannot rename without
// replacing (renameat2 refuses RENAME_NOREPLACE), through a library put before the C
// library, so that the program takes the rename's fallback (a link, then the old name
// removed) by its own paths; and, for one rename picked by the end of its new name (or one
// file created, by a part of its path), a step at which the program is killed, stopped or
// disturbed.
namespace RenameShim {

enum class Kill {
    Never,
    AfterLink,    // right after the new name is linked
    BeforeUnlink, // right before the old name is removed
    BeforeRename, // right before a rename that may replace, to the name `at` ends
    AfterCreate,  // right after a file whose path holds `at` is created
    // Stopped right before that rename: it prints "stopped" and waits until it is killed.
    StopBeforeRename,
    // Stopped (SIGSTOP) right after that creation, once: it prints "stopped" and goes on when
    // it is continued (SIGCONT).
    StopAfterCreate,
    // Killed right before the program's first ftruncate (a file written in place) of the file
    // whose path ends in `at` (of any file when `at` is empty).
    BeforeTruncate,
    // Killed in the middle of the program's first pwrite to the file whose path ends in `at`
    // (a file written in place), once `part` bytes of it are written.
    InsideWrite,
};

struct Step
{
    // How the rename without replacing fails: "EINVAL", "ENOSYS", or empty for a file
    // system that has it (the rename then runs, and only the steps below act).
    QString refusal = QStringLiteral("EINVAL");
    // The end of the new name of the rename the steps act on ("" for none).
    QString at;
    Kill kill = Kill::Never;
    // A file is put at the new name just before the rename, as another program would.
    bool takeName = false;
    // A file moved onto the old name right after the link, as another program would.
    QString moveOntoOld;
    // With InsideWrite: how many bytes of the write are written before the kill.
    qint64 part = 0;
};

// The system's environment with the library and `step` added.
QProcessEnvironment environment(const Step &step = {});

} // namespace RenameShim
