#pragma once

#include "Database.h"
#include "LargeSite.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include <vector>

// The start that the benchmarks on the large site share: their command line
// "[--small | --reservations N] [--ahead DAYS] [--iterations N] [DATADIR]", a settings folder of their own in a temporary
// folder (DKR.INI naming the data directory, the action log off), so nothing of the
// user's is read, and the site itself, generated unless the data directory holds DKR.MDB.
class BenchSite
{
public:
    // Reads the arguments after the program name. False on an unknown option (--help among
    // them), an option without its value, a second DATADIR or a reservation count below 1000. --reservations N generates the full site with N
    // reservations (LargeSite::scaled). --ahead DAYS makes people book DAYS ahead of
    // today (default 60), the history as long as before but at least a month more. Without
    // --iterations (or with a count below 1) the count is `smallIterations` for --small,
    // else `fullIterations`. Without DATADIR the site goes into the temporary folder.
    bool readArguments(const QStringList &args, int smallIterations, int fullIterations);

    // The start of a benchmark: readArguments(), then prepare(). 0 when the site is ready,
    // else the code the benchmark exits with: BenchUsage(usage) when the arguments are wrong
    // (before anything is made), BenchFail() with prepare()'s message when that failed.
    int start(const QStringList &args, int smallIterations, int fullIterations, const QString &usage,
              const QDateTime &now, QTextStream &out);

    // Makes prepare() work on a copy of an existing site in the temporary folder, so that
    // what one run adds is not there for the next and repeated runs measure the same thing.
    void setFreshCopy(bool copy) { m_freshCopy = copy; }

    // Makes the settings folder, then generates the site (history up to `now`) unless
    // DKR.MDB exists already, saying which on `out`. False with the message in *error.
    bool prepare(const QDateTime &now, QTextStream &out, QString *error);

    bool small() const { return m_small; }
    // The size of the site prepare() generates.
    LargeSite::Size size() const;
    int iterations() const { return m_iterations; }
    QString dataDir() const { return m_dataDir; }
    // DKR.MDB of the data directory.
    QString mainPath() const;
    // A connection to mainPath(), or none with the reason in *error.
    std::unique_ptr<Database> openMain(QString *error) const;
    // Waits until DKR.INI's last change lies far enough back for a program to keep its reading
    // (IniFile::current), as a program finds the settings long after they were set: within
    // two seconds of a change every setting is read from the disk again.
    void waitForSettledSettings() const;
    // Writes DKR.INI again with the text it holds, as another program's write of a setting
    // (to the value it has) does: for the next two seconds every setting read comes from the
    // disk. False when the file could not be read or written.
    bool rewriteSettings() const;

private:
    QTemporaryDir m_temp;
    bool m_small = false;
    int m_reservations = 0; // 0: the full or small size
    int m_daysAhead = 60;
    bool m_freshCopy = false;
    int m_iterations = 0;
    QString m_dataDir;
    QString m_windows; // the Windows directory: DKR.INI
};

// What every benchmark process does before it makes its application object: windows
// offscreen unless QT_QPA_PLATFORM names a platform, and its figures in English (United
// States) formats whatever the machine's locale.
void PrepareBenchProcess();

// Prints `text` on standard output, where a benchmark prints everything, and gives the
// exit code of a benchmark that failed.
int BenchFail(const QString &text);

// The answer to a command line a benchmark cannot read (an option it does not know, --help,
// an option without its value): `usage` on standard error and the exit code 2, given before
// the benchmark makes any file or folder.
int BenchUsage(const QString &usage);

// The value below which the share `p` of the values lie, the nearest rank (0.5: median).
double Percentile(std::vector<double> values, double p);

// The processor time the process has spent so far (every thread of it), in milliseconds.
double CpuMs();

// Milliseconds one call takes.
template<typename F>
double TimedMs(F call)
{
    QElapsedTimer timer;
    timer.start();
    call();
    return double(timer.nsecsElapsed()) / 1e6;
}
