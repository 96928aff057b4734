#pragma once

#include <QDate>

// The service center's working days: Monday to Friday.
class WorkingDay
{
public:
    // The working day after `today`: the next day from Sunday to Thursday, Monday from
    // Friday and Saturday.
    static QDate next(const QDate &today);
};
