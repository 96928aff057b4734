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

Outcome UpdateMarker::write(const QString &dir, const QString &text)
{
    // Exclusive: a marker that is there already belongs to an update that is not ours.
    return AtomicFile::createNew(JoinPath(dir, name()), text.toUtf8());
}

Outcome UpdateMarker::remove(const QString &dir)
{
    const QString path = find(dir);
    if (path.isEmpty())
        return Outcome::done();
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return Outcome::failed(QString::fromLocal8Bit(std::strerror(errno)));
    return AtomicFile::syncFolder(dir);
}
