#pragma once

#include "Outcome.h"

#include <QDateTime>
#include <QList>
#include <QString>

class Database;
class ReferenceLists;

// What the link editor (the tick-list window) offers and stores in each of its modes:
//   1  "Select Asset Areas"          the areas of location AssetKey          [Asset/Area]
//   3  " Select Asset Event Types"   the event types of location AssetKey    [Asset/Event]
//   5  "Select Asset Standard Notes" the standard notes of location AssetKey [Asset/StandardNote]
//   9  "Select Organization Persons" the persons whose Organization is KeyName
//   10 "Select Event Persons"        the persons whose EventType is KeyName
//   11 "Select Area Assets"          the locations in area KeyName           [Asset/Area]
//   13 "Select Event Assets"         the locations of event type KeyName     [Asset/Event]
//   14 "Select Occupants"            the occupants of reservation ReservationKey: the rows
//                                    linked to it whose Name begins with "Attend", never
//                                    the blocks of its linked locations
//   15 "Select Search Profile Persons" the persons whose SearchProfile is KeyName
//   16 "Select Storage Persons"      the persons whose Storage is KeyName
//
// Each item remembers whether it was ticked when read; its mark is the difference between
// that and its tick now, and save() writes the marked items only, all in one transaction.
// So a tick toggled twice writes nothing, and what another desk stored meanwhile for
// items this user left alone stays as that desk stored it.
class SelectValuesModel
{
public:
    enum Mark {
        Unchanged, // as stored
        Checked,   // ticked here, not linked when read
        Unchecked  // unticked here, linked when read
    };

    struct Item
    {
        QString key; // list key: a person's full name, a location's key, a name
        QString text;
        bool ticked = false;
        bool stored = false; // ticked when read

        Mark mark() const { return ticked == stored ? Unchanged : ticked ? Checked
                                                                         : Unchecked; }
    };

    SelectValuesModel(ReferenceLists &lists, Database &db);

    // Sets the mode and what it edits (KeyName, AssetKey or, for the occupants,
    // ReservationKey), and reads the candidates with their current ticks. Refused for an
    // unknown mode, Failed when the read failed (the reason says why).
    Outcome load(int mode, const QString &keyName, int assetKey, int reservationKey = 0);
    int Mode() const { return m_mode; }
    QString KeyName() const { return m_keyName; }
    // After an occupant save: the location of the reservation whose occupants were stored.
    int AssetKey() const { return m_assetKey; }
    int ReservationKey() const { return m_reservationKey; }
    QString caption() const;
    // The mode's task text while the list is read: its caption.
    static QString caption(int mode);
    static bool isKnownMode(int mode);

    const QList<Item> &items() const { return m_items; }
    void setTicked(const QString &key, bool ticked);
    bool isTicked(const QString &key) const;
    Mark mark(const QString &key) const;
    // One click on an item: ticked becomes unticked and the reverse.
    void toggle(const QString &key);
    // Ticks every unticked item ("Select All"), or unticks every ticked one ("Unselect All").
    void selectAll();
    void unselectAll();

    // Writes the marked items in one transaction: a link (a link row, the person's field,
    // an occupant row) made for each "Checked" item, removed for each "Unchecked" one. A
    // failure is rolled back, reported through the error box, and given back; the occupant
    // mode's reservation deleted by another desk is Refused with the message to show, and
    // nothing is written. Once stored, the ticks count as read.
    Outcome save();

    // The message of an occupant save whose reservation is gone.
    static QString reservationGoneMessage();

private:
    Outcome readTicks(QList<QString> *tickedKeys);
    Outcome saveItem(const Item &item, QString *task);

    // The reservation that occupant rows copy.
    struct Base
    {
        QString start, end; // as stored
        QDateTime startTime, endTime;
        QString organization, eventType, occupantName;
        int asset = 0;
    };

    ReferenceLists &m_lists;
    Database &m_db;
    int m_mode = 0;
    QString m_keyName;
    int m_assetKey = 0;
    int m_reservationKey = 0;
    QList<Item> m_items;
    Base m_base;
};
