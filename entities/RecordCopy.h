#pragma once

#include <QString>

class Database;

// Copies of an existing person's or location's settings onto a new record: every column
// whose source value is not null, except the identifying ones; for a location also its
// area, event type, organization, person, standard-note and automatic-note link rows,
// which replace the destination's. Each copy is whole (one transaction). A missing source
// or destination is reported with a message and changes nothing. False when nothing was
// copied.

bool CopyPersonRecord(Database &db, const QString &destFirst, const QString &destLast, const QString &sourceFirst,
                      const QString &sourceLast);
bool CopyAssetRecord(Database &db, int sourceAsset, int destAsset);
