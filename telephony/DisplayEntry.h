#pragma once

#include <QDateTime>
#include <QString>

namespace Telephony {

// One reservation of the advance line's spoken list.
struct DisplayEntry
{
    int ReservationID = 0;
    QString Name; // the reserved asset's name
    int Asset = 0;
    QDateTime Start;
    QDateTime Finish;
    bool Permanent = false;
};

} // namespace Telephony
