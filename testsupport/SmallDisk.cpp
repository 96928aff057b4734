/*
 * Runs the system's mount and umount commands for a tmpfs of a given size, and fills a disk by
 * writing one file until the system takes no more.
 */
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

namespace SmallDisk {

bool mount(const QString &folder, int megabytes, QString *why)
{
    QDir().mkpath(folder);
    QProcess mounting;
    mounting.setProcessChannelMode(QProcess::MergedChannels);
    // A tmpfs is sticky and open to everyone unless told otherwise: no site's data folder.
    mounting.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                             QStringLiteral("size=%1m,mode=0755").arg(megabytes), QStringLiteral("tmpfs"),
                                             folder});
    // waitForFinished() is false for a mount command that could not start as well as for one still
    // running after 30 seconds, so errorString() is added to whatever the command printed.
    if (!mounting.waitForFinished(30000) || mounting.exitStatus() != QProcess::NormalExit || mounting.exitCode() != 0) {
        *why = QStringLiteral("a size-limited file system cannot be mounted here: ")
               + QString::fromLocal8Bit(mounting.readAll()).trimmed() + mounting.errorString();
        return false;
    }
    return true;
}

void unmount(const QString &folder)
{
    QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder});
}

bool fill(const QString &filePath)
{
    const int fd = ::open(QFile::encodeName(filePath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Whole blocks keep the number of writes low: with 5000 bytes free, one block of 4096 goes in,
    // and a short write or the single bytes below take the rest.
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    // The last bytes, less than a block.
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
    return true;
}

} // namespace SmallDisk
