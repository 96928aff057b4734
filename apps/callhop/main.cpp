// callhop: one run that cancels the call forwarding of ended reservations and forwards the
// extensions of started ones through the MCA adaptor, then ends. It asks nothing; what
// starts it (by hand, a timer of the system) lies outside it. Its window only shows what
// it is doing. Exit code 0 when the run completed or a shutdown condition held it, 1 when
// the adaptor, the database or a setting failed (CALLHOP.LOG says which).

#include "CallhopProgram.h"
#include "OutsideEnds.h"
#include "ProgramProcess.h"

int main(int argc, char *argv[])
{
    const ProgramProcess process(argc, argv);
    // The run keeps the event loop from running: a signal ends it at once from a thread of
    // its own, as a kill would, its end hooks run.
    InstallOutsideEnds(SignalEnd::AtOnce);
    CallhopProgram program;
    return program.run();
}
