#include "AdministrativeHold.h"

#include "GuiMisc.h"
#include "Settings.h"

QString AdministrativeHold::file(const QString &dataDirectory)
{
    return FindExistingFile(JoinPath(dataDirectory, fileName()));
}

bool AdministrativeHold::isPlaced(const QString &dataDirectory)
{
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
