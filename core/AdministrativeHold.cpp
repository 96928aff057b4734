/*
 * Answers whether a data directory is held, by looking for the hold file or the update marker.
 * Lookups given a path ask the file system on each call, while those given a FolderFiles search
 * names already read.
 */
#include "AdministrativeHold.h"

#include "FolderFiles.h"
#include "GuiMisc.h"
#include "Settings.h"

QString AdministrativeHold::file(const QString &dataDirectory)
{
    return FindExistingFile(JoinPath(dataDirectory, fileName()));
}

bool AdministrativeHold::isPlaced(const QString &dataDirectory)
{
    // The marker is looked for only when no hold file was found.
    return !file(dataDirectory).isEmpty() || updating(dataDirectory);
}

bool AdministrativeHold::isPlaced()
{
    return isPlaced(DataDirectory());
}

bool AdministrativeHold::updating(const QString &dataDirectory)
{
    return FileExists(JoinPath(dataDirectory, QString::fromLatin1(UpdateMarkerName)));
}

QString AdministrativeHold::file(const FolderFiles &dataDirectory)
{
    const QString found = dataDirectory.find(fileName());
    return found.isEmpty() ? QString() : JoinPath(dataDirectory.folder(), found);
}

bool AdministrativeHold::updating(const FolderFiles &dataDirectory)
{
    return dataDirectory.has(QString::fromLatin1(UpdateMarkerName));
}
