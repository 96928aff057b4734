#pragma once

#include "Outcome.h"

#include <QDate>
#include <QString>

#include <functional>

class Database;

// Sets one new end on every permanent reservation that has not ended yet: the desk's
// administrator tool. The fast way edits the rows directly, with no check at all (the end
// becomes the chosen day at midnight, also when it lay later); permanent reservations that
// start on or after that moment are left alone, since the edit would end them before they
// start. The checked way changes each reservation through Reservation::Save, which checks
// the new period; a refused one is reported with the check's reason, keeps its end, and the
// run goes on.
class PermanentExtend
{
public:
    struct Summary
    {
        int rows = 0;     // permanent reservations not ended yet
        int extended = 0; // of them, stored with the new end
    };

    explicit PermanentExtend(Database &db);

    // `dayText` is the date box's text of the chosen day, written into TextEnd on the fast way.
    // `progress` gets the text and the position percentage of each row, then an empty text.
    Result<Summary> run(const QDate &day, const QString &dayText, bool fast,
                        const std::function<void(const QString &, int)> &progress = {});

    // "Extending Reservations to " and the day's text.
    static QString progressText(const QString &dayText);

private:
    Database &m_db;
};
