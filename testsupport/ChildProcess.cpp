#include "ChildProcess.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <thread>

namespace ChildProcess {

std::unique_ptr<QProcess> startSelf(const QStringList &arguments, const QProcessEnvironment &environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(QCoreApplication::applicationFilePath());
    process->setArguments(arguments);
    if (!environment.isEmpty())
        process->setProcessEnvironment(environment);
    process->start();
    return process;
}

int runSelf(const QStringList &arguments, const QProcessEnvironment &environment, QByteArray *output)
{
    const std::unique_ptr<QProcess> process = startSelf(arguments, environment);
    if (!process->waitForFinished(60000)) {
        process->kill();
        process->waitForFinished();
        return -1;
    }
    if (output)
        *output = process->readAllStandardOutput() + process->readAllStandardError();
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2;
}

bool waitForLine(QProcess &process, const QByteArray &line)
{
    QByteArray seen;
    while (!seen.contains(line)) {
        if (!process.waitForReadyRead(20000))
            return false;
        seen += process.readAllStandardOutput();
    }
    return true;
}

void stopUntilKilled(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
    // Blocks on a pipe that the test never writes to; the test kills this program.
    char text[16];
    for (;;) {
        if (!std::fgets(text, sizeof text, stdin))
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

} // namespace ChildProcess
