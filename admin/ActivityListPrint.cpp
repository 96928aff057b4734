/*
 * Turns the rows of an activity list into a printed report. `print` sets up the printer, runs one
 * job from heading to last row, then puts the printer back. For each row it asks `label` for the
 * text that stands for the icon number.
 */
#include "ActivityListPrint.h"

#include "Formats.h"
#include "Translate.h"
#include "ReportJob.h"
#include "ReportPrinter.h"

QString ActivityListPrint::label(int icon)
{
    const char *text = nullptr;
    switch (icon) {
    case 4:
    case 9:
        text = "Guest Extension";
        break;
    case 28:
    case 29:
        text = "Equipment";
        break;
    case 5:
    case 10:
        text = "Linked Attendee";
        break;
    case 1:
    case 6:
        text = "Permanent Office";
        break;
    case 3:
    case 8:
        text = "Conference Room";
        break;
    case 2:
    case 7:
        text = "Non-Perm. Office";
        break;
    case 26:
    case 27:
        text = "Wait List";
        break;
    case 21:
    case 25:
    case 30:
        text = "Work Request";
        break;
    case ActivityList::Cancellation:
        // The row of a cancelled reservation names what it is, as every other row does.
        text = "Cancellation";
        break;
    default:
        // Left before the translation, so `Translate` is not handed a null `text`; such a row
        // still prints, with an empty label.
        return QString();
    }
    return Translate(QString::fromLatin1(text));
}

Outcome ActivityListPrint::print(ReportJob &job, const QString &caption, const QDate &firstDay,
                                 const QList<ActivityRow> &rows, bool noPageChecks)
{
    ReportPrinter &printer = job.printer();
    const QPageLayout::Orientation before = printer.orientation();
    printer.setOrientation(QPageLayout::Landscape);
    job.BeginPrintJob(noPageChecks);
    job.PrintHeading(Translate(QStringLiteral("Reservation Activity")), caption,
                     Translate(QStringLiteral("Activity After")) + QLatin1Char(' ') + ShortDate(firstDay));
    // Column numbers count from 1, so 3 reads index 2; `value` gives an empty text when a row has
    // too few columns.
    const auto column = [](const ActivityRow &row, int n) { return row.columns.value(n - 1); };
    for (const ActivityRow &row : rows) {
        job.PrintListRow(label(row.icon),
                         column(row, 3) + QLatin1Char(' ') + column(row, 4) + QLatin1Char(' ') + column(row, 5),
                         QString(), column(row, 6), column(row, 7));
    }
    // The result is held until the orientation is back, so a job that fails restores the printer
    // too.
    const Outcome ended = job.EndPrintJob();
    printer.setOrientation(before);
    return ended;
}
