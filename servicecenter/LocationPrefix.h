#pragma once

#include <QString>
#include <QStringList>

// The location-name prefix that caretrack takes from its command line (dkmain from its own):
// the whole command line, which narrows the task board and some reports to the locations
// whose name begins with it.
class LocationPrefix
{
public:
    // The command line as one text: the arguments after the program's name, joined by one
    // blank each, as the shell handed them over.
    static QString commandLine(const QStringList &arguments);

    // The text with leading and trailing blanks removed (blanks only: a tab is kept).
    static QString trimBlanks(const QString &text);

    // A LIKE pattern (escape character "\") matching every name that begins with `prefix`:
    // the prefix's own "%", "_" and "\" are escaped, so they match only themselves. The
    // match ignores letter case, as SQLite's LIKE does. An empty prefix matches every name.
    static QString likePattern(const QString &prefix);
};
