/*
 * Reads the day's rows with one query and prints them in a single pass. A changed key opens a
 * heading, a subheading or a new innermost group, and a look at the next row tells when the
 * group's totals are due, so rows with equal keys must arrive side by side. With the detail, names
 * gather in m_pending, which run() fills and printPending() empties.
 */
#include "UsageReport.h"

#include "Clock.h"
#include "Formats.h"
#include "Translate.h"
#include "ReportJob.h"
#include "ReportRows.h"
#include "ReportRunGuard.h"
#include "ReportWindow.h"
#include "ServiceReportState.h"

#include <array>

namespace {
QDateTime midnight(const QDate &date)
{
    // UTC has no daylight saving change, so midnight exists on each date.
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

struct BreakdownQuery
{
    const char *query;
    const char *title;
    std::array<const char *, 3> levels;
};

// The table is indexed by the enumeration's number, so its entries must stay in the order of
// UsageReport::Breakdown. The levels are column names of the entry's own query, outermost group
// first.
const BreakdownQuery &breakdownQuery(UsageReport::Breakdown breakdown)
{
    static const BreakdownQuery queries[] = {
        {"A1", "Location Usage Report", {"AreaName", "EventType", "Organization"}},
        {"P1", "Person Usage Report", {"Area", "Organization", "EventType"}},
        {"P2", "Person Usage Report", {"Area2", "Organization", "EventType"}},
        {"P3", "Person Usage Report", {"Area3", "Organization", "EventType"}},
    };
    const int index = int(breakdown);
    // A number outside 0 to 3 takes entry 0, so the array is not read past its ends.
    return queries[index >= 0 && index <= 3 ? index : 0];
}

// A key that no row holds, so that the first row opens a group on every level.
const QString NoKey = QStringLiteral("ZZZZZZZZZZ!");
} // namespace

// Blank names fill up a short line: of six names, the second line holds two names and two blanks.
// With nothing waiting no line is printed, so run() can call it without checking.
void UsageReport::printPending()
{
    if (m_pending.isEmpty())
        return;
    while (m_pending.size() < 4)
        m_pending.append(QString());
    m_job.PrintColumnRow(m_pending.at(0), m_pending.at(1), m_pending.at(2), m_pending.at(3));
    m_pending.clear();
}

Outcome UsageReport::run(Breakdown breakdown, const QDate &day, bool includeDetail, const PrinterChoice &printer)
{
    ReportRunGuard guard(m_state, m_job);
    if (!guard.started())
        return ReportRunGuard::refusal();
    printer.applyOrientation(m_job.printer());
    printer.beginJob(m_job, m_state);
    const QString status = Translate(QStringLiteral("Preparing Report"));
    m_state.status(status, 0);

    const BreakdownQuery &which = breakdownQuery(breakdown);
    const bool locations = breakdown == LocationsByArea;
    ReportRows rows(m_db, QStringLiteral("Run Usage Report"));
    const Result<DbRows> opened = rows.open(QLatin1String(which.query), {{"RStart", midnight(day)}, {"REnd", midnight(day.addDays(1))}});
    if (!opened)
        return Outcome::failed(QStringLiteral("The rows of %1 could not be read").arg(QLatin1String(which.query)));
    const DbRows &found = *opened;

    const QString title = Translate(QLatin1String(which.title));
    const QString dateLine = ReportWindow::dayLine(Clock::instance().now(), day);
    std::array<QString, 3> keys{NoKey, NoKey, NoKey};
    int unreserved = 0, permanent = 0, limited = 0, total = 0;
    m_pending.clear();
    const auto keyOf = [&](const DbRow &row, int level) { return row.text(QLatin1String(which.levels[level])); };

    for (qsizetype i = 0; i < found.size(); ++i) {
        if (m_state.stopRequested())
            break;
        // With three rows the second has i = 1 and shows 33. The body runs only when there are
        // rows, so the divisor is not zero.
        m_state.status(status, int(RoundHalfEven(100.0 * double(i) / double(found.size()))));
        const DbRow &row = found.at(i);

        if (keyOf(row, 0) != keys[0]) {
            keys[0] = keyOf(row, 0);
            m_job.PrintHeading(title, keys[0], dateLine);
        }
        if (keyOf(row, 1) != keys[1]) {
            keys[1] = keyOf(row, 1);
            m_job.PrintSubHeading(keys[1]);
        }
        if (keyOf(row, 2) != keys[2]) {
            keys[2] = keyOf(row, 2);
            unreserved = permanent = limited = total = 0;
        }

        const int perm = int(row.integer("Perm"));
        // A row with another Perm value is neither listed nor counted, though it can still open or
        // end a group.
        if (perm == -2 || perm == -1 || perm == 0) {
            if (includeDetail) {
                const QString name = locations ? row.text("Name")
                                               : row.text("FirstName") + QLatin1Char(' ') + row.text("LastName");
                int &count = perm == -2 ? unreserved : perm == -1 ? permanent
                                                                  : limited;
                // The count is raised only after this block, so zero marks the first name of its
                // category in the group. Names of the category before are flushed first, or they
                // would print under the new caption. For -2 there is no flush, which counts on
                // those rows leading their group.
                if (count == 0) {
                    if (perm != -2)
                        printPending();
                    const char *category = perm == -2   ? "Unreserved"
                                           : perm == -1 ? "Permanently Reserved"
                                                        : "Non-Permanently Reserved";
                    m_job.PrintWideTableRow(keys[2], Translate(QLatin1String(category)));
                }
                m_pending.append(name);
                if (m_pending.size() == 4)
                    printPending();
            }
            (perm == -2 ? unreserved : perm == -1 ? permanent
                                                  : limited) += 1;
            ++total;
        }

        // The group ends before a row that differs on any level.
        const bool last = i + 1 == found.size();
        // The last row is settled first, so that no row after it is read.
        bool ends = last;
        for (int level = 0; level < 3 && !ends; ++level)
            ends = keyOf(found.at(i + 1), level) != keys[level];
        if (!ends)
            continue;
        printPending();
        const std::pair<const char *, int> totals[] = {
            {"Unreserved", unreserved},
            {"Permanent", permanent},
            {"Non-Permanent", limited},
            {"Total", total}};
        for (const auto &[caption, count] : totals)
            m_job.PrintWideTableRow(keys[2] + QLatin1Char(' ') + Translate(QLatin1String(caption)), QString::number(count));
        m_job.PrintRule(5, 5, 5);
        // The next group can have the same innermost key under another subheading. The reset at
        // the key change does not run then, and without this one the counts would carry over.
        unreserved = permanent = limited = total = 0;
    }
    // After a stop, the names of an unfilled line may still be waiting.
    m_pending.clear();
    return m_job.EndPrintJob();
}
