#pragma once

#include "Outcome.h"

#include <QString>

class Database;

// Copies of an existing person's or location's settings onto a new record: every column
// whose source value is not null, except the identifying ones; for a location also its
// area, event type, organization, person, standard-note and automatic-note link rows,
// which replace the destination's. Each copy is whole (one transaction). A missing source
// or destination is shown with a message, changes nothing and is refused with that reason;
// a failed statement goes to the error box and comes back Failed.

Outcome CopyPersonRecord(Database &db, const QString &destFirst, const QString &destLast, const QString &sourceFirst,
                         const QString &sourceLast);
Outcome CopyAssetRecord(Database &db, int sourceAsset, int destAsset);
