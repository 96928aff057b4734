#include "GatewayFiles.h"

#include "AtomicFile.h"
#include "SwitchErrors.h"

#include <QFile>

#include <algorithm>

Outcome WriteWholeFile(const QByteArray &nativePath, const QByteArray &bytes)
{
    // Requests and answer copies go by the thousand; the database holds its marks to the
    // same level (its commits too wait for the system's cache), so neither outlives the other
    // by a flush of its own. A killed program still leaves each file whole or not at all.
    // Each is for the site's other programs, whoever wrote what stood at its name before.
    if (AtomicFile::write(nativePath, bytes, AtomicFile::Target::PlainFile, AtomicFile::Sync::Cached,
                          AtomicFile::Access::OpenToSite))
        return Outcome::done();
    return SwitchErrors::fileAccess(QFile::decodeName(nativePath));
}

Outcome WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    return WriteWholeFile(QFile::encodeName(path), bytes);
}

void RemoveLeftoverRequests(const QString &gatewayDirectory)
{
    // "S0000057.REQ", "E0000057.REQ": the names RequestFileName gives.
    AtomicFile::removeLeftoverTemporaries(gatewayDirectory, [](QByteArrayView name) {
        constexpr QByteArrayView Extension(".REQ");
        if (name.size() <= 1 + Extension.size() || (name.front() != 'S' && name.front() != 'E')
            || !name.endsWith(Extension))
            return false;
        const QByteArrayView number = name.sliced(1, name.size() - 1 - Extension.size());
        return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    });
}

void RemoveLeftoverAnswerCopies(const QString &dataDirectory)
{
    // A copy keeps the name of the answer it was copied from, in its letter case.
    AtomicFile::removeLeftoverTemporaries(dataDirectory, [](QByteArrayView name) {
        return name.size() > 4 && name.last(4).compare(".ANS", Qt::CaseInsensitive) == 0;
    });
}

QString GatewayDirectory(const QString &stored)
{
    QString dir = stored.trimmed();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return dir;
}
