#pragma once

#include "Outcome.h"

#include <QFile>
#include <QString>

// Logs in folders that other programs and other people share, opened to be appended to.
//
// A link planted at the log's name is not followed, and anything at that name that is not
// a plain file (a folder, a named pipe that would hold the program up) is refused: the log
// never writes into another file, and never waits for one.
class AppendFile
{
public:
    // Opens `path` in `file` for appending, creating it when absent. When it cannot be
    // opened `file` is closed and the reason (without the path) says why: Refused for a link
    // or what is not a plain file, Failed when the system could not open it.
    static Outcome open(QFile &file, const QString &path);
};
