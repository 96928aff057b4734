#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QString>

// The passes' own file helpers: writing a request or an answer copy into a gateway's
// directory, which the answering side polls, and reading a gateway's stored directory.

// Writes `bytes` as the whole file at `path`: first under a hidden temporary name in the
// same directory, then renamed over the final name, so a reader polling the directory
// never sees half a file. A link or anything but a plain file at the final name is refused
// and left as it is: it is neither written through nor replaced. The folder's group may read
// and write the file (as SiteFile gives a new file of its folder), whoever made the file it
// replaces.
// Fails with the file access error when the file could not be written.
Outcome WriteWholeFile(const QString &path, const QByteArray &bytes);
Outcome WriteWholeFile(const QByteArray &nativePath, const QByteArray &bytes);

// Remove what pbxlink's writes ended halfway left (AtomicFile's rule: once no writer holds
// it and it has stood long enough): the temporaries of its request files in a gateway's
// directory, and of its answer copies in the data directory. Nothing else is touched: the
// answering side's temporaries in a gateway's directory are its own to remove.
void RemoveLeftoverRequests(const QString &gatewayDirectory);
void RemoveLeftoverAnswerCopies(const QString &dataDirectory);

// A gateway's directory as stored (possibly written with "\" separators) as a local path.
QString GatewayDirectory(const QString &stored);
