#pragma once

#include <QString>

class Database;
class PassHost;
class RequestRow;
class StringBuffer;

// The multi-site lines of a request: the person checked in or out (soft terminal number
// and key, home site, extension, name), the person's global numbers or a phantom number
// from the site's pool, and the reserved desk. Written when the marker file DKRGLOBAL.TXT
// lies in the data directory; a check-in names the desk's second extension even without it.
class MultiSiteBlock
{
public:
    MultiSiteBlock(Database &db, PassHost &host);

    // Whether this installation is multi-site: asked once per request pass.
    static bool markerPresent(const QString &dataDirectory);

    // Appends the block for the current row. Errors go to the row's error rule and the
    // step after the failing one runs.
    void append(const RequestRow &row, StringBuffer &buffer, bool checkOut, bool multiSite);

private:
    // The first Number of the person's phones of `type`; *found false when there is none.
    // A query that cannot run counts as having found an empty number.
    QString phoneNumber(const RequestRow &row, const QString &type, bool *found);
    void poolStep(const RequestRow &row, StringBuffer &buffer, bool checkOut);

    Database &m_db;
    PassHost &m_host;
};
