#pragma once

#include "Outcome.h"

#include <QString>

// The update marker (UpdateMarkerName, in the data directory): present from just before
// DKR.MDB is taken away until the new DKR.MDB is complete, indexes and all, and safely on
// the disk. While it exists the programs hold as for HOLD.TXT, and dbmigrate puts the old
// database back instead of updating.
//
// Every change is flushed to the disk together with the folder's entry, so that after a
// power failure the marker is there whenever one of the renames that follow it is.
class UpdateMarker
{
public:
    // The marker's file name.
    static QString name();
    // The marker of the folder `dir`, found without regard to case; empty when there is none.
    static QString find(const QString &dir);
    // Creates the marker holding `text`. Fails when a file (or a link) of that name exists.
    static Outcome write(const QString &dir, const QString &text);
    // Removes the marker found in `dir` (none there is success).
    static Outcome remove(const QString &dir);
};
