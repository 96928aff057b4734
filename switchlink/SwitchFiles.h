#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct AppError;

// File helpers of the passes, which share their directories with programs that poll them.

// Writes `bytes` as the whole file at `path`: first under a hidden temporary name in the
// same directory, then renamed over the final name, so a reader polling the directory
// never sees half a file, and a link planted at either name is never written through.
// False with *error when the file could not be written.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, AppError *error);
bool WriteWholeFile(const QByteArray &nativePath, const QByteArray &bytes, AppError *error);

// The path of a name that a directory listing gave: always inside `directory`, since the
// name is taken literally (a "\" in it is an ordinary character here, never a separator).
// Empty for names that are not plain entry names ("", ".", "..", anything with a "/").
// Names are the file system's bytes, which need not be valid text.
QByteArray ListedEntryPath(const QByteArray &directory, const QByteArray &name);

// The names (as the file system's bytes, which need not be valid text) of the regular files
// in `directory` whose name ends in `extension` without regard to case, in name order without
// regard to case. Hidden files (dot-files), links and other special files are left out. False when the directory
// cannot be listed.
bool ListFiles(const QString &directory, const QByteArray &extension, QList<QByteArray> *names);

// Reads a small file whole: at most `limit` bytes. A link or special file put in the name's
// place after the listing is not read.
enum class SmallFile {
    Read,
    TooLarge,
    Unreadable
};
SmallFile ReadSmallFile(const QByteArray &nativePath, qint64 limit, QByteArray *bytes);

// A gateway's directory as stored (possibly written with "\" separators) as a local path.
QString GatewayDirectory(const QString &stored);
