/*
 * Starts this test program again as a child and follows it from both ends. The parent side starts
 * it, waits for its end or for a printed line, and collects its output; the child side prints its
 * steps and then stops or runs its event loop. The two share only the pipes, so each step is
 * flushed as it is printed. One more function reruns the current test under setpriv and judges it
 * by the printed result.
 */
#include "ChildProcess.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <thread>

namespace ChildProcess {

std::unique_ptr<QProcess> startSelf(const QStringList &arguments, const QProcessEnvironment &environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(QCoreApplication::applicationFilePath());
    process->setArguments(arguments);
    // An empty environment is not passed on, so the child inherits this process's own.
    if (!environment.isEmpty())
        process->setProcessEnvironment(environment);
    process->start();
    return process;
}

int runSelf(const QStringList &arguments, const QProcessEnvironment &environment, QByteArray *output)
{
    const std::unique_ptr<QProcess> process = startSelf(arguments, environment);
    const bool finished = process->waitForFinished(60000);
    if (!finished) {
        process->kill();
        // Waits again so that the killed child is gone and its last output is in before the reads
        // below.
        process->waitForFinished();
    }
    // What it printed tells how far it came, a program that did not end too.
    if (output)
        *output = process->readAllStandardOutput() + process->readAllStandardError();
    if (!finished)
        return -1;
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2;
}

void say(const QString &line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    // Standard output to a pipe is buffered in blocks, so without the flush the parent would not
    // see the line yet.
    std::fflush(stdout);
}

int runUntilTheEnd(int seconds)
{
    QTimer::singleShot(seconds * 1000, QCoreApplication::instance(), [] {
        say(QStringLiteral("ran on: the end did not come"));
        // Ends at once, without destructors or exit handlers, which could hang or change the exit
        // code.
        std::_Exit(3);
    });
    const int code = QCoreApplication::exec();
    say(QStringLiteral("returned: the event loop"));
    return code;
}

bool waitForLine(QProcess &process, const QByteArray &line)
{
    // Gathers all output so far, since one read may bring only part of the line.
    QByteArray seen;
    while (!seen.contains(line)) {
        if (!process.waitForReadyRead(20000))
            return false;
        seen += process.readAllStandardOutput();
    }
    return true;
}

QString rerunWithoutOverrides()
{
    // Set in the program started below, which must not start another.
    static const char Marker[] = "DESKORA_WITHOUT_OVERRIDES";
    if (qEnvironmentVariableIsSet(Marker))
        return QStringLiteral("the permissions do not hold even without root's overrides");
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    // QTest takes a single row as function:row, so row "empty" of check() is run as "check:empty".
    if (const char *row = QTest::currentDataTag())
        function += QLatin1Char(':') + QString::fromLatin1(row);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(Marker), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("setpriv"), {QStringLiteral("--inh-caps=-all"), QStringLiteral("--bounding-set=-all"),
                                            QStringLiteral("--"), QCoreApplication::applicationFilePath(), function});
    if (!child.waitForFinished(240000)) {
        child.kill();
        child.waitForFinished();
        return QStringLiteral("setpriv did not start, or the check did not end: %1").arg(child.errorString());
    }
    const QString said = QString::fromLocal8Bit(child.readAll());
    // The function itself must have passed, not only the program: a row that was not found
    // runs nothing.
    const QString passed = QStringLiteral("PASS   : ") + QString::fromLatin1(QTest::testObject()->metaObject()->className())
                           + QStringLiteral("::") + QString::fromLatin1(QTest::currentTestFunction());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !said.contains(passed))
        return QStringLiteral("without root's overrides, %1 did not pass:\n%2").arg(function, said);
    return QString();
}

void stopUntilKilled(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
    // Blocks on a pipe that the test never writes to; the test kills this program.
    char text[16];
    // At end of input fgets returns null at once; the sleep keeps the loop from spinning.
    for (;;) {
        if (!std::fgets(text, sizeof text, stdin))
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

} // namespace ChildProcess
