#pragma once

#include "Outcome.h"

#include <QString>

class QSqlError;

// A failed statement of the bulk copy, which works on the connection itself, as the failure
// the update reports: SQLite's result code and its own words (the driver's where it has
// none), after `what` when given.
Outcome SqlFailure(const QSqlError &error, const QString &what = QString());
