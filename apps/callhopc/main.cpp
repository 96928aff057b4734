// callhopc: the resident answerer of request files for a switch gateway of the
// remote-call-forward kind. Once a minute it dials every request the switch interface left
// in its directory on the MCA adaptor and renames each to its answer file.
//     callhopc [DIRECTORY] [--once]
// DIRECTORY is the gateway's interface directory (default: the program's own folder), which
// also holds CALLHOP.LOG. --once runs one pass at once and ends (a scheduler's way, and the
// tests'). It runs until its window is closed, or until the adaptor fails (exit code 1).

#include "CallhopcProgram.h"
#include "OutsideEnds.h"
#include "ProgramProcess.h"
#include "Shutdown.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const ProgramProcess process(argc, argv);
    InstallProgramEnd();
    // Between its passes, from the event loop.
    InstallOutsideEnds(SignalEnd::Unload);
    CallhopcProgram program;
    if (const std::optional<int> code = program.start(QCoreApplication::arguments().mid(1)))
        return *code;
    QApplication::exec();
    return program.exitCode();
}
