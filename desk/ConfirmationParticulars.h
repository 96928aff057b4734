#pragma once

#include "Outcome.h"

#include <QString>
#include <QStringList>

#include <array>

class Database;
class ReferenceLists;

// What the confirmation window shows of a stored reservation, as texts: its particulars
// from the row, the end as "Until" the end or, for an end in hour 0, "Through" the day
// before; and the note categories its notes grid offers.
struct ConfirmationParticulars
{
    bool found = false; // false: no row has the ID (removed meanwhile), or the read failed
    QString location;
    QString from;
    QString untilTitle; // "Until" or "Through", translated
    QString until;
    QString person;
    QString eventName;
    QString eventType;
    QString organization;
    QString attendees;
    std::array<QString, 3> codes;

    static ConfirmationParticulars read(Database &db, const ReferenceLists &lists, int id);
    // The note categories in the table's order, or why they could not be read.
    static Result<QStringList> noteCategories(Database &db);
};
