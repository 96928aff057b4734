#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QString>

// The update marker (UpdateMarkerName, in the data directory): present from just before
// DKR.MDB is taken away until the new DKR.MDB is complete, indexes and all, and safely on
// the disk. While it exists every program that writes the database holds as for HOLD.TXT
// (AdministrativeHold), and dbmigrate undoes the update that it stands for instead of
// updating.
//
// Below a few lines for people the marker records its run: the file the run kept as DKR.BAK
// and the new DKR.MDB as the run last left it (Identity). An undo removes a DKR.MDB only
// when the record names it as it is now, so neither a marker that someone made beside the
// database (it names no run) nor one whose DKR.MDB another program has written since (a
// writer the marker did not hold) takes the site's data away.
//
// Every change is flushed to the disk together with the folder's entry, so that after a
// power failure the marker is there whenever one of the renames that follow it is.
class UpdateMarker
{
public:
    // What tells one file from any other and from itself changed: where it lies on the disk,
    // its size, when its content last changed and a digest of its first bytes (a database's
    // header, which counts its changes and its pages).
    struct Identity
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        QByteArray head; // hex digest

        bool isValid() const { return size >= 0; }
        bool sameFile(const Identity &other) const { return device == other.device && inode == other.inode; }
        bool operator==(const Identity &other) const = default;
        // "<device>:<inode>:<size>:<modified>:<digest>"
        QByteArray text() const;
        static Identity fromText(const QByteArray &text);
    };

    // The run a marker stands for.
    struct Record
    {
        Identity backup;   // DKR.BAK, the database the run started from
        Identity database; // DKR.MDB, the new database as the run last left it
    };

    // The marker's file name.
    static QString name();
    // The marker of the folder `dir`, found without regard to case; empty when there is none.
    static QString find(const QString &dir);
    // Creates the marker holding `text` and `record`. Fails when a file (or a link) of that
    // name exists.
    static Outcome write(const QString &dir, const QString &text, const Record &record);
    // Puts `text` and `record` in the place of the marker of `dir` (this run's own).
    static Outcome rewrite(const QString &dir, const QString &text, const Record &record);
    // Removes the marker found in `dir` (none there is success).
    static Outcome remove(const QString &dir);

    // The identity of the file at `path` (a link is not followed); Failed with why it cannot
    // be had.
    static Result<Identity> identify(const QString &path);
    // Whether the marker of `dir` stands for the run that kept `backup` and made `database`,
    // both as they are now: Done when it does; Refused saying what does not match otherwise
    // (a marker without a record, one made by someone who neither owns the database nor is
    // root, another file, a file changed since).
    static Outcome namesRun(const QString &dir, const QString &database, const QString &backup);
};
