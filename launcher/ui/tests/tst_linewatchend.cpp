// linewatch as a process on the demo and an X server of its own, its main() started with two
// lines (linewatch AI), ended by SIGTERM: what the end did with the lines is said, and no
// question is left for a reader to take as still open.

#include "BuildTree.h"
#include "ChildProcess.h"
#include "DemoSite.h"
#include "LineMonitor.h"
#include "LinewatchProgram.h"
#include "PrivateXServer.h"
#include "RuntimeFolder.h"
#include "frmMain.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstring>

#include <unistd.h>

namespace {

// The argument that makes this program linewatch, ended by SIGTERM once its lines run.
constexpr char EndingLinewatch[] = "--ending-linewatch";

} // namespace

class tst_LinewatchEnd : public QObject
{
    Q_OBJECT

public:
    static int endingLinewatch(int argc, char **argv)
    {
        const RuntimeFolder runtime;
        QApplication app(argc, argv);
        // The prompt files lie beside the programs.
        Linewatch::LinewatchProgram program(BuildTree::programFolder());
        if (!program.start(QStringLiteral("AI")) || !program.window()) {
            ChildProcess::say(QStringLiteral("step missing: linewatch did not start"));
            return 4;
        }
        Linewatch::frmMain *window = program.window();
        // Once both lines run and the window has heard of them.
        auto *look = new QTimer(window);
        look->setInterval(20);
        QObject::connect(look, &QTimer::timeout, window, [window, look] {
            if (window->monitor().InstanceTotal() < 2)
                return;
            look->stop();
            QTimer::singleShot(0, window, [] {
                ChildProcess::say(QStringLiteral("running"));
                ::kill(::getpid(), SIGTERM);
            });
        });
        look->start();
        return ChildProcess::runUntilTheEnd();
    }

private slots:
    void aSignalSaysWhatBecomesOfTheLines()
    {
        DemoSite demo;
        QVERIFY2(demo.isValid(), qPrintable(demo.error()));
        demo.use();
        const PrivateXServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        QByteArray output;
        const int code = ChildProcess::runSelf({QLatin1String(EndingLinewatch)},
                                               server.environment(QProcessEnvironment::systemEnvironment()), &output);
        output += "exit code " + QByteArray::number(code);
        QVERIFY2(output.contains("running\n") && !output.contains("step missing: ") && !output.contains("returned: ")
                     && !output.contains("ran on"),
                 output.constData());
        QVERIFY2(code == 143, output.constData());
        QVERIFY2(output.contains("linewatch: ending on SIGTERM."), output.constData());
        QVERIFY2(output.contains("linewatch: the telephony applications on lines ")
                     && output.contains(" end with the program, in the middle of any call they serve; none was stopped "
                                        "first."),
                 output.constData());
        // No question of the orderly close is written down as if it still waited.
        QVERIFY2(!output.contains("Not asked"), output.constData());
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], EndingLinewatch) == 0)
        return tst_LinewatchEnd::endingLinewatch(argc, argv);
    QApplication app(argc, argv);
    tst_LinewatchEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_linewatchend.moc"
