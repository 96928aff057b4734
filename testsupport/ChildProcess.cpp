#include "ChildProcess.h"

#include <QCoreApplication>

namespace ChildProcess {

std::unique_ptr<QProcess> startSelf(const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(QCoreApplication::applicationFilePath());
    process->setArguments(arguments);
    process->start();
    return process;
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

} // namespace ChildProcess
