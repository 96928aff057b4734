#include "GatewayFiles.h"

#include "AtomicFile.h"
#include "SwitchErrors.h"

#include <QFile>

Outcome WriteWholeFile(const QByteArray &nativePath, const QByteArray &bytes)
{
    // Requests and answer copies go by the thousand; the database holds its marks to the
    // same level (its commits too wait for the system's cache), so neither outlives the other
    // by a flush of its own. A killed program still leaves each file whole or not at all.
    if (AtomicFile::write(nativePath, bytes, AtomicFile::Target::PlainFile, AtomicFile::Sync::Cached))
        return Outcome::done();
    return SwitchErrors::fileAccess(QFile::decodeName(nativePath));
}

Outcome WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    return WriteWholeFile(QFile::encodeName(path), bytes);
}

QString GatewayDirectory(const QString &stored)
{
    QString dir = stored.trimmed();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return dir;
}
