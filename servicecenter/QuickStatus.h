#pragma once

#include "Outcome.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The quick status of the service center: the persons or locations to pick from, and for the
// one picked every reservation that has not ended yet, one line each, by end.
class QuickStatus
{
public:
    enum Kind {
        Person = 0,
        Location = 1
    };

    // One entry of the pick list: its text, and what it stands for. A person entry keeps the
    // person's names themselves, so a last name holding ", " still finds its reservations.
    struct Entry
    {
        QString text;
        int assetId = 0;
        QString lastName;
        QString firstName;
    };

    // The persons ("Last, First", by name) or the locations (by name, without those whose
    // name begins with "Unused", letter case counting). Failed with the database's message.
    static Outcome entries(Database &db, Kind kind, QList<Entry> *entries);

    // "Summary for " and the entry's text, then for each reservation of it that ends after
    // `now`, by end: "From <start> Until <end> in <location> - <space type> : <name>".
    static Outcome summary(Database &db, Kind kind, const Entry &entry, const QDateTime &now, QStringList *lines);
};
