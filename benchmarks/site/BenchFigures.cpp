/*
 * Turns the timed runs of an operation into aligned text: a table row with its verdict, or a
 * single line for a wait. The heading and the rows use the same column widths, so a change to one
 * needs the same change in the other. An empty sample shows as "no data" or gets no verdict, since
 * Percentile() gives 0 for it and 0 would meet any goal.
 */
#include "BenchFigures.h"

#include "BenchSite.h"

#include <QStringList>

namespace {
// Passed negated to arg(), which then pads on the right; a longer name is not cut and pushes its
// row out of line.
constexpr int kNameWidth = 38;
}

QString BenchFigures::milliseconds(const std::vector<double> &ms, double p)
{
    return ms.empty() ? QStringLiteral("no data") : QStringLiteral("%1 ms").arg(Percentile(ms, p), 0, 'f', 3);
}

void BenchFigures::printHeading(QTextStream &out)
{
    out << Qt::endl
        << QStringLiteral("%1 %2  %3  %4  %5")
               .arg(QStringLiteral("operation"), -kNameWidth)
               .arg(QStringLiteral("median"), 11)
               .arg(QStringLiteral("p95"), 11)
               .arg(QStringLiteral("floor median"), 12)
               .arg(QStringLiteral("ratio"), 7)
        << Qt::endl;
}

void BenchFigures::print(QTextStream &out) const
{
    const double median = Percentile(ms, 0.5);
    // Floor and ratio only for the operations measured beside their floor.
    QString floor(21, QLatin1Char(' '));
    // 0 stands for a floor that was not asked for or gave no runs; the ratio is then left out
    // instead of divided by it.
    const double floorMedian = withFloor && !floorMs.empty() ? Percentile(floorMs, 0.5) : 0;
    const bool hasRatio = !ms.empty() && floorMedian > 0;
    const double ratio = hasRatio ? median / floorMedian : 0;
    if (withFloor)
        floor = QStringLiteral("%1  %2")
                    .arg(milliseconds(floorMs, 0.5), 12)
                    .arg(hasRatio ? QString::number(ratio, 'f', 2) : QStringLiteral("no data"), 7);
    // The verdict judges every goal the operation has: its time, and its ratio to the floor.
    QStringList goals;
    bool met = true;
    // One missed goal decides for both: a median of 4.2 ms over a floor of 2 ms, with goals of 3
    // ms and 2.5 x floor, gives "MISSES 3 ms, 2.5 x floor".
    if (targetMs > 0) {
        goals << QStringLiteral("%1 ms").arg(targetMs);
        met = met && median <= targetMs;
    }
    // A ratio goal without a usable floor counts as missed.
    if (targetRatio > 0) {
        goals << QStringLiteral("%1 x floor").arg(targetRatio);
        met = met && hasRatio && ratio <= targetRatio;
    }
    out << QStringLiteral("%1 %2  %3  %4  %5")
               .arg(name, -kNameWidth)
               .arg(milliseconds(ms, 0.5), 11)
               .arg(milliseconds(ms, 0.95), 11)
               .arg(floor)
               .arg(goals.isEmpty() || ms.empty()
                        ? QString()
                        : QStringLiteral("%1 %2").arg(met ? QStringLiteral("meets") : QStringLiteral("MISSES"),
                                                      goals.join(QStringLiteral(", "))));
    // Refused runs are counted apart from ms: 48 timed and 2 refused print as "2 of 50".
    if (refused)
        out << QStringLiteral("  (%1 of %2 refused)").arg(refused).arg(ms.size() + refused);
    if (!note.isEmpty())
        out << QStringLiteral("  ") << note;
    out << Qt::endl;
}

void BenchFigures::printWait(QTextStream &out, const QString &name, const std::vector<double> &ms, double goalMs,
                             const QString &note)
{
    // Judged by the 95th percentile, where print() judges by the median.
    const QString verdict = ms.empty()                       ? QStringLiteral("no data")
                            : Percentile(ms, 0.95) <= goalMs ? QStringLiteral("meets")
                                                             : QStringLiteral("MISSES");
    out << QStringLiteral("%1: median %2, p95 %3 (%4); goal %5 ms: %6")
               .arg(name, milliseconds(ms, 0.5), milliseconds(ms, 0.95), note)
               .arg(goalMs)
               .arg(verdict)
        << Qt::endl;
}
