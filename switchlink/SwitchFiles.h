#pragma once

#include <QByteArray>
#include <QString>

struct AppError;

// File helpers of the passes, which share their directories with programs that poll them.

// Writes `bytes` as the whole file at `path`: first under a hidden temporary name in the
// same directory, then renamed over the final name, so a reader polling the directory
// never sees half a file. False with *error when the file could not be written.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, AppError *error);

// The path of a name that a directory listing gave: always inside `directory`, since the
// name is taken literally (a "\" in it is an ordinary character here, never a separator).
// Empty for names that are not plain entry names ("", ".", "..", anything with a "/").
QString ListedEntryPath(const QString &directory, const QString &name);

// A gateway's directory as stored (possibly written with "\" separators) as a local path.
QString GatewayDirectory(const QString &stored);
