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
// (Identity), the new DKR.MDB by where it lies on the disk, and the mark the run puts into
// that file's header (its application_id) in the commit that completes it. An undo removes a
// DKR.MDB only when the record names that very file and the file still holds what its header
// held when the run began: a marker that someone made beside the database names no run, the
// marker of a run that completed its file (one put back after the run, say) never takes the
// file away, nor does that of an earlier run whose new file's place a later run's took. Nothing
// else of the new file counts: whoever merely reads it after a kill folds its write-ahead log
// into it, which changes its size, its time and its header, but not where it lies nor the mark.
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

    // The marks of a run's new database: its header's application_id as the run found it, and
    // what the run writes there in the commit that completes the file (never 0, never the other).
    struct RunMark
    {
        quint32 mark = 0;
        quint32 before = 0;
    };

    // The run a marker stands for.
    struct Record
    {
        Identity backup;   // DKR.BAK, the database the run started from
        Identity database; // DKR.MDB, the new database; only where it lies counts
        RunMark marks;
    };

    // What the marker's run left of DKR.MDB.
    enum class RunFile {
        Incomplete, // the run's own file, which it had not completed: the undo removes it
        Complete,   // the run's own file, which it completed: the update stands
    };

    // The marker's file name.
    static QString name();
    // The marker of the folder `dir`, found without regard to case; empty when there is none.
    static QString find(const QString &dir);
    // Creates the marker holding `text` and `record`. Fails when a file (or a link) of that
    // name exists.
    static Outcome write(const QString &dir, const QString &text, const Record &record);
    // Removes the marker found in `dir` (none there is success).
    static Outcome remove(const QString &dir);

    // The identity of the file at `path` (a link is not followed); Failed with why it cannot
    // be had.
    static Result<Identity> identify(const QString &path);
    // The marks of a run whose new database is the file at `path` now. Failed with why the
    // file cannot be read.
    static Result<RunMark> newMark(const QString &path);
    // Whether the marker of `dir` stands for the run that kept `backup` as it is now and made
    // `database`, and what that run left of it; Refused saying what does not match otherwise
    // (a marker without a record, one made by someone who neither owns the database nor is
    // root, another file, a backup changed since).
    static Result<RunFile> namesRun(const QString &dir, const QString &database, const QString &backup);
};
