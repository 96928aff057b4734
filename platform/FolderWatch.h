#pragma once

#include <QString>

#include <optional>

// Tells whether a file may have changed without asking the system at each look: the system
// tells a thread of this process of every change in the folders watched (inotify), and the
// thread counts the changes of the names asked about. A file read after watch() handed out a
// count has not changed while unchangedSince(count) holds.
//
// Only where the system tells of every change: a local folder (a network folder does not
// tell of the writes of other machines), a watch the system's limits allow, in the process
// that made it (a child forked from it has no such thread). Elsewhere watch() hands out
// nothing and the caller asks the file's status itself.
class FolderWatch
{
public:
    // Watches the folder of `path` for changes of the entry named as its last part, in any
    // letter case (created, written, its status changed, renamed, removed). The count to
    // read the file under, taken once the watch stands; nothing when the changes of the file
    // cannot be told (also when its folder does not exist).
    static std::optional<quint64> watch(const QString &path);
    // Whether no name watched has changed since `count` was handed out. Asks nothing of the
    // system: the change is known from the moment the watching thread has been told of it,
    // which the system does as the write happens.
    static bool unchangedSince(quint64 count);
};
