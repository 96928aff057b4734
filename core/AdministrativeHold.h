#pragma once

#include <QString>

class FolderFiles;

// The administrative hold on a site: while HOLD.TXT lies in the data directory nobody
// reserves or vacates through a kiosk, telephone callers hear that the service is not
// available, the batch programs wait and the programs that watch for a shutdown end. The
// file's text is the reason shown. Its name is found in any letter case, as the site's
// files come from Windows desks; a hidden file (a leading dot) or a folder of that name is
// no hold.
//
// The update marker (UpdateMarkerName) holds every program that writes the database the same
// way while a database update runs or after one was interrupted: DKR.MDB may then be missing
// or half made, and a write into it would be lost when the update is undone, or would keep
// the update from being undone. It is looked for by the same rules. isPlaced() is the one
// question every writer asks.
// The file in the data directory that dbmigrate keeps there from just before it takes
// DKR.MDB away until the new DKR.MDB is complete. While it exists DKR.MDB may be missing
// or half made, so the programs treat it like HOLD.TXT; a dbmigrate run that finds it puts the
// old database back when the marker names the files as its run left them, and otherwise says
// what does not match and removes nothing.
inline constexpr char UpdateMarkerName[] = "DBMIGRATE.RUN";

class AdministrativeHold
{
public:
    static QString fileName() { return QStringLiteral("HOLD.TXT"); }
    // The hold file of `dataDirectory`; empty when no hold file lies there.
    static QString file(const QString &dataDirectory);
    // Whether the programs that write the database are held: HOLD.TXT or the update marker
    // lies in `dataDirectory`.
    static bool isPlaced(const QString &dataDirectory);
    // In the data directory the settings name.
    static bool isPlaced();
    // Whether the update marker lies in `dataDirectory`.
    static bool updating(const QString &dataDirectory);
    // The same two, in the names of the data directory read once: a check that asks both
    // reads the folder once.
    static QString file(const FolderFiles &dataDirectory);
    static bool updating(const FolderFiles &dataDirectory);
};
