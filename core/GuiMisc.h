#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Small shared helpers of the desk programs that need no window. None of them shows an
// error: a failure comes back to the caller.

// The period text of a reservation: the start as a general date, then " - Permanent",
// " - No Duration", " - " and the end time, " Through " and the day before the end, or
// " Until " and the end.
QString FormatPeriodText(const QDateTime &start, const QDateTime &end, bool permanent);

// The whole of a text file, or empty text when FileExists does not find it, it is a link
// that leads out of its folder or it holds more than MaxTextFileBytes.
constexpr qint64 MaxTextFileBytes = 1024 * 1024;
QString ReadTextFile(const QString &path);

// True when the file at `path` really lies in the folder its path names: a link there may
// point anywhere, and what the shared folders hold is read from them alone.
bool LiesInItsFolder(const QString &path);

// The path ending in "\"; an empty path gives "\". Kept textual: the callers build display
// texts and relative names with it, never open what it returns.
QString WithBackslash(const QString &path);

// True when a regular, non-hidden file (a name starting with "." is hidden here) matches
// the path. The last component may hold the wildcards * and ? and is matched without
// regard to case, as the data files are.
bool FileExists(const QString &path);
// The file FileExists found (first match in name order), or empty text.
QString FindExistingFile(const QString &path);

// The key of a value in a keyed list: a value that reads as a number becomes "<value>",
// anything else its text, so a numeric name is never taken for a position.
// A null value has no key: `ok` is set false ("Invalid use of Null") and empty text returned.
QString CollectionKey(const QVariant &value, bool *ok = nullptr);

// Called by the standard-note picker for each note picked; stores nothing.
void NotifyStandardNotes(const QString &name);
