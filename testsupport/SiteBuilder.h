#pragma once

#include <QString>
#include <QVariantMap>

class Database;

// Test rows put straight into a site's database, as another program might have stored them.

// Inserts one row into `table`: the columns of `values`, with those of `more` added or
// taking their place (a fixture's defaults, then what the test names). Column names are
// quoted, so reserved words and names with "/" serve; every value is bound. Returns the new
// row's rowid; on a failure the running test fails with the database's message and -1
// comes back.
qint64 InsertRow(Database &db, const QString &table, const QVariantMap &values, const QVariantMap &more = {});
