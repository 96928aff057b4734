#include "LocationProfileReport.h"

#include "Clock.h"
#include "Database.h"
#include "DeskReportText.h"
#include "Formats.h"
#include "Translate.h"
#include "Progress.h"
#include "ReportJob.h"

#include <algorithm>
#include <array>

namespace {

const QString Procedure = QStringLiteral("Location Profile Report");

// Names four to a row: each into the first empty one of the first three columns, or when
// those are filled into the fourth at the right edge, which prints the row. An empty name
// so takes no column of its own: the next name fills the column it left empty. A last,
// partly filled row follows the others.
void printColumnList(ReportJob &job, const QString &label, const DbRows &rows, const QString &field)
{
    if (rows.isEmpty())
        return;
    job.PrintTableRow(label, QString());
    std::array<QString, 4> columns;
    for (const DbRow &row : rows) {
        const auto empty = std::find_if(columns.begin(), columns.begin() + 3, [](const QString &c) { return c.isEmpty(); });
        if (empty != columns.begin() + 3) {
            *empty = row.text(field);
            continue;
        }
        columns[3] = row.text(field);
        job.PrintColumnRow(columns[0], columns[1], columns[2], columns[3]);
        columns = {};
    }
    if (!columns[0].isEmpty())
        job.PrintColumnRow(columns[0], columns[1], columns[2], columns[3]);
}

// Keeps the first failure; the run goes on without the part that failed.
void noteFailure(const Outcome &failure, Outcome *firstFailure)
{
    if (!firstFailure->isFailed())
        *firstFailure = failure;
}

void printLocation(ReportJob &job, Database &db, const DbRow &asset, Outcome *firstFailure)
{
    const auto text = [&](const char *field) { return asset.text(QLatin1String(field)); };
    const auto amount = [&](const char *field) { return AmountFieldText(asset.value(QLatin1String(field))); };
    const auto pair = [&](const char *label1, const QString &value1, const char *label2, const QString &value2) {
        if (!value1.isEmpty() || !value2.isEmpty())
            job.PrintTableRowPair(Translate(QLatin1String(label1)), value1, Translate(QLatin1String(label2)), value2);
    };

    job.PrintSubHeading(text("Name"));
    // Left out only for a location of no occupancy and no description.
    if (text("MaxOccupancy") + text("Description") != QLatin1String("0"))
        job.PrintTableRowPair(Translate(QStringLiteral("Occupancy")), text("MaxOccupancy"),
                              Translate(QStringLiteral("Description")), text("Description"));
    pair("Base Cost", amount("CostBase"), "Day Cost", amount("CostDay"));
    pair("UnitCost", amount("CostHour"), "Cost Unit (minutes)", text("CostUnit"));
    pair("Jack", text("Jack"), "Port", text("Port"));
    pair("Default Extension", text("DefaultExtension"), "Station Type", text("StationType"));
    if (!text("PbxGateway").isEmpty())
        job.PrintTableRow(QStringLiteral("Switch Interface"), text("PbxGateway"));

    const QVariantMap id{{QStringLiteral("id"), asset.value(QStringLiteral("AssetID"))}};
    if (const Result<DbRows> types = db.query(QStringLiteral("SELECT EventType FROM \"Asset/Event\" WHERE AssetID = :id"), id))
        printColumnList(job, QStringLiteral("Space Types"), *types, QStringLiteral("EventType"));
    else
        noteFailure(types.outcome(), firstFailure);
    if (const Result<DbRows> areas = db.query(QStringLiteral("SELECT AreaName FROM \"Asset/Area\" WHERE AssetID = :id"), id))
        printColumnList(job, QStringLiteral("Areas"), *areas, QStringLiteral("AreaName"));
    else
        noteFailure(areas.outcome(), firstFailure);
}

} // namespace

Outcome LocationProfileReport::print(ReportJob &job, Database &db)
{
    if (!job.isOpen())
        job.BeginPrintJob();
    job.PrintHeading(QStringLiteral("Location Profile Report"), QString(), GeneralDate(Clock::instance().now()));
    Outcome firstFailure;
    if (const Result<DbRows> assets = db.query(QStringLiteral("SELECT * FROM Asset ORDER BY Name"))) {
        for (qsizetype i = 0; i < assets->size(); ++i) {
            ShowProgress(QStringLiteral("Processing Report "), PercentPosition(i, assets->size()));
            const DbRow &asset = assets->at(i);
            if (asset.text(QStringLiteral("Name")).startsWith(QLatin1String("Unused"), Qt::CaseSensitive))
                continue;
            printLocation(job, db, asset, &firstFailure);
        }
    } else {
        noteFailure(assets.outcome(), &firstFailure);
    }
    return EndReportRun(job, firstFailure, Procedure);
}
