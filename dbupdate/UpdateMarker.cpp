#include "UpdateMarker.h"

#include "AtomicFile.h"
#include "GuiMisc.h"
#include "Settings.h"
#include "Shutdown.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

QString UpdateMarker::name()
{
    return QString::fromLatin1(UpdateMarkerName);
}

QString UpdateMarker::find(const QString &dir)
{
    return FindExistingFile(JoinPath(dir, name()));
}

bool UpdateMarker::write(const QString &dir, const QString &text, QString *why)
{
    // Exclusive: a marker that is there already belongs to an update that is not ours.
    return AtomicFile::createNew(JoinPath(dir, name()), text.toUtf8(), why);
}

bool UpdateMarker::remove(const QString &dir, QString *why)
{
    const QString path = find(dir);
    if (path.isEmpty())
        return true;
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return AtomicFile::syncFolder(dir, why);
}
