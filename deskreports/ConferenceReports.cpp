/*
 * Static helpers turn a folder, a report file name and a period into a file list, a preview title
 * and a selection formula. selectionFormula picks a pair of comparisons by type, fills in both
 * moments through formulaDateTime and may append an asset limit. Nothing is kept between calls.
 */
#include "ConferenceReports.h"

#include <QDir>

QStringList ConferenceReports::reportFiles(const QString &folder)
{
    // Name filters match without regard to case unless told otherwise.
    return QDir(folder).entryList({QStringLiteral("*.RPT")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString ConferenceReports::windowTitle(const QString &reportFile)
{
    return QStringLiteral("Deskora - ") + reportFile;
}

QString ConferenceReports::formulaDateTime(const QDateTime &value)
{
    // MM is the month and mm the minute: 5 March 2024, 14:07 gives "2024,03,05,14,07,00".
    return value.toString(QStringLiteral("yyyy,MM,dd,HH,mm,ss"));
}

QString ConferenceReports::selectionFormula(int selectionType, const QDateTime &start, const QDateTime &end,
                                            bool conferenceOnly, const QString &reportFile)
{
    const QString s1 = formulaDateTime(start);
    const QString s2 = formulaDateTime(end);
    QString formula;
    switch (selectionType) {
    case EndTime:
        formula = QStringLiteral("{@EndDateTime} >= DateTime(%1) And {@EndDateTime} <= DateTime(%2)");
        break;
    case Enclosed:
        formula = QStringLiteral("{@StartDateTime} >= DateTime(%1) And {@EndDateTime} <= DateTime(%2)");
        break;
    case AnyOverlap:
        // For 09:00 to 12:00, a reservation ending at 09:00 is selected, while one starting at
        // 12:00 is not.
        formula = QStringLiteral("{@EndDateTime} >= DateTime(%1) And {@StartDateTime} < DateTime(%2)");
        break;
    // StartTime and any unlisted number land here.
    default:
        formula = QStringLiteral("{@StartDateTime} >= DateTime(%1) And {@StartDateTime} <= DateTime(%2)");
        break;
    }
    formula = formula.arg(s1, s2);
    // Every condition is joined by And, so the limit can be appended without brackets.
    if (conferenceOnly) {
        if (reportFile.left(5) == QLatin1String("Notes"))
            formula += QStringLiteral(" And {NoteReport.Asset} < %1").arg(FirstPrivateAsset);
        else
            formula += QStringLiteral(" And {ReservationReport.Asset} < %1").arg(FirstPrivateAsset);
    }
    return formula;
}
