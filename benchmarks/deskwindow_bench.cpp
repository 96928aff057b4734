// What a person waits for in dkmain's main window on a large site, with the real windows:
// the program's start to its main window painted, and a click on the letter tab that holds
// every person to the list of 20,000 names painted. Each figure is the processor time the
// program spent (the process's CPU clock, every thread of it), beside the wall time.
//
// A start is measured once per process, as a person starts the program: the benchmark runs
// itself as a child for each start (`--child`). Under callgrind (`valgrind --tool=callgrind
// --instr-atstart=no build/bin/deskwindow_bench --child DATADIR`) the child counts the
// instructions of the start and of the list each in a dump of its own.
//
//   deskwindow_bench [--small | --reservations N] [--iterations N] [DATADIR]

#include "AppControl.h"
#include "BenchFigures.h"
#include "BenchSite.h"
#include "Clock.h"
#include "DeskStart.h"
#include "ProgramStart.h"
#include "frmMain.h"
#include "RuntimeFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QTabBar>
#include <QTextStream>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

QTextStream out(stdout);

// The letter tab of the generated site's persons: every last name begins with "Last".
constexpr int kPersonsTab = 12; // L

// Waits (handling events) until `widget` was painted after the call; false after 60 s.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintWatch() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    void arm() { m_painted = false; }
    bool wait()
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_painted && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return m_painted;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    bool m_painted = false;
};

// One start: the figures on one line, "start <cpu> <wall> list <cpu> <wall> <rows>".
int child()
{
    StartSplashProgram(QStringLiteral("dkmain"), QStringLiteral("DKR"));
    // The main window is painted once it is shown with its list: its first paint event
    // ends the wait.
    QPointer<Desk::frmMain> window;
    std::unique_ptr<PaintWatch> watch;
    QElapsedTimer wall;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    const double cpuAtStart = CpuMs();
    wall.start();
    window = Desk::StartDesk([&watch](Desk::frmMain &main) { watch = std::make_unique<PaintWatch>(&main); });
    if (!window || !watch || !watch->wait())
        return BenchFail(QStringLiteral("the main window was not painted"));
    const double startCpu = CpuMs() - cpuAtStart;
    const double startWall = double(wall.nsecsElapsed()) / 1e6;
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT("dkmain start, main window painted");

    auto *tabs = window->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    auto *list = window->findChild<QListWidget *>(QStringLiteral("ListView1"));
    if (!tabs || !list)
        return BenchFail(QStringLiteral("the main window has no tabs or list"));
    // Settle whatever the start left to do, so that the click is measured alone.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    PaintWatch listWatch(list->viewport());
    const QPoint at = tabs->tabRect(kPersonsTab - 1).center();
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    const double cpuAtClick = CpuMs();
    wall.restart();
    QCoreApplication::postEvent(tabs, new QMouseEvent(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(tabs, new QMouseEvent(QEvent::MouseButtonRelease, at, tabs->mapToGlobal(at), Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
    // Painted with the new tab's names: the paint after the list was filled.
    bool painted = false;
    while (!painted) {
        listWatch.arm();
        if (!listWatch.wait())
            return BenchFail(QStringLiteral("the person list was not painted"));
        painted = tabs->currentIndex() == kPersonsTab - 1 && list->count() > 0;
    }
    const double listCpu = CpuMs() - cpuAtClick;
    const double listWall = double(wall.nsecsElapsed()) / 1e6;
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT("person list painted");
    out << QStringLiteral("start %1 %2 list %3 %4 %5")
               .arg(startCpu, 0, 'f', 3)
               .arg(startWall, 0, 'f', 3)
               .arg(listCpu, 0, 'f', 3)
               .arg(listWall, 0, 'f', 3)
               .arg(list->count())
        << Qt::endl;
    window->close();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const RuntimeFolder runtime;
    PrepareBenchProcess();
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool isChild = args.removeAll(QStringLiteral("--child")) > 0;
    BenchSite bench;
    const QDateTime now = Clock::instance().now();
    if (const int failed =
            bench.start(args, 3, 10, QStringLiteral("usage: deskwindow_bench [--small | --reservations N] [--iterations N] [DATADIR]"),
                        now, isChild ? *new QTextStream(stderr) : out);
        failed != 0)
        return failed;
    if (isChild)
        return child();

    std::vector<double> startCpu, startWall, listCpu, listWall;
    int rows = 0;
    for (int i = 0; i < bench.iterations(); ++i) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), bench.dataDir()});
        if (!run.waitForFinished(300000) || run.exitCode() != 0)
            return BenchFail(QStringLiteral("a start failed: ") + QString::fromLocal8Bit(run.readAllStandardOutput()));
        const QStringList line = QString::fromLatin1(run.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        if (line.size() != 7)
            return BenchFail(QStringLiteral("a start said: ") + line.join(QLatin1Char(' ')));
        startCpu.push_back(line[1].toDouble());
        startWall.push_back(line[2].toDouble());
        listCpu.push_back(line[4].toDouble());
        listWall.push_back(line[5].toDouble());
        rows = line[6].toInt();
    }
    out << QStringLiteral("%1 starts; the list of tab L holds %2 persons").arg(bench.iterations()).arg(rows) << Qt::endl;
    BenchFigures::printWait(out, QStringLiteral("dkmain start, main window painted"), startCpu, 200,
                            QStringLiteral("wall ") + BenchFigures::milliseconds(startWall, 0.5));
    BenchFigures::printWait(out, QStringLiteral("person list painted"), listCpu, 100,
                            QStringLiteral("wall ") + BenchFigures::milliseconds(listWall, 0.5));
    return 0;
}
