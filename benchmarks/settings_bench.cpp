// The settings file's own costs, per operation, on a DKR.INI of the size the programs write
// (a few dozen keys in a handful of sections):
//  - "load after a change": a setting read (IniFile::current and one key, as the programs
//    read every setting) right after another handle changed the file;
//  - "write by rename": one key set through a temporary renamed over the file;
//  - "write in place": one key set in a file with a second (hard) name, which a rename would
//    split from it, so it is written in place behind its journal.
//
//   settings_bench [--iterations N] [FOLDER]
//
// FOLDER (default: a temporary folder) gets the files. Under callgrind, run with
// `valgrind --tool=callgrind --collect-atstart=no`: only the operations themselves are
// counted, each set dumped on its own under its name; its count over the operations printed
// is the figure per operation (the first operation of each set, which warms up, left out).
// Another handle's change before each load makes the reading kept in the process stale, as a
// change by another program does (which adds one status call, to find that out).

#include "BenchSite.h"
#include "IniFile.h"
#include "RuntimeFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

QTextStream out(stdout);

// A settings file as the programs leave it: five sections, 40 keys.
QByteArray settingsText()
{
    QByteArray text;
    for (int s = 0; s < 5; ++s) {
        text += "[Section" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 8; ++k)
            text += "Key" + QByteArray::number(k) + "=Value of key " + QByteArray::number(k) + " in section "
                    + QByteArray::number(s) + "\r\n";
        text += "\r\n";
    }
    return text;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs `operation` `iterations` + 1 times, `between` before each outside the clock and the
// count; prints the median of all but the first.
void measure(const char *name, int iterations, const std::function<void(int)> &between,
             const std::function<bool(int)> &operation)
{
    std::vector<double> ms;
    int failed = 0;
    for (int i = 0; i <= iterations; ++i) {
        between(i);
        QElapsedTimer timer;
        if (i > 0)
            CALLGRIND_TOGGLE_COLLECT;
        timer.start();
        const bool done = operation(i);
        const double took = double(timer.nsecsElapsed()) / 1e6;
        if (i > 0)
            CALLGRIND_TOGGLE_COLLECT;
        if (!done)
            ++failed;
        else if (i > 0)
            ms.push_back(took);
    }
    CALLGRIND_DUMP_STATS_AT(name);
    out << QStringLiteral("%1: median %2 ms, %3 operations%4\n")
               .arg(QLatin1String(name))
               .arg(median(ms), 0, 'f', 4)
               .arg(iterations)
               .arg(failed ? QStringLiteral(", %1 FAILED").arg(failed) : QString());
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    const RuntimeFolder runtime;
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int iterations = 200;
    bool counted = true;
    if (const qsizetype at = args.indexOf(QStringLiteral("--iterations")); at >= 0 && at + 1 < args.size()) {
        iterations = args.at(at + 1).toInt(&counted);
        args.remove(at, 2);
    }
    if (!counted || iterations < 1 || args.size() > 1 || (args.size() == 1 && args.first().startsWith(QLatin1Char('-'))))
        return BenchUsage(QStringLiteral("usage: settings_bench [--iterations N] [FOLDER]"));
    QTemporaryDir temporary;
    const QString folder = args.isEmpty() ? temporary.path() : args.first();
    QDir().mkpath(folder);

    const QString path = folder + QStringLiteral("/DKR.INI");
    if (!writeFile(path, settingsText())) {
        out << "cannot write " << path << "\n";
        return 1;
    }
    const auto value = [](int i) { return QStringLiteral("changed %1").arg(i); };

    // Another handle changes the file before each read, as another program would.
    measure(
        "load after a change", iterations,
        [&](int i) { IniFile(path).setValue(QStringLiteral("Section2"), QStringLiteral("Key3"), value(i)); },
        [&](int i) {
            return IniFile::current(path)->profileString(QStringLiteral("Section2"), QStringLiteral("Key3"), QString())
                   == value(i);
        });

    measure(
        "write by rename", iterations, [](int) {},
        [&](int i) {
            return bool(IniFile(path).setValue(QStringLiteral("Section4"), QStringLiteral("Key5"), value(i)));
        });

    const QString other = folder + QStringLiteral("/DKR-LINK.INI");
    QFile::remove(other);
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) != 0) {
        out << "cannot link " << other << "\n";
        return 1;
    }
    measure(
        "write in place", iterations, [](int) {},
        [&](int i) {
            return bool(IniFile(path).setValue(QStringLiteral("Section4"), QStringLiteral("Key5"), value(i)));
        });
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && info.st_nlink < 2)
        out << "(the file lost its second name: this build writes by rename only)\n";
    return 0;
}
