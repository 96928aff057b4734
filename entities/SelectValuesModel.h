#pragma once

#include "Outcome.h"

#include <QList>
#include <QSet>
#include <QString>

class Database;
class ReferenceLists;

// What the link editor (the tick-list window) offers and stores in each of its modes:
//   1  "Select Asset Areas"         the areas of location AssetKey        [Asset/Area]
//   3  " Select Asset Event Types"  the event types of location AssetKey  [Asset/Event]
//   9  "Select Organization Persons" the persons whose Organization is KeyName
//   10 "Select Event Persons"       the persons whose EventType is KeyName
//   11 "Select Area Assets"         the locations in area KeyName          [Asset/Area]
//   13 "Select Event Assets"        the locations of event type KeyName    [Asset/Event]
//   15 "Select Search Profile Persons" the persons whose SearchProfile is KeyName
//   16 "Select Event Persons"       the persons whose Storage is KeyName
// The window shows items() with their ticks, lets the user tick, and calls save().
class SelectValuesModel
{
public:
    struct Item
    {
        QString key; // list key: a person's full name, a location's key, a name
        QString text;
        bool ticked = false;
    };

    SelectValuesModel(ReferenceLists &lists, Database &db);

    // Sets the mode and what it edits, and reads the candidates with their current ticks.
    // Refused for an unknown mode, Failed when the read failed (the reason says why).
    Outcome load(int mode, const QString &keyName, int assetKey);
    int Mode() const { return m_mode; }
    QString KeyName() const { return m_keyName; }
    int AssetKey() const { return m_assetKey; }
    QString caption() const;
    static QString caption(int mode);
    static bool isKnownMode(int mode);

    const QList<Item> &items() const { return m_items; }
    void setTicked(const QString &key, bool ticked);
    bool isTicked(const QString &key) const;
    // Stores the ticks in one transaction: links added for newly ticked items, removed (or
    // the person's field emptied) for items no longer ticked; rows of names the list does
    // not show are left alone. Reports a failure through the error box, then gives it back.
    Outcome save();

private:
    Outcome readTicks(QSet<QString> *ticked);

    ReferenceLists &m_lists;
    Database &m_db;
    int m_mode = 0;
    QString m_keyName;
    int m_assetKey = 0;
    QList<Item> m_items;
    QSet<QString> m_loadedTicks; // folded keys ticked when loaded
};
