#pragma once

#include "AmountSum.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

class Outcome;
class QuickReportRun;
class ReportJob;

// How dkmain's reports turn stored values into the texts they print.

// An amount column (ten-thousandths) as the plain number a user typed: "10", "12.5",
// "-0.25", without currency sign or separators; empty when Null. A value that is not a
// whole number is printed as it is stored.
QString AmountFieldText(const QVariant &stored);

// The amount an amount column or an amount the database worked out (a room's cost: its
// base cost plus its hourly and daily costs times the hours and days billed) holds, in
// ten-thousandths; nothing when it is Null or not a number. The database works such an
// amount out exactly in whole numbers and goes on in floating point only where a step
// leaves their range: a floating-point value past the range is an amount beyond it, never
// clamped to its end.
std::optional<AmountSum> StoredSum(const QVariant &stored);
// The same within the range; nothing when it lies beyond it too.
std::optional<qint64> StoredAmount(const QVariant &stored);

// The period of a reservation as the reports print it: within one day the start, "Until"
// and the end's time; over several days "Through" and the last day when the end falls in
// hour 0 (a booking up to midnight names its last day, not the day after), else "Until"
// and the end. With `startAsTime` the start of a one-day period shows its time only (its
// heading already names the day). The joining words are translated.
QString ReservationPeriodText(const QDateTime &start, const QDateTime &end, bool startAsTime = false);

// The position of row `index` of `count` rows in per cent, 0 to 100; 0 when there are none.
int PercentPosition(qsizetype index, qsizetype count);

// The end of a report run, whatever happened in it: the job is ended (delivering what was
// printed) and the progress display closed; then a failure met on the way (`failure`, Done
// when there was none) is shown in the database's error box under `procedure` and comes back
// Failed. Otherwise what EndPrintJob answered
// (it shows its own failures), a cancelled save dialog or mail coming back Done: the user's
// own choice is not reported.
Outcome EndReportRun(ReportJob &job, const Outcome &failure, const QString &procedure);
