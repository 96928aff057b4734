#pragma once

#include "BareSql.h"

#include <QDateTime>
#include <QString>

class LogFloor;

// The floors of the reservation engine's conflict check and add: the statements the engine
// runs for them, in its order, through BareSql. A statement that the engine changes is
// changed here too, so that the floor does the program's work and nothing more.
class AddFloor
{
public:
    AddFloor(BareSql &bare, const QString &checkSql, const QString &autoNotesSql);
    // False when a statement could not be prepared (see BareSql::error()).
    bool ready() const { return m_ready; }

    // The check's values for a period of an asset, leaving out the reservation `current`
    // (the window shrunk by a minute at each end, as the engine binds it).
    BareSql::Values checkValues(int asset, const QDateTime &start, const QDateTime &end, int current) const;
    // The check as the engine makes it when nothing else of its operation is stored: it
    // stops at the first row found, reading its ID. The rows found, or -1.
    int check(const BareSql::Values &values);

    // The values of one add, made before the clock starts.
    struct Row
    {
        BareSql::Values firstCheck;
        BareSql::Values secondCheck; // its NCurrent set to the new row's number
        BareSql::Values asset;
        BareSql::Values insert;
        BareSql::Values links;
        BareSql::Values autoNotes; // its nReservation set to the new row's number
        BareSql::Values profileNotes;
        BareSql::Values logEntry;    // with the action log on (see LogFloor::entry)
        int secondCheckCurrent = -1; // the index of NCurrent in secondCheck
        int autoNotesReservation = -1;
    };
    Row row(int asset, const QDateTime &start, const QDateTime &end, const QString &name, const QString &last,
            const QString &first, const QString &event, int attendees, int current) const;
    // The add: in one transaction the check, the asset's restrictions and hours, the row,
    // the check again, the linked assets, and the automatic and profile notes written. With
    // `log`, the add's action log entry too: staged in the transaction, moved after it.
    bool add(Row &row, LogFloor *log = nullptr);

private:
    bool writeNote(const QByteArray &category, const QByteArray &name, const QByteArray &note, qint64 cost,
                   qint64 reservation);

    BareSql &m_bare;
    int m_check = -1;
    int m_checkId = -1; // the column the check reads
    int m_assetAllowed = -1;
    int m_assetOpen = -1;
    int m_insert = -1;
    int m_links = -1;
    int m_autoNotes = -1;
    int m_profileNotes = -1;
    int m_category = -1;
    int m_categoryInsert = -1;
    int m_noteFound = -1;
    int m_noteInsert = -1;
    int m_noteUpdate = -1;
    bool m_ready = false;
};
