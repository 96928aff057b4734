#pragma once

#include <QString>
#include <QTextStream>

#include <vector>

// The runs of one benchmarked operation, and, for an operation measured beside its floor,
// the runs of the bare SQL it needs; printed as a row of the benchmark's table.
struct BenchFigures
{
    QString name;
    double targetMs = 0; // 0: none
    std::vector<double> ms = {};
    int refused = 0;
    bool withFloor = false;
    std::vector<double> floorMs = {};
    QString note = {};
    // The most the median may be over the floor's median; 0: no such goal.
    double targetRatio = 0;

    // The heading of the table.
    static void printHeading(QTextStream &out);
    // Median, p95, the floor's median and the ratio of the medians, the goals met or missed:
    // "meets" only when the median is within the time and the ratio within its goal; "no
    // data" where a run found nothing to measure.
    void print(QTextStream &out) const;
    // A wait a person feels, on a line of its own: "<name>: median, p95 (<note>); goal
    // <goal> ms: meets" when the 95th percentile lies within the goal, else "MISSES".
    static void printWait(QTextStream &out, const QString &name, const std::vector<double> &ms, double goalMs,
                          const QString &note);
    // The time below which the share `p` of the runs lie, or "no data".
    static QString milliseconds(const std::vector<double> &ms, double p);
};
