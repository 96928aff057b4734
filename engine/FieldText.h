#pragma once

#include <QString>

// How the record classes fit a text into its field. The two orders differ for a text with
// blanks at its start: those count against the length only when cutting comes first.

// The first `length` characters, then blanks removed at both ends.
inline QString CutThenTrim(const QString &value, int length)
{
    return value.left(length).trimmed();
}

// Blanks removed at both ends, then the first `length` characters.
inline QString TrimThenCut(const QString &value, int length)
{
    return value.trimmed().left(length);
}
