#pragma once

#include "Outcome.h"

#include <QList>
#include <QString>

class Database;

// Every column of DKR.MDB that names a location by its number, and what becomes of its
// rows when the location is deleted. The delete releases the number from all of them in
// its own transaction, and a new location takes a number that none of them names, so a
// location never inherits the reservations, home-location persons, profile steps, wait-list
// requests or links of another that once had its number.
namespace AssetReferences {

enum class OnDelete {
    Remove, // the row goes
    Clear,  // the column becomes 0, "no location"; the row stays
};

struct Column
{
    const char *table;
    const char *field;
    OnDelete onDelete;
};

// In the order a delete works through them; the location's own row is last.
const QList<Column> &columns();

// Removes or clears every row that names `number` (the reservations with the rows linked to
// them, then the columns in order, then the location's row). Runs inside the caller's
// transaction; Failed at the first failed statement, `task` naming its table.
Outcome release(Database &db, int number, QString *task);

// Whether any column names `number`; Failed when the read failed.
Result<bool> isNamed(Database &db, int number);

} // namespace AssetReferences
