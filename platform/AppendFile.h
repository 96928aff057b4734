#pragma once

#include "Outcome.h"
#include "SiteFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Logs in folders that other programs and other people share, opened to be appended to.
//
// A link planted at the log's name is not followed, and anything at that name that is not
// a plain file (a folder, a named pipe that would hold the program up) is refused: the log
// never writes into another file, and never waits for one. A log made new is the site's
// (SiteFile): every user's program writes the same log, whoever began it. A log that names
// people (SiteFile::Others::Nothing) gives others nothing, whatever the umask: one made new,
// one begun after a rotation, and one an older program left open to them, which the next
// program of its owner (or root) that opens it closes to them.
class AppendFile
{
public:
    // Opens `path` in `file` for appending, creating it when absent. When it cannot be
    // opened `file` is closed and the reason (without the path) says why: Refused for a link
    // or what is not a plain file, Failed when the system could not open it. A log made new
    // in the place of `replaces` (the log moved aside just before) gets that file's group and
    // mode. `others` says what the log gives those outside its group.
    static Outcome open(QFile &file, const QString &path, const QString &replaces = QString(),
                        SiteFile::Others others = SiteFile::Others::AsUmaskLeaves);

    // Appends `bytes` to the log at `path`, opened as open() opens it. A program that logs
    // unattended has nobody to tell but its standard error: a log that cannot be opened or
    // written is told there, naming the log and the system's reason, once per log and run.
    // `named` is the log as the user knows it, where `path` reaches it through a folder's
    // descriptor (/proc/self/fd/N/...): it is told by that name.
    static Outcome appendToLog(const QString &path, const QByteArray &bytes, const QString &replaces = QString(),
                               SiteFile::Others others = SiteFile::Others::AsUmaskLeaves,
                               const QString &named = QString());
    // The one rotation of a log: a log at `path` grown past `above` bytes is moved to `aside`,
    // replacing what was there, in one step, and the next line begins a new log (open() with
    // `aside` as what it replaces). Only a plain file is moved: a link at the log's name is
    // left, and the append then refuses it. Failed with the system's reason when the move
    // fails.
    static Outcome rotate(const QString &path, const QString &aside, qint64 above);
    // Tells on standard error that the log at `path` cannot be written and why, unless that
    // log was told already in this run.
    static void tellUnwritableLog(const QString &path, const QString &reason);
};
