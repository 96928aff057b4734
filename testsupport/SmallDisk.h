#pragma once

#include <QString>

// A small file system of its own (tmpfs) that a test mounts at one of its folders: a disk it
// can fill to its last byte, or a second device. Only root may mount one, as CI runs the
// tests.
namespace SmallDisk {

// Mounts one of `megabytes` at `folder` (made when missing); false, with why, when this
// machine does not let the test mount one.
bool mount(const QString &folder, int megabytes, QString *why);
// Unmounts it again, also while files on it are open (they go with it).
void unmount(const QString &folder);
// Fills the disk that holds `folder` to its last byte with a file of that name there; false
// when the file could not be made.
bool fill(const QString &filePath);

} // namespace SmallDisk
